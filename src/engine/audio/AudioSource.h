#pragma once
// A component that plays one clip at a time. Its playing position is the game's model of the
// sound: it advances with real (unscaled) time each frame, so a paused game (time scale 0) still
// hears its music go on; a non-looping source stops at the clip's end, a looping one wraps.
// The audio system mixes what the sources play; the position the mixer reaches and this one
// agree to within a frame.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool mute = false;  // silent, but the position still advances
    bool loop = false;
    bool playOnAwake = false;  // play whenever the component is switched on

    float volume() const { return volume_; }
    // Clamped to 0..1 (a NaN counts as 0).
    void SetVolume(float v);

    // From the start, cutting off whatever this source was playing. Without a playable clip
    // it logs a warning and stays silent.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }

    // Playing position in seconds (0 when stopped).
    float time() const { return static_cast<float>(time_); }
    // Clamped into the clip; a looping source folds it into the clip's length.
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    // ---- for the audio system ------------------------------------------------------------------
    // Moves the position on by `seconds` of real time.
    void Advance(double seconds);
    // Bumped by every Play and SetTime: the mixer restarts its voice when it changes.
    std::uint64_t generation() const { return generation_; }
    double timeAsDouble() const { return time_; }

  private:
    float volume_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0.0;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
