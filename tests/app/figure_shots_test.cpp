// Window test: the runner figure at several unlocked-part numbers, drawn in the figure lab.
// Each count must give a clearly different picture. MARROW_FIGURE_SHOTS=dir keeps the PNGs.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/FigureLab.h"
#include "content/GameContent.h"
#include "core/EnumManager.h"
#include "engine/Engine.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/render/RenderSettings.h"
#include "track/CharacterView.h"

namespace {

namespace fs = std::filesystem;

// One decoded picture as tightly packed RGB, three bytes per pixel in row order; an empty rgb
// means that no picture was obtained.
struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

using View = content::FigureLabSettings::View;

// Builds a fresh engine and figure for each picture, so nothing shown in one shot carries over
// into the next. Three frames run with the screenshot path set, and the PNG is read back only
// after the backend has shut down. A failed Init or an unreadable file gives a Shot with empty
// rgb, which callers must check for.
Shot Render(int unlocked, const fs::path& png, View view, const char* state = "Idle",
            float t = 0.25f) {
    engine::Engine eng;
    content::RegisterResources();
    content::BuildFigureLab({.unlocked = unlocked, .state = state, .stateTime = t, .view = view});
    engine::DesktopBackend backend;
    engine::BackendSettings settings;
    settings.screenshotPath = png.string();
    if (!backend.Init(settings)) return {};
    engine::RunLoop(eng, backend, 3);
    backend.Shutdown(eng);
    Shot s;
    int n = 0;
    // The last argument asks for three channels whatever the file holds, so the buffer is w * h *
    // 3 bytes long; n only receives the file's own channel count.
    unsigned char* data = stbi_load(png.string().c_str(), &s.w, &s.h, &n, 3);
    if (data) {
        s.rgb.assign(data, data + static_cast<std::size_t>(s.w) * s.h * 3);
        stbi_image_free(data);
    }
    engine::RenderSettings::Reset();
    return s;
}

// Share of pixels whose colour differs clearly between two shots.
double Difference(const Shot& a, const Shot& b) {
    // Missing or differently sized pictures count as no difference, so a failed shot cannot pass a
    // "greater than" check. It also keeps the division below away from zero.
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0.0;
    std::size_t differ = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c]));
        // The three channel differences are summed: a grey going from 10 to 30 gives 60 and is not
        // counted, while 10 to 31 gives 63 and is.
        if (d > 60) ++differ;
    }
    return static_cast<double>(differ) / static_cast<double>(a.rgb.size() / 3);
}

TEST(FigureShots, EachUnlockedCountIsAClearlyDifferentFigure) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    const char* keep = std::getenv("MARROW_FIGURE_SHOTS");
    const fs::path dir =
        keep ? fs::path(keep)
             : fs::temp_directory_path() / ("marrow_figure_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::array<int, 6> counts = {5, 24, 37, 38, 53, 80};
    // Shots are compared only with others from the same side, 15 pairs for the six counts, and
    // each pair must differ in more than 1% of the pixels.
    for (bool behind : {true, false}) {
        std::vector<Shot> shots;
        for (int n : counts) {
            const std::string name =
                std::string(behind ? "figure_back_" : "figure_front_") + std::to_string(n) + ".png";
            shots.push_back(Render(n, dir / name, behind ? View::Behind : View::Front));
            ASSERT_FALSE(shots.back().rgb.empty()) << "no picture for " << n;
        }
        for (std::size_t i = 0; i < shots.size(); ++i)
            for (std::size_t j = i + 1; j < shots.size(); ++j)
                EXPECT_GT(Difference(shots[i], shots[j]), 0.01)
                    << counts[i] << " and " << counts[j] << " unlocked parts look alike"
                    << (behind ? " from behind" : " from the front");
    }
    // The gate models, for a look (kept with the others).
    {
        // The inner block ends this engine and backend before Render creates its own for the
        // poses.
        engine::Engine eng;
        content::RegisterResources();
        content::BuildFigureLab({.gateModels = true});
        engine::DesktopBackend backend;
        engine::BackendSettings settings;
        settings.screenshotPath = (dir / "gate_models.png").string();
        ASSERT_TRUE(backend.Init(settings));
        engine::RunLoop(eng, backend, 3);
        backend.Shutdown(eng);
        EXPECT_TRUE(fs::exists(dir / "gate_models.png"));
        engine::RenderSettings::Reset();
    }
    // The poses from the side: a run cycle in four steps, the jumps, the wall hit, the guard.
    struct Pose {
        const char* state;
        float t;
    };
    const Pose poses[] = {{"Run", 0.0f},
                          {"Run", 0.25f},
                          {"Run", 0.5f},
                          {"Run", 0.75f},
                          {"Run_Jump", 0.5f},
                          {"Jump", 0.5f},
                          {"WallCollision", 0.15f},
                          {"FightIdle", 0.0f}};
    std::vector<Shot> posed;
    for (const Pose& p : poses) {
        // The time goes into the name because "Run" occurs four times: 0.25 becomes
        // pose_Run_25.png.
        const std::string name = std::string("pose_") + p.state + "_" +
                                 std::to_string(static_cast<int>(p.t * 100)) + ".png";
        posed.push_back(Render(53, dir / name, View::Side, p.state, p.t));
    }
    // Indices 1 and 3 are "Run" at 0.25 and 0.75, so the order of the poses table matters here.
    EXPECT_GT(Difference(posed[1], posed[3]), 0.01) << "the run's two strides look alike";
    if (!keep) fs::remove_all(dir);
}

