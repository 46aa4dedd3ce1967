/*
 * Moves each registered source forward by the real time since the last frame, then turns the
 * playing ones into voices for the mixer. Voices pass through three lists: Publish swaps a new one
 * into pending_, Mix swaps that into incoming_ and, after carrying positions over, into voices_.
 * Only the swaps, the version numbers and the master volume need the mutex, so mixing itself runs
 * unlocked.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/base/Time.h"

namespace engine {

// Starting the clock here keeps the first BeforeUpdate from counting time that passed before the
// system existed.
AudioSystem::AudioSystem() : lastRealtime_(Time::realtimeAsDouble()) {}

AudioSystem* AudioSystem::current() {
    return Engine::HasCurrent() ? &Engine::Current().GetOrAddSystem<AudioSystem>() : nullptr;
}

void AudioSystem::Register(AudioSource& source) {
    // Erasing before adding keeps a source from being listed twice, which would advance it at
    // double speed and mix it twice.
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r.get() == &source; });
    sources_.emplace_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r.get() == &source; });
}

std::size_t AudioSystem::PlayingCount() const {
    std::size_t n = 0;
    for (const Ref<AudioSource>& r : sources_) {
        if (const AudioSource* s = r.get(); s && s->isPlaying()) ++n;
    }
    return n;
}

void AudioSystem::BeforeUpdate() {
    // Real time, not the capped frame time: a long hitch on a device is heard in full.
    const double now = Time::realtimeAsDouble();
    const double dt = std::max(0.0, now - lastRealtime_);
    lastRealtime_ = now;
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    for (const Ref<AudioSource>& r : sources_) {
        if (AudioSource* s = r.get()) s->Advance(dt);
    }
}

void AudioSystem::EndFrame() {
    Publish();
}

void AudioSystem::Publish() {
    std::vector<Voice> snapshot;
    snapshot.reserve(sources_.size());
    for (const Ref<AudioSource>& r : sources_) {
        const AudioSource* s = r.get();
        // A paused source is left out, so its voice vanishes from the mixer; on resume no old
        // voice matches and the position below is used.
        if (!s || !s->isPlaying() || !s->clip) continue;
        Voice v;
        v.source = s->id();
        v.generation = s->generation();
        v.clip = s->clip;
        // Seconds become clip frames: 1.5 s at 44100 Hz is frame 66150.
        v.position = s->timeAsDouble() * static_cast<double>(s->clip->sampleRate);
        v.volume = s->volume();
        v.mute = s->mute;
        v.loop = s->loop;
        snapshot.push_back(std::move(v));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.swap(snapshot);
    ++pendingVersion_;
    // The old snapshot's clip references are released here, outside the mixer.
}

void AudioSystem::SetMasterVolume(float v) {
    std::lock_guard<std::mutex> lock(mutex_);
    masterVolume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

void AudioSystem::Mix(float* out, int frames, int sampleRate, int channels) {
    if (!out || frames <= 0 || channels <= 0) return;
    const std::size_t total = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    std::fill(out, out + total, 0.0f);
    if (sampleRate <= 0) return;

    float gain;
    bool fresh = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        gain = masterVolume_;
        if (pendingVersion_ != seenVersion_) {
            // A swap copies no voices, which keeps the lock short for the main thread.
            incoming_.swap(pending_);
            pending_.clear();
            seenVersion_ = pendingVersion_;
            fresh = true;
        }
    }
    if (fresh) {
        // Voices that continue keep the mixer's own position, so the sound does not jump back
        // by up to a frame at every snapshot; new plays, seeks and resumes start where the
        // source says.
        for (Voice& in : incoming_) {
            for (const Voice& old : voices_) {
                if (old.source == in.source && old.generation == in.generation) {
                    in.position = old.position;
                    in.finished = old.finished;
                    break;
                }
            }
        }
        voices_.swap(incoming_);
        incoming_.clear();
    }
    for (Voice& v : voices_) {
        if (!v.finished) MixVoice(v, out, frames, sampleRate, channels, gain);
    }
    // Clamped after summing, as several voices within range can add up to more than 1.
    for (std::size_t i = 0; i < total; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioSystem::MixVoice(Voice& v, float* out, int frames, int sampleRate, int channels,
                           float gain) const {
    const AudioClip& clip = *v.clip;
    const std::size_t n = clip.frames();
    if (n == 0 || clip.sampleRate <= 0) {
        v.finished = true;
        return;
    }
    const double len = static_cast<double>(n);
    // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device moves on by 0.5 each
    // time.
    const double step = static_cast<double>(clip.sampleRate) / static_cast<double>(sampleRate);
    const float amp = v.mute ? 0.0f : v.volume * gain;
    if (amp == 0.0f) {
        // Silent: only the position moves.
        v.position += step * frames;
        if (v.position >= len) {
            if (v.loop) {
                v.position = std::fmod(v.position, len);
            } else {
                v.finished = true;
            }
        }
        return;
    }
    const int cc = clip.channels;
    const float* s = clip.samples.data();
    const auto ch = static_cast<std::size_t>(channels);
    for (int f = 0; f < frames; ++f) {
        // Checked before each read so that i0 stays below n; fmod also copes with a step longer
        // than the whole clip.
        if (v.position >= len) {
            if (!v.loop) {
                v.finished = true;
                return;
            }
            v.position = std::fmod(v.position, len);
        }
        const auto i0 = static_cast<std::size_t>(v.position);
        std::size_t i1 = i0 + 1;
        // The last frame blends into frame 0 in a loop and into itself in a one-shot, so nothing
        // past the samples is read.
        if (i1 >= n) i1 = v.loop ? 0 : n - 1;
        // Position 10.25 takes three quarters of frame 10 and one quarter of frame 11.
        const float frac = static_cast<float>(v.position - static_cast<double>(i0));
        const std::size_t a = i0 * static_cast<std::size_t>(cc);
        const std::size_t b = i1 * static_cast<std::size_t>(cc);
        // A mono clip reads the same sample for both sides; clip channels past the second are
        // ignored.
        const std::size_t right = cc > 1 ? 1 : 0;
        const float l = s[a] + (s[b] - s[a]) * frac;
        const float r = s[a + right] + (s[b + right] - s[a + right]) * frac;
        float* o = out + static_cast<std::size_t>(f) * ch;
        if (ch == 1) {
            o[0] += 0.5f * (l + r) * amp;
        } else {
            // Output channels past the second keep the zeros Mix filled in.
            o[0] += l * amp;
            o[1] += r * amp;
        }
        v.position += step;
    }
}

}  // namespace engine
