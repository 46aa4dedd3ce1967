#pragma once
// Synthesis primitives for sounds built in code instead of loaded from files: tones of four
// wave shapes with pitch glides, filtered noise bursts, envelopes, mixed into a buffer that
// can wrap round for seamless loops. RenderClip turns a recipe into a clip. Everything is mono
// at 44100 Hz and the same on every run and platform (our own sine and noise, no libm sin).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::synth {

inline constexpr int kSampleRate = 44100;

// Frequency in Hz of a MIDI note number (69 is A4, 440 Hz).
double Midi(int note);

// Tiny LCG: the same noise on every platform and every run.
struct Noise {
    std::uint32_t state;
    // Uniform in [-1, 1).
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    // Uniform in [0, 1).
    double Unit() { return (static_cast<double>(Next()) + 1.0) * 0.5; }
};

// Mixing target of a fixed length. In a loop, anything running past the end continues at the
// start, which is what makes the loop seamless; otherwise it is cut off.
class Buffer {
  public:
    Buffer(double seconds, bool loop);

    // Each voice is rendered here first, then mixed in with Mix at its start sample.
    std::vector<float>& Scratch(long n);
    void Mix(long first);
    std::vector<float>& data() { return data_; }

  private:
    std::vector<float> data_;
    std::vector<float> scratch_;
    bool loop_;
};

struct Envelope {
    double attack = 0.002;  // linear rise, seconds
    double decay = 1e9;     // exponential time constant, seconds
    double release = 0.01;  // linear fall to zero at the very end, seconds
    bool bell = false;      // sin^2 swell over the whole duration instead
};

// A struck or plucked shape: quick rise, exponential decay, short release.
Envelope Pluck(double decay, double attack = 0.002, double release = 0.01);
// A swell that rises and falls over the whole voice.
Envelope Bell();

enum class Wave { Sine, Triangle, Square, Saw };

struct Tone {
    double start = 0.0;
    double duration = 0.1;
    double freq = 440.0;
    double freqEnd = 0.0;  // 0: steady pitch; otherwise an exponential glide to this
    Wave wave = Wave::Sine;
    float amp = 1.0f;
    Envelope env;
};

struct NoiseBurst {
    double start = 0.0;
    double duration = 0.1;
    float amp = 1.0f;
    double lowpass = 0.0;     // Hz, 0: none
    double lowpassEnd = 0.0;  // Hz, 0: steady cutoff; otherwise an exponential sweep
    double highpass = 0.0;    // Hz, 0: none
    Envelope env;
};

void AddTone(Buffer& buf, const Tone& tone);
void AddNoise(Buffer& buf, Noise& noise, const NoiseBurst& burst);

// What a clip is made of: its length, whether it loops, the peak it is scaled to (at most
// 0.9 keeps headroom for the mixer) and the voices that render draws into the buffer.
struct Recipe {
    const char* name = "";
    double seconds = 0.0;
    bool loop = false;
    float peak = 0.89f;
    void (*render)(Buffer&, Noise&) = nullptr;
};

// Renders the recipe into a fresh clip named after it. The noise is seeded from the name, so
// each clip has its own noise and the same samples every run. One-shots get short ramps at
// both ends (no click at start or stop); loops are left as mixed so their ends join.
std::shared_ptr<AudioClip> RenderClip(const Recipe& recipe);

}  // namespace engine::synth
