#include "engine/audio/Synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace engine::synth;

float Peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

// Indices of the samples that are not zero.
std::vector<long> Touched(const std::vector<float>& s) {
    std::vector<long> at;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0.0f) at.push_back(static_cast<long>(i));
    return at;
}

TEST(Synthesis, LoopBufferWrapsVoicesRoundAndOneShotCutsThem) {
    struct Case {
        bool loop;
        long first;
        long firstTouched, lastTouched, count;
    };
    // The buffer holds 441 samples; each voice is 100 samples long.
    const Case cases[] = {
        {false, 400, 400, 440, 41},  // runs off the end: cut
        {false, -50, 0, 49, 50},     // starts before the buffer: its head is skipped
        {true, 400, 0, 440, 100},    // runs off the end: the rest lands at the start
        {true, -50, 0, 440, 100},    // starts before: wraps in from the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " first " << c.first);
        Buffer b(0.01, c.loop);
        ASSERT_EQ(b.data().size(), 441u);
        std::vector<float>& v = b.Scratch(100);
        std::fill(v.begin(), v.end(), 1.0f);
        b.Mix(c.first);
        const std::vector<long> at = Touched(b.data());
        ASSERT_EQ(static_cast<long>(at.size()), c.count);
        EXPECT_EQ(at.front(), c.firstTouched);
        EXPECT_EQ(at.back(), c.lastTouched);
    }
}

void Dc(Buffer& b, Noise&) {
    std::vector<float>& v = b.Scratch(441);
    std::fill(v.begin(), v.end(), 0.25f);
    b.Mix(0);
}

void NoiseOnly(Buffer& b, Noise& n) {
    NoiseBurst burst;
    burst.duration = 0.01;
    AddNoise(b, n, burst);
}

TEST(Synthesis, RenderClipScalesToThePeakAndRampsOnlyOneShots) {
    const auto oneShot =
        RenderClip({.name = "dc", .seconds = 0.01, .loop = false, .peak = 0.7f, .render = Dc});
    EXPECT_EQ(oneShot->name, "dc");
    EXPECT_EQ(oneShot->sampleRate, kSampleRate);
    EXPECT_EQ(oneShot->channels, 1);
    ASSERT_EQ(oneShot->samples.size(), 441u);
    EXPECT_FLOAT_EQ(Peak(oneShot->samples), 0.7f);
    EXPECT_EQ(oneShot->samples.front(), 0.0f) << "a one-shot fades in";
    EXPECT_EQ(oneShot->samples.back(), 0.0f) << "and out";

    const auto loop =
        RenderClip({.name = "dc", .seconds = 0.01, .loop = true, .peak = 0.7f, .render = Dc});
    EXPECT_FLOAT_EQ(loop->samples.front(), 0.7f) << "a loop keeps its ends for the join";
    EXPECT_FLOAT_EQ(loop->samples.back(), 0.7f);

    // Noise is seeded from the name: the same name renders the same samples, another differs.
    const Recipe a{.name = "a", .seconds = 0.01, .loop = false, .peak = 0.7f, .render = NoiseOnly};
    const Recipe b{.name = "b", .seconds = 0.01, .loop = false, .peak = 0.7f, .render = NoiseOnly};
    EXPECT_EQ(RenderClip(a)->samples, RenderClip(a)->samples);
    EXPECT_NE(RenderClip(a)->samples, RenderClip(b)->samples);
}

TEST(Synthesis, TonesPitchAndGlide) {
    EXPECT_DOUBLE_EQ(Midi(69), 440.0);
    EXPECT_DOUBLE_EQ(Midi(81), 880.0);
    // Zero crossings of a sine count its cycles: 100 Hz over 0.1 s is 10 cycles, a glide from
    // 100 Hz to 300 Hz over the same time lies in between 10 and 30.
    auto crossings = [](double freqEnd) {
        Buffer b(0.1, false);
        Tone tone;
        tone.duration = 0.1;
        tone.freq = 100.0;
        tone.freqEnd = freqEnd;
        tone.env.attack = 0.0;
        AddTone(b, tone);
        int n = 0;
        const std::vector<float>& s = b.data();
        for (std::size_t i = 1; i < s.size(); ++i)
            if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++n;
        return n;
    };
    EXPECT_NEAR(crossings(0.0), 20, 2);
    const int glide = crossings(300.0);
    EXPECT_GT(glide, 25);
    EXPECT_LT(glide, 55);
}

}  // namespace
