// Window test: the golden-bone progress screen over the game scene, with the golden human seen
// through its own camera. More gold shows the further the saved total has come.
// MARROW_GOLDEN_SHOTS=dir keeps the PNGs.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/SceneId.h"
#include "engine/Engine.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "track/GoldBoneCalculator.h"
#include "track/GoldenBoneProgressView.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

// Pixels of a clear gold, inside the middle of the picture (where the golden human stands).
std::size_t GoldPixels(const Shot& s) {
    std::size_t n = 0;
    for (int y = s.h / 5; y < s.h * 3 / 5; ++y) {
        for (int x = s.w / 4; x < s.w * 3 / 4; ++x) {
            const unsigned char* p = &s.rgb[(static_cast<std::size_t>(y) * s.w + x) * 3];
            if (p[0] > 190 && p[1] > 130 && p[1] < 225 && p[2] < 110) ++n;
        }
    }
    return n;
}

// The progress screen of a level that brought `collected` bones onto `saved` of 100.
Shot Render(int saved, int collected, const fs::path& png) {
    engine::Engine eng;
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    content::RegisterGameContent();
    VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
    VantorInit::_gameFeatures = GameFeatureType::None;
    Constant::Set_FirstTime(0);
    Constant::Set_CurrentCollectedGoldenBones(saved);
    engine::World::Current().LoadScene(SceneId::Game);
    eng.RunFrames(3, 1.0f / 30.0f);
    GameManager::instance->currentCollectedGoldBones = collected;
    auto* tally = engine::World::Current().FindObjectOfType<GoldBoneCalculator>(true);
    if (!tally) return {};
    tally->gameObject().SetActive(true);
    // The icons' flight on the engine clock, then one frame in the window.
    for (int i = 0; i < 120 && !tally->panel()->finished(); ++i) eng.RunFrames(1, 1.0f / 30.0f);
    eng.RunFrames(5, 1.0f / 30.0f);
    engine::DesktopBackend backend;
    engine::BackendSettings settings;
    settings.screenshotPath = png.string();
    if (!backend.Init(settings)) return {};
    engine::RunLoop(eng, backend, 2);
    backend.Shutdown(eng);
    Shot s;
    int n = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &s.w, &s.h, &n, 3);
    if (data) {
        s.rgb.assign(data, data + static_cast<std::size_t>(s.w) * s.h * 3);
        stbi_image_free(data);
    }
    engine::RenderSettings::Reset();
    engine::PlayerPrefs::Install(nullptr);
    return s;
}

TEST(GoldenShots, TheGoldenHumanFillsUpWithTheSavedTotal) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    const char* keep = std::getenv("MARROW_GOLDEN_SHOTS");
    const fs::path dir =
        keep ? fs::path(keep)
             : fs::temp_directory_path() / ("marrow_golden_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const Shot none = Render(0, 0, dir / "golden_progress_0.png");
    const Shot half = Render(40, 10, dir / "golden_progress_50.png");
    const Shot full = Render(90, 15, dir / "golden_progress_100.png");
    ASSERT_FALSE(none.rgb.empty());
    ASSERT_FALSE(half.rgb.empty());
    ASSERT_FALSE(full.rgb.empty());
    const std::size_t g0 = GoldPixels(none), g50 = GoldPixels(half), g100 = GoldPixels(full);
    EXPECT_LT(g0 * 4, g50 + 1) << g0 << " " << g50;
    EXPECT_LT(g50, g100) << g50 << " " << g100;
    if (!keep) fs::remove_all(dir);
}

}  // namespace