Shot Load(const fs::path& png) {
    Shot s;
    int n = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &s.w, &s.h, &n, 3);
    if (data) {
        s.rgb.assign(data, data + static_cast<std::size_t>(s.w) * s.h * 3);
        stbi_image_free(data);
    }
    return s;
}

std::size_t ChangedPixels(const Shot& a, const Shot& b) {
    // Turns the share back into a pixel count. Adding 0.5 rounds to nearest, since a share that
    // comes back as 149.9999 would otherwise be cut to 149. Two empty shots give 0.
    return static_cast<std::size_t>(Difference(a, b) * static_cast<double>(a.rgb.size() / 3) + 0.5);
}

// Winning any part changes the picture, seen from the front or from behind.
TEST(FigureShots, EveryPartWonChangesTheFigure) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "162 pictures: too slow on the sanitizer's software renderer";
#endif
    const fs::path dir =
        fs::temp_directory_path() / ("marrow_figure_parts_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Per part, the larger change of the two views, so a part hidden from one side can still pass
    // from the other.
    std::array<std::size_t, 81> best{};
    for (View view : {View::Front, View::Behind}) {
        engine::Engine eng;
        content::RegisterResources();
        const content::RunnerBody body = content::BuildFigureLab({.unlocked = -1, .view = view});
        engine::DesktopBackend backend;
        ASSERT_TRUE(backend.Init({}));
        // Frames are driven by hand instead of through RunLoop, as the same window must stay open
        // for a screenshot after every part.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(backend.PollEvents());
            eng.Frame(backend.FrameDelta(), backend.RealNow());
            backend.Present(eng);
        }
        const fs::path png = dir / "part.png";
        ASSERT_TRUE(backend.WriteScreenshot(eng.world(), png.string()));
        Shot before = Load(png);
        for (int n = 0; n < 81; ++n) {
            // Parts pile up: at n = 5 the previous picture already has 0 to 4 shown, so the change
            // measured belongs to part 5 alone. Each picture overwrites the same PNG and must be
            // loaded before the next is written.
            body.view->ShowPart(n, "test");
            ASSERT_TRUE(backend.WriteScreenshot(eng.world(), png.string()));
            Shot after = Load(png);
            best[static_cast<std::size_t>(n)] =
                std::max(best[static_cast<std::size_t>(n)], ChangedPixels(before, after));
            before = std::move(after);
        }
        backend.Shutdown(eng);
        engine::RenderSettings::Reset();
    }
    // Checked only after both views have run, and with EXPECT, so one run names every part that
    // hardly shows.
    for (int n = 0; n < 81; ++n)
        EXPECT_GE(best[static_cast<std::size_t>(n)], 150u)
            << "part " << n << " (" << EnumManager::kGateBonesNames[static_cast<std::size_t>(n)]
            << ") hardly shows";
    fs::remove_all(dir);
}

}  // namespace
