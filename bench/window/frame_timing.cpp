// Frame time of the demo scene in a real window: N unpaced frames, then the median, 99th
// percentile and maximum of the work per frame (events, engine frame, drawing, buffer swap; no
// pacing sleep), and of its drawing and swap parts. scripts/frame-timing builds and runs it.
//   marrow_frame_timing [frames] [scene]   (default 600; scene "demo" or "figure", the figure
//                                   lab with the whole body running, "game", the game scene's
//                                   start screen with all 81 parts on the body, "level", a
//                                   level of the game played by the bot from the start screen
//                                   on (a fresh save, in memory), or an environment's name,
//                                   ridden from start to end at running speed; MARROW_MSAA=n
//                                   asks for n samples even on a software renderer;
//                                   MARROW_FIXED_STEP=1 steps the game 1/30 s a frame;
//                                   MARROW_FRAME_LOG=file writes each frame's times there;
//                                   MARROW_GL_PROFILE=1 prints each pass's pixels, fragments,
//                                   vertices and primitives a frame, =2 also its time up to
//                                   the rasteriser's end, =3 that per mesh (the frame times
//                                   then mean nothing); =4 only the calling thread's time in
//                                   each pass, =5 that per mesh; MARROW_SHOT=file.png keeps
//                                   a picture of the last frame)
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "autoplay/PlayerBot.h"
#include "content/DemoScene.h"
#include "content/FigureLab.h"
#include "content/GameContent.h"
#include "content/world/WorldLab.h"
#include "content/world/WorldNames.h"
#include "core/Constant.h"
#include "core/SceneId.h"
#include "engine/Engine.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"

