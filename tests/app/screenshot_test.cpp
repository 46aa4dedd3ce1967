// Window tests: they need a display (CI runs them under xvfb-run) and skip without one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/DemoScene.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/PointerScript.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

// Mesa under the address sanitizer. llvmpipe registers its JIT code's unwind tables while
// holding the unwinder's lock; with ASAN_OPTIONS=fast_unwind_on_malloc=0 the sanitizer then
// unwinds inside that lock and the process hangs. Softpipe without LLVM has no JIT. Mesa also
// unloads its driver when the context goes, which turns the stacks of its one-time allocations
// into unknown modules; holding the driver open keeps them nameable for the suppressions below.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libGLX_mesa.so\nleak:libX11.so\n";
}
namespace {
const bool kMesaForSanitizer = [] {
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    setenv("DRAW_USE_LLVM", "0", 0);
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    return true;
}();
}  // namespace
#endif

namespace {

namespace fs = std::filesystem;

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x)) *
                    3];
    }
};

Image Load(const fs::path& p) {
    Image img;
    int n = 0;
    unsigned char* data = stbi_load(p.string().c_str(), &img.w, &img.h, &n, 3);
    if (data) {
        img.rgb.assign(data, data + static_cast<std::size_t>(img.w) * img.h * 3);
        stbi_image_free(data);
    }
    return img;
}

fs::path TempDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("marrow_") + name + "_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(DesktopWindow, DemoSceneScreenshotShowsSkyBoxAndGround) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    const fs::path dir = TempDir("shot");
    const fs::path png = dir / "demo.png";

    engine::Engine eng;
    content::BuildDemoScene();
    engine::DesktopBackend backend;
    engine::BackendSettings settings;
    settings.screenshotPath = png.string();
    ASSERT_TRUE(backend.Init(settings)) << "no GL 3.3 core window";
    EXPECT_EQ(engine::Screen::width(), 720);
    EXPECT_EQ(engine::Screen::height(), 1280);
    EXPECT_EQ(engine::RunLoop(eng, backend, 10), 10);
    EXPECT_GT(backend.renderer().stats().meshInstances, 20);
    EXPECT_GT(backend.renderer().stats().glyphs, 0);
    EXPECT_GT(backend.uiRenderer().lastVertexCount(), 100u);  // the demo's panel

    ASSERT_TRUE(fs::exists(png));
    EXPECT_FALSE(fs::exists(png.string() + ".part"));
    const Image img = Load(png);
    ASSERT_EQ(img.w, 720);
    ASSERT_EQ(img.h, 1280);

    // Not blank: many distinct colours (quantised to 5 bits a channel).
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3 * 7)
        colours.insert((img.rgb[i] >> 3) << 10 | (img.rgb[i + 1] >> 3) << 5 | img.rgb[i + 2] >> 3);
    EXPECT_GT(colours.size(), 60u);

    // The top rows are sky: blue, brighter in blue than in red.
    const unsigned char* top = img.At(360, 5);
    EXPECT_GT(top[2], top[0] + 40)
        << "sky colour " << int(top[0]) << "," << int(top[1]) << "," << int(top[2]);
    // The box is in view: strongly red pixels around the middle of the picture.
    int red = 0;
    for (int y = 300; y < 1000; y += 2)
        for (int x = 160; x < 560; x += 2) {
            const unsigned char* p = img.At(x, y);
            if (p[0] > 150 && p[0] > p[1] + 70 && p[0] > p[2] + 70) ++red;
        }
    EXPECT_GT(red, 1000);
    // The bottom rows are lit ground or track, not sky or black.
    const unsigned char* bottom = img.At(100, 1270);
    EXPECT_GT(int(bottom[0]) + bottom[1] + bottom[2], 150);
    EXPECT_LT(bottom[2], bottom[1] + 30);
    // MARROW_SCREENSHOT_OUT=file keeps a copy to look at.
    if (const char* keep = std::getenv("MARROW_SCREENSHOT_OUT"))
        fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
}

TEST(DesktopWindow, UnwritableScreenshotPathIsLoggedAndLeavesNoFile) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    engine::Log::Clear();
    engine::Engine eng;
    content::BuildDemoScene();
    engine::DesktopBackend backend;
    engine::BackendSettings settings;
    settings.screenshotPath = "/nonexistent-marrow-dir/shot.png";
    ASSERT_TRUE(backend.Init(settings));
    engine::RunLoop(eng, backend, 2);
    EXPECT_TRUE(engine::Log::Contains("/nonexistent-marrow-dir/shot.png", engine::LogLevel::Error));
    EXPECT_FALSE(fs::exists("/nonexistent-marrow-dir"));
}

// One frame as RunLoop runs it, without RunLoop's shutdown at the end.
bool Step(engine::Engine& eng, engine::DesktopBackend& backend) {
    if (!backend.PollEvents()) return false;
    eng.Frame(backend.FrameDelta(), backend.RealNow());
    backend.Present(eng);
    return true;
}

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void PushWindowEvent(engine::DesktopBackend& backend, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(backend.window());
    SDL_PushEvent(&e);
}

