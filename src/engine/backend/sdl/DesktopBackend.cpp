/*
 * Runs the game in an SDL window with an OpenGL 3.3 core context and feeds its sound to an SDL
 * audio device. Init opens the window, starts the 3D and UI renderers and then the audio, and a
 * failure on the way ends in Close, which copes with a half-started state. A frame begins in
 * PollEvents, which counts it and turns SDL events into input and pause calls, and ends in
 * Present, which draws, swaps, records timings and sleeps until the next deadline. The audio
 * callback runs on SDL's own thread and shares the mix source with the main thread, so changes to
 * that source are made under the device lock. Shutdown takes the optional screenshot while the
 * context still lives, then closes everything.
 */
#include "engine/backend/sdl/DesktopBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/gl/TextAtlas.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/AppEvents.h"
#include "engine/scene/World.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {
namespace {

// SDL reports "no error" as an empty string, so that case gets a readable text and log lines never
// end in nothing.
std::string SdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown SDL error";
}

}  // namespace

DesktopBackend::DesktopBackend() = default;

// Close checks each resource before freeing it, so running it here after Shutdown or a failed Init
// does no harm.
DesktopBackend::~DesktopBackend() {
    Close();
}

// =================================================================================================
// Window and context
// =================================================================================================

bool DesktopBackend::Init(const BackendSettings& settings) {
    settings_ = settings;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("desktop: cannot start SDL video: " + SdlError());
        return false;
    }
    // Set only once the subsystem has started, so that Close gives back exactly what was taken.
    videoStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before the loop below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // Sizes out of range are pulled in rather than refused: a width of 0 opens a 64 pixel window.
    const int w = std::clamp(settings.width, 64, 16384);
    const int h = std::clamp(settings.height, 64, 16384);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Edges of low-poly shapes want anti-aliasing; a driver without it still gets a window.
    // A software rasteriser pays for every sample on the CPU (about 2.3x the frame time with 4x
    // on llvmpipe), so there the window is made again without unless asked otherwise.
    int samples = std::max(msaaSamples, 0);
    // Goes round at most twice. With 4 samples, a failed creation or a software renderer sets
    // samples to 0 and tries again; at 0 the loop ends either way, leaving window_ and context_
    // null if that attempt failed too.
    while (true) {
        if (!CreateWindowAndContext(settings.title, w, h, flags, samples)) {
            if (samples == 0) break;
            samples = 0;
            continue;
        }
        if (samples > 0 && !msaaOnSoftwareRenderer && IsSoftwareRenderer()) {
            Log::Info("desktop: software renderer, multisampling off");
            DestroyWindowAndContext();
            samples = 0;
            continue;
        }
        break;
    }
    if (!window_ || !context_) {
        Log::Error("desktop: cannot open an OpenGL 3.3 core window: " + SdlError());
        Close();
        return false;
    }
    activeSamples_ = samples;
    SDL_GL_SetSwapInterval(0);  // paced by the engine's frame rate, not the display
    Log::Info(std::string("desktop: OpenGL ") +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // epoxy gives the version as major times ten plus minor, so 3.3 reads as 33.
    if (epoxy_gl_version() < 33) {
        Log::Error("desktop: the driver offers OpenGL " + std::to_string(epoxy_gl_version()) +
                   ", 3.3 is needed");
        Close();
        return false;
    }
    // The hooks and the prewarm flag go in before ui_.Init, which acts on prewarmAtlases as it
    // runs.
    ui_.renderTextureLookup = [this](const RenderTexture& t) { return renderer_.TextureOf(t); };
    ui_.profiler = &renderer_.profiler();
    ui_.prewarmAtlases = prewarmTextAtlases;
    if (!renderer_.Init() || !ui_.Init()) {
        Log::Error("desktop: the renderer could not start (see the shader messages above)");
        Close();
        return false;
    }
    // Sets the screen size now, so that the first frame doesn't depend on a resize event arriving.
    UpdateScreenSize();
    // Has no result to check: a machine without sound still gets a running game.
    OpenAudio();

    counterStart_ = SDL_GetPerformanceCounter();
    frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
    // A negative value marks that no frame has started yet; FrameDelta then answers with the
    // nominal step.
    lastFrameStart_ = -1.0;
    frames_ = 0;
    nextDeadline_ = 0.0;
    quit_ = false;
    shutDown_ = false;
    return true;
}

// Leaves either both window_ and context_ set, with the context current, or both null, so the
// caller can simply try again. The multisample attributes are set here because the window's pixel
// format is fixed at creation; another sample count needs a new window.
bool DesktopBackend::CreateWindowAndContext(const std::string& title, int w, int h,
                                            std::uint32_t flags, int samples) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    return true;
}

// The context is unbound and deleted before its window goes. Both pointers are nulled, which makes
// a second call do nothing.
void DesktopBackend::DestroyWindowAndContext() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

// Needs a current context. When the driver gives no name the string is empty, matches nothing, and
// the renderer counts as hardware.
bool DesktopBackend::IsSoftwareRenderer() {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = r ? r : "";
    return name.find("llvmpipe") != std::string::npos ||
           name.find("softpipe") != std::string::npos ||
           name.find("Software Rasterizer") != std::string::npos ||
           name.find("SwiftShader") != std::string::npos;
}

