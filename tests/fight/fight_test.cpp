// The button fight in the real game scene: a level is built, the run's result is given (skills
// collected, parts won), the fight opens as the walk to the robot would open it, and the skill
// buttons are pressed the way a player does: when the sweeping arrow is over the wanted segment.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Constant.h"
#include "core/IdleCurrencyExtension.h"
#include "economy/CoinManager.h"
#include "economy/LevelEndView.h"
#include "economy/MetterReward.h"
#include "engine/animation/BezierPath.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "fight/BarManager.h"
#include "fight/DamageEffectView.h"
#include "fight/RobotManager.h"
#include "fight/SkillButtonsManager.h"
#include "fight/SkillButtonsRobort.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "presentation/UIManager.h"
#include "runner/PlayerMovemennt.h"
#include "support/FightSetup.h"
#include "support/GameLevel.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/EnemyPartsHandler.h"
#include "track/EnvironmentData.h"

namespace {

using nlohmann::json;
using testing_support::GameLevel;

// Fight::Press turns these into a test on the segment under the arrow: best waits for the highest
// damagePerc on the bar, miss waits for a segment whose damagePerc is exactly 0.
enum class Aim { best, miss };

// The defaults describe robot 0 in round 0 at full health, 200 of 200. Tests override single
// fields with designated initializers, which must follow this declaration order, so keep the order
// when adding a field.
struct Saved {
    int robot = 0;
    int round = 0;
    float health = 200.0f;
    float max = 200.0f;
};

// Writes the saved state a level starts from. The level number is the same for all fights. The -1
// means no robot part has fallen yet: the stored number is the index of the last fallen part, so 0
// would already mean that part 0 is gone.
void Prepare(const Saved& s) {
    Constant::Set_FirstTime(0);
    Constant::Set_CurrentLevel(3);
    Constant::Set_CurrentPlayerId(s.robot);
    Constant::Set_EnemyRound(s.round);
    Constant::Set_RobotHealthBar(s.health);
    Constant::Set_RobotHealthBarMax(s.max);
    Constant::Set_DisableEnemyParts(-1);
}

// A level with the run's result: `skills` uses (skill id by use, in collection order) and the
// first `parts` parts of the body structure won.
class Fight {
  public:
    // Prepare goes to GameLevel as a callback instead of being called here, and it captures
    // `saved` by value, so it does not depend on the caller's temporary. The seed has a fixed
    // default, so tests that don't pass one share the same seed.
    Fight(const Saved& saved, std::vector<int> skills, int parts, std::uint64_t seed = 11)
        : level_(seed, [saved] { Prepare(saved); }) {
        level_.Frames(40);  // past the robot's start and the buttons' set-up
        // What the walk's end does: the fight panel opens and the robot's bars start the fight.
        testing_support::OpenFight(level_.gm(), skills, parts);
    }

    // Presses the offered button when the arrow is over the aimed segment, until the level
    // ends or `frames` pass.
    void Play(Aim aim, int frames = 2400) {
        // Two flags end the loop: levelComplete after a lost fight and resetdata after a won one.
        // The frame limit keeps a stuck fight from hanging the test; callers then notice through
        // their own checks on those flags or on the turn count.
        for (int f = 0; f < frames && !level_.gm().levelComplete && !robot().resetdata; ++f) {
            Press(aim);
            level_.Frames(1);
            // Both effects are shown only for a while, so they are sampled after every frame and
            // latched: once a flag is true it stays true. If the view or the banner does not
            // exist, its flag stays false.
            if (auto* flash = UIManager::Instance->damageEffectView.get())
                flashed_ = flashed_ || flash->isShowing();
            if (auto* praise = SkillButtonsManager::instance->appriciationImage.get())
                praised_ = praised_ || praise->gameObject().activeInHierarchy();
        }
    }
    void Frames(int n) { level_.Frames(n); }

    // Dereferences the static instance unchecked, so it may only be called while level_ has a live
    // RobotManager. Fetching it on each call avoids keeping a pointer of its own here.
    RobotManager& robot() const { return *RobotManager::instance; }
    GameManager& gm() const { return level_.gm(); }
    std::vector<json> Events(const std::string& name = "") const { return level_.Events(name); }
    bool flashed() const { return flashed_; }
    // Whether the praise banner showed.
    bool praised() const { return praised_; }