namespace {

// CPU milliseconds so far of this process's threads: the calling thread's and the sum of the
// software rasteriser's ("llvmpipe-N"). Steadier than wall times on a busy machine, and with a
// fixed step the same frames are drawn in every run. Zero where /proc is not there.
struct ThreadCpu {
    double calling = 0, raster = 0;
};
ThreadCpu ReadThreadCpu() {
    ThreadCpu out;
    std::error_code ec;
    const double msPerTick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    const std::string self = std::to_string(getpid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ... utime stime: fields 14 and 15, counted after the ')'.
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string comm = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stod(field);
            if (i == 15) stime = std::stod(field);
        }
        const double ms = (utime + stime) * msPerTick;
        if (task.path().filename() == self) out.calling += ms;
        if (comm.rfind("llvmpipe", 0) == 0) out.raster += ms;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = std::max(argc > 1 ? std::atol(argv[1]) : 600L, 10L);
    const std::string_view scene = argc > 2 ? argv[2] : "demo";
    engine::Engine eng;
    std::unique_ptr<autoplay::PlayerBot> bot;
    if (scene == "figure") {
        content::RegisterResources();
        content::BuildFigureLab({.unlocked = 80, .state = "Run", .frozen = false});
    } else if (scene == "demo") {
        content::BuildDemoScene();
    } else if (scene == "game") {
        // A level after the first (the start panel with the shop is open) with the whole body.
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(3);
        Constant::Set_UpgradeOrgan(80);
        content::RegisterGameContent();
        eng.world().LoadScene(SceneId::Game);
    } else if (scene == "level") {
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        content::RegisterGameContent();
        eng.world().LoadScene(SceneId::Game);
        bot = autoplay::MakePlayerBot({}, 1);
        bot->Install();
    } else if (std::find(content::world::kEnvironmentNames.begin(),
                         content::world::kEnvironmentNames.end(),
                         scene) != content::world::kEnvironmentNames.end()) {
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
        // The whole track in the frames' time at 30 frames a second.
        content::world::BuildTrackView(std::string(scene), 1, 0.0f,
                                       1100.0f / (static_cast<float>(frames) / 30.0f));
    } else {
        std::fprintf(
            stderr,
            "frame-timing: unknown scene \"%s\" (demo, figure, game, level or an environment)\n",
            argv[2]);
        return 2;
    }
    engine::DesktopBackend backend;
    backend.pace = false;
    backend.prewarmTextAtlases = true;
    if (const char* msaa = std::getenv("MARROW_MSAA")) {
        backend.msaaSamples = std::atoi(msaa);
        backend.msaaOnSoftwareRenderer = true;
    }
    // MARROW_FIXED_STEP=1: every frame covers 1/30 s of game time whatever the wall clock did,
    // so two builds (or a run under a profiler) draw the same frames.
    const char* fixed = std::getenv("MARROW_FIXED_STEP");
    engine::BackendSettings settings;
    settings.fixedStep = fixed != nullptr && std::atoi(fixed) != 0;
    if (const char* shot = std::getenv("MARROW_SHOT")) settings.screenshotPath = shot;
    if (!backend.Init(settings)) {
        std::fprintf(stderr, "frame-timing: no OpenGL 3.3 window here (is DISPLAY set?)\n");
        return 1;
    }
    const char* profile = std::getenv("MARROW_GL_PROFILE");
    const int profileMode = profile ? std::atoi(profile) : 0;
    if (profileMode > 0) {
        backend.renderer().profiler().Enable({.queries = profileMode <= 3,
                                              .finish = profileMode == 2 || profileMode == 3,
                                              .perDraw = profileMode == 3 || profileMode == 5});
    }
    // Taken while drawing, as the rasteriser's threads end with the window: over the timed
    // frames.
    ThreadCpu cpuBefore, cpuAfter;
    long drawn = 0;
    backend.drawOverlay = [&](engine::World&, int, int) {
        ++drawn;
        if (drawn == 5) cpuBefore = ReadThreadCpu();
        if (drawn == frames) cpuAfter = ReadThreadCpu();
    };
    engine::RunLoop(eng, backend, frames);
    if (profileMode > 0) std::printf("%s", backend.renderer().profiler().Report().c_str());
    std::vector<engine::DesktopBackend::FrameTiming> t = backend.frameTimes();
    // The first frames upload meshes and build the font atlases.
    t.erase(t.begin(),
            t.begin() + std::min<std::ptrdiff_t>(5, static_cast<std::ptrdiff_t>(t.size())));
    if (t.empty()) {
        std::fprintf(stderr, "frame-timing: no frames were timed\n");
        return 1;
    }
    // MARROW_FRAME_LOG=file: one line per timed frame (index, total, drawing, swap in ms).
    if (const char* log = std::getenv("MARROW_FRAME_LOG")) {
        if (std::FILE* f = std::fopen(log, "w")) {
            for (std::size_t i = 0; i < t.size(); ++i)
                std::fprintf(f, "%zu %.3f %.3f %.3f\n", i + 5, static_cast<double>(t[i].total),
                             static_cast<double>(t[i].draw), static_cast<double>(t[i].swap));
            std::fclose(f);
        }
    }
    auto stats = [&](auto field) {
        std::vector<float> v;
        for (const auto& f : t) v.push_back(f.*field);
        std::sort(v.begin(), v.end());
        const auto at = [&](double q) {
            return v[std::min(v.size() - 1,
                              static_cast<std::size_t>(q * static_cast<double>(v.size())))];
        };
        return std::array<float, 3>{at(0.5), at(0.99), v.back()};
    };
    using FT = engine::DesktopBackend::FrameTiming;
    const auto total = stats(&FT::total), draw = stats(&FT::draw), swap = stats(&FT::swap);
    std::printf(
        "frame-timing: %.*s, %zu frames at %dx%d, msaa %d: median %.2f ms, p99 %.2f ms, "
        "max %.2f ms (drawing median %.2f / p99 %.2f, swap median %.2f / p99 %.2f); last frame "
        "%d draw calls, %d meshes, %d culled, %d simplified, %d UI draw calls, %zu UI "
        "vertices\n",
        static_cast<int>(scene.size()), scene.data(), t.size(), engine::Screen::width(),
        engine::Screen::height(), backend.activeSamples(), total[0], total[1], total[2], draw[0],
        draw[1], swap[0], swap[1], backend.renderer().stats().drawCalls,
        backend.renderer().stats().meshInstances, backend.renderer().stats().culled,
        backend.renderer().stats().simplified, backend.uiRenderer().lastDrawCalls(),
        backend.uiRenderer().lastVertexCount());
    const double n = static_cast<double>(frames - 5);
    std::printf("frame-timing: CPU a frame: calling thread %.2f ms, rasteriser threads %.2f ms\n",
                (cpuAfter.calling - cpuBefore.calling) / n,
                (cpuAfter.raster - cpuBefore.raster) / n);
    return 0;
}
