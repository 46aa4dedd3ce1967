// The bot's pieces that decide without a scene: the --autoplay text, where the run policy
// passes a row or a hazard, and how the steering learns the drag a body needs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "autoplay/AutoplaySettings.h"
#include "autoplay/GateChoice.h"
#include "autoplay/Steering.h"

namespace {

using autoplay::FightPolicy;
using autoplay::RunPolicy;
using EnumManager::checkMathamatics;
using EnumManager::GateType_Child;

TEST(AutoplaySettings, ReadsRunAndFightAndRefusesAnythingElse) {
    struct Case {
        std::string text;
        bool ok;
        RunPolicy run;
        FightPolicy fight;
    };
    const std::vector<Case> cases = {
        {"", true, RunPolicy::plus, FightPolicy::best},
        {"plus", true, RunPolicy::plus, FightPolicy::best},
        {"minus", true, RunPolicy::minus, FightPolicy::best},
        {"avoid,random", true, RunPolicy::avoid, FightPolicy::random},
        {"plus,miss", true, RunPolicy::plus, FightPolicy::miss},
        {"Plus", false, {}, {}},
        {"plus,", false, {}, {}},
        {",best", false, {}, {}},
        {"plus,best,more", false, {}, {}},
        {"sideways", false, {}, {}},
    };
    for (const Case& c : cases) {
        autoplay::AutoplaySettings s;
        s.run = RunPolicy::avoid;  // untouched on a refusal
        std::string error;
        EXPECT_EQ(autoplay::ParseAutoplay(c.text, s, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s.run, c.run) << c.text;
            EXPECT_EQ(s.fight, c.fight) << c.text;
        } else {
            EXPECT_EQ(s.run, RunPolicy::avoid) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

autoplay::GateAhead Gate(int lane, GateType_Child kind, checkMathamatics sign) {
    autoplay::GateAhead g;
    g.lane = lane;
    g.kind = kind;
    g.sign = sign;
    g.span = lane == 0 ? autoplay::Span{-8.5f, -0.5f} : autoplay::Span{0.5f, 8.5f};
    return g;
}

TEST(GateChoice, EachPolicyPassesTheRowWhereItShould) {
    const auto plusOrgan = [](int lane) {
        return Gate(lane, GateType_Child::organ, checkMathamatics::plus);
    };
    const auto minusOrgan = [](int lane) {
        return Gate(lane, GateType_Child::organ, checkMathamatics::minus);
    };
    const auto skill = [](int lane) {
        return Gate(lane, GateType_Child::skill, checkMathamatics::None);
    };
    struct Case {
        const char* name;
        RunPolicy policy;
        std::vector<autoplay::GateAhead> gates;
        float body;
        bool through;
        int side;  // -1 left of the centre line, +1 right, 0 either
    };
    const std::vector<Case> cases = {
        {"plus takes a single plus gate", RunPolicy::plus, {plusOrgan(1)}, -3.0f, true, 1},
        {"plus takes the plus of a pair",
         RunPolicy::plus,
         {minusOrgan(0), plusOrgan(1)},
         0.0f,
         true,
         1},
        {"plus takes an organ over a skill",
         RunPolicy::plus,
         {plusOrgan(0), skill(1)},
         4.0f,
         true,
         -1},
        {"plus takes a skill gate", RunPolicy::plus, {skill(0)}, 3.0f, true, -1},
        {"plus goes round a single minus gate", RunPolicy::plus, {minusOrgan(0)}, -4.0f, false, 1},
        {"minus takes the minus of a pair",
         RunPolicy::minus,
         {plusOrgan(0), minusOrgan(1)},
         -4.0f,
         true,
         1},
        {"minus goes round a plus gate", RunPolicy::minus, {plusOrgan(1)}, 4.0f, false, -1},
        {"avoid goes round a single gate", RunPolicy::avoid, {plusOrgan(0)}, -4.0f, false, 1},
        {"avoid goes round a skill gate", RunPolicy::avoid, {skill(1)}, 4.0f, false, -1},
    };
    const autoplay::Span bounds{-7.0f, 7.0f};
    for (const Case& c : cases) {
        autoplay::Obstruction row;
        row.gates = c.gates;
        const autoplay::PassLine line =
            autoplay::ChoosePassLine(c.policy, row, c.body, 1.2f, bounds);
        EXPECT_EQ(line.through, c.through) << c.name;
        EXPECT_GE(line.lateral, bounds.lo) << c.name;
        EXPECT_LE(line.lateral, bounds.hi) << c.name;
        if (c.side != 0) {
            EXPECT_GT(line.lateral * static_cast<float>(c.side), 0.5f) << c.name;
        }
        // A line that is not through a wanted gate keeps the body clear of every gate.
        if (!line.through) {
            for (const auto& g : c.gates) {
                EXPECT_TRUE(line.lateral + 1.2f <= g.span.lo || line.lateral - 1.2f >= g.span.hi)
                    << c.name;
            }
        }
    }
}

TEST(GateChoice, AHazardIsPassedOnTheSideWithRoomNearestTheBody) {
    autoplay::Obstruction wall;
    wall.kind = autoplay::Obstruction::Kind::hazard;
    wall.blocked = {-2.0f, 3.0f};
    const autoplay::Span bounds{-7.0f, 7.0f};
    const autoplay::PassLine fromLeft =
        autoplay::ChoosePassLine(RunPolicy::plus, wall, -1.0f, 1.2f, bounds);
    EXPECT_FALSE(fromLeft.through);
    EXPECT_LE(fromLeft.lateral, -3.2f);
    const autoplay::PassLine fromRight =
        autoplay::ChoosePassLine(RunPolicy::plus, wall, 2.5f, 1.2f, bounds);
    EXPECT_GE(fromRight.lateral, 4.2f);
}

// Two gates side by side as the level lays them: triggers 7.4 wide at lanes -4.5 and 4.5, a
// gap of 1.6 between them for a body 2.4 wide whose centre keeps 1.5 inside walls at +-9.
TEST(GateChoice, ARowWithNoClearLineIsPassedSquarelyThroughTheLeastBadGate) {
    const autoplay::Span left{-8.2f, -0.8f}, right{0.8f, 8.2f};
    const autoplay::Span bounds{-7.5f, 7.5f};
    const auto gate = [](int lane, GateType_Child kind, checkMathamatics sign, autoplay::Span s) {
        autoplay::GateAhead g;
        g.lane = lane;
        g.kind = kind;
        g.sign = sign;
        g.span = s;
        return g;
    };
    const auto skill = [&](int lane) {
        return gate(lane, GateType_Child::skill, checkMathamatics::None, lane == 0 ? left : right);
    };
    const auto organ = [&](int lane, checkMathamatics sign) {
        return gate(lane, GateType_Child::organ, sign, lane == 0 ? left : right);
    };
    struct Case {
        const char* name;
        RunPolicy policy;
        std::vector<autoplay::GateAhead> gates;
        float body;
        int lane;  // the gate passed
    };
    const std::vector<Case> cases = {
        {"avoid, both skills, body on the middle line: the left",
         RunPolicy::avoid,
         {skill(0), skill(1)},
         0.0f,
         0},
        {"avoid, both skills, body right: the nearer",
         RunPolicy::avoid,
         {skill(0), skill(1)},
         0.3f,
         1},
        {"minus, both skills: the nearer", RunPolicy::minus, {skill(0), skill(1)}, -5.0f, 0},
        {"avoid, an organ pair beside a skill: the skill",
         RunPolicy::avoid,
         {organ(0, checkMathamatics::plus), skill(1)},
         -6.0f,
         1},
    };
    for (const Case& c : cases) {
        autoplay::Obstruction row;
        row.gates = c.gates;
        const autoplay::PassLine line =
            autoplay::ChoosePassLine(c.policy, row, c.body, 1.2f, bounds);
        EXPECT_TRUE(line.forced) << c.name;
        EXPECT_FALSE(line.through) << c.name;
        // Squarely inside the one gate, clear of the other.
        const autoplay::Span in = c.lane == 0 ? left : right;
        const autoplay::Span other = c.lane == 0 ? right : left;
        EXPECT_GE(line.lateral - 1.2f, in.lo) << c.name;
        EXPECT_LE(line.lateral + 1.2f, in.hi) << c.name;
        EXPECT_TRUE(line.lateral + 1.2f < other.lo || line.lateral - 1.2f > other.hi) << c.name;
    }
    // With a gap wider than the body the row is passed between the gates.
    autoplay::Obstruction wide;
    wide.gates = {gate(0, GateType_Child::skill, checkMathamatics::None, {-8.2f, -1.5f}),
                  gate(1, GateType_Child::skill, checkMathamatics::None, {1.5f, 8.2f})};
    const autoplay::PassLine between =
        autoplay::ChoosePassLine(RunPolicy::avoid, wide, 2.0f, 1.2f, bounds);
    EXPECT_FALSE(between.forced);
    EXPECT_NEAR(between.lateral, 0.0f, 0.3f);
}

TEST(GateChoice, TheRowRightBehindAHazardChoosesItsSideAndAWantedGateKeepsItsPriority) {
    const autoplay::Span bounds{-7.5f, 7.5f};
    const auto hazard = [](autoplay::Span blocked, float ahead) {
        autoplay::Obstruction o;
        o.kind = autoplay::Obstruction::Kind::hazard;
        o.blocked = blocked;
        o.ahead = ahead;
        o.depth = 2.0f;
        return o;
    };
    const auto row = [](autoplay::GateAhead g, float ahead) {
        autoplay::Obstruction o;
        o.gates = {g};
        o.ahead = ahead;
        o.depth = 1.5f;
        return o;
    };
    const autoplay::GateAhead plusLeft =
        Gate(0, GateType_Child::organ, checkMathamatics::plus);  // -8.5 .. -0.5
    // An obstacle on the right half: passed on the left, where the plus gate behind it is.
    {
        const auto line = autoplay::PlanPassLine(
            RunPolicy::plus, {hazard({-1.5f, 8.5f}, 10.0f), row(plusLeft, 20.0f)}, 0.0f, 1.2f,
            bounds);
        EXPECT_LT(line.lateral, -2.7f);
    }
    // An obstacle over the left half, a plus gate on the left right behind it: no clear line
    // leads to the gate, and the gate comes first.
    {
        const auto line = autoplay::PlanPassLine(
            RunPolicy::plus, {hazard({-8.5f, 1.5f}, 10.0f), row(plusLeft, 16.0f)}, 2.0f, 1.2f,
            bounds);
        EXPECT_TRUE(line.through);
        EXPECT_LT(line.lateral, -1.0f);
        // `avoid` keeps clear of the obstacle (and of the gate after it).
        const auto clear = autoplay::PlanPassLine(
            RunPolicy::avoid, {hazard({-8.5f, 1.5f}, 10.0f), row(plusLeft, 16.0f)}, 2.0f, 1.2f,
            bounds);
        EXPECT_GT(clear.lateral, 2.7f);
    }
    // A trampoline first is passed over whatever the line; the wall after it decides.
    {
        autoplay::Obstruction pad;
        pad.kind = autoplay::Obstruction::Kind::trampoline;
        pad.blocked = {-8.0f, 8.0f};
        pad.ahead = 2.0f;
        pad.landing = 42.0f;
        const auto line = autoplay::PlanPassLine(
            RunPolicy::avoid, {pad, hazard({-1.5f, 8.5f}, 60.0f)}, 0.0f, 1.2f, bounds);
        EXPECT_LT(line.lateral, -2.7f);
        EXPECT_EQ(autoplay::PlanPassLine(RunPolicy::avoid, {pad}, 3.0f, 1.2f, bounds).lateral,
                  0.0f);
    }
}

TEST(GateChoice, ARaisedGateIsJumpedThroughWhenWantedAndPassedUnderOtherwise) {
    const autoplay::Span bounds{-7.5f, 7.5f};
    autoplay::GateAhead plus = Gate(1, GateType_Child::organ, checkMathamatics::plus);
    plus.raised = true;
    autoplay::Obstruction row;
    row.gates = {plus};
    const autoplay::PassLine jump =
        autoplay::ChoosePassLine(RunPolicy::plus, row, -4.0f, 1.2f, bounds);
    EXPECT_TRUE(jump.through);
    EXPECT_TRUE(jump.jump);
    EXPECT_GT(jump.lateral, 0.5f);
    // `avoid` stays where it is, under the gate.
    const autoplay::PassLine under =
        autoplay::ChoosePassLine(RunPolicy::avoid, row, 4.0f, 1.2f, bounds);
    EXPECT_FALSE(under.through);
    EXPECT_FALSE(under.jump);
    EXPECT_FLOAT_EQ(under.lateral, 4.0f);
}

TEST(Steering, LearnsTheBodysResponseAndClosesTheGapWithoutOvershooting) {
    // The body moves a fixed but unknown number of screen pixels per pixel dragged, and the
    // drag shows a frame late, as it does in the game.
    for (float truth : {0.3f, 1.0f, 4.0f}) {
        autoplay::Steering steering;
        float body = 0.0f, pendingDrag = 0.0f;
        const float goal = 200.0f;
        float worst = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            const float moved = pendingDrag * truth;
            body += moved;
            steering.Observe(pendingDrag, moved);
            pendingDrag = steering.Drag(goal - body, 720.0f);
            EXPECT_LE(std::fabs(pendingDrag), 0.035f * 720.0f + 1e-3f);
            if (frame > 60) worst = std::max(worst, std::fabs(goal - body));
        }
        EXPECT_LT(worst, 4.0f) << "response " << truth;
        EXPECT_NEAR(steering.response(), truth, 0.25f * truth) << "response " << truth;
    }
}

}  // namespace
