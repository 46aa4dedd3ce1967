/*
 * Exercises playback through two separate positions: the source's own, moved on by engine frames,
 * and the mixer voice's, moved on by the frames that Mix renders. Changes to a source, such as
 * play, stop, mute or volume, reach the mix after Publish or an engine frame. Clips with constant
 * or ramp samples let a single mixed value reveal gain or position. The last test runs Mix on a
 * second thread while the main thread replays the source and runs frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 30.0f;

std::shared_ptr<AudioClip> Constant(float value, float seconds, int rate = 1000, int channels = 1) {
    auto c = std::make_shared<AudioClip>();
    c->name = "constant";
    c->sampleRate = rate;
    c->channels = channels;
    // Seconds are cut to whole frames before the channel count multiplies them, so the samples
    // fill complete frames: 0.01 s at 1000 Hz is 10 frames, or 20 samples in stereo.
    c->samples.assign(static_cast<std::size_t>(seconds * static_cast<float>(rate)) *
                          static_cast<std::size_t>(channels),
                      value);
    return c;
}

// Each sample holds its own frame index / 1000, so a mixed value tells the position.
std::shared_ptr<AudioClip> Ramp(int frames, int rate = 1000) {
    auto c = std::make_shared<AudioClip>();
    c->name = "ramp";
    c->sampleRate = rate;
    for (int i = 0; i < frames; ++i) c->samples.push_back(static_cast<float>(i) / 1000.0f);
    return c;
}

class AudioTest : public ::testing::Test {
  protected:
    AudioSource& MakeSource(std::shared_ptr<AudioClip> clip) {
        AudioSource& s = GameObject::Create("Source").AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    // Left channel of a stereo mix.
    std::vector<float> MixLeft(int frames, int rate = 1000) {
        // -9 lies outside the clipped range, so a frame that Mix failed to write would stand out.
        // Each call also consumes frames: the next one goes on where this one stopped.
        std::vector<float> buf(static_cast<std::size_t>(frames) * 2, -9.0f);
        system().Mix(buf.data(), frames, rate, 2);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) left.push_back(buf[static_cast<std::size_t>(i) * 2]);
        return left;
    }
    AudioSystem& system() { return engine.GetOrAddSystem<AudioSystem>(); }

    Engine engine;
};

TEST_F(AudioTest, PositionFollowsRealTimeAndEndsOrWraps) {
    Time::SetTimeScale(0.0f);  // a paused game still hears its sounds go on
    AudioSource& once = MakeSource(Constant(0.1f, 1.0f));
    AudioSource& looped = MakeSource(Constant(0.1f, 1.0f));
    looped.loop = true;
    once.Play();
    looped.Play();
    engine.RunFrames(15, kFrame);
    EXPECT_NEAR(once.time(), 0.5f, 1e-4f);
    EXPECT_TRUE(once.isPlaying());
    engine.RunFrames(30, kFrame);  // 1.5 s in all
    // After 45 frames of 1/30 s the one-shot has passed its 1 s end and gone back to 0, while the
    // loop wraps to 1.5 - 1.0 = 0.5.
    EXPECT_FALSE(once.isPlaying());
    EXPECT_FLOAT_EQ(once.time(), 0.0f);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.5f, 1e-4f);
    EXPECT_EQ(system().PlayingCount(), 1u);

    // Pause holds the position; Stop rewinds it.
    looped.Pause();
    // These 0.2 s must not count; after UnPause three more frames add 0.1 s to the held 0.5.
    engine.RunFrames(6, kFrame);
    EXPECT_FALSE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.5f, 1e-4f);
    looped.UnPause();
    engine.RunFrames(3, kFrame);
    EXPECT_NEAR(looped.time(), 0.6f, 1e-4f);
    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());
    EXPECT_FLOAT_EQ(looped.time(), 0.0f);

    // A source switched off falls silent.
    looped.Play();
    looped.gameObject().SetActive(false);
    EXPECT_FALSE(looped.isPlaying());
}

TEST_F(AudioTest, ASecondPlayCutsOffAndRestarts) {
    AudioSource& s = MakeSource(Ramp(1000));
    s.Play();
    engine.RunFrames(12, kFrame);  // 0.4 s
    // Frame 400 of the ramp holds 0.4. No Publish call comes before this, so running engine frames
    // has to hand the snapshot to the mixer as well.
    EXPECT_NEAR(MixLeft(1)[0], 0.4f, 0.002f) << "the mixer starts where the source is";
    s.Play();
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    system().Publish();
    const auto left = MixLeft(3);
    EXPECT_NEAR(left[0], 0.0f, 1e-6f);
    EXPECT_NEAR(left[2], 0.002f, 1e-6f);

    // A continuing voice keeps the mixer's own position across snapshots.
    system().Publish();
    // Three frames were mixed, so frame 3 is next. The source still stands at 0 because no engine
    // frame ran, and taking its position again would give 0.0 here.
    EXPECT_NEAR(MixLeft(1)[0], 0.003f, 1e-6f);
}

TEST_F(AudioTest, MuteSilencesTheMixWhileThePositionGoesOn) {
    AudioSource& s = MakeSource(Ramp(1000));
    s.mute = true;
    s.Play();
    engine.RunFrames(3, kFrame);
    EXPECT_NEAR(s.time(), 0.1f, 1e-4f);
    system().Publish();
    // The voice starts near frame 100 and these 200 silent frames take it to about 300, which is
    // the 0.3 expected after unmuting.
    for (float v : MixLeft(200)) ASSERT_EQ(v, 0.0f);
    s.mute = false;
    system().Publish();
    // The mixer's voice moved on by the 200 silent frames.
    EXPECT_NEAR(MixLeft(1)[0], 0.3f, 0.002f);
}

TEST_F(AudioTest, MixAppliesVolumeResamplesAndMapsChannels) {
    AudioSource& a = MakeSource(Constant(1.0f, 1.0f, 44100));
    a.SetVolume(0.5f);
    a.Play();
    system().Publish();
    std::vector<float> stereo(512 * 2);
    system().Mix(stereo.data(), 512, 48000, 2);
    for (float v : stereo) ASSERT_FLOAT_EQ(v, 0.5f);

    // A second source adds up, and the sum is clipped.
    AudioSource& b = MakeSource(Constant(0.8f, 1.0f, 22050));
    b.Play();
    system().Publish();
    system().Mix(stereo.data(), 512, 48000, 2);
    // The sum is 0.5 + 0.8 = 1.3, which the mixer limits to 1.0.
    for (float v : stereo) ASSERT_FLOAT_EQ(v, 1.0f);
    b.Stop();
    a.SetVolume(7.0f);
    EXPECT_FLOAT_EQ(a.volume(), 1.0f);
    a.SetVolume(0.25f);

    // A stereo clip keeps its sides; a mono device gets their average.
    auto sides = std::make_shared<AudioClip>();
    sides->sampleRate = 1000;
    sides->channels = 2;
    for (int i = 0; i < 100; ++i) sides->samples.insert(sides->samples.end(), {0.2f, -0.6f});
    a.clip = sides;
    a.SetVolume(1.0f);
    a.Play();
    system().Publish();
    system().Mix(stereo.data(), 4, 1000, 2);
    EXPECT_FLOAT_EQ(stereo[0], 0.2f);
    EXPECT_FLOAT_EQ(stereo[1], -0.6f);
    float mono[4];
    system().Mix(mono, 4, 1000, 1);
    EXPECT_FLOAT_EQ(mono[0], -0.2f);

    // Half the clip's rate: every other output frame lies halfway between two samples.
    a.clip = Ramp(100, 500);
    a.Play();
    system().Publish();
    const auto left = MixLeft(4, 1000);
    EXPECT_NEAR(left[0], 0.0f, 1e-6f);
    // Output frame 1 falls at clip position 0.5, between the samples 0.000 and 0.001.
    EXPECT_NEAR(left[1], 0.0005f, 1e-6f);
    EXPECT_NEAR(left[2], 0.001f, 1e-6f);
}

TEST_F(AudioTest, TheMixerStopsAtTheEndAndWithTheSource) {
    AudioSource& s = MakeSource(Constant(1.0f, 0.01f));  // 10 frames
    s.Play();
    system().Publish();
    const auto left = MixLeft(15);
    EXPECT_FLOAT_EQ(left[9], 1.0f);
    EXPECT_FLOAT_EQ(left[10], 0.0f);
    // The same play published again does not start over.
    system().Publish();
    // No engine frame has run to end the play on the source's side, so the mixer itself has to
    // remember that it already finished this one.
    EXPECT_FLOAT_EQ(MixLeft(1)[0], 0.0f);

    s.clip = Constant(1.0f, 1.0f);
    s.Play();
    system().Publish();
    EXPECT_FLOAT_EQ(MixLeft(1)[0], 1.0f);
    s.Stop();
    system().Publish();
    EXPECT_FLOAT_EQ(MixLeft(1)[0], 0.0f);
}

TEST_F(AudioTest, PlayWithoutAPlayableClipWarnsAndStaysSilent) {
    AudioSource& none = MakeSource(nullptr);
    none.Play();
    EXPECT_FALSE(none.isPlaying());
    EXPECT_TRUE(Log::Contains("no clip", LogLevel::Warning));
    auto empty = std::make_shared<AudioClip>();
    empty->name = "blank";
    AudioSource& blank = MakeSource(empty);
    blank.Play();
    EXPECT_FALSE(blank.isPlaying());
    EXPECT_TRUE(Log::Contains("'blank' has no samples", LogLevel::Warning));
}

TEST_F(AudioTest, ADeviceThreadMixesWhileTheGameRuns) {
    // With a constant clip each output sample must be 0 or 0.5, whatever the position, so a torn
    // snapshot, a bad loop seam or a doubled voice shows up as another value.
    AudioSource& music = MakeSource(Constant(0.5f, 0.3f, 44100));
    music.loop = true;
    music.Play();
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread device([&] {
        std::vector<float> buf(256 * 2);
        while (!stop.load()) {
            system().Mix(buf.data(), 256, 48000, 2);
            for (float v : buf) {
                if (v != 0.0f && std::fabs(v - 0.5f) > 1e-6f) ++bad;
            }
        }
    });
    for (int i = 0; i < 200; ++i) {
        if (i % 20 == 0) music.Play();
        engine.RunFrames(1, kFrame);
    }
    stop = true;
    // Joined before the count is read and before the fixture destroys the engine that the thread
    // mixes from.
    device.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
