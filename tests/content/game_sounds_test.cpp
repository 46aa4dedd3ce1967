/*
 * Checks the synthesized sound clips by measuring their samples rather than comparing them with
 * recordings. Each test fetches clips by name and works on the float samples: loudness through the
 * RMS and peak helpers, length against a table of expected sizes, the seam of the loops, and the
 * energy around the beats of the music. The last tests cover lookup itself: an unknown name throws
 * with that name in the message, repeated requests share one clip, and a fresh render repeats the
 * same samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/GameSounds.h"

namespace {

// Squares are summed in double, because a float total would lose the small terms over hundreds of
// thousands of samples. An empty clip divides by 1 and gives 0 instead of NaN.
float Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return static_cast<float>(
        std::sqrt(sum / static_cast<double>(std::max<std::size_t>(s.size(), 1))));
}

// Gives 0 for an empty clip. A NaN sample is passed over, since std::max keeps p when the
// comparison is false, so finiteness needs its own check.
float Peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

TEST(GameSounds, EveryClipIsAudibleBoundedAndSized) {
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
    // Gathers the names actually tested, to compare with the library's own list after the loop.
    std::vector<std::string> covered;
    for (const Expect& e : table) {
        SCOPED_TRACE(e.name);
        const auto clip = content::SynthesizeClip(e.name);
        ASSERT_NE(clip, nullptr);
        covered.emplace_back(e.name);
        EXPECT_EQ(clip->name, e.name);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_EQ(clip->channels, 1);
        // The slack of 0.0001 s is about 4 samples at 44100 Hz. It matters for the music, whose
        // minimum and maximum are both 8 s.
        EXPECT_GE(clip->length(), e.minSeconds - 1e-4f);
        EXPECT_LE(clip->length(), e.maxSeconds + 1e-4f);
        EXPECT_TRUE(std::all_of(clip->samples.begin(), clip->samples.end(), [](float v) {
            return std::isfinite(v) && v >= -1.0f && v <= 1.0f;
        }));
        EXPECT_LE(Peak(clip->samples), 0.9f);
        EXPECT_GT(Peak(clip->samples), 0.5f);
        // A single spike can pass the peak check; the RMS limit also asks for sustained sound.
        EXPECT_GT(Rms(clip->samples), 0.03f);
        if (!content::IsSynthesizedLoop(e.name)) {
            // One-shots fade from and to silence.
            EXPECT_LT(std::abs(clip->samples.front()), 1e-3f);
            EXPECT_LT(std::abs(clip->samples.back()), 1e-3f);
        }
    }
    // Both lists are sorted because their order doesn't matter. Duplicates stay in, so a name
    // listed twice on one side also fails.
    std::vector<std::string> names = content::SynthesizedClipNames();
    std::sort(names.begin(), names.end());
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(names, covered) << "a clip without an expectation, or a name missing";
}

TEST(GameSounds, LoopsJoinSeamlessly) {
    for (const char* name : {"music", "step"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(content::IsSynthesizedLoop(name));
        const auto clip = content::SynthesizeClip(name);
        const std::vector<float>& s = clip->samples;
        // The jump from the last sample back to the first is no bigger than the steps the
        // signal takes anyway, so no click is heard at the seam.
        std::vector<float> steps;
        for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        // Only the element at the 99 % position has to be in its sorted place: with 1000 steps
        // that is index 990. Taking this rather than the largest step keeps one sharp transient
        // from loosening the limit.
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100),
                         steps.end());
        const float typical = steps[steps.size() * 99 / 100];
        const float seam = std::abs(s.front() - s.back());
        // A fixed limit as well, since a noisy clip could have a large typical step.
        EXPECT_LT(seam, 0.02f);
        EXPECT_LE(seam, typical + 1e-4f);
    }
    EXPECT_FALSE(content::IsSynthesizedLoop("coin"));
}

TEST(GameSounds, MusicKeepsItsBeat) {
    // 120 bpm: the kick on beats 1 and 3 makes the first second sound like the next one.
    const auto clip = content::SynthesizeClip("music");
    const std::vector<float>& s = clip->samples;
    const std::size_t second = 44100;
    // Sum of squares over n samples from the given index. Nothing checks the range, so from + n
    // must stay within the clip.
    auto energy = [&](std::size_t from, std::size_t n) {
        double e = 0.0;
        for (std::size_t i = from; i < from + n; ++i) e += static_cast<double>(s[i]) * s[i];
        return e;
    };
    // A kick lands at every half bar: the 50 ms after a downbeat are louder than the 50 ms
    // just before it.
    for (std::size_t k = 1; k < 8; ++k) {
        // k starts at 1 because at - 2205 would wrap around for an unsigned 0. The last window
        // ends at 7 * 44100 + 2205 = 310905, inside the 352800 samples of 8 s.
        const std::size_t at = k * second;
        EXPECT_GT(energy(at, 2205), 2.0 * energy(at - 2205, 2205)) << "second " << k;
    }
}

TEST(GameSounds, UnknownNameFailsWithTheName) {
    // The unary plus turns each lambda into a plain function pointer, giving both the one type
    // that the braced list needs.
    for (auto call : {+[](std::string_view n) { (void)content::SynthesizeClip(n); },
                      +[](std::string_view n) { (void)content::IsSynthesizedLoop(n); }}) {
        try {
            call("kaboom");
            FAIL() << "unknown name accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("kaboom"), std::string::npos) << e.what();
        }
    }
    // Names match exactly: neither an empty name nor a different case is accepted.
    EXPECT_THROW((void)content::SynthesizeClip(""), std::invalid_argument);
    EXPECT_THROW((void)content::SynthesizeClip("Coin"), std::invalid_argument);
}

TEST(GameSounds, SharedAndDeterministic) {
    const auto a = content::SynthesizeClip("crash");
    // Compares the pointers, not the samples.
    EXPECT_EQ(content::SynthesizeClip("crash"), a) << "repeated calls share one clip";
    for (const std::string& name : content::SynthesizedClipNames()) {
        // Rendering again makes a separate object, so the equal samples below show that synthesis
        // repeats itself bit for bit.
        const auto fresh = content::RenderSynthesizedClip(name);
        EXPECT_NE(fresh, content::SynthesizeClip(name));
        EXPECT_EQ(fresh->samples, content::SynthesizeClip(name)->samples) << name;
    }
    // Different clips are not the same noise or tone under another name.
    EXPECT_NE(content::SynthesizeClip("whoosh")->samples,
              content::SynthesizeClip("swoosh")->samples);
}

}  // namespace