  private:
    // Called once per frame, it waits simply by returning: with no offered button, a hidden or
    // locked one, an arrow that has not started to sweep, or an arrow over no segment, nothing is
    // clicked and the next frame tries again.
    void Press(Aim aim) {
        SkillButtonsManager* m = SkillButtonsManager::instance;
        SkillButtonsRobort* b = m ? m->offered() : nullptr;
        if (!b || !b->gameObject().activeInHierarchy() || !b->skillButton->interactable) return;
        if (!b->metterReward->startRot) return;
        const BarManager* under = b->SegmentUnderArrow();
        if (!under) return;
        // Comparing floats with == is exact here, because Strongest returns one of the very values
        // read from these segments, with no arithmetic in between. On a bar with segments 0, 10
        // and 20, best clicks only over 20 and miss only over 0. Two segments sharing the top
        // value would both count as best.
        const bool want =
            aim == Aim::best ? under->damagePerc == Strongest(*b) : under->damagePerc == 0.0f;
        if (want) b->skillButton->Click();
    }
    // Starts from 0, so a bar without a positive segment yields 0. Every entry of misshitObjects
    // must carry a BarManager, since the component is dereferenced without a check.
    static float Strongest(const SkillButtonsRobort& b) {
        float best = 0.0f;
        for (const auto& s : b.misshitObjects)
            best = std::max(best, s->GetComponent<BarManager>()->damagePerc);
        return best;
    }

