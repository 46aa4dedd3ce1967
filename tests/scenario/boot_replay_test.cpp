// A fixed-seed, fixed-step run from start-up to the game scene, replayed: the same input gives
// the same world, frame for frame, in every build.
#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "core/SceneId.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/base/Random.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "flow/VantorInit.h"
#include "support/EngineFixture.h"
#include "support/StateHash.h"

namespace {

struct Replay {
    std::uint64_t atIntro = 0;
    std::uint64_t atEnd = 0;
    int finalScene = -1;
    std::vector<std::string> events;
};

// Variant 0 on a fresh install: loading, the intro (skipped card by card with taps), game scene.
Replay RunBoot() {
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    auto analytics = std::make_unique<engine::RecordingAnalytics>();
    auto* events = analytics.get();
    engine::Services::Install(std::move(analytics));
    VantorInit::variantID = 0;
    Replay r;
    {
        engine::Engine eng({.seed = 7});
        content::RegisterGameContent();
        std::vector<engine::PointerEvent> taps;
        for (long f = 80; f <= 200; f += 20) {
            taps.push_back({f, engine::PointerEvent::Action::Press, engine::Vec2(360, 640)});
            taps.push_back({f + 2, engine::PointerEvent::Action::Release, std::nullopt});
        }
        engine::HeadlessBackend backend(std::move(taps));
        backend.Init({});
        eng.world().LoadScene(SceneId::Loading);
        for (int frame = 1; frame <= 400; ++frame) {
            engine::RunLoop(eng, backend, 1);
            if (frame == 60) r.atIntro = testing_support::HashWorld(eng.world());
        }
        r.atEnd = testing_support::HashWorld(eng.world());
        r.finalScene = eng.world().activeSceneIndex();
        r.events = events->Names();
    }
    engine::Services::Reset();
    VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
    VantorInit::_gameFeatures = GameFeatureType::None;
    VantorInit::loadingTimeCheck.reset();
    return r;
}

TEST(BootReplay, SameInputSameWorld) {
    const Replay a = RunBoot();
    const Replay b = RunBoot();
    EXPECT_EQ(a.finalScene, SceneId::Game);
    EXPECT_EQ(a.events, (std::vector<std::string>{"Game_Open", "Intro_Start", "Intro_End"}));
    EXPECT_EQ(a.atIntro, b.atIntro);
    EXPECT_EQ(a.atEnd, b.atEnd);
    EXPECT_EQ(a.events, b.events);
}

// The same run pinned to a golden digest, identical in the debug, optimised and sanitizer
// builds. A change to the boot scenes, the intro or the game scene changes it on purpose:
// check the new run, then put the printed values here.
TEST(BootReplay, MatchesGoldenDigest) {
    constexpr std::uint64_t kIntro = 0xd27dd4afabd2f6eaULL;
    constexpr std::uint64_t kEnd = 0xdb8c4ac8c270045bULL;
    const Replay r = RunBoot();
    EXPECT_EQ(r.atIntro, kIntro) << std::hex << "new intro digest 0x" << r.atIntro;
    EXPECT_EQ(r.atEnd, kEnd) << std::hex << "new end digest 0x" << r.atEnd;
}

}  // namespace