TEST(DesktopWindow, MouseIsTheFingerWithItsOriginAtTheBottomLeft) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    engine::Engine eng;
    content::BuildDemoScene();
    engine::DesktopBackend backend;
    ASSERT_TRUE(backend.Init({}));
    ASSERT_TRUE(Step(eng, backend));

    // Press and release on the demo's button: the click recolours the shared box material.
    engine::GameObject* button = eng.world().Find("Button");
    engine::GameObject* box = eng.world().Find("Box");
    ASSERT_TRUE(button && box);
    const auto material = box->GetComponent<engine::MeshRenderer>()->sharedMaterial;
    const engine::Color before = material->color;
    const engine::Vec2 centre = engine::ui::RectOf(*button).screenRect().center();
    int winW = 0, winH = 0;
    SDL_GetWindowSize(backend.window(), &winW, &winH);
    ASSERT_EQ(winH, engine::Screen::height());  // no display scaling under Xvfb
    const int x = static_cast<int>(centre.x), y = winH - 1 - static_cast<int>(centre.y);

    PushMouse(SDL_MOUSEMOTION, x, y);
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    ASSERT_TRUE(Step(eng, backend));
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_NEAR(engine::Input::mousePosition().x, centre.x, 1.5f);
    EXPECT_NEAR(engine::Input::mousePosition().y, centre.y, 1.5f);
    EXPECT_EQ(material->color, before);
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
    ASSERT_TRUE(Step(eng, backend));
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    EXPECT_NE(material->color, before);

    // Escape ends the run: no more frames, and RunLoop shuts the backend down.
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&esc);
    EXPECT_EQ(engine::RunLoop(eng, backend, 100), 0);
    EXPECT_EQ(backend.window(), nullptr);
}

struct QuitCounter : engine::Component {
    int quits = 0;
    void OnApplicationQuit() override { ++quits; }
};

TEST(DesktopWindow, PointerScriptPlaysInAWindowAndClosingItQuits) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    engine::Engine eng;
    content::BuildDemoScene();
    auto& quit = engine::GameObject::Create("QuitCounter").AddComponent<QuitCounter>();
    engine::DesktopBackend backend;
    ASSERT_TRUE(backend.Init({}));
    ASSERT_TRUE(Step(eng, backend));  // frame 1 lays the UI out
    engine::GameObject* button = eng.world().Find("Button");
    engine::GameObject* box = eng.world().Find("Box");
    ASSERT_TRUE(button && box);
    const auto material = box->GetComponent<engine::MeshRenderer>()->sharedMaterial;
    const engine::Color before = material->color;
    const engine::Vec2 c = engine::ui::RectOf(*button).screenRect().center();

    // The same script as --input: a click on the demo's button at frames 2 and 3 of the run.
    backend.SetPointerScript(engine::ParsePointerScript(
        R"([{"frame": 2, "action": "press", "x": )" + std::to_string(c.x) + R"(, "y": )" +
        std::to_string(c.y) + R"(}, {"frame": 3, "action": "release"}])"));
    ASSERT_TRUE(Step(eng, backend));
    ASSERT_TRUE(Step(eng, backend));
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_NEAR(engine::Input::mousePosition().x, c.x, 0.01f);
    EXPECT_EQ(material->color, before);
    ASSERT_TRUE(Step(eng, backend));
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    EXPECT_NE(material->color, before);

    // Closing the window ends the run; the components hear it once.
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    EXPECT_EQ(engine::RunLoop(eng, backend, 100), 0);
    EXPECT_EQ(quit.quits, 1);
    engine::Input::S().quitRequested = false;
}

struct PauseCounter : engine::Component {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

TEST(DesktopWindow, MinimiseAndRestoreReachEveryActiveComponentOnce) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    engine::Engine eng;
    auto& root = engine::GameObject::Create("Root");
    auto& a = root.AddComponent<PauseCounter>();
    auto& b = engine::GameObject::Create("Child", &root.transform()).AddComponent<PauseCounter>();
    auto& hidden = engine::GameObject::Create("Hidden");
    auto& c = hidden.AddComponent<PauseCounter>();
    hidden.SetActive(false);
    engine::DesktopBackend backend;
    ASSERT_TRUE(backend.Init({}));
    PushWindowEvent(backend, SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(backend, SDL_WINDOWEVENT_MINIMIZED);  // a repeat is no new pause
    ASSERT_TRUE(Step(eng, backend));
    PushWindowEvent(backend, SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(Step(eng, backend));
    EXPECT_EQ(a.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(b.calls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(c.calls.empty());
}

TEST(DesktopWindow, ResizingTheWindowResizesTheScreen) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    engine::Engine eng;
    engine::DesktopBackend backend;
    engine::BackendSettings settings;
    settings.width = 540;
    settings.height = 960;
    ASSERT_TRUE(backend.Init(settings));
    EXPECT_EQ(engine::Screen::width(), 540);
    // SDL waits for the display to apply the size; the next frame's events report it.
    SDL_SetWindowSize(backend.window(), 600, 900);
    ASSERT_TRUE(Step(eng, backend));
    EXPECT_EQ(engine::Screen::width(), 600);
    EXPECT_EQ(engine::Screen::height(), 900);
}

TEST(DesktopWindow, AudioDevicePullsTheEngineMixOrTheHookInstead) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    engine::Engine eng;
    engine::DesktopBackend backend;
    ASSERT_TRUE(backend.Init({}));  // with or without a sound device
    std::vector<float> buf(256 * static_cast<std::size_t>(backend.audioChannels()), 1.0f);
    backend.MixForDevice(buf.data(), 256);
    EXPECT_EQ(*std::max_element(buf.begin(), buf.end()), 0.0f);  // no sources: silence

    auto clip = std::make_shared<engine::AudioClip>();
    clip->samples.assign(44100, 0.5f);
    auto& src = engine::GameObject::Create("Speaker").AddComponent<engine::AudioSource>();
    src.clip = clip;
    src.loop = true;
    src.Play();
    ASSERT_TRUE(Step(eng, backend));
    backend.MixForDevice(buf.data(), 256);
    EXPECT_NEAR(buf[100], 0.5f, 1e-3f);

    backend.SetAudioMix([](float* out, int frames, int, int channels) {
        std::fill(out, out + frames * channels, -0.25f);
    });
    backend.MixForDevice(buf.data(), 256);
    EXPECT_EQ(buf[7], -0.25f);
}

}  // namespace
