// The mid-track dial: where the needle swings, where the miss wedge goes, and what a tap pays;
// and the skill bar over a fight skill button: where the arrow slides, what its label reads, and
// what a press stops and returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/Constant.h"
#include "core/NumberText.h"
#include "economy/MetterReward.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "fight/BarManager.h"
#include "fight/SkillButtonsManager.h"
#include "fight/SkillButtonsRobort.h"
#include "flow/GameManager.h"
#include "runner/MidPathRobotButtonManager.h"
#include "support/EngineFixture.h"
#include "support/GameLevel.h"

namespace {

// Builds dials with a known wedge and a needle that can be held at a chosen angle, so that hits
// and misses can be checked without waiting for the sweep.
class MetterRewardTest : public testing_support::EngineTest {
  protected:
    // A dial whose wedge stands at `wedge` degrees once enabled.
    MetterReward& Dial(int wedge, bool forMidPath = true) {
        auto& go = engine::GameObject::Create("Dial");
        // The wedge is drawn when the dial is enabled, so the range has to be set while it is
        // inactive.
        go.SetActive(false);
        auto& meter = go.AddComponent<MetterReward>();
        meter.missObjParent = engine::GameObject::Create("MissWedge", &go.transform()).transform();
        meter.Needle = engine::GameObject::Create("Needle", &go.transform()).transform();
        meter.leftValue = wedge;
        // The right end is exclusive: a range from 30 to 31 can only give 30, which turns the
        // random draw into a fixed wedge.
        meter.rightValue = wedge + 1;
        if (forMidPath) {
            auto& button = engine::GameObject::Create("Button");
            meter.midPathRobotButtonManager = button.AddComponent<MidPathRobotButtonManager>();
        }
        go.SetActive(true);
        return meter;
    }
    // Sets the needle by hand. The sweep has to be off, or the next frame would overwrite the
    // angle.
    static void PointNeedle(MetterReward& m, float degrees) {
        m.startRot = false;  // hold it still
        m.Needle->SetLocalEulerAngles({0, 0, degrees});
    }
};

TEST_F(MetterRewardTest, NeedleInsideTheWedgeMissesAndOutsideHits) {
    struct Case {
        int wedge;
        float needle;
        float reward;
    };
    // A needle less than 10 degrees from the wedge misses. For a wedge at 30, 39.9 and 20.1 pay
    // nothing while 40.5 and 19.5 pay 50. The sign matters: wedge -40 with needle 40 is 80 degrees
    // apart and hits.
    const Case cases[] = {
        {30, 30.0f, 0.0f},
        {30, 39.9f, 0.0f},
        {30, 20.1f, 0.0f},
        {30, 40.5f, 50.0f},
        {30, 19.5f, 50.0f},
        {-40, -40.0f, 0.0f},
        {-40, -49.0f, 0.0f},
        {-40, -29.5f, 50.0f},
        {-40, 40.0f, 50.0f},
        {60, -60.0f, 50.0f},
        {-70, -90.0f, 50.0f},
        // A wedge near 0 catches the needle on both sides of 0.
        {3, -5.0f, 0.0f},
        {-3, 5.0f, 0.0f},
        {0, 0.0f, 0.0f},
        {2, -8.5f, 50.0f},
    };
    for (const Case& c : cases) {
        MetterReward& m = Dial(c.wedge);
        EXPECT_EQ(m.currentPos(), c.wedge);
        // Euler angles read back as 0 to 360, so a wedge at -40 is found at 320.
        EXPECT_FLOAT_EQ(
            m.missObjParent->localEulerAngles().z,
            c.wedge < 0 ? 360.0f + static_cast<float>(c.wedge) : static_cast<float>(c.wedge));
        PointNeedle(m, c.needle);
        EXPECT_EQ(m.NeedleInMissZone(), c.reward == 0.0f) << c.wedge << " / " << c.needle;
        EXPECT_EQ(m.GetReward(), c.reward) << c.wedge << " / " << c.needle;
        // Asking again gives the same answer (nothing is flipped by the first call).
        EXPECT_EQ(m.GetReward(), c.reward) << c.wedge << " / " << c.needle;
    }
}

TEST_F(MetterRewardTest, AMeterForNeitherUseRewardsNothing) {
    MetterReward& m = Dial(30, false);
    // The needle is 110 degrees from the wedge, which would pay 50 on a mid-path dial. The zero
    // therefore comes from the missing button manager, not from a miss.
    PointNeedle(m, -80.0f);
    EXPECT_EQ(m.GetReward(), 0.0f);
}

TEST_F(MetterRewardTest, NeedleSweepsAcrossTheDialOncePerSecondOfGameTime) {
    // The time folds back and forth between 0 and 1 and is spread over 180 degrees from -90. At
    // 2.25 s it folds to 0.25, giving -90 + 0.25 * 180 = -45.
    EXPECT_FLOAT_EQ(MetterReward::NeedleAngleAt(0.0), -90.0f);
    EXPECT_FLOAT_EQ(MetterReward::NeedleAngleAt(0.5), 0.0f);
    EXPECT_FLOAT_EQ(MetterReward::NeedleAngleAt(1.0), 90.0f);
    EXPECT_FLOAT_EQ(MetterReward::NeedleAngleAt(1.5), 0.0f);
    EXPECT_FLOAT_EQ(MetterReward::NeedleAngleAt(2.25), -45.0f);

    MetterReward& m = Dial(45);
    EXPECT_TRUE(m.startRot);
    // Both start outside the dial's range on the wrong side, so the first reading replaces them.
    float lo = 1000.0f, hi = -1000.0f;
    bool sawMiss = false, sawHit = false;
    for (int i = 0; i < 75; ++i) {
        Frames(1);
        const float a = m.NeedleAngle();
        EXPECT_NEAR(a, MetterReward::NeedleAngleAt(engine::Time::timeAsDouble()), 1e-3);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
        (m.NeedleInMissZone() ? sawMiss : sawHit) = true;
    }
    EXPECT_LT(lo, -80.0f);
    EXPECT_GT(hi, 80.0f);
    EXPECT_TRUE(sawMiss && sawHit);
}

TEST_F(MetterRewardTest, WedgeIsDrawnFromItsRangeOnTheRulesStream) {
    auto wedges = [this](std::uint64_t seed) {
        // Reseeding on each call restarts the streams, so two calls with the same seed must give
        // the same forty wedges.
        engine::Random::SeedStreams(seed);
        std::vector<int> out;
        for (int i = 0; i < 40; ++i) {
            // Dial opens the meter at once with a range of one value. It is closed again, given
            // the full range and reopened, and only the wedge of that second opening is recorded.
            MetterReward& m = Dial(0);
            m.gameObject().SetActive(false);
            m.leftValue = -70;
            m.rightValue = 71;
            m.gameObject().SetActive(true);  // each opening draws again
            out.push_back(m.currentPos());
        }
        return out;
    };
    const std::vector<int> a = wedges(7);
    EXPECT_EQ(a, wedges(7));
    for (int w : a) {
        EXPECT_GE(w, -70);
        EXPECT_LT(w, 71);
    }
    // A wedge stuck at one value would pass the range checks and the repeat check, so at least two
    // different values are required.
    EXPECT_NE(std::set<int>(a.begin(), a.end()).size(), 1u);
}

// ---- the skill bar ---------------------------------------------------------------------------

// The first skill button of the game's fight panel, its card shown as a turn shows it.
SkillButtonsRobort& ShownButton(testing_support::GameLevel& level) {
    level.Frames(40);  // the buttons are set up a second in
    GameManager& gm = level.gm();
    gm.robortFightPanel->SetActive(true);
    gm.robortFightPanel->transform().GetChild(0)->SetLocalScale(engine::Vec3(1.0f));
    SkillButtonsRobort& b = *SkillButtonsManager::instance->sd.at(0);
    b.gameObject().SetActive(true);
    // Called last, when the panel, the card and the button are all showing; the tests read the
    // arrow's end points from the meter only after this.
    b.FitMeterToBar();
    return b;
}

TEST(SkillBarMeterTest, TheArrowSweepsTheBarAndItsLabelReadsTheSegmentUnderIt) {
    testing_support::GameLevel level(5, [] {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(3);
    });
    SkillButtonsRobort& b = ShownButton(level);
    b.damageForSkill = 40.0f;
    MetterReward& m = *b.metterReward;
    ASSERT_EQ(m.skillButtonsRobort.get(), &b);
    EXPECT_FALSE(m.IsMidPathDial());
    EXPECT_TRUE(m.startRot) << "showing the card starts the sweep";
    // On the skill bar these two hold local x positions, not angles: the arrow's x is compared
    // with them below.
    const float left = m.leftSideMaxAngleEnd;
    const float right = m.rightSideMaxAngleEnd;
    ASSERT_LT(left, right);
    std::set<float> read;
    // Each starts at the opposite end, so the checks after the loop pass only if the arrow really
    // travelled both ways.
    float lo = right, hi = left;
    for (int i = 0; i < 75; ++i) {
        level.Frames(1);
        const float x = m.NeedleArrow->localPosition().x;
        // The same fold as the dial's: at 1.25 s it gives 0.75, so the arrow stands three quarters
        // of the way from left to right.
        EXPECT_NEAR(x, left + (right - left) * MetterReward::PingPong01(engine::Time::time()),
                    1e-2f);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        const BarManager* under = b.SegmentUnderArrow();
        ASSERT_NE(under, nullptr);
        // damagePerc counts in tenths of the skill's damage. With 40 set above, a value of 5 would
        // read 5 / 10 * 40 = 20 pt.
        EXPECT_EQ(m.variableText->text,
                  "Damage : " + MyCurrency::text::ShortestFloat(under->damagePerc / 10.0f * 40.0f) +
                      " pt");
        read.insert(under->damagePerc);
    }
    // One sweep reaches both ends and reads every kind of segment, the miss among them.
    EXPECT_LT(lo, left + 20.0f);
    EXPECT_GT(hi, right - 20.0f);
    // The expected values are gathered from the bar's own segments, so the test does not depend on
    // which percentages the level sets up.
    std::set<float> kinds;
    for (const auto& s : b.misshitObjects) kinds.insert(s->GetComponent<BarManager>()->damagePerc);
    EXPECT_EQ(read, kinds);
    EXPECT_TRUE(read.count(0.0f));
}

TEST(SkillBarMeterTest, APressStopsTheArrowWhereItIsAndReturnsItsPlace) {
    testing_support::GameLevel level(5, [] {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(3);
    });
    SkillButtonsRobort& b = ShownButton(level);
    MetterReward& m = *b.metterReward;
    level.Frames(7);
    // Read before the press, so the returned value can be compared with where the arrow stood at
    // that moment.
    const float at = m.NeedleArrow->localPosition().x;
    // For a skill button GetReward returns the arrow's x instead of a payment, and it also stops
    // the sweep. Unlike on the dial, the call changes state.
    EXPECT_FLOAT_EQ(m.GetReward(), at);
    EXPECT_FALSE(m.startRot);
    EXPECT_TRUE(engine::Log::Contains("Meter arrow at " + MyCurrency::text::ShortestFloat(at)));
    level.Frames(10);
    EXPECT_FLOAT_EQ(m.NeedleArrow->localPosition().x, at) << "stopped until the next turn";
    // The next turn starts it again.
    m.StartRotation();
    level.Frames(3);
    // Only movement is checked, not a direction or distance, since the arrow's place follows the
    // clock.
    EXPECT_NE(m.NeedleArrow->localPosition().x, at);
}

}  // namespace
