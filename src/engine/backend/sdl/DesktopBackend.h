#pragma once
// The desktop backend: an SDL2 window with an OpenGL 3.3 core context, the mouse as the finger,
// SDL2 audio, frame pacing to the engine's target frame rate and PNG screenshots. Each frame
// draws the 3D view (GlRenderer), then the UI over it (UiRenderer), then the overlay hook.
//
// Window events: close and Escape end the run (PollEvents returns false); minimise and restore
// reach every component of the active objects as OnApplicationPause(true/false); a resize
// updates the Screen size. The pointer is reported in pixels with the origin at the bottom left;
// a pointer script (SetPointerScript) plays on top of the mouse.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/backend/gl/UiRenderer.h"

struct SDL_Window;

namespace engine {

class World;
class AudioSystem;

class DesktopBackend final : public Backend {
  public:
    DesktopBackend();
    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    bool Init(const BackendSettings& settings) override;
    bool PollEvents() override;
    float FrameDelta() override;
    double RealNow() override;
    void Present(Engine& engine) override;
    void Shutdown(Engine& engine) override;

    // Drawn after the 3D scene and the UI each frame (debug views, app overlays); gets the
    // framebuffer size in pixels.
    std::function<void(World&, int width, int height)> drawOverlay;

    // What the audio device plays: the audio system of the engine last presented (until
    // Shutdown), or, when set, this function instead. Both fill `frames` interleaved float
    // frames and run on the audio thread.
    using AudioMix = std::function<void(float* out, int frames, int sampleRate, int channels)>;
    void SetAudioMix(AudioMix mix);
    // One device buffer as the audio callback fills it (silence without a source).
    void MixForDevice(float* out, int frames);
    int audioSampleRate() const { return audioRate_; }
    int audioChannels() const { return audioChannels_; }

    // Sleep to the target frame rate after each frame (off for timing runs).
    bool pace = true;
    // Multisample anti-aliasing asked for at Init (falls back to none if refused). On a
    // software rasteriser (llvmpipe and the like) it is turned off unless msaaOnSoftwareRenderer.
    int msaaSamples = 4;
    bool msaaOnSoftwareRenderer = false;
    // Text atlases built while the window opens, so no frame of play pays for them.
    bool prewarmTextAtlases = false;
    // The samples the window got.
    int activeSamples() const { return activeSamples_; }
    // Milliseconds of work per frame: all of it (events, engine frame, drawing, buffer swap; no
    // sleep), and the drawing and buffer swap parts. The first kKeptFrameTimes frames are kept.
    struct FrameTiming {
        float total, draw, swap;
    };
    const std::vector<FrameTiming>& frameTimes() const { return frameTimes_; }
    static constexpr std::size_t kKeptFrameTimes = 100000;

    // Draws the world now and writes the picture as a PNG (rows bottom-up flipped to top-down).
    // Written to a temporary name and renamed, so a failed write leaves no half file.
    bool WriteScreenshot(World& world, const std::string& path);

    bool audioOpen() const { return audioDevice_ != 0; }
    GlRenderer& renderer() { return renderer_; }
    UiRenderer& uiRenderer() { return ui_; }
    SDL_Window* window() const { return window_; }

  private:
    void Close();
    bool CreateWindowAndContext(const std::string& title, int w, int h, std::uint32_t flags,
                                int samples);
    void DestroyWindowAndContext();
    static bool IsSoftwareRenderer();
    void UpdateScreenSize();
    void DispatchPause(bool paused);
    void DrawFrame(World& world);
    void OpenAudio();
    static void AudioCallback(void* self, std::uint8_t* stream, int len);

    BackendSettings settings_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::uint32_t audioDevice_ = 0;
    int audioRate_ = 44100;
    int audioChannels_ = 2;
    GlRenderer renderer_;
    UiRenderer ui_;
    bool paused_ = false;
    bool quit_ = false;
    bool shutDown_ = false;
    bool videoStarted_ = false;
    int activeSamples_ = 0;
    std::uint64_t counterStart_ = 0;
    double frequency_ = 1.0;
    double lastFrameStart_ = -1.0;
    double WallNow() const;  // the wall clock, for pacing and frame timings
    long frames_ = 0;        // frames begun, for the fixed step's clock
    double workStart_ = 0.0;
    double nextDeadline_ = 0.0;
    std::vector<FrameTiming> frameTimes_;
    // Read on the audio thread; changed under the device lock.
    AudioMix audioMix_;
    AudioSystem* mixSystem_ = nullptr;
};

}  // namespace engine