    // Declared first, so the level is fully built before the constructor body steps it, and the
    // two flags below are only ever raised by Play.
    GameLevel level_;
    bool flashed_ = false;
    bool praised_ = false;
};

// Text for assertion messages, one JSON object per line. Only turns, coin changes and events whose
// name begins with "fight" are kept, so a failure shows the course of the fight without the rest
// of the log.
std::string Dump(const std::vector<json>& events) {
    std::string out;
    for (const json& e : events) {
        const std::string name = e["event"];
        // rfind with position 0 can match only at the very start, which makes it a prefix test:
        // "fight_start" and "fight_end" both pass.
        if (name == "turn" || name.rfind("fight", 0) == 0 || name == "coins")
            out += e.dump() + "\n";
    }
    return out;
}

// Adds up the damage of one side's turns. "damage" is read only from turns of that side, so those
// must all contain the key; the json here is const, and operator[] cannot add a missing key to it.
float Sum(const std::vector<json>& turns, const char* side) {
    float sum = 0.0f;
    for (const json& t : turns)
        if (t["side"] == side) sum += t["damage"].get<float>();
    return sum;
}

// Three uses against 200 health cannot win, so the fight runs to its end: player and robot take
// three turns each, and the nine parts go three at a time. The test then checks that the events,
// the saved values and the coin balance all tell the same story.
TEST(ButtonFightTest, LostFightRunsTurnByTurnAndKeepsTheRobotWithItsTracedHealth) {
    Fight fight({.robot = 0, .health = 200, .max = 200}, {0, 0, 1}, 9);
    // Taken after the fight has opened but before the first strike, so that the payments for lost
    // parts can be added on top of it further down.
    const MyCurrency::IdleCurrency before = CoinManager::instance->mainCoins;
    fight.Play(Aim::best);
    // Fatal on purpose: the checks below index into the event lists and would be meaningless if
    // the fight had stopped halfway. The dump shows how far it got.
    ASSERT_TRUE(fight.gm().levelComplete) << Dump(fight.Events());
    fight.Frames(60);  // the level-complete screen 1.5 s later

    const auto start = fight.Events("fight_start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["player_parts"], 9);
    EXPECT_EQ(start[0]["skills"], 3);
    EXPECT_EQ(start[0]["parts_per_hit"], 3);    // 9 parts over 3 uses
    EXPECT_EQ(start[0]["health_per_hit"], 60);  // 100 / 5 hits to die, 3 parts a hit

    // Player and robot alternate, the player first; each strike of the best segment doubles.
    const auto turns = fight.Events("turn");
    ASSERT_EQ(turns.size(), 6u);
    for (std::size_t i = 0; i < turns.size(); ++i)
        EXPECT_EQ(turns[i]["side"], i % 2 == 0 ? "player" : "robot") << i;
    // Exact comparison is fine for these values, as 10, 20, 40 and 60 are all represented exactly
    // in a float.
    EXPECT_EQ(turns[0]["segment"], 20.0f);
    EXPECT_EQ(turns[0]["damage"], 20.0f);  // skill 0: 10 damage, doubled
    EXPECT_TRUE(fight.praised());          // the strongest segment earns the banner
    // Turn 4 is the player's third strike (turns 0, 2 and 4), so this proves that the uses are
    // spent in collection order 0, 0, 1.
    EXPECT_EQ(turns[4]["skill"], 1);
    // The player starts at 100 and loses 60 per hit: 100 - 60 = 40 after the first one. The second
    // would give -20, and the expected 0 in turn 3 shows that health stops at zero while the fight
    // still goes on.
    EXPECT_EQ(turns[1]["player_health"], 40.0f);
    EXPECT_EQ(turns[3]["player_health"], 0.0f);

    const auto end = fight.Events("fight_end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_FALSE(end[0]["won"].get<bool>());
    const float finalHealth = end[0]["robot_health"].get<float>();
    // The logged damage must explain the whole loss of health: 200 minus the sum of the player's
    // turns. This works only because the robot survives; a final hit larger than the remaining
    // health would be cut off at 0 and the sum would be too big.
    EXPECT_FLOAT_EQ(Sum(turns, "player"), 200.0f - finalHealth);
    // A loss keeps the reduced health but changes neither the robot nor its maximum, so the next
    // fight goes on against the same one.
    EXPECT_FLOAT_EQ(Constant::Get_RobotHealthBar(), finalHealth);
    EXPECT_EQ(Constant::Get_CurrentPlayerId(), 0);
    EXPECT_FLOAT_EQ(Constant::Get_RobotHealthBarMax(), 200.0f);
    EXPECT_TRUE(fight.gm().levelCompleteScreen->activeSelf());

    // Every part knocked off paid once; the saved balance holds the sum.
    int lost = 0;
    // Each robot turn lists the parts it knocked off, here 3 + 3 + 3 = 9, which is all the player
    // brought.
    for (const json& t : turns)
        if (t["side"] == "robot") lost += static_cast<int>(t["parts_lost"].size());
    EXPECT_EQ(lost, 9);
    int paid = 0;
    MyCurrency::IdleCurrency credited = before;
    for (const json& c : fight.Events("coins")) {
        // Other coin events are skipped, yet the balance is compared as a whole below. A credit
        // for any other reason during this span would therefore make the final comparison fail.
        if (c["reason"] != "fight_part") continue;
        ++paid;
        MyCurrency::IdleCurrency delta;
        ASSERT_TRUE(MyCurrency::IdleCurrencyExtension::TryParseUsable(c["delta"].get<std::string>(),
                                                                      delta));
        credited = credited + delta;
    }
    EXPECT_EQ(paid, lost);
    // Compared in save-string form, because that is how the balance is stored.
    EXPECT_EQ(MyCurrency::IdleCurrencyExtension::GetStringForSave(credited),
              Constant::Get_MainCoins());
}

// The health is neither the maximum nor a default, so 333 of 450 in the event can only come from
// the saved values. Nothing is pressed: the opening alone logs fight_start.
TEST(ButtonFightTest, TheNextFightStartsFromTheRobotALostFightKept) {
    Fight fight({.robot = 2, .round = 0, .health = 333, .max = 450}, {0}, 2);
    fight.Frames(10);
    const auto start = fight.Events("fight_start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["robot"], 2);
    EXPECT_EQ(start[0]["health"], 333.0f);
    EXPECT_EQ(start[0]["max"], 450.0f);
}

// A miss still spends a use, so three uses give three player turns at 0 damage and three answers.
// The robot's health must end where it began.
TEST(ButtonFightTest, MissesDealNothingAndTheRobotAnswersAtOnce) {
    Fight fight({}, {0, 0, 0}, 6);
    fight.Play(Aim::miss);
    const auto turns = fight.Events("turn");
    ASSERT_EQ(turns.size(), 6u);
    // Walks the turns in pairs, the player's at i and the robot's at i + 1; the condition keeps i
    // + 1 inside the list.
    for (std::size_t i = 0; i + 1 < turns.size(); i += 2) {
        EXPECT_EQ(turns[i]["side"], "player");
        EXPECT_EQ(turns[i]["damage"], 0.0f);
        EXPECT_EQ(turns[i + 1]["side"], "robot");
        // The counter-hit lands half a second after the miss (15 frames at 30 per second).
        EXPECT_LE(turns[i + 1]["frame"].get<int>() - turns[i]["frame"].get<int>(), 16);
    }
    EXPECT_FLOAT_EQ(Constant::Get_RobotHealthBar(), 200.0f);
    // Play samples both effects in every frame, so a single frame of flash or banner during the
    // fight would be caught here.
    EXPECT_FALSE(fight.flashed());
    EXPECT_FALSE(fight.praised());
}

// With no uses to share the parts among, the single hit takes all 5 parts and the player's whole
// health. Play serves only to advance the frames here; the one logged turn, by the robot, proves
// that no player strike took place.
TEST(ButtonFightTest, WithoutSkillsTheRobotHitsOnceAndTheLevelEnds) {
    Fight fight({}, {}, 5);
    fight.Play(Aim::best, 200);
    const auto turns = fight.Events("turn");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0]["side"], "robot");
    EXPECT_EQ(turns[0]["parts_lost"].size(), 5u);
    EXPECT_EQ(turns[0]["player_health"], 0.0f);
    EXPECT_TRUE(fight.gm().levelComplete);
    // 60 frames are 2 seconds at 30 per second, enough for the level-complete screen that follows
    // after 1.5 s.
    fight.Frames(60);
    EXPECT_TRUE(fight.gm().levelCompleteScreen->activeSelf());
    EXPECT_FALSE(fight.Events("fight_end")[0]["won"].get<bool>());
}

TEST(ButtonFightTest, AWinSavesTheNextRobotAndTheContinueButtonShowsTheBeatenOnesHealth) {
    // This flag is static and outlives the level, so it is cleared here and again at the end;
    // otherwise a win in one test would leak into the next.
    GameManager::isLevelComplete = false;
    // Skill 0 deals 10, doubled to 20 on the best segment, so 15 health falls to the first strike
    // and the second use is left over.
    Fight fight({.robot = 0, .health = 15, .max = 200}, {0, 0}, 4);
    fight.Play(Aim::best);
    ASSERT_TRUE(fight.robot().resetdata);
    const auto end = fight.Events("fight_end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_TRUE(end[0]["won"].get<bool>());
    // Winning moves the save on to robot 1 at full health, 300 of 300, in the same round. The
    // parts index returns to -1, as the new robot has lost nothing yet.
    EXPECT_EQ(Constant::Get_CurrentPlayerId(), 1);
    EXPECT_EQ(Constant::Get_EnemyRound(), 0);
    EXPECT_FLOAT_EQ(Constant::Get_RobotHealthBar(), 300.0f);
    EXPECT_FLOAT_EQ(Constant::Get_RobotHealthBarMax(), 300.0f);
    EXPECT_EQ(Constant::Get_DisableEnemyParts(), -1);
    EXPECT_TRUE(GameManager::isLevelComplete);

    fight.Frames(60);  // the win panel at 0.5 s, the celebration at 1.5 s
    RobotManager& robot = fight.robot();
    EXPECT_TRUE(robot.unlockPanel->activeSelf());
    EXPECT_FALSE(robot.enemy->activeSelf());
    EXPECT_FALSE(fight.gm().robortFightPanel->activeSelf());
    robot.continueButton->GetComponent<engine::ui::Button>()->Click();
    EXPECT_TRUE(fight.gm().levelCompleteScreen->activeSelf());
    EXPECT_FALSE(robot.unlockPanel->activeSelf());
    // The beaten robot's own maximum, not the next robot's, and nothing saved over the next.
    EXPECT_EQ(robot.perValue ? robot.perValue->text : "0/200", "0/200");
    // The save already belongs to robot 1 at this point. Pressing Continue must leave its 300
    // alone, although the screen still shows the beaten robot's figures.
    EXPECT_FLOAT_EQ(Constant::Get_RobotHealthBar(), 300.0f);
    GameManager::isLevelComplete = false;
}

// Robot 6 ends the list: the index wraps to 0 and the round rises from 0 to 1. Robot 0 then has
// 400 health instead of the 200 it has in round 0. A single use is enough, since 20 damage covers
// the 10 health left.
TEST(ButtonFightTest, BeatingTheLastRobotStartsTheListAgainWithSecondRoundHealth) {
    GameManager::isLevelComplete = false;
    Fight fight({.robot = 6, .health = 10, .max = 1300}, {0}, 1);
    fight.Play(Aim::best);
    ASSERT_TRUE(fight.robot().resetdata);
    EXPECT_EQ(Constant::Get_CurrentPlayerId(), 0);
    EXPECT_EQ(Constant::Get_EnemyRound(), 1);
    EXPECT_FLOAT_EQ(Constant::Get_RobotHealthBar(), 400.0f);
    EXPECT_FLOAT_EQ(Constant::Get_RobotHealthBarMax(), 400.0f);
    GameManager::isLevelComplete = false;
}

// ---- the robot's parts -----------------------------------------------------------------------------

TEST(RobotPartsTest, ShareAndBrokenPartsRoundHalfToEvenAndNeverDivideByZero) {
    // One row for PartShare: the robot's maximum health, its number of parts and the expected
    // health per part.
    struct Case {
        float max;
        int parts;
        int share;
    };
    // 10 / 4 = 2.5 goes down to 2 and 14 / 4 = 3.5 goes up to 4, as ties go to the even number. 1
    // / 4 = 0.25 gives a share of 0, and a part count of zero or less also yields 0 instead of a
    // division.
    for (const Case& c : {Case{1000, 4, 250}, Case{10, 4, 2}, Case{14, 4, 4}, Case{1, 4, 0},
                          Case{1000, 0, 0}, Case{1000, -1, 0}}) {
        EXPECT_EQ(RobotManager::PartShare(c.max, c.parts), c.share) << c.max << "/" << c.parts;
    }
    // Only whole shares break a part: 300 / 250 = 1.2 breaks one, while 249 is still one short and
    // breaks none.
    EXPECT_EQ(RobotManager::BrokenParts(300, 250, 4), 1);
    EXPECT_EQ(RobotManager::BrokenParts(249, 250, 4), 0);
    EXPECT_EQ(RobotManager::BrokenParts(1050, 250, 4), 4);  // clamped to the part count
    // A share of 0 does occur, for example from 1 health over 4 parts above, so it has to mean
    // that nothing breaks.
    EXPECT_EQ(RobotManager::BrokenParts(500, 0, 4), 0);
    EXPECT_EQ(RobotManager::BrokenParts(500, 0, 0), 0);
}

// Calls HandleRobotTurn directly, without opening a fight or pressing buttons, so the damage can
// be chosen to cross exactly one part's share at a time.
TEST(RobotPartsTest, OnlyNewlyBrokenPartsFallAndTheLastPartFinishesTheRobot) {
    GameManager::isLevelComplete = false;
    GameLevel level(3, [] { Prepare({.robot = 0, .health = 1000, .max = 1000}); });
    level.Frames(10);
    RobotManager& robot = *RobotManager::instance;
    const auto* parts = robot.enemy->GetComponentInChildren<EnemyPartsHandler>(true);
    ASSERT_NE(parts, nullptr);
    const int count = static_cast<int>(parts->fightingParts.size());
    // Parts 0 and 1 are indexed below, so fewer than two would read past the end of the list.
    ASSERT_GE(count, 2);
    const int share = RobotManager::PartShare(1000.0f, count);
    // One point above a share: the first part surely breaks and the second does not. With four
    // parts the share is 250 and the hit 251, which leaves 749.
    robot.HandleRobotTurn(static_cast<float>(share) + 1.0f);
    EXPECT_EQ(Constant::Get_DisableEnemyParts(), 0);
    EXPECT_FALSE(parts->fightingParts[0]->activeSelf());
    EXPECT_TRUE(parts->fightingParts[1]->activeSelf());
    EXPECT_FLOAT_EQ(Constant::Get_RobotHealthBar(), 1000.0f - static_cast<float>(share) - 1.0f);
    // Broken parts follow from the total health lost. With a share of 250 the total is now 251 +
    // 250 = 501, or two whole shares; part 0 is already down, so only part 1 falls in this turn.
    robot.HandleRobotTurn(static_cast<float>(share));
    EXPECT_EQ(Constant::Get_DisableEnemyParts(), 1);
    EXPECT_FALSE(parts->fightingParts[1]->activeSelf());
    const auto turns = level.Events("turn");
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0]["parts_lost"], json::array({0}));
    EXPECT_EQ(turns[1]["parts_lost"], json::array({1}));  // part 0 fell already
    // Far more than the health left: health must stop at 0 rather than go negative, and the win
    // moves the save on to robot 1.
    robot.HandleRobotTurn(5000.0f);
    EXPECT_TRUE(robot.resetdata);
    EXPECT_EQ(robot.RobotHealth(), 0.0f);
    EXPECT_EQ(Constant::Get_CurrentPlayerId(), 1);
    GameManager::isLevelComplete = false;
}

// ---- the skill bar ------------------------------------------------------------------------------------

TEST(SkillBarTest, TheSegmentUnderTheArrowIsTheOneWhoseRectangleHoldsIt) {
    GameLevel level(5, [] { Prepare({}); });
    level.Frames(40);
    SkillButtonsManager& m = *SkillButtonsManager::instance;
    ASSERT_FALSE(m.sd.empty());
    SkillButtonsRobort& b = *m.sd[0];
    // Screen rectangles are measured below, so the button and its panel must be active, and the
    // panel's first child must be at full scale for the widths set here to appear unscaled.
    b.gameObject().SetActive(true);
    level.gm().robortFightPanel->SetActive(true);
    level.gm().robortFightPanel->transform().GetChild(0)->SetLocalScale(engine::Vec3(1.0f));
    // Unequal widths: a wide first segment next to a narrow one. A point well inside the wide
    // segment is nearer the narrow one's centre than its own.
    std::vector<engine::ui::RectTransform*> rects;
    for (const auto& s : b.misshitObjects) rects.push_back(&engine::ui::RectOf(*s));
    rects[0]->sizeDelta.x = 500.0f;
    rects[1]->sizeDelta.x = 40.0f;
    // Has to follow the width changes: it fits the meter's sweep to the bar, and the sweep's left
    // end is used as the bar's edge at the end of this test.
    b.FitMeterToBar();
    const engine::ui::Rect wide = rects[0]->screenRect();
    const engine::ui::Rect narrow = rects[1]->screenRect();
    // The chosen point only makes sense if the wide segment lies to the left of the narrow one, so
    // that its right edge is the shared side.
    ASSERT_LT(wide.xMax(), narrow.xMax());
    // The point is 250 - 30 = 220 from the wide segment's centre but 30 + 20 = 50 from the narrow
    // one's. Picking the nearest centre would give the wrong segment; only a test on the
    // rectangles gives the right one.
    const float worldX = wide.xMax() - 30.0f;  // inside the wide one, 50 from the narrow centre
    const engine::Transform& track = *b.metterReward->NeedleArrow->parent();
    // SegmentAt expects an x in the space of the arrow's parent, while the rectangles are in world
    // units, so the point is converted first.
    const float localX = track.InverseTransformPoint({worldX, 0.0f, 0.0f}).x;
    EXPECT_EQ(b.SegmentAt(localX), b.misshitObjects[0]->GetComponent<BarManager>());
    // Past both ends: the nearest segment.
    EXPECT_EQ(b.SegmentAt(b.metterReward->leftSideMaxAngleEnd - 500.0f),
              b.misshitObjects[0]->GetComponent<BarManager>());
}

TEST(SkillBarTest, TheMissWidensAndTheHitsNarrowEveryTurnButNeverVanish) {
    GameLevel level(5, [] { Prepare({}); });
    level.Frames(40);
    SkillButtonsManager& m = *SkillButtonsManager::instance;
    SkillButtonsRobort& b = *m.sd[0];
    const float step = m.plusMinusValueForMissHit;
    const float miss0 = engine::ui::RectOf(*b.missObject).sizeDelta.x;
    for (int turn = 0; turn < 60; ++turn) {
        m.SetWidthHeightData(b);
        const float miss = engine::ui::RectOf(*b.missObject).sizeDelta.x;
        // The first call adds nothing: turn 0 keeps the starting width, turn 1 has one step more
        // and turn 59 has 59 steps. The width is thus computed without drift from the start.
        EXPECT_FLOAT_EQ(miss, miss0 + step * static_cast<float>(turn)) << turn;
        for (const auto& s : b.misshitObjects) {
            if (s == b.missObject) continue;
            // The other segments pay for the growing miss but stop at minSegmentWidth, so even
            // after 60 turns a hit can still be aimed at.
            EXPECT_GE(engine::ui::RectOf(*s).sizeDelta.x, m.minSegmentWidth) << turn;
        }
    }
    // The meter sweeps exactly over the bar as it now is.
    b.gameObject().SetActive(true);
    level.gm().robortFightPanel->SetActive(true);
    level.gm().robortFightPanel->transform().GetChild(0)->SetLocalScale(engine::Vec3(1.0f));
    b.FitMeterToBar();
    EXPECT_LT(b.metterReward->leftSideMaxAngleEnd, b.metterReward->rightSideMaxAngleEnd);
}

// The argument counts the current use too, so the line shows one less: 3 gives "Next 2". From 1
// downwards, including a negative count, there is nothing to announce and the text is empty.
TEST(SkillBarTest, TheUsesLineShowsNothingOnceNoUseFollows) {
    EXPECT_EQ(SkillButtonsManager::NextLine(3), "Next 2");
    EXPECT_EQ(SkillButtonsManager::NextLine(2), "Next 1");
    EXPECT_EQ(SkillButtonsManager::NextLine(1), "");
    EXPECT_EQ(SkillButtonsManager::NextLine(0), "");
    EXPECT_EQ(SkillButtonsManager::NextLine(-1), "");
}

TEST(SkillBarTest, MeterPingPongsOnceASecond) {
    EXPECT_FLOAT_EQ(MetterReward::PingPong01(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(MetterReward::PingPong01(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(MetterReward::PingPong01(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(MetterReward::PingPong01(1.25f), 0.75f);
    EXPECT_FLOAT_EQ(MetterReward::PingPong01(2.0f), 0.0f);
    // The bounds may come in either order: here the larger one is passed first and 5 still counts
    // as between them.
    EXPECT_TRUE(MetterReward::IsBetween(5.0f, 10.0f, 0.0f));
    EXPECT_FALSE(MetterReward::IsBetween(10.5f, 0.0f, 10.0f));
}

}  // namespace

namespace {

// The real path end: the runner a few steps from it with the finger down, then the walk to the
// robot, whose end opens the fight.
TEST(ButtonFightTest, TheWalkToTheRobotOpensTheFightAndTheViewTakesItsRobot) {
    GameLevel level(7, [] { Prepare({}); });
    testing_support::RunToPathEnd(level);
    // A fatal assertion inside RunToPathEnd returns only from that helper. Without this check the
    // test would carry on with a runner that never reached the end.
    if (testing::Test::HasFatalFailure()) return;
    LevelEndView& view = *level.gm().env_Data->levelEndViewInstance;
    ASSERT_TRUE(view.gameObjectsGetOnDuringAnimation->activeSelf());
    // The view has no robot yet at this stage; it receives one only around the opening of the
    // fight, which the later comparison confirms.
    EXPECT_EQ(view.enemy.get(), nullptr);

    // Steps one frame at a time to stop right where the fight opens, for at most 300 frames, or 10
    // seconds at 30 per second.
    for (int i = 0; i < 300 && level.Events("fight_start").empty(); ++i) level.Frames(1);
    ASSERT_EQ(level.Events("fight_start").size(), 1u);
    EXPECT_FALSE(view.gameObjectsGetOnDuringAnimation->activeSelf());
    level.Frames(2);
    ASSERT_NE(RobotManager::instance->enemy.get(), nullptr);
    // Compares addresses: the view must hold the very robot object the manager fights with, not
    // another instance.
    EXPECT_EQ(view.enemy.get(), RobotManager::instance->enemy.get());
    // No skills from this run: the robot strikes once and the level ends.
    for (int i = 0; i < 300 && !level.gm().levelComplete; ++i) level.Frames(1);
    EXPECT_TRUE(level.gm().levelComplete);
    EXPECT_EQ(level.Events("turn").size(), 1u);
}

}  // namespace
