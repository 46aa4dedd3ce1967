/*
 * Checks when coroutines resume, in which order, and what stops them. Routines append labels,
 * often with the frame number, to a log on their component, and tests compare that log after
 * stepping frames. Starting a routine runs it at once up to its first wait; after that it advances
 * in the routine phase of later frames, in start order. The remaining tests stop routines by id,
 * all together, by deactivating the object or by destroying the owner, and use RoutineCount to see
 * that none linger.
 */
#include "engine/input/Input.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class Seq : public engine::Component {
  public:
    std::vector<std::string> log;
    bool flag = false;

    // Goes through both clocks in turn; the second wait begins only in the frame that ends the
    // first.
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
            // The wait follows the last entry as well, so the routine needs a third resume, which
            // logs nothing, before it ends.
            co_await engine::NextFrame{};
        }
    }
    engine::Routine Waiter() {
        // The condition reads the flag through this each time it is checked, so a test can release
        // the routine simply by setting the field.
        co_await engine::WaitUntil{[this] { return flag; }};
        log.push_back("flag");
    }
    engine::Routine Inner() {
        log.push_back("inner");
        co_await engine::NextFrame{};
        log.push_back("inner done");
    }
    engine::Routine Outer() {
        // Awaiting another routine runs it in place. The outer one continues in the same frame in
        // which the inner one ends, with no extra frame between them.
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
    // The real wait began in frame 30, and 15 frames of 1/30 s make 0.5 s, hence frame 45. At
    // scale 0 a scaled wait would not advance.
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
    // f0 and "inner" are written by the starts themselves. Frame 1 adds three entries in start
    // order, frame 2 adds f2, frame 3 ends Frames3 silently, and frame 4 sees the flag.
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
    // Had the Waiter survived the deactivation, it would now log "flag"; the unchanged log shows
    // that reactivating the object does not revive it.
    s.flag = true;
    go.SetActive(true);
    Frames(2);
    EXPECT_EQ(s.log, std::vector<std::string>{"f0"});
    s.StartCoroutine(s.Frames3());
    s.StopAllCoroutines();
    Frames(2);
    EXPECT_EQ(world().RoutineCount(), 0u);
}

// A wait set during a frame is over in a later frame's routine phase at the earliest, whether
// the routine was started in Start, in Update or in the routine phase itself.
TEST_F(RoutineTest, OneFrameWaitStartedInAFrameResumesInTheNextFrame) {
    struct Starter : engine::Component {
        std::vector<std::string> log;
        // The label is taken by value so that it is kept in the coroutine frame; a reference to
        // the caller's temporary would dangle after the first wait.
        engine::Routine WaitOnce(std::string label) {
            log.push_back(label + " start@" + std::to_string(engine::Time::frameCount()));
            co_await engine::NextFrame{};
            log.push_back(label + " resume@" + std::to_string(engine::Time::frameCount()));
        }
        engine::Routine Already(std::string label) {
            // A condition that is already true still costs a frame: started in frame 1, it resumes
            // in frame 2. The zero-second wait below behaves alike.
            co_await engine::WaitUntil{[] { return true; }};
            log.push_back(label + " resume@" + std::to_string(engine::Time::frameCount()));
        }
        engine::Routine NoTime(std::string label) {
            co_await engine::WaitForSeconds{0.0f};
            log.push_back(label + " resume@" + std::to_string(engine::Time::frameCount()));
        }
        engine::Routine Chain() {
            co_await engine::NextFrame{};
            StartCoroutine(WaitOnce("routine"));  // started inside the routine phase of frame 2
        }
        void Start() override {
            StartCoroutine(WaitOnce("start"));
            StartCoroutine(Chain());
        }
        void Update() override {
            // Limits the starts to frame 1, the same frame in which Start ran, so both origins can
            // be compared in one log.
            if (engine::Time::frameCount() != 1) return;
            StartCoroutine(WaitOnce("update"));
            StartCoroutine(Already("condition"));
            StartCoroutine(NoTime("time"));
        }
    };
    auto& s = engine::GameObject::Create().AddComponent<Starter>();
    Frames(4);
    // Same-frame resumptions run in start order: Chain was started before the Update ones.
    EXPECT_EQ(s.log,
              (std::vector<std::string>{"start start@1", "update start@1", "start resume@2",
                                        "routine start@2", "update resume@2", "condition resume@2",
                                        "time resume@2", "routine resume@3"}));
}

// A routine that never ends on its own: only the owner's destruction can stop it, whether the
// object goes or just the component.
TEST_F(RoutineTest, DestroyedOwnerStopsRoutine) {
    struct Forever : engine::Component {
        // Points at a counter in the test, which can still be read after the component is gone.
        int* ticks = nullptr;
        engine::Routine Tick() {
            for (;;) {
                ++*ticks;
                co_await engine::NextFrame{};
            }
        }
    };
    for (const bool componentOnly : {false, true}) {
        SCOPED_TRACE(componentOnly ? "component destroyed" : "object destroyed");
        int ticks = 0;
        auto& go = engine::GameObject::Create();
        auto& f = go.AddComponent<Forever>();
        // Must be set before the routine starts, because Tick increments through it before its
        // first wait.
        f.ticks = &ticks;
        f.StartCoroutine(f.Tick());
        Frames(2);
        // One tick from the start itself and one for each of the two frames.
        EXPECT_EQ(ticks, 3);
        EXPECT_EQ(world().RoutineCount(), 1u);
        if (componentOnly) {
            engine::Destroy(f);
        } else {
            engine::Destroy(go);
        }
        Frames(3);
        // A surviving routine would have reached 6 after three more frames.
        EXPECT_EQ(ticks, 3);
        EXPECT_EQ(world().RoutineCount(), 0u);
        // In this round the object outlived its component, so it is removed separately.
        if (componentOnly) engine::Destroy(go);
    }
}

}  // namespace
