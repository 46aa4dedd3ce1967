/*
 * Renders sound effects and a music loop from arithmetic alone. A recipe table ties each name to a
 * length, a loop flag, a peak level and a function that adds tones and noise bursts to a Buffer;
 * each of those is rendered into scratch space, shaped by an envelope and mixed in at its start
 * time. Render then fades the ends of one-shots and scales the result to the recipe's peak, so
 * amplitudes inside a clip function matter only relative to each other. Finished clips can be
 * cached and shared, or rendered afresh on request.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;
constexpr float kPeak = 0.89f;  // a hair under the 0.9 ceiling

// Fractional part of a non-negative phase; a cast is much cheaper than std::floor here.
double Frac(double x) {
    // The cast truncates toward zero, so a negative x would give a negative fraction.
    return x - static_cast<double>(static_cast<long long>(x));
}

// sin(2 pi * turns) for turns >= 0 by a folded odd polynomial: error below 4e-6, several
// times quicker than std::sin, which matters because every voice needs one or two per sample.
double SinTurns(double turns) {
    // The folds bring x within a quarter turn of zero, where the short polynomial is accurate: 0.4
    // turns becomes 0.1, which has the same sine.
    double x = Frac(turns + 0.5) - 0.5;  // [-0.5, 0.5)
    if (x > 0.25)
        x = 0.5 - x;
    else if (x < -0.25)
        x = -0.5 - x;
    const double t = kTwoPi * x;
    const double t2 = t * t;
    return t *
           (1.0 + t2 * (-1.0 / 6 + t2 * (1.0 / 120 + t2 * (-1.0 / 5040 + t2 * (1.0 / 362880)))));
}

// Equal temperament: note 69 is 440 Hz and 12 notes double the frequency, so note 81 is 880 Hz.
double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Tiny LCG: the same noise on every platform and every run.
struct Noise {
    std::uint32_t state;
    float Next() {
        // Unsigned overflow wraps modulo 2^32, which is the modulus this generator relies on.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so the upper 24 are used; dividing by
        // 2^23 gives 0 to just under 2, and the subtraction shifts that to [-1, 1).
        return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    // Uniform in [0, 1).
    double Unit() { return (static_cast<double>(Next()) + 1.0) * 0.5; }
};

// Mixing target. In a loop, anything running past the end continues at the start, which is
// what makes the loop seamless.
class Buffer {
  public:
    // The length is fixed here and does not grow: 0.45 s makes 19845 samples.
    Buffer(double seconds, bool loop)
        : data_(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f), loop_(loop) {}

    // Each voice is rendered here first, then mixed in with Mix.
    std::vector<float>& Scratch(long n) {
        // Clears what the previous voice left, so a voice has to be mixed in before the next one
        // asks for scratch space. A negative length counts as empty.
        scratch_.assign(static_cast<std::size_t>(std::max(n, 0L)), 0.0f);
        return scratch_;
    }
    void Mix(long first) {
        const long total = static_cast<long>(data_.size());
        long count = static_cast<long>(scratch_.size());
        const float* from = scratch_.data();
        if (total == 0) return;
        if (!loop_) {
            // A one-shot drops what falls outside the buffer. With first at -100, the voice's
            // first 100 samples are skipped and the rest starts at 0; a voice starting past the
            // end gets a negative count and adds nothing.
            const long skip = std::max(-first, 0L);
            first += skip;
            from += skip;
            count = std::min(count - skip, total - first);
            for (long i = 0; i < count; ++i) data_[static_cast<std::size_t>(first + i)] += from[i];
            return;
        }
        // The % operator keeps the sign, hence the second pass: -100 in a loop of 1000 samples
        // becomes 900.
        long at = ((first % total) + total) % total;
        while (count > 0) {
            // Adds in runs up to the buffer's end and then goes on at 0; a voice longer than the
            // loop goes round several times and piles up on itself.
            const long run = std::min(count, total - at);
            for (long i = 0; i < run; ++i) data_[static_cast<std::size_t>(at + i)] += from[i];
            from += run;
            count -= run;
            at = 0;
        }
    }
    std::vector<float>& data() { return data_; }

  private:
    std::vector<float> data_;
    std::vector<float> scratch_;
    bool loop_;
};

long ToSample(double seconds) {
    return std::lround(seconds * kRate);
}

struct Envelope {
    double attack = 0.002;  // linear rise, seconds
    // The level falls to about 37% after this time; the default is so long that the voice in
    // effect holds its level.
    double decay = 1e9;     // exponential time constant, seconds
    double release = 0.01;  // linear fall to zero at the very end, seconds
    bool bell = false;      // sin^2 swell over the whole duration instead
};

void ApplyEnvelope(std::vector<float>& v, const Envelope& e) {
    const long n = static_cast<long>(v.size());
    if (n == 0) return;
    if (e.bell) {
        // Dividing by n - 1 puts the last sample at half a turn, so the swell starts and ends at
        // zero; the max avoids dividing by zero for a single sample.
        const double span = static_cast<double>(std::max(n - 1, 1L));
        for (long i = 0; i < n; ++i) {
            const double s = SinTurns(0.5 * static_cast<double>(i) / span);
            v[static_cast<std::size_t>(i)] *= static_cast<float>(s * s);
        }
        return;
    }
    // One multiply per sample replaces an exp: after decay * kRate samples the product has reached
    // 1/e.
    const double step = std::exp(-1.0 / (e.decay * kRate));
    double level = 1.0;
    for (float& x : v) {
        x *= static_cast<float>(level);
        level *= step;
    }
    // Both ramps multiply onto the decay and are cut to the voice's length, so in a very short
    // voice they overlap. A zero-length ramp skips its loop and with it the division.
    const long rise = std::min(ToSample(e.attack), n);
    for (long i = 0; i < rise; ++i) {
        v[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(rise);
    }
    const long fall = std::min(ToSample(e.release), n);
    for (long i = 0; i < fall; ++i) {  // reaches exactly 0 on the last sample
        v[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fall);
    }
}

enum class Wave { Sine, Triangle, Square, Saw };

// The clip functions fill this struct by position, so a field moved or inserted here can change
// their sounds without a compile error.
struct Tone {
    double start = 0.0;
    double duration = 0.1;
    double freq = 440.0;
    double freqEnd = 0.0;  // 0: steady pitch; otherwise an exponential glide to this
    Wave wave = Wave::Sine;
    float amp = 1.0f;
    Envelope env;
};

// Sum of sin(k x) * weight(k) for k = 1..n from sin x and cos x, by the Chebyshev recurrence.
template <typename Weight>
double Harmonics(double s1, double c1, int n, Weight weight) {
    // Uses sin((k+1)x) = 2 cos(x) sin(kx) - sin((k-1)x), starting from sin(0) = 0 and sin(x), so
    // no further sine is computed per harmonic.
    const double c2 = 2.0 * c1;
    double prev = 0.0, cur = s1, sum = 0.0;
    for (int k = 1; k <= n; ++k) {
        sum += cur * weight(k);
        const double next = c2 * cur - prev;
        prev = cur;
        cur = next;
    }
    return sum;
}

// The wave is a template parameter, so the shape is picked at compile time and not for every
// sample. The glide is the frequency ratio from one sample to the next, exactly 1 for a steady
// pitch.
template <Wave W>
void Oscillate(std::vector<float>& v, double freq, double glide, float amp) {
    // The phase is kept as a rotating unit vector (sin, cos), so a sample costs a few
    // multiplies; the rotation step is refreshed every block while the pitch glides.
    constexpr long kBlock = 16;
    double s = 0.0, c = 1.0, ws = 0.0, wc = 1.0, phase = 0.0, f = freq;
    const long n = static_cast<long>(v.size());
    for (long i = 0; i < n; ++i) {
        // A steady tone sets its rotation once, at the first sample. The exact comparison works
        // because AddTone passes a literal 1.0 when there is no glide.
        if (i % kBlock == 0 && (i == 0 || glide != 1.0)) {
            const double d = f / kRate;
            ws = SinTurns(d);
            // A cosine is a sine a quarter turn ahead.
            wc = SinTurns(d + 0.25);
            // Without this, the small polynomial error in the step's length would compound over
            // thousands of rotations and make the tone swell or fade.
            const double norm = 1.0 / std::sqrt(ws * ws + wc * wc);
            ws *= norm;
            wc *= norm;
            // An approximate 1/length without a square root: a squared length of 1.0002 gives
            // 0.9999, which brings the length of 1.0001 back to 1.
            const double r = 1.5 - 0.5 * (s * s + c * c);  // keep (s, c) on the unit circle
            s *= r;
            c *= r;
        }
        double value;
        if constexpr (W == Wave::Sine) {
            value = s;
        } else if constexpr (W == Wave::Triangle) {
            // The offset makes the triangle start at 0 and rise like a sine: phase 0 gives p =
            // 0.75 and value 0, phase 0.25 gives p = 0 and value 1.
            const double p = Frac(phase + 0.75);
            value = 4.0 * std::abs(p - 0.5) - 1.0;
        } else if constexpr (W == Wave::Square) {  // odd harmonics only, soft enough not to buzz
            value = Harmonics(s, c, 5, [](int k) { return (k % 2) ? 1.0 / k : 0.0; });
        } else {
            value = 0.6 * Harmonics(s, c, 8, [](int k) { return 1.0 / k; });
        }
        v[static_cast<std::size_t>(i)] = amp * static_cast<float>(value);
        // Rotates (s, c) by the step with the angle addition formulas; the new sine waits in ns
        // because the next line still needs the old one.
        const double ns = s * wc + c * ws;
        c = c * wc - s * ws;
        s = ns;
        // Wrapped at each step so that precision does not fade over a long voice; the triangle is
        // the one shape that reads it.
        phase = Frac(phase + f / kRate);
        f *= glide;
    }
}

// Renders, shapes and mixes one note. A glide from 160 to 55 Hz over 0.3 s, or 13230 samples,
// multiplies the frequency by about 0.99992 per sample, so equal times cover equal musical
// intervals.
void AddTone(Buffer& buf, const Tone& tone) {
    const long n = ToSample(tone.duration);
    std::vector<float>& v = buf.Scratch(n);
    // An exponential glide is a constant ratio per sample.
    const double glide = tone.freqEnd > 0.0
                             ? std::exp(std::log(tone.freqEnd / tone.freq) / static_cast<double>(n))
                             : 1.0;
    switch (tone.wave) {
        case Wave::Sine:
            Oscillate<Wave::Sine>(v, tone.freq, glide, tone.amp);
            break;
        case Wave::Triangle:
            Oscillate<Wave::Triangle>(v, tone.freq, glide, tone.amp);
            break;
        case Wave::Square:
            Oscillate<Wave::Square>(v, tone.freq, glide, tone.amp);
            break;
        case Wave::Saw:
            Oscillate<Wave::Saw>(v, tone.freq, glide, tone.amp);
            break;
    }
    ApplyEnvelope(v, tone.env);
    buf.Mix(ToSample(tone.start));
}

// Also filled by position: start, duration, amplitude, the two lowpass cutoffs, highpass,
// envelope.
struct NoiseBurst {
    double start = 0.0;
    double duration = 0.1;
    float amp = 1.0f;
    double lowpass = 0.0;     // Hz, 0: none
    double lowpassEnd = 0.0;  // Hz, 0: steady cutoff; otherwise an exponential sweep
    double highpass = 0.0;    // Hz, 0: none
    Envelope env;
};

// Coefficient for the update low += coef * (x - low). It nears 1 as the cutoff rises; 1000 Hz
// gives about 0.133.
double OnePole(double cutoff) {
    return 1.0 - std::exp(-kTwoPi * cutoff / kRate);
}

// Bursts draw from the one generator of their clip in turn, so adding, lengthening or reordering a
// burst changes the noise in those after it.
void AddNoise(Buffer& buf, Noise& noise, const NoiseBurst& burst) {
    const long n = ToSample(burst.duration);
    std::vector<float>& v = buf.Scratch(n);
    const bool sweep = burst.lowpass > 0.0 && burst.lowpassEnd > 0.0;
    // The cutoff moves by equal ratios in equal times: a sweep from 300 to 2500 Hz passes about
    // 866 Hz halfway, not 1400. An end cutoff without a starting one is ignored.
    const double sweepRate =
        sweep ? std::log(burst.lowpassEnd / burst.lowpass) / static_cast<double>(n) : 0.0;
    double lpCoef = burst.lowpass > 0.0 ? OnePole(burst.lowpass) : 1.0;
    const double hpCoef = burst.highpass > 0.0 ? OnePole(burst.highpass) : 0.0;
    double lp1 = 0.0, lp2 = 0.0, hpLow = 0.0;
    for (long i = 0; i < n; ++i) {
        double x = noise.Next();
        if (burst.highpass > 0.0) {
            // hpLow follows the slow part of the noise; subtracting it leaves the highs.
            hpLow += hpCoef * (x - hpLow);
            x -= hpLow;
        }
        if (burst.lowpass > 0.0) {
            // The sweep moves slowly against the sample rate; refreshing every 32 samples is
            // inaudible and saves an exp per sample.
            if (sweep && i % 32 == 0) {
                lpCoef = OnePole(burst.lowpass * std::exp(sweepRate * static_cast<double>(i)));
            }
            lp1 += lpCoef * (x - lp1);  // two poles for a softer top end
            lp2 += lpCoef * (lp1 - lp2);
            x = lp2;
        }
        v[static_cast<std::size_t>(i)] = burst.amp * static_cast<float>(x);
    }
    ApplyEnvelope(v, burst.env);
    buf.Mix(ToSample(burst.start));
}

// Decay comes first here, unlike in Envelope, since it is the one value each caller has to give.
Envelope Pluck(double decay, double attack = 0.002, double release = 0.01) {
    Envelope e;
    e.attack = attack;
    e.decay = decay;
    e.release = release;
    return e;
}

Envelope Bell() {
    Envelope e;
    e.bell = true;
    return e;
}

// ---- The clips ----

void Click(Buffer& b, Noise& n) {
    // Read as start 0 s, length 0.05 s, 2000 Hz, no glide, then wave, amplitude and envelope.
    AddTone(b, {0.0, 0.05, 2000.0, 0.0, Wave::Sine, 1.0f, Pluck(0.008, 0.0005, 0.005)});
    // The zeros after the amplitude mean no lowpass and no sweep; 3000 is the highpass cutoff.
    AddNoise(b, n, {0.0, 0.02, 0.5f, 0.0, 0.0, 3000.0, Pluck(0.003, 0.0005, 0.005)});
}

void Coin(Buffer& b, Noise&) {
    AddTone(b, {0.0, 0.09, Midi(83), 0.0, Wave::Square, 0.6f, Pluck(0.1)});
    // Starts 20 ms before the first note ends, so the two overlap, and stops exactly at the clip's
    // 0.45 s.
    AddTone(b, {0.07, 0.38, Midi(88), 0.0, Wave::Square, 0.6f, Pluck(0.12)});
}

void Hit(Buffer& b, Noise& n) {
    AddTone(b, {0.0, 0.3, 160.0, 55.0, Wave::Sine, 1.0f, Pluck(0.08, 0.001, 0.02)});
    AddNoise(b, n, {0.0, 0.15, 0.8f, 1500.0, 0.0, 0.0, Pluck(0.04, 0.001, 0.02)});
}

void Whoosh(Buffer& b, Noise& n) {
    // The swell spans the whole clip, so the burst is loudest halfway, while the cutoff is still
    // rising.
    AddNoise(b, n, {0.0, 0.6, 1.0f, 300.0, 2500.0, 150.0, Bell()});
}

void Jingle(Buffer& b, Noise&) {
    const int notes[] = {72, 76, 79};
    // Three rising chord notes 0.12 s apart, each doubled an octave higher by a quiet sine; the
    // long top note takes the fourth slot at 0.36 s.
    for (int i = 0; i < 3; ++i) {
        const double t = 0.12 * i;
        AddTone(b, {t, 0.3, Midi(notes[i]), 0.0, Wave::Triangle, 0.5f, Pluck(0.2)});
        AddTone(b, {t, 0.3, Midi(notes[i] + 12), 0.0, Wave::Sine, 0.15f, Pluck(0.12)});
    }
    AddTone(b, {0.36, 0.84, Midi(84), 0.0, Wave::Triangle, 0.6f, Pluck(0.35, 0.002, 0.1)});
    AddTone(b, {0.36, 0.84, Midi(96), 0.0, Wave::Sine, 0.15f, Pluck(0.25, 0.002, 0.1)});
}

void Pop(Buffer& b, Noise& n) {
    AddTone(b, {0.0, 0.15, 300.0, 1100.0, Wave::Sine, 1.0f, Pluck(0.045, 0.001, 0.02)});
    AddNoise(b, n, {0.0, 0.01, 0.3f, 0.0, 0.0, 2000.0, Pluck(0.003, 0.0005, 0.004)});
}

void Thud(Buffer& b, Noise& n) {
    AddTone(b, {0.0, 0.35, 110.0, 40.0, Wave::Sine, 1.0f, Pluck(0.1, 0.002, 0.03)});
    AddNoise(b, n, {0.0, 0.15, 0.7f, 400.0, 0.0, 0.0, Pluck(0.05, 0.001, 0.02)});
}

void Bounce(Buffer& b, Noise&) {
    AddTone(b, {0.0, 0.5, 140.0, 520.0, Wave::Sine, 1.0f, Pluck(0.25, 0.003, 0.05)});
    // Both ends are twice those of the first tone, so the pair stays an octave apart all through
    // the glide.
    AddTone(b, {0.0, 0.5, 280.0, 1040.0, Wave::Sine, 0.25f, Pluck(0.15, 0.003, 0.05)});
}

void Crash(Buffer& b, Noise& n) {
    AddNoise(b, n, {0.0, 0.8, 1.0f, 6000.0, 0.0, 0.0, Pluck(0.22, 0.001, 0.05)});
    AddNoise(b, n, {0.0, 0.4, 0.8f, 700.0, 0.0, 0.0, Pluck(0.1, 0.001, 0.05)});
    AddTone(b, {0.0, 0.3, 90.0, 45.0, Wave::Sine, 0.6f, Pluck(0.08)});
    // Debris landing after the impact.
    for (int i = 0; i < 6; ++i) {
        // Starts fall between 0.08 and 0.58 s, so with 0.05 s each the last piece ends before the
        // 0.8 s clip does.
        const double t = 0.08 + 0.5 * n.Unit();
        AddNoise(b, n, {t, 0.05, 0.35f, 3000.0, 0.0, 500.0, Pluck(0.012, 0.0005, 0.01)});
    }
}

void Countdown(Buffer& b, Noise&) {
    AddTone(b, {0.0, 0.3, 880.0, 0.0, Wave::Square, 0.7f, Pluck(0.6, 0.005, 0.06)});
}

void Fight(Buffer& b, Noise&) {
    // Root, octave and the fifth above it; each slides up from 3% flat, about half a semitone.
    for (int note : {45, 57, 64}) {
        AddTone(b,
                {0.0, 0.9, Midi(note) * 0.97, Midi(note), Wave::Saw, 0.4f, Pluck(1.2, 0.04, 0.15)});
    }
}

void Win(Buffer& b, Noise&) {
    const int lead[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) {
        AddTone(b, {0.15 * i, 0.2, Midi(lead[i]), 0.0, Wave::Square, 0.45f, Pluck(0.2)});
    }
    // The chord enters at 0.45 s, where a fourth lead note would fall, and rings to the clip's end
    // at 1.6 s.
    for (int note : {72, 76, 79, 84}) {
        AddTone(b, {0.45, 1.15, Midi(note), 0.0, Wave::Triangle, 0.3f, Pluck(0.6, 0.005, 0.2)});
    }
    AddTone(b, {0.45, 1.15, Midi(48), 0.0, Wave::Square, 0.3f, Pluck(0.5, 0.005, 0.2)});
}

void Money(Buffer& b, Noise& n) {
    const int pitches[] = {88, 91, 93, 96};
    for (int i = 0; i < 14; ++i) {
        // Each start is late by up to 20 ms. The last note begins by 0.93 s and ends by 1.07 s,
        // inside the 1.2 s clip.
        const double t = 0.07 * i + 0.02 * n.Unit();
        // Unit stays below 1, so the index is 0 to 3. The timing draw comes before this one, and
        // swapping them would change the tune.
        const int note = pitches[static_cast<int>(n.Unit() * 4.0) % 4];
        const float amp = 0.5f - 0.02f * static_cast<float>(i);
        AddTone(b, {t, 0.14, Midi(note), 0.0, Wave::Square, amp, Pluck(0.05)});
        AddTone(b, {t, 0.14, Midi(note + 12), 0.0, Wave::Sine, amp * 0.3f, Pluck(0.03)});
    }
}

void Swoosh(Buffer& b, Noise& n) {
    AddNoise(b, n, {0.0, 0.3, 1.0f, 800.0, 5000.0, 400.0, Bell()});
}

void Step(Buffer& b, Noise& n) {
    // Two footfalls per loop; the second a little softer and lower so it does not sound
    // mechanical.
    const double at[] = {0.0, 0.25};
    // The steps are 0.25 s apart in a 0.5 s loop, so the gap across the wrap equals the one inside
    // it.
    for (int i = 0; i < 2; ++i) {
        const double pitch = i == 0 ? 1.0 : 0.92;
        const float amp = i == 0 ? 1.0f : 0.85f;
        AddTone(b, {at[i], 0.1, 95.0 * pitch, 50.0 * pitch, Wave::Sine, 0.8f * amp,
                    Pluck(0.025, 0.001, 0.02)});
        AddNoise(b, n, {at[i], 0.06, 0.6f * amp, 900.0, 0.0, 80.0, Pluck(0.015, 0.001, 0.02)});
    }
}

void Skill(Buffer& b, Noise&) {
    const int notes[] = {88, 92, 95, 100};
    for (int i = 0; i < 4; ++i) {
        AddTone(b,
                {0.06 * i, 0.5, Midi(notes[i]), 0.0, Wave::Sine, 0.5f, Pluck(0.15, 0.002, 0.05)});
        // A ratio of 2.01 is slightly sharp of an octave, so the two sines drift against each
        // other instead of fusing.
        AddTone(b, {0.06 * i, 0.5, Midi(notes[i]) * 2.01, 0.0, Wave::Sine, 0.12f,
                    Pluck(0.08, 0.002, 0.05)});
    }
}

void Upgrade(Buffer& b, Noise&) {
    AddTone(b, {0.0, 0.2, Midi(79), 0.0, Wave::Triangle, 0.6f, Pluck(0.15)});
    // A fifth above the first note, entering before that one has ended.
    AddTone(b, {0.12, 0.48, Midi(86), 0.0, Wave::Triangle, 0.6f, Pluck(0.25, 0.002, 0.08)});
    AddTone(b, {0.12, 0.48, Midi(98), 0.0, Wave::Sine, 0.12f, Pluck(0.15, 0.002, 0.08)});
}

void Finish(Buffer& b, Noise& n) {
    for (int note : {50, 57, 62}) {
        // Each note falls by five semitones, the same ratio for all three, so the chord keeps its
        // shape as it sinks.
        AddTone(b, {0.0, 1.2, Midi(note), Midi(note - 5), Wave::Saw, 0.35f, Pluck(0.6, 0.02, 0.2)});
    }
    AddTone(b, {0.0, 0.4, 120.0, 40.0, Wave::Sine, 0.8f, Pluck(0.12, 0.002, 0.05)});
    AddNoise(b, n, {0.0, 0.3, 0.5f, 2000.0, 0.0, 0.0, Pluck(0.06, 0.001, 0.05)});
}

// 8 s: four bars of 4/4 at 120 bpm over C - Am - F - G.
void Music(Buffer& b, Noise& n) {
    constexpr double beat = 0.5;
    const int roots[4] = {48, 45, 41, 43};  // C3 A2 F2 G2
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar) {
        // A bar lasts 2 s, so the bars start at 0, 2, 4 and 6 s.
        const double t0 = bar * 4 * beat;
        // Pad: the chord held for the bar, fading out just before the next one.
        for (int note : chords[bar]) {
            AddTone(b, {t0, 4 * beat, Midi(note), 0.0, Wave::Sine, 0.07f, Pluck(3.0, 0.08, 0.25)});
        }
        // Bass on the eighths: root, root, octave, root.
        const int pattern[4] = {0, 0, 12, 0};
        for (int e = 0; e < 8; ++e) {
            // Eighths are 0.25 s apart and last 0.22 s, which leaves a short gap between them. The
            // four-step pattern runs twice per bar.
            AddTone(b, {t0 + e * beat / 2, 0.22, Midi(roots[bar] + pattern[e % 4]), 0.0,
                        Wave::Square, 0.3f, Pluck(0.15, 0.004, 0.03)});
        }
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
        for (int k = 0; k < 4; k += 2) {
            AddTone(b,
                    {t0 + k * beat, 0.22, 150.0, 45.0, Wave::Sine, 0.8f, Pluck(0.09, 0.002, 0.03)});
        }
        for (int s = 1; s < 4; s += 2) {
            AddNoise(b, n, {t0 + s * beat, 0.16, 0.4f, 0.0, 0.0, 1200.0, Pluck(0.06, 0.001, 0.03)});
            AddTone(b,
                    {t0 + s * beat, 0.1, 190.0, 0.0, Wave::Sine, 0.25f, Pluck(0.04, 0.001, 0.03)});
        }
        for (int h = 0; h < 8; ++h) {
            // Hats between the beats are quieter than those on the beat.
            AddNoise(b, n,
                     {t0 + h * beat / 2, 0.05, h % 2 ? 0.08f : 0.14f, 0.0, 0.0, 7000.0,
                      Pluck(0.015, 0.001, 0.02)});
        }
    }
    // Melody: (start beat, beats, note) over the four bars.
    struct Note {
        int start, beats, note;
    };
    const Note melody[] = {{0, 1, 76},  {1, 1, 79},  {2, 1, 81},  {3, 1, 79}, {4, 2, 76},
                           {6, 1, 72},  {7, 1, 74},  {8, 1, 72},  {9, 1, 74}, {10, 1, 76},
                           {11, 1, 79}, {12, 2, 74}, {14, 1, 71}, {15, 1, 74}};
    for (const Note& m : melody) {
        // The 0.04 s taken off separates the notes: {4, 2, 76} starts at 2 s and lasts 0.96 s. The
        // last note ends at 7.96 s, just before the loop wraps.
        AddTone(b, {m.start * beat, m.beats * beat - 0.04, Midi(m.note), 0.0, Wave::Triangle, 0.2f,
                    Pluck(0.5, 0.01, 0.05)});
    }
}

struct Recipe {
    const char* name;
    double seconds;
    bool loop;
    // Level of the loudest sample once Render has scaled the clip.
    float peak;
    void (*render)(Buffer&, Noise&);
};

// Music and the running loop play under everything else, so they peak lower.
const Recipe kRecipes[] = {
    {"click", 0.06, false, kPeak, Click},
    {"coin", 0.45, false, kPeak, Coin},
    {"hit", 0.3, false, kPeak, Hit},
    {"whoosh", 0.6, false, kPeak, Whoosh},
    {"jingle", 1.2, false, kPeak, Jingle},
    {"music", 8.0, true, 0.7f, Music},
    {"pop", 0.15, false, kPeak, Pop},
    {"thud", 0.35, false, kPeak, Thud},
    {"bounce", 0.5, false, kPeak, Bounce},
    {"crash", 0.8, false, kPeak, Crash},
    {"countdown", 0.3, false, kPeak, Countdown},
    {"fight", 0.9, false, kPeak, Fight},
    {"win", 1.6, false, kPeak, Win},
    {"money", 1.2, false, kPeak, Money},
    {"swoosh", 0.3, false, kPeak, Swoosh},
    {"step", 0.5, true, 0.6f, Step},
    {"skill", 0.7, false, kPeak, Skill},
    {"upgrade", 0.6, false, kPeak, Upgrade},
    {"finish", 1.2, false, kPeak, Finish},
};

// The reference points into the static table, so it stays valid for callers to keep.
const Recipe& Find(std::string_view name) {
    for (const Recipe& r : kRecipes) {
        if (name == r.name) return r;
    }
    throw std::invalid_argument("unknown synthesized clip \"" + std::string(name) + "\"");
}

std::uint32_t Seed(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a, so each clip has its own noise
    for (char c : name) {
        // The cast matters where char is signed: a byte above 127 would otherwise be sign-extended
        // and give a different seed on such platforms.
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

std::shared_ptr<AudioClip> Render(const Recipe& recipe) {
    Buffer buf(recipe.seconds, recipe.loop);
    // A fresh generator seeded from the name makes repeated renders identical; renaming a clip
    // changes its noise.
    Noise noise{Seed(recipe.name)};
    recipe.render(buf, noise);
    std::vector<float>& s = buf.data();

    // Loops are left alone, as ramps would cut a dip into the sound at every wrap.
    if (!recipe.loop) {
        // Short ramps at both ends so a one-shot never starts or stops with a click.
        const std::size_t in = std::min<std::size_t>(44, s.size());
        const std::size_t out = std::min<std::size_t>(220, s.size());
        for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
        for (std::size_t i = 0; i < out; ++i) {
            s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
        }
    }
    // Measured after the ramps, since they may lower the loudest sample. A peak of 1.6 with a
    // target of 0.89 gives a gain of about 0.556; a silent buffer is left as it is, which avoids
    // dividing by zero.
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0.0f) {
        const float gain = recipe.peak / peak;
        for (float& v : s) v *= gain;
    }

    auto clip = std::make_shared<AudioClip>();
    clip->name = recipe.name;
    clip->sampleRate = kRate;
    clip->channels = 1;
    clip->samples = std::move(s);
    return clip;
}

}  // namespace

// Bypasses the cache, so the caller gets a clip of its own.
std::shared_ptr<AudioClip> RenderSynthesizedClip(std::string_view name) {
    return Render(Find(name));
}

std::shared_ptr<AudioClip> SynthesizeClip(std::string_view name) {
    // Looked up before locking, so an unknown name throws without touching the cache.
    const Recipe& recipe = Find(name);
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    // Held while rendering too: two threads asking for the same clip render it once, but a request
    // for another clip also waits.
    const std::lock_guard<std::mutex> lock(mutex);
    // The transparent std::less<> lets a string_view be looked up without building a string.
    auto it = cache.find(name);
    if (it == cache.end()) {
        it = cache.emplace(recipe.name, Render(recipe)).first;
    }
    // Callers share this one clip, so a change to its samples would be heard by all of them.
    return it->second;
}

std::vector<std::string> SynthesizedClipNames() {
    std::vector<std::string> names;
    for (const Recipe& r : kRecipes) names.emplace_back(r.name);
    return names;
}

bool IsSynthesizedLoop(std::string_view name) {
    return Find(name).loop;
}

}  // namespace engine
