/*
 * Moves one source between stopped, playing and paused and keeps its position in seconds. Enabling
 * the component registers it with the current audio system, whose frame update calls Advance. The
 * generation counter rises on Play and SetTime but not when a loop wraps, which lets the mixer
 * tell a real jump from normal progress.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

bool Playable(const AudioClip* c) {
    return c && c->sampleRate > 0 && c->frames() > 0;
}

}  // namespace

void AudioSource::SetVolume(float v) {
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::Play() {
    if (!Playable(clip.get())) {
        Log::Warning("AudioSource on '" + gameObject().name + "': nothing to play (" +
                     (clip ? "clip '" + clip->name + "' has no samples" : std::string("no clip")) +
                     ")");
        Stop();
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0.0;
    ++generation_;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::SetTime(float seconds) {
    const float length = clip ? clip->length() : 0.0f;
    if (length <= 0.0f || std::isnan(seconds)) return;
    double t = std::max(0.0, static_cast<double>(seconds));
    // With a 2 s clip, 5 s becomes 1 s when looping and 2 s otherwise; a one-shot left at the end
    // stops on its next Advance.
    t = loop ? std::fmod(t, static_cast<double>(length)) : std::min(t, static_cast<double>(length));
    time_ = t;
    ++generation_;
}

void AudioSource::Advance(double seconds) {
    if (!playing_ || paused_ || seconds <= 0.0) return;
    const double length = clip ? static_cast<double>(clip->length()) : 0.0;
    if (length <= 0.0) {
        Stop();
        return;
    }
    time_ += seconds;
    if (time_ < length) return;
    if (loop) {
        // A long hitch can span several loops, so one subtraction would not do: 7 s in a 2 s clip
        // lands on 1 s.
        time_ = std::fmod(time_, length);
    } else {
        Stop();
    }
}

void AudioSource::OnEnable() {
    if (AudioSystem* sys = AudioSystem::current()) sys->Register(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // A switched-off source falls silent, as its object would on a device.
    Stop();
    if (AudioSystem* sys = AudioSystem::current()) sys->Unregister(*this);
}

}  // namespace engine