// The order matters: audio stops first so the callback can't touch the mix source, then GL objects
// are freed while their context is current, then the window goes, and the video subsystem last.
void DesktopBackend::Close() {
    if (audioDevice_ != 0) {
        // Closing waits for a running callback; after it nothing reads the mix source.
        SDL_CloseAudioDevice(audioDevice_);
        audioDevice_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    mixSystem_ = nullptr;
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        renderer_.Release();
        ui_.Release();
        TextAtlas::ReleaseSharedTextures();
    }
    DestroyWindowAndContext();
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted_ = false;
        // The last user of SDL takes down what SDL_Init left behind (its D-Bus connection).
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }
}

void DesktopBackend::UpdateScreenSize() {
    // The drawable size is in pixels and can exceed the window size on a high-DPI display. An
    // empty size is ignored, so the last usable one stays in force.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w > 0 && h > 0) Screen::SetSize(w, h);
}

// =================================================================================================
// Events
// =================================================================================================

bool DesktopBackend::PollEvents() {
    // workStart_ opens the span that Present records as the frame's whole work time, and frames_
    // drives the clock under a fixed step.
    workStart_ = WallNow();
    ++frames_;
    if (!window_) return false;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    // Window coordinates to drawable pixels, origin at the bottom left.
    const auto toPixels = [&](int x, int y) {
        const float sx =
            static_cast<float>(Screen::width()) / static_cast<float>(std::max(winW, 1));
        const float sy =
            static_cast<float>(Screen::height()) / static_cast<float>(std::max(winH, 1));
        // SDL counts y from the top, hence the flip. In a window 720 high with a drawable of 1440,
        // y = 719 gives 0 and y = 0 gives 719 * 2 = 1438.
        return Vec2(static_cast<float>(x) * sx, static_cast<float>(winH - 1 - y) * sy);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
                break;
            case SDL_MOUSEMOTION:
                Input::SetPointer(toPixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // The pointer moves before the press is reported, so the press lands where the
                    // click happened even without a motion event before it.
                    Input::SetPointer(toPixels(e.button.x, e.button.y));
                    Input::Press();
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Input::SetPointer(toPixels(e.button.x, e.button.y));
                    Input::Release();
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateScreenSize();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        DispatchPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        DispatchPause(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A finger cannot stay down on a window that lost the mouse.
                        Input::Release();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    PlayPointerScript();
    if (quit_) Input::S().quitRequested = true;
    return !quit_;
}

void DesktopBackend::DispatchPause(bool paused) {
    // Passes on changes only: a maximise event while already running sends nothing. Without a
    // world paused_ keeps its value, since nobody was told.
    if (paused == paused_ || !World::HasCurrent()) return;
    paused_ = paused;
    SendApplicationPause(World::Current(), paused);
}

// =================================================================================================
// Clock and frames
// =================================================================================================

double DesktopBackend::WallNow() const {
    // A zero start means Init hasn't set up the counter, so frequency_ must not be used as a
    // divisor yet.
    if (counterStart_ == 0) return 0.0;
    return static_cast<double>(SDL_GetPerformanceCounter() - counterStart_) / frequency_;
}

double DesktopBackend::RealNow() {
    // With a fixed step, time comes from the frame count alone and not from the machine's speed:
    // at 60 frames a second, frame 90 is at 1.5 s.
    if (settings_.fixedStep)
        return static_cast<double>(frames_) / std::max(Time::targetFrameRate(), 1);
    return WallNow();
}

float DesktopBackend::FrameDelta() {
    const double now = WallNow();
    const double fps = std::max(Time::targetFrameRate(), 1);
    // The first frame has no predecessor to measure from, and a fixed step ignores measured time;
    // both get one nominal period, 1/60 s at a rate of 60.
    const double dt =
        lastFrameStart_ < 0.0 || settings_.fixedStep ? 1.0 / fps : now - lastFrameStart_;
    lastFrameStart_ = now;
    return static_cast<float>(dt);
}

// Draws into the back buffer without swapping, so that both Present and WriteScreenshot can use
// it. The UI goes over the 3D view and the overlay over both.
void DesktopBackend::DrawFrame(World& world) {
    int w = Screen::width(), h = Screen::height();
    renderer_.Render(world, w, h);
    ui_.Draw(world, w, h);
    if (drawOverlay) drawOverlay(world, w, h);
}

void DesktopBackend::Present(Engine& engine) {
    if (!window_) return;
    // The audio system appears with the first source; the device follows it from then on.
    if (AudioSystem* sys = engine.GetSystem<AudioSystem>(); sys != mixSystem_) {
        // The callback reads mixSystem_ on the audio thread; the lock keeps it out while the
        // pointer changes.
        if (audioDevice_ != 0) SDL_LockAudioDevice(audioDevice_);
        mixSystem_ = sys;
        if (audioDevice_ != 0) SDL_UnlockAudioDevice(audioDevice_);
    }
    const double drawStart = WallNow();
    DrawFrame(engine.world());
    const double drawEnd = WallNow();
    SDL_GL_SwapWindow(window_);

    const double now = WallNow();
    // Milliseconds for the whole work, the drawing and the swap, taken before the pacing sleep so
    // that idle time isn't counted. Once the list is full, later frames are not recorded.
    if (frameTimes_.size() < kKeptFrameTimes) {
        frameTimes_.push_back({static_cast<float>((now - workStart_) * 1000.0),
                               static_cast<float>((drawEnd - drawStart) * 1000.0),
                               static_cast<float>((now - drawEnd) * 1000.0)});
    }

    if (!pace) return;
    const int fps = Time::targetFrameRate();
    if (fps <= 0) return;
    const double period = 1.0 / fps;
    // Deadlines advance by whole periods so that the average rate holds; after a long stall
    // the schedule restarts instead of rushing to catch up.
    nextDeadline_ = nextDeadline_ <= 0.0 ? now + period : nextDeadline_ + period;
    if (nextDeadline_ < now - period) nextDeadline_ = now + period;
    const double wait = nextDeadline_ - now;
    if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
}

void DesktopBackend::Shutdown(Engine& engine) {
    if (shutDown_) return;
    shutDown_ = true;
    // Has to come before Close, because the picture is drawn anew and needs the window, the
    // context and the renderers.
    if (window_ && !settings_.screenshotPath.empty()) {
        WriteScreenshot(engine.world(), settings_.screenshotPath);
    }
    Close();
}

// =================================================================================================
// Screenshots
// =================================================================================================

bool DesktopBackend::WriteScreenshot(World& world, const std::string& path) {
    if (!window_) {
        Log::Error("screenshot: no window to read from");
        return false;
    }
    // The back buffer after a swap holds nothing defined: draw the same world state again.
    DrawFrame(world);
    glFinish();
    const int w = Screen::width(), h = Screen::height();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl::CheckErrors("screenshot read");

    // GL rows run bottom-up; PNG rows top-down. Alpha is dropped (the window has none).
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        // Picture row 0 comes from the last GL row: with h = 720, y = 0 reads row 719.
        const std::uint8_t* src = &rgba[static_cast<std::size_t>(h - 1 - y) * w * 4];
        std::uint8_t* dst = &rgb[static_cast<std::size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    // The picture is written beside its target and renamed when complete, so a failed write leaves
    // an earlier picture at that path untouched.
    const std::string tmp = path + ".part";
    if (!stbi_write_png(tmp.c_str(), w, h, 3, rgb.data(), w * 3)) {
        Log::Error("screenshot: cannot write " + path);
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        Log::Error("screenshot: cannot move the picture to " + path + ": " + ec.message());
        // The message above already holds the rename's error, so ec can be reused here.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    Log::Info("screenshot: " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return true;
}

// =================================================================================================
// Audio
// =================================================================================================

void DesktopBackend::OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("desktop: no audio (" + SdlError() + "); running silent");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &DesktopBackend::AudioCallback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // Allowing no changes makes SDL convert to the device's own format, so the callback gets the
    // float stereo asked for. A buffer of 1024 frames at 44100 Hz lasts about 23 ms.
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (audioDevice_ == 0) {
        Log::Warning("desktop: no audio device (" + SdlError() + "); running silent");
        // Close quits the audio subsystem only when a device is open, so it is given back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audioRate_ = got.freq;
    audioChannels_ = got.channels;
    // Devices open paused; the callback starts only now, after the rate and channel count it reads
    // are stored.
    SDL_PauseAudioDevice(audioDevice_, 0);
}

void DesktopBackend::SetAudioMix(AudioMix mix) {
    // Holding the device lock keeps the callback from running the old function while it is being
    // replaced.
    if (audioDevice_ != 0) SDL_LockAudioDevice(audioDevice_);
    audioMix_ = std::move(mix);
    if (audioDevice_ != 0) SDL_UnlockAudioDevice(audioDevice_);
}

void DesktopBackend::MixForDevice(float* out, int frames) {
    const int channels = std::max(audioChannels_, 1);
    // A mix function that has been set takes precedence over the audio system; with neither, the
    // buffer is filled with silence.
    if (audioMix_) {
        audioMix_(out, frames, audioRate_, channels);
    } else if (mixSystem_) {
        mixSystem_->Mix(out, frames, audioRate_, channels);
    } else {
        std::fill(out, out + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels),
                  0.0f);
    }
}

void DesktopBackend::AudioCallback(void* userdata, std::uint8_t* stream, int len) {
    auto* self = static_cast<DesktopBackend*>(userdata);
    // Zero bytes are silence in float samples, so whatever the mix leaves unwritten stays quiet.
    std::memset(stream, 0, static_cast<std::size_t>(len));
    const int channels = std::max(self->audioChannels_, 1);
    // len is in bytes: 8192 / 4 bytes a sample / 2 channels = 1024 frames.
    const int frames = len / static_cast<int>(sizeof(float)) / channels;
    self->MixForDevice(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
