// The bot's fight: how it reads the bar's labels and picks the segments to aim at, and whole
// fights in the real game scene played by the bot through the pointer, each policy landing its
// presses where it aims (read back from the level record).
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "autoplay/FightStrategy.h"
#include "autoplay/PlayerBot.h"
#include "core/Constant.h"
#include "engine/scene/Transform.h"
#include "fight/RobotManager.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "support/FightSetup.h"
#include "support/GameLevel.h"
#include "support/TraceEvents.h"
#include "track/Bones.h"
#include "track/CharacterView.h"

namespace {

using autoplay::FightPolicy;
using autoplay::FightStrategy;
using nlohmann::json;
using Segment = FightStrategy::Segment;

TEST(FightStrategy, ReadsTheBarsLabels) {
    struct Case {
        const char* text;
        bool read;
        float multiplier;
        bool miss;
    };
    for (const Case& c :
         {Case{"x2", true, 2.0f, false}, Case{"X0.5", true, 0.5f, false},
          Case{" x1 ", true, 1.0f, false}, Case{"MISS", true, 0.0f, true},
          Case{"miss", true, 0.0f, true}, Case{"x", false, 0, false}, Case{"x-1", false, 0, false},
          Case{"x0", false, 0, false}, Case{"x2pt", false, 0, false},
          Case{"Damage : 20 pt", false, 0, false}, Case{"", false, 0, false}}) {
        SCOPED_TRACE(c.text);
        Segment s;
        ASSERT_EQ(FightStrategy::ReadLabel(c.text, s), c.read);
        if (!c.read) continue;
        EXPECT_EQ(s.multiplier, c.multiplier);
        EXPECT_EQ(s.miss, c.miss);
    }
}

TEST(FightStrategy, AimsAtTheStrongestThenLowerTheMissOrNothing) {
    const auto seg = [](float x, float m, bool miss = false) {
        Segment s;
        s.rect = {x, 0.0f, 100.0f, 50.0f};
        s.multiplier = m;
        s.miss = miss;
        return s;
    };
    const std::vector<Segment> bar = {seg(0, 0.5f), seg(100, 1.0f), seg(200, 0, true),
                                      seg(300, 2.0f), seg(400, 1.0f)};
    const auto xs = [](const std::vector<Segment>& v) {
        std::vector<float> out;
        for (const Segment& s : v) out.push_back(s.rect.x);
        return out;
    };
    EXPECT_EQ(xs(FightStrategy::Aimed(bar, FightPolicy::best, 0)), std::vector<float>{300});
    // One step lower: both x1 segments; past the weakest it stays on the weakest hit.
    EXPECT_EQ(xs(FightStrategy::Aimed(bar, FightPolicy::best, 1)), (std::vector<float>{100, 400}));
    EXPECT_EQ(xs(FightStrategy::Aimed(bar, FightPolicy::best, 2)), std::vector<float>{0});
    EXPECT_EQ(xs(FightStrategy::Aimed(bar, FightPolicy::best, 9)), std::vector<float>{0});
    EXPECT_EQ(xs(FightStrategy::Aimed(bar, FightPolicy::miss, 5)), std::vector<float>{200});
    EXPECT_TRUE(FightStrategy::Aimed(bar, FightPolicy::random, 0).empty());
    EXPECT_TRUE(FightStrategy::Aimed({seg(0, 0, true)}, FightPolicy::best, 0).empty());
    EXPECT_TRUE(FightStrategy::Aimed({}, FightPolicy::miss, 0).empty());
}

// A level whose run left `uses` skill uses and `parts` parts; the fight opens as the walk's end
// opens it, and the bot plays it through the pointer until the level ends.
std::vector<json> BotFight(FightPolicy policy, int uses, int parts, float health) {
    testing_support::GameLevel level(5, [health] {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(3);
        Constant::Set_CurrentPlayerId(0);
        Constant::Set_EnemyRound(0);
        Constant::Set_RobotHealthBar(health);
        Constant::Set_RobotHealthBarMax(200.0f);
        Constant::Set_DisableEnemyParts(-1);
    });
    level.Frames(40);
    GameManager& gm = level.gm();
    std::vector<int> skills;
    for (int i = 0; i < uses; ++i) skills.push_back(i % 2);
    testing_support::OpenFight(gm, skills, parts);

    autoplay::PlayerBot bot({.run = autoplay::RunPolicy::plus, .fight = policy}, 3);
    bot.Add(std::make_unique<FightStrategy>());
    bot.Install();
    for (int f = 0; f < 3000 && !gm.levelComplete && !RobotManager::instance->resetdata; ++f)
        level.Frames(1);
    // The win panel's continue button comes up 1.5 s after the win; the bot presses it.
    for (int f = 0; f < 150 && !gm.levelCompleteScreen->activeSelf(); ++f) level.Frames(1);
    bot.Uninstall();
    return level.Events();
}

using testing_support::EventsNamed;

TEST(FightStrategy, BestStrikesTheStrongestSegmentEveryTurn) {
    const auto events = BotFight(FightPolicy::best, 4, 8, 200.0f);
    const auto presses = EventsNamed(events, "turn", "player");
    ASSERT_EQ(presses.size(), 4u);
    for (const json& t : presses) EXPECT_EQ(t["segment"], 20.0f) << t.dump();
    EXPECT_EQ(EventsNamed(events, "turn", "robot").size(), 4u);
}

TEST(FightStrategy, MissStrikesTheMissSegmentEveryTurn) {
    const auto events = BotFight(FightPolicy::miss, 3, 6, 200.0f);
    const auto presses = EventsNamed(events, "turn", "player");
    ASSERT_EQ(presses.size(), 3u);
    for (const json& t : presses) EXPECT_EQ(t["damage"], 0.0f) << t.dump();
}

TEST(FightStrategy, RandomStrikesSomewhereAndEveryUseIsPlayed) {
    const auto events = BotFight(FightPolicy::random, 6, 12, 200.0f);
    const auto presses = EventsNamed(events, "turn", "player");
    ASSERT_EQ(presses.size(), 6u);
    std::set<float> segments;
    for (const json& t : presses) segments.insert(t["segment"].get<float>());
    EXPECT_GT(segments.size(), 1u);
}

TEST(FightStrategy, AWonFightsContinueButtonIsPressed) {
    GameManager::isLevelComplete = false;
    const auto events = BotFight(FightPolicy::best, 2, 4, 15.0f);
    ASSERT_EQ(EventsNamed(events, "fight_end").size(), 1u);
    EXPECT_TRUE(EventsNamed(events, "fight_end")[0]["won"].get<bool>());
    EXPECT_EQ(EventsNamed(events, "level_complete").size(), 1u);
    GameManager::isLevelComplete = false;
}

}  // namespace
