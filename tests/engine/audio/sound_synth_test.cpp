/*
 * Judges synthesized clips as signals, by length, peak, RMS, seam and energy near the beat,
 * instead of comparing them with stored audio. SynthesizeClip hands out one shared clip per name
 * and RenderSynthesizedClip builds a new one with equal samples, so tests that need the cost or
 * the repeatability of rendering call the latter. The expectation table has to match
 * SynthesizedClipNames exactly, which means a new clip also needs a row here. The last test leaves
 * synthesis aside and checks WriteWav byte by byte.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/SoundSynth.h"

namespace {

using engine::AudioClip;

float Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    // Dividing by at least 1 makes an empty clip give 0 instead of NaN.
    return static_cast<float>(
        std::sqrt(sum / static_cast<double>(std::max<std::size_t>(s.size(), 1))));
}

float Peak(const std::vector<float>& s) {
    float p = 0.0f;
    // A NaN sample is passed over here, because the comparison in std::max is false for it; the
    // clip test checks isfinite separately.
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

TEST(SoundSynth, EveryClipIsAudibleBoundedAndSized) {
    // Both ends are inclusive, and the checks widen them by 0.1 ms, about 4 samples at 44100 Hz.
    // Music has equal bounds: 4 bars of 4 beats at 0.5 s each are 8 s.
    struct Expect {
        const char* name;
        float minSeconds, maxSeconds;
    };
    // Rough sizes: ticks stay short, jingles around a second, the music loop exactly 4 bars.
    const Expect table[] = {
        {"click", 0.02f, 0.15f}, {"coin", 0.2f, 0.8f},      {"hit", 0.1f, 0.6f},
        {"whoosh", 0.3f, 1.0f},  {"jingle", 0.8f, 2.0f},    {"music", 8.0f, 8.0f},
        {"pop", 0.05f, 0.3f},    {"thud", 0.15f, 0.6f},     {"bounce", 0.2f, 0.8f},
        {"crash", 0.4f, 1.5f},   {"countdown", 0.1f, 0.5f}, {"fight", 0.5f, 1.5f},
        {"win", 1.0f, 3.0f},     {"money", 0.6f, 2.0f},     {"swoosh", 0.15f, 0.6f},
        {"step", 0.3f, 0.8f},    {"skill", 0.3f, 1.0f},     {"upgrade", 0.3f, 1.0f},
        {"finish", 0.6f, 2.0f},
    };
    std::vector<std::string> covered;
    for (const Expect& e : table) {
        SCOPED_TRACE(e.name);
        const auto clip = engine::SynthesizeClip(e.name);
        ASSERT_NE(clip, nullptr);
        covered.emplace_back(e.name);
        EXPECT_EQ(clip->name, e.name);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GE(clip->length(), e.minSeconds - 1e-4f);
        EXPECT_LE(clip->length(), e.maxSeconds + 1e-4f);
        EXPECT_TRUE(std::all_of(clip->samples.begin(), clip->samples.end(), [](float v) {
            return std::isfinite(v) && v >= -1.0f && v <= 1.0f;
        }));
        EXPECT_LE(Peak(clip->samples), 0.9f);
        EXPECT_GT(Peak(clip->samples), 0.5f);
        // RMS catches a clip that is nearly silent but for one spike: a lone 0.9 in a second of
        // zeros passes the peak checks yet has an RMS of only 0.9 / 210, about 0.004.
        EXPECT_GT(Rms(clip->samples), 0.03f);
        // Loops are exempt because their ends must meet each other, not silence;
        // LoopsJoinSeamlessly checks that.
        if (!engine::IsSynthesizedLoop(e.name)) {
            // One-shots fade from and to silence.
            EXPECT_LT(std::abs(clip->samples.front()), 1e-3f);
            EXPECT_LT(std::abs(clip->samples.back()), 1e-3f);
        }
    }
    std::vector<std::string> names = engine::SynthesizedClipNames();
    std::sort(names.begin(), names.end());
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(names, covered) << "a clip without an expectation, or a name missing";
}

TEST(SoundSynth, LoopsJoinSeamlessly) {
    for (const char* name : {"music", "step"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::IsSynthesizedLoop(name));
        const auto clip = engine::SynthesizeClip(name);
        const std::vector<float>& s = clip->samples;
        // The jump from the last sample back to the first is no bigger than the steps the
        // signal takes anyway, so no click is heard at the seam.
        std::vector<float> steps;
        for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        // Puts the 99th percentile at its sorted place without a full sort, so the few sharpest
        // attacks do not raise the limit: with 1000 steps that is index 990. The read below must
        // use the same index.
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100),
                         steps.end());
        const float typical = steps[steps.size() * 99 / 100];
        const float seam = std::abs(s.front() - s.back());
        EXPECT_LT(seam, 0.02f);
        EXPECT_LE(seam, typical + 1e-4f);
    }
    EXPECT_FALSE(engine::IsSynthesizedLoop("coin"));
}

TEST(SoundSynth, MusicKeepsItsBeat) {
    // 120 bpm: the kick on beats 1 and 3 makes the first second sound like the next one.
    const auto clip = engine::SynthesizeClip("music");
    const std::vector<float>& s = clip->samples;
    const std::size_t second = 44100;
    auto energy = [&](std::size_t from, std::size_t n) {
        double e = 0.0;
        for (std::size_t i = from; i < from + n; ++i) e += static_cast<double>(s[i]) * s[i];
        return e;
    };
    // A kick lands at every half bar: the 50 ms after a downbeat are louder than the 50 ms
    // just before it.
    for (std::size_t k = 1; k < 8; ++k) {
        const std::size_t at = k * second;
        EXPECT_GT(energy(at, 2205), 2.0 * energy(at - 2205, 2205)) << "second " << k;
    }
}

TEST(SoundSynth, UnknownNameFailsWithTheName) {
    // The unary plus turns each lambda into a plain function pointer; without it the two have
    // different types and the braced list could not be deduced.
    for (auto call : {+[](std::string_view n) { (void)engine::SynthesizeClip(n); },
                      +[](std::string_view n) { (void)engine::IsSynthesizedLoop(n); }}) {
        try {
            call("kaboom");
            FAIL() << "unknown name accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("kaboom"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW((void)engine::SynthesizeClip(""), std::invalid_argument);
    // Matching minds case: coin is in the table above, Coin is not a name.
    EXPECT_THROW((void)engine::SynthesizeClip("Coin"), std::invalid_argument);
}

TEST(SoundSynth, SharedAndDeterministic) {
    const auto a = engine::SynthesizeClip("crash");
    // Compares pointers, not samples, so an equal copy would fail.
    EXPECT_EQ(engine::SynthesizeClip("crash"), a) << "repeated calls share one clip";
    for (const std::string& name : engine::SynthesizedClipNames()) {
        const auto fresh = engine::RenderSynthesizedClip(name);
        EXPECT_NE(fresh, engine::SynthesizeClip(name));
        // Equal samples from a new render mean that a clip's noise may not depend on what was
        // rendered earlier.
        EXPECT_EQ(fresh->samples, engine::SynthesizeClip(name)->samples) << name;
    }
    // Different clips are not the same noise or tone under another name.
    EXPECT_NE(engine::SynthesizeClip("whoosh")->samples, engine::SynthesizeClip("swoosh")->samples);
}

TEST(SoundSynth, RenderingEverythingIsQuick) {
    const auto start = std::chrono::steady_clock::now();
    // Renders anew each time; SynthesizeClip could hand back clips shared with earlier tests and
    // leave nothing to time.
    for (const std::string& name : engine::SynthesizedClipNames())
        (void)engine::RenderSynthesizedClip(name);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Generous: a debug or sanitizer build is several times slower than release.
    EXPECT_LT(ms, 2000.0);
    RecordProperty("render_all_ms", std::to_string(ms));
}

std::vector<unsigned char> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(AudioClip, WavFileHoldsTheSamples) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("marrow_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    AudioClip clip;
    clip.name = "probe";
    clip.sampleRate = 22050;
    clip.channels = 2;
    clip.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};  // out-of-range values are clipped
    EXPECT_EQ(clip.frames(), 3u);
    EXPECT_FLOAT_EQ(clip.length(), 3.0f / 22050.0f);

    const auto path = dir / "probe.wav";
    engine::WriteWav(path.string(), clip);
    const auto bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 56 - 8 = 48.
    EXPECT_EQ(U32(bytes, 4), 36u + 12u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[22], 2);                 // channels
    EXPECT_EQ(U32(bytes, 24), 22050u);       // sample rate
    EXPECT_EQ(U32(bytes, 28), 22050u * 4u);  // bytes per second
    EXPECT_EQ(U32(bytes, 40), 12u);
    auto sample = [&](std::size_t i) {
        // The cast brings the sign back: bytes 0x01 0x80 make 32769, which becomes -32767.
        return static_cast<std::int16_t>(bytes[44 + 2 * i] | (bytes[45 + 2 * i] << 8));
    };
    const std::int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(sample(i), expected[i]) << i;
    EXPECT_FALSE(std::filesystem::exists(dir / "probe.wav.part"));

    // Bad clips and unwritable places are errors, and the earlier file is left alone.
    AudioClip odd = clip;
    // Seven samples do not divide into frames of two channels.
    odd.samples.push_back(0.0f);
    EXPECT_THROW(engine::WriteWav(path.string(), odd), std::invalid_argument);
    try {
        // Nothing creates this subfolder, so the file cannot be opened there; the error message
        // has to name the path.
        engine::WriteWav((dir / "missing" / "x.wav").string(), clip);
        FAIL() << "write into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("x.wav"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadAll(path), bytes);
    std::filesystem::remove_all(dir);
}

}  // namespace
