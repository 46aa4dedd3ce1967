#include "engine/input/Input.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class Seq : public engine::Component {
  public:
    std::vector<std::string> log;
    bool flag = false;

    engine::Routine Timed() {
        log.push_back("begin");
        co_await engine::WaitForSeconds{0.5f};
        log.push_back("scaled@" + std::to_string(engine::Time::frameCount()));
        co_await engine::WaitForSecondsRealtime{0.5f};
        log.push_back("real@" + std::to_string(engine::Time::frameCount()));
    }
    engine::Routine Frames3() {
        for (int i = 0; i < 3; ++i) {
            log.push_back("f" + std::to_string(engine::Time::frameCount()));
            co_await engine::NextFrame{};
        }
    }
    engine::Routine Waiter() {
        co_await engine::WaitUntil{[this] { return flag; }};
        log.push_back("flag");
    }
    engine::Routine Inner() {
        log.push_back("inner");
        co_await engine::NextFrame{};
        log.push_back("inner done");
    }
    engine::Routine Outer() {
        co_await Inner();
        log.push_back("outer done");
    }
};

using RoutineTest = EngineTest;

TEST_F(RoutineTest, ScaledAndRealTime) {
    auto& s = engine::GameObject::Create().AddComponent<Seq>();
    s.StartCoroutine(s.Timed());
    EXPECT_EQ(s.log, std::vector<std::string>{"begin"});  // runs at once to the first wait
    engine::Time::SetTimeScale(0.5f);
    Frames(29, 1.0f / 30.0f);  // 0.483 s scaled: not yet
    EXPECT_EQ(s.log.size(), 1u);
    Frames(1, 1.0f / 30.0f);  // frame 30: 0.5 s scaled
    ASSERT_EQ(s.log.size(), 2u);
    EXPECT_EQ(s.log[1], "scaled@30");
    engine::Time::SetTimeScale(0.0f);  // real time still passes
    Frames(15, 1.0f / 30.0f);
    ASSERT_EQ(s.log.size(), 3u);
    EXPECT_EQ(s.log[2], "real@45");
}

TEST_F(RoutineTest, NextFrameConditionAndNesting) {
    auto& s = engine::GameObject::Create().AddComponent<Seq>();
    s.StartCoroutine(s.Frames3());
    s.StartCoroutine(s.Waiter());
    s.StartCoroutine(s.Outer());
    Frames(3);
    s.flag = true;
    Frames(1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"f0", "inner", "f1", "inner done", "outer done",
                                               "f2", "flag"}));
    EXPECT_EQ(world().RoutineCount(), 0u);
}

TEST_F(RoutineTest, StopOneStopAllAndDeactivation) {
    auto& go = engine::GameObject::Create();
    auto& s = go.AddComponent<Seq>();
    auto id = s.StartCoroutine(s.Frames3());
    s.StartCoroutine(s.Waiter());
    s.StopCoroutine(id);
    Frames(3);
    EXPECT_EQ(s.log, std::vector<std::string>{"f0"});
    EXPECT_EQ(world().RoutineCount(), 1u);
    // Disabling the component does not stop routines; deactivating the object does.
    s.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(world().RoutineCount(), 1u);
    go.SetActive(false);
    Frames(1);
    EXPECT_EQ(world().RoutineCount(), 0u);
    s.flag = true;
    go.SetActive(true);
    Frames(2);
    EXPECT_EQ(s.log, std::vector<std::string>{"f0"});
    s.StartCoroutine(s.Frames3());
    s.StopAllCoroutines();
    Frames(2);
    EXPECT_EQ(world().RoutineCount(), 0u);
}

TEST_F(RoutineTest, DestroyedOwnerStopsRoutine) {
    auto& go = engine::GameObject::Create();
    auto& s = go.AddComponent<Seq>();
    s.StartCoroutine(s.Frames3());
    engine::Destroy(go);
    Frames(3);
    EXPECT_EQ(world().RoutineCount(), 0u);
}

}  // namespace
