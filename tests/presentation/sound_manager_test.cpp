/*
 * Checks how the saved Sound, Music and Haptic settings decide what is played, muted, shown on the
 * buttons and sent as vibration. The first fixture wires a SoundManager by hand and keeps raw
 * pointers to its sources and off markers, so tests call the manager and then look at those
 * objects. Settings have to be saved before Build, because the manager acts on them as it wakes.
 * The second fixture loads the game scene and judges it by what could be heard, both from the
 * state of the sources and from a mixed buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/GameSounds.h"
#include "core/SceneId.h"
#include "engine/audio/AudioSystem.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/Services.h"
#include "presentation/SoundManager.h"
#include "support/EngineFixture.h"

using engine::PlayerPrefs;
using testing_support::EngineTest;

namespace {

class SoundManagerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::Install(nullptr);
        // The raw pointer is taken before ownership moves to Services, so tests can read the pulse
        // count. It is valid only until TearDown resets the services.
        auto recording = std::make_unique<engine::RecordingHaptics>();
        haptics = recording.get();
        engine::Services::Install(std::move(recording));
    }
    void TearDown() override {
        engine::Services::Reset();
        PlayerPrefs::Install(nullptr);
    }

    // The sound object as the game scene holds it: six sources and three buttons whose off
    // markers (first child of the first child) start shown. It wakes once everything is wired.
    SoundManager& Build() {
        auto& root = engine::GameObject::Create("Sound");
        root.SetActive(false);
        auto& sm = root.AddComponent<SoundManager>();
        auto source = [&](const char* n) {
            return &engine::GameObject::Create(n, &root.transform())
                        .AddComponent<engine::AudioSource>();
        };
        // The right-hand assignment runs first, so the fixture pointer and the manager's field
        // name the same source. The lines below work the same way.
        sm.audioSource_Fx = fx = source("fx");
        sm.audioSource_Fx1 = fx1 = source("fx1");
        sm.audioSource = music = source("music");
        sm.audioSource_Running = running = source("running");
        sm.audioSource_Winning = winning = source("winning");
        sm.audioSource_swipping = swipe = source("swipe");
        // The marker comes back through a reference to the fixture's pointer, while the return
        // value is the button itself.
        auto button = [&](const char* n, engine::GameObject*& marker) {
            auto& b = engine::GameObject::Create(n, &root.transform());
            auto& icon = engine::GameObject::Create("icon", &b.transform());
            marker = &engine::GameObject::Create("off", &icon.transform());
            // The label is created after the icon, so the icon stays the button's first child, and
            // that is where the manager looks for the marker.
            engine::GameObject::Create("label", &b.transform());
            return &b;
        };
        sm.SoundBtn = button("SoundBtn", soundOff);
        sm.MusicBtn = button("MusicBtn", musicOff);
        sm.HapticButton = button("HapticButton", hapticOff);
        // The clips must be in place before activation, because waking may start the music at once
        // and it needs its clip by then.
        content::UseSynthesizedClips(sm);
        root.SetActive(true);
        return sm;
    }

    // The running source is left out because it can be playing from the start at zero volume, so a
    // check that nothing plays would fail on it.
    std::vector<engine::AudioSource*> Effects() const { return {fx, fx1, winning}; }

    engine::RecordingHaptics* haptics = nullptr;
    engine::AudioSource *fx = nullptr, *fx1 = nullptr, *music = nullptr, *running = nullptr,
                        *winning = nullptr, *swipe = nullptr;
    engine::GameObject *soundOff = nullptr, *musicOff = nullptr, *hapticOff = nullptr;
};

TEST_F(SoundManagerTest, FirstLaunchTurnsEverythingOnAndStartsTheMusic) {
    SoundManager& sm = Build();
    EXPECT_EQ(SoundManager::instance, &sm);
    // None of the keys was saved before Build, so the manager itself must have written the value 1
    // for each.
    for (std::string_view key : {"Sound", "Music", "Haptic"}) {
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        EXPECT_EQ(PlayerPrefs::GetInt(key), 1) << key;
    }
    EXPECT_FALSE(soundOff->activeSelf());
    EXPECT_FALSE(musicOff->activeSelf());
    EXPECT_FALSE(hapticOff->activeSelf());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(running->isPlaying());
    EXPECT_EQ(running->volume(), 0.0f);  // silent until the runner raises it
    EXPECT_FALSE(running->mute);
    EXPECT_EQ(music->clip, content::SynthesizeClip("music"));
    EXPECT_TRUE(music->loop);
    for (auto* s : Effects()) EXPECT_FALSE(s->isPlaying());
    Frames(3);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundManagerTest, SavedSettingsAreKeptAndMusicOffIsNotStarted) {
    PlayerPrefs::SetInt("Music", 0);
    PlayerPrefs::SetInt("Haptic", 0);
    Build();
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Haptic"), 0);
    // Defaults are filled in key by key: the two saved zeros stay, and only the absent key gets 1.
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 1);
    EXPECT_FALSE(music->isPlaying());
    // Sound is on here and the running loop is still not started, so its start at wake depends on
    // the music setting.
    EXPECT_FALSE(running->isPlaying());
    EXPECT_TRUE(musicOff->activeSelf());
    EXPECT_TRUE(hapticOff->activeSelf());
    EXPECT_FALSE(soundOff->activeSelf());
}

TEST_F(SoundManagerTest, MusicToggleStartsFromTheTopAndMutes) {
    PlayerPrefs::SetInt("Music", 0);
    SoundManager& sm = Build();
    Frames(5);
    sm.SoundMusicHapticHandler("Music");
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(music->mute);
    // The toggle starts the clip from its beginning, so the position is still zero before another
    // frame has run.
    EXPECT_FLOAT_EQ(music->time(), 0.0f);
    EXPECT_FALSE(musicOff->activeSelf());
    EXPECT_FALSE(running->isPlaying());  // only the music itself is started by the toggle

    Frames(5);
    sm.SoundMusicHapticHandler("Music");
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 0);
    // Turning the music off is seen as a mute on its source. The effects have their own setting,
    // so fx must stay unmuted.
    EXPECT_TRUE(music->mute);
    EXPECT_TRUE(musicOff->activeSelf());
    EXPECT_FALSE(fx->mute);
}

TEST_F(SoundManagerTest, SoundOffAtStartMutesEverySourceButTheMusicAndTheToggleFollows) {
    PlayerPrefs::SetInt("Sound", 0);
    SoundManager& sm = Build();
    EXPECT_TRUE(soundOff->activeSelf());
    // Unlike Effects(), this list also holds the running and swipe sources, because muting has to
    // reach all five.
    const std::vector<engine::AudioSource*> effects = {fx, fx1, running, winning, swipe};
    for (auto* s : effects) EXPECT_TRUE(s->mute) << s->gameObject().name;
    EXPECT_FALSE(music->mute);
    EXPECT_TRUE(music->isPlaying());
    sm.PlayOtherSounds(sm.wallCollision);
    sm.PlayCollectedLooseSound(sm.LooseClip(3));
    sm.ButtonClickedPlay();
    sm.WinningSound();
    sm.MoneyAtFight();
    sm.ReadyToFight(sm.ready);
    for (auto* s : Effects()) {
        EXPECT_FALSE(s->isPlaying()) << s->gameObject().name;
        // An empty clip shows that the request was refused before the source was touched, and not
        // merely played while muted.
        EXPECT_EQ(s->clip, nullptr) << s->gameObject().name;
    }
    // Six calls give one pulse, and it comes from PlayCollectedLooseSound. Haptic was not saved,
    // so it took its default of 1.
    EXPECT_EQ(haptics->heavyImpacts, 1);  // vibration is its own setting

    // On: every effect source is heard again, not only the two the toggle used to touch.
    sm.SoundMusicHapticHandler("Sound");
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 1);
    EXPECT_FALSE(soundOff->activeSelf());
    for (auto* s : effects) EXPECT_FALSE(s->mute) << s->gameObject().name;
    sm.PlayCollectedLooseSound(sm.LooseClip(3));
    EXPECT_TRUE(fx1->isPlaying());
    sm.SoundMusicHapticHandler("Sound");
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 0);
    for (auto* s : effects) EXPECT_TRUE(s->mute) << s->gameObject().name;
    EXPECT_FALSE(music->mute);
}

TEST_F(SoundManagerTest, EachPlayCutsOffItsSourceAndTheLastCallWins) {
    SoundManager& sm = Build();
    sm.PlayOtherSounds(sm.buttonClick);
    sm.PlayOtherSounds(sm.goldenBoneCollection);
    EXPECT_EQ(fx->clip, sm.goldenBoneCollection);
    EXPECT_TRUE(fx->isPlaying());
    // The choice has to last beyond the call itself, so clip and state are checked again after a
    // frame.
    Frames(1);
    EXPECT_EQ(fx->clip, sm.goldenBoneCollection);
    EXPECT_TRUE(fx->isPlaying());

    Frames(3);
    // A position above zero is needed first. Only then does the zero after ReadyToFight prove that
    // the source was restarted and did not just get another clip.
    const float before = fx->time();
    EXPECT_GT(before, 0.0f);
    sm.ReadyToFight(sm.set);
    EXPECT_EQ(fx->clip, sm.set);
    EXPECT_FLOAT_EQ(fx->time(), 0.0f);

    // Each operation uses its own source and clip.
    sm.WinningSound();
    EXPECT_EQ(winning->clip, sm.winningSound);
    sm.MoneyAtFight();
    // WinningSound and MoneyAtFight share one source, so the later call replaces the earlier clip.
    EXPECT_EQ(winning->clip, sm.moneySound);
    sm.PlayCollectedLooseSound(sm.CollectedClip(80));
    EXPECT_EQ(fx1->clip, content::SynthesizeClip("pop"));
    EXPECT_TRUE(fx1->isPlaying());
    // The plays on the winning and fx1 sources have left this one alone, so cutting off works per
    // source.
    EXPECT_EQ(fx->clip, sm.set);
}

TEST_F(SoundManagerTest, HapticToggleGatesThePulse) {
    SoundManager& sm = Build();
    sm.PlayCollectedLooseSound(sm.fightSound);
    SoundManager::HeavyImpactIfEnabled();
    // One pulse comes from PlayCollectedLooseSound and one from the direct static call. Both ask
    // the same setting.
    EXPECT_EQ(haptics->heavyImpacts, 2);
    sm.PlayOtherSounds(sm.fightSound);  // plain effects never vibrate
    EXPECT_EQ(haptics->heavyImpacts, 2);

    sm.SoundMusicHapticHandler("Haptic");
    EXPECT_EQ(PlayerPrefs::GetInt("Haptic"), 0);
    EXPECT_TRUE(hapticOff->activeSelf());
    sm.PlayCollectedLooseSound(sm.fightSound);
    SoundManager::HeavyImpactIfEnabled();
    // The count stays at 2 with the setting off, while the sound from the same call still plays on
    // fx1.
    EXPECT_EQ(haptics->heavyImpacts, 2);
    EXPECT_TRUE(fx1->isPlaying());

    sm.SoundMusicHapticHandler("Haptic");
    EXPECT_EQ(PlayerPrefs::GetInt("Haptic"), 1);
    EXPECT_FALSE(hapticOff->activeSelf());
}

TEST_F(SoundManagerTest, OtherNamesAndValuesChangeNothing) {
    PlayerPrefs::SetInt("Sound", 5);  // not a setting value: its marker keeps its state
    SoundManager& sm = Build();
    EXPECT_TRUE(soundOff->activeSelf());
    sm.SoundMusicHapticHandler("Sound");
    // The toggle swaps 0 and 1 only, so a saved 5 is neither changed nor replaced by a default.
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 5);
    EXPECT_FALSE(fx->mute);
    // Names must match exactly, including case: "sound" is not "Sound" and changes no setting.
    for (std::string_view name : {"sound", "Volume", ""}) sm.SoundMusicHapticHandler(name);
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Haptic"), 1);
    EXPECT_FALSE(musicOff->activeSelf());
    // With a value other than 1 no effect plays.
    sm.ButtonClickedPlay();
    // The source is not muted here, so the silence comes from the check of the saved setting made
    // before playing.
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(SoundManagerTest, PartClipsCoverEveryPartAndRefuseOthers) {
    SoundManager& sm = Build();
    // The 81 clips stand for parts 0 to 80, so 80 is the last valid index and 81 the first that is
    // refused.
    ASSERT_EQ(sm.CollectedsoundClips.size(), 81u);
    ASSERT_EQ(sm.LoosesoundClips.size(), 81u);
    EXPECT_NE(sm.CollectedClip(0), nullptr);
    EXPECT_NE(sm.LooseClip(80), nullptr);
    EXPECT_EQ(sm.LooseClip(81), nullptr);
    EXPECT_TRUE(
        engine::Log::Contains("LoosesoundClips has no clip for part 81", engine::LogLevel::Error));
    // A negative part is refused like one past the end and gives null, so a caller needs no range
    // check of its own.
    EXPECT_EQ(sm.CollectedClip(-1), nullptr);
    EXPECT_NE(sm.RandomRobotHit(), nullptr);
    sm.robotHitPlayer.clear();
    // With no clips to choose from, the result is null and no random index is drawn into an empty
    // list.
    EXPECT_EQ(sm.RandomRobotHit(), nullptr);
    // A missing clip cuts the source off and stays silent.
    sm.PlayOtherSounds(sm.buttonClick);
    // A click is started first so that there is something to cut off. The null clip must stop it,
    // not leave it running.
    sm.PlayOtherSounds(nullptr);
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(SoundManagerTest, InstanceIsTheLastCreatedAndClearedWithIt) {
    SoundManager& first = Build();
    SoundManager& second = Build();
    EXPECT_EQ(SoundManager::instance, &second);
    // The first manager no longer holds the static pointer, so destroying it must not clear the
    // pointer that now names the second. Only the current holder may do that.
    engine::Destroy(first.gameObject());
    Frames(1);
    EXPECT_EQ(SoundManager::instance, &second);
    engine::Destroy(second.gameObject());
    // Destruction is given a frame to complete before the pointer is read.
    Frames(1);
    EXPECT_EQ(SoundManager::instance, nullptr);
}

TEST_F(SoundManagerTest, MissingSourcesAndMarkersAreReportedNotFatal) {
    auto& go = engine::GameObject::Create("bare");
    go.SetActive(false);
    auto& sm = go.AddComponent<SoundManager>();
    // This button has no children at all, so the search for its marker has to stop early and log a
    // warning.
    sm.SoundBtn = &engine::GameObject::Create("button without marker");
    go.SetActive(true);
    EXPECT_TRUE(engine::Log::Contains("Sound button has no off marker", engine::LogLevel::Warning));
    content::UseSynthesizedClips(sm);
    sm.ButtonClickedPlay();
    sm.SoundMusicHapticHandler("Music");
    // Two toggles take the setting from 1 to 0 and back to 1. There is no music source, so this
    // shows that saving does not depend on one.
    sm.SoundMusicHapticHandler("Music");
    EXPECT_TRUE(
        engine::Log::Contains("SoundManager: no effects source", engine::LogLevel::Warning));
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1);
}

// ---- the game scene as the game builds it ------------------------------------------------------

class GameSceneSoundTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        engine::Services::Install(std::make_unique<engine::RecordingAnalytics>());
        content::RegisterGameContent();
    }
    void TearDown() override {
        engine::Services::Reset();
        PlayerPrefs::Install(nullptr);
    }
    // The sources a listener would hear now: playing, unmuted, above zero volume.
    std::vector<std::string> Audible() {
        std::vector<std::string> out;
        for (auto* s : world().FindObjectsOfType<engine::AudioSource>()) {
            // All three conditions are needed: the running loop, for example, plays unmuted on the
            // start screen but at zero volume, so it must not be listed.
            if (s->isPlaying() && !s->mute && s->volume() > 0.0f)
                out.push_back(s->gameObject().name);
        }
        return out;
    }
    // What the device would get: the peak of a mixed buffer.
    float MixedPeak() {
        engine::AudioSystem* sys = engine::AudioSystem::current();
        sys->Publish();
        // 4096 frames in two channels need 8192 floats, which is about 93 ms of sound at 44100
        // frames per second.
        std::vector<float> buf(4096 * 2);
        sys->Mix(buf.data(), 4096, 44100, 2);
        float peak = 0.0f;
        // Samples swing both ways around zero, so the absolute value is taken, or a purely
        // negative buffer would count as silent.
        for (float v : buf) peak = std::max(peak, std::fabs(v));
        return peak;
    }
    SoundManager& LoadGame() {
        world().LoadScene(SceneId::Game);
        Frames(10);
        EXPECT_NE(SoundManager::instance, nullptr);
        return *SoundManager::instance;
    }
};

TEST_F(GameSceneSoundTest, WithSoundSavedOffNothingButTheMusicIsHeard) {
    // Saved before the scene loads, because the manager applies the setting when it wakes.
    PlayerPrefs::SetInt("Sound", 0);
    SoundManager& sm = LoadGame();
    EXPECT_EQ(Audible(), std::vector<std::string>{sm.audioSource->gameObject().name});
    // Music was not saved, so it is at its default of 1 and this one call turns it off.
    sm.SoundMusicHapticHandler("Music");  // and with the music off as well: silence
    Frames(2);
    EXPECT_TRUE(Audible().empty());
    // The comparison with zero is exact: a muted source may add nothing to the mix, not even a
    // faint remainder.
    EXPECT_EQ(MixedPeak(), 0.0f);
    // Effects asked for by the game stay silent.
    sm.PlayCollectedLooseSound(sm.LooseClip(0));
    sm.WinningSound();
    Frames(2);
    // Each of the two calls above would be audible with the setting on, so zero shows that they
    // were refused in the full scene as well.
    EXPECT_EQ(MixedPeak(), 0.0f);
}

TEST_F(GameSceneSoundTest, TheStartScreenPlaysTheMusicButNotTheRunningLoop) {
    SoundManager& sm = LoadGame();
    // A fatal check, because the next line goes through the pointer.
    ASSERT_NE(sm.audioSource_Running.get(), nullptr);
    EXPECT_TRUE(sm.audioSource_Running->isPlaying());
    // The running source was just seen to be playing, so its absence from this list comes from its
    // volume of zero.
    EXPECT_EQ(Audible(), std::vector<std::string>{sm.audioSource->gameObject().name});
    EXPECT_GT(MixedPeak(), 0.0f);
}

}  // namespace
