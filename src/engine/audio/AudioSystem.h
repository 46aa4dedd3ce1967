#pragma once
// Keeps the enabled audio sources, advances their positions with real time once a frame, and
// mixes them for an audio device.
//
// Threads: the sources live on the main thread. Once a frame (at the end of it, or on Publish)
// the main thread hands a snapshot of the playing voices to the mixer under a small mutex; Mix,
// which a device callback may call from its own thread, takes the newest snapshot and mixes from
// its own copy of the voices, keeping its own playing positions. A voice continues smoothly
// across snapshots until its source plays anew, seeks, pauses or stops.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Object.h"

namespace engine {

class AudioSource;

class AudioSystem : public EngineSystem {
  public:
    AudioSystem();

    // Before the pointer events and Update, so that game code reads positions of this frame.
    int order() const override { return -100; }
    void BeforeUpdate() override;
    void EndFrame() override;

    // The audio system of the running engine (added when missing), or nullptr without engine.
    static AudioSystem* current();

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    // Enabled sources that are playing now (not paused).
    std::size_t PlayingCount() const;

    // Main thread: hands the current voices to the mixer.
    void Publish();

    // Any thread: mixes `frames` frames of all playing, unmuted voices into `out`
    // (frames * channels interleaved floats, overwritten), resampled linearly to `sampleRate`
    // and clipped to -1..1. Mono clips go to every channel; stereo clips to the first two
    // (a mono device gets their average). Positions advance for muted voices too.
    void Mix(float* out, int frames, int sampleRate, int channels);

    // Scales everything mixed, 0..1.
    void SetMasterVolume(float v);

  private:
    struct Voice {
        ObjectId source;
        std::uint64_t generation = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // in clip frames
        float volume = 1.0f;
        bool mute = false;
        bool loop = false;
        bool finished = false;  // the mixer reached the end of a non-looping clip
    };

    void MixVoice(Voice& v, float* out, int frames, int sampleRate, int channels, float gain) const;

    // Main thread.
    std::vector<Ref<AudioSource>> sources_;
    double lastRealtime_ = 0.0;

    // Shared with the mixer under mutex_.
    std::mutex mutex_;
    std::vector<Voice> pending_;
    std::uint64_t pendingVersion_ = 0;
    float masterVolume_ = 1.0f;

    // Mixer only.
    std::vector<Voice> voices_;
    std::vector<Voice> incoming_;
    std::uint64_t seenVersion_ = 0;
};

}  // namespace engine
