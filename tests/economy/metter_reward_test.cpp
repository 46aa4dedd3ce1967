// The mid-track dial: where the needle swings, where the miss wedge goes, and what a tap pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "economy/MetterReward.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "runner/MidPathRobotButtonManager.h"
#include "support/EngineFixture.h"

namespace {

class MetterRewardTest : public testing_support::EngineTest {
  protected:
    // A dial whose wedge stands at `wedge` degrees once enabled.
    MetterReward& Dial(int wedge, bool forMidPath = true) {
        auto& go = engine::GameObject::Create("Dial");
        go.SetActive(false);
        auto& meter = go.AddComponent<MetterReward>();
        meter.missObjParent = engine::GameObject::Create("MissWedge", &go.transform()).transform();
        meter.Needle = engine::GameObject::Create("Needle", &go.transform()).transform();
        meter.leftValue = wedge;
        meter.rightValue = wedge + 1;
        if (forMidPath) {
            auto& button = engine::GameObject::Create("Button");
            meter.midPathRobotButtonManager = button.AddComponent<MidPathRobotButtonManager>();
        }
        go.SetActive(true);
        return meter;
    }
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
    PointNeedle(m, -80.0f);
    EXPECT_EQ(m.GetReward(), 0.0f);
}

TEST_F(MetterRewardTest, NeedleSweepsAcrossTheDialOncePerSecondOfGameTime) {
    EXPECT_FLOAT_EQ(MetterReward::NeedleAngleAt(0.0), -90.0f);
    EXPECT_FLOAT_EQ(MetterReward::NeedleAngleAt(0.5), 0.0f);
    EXPECT_FLOAT_EQ(MetterReward::NeedleAngleAt(1.0), 90.0f);
    EXPECT_FLOAT_EQ(MetterReward::NeedleAngleAt(1.5), 0.0f);
    EXPECT_FLOAT_EQ(MetterReward::NeedleAngleAt(2.25), -45.0f);

    MetterReward& m = Dial(45);
    EXPECT_TRUE(m.startRot);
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
        engine::Random::SeedStreams(seed);
        std::vector<int> out;
        for (int i = 0; i < 40; ++i) {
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
    EXPECT_NE(std::set<int>(a.begin(), a.end()).size(), 1u);
}

}  // namespace
