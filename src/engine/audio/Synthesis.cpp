#include "engine/audio/Synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::synth {
namespace {

constexpr int kRate = kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// Fractional part of a non-negative phase; a cast is much cheaper than std::floor here.
double Frac(double x) {
    return x - static_cast<double>(static_cast<long long>(x));
}

// sin(2 pi * turns) for turns >= 0 by a folded odd polynomial: error below 4e-6, several
// times quicker than std::sin, which matters because every voice needs one or two per sample.
double SinTurns(double turns) {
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

long ToSample(double seconds) {
    return std::lround(seconds * kRate);
}

void ApplyEnvelope(std::vector<float>& v, const Envelope& e) {
    const long n = static_cast<long>(v.size());
    if (n == 0) return;
    if (e.bell) {
        const double span = static_cast<double>(std::max(n - 1, 1L));
        for (long i = 0; i < n; ++i) {
            const double s = SinTurns(0.5 * static_cast<double>(i) / span);
            v[static_cast<std::size_t>(i)] *= static_cast<float>(s * s);
        }
        return;
    }
    const double step = std::exp(-1.0 / (e.decay * kRate));
    double level = 1.0;
    for (float& x : v) {
        x *= static_cast<float>(level);
        level *= step;
    }
    const long rise = std::min(ToSample(e.attack), n);
    for (long i = 0; i < rise; ++i) {
        v[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(rise);
    }
    const long fall = std::min(ToSample(e.release), n);
    for (long i = 0; i < fall; ++i) {  // reaches exactly 0 on the last sample
        v[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fall);
    }
}

// Sum of sin(k x) * weight(k) for k = 1..n from sin x and cos x, by the Chebyshev recurrence.
template <typename Weight>
double Harmonics(double s1, double c1, int n, Weight weight) {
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

template <Wave W>
void Oscillate(std::vector<float>& v, double freq, double glide, float amp) {
    // The phase is kept as a rotating unit vector (sin, cos), so a sample costs a few
    // multiplies; the rotation step is refreshed every block while the pitch glides.
    constexpr long kBlock = 16;
    double s = 0.0, c = 1.0, ws = 0.0, wc = 1.0, phase = 0.0, f = freq;
    const long n = static_cast<long>(v.size());
    for (long i = 0; i < n; ++i) {
        if (i % kBlock == 0 && (i == 0 || glide != 1.0)) {
            const double d = f / kRate;
            ws = SinTurns(d);
            wc = SinTurns(d + 0.25);
            const double norm = 1.0 / std::sqrt(ws * ws + wc * wc);
            ws *= norm;
            wc *= norm;
            const double r = 1.5 - 0.5 * (s * s + c * c);  // keep (s, c) on the unit circle
            s *= r;
            c *= r;
        }
        double value;
        if constexpr (W == Wave::Sine) {
            value = s;
        } else if constexpr (W == Wave::Triangle) {
            const double p = Frac(phase + 0.75);
            value = 4.0 * std::abs(p - 0.5) - 1.0;
        } else if constexpr (W == Wave::Square) {  // odd harmonics only, soft enough not to buzz
            value = Harmonics(s, c, 5, [](int k) { return (k % 2) ? 1.0 / k : 0.0; });
        } else {
            value = 0.6 * Harmonics(s, c, 8, [](int k) { return 1.0 / k; });
        }
        v[static_cast<std::size_t>(i)] = amp * static_cast<float>(value);
        const double ns = s * wc + c * ws;
        c = c * wc - s * ws;
        s = ns;
        phase = Frac(phase + f / kRate);
        f *= glide;
    }
}

double OnePole(double cutoff) {
    return 1.0 - std::exp(-kTwoPi * cutoff / kRate);
}

std::uint32_t Seed(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a, so each clip has its own noise
    for (char c : name) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

}  // namespace

std::shared_ptr<AudioClip> RenderClip(const Recipe& recipe) {
    Buffer buf(recipe.seconds, recipe.loop);
    Noise noise{Seed(recipe.name)};
    if (recipe.render) recipe.render(buf, noise);
    std::vector<float>& s = buf.data();

    if (!recipe.loop) {
        // Short ramps at both ends so a one-shot never starts or stops with a click.
        const std::size_t in = std::min<std::size_t>(44, s.size());
        const std::size_t out = std::min<std::size_t>(220, s.size());
        for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
        for (std::size_t i = 0; i < out; ++i) {
            s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
        }
    }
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

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Buffer::Buffer(double seconds, bool loop)
    : data_(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f), loop_(loop) {}

std::vector<float>& Buffer::Scratch(long n) {
    scratch_.assign(static_cast<std::size_t>(std::max(n, 0L)), 0.0f);
    return scratch_;
}

void Buffer::Mix(long first) {
    const long total = static_cast<long>(data_.size());
    long count = static_cast<long>(scratch_.size());
    const float* from = scratch_.data();
    if (total == 0) return;
    if (!loop_) {
        const long skip = std::max(-first, 0L);
        first += skip;
        from += skip;
        count = std::min(count - skip, total - first);
        for (long i = 0; i < count; ++i) data_[static_cast<std::size_t>(first + i)] += from[i];
        return;
    }
    long at = ((first % total) + total) % total;
    while (count > 0) {
        const long run = std::min(count, total - at);
        for (long i = 0; i < run; ++i) data_[static_cast<std::size_t>(at + i)] += from[i];
        from += run;
        count -= run;
        at = 0;
    }
}

Envelope Pluck(double decay, double attack, double release) {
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

void AddNoise(Buffer& buf, Noise& noise, const NoiseBurst& burst) {
    const long n = ToSample(burst.duration);
    std::vector<float>& v = buf.Scratch(n);
    const bool sweep = burst.lowpass > 0.0 && burst.lowpassEnd > 0.0;
    const double sweepRate =
        sweep ? std::log(burst.lowpassEnd / burst.lowpass) / static_cast<double>(n) : 0.0;
    double lpCoef = burst.lowpass > 0.0 ? OnePole(burst.lowpass) : 1.0;
    const double hpCoef = burst.highpass > 0.0 ? OnePole(burst.highpass) : 0.0;
    double lp1 = 0.0, lp2 = 0.0, hpLow = 0.0;
    for (long i = 0; i < n; ++i) {
        double x = noise.Next();
        if (burst.highpass > 0.0) {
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

}  // namespace engine::synth
