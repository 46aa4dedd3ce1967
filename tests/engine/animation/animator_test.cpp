#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::Animator;
using engine::AnimatorController;

constexpr float kStep = 0.02f;  // divides the lengths below exactly enough for frame counting

// Idle and Run loop; Jump plays once and returns to Run at its end; Fight is entered from any
// state while "IsRobot" holds.
std::shared_ptr<AnimatorController> RunnerController() {
    auto c = std::make_shared<AnimatorController>("Runner");
    c->AddBool("IsGameRunning")
        .AddBool("IsRobot")
        .AddState({.name = "Idle", .length = 1.0f, .loop = true})
        .AddState({.name = "Run", .length = 0.5f, .loop = true})
        .AddState({.name = "Jump", .length = 0.4f})
        .AddState({.name = "Fight", .length = 1.0f, .loop = true})
        .AddTransition({.from = "Idle", .to = "Run", .conditions = {{"IsGameRunning", true}}})
        .AddTransition({.from = "Run", .to = "Idle", .conditions = {{"IsGameRunning", false}}})
        .AddTransition({.from = "Jump", .to = "Run", .exitTime = 1.0f})
        .AddTransition({.fromAnyState = true, .to = "Fight", .conditions = {{"IsRobot", true}}})
        .AddTransition({.from = "Fight", .to = "Idle", .conditions = {{"IsRobot", false}}});
    return c;
}

class AnimatorTest : public ::testing::Test {
  protected:
    void Frames(int n) { eng.RunFrames(n, kStep); }
    Animator& Make(std::shared_ptr<const AnimatorController> c) {
        return engine::GameObject::Create("Figure").AddComponent<Animator>(std::move(c));
    }
    engine::Engine eng;
};

TEST_F(AnimatorTest, TransitionsFollowTheirBoolsAndExitTimes) {
    Animator& a = Make(RunnerController());
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));  // the first state is the default

    Frames(3);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
    a.SetBool("IsGameRunning", true);
    EXPECT_TRUE(a.GetBool("IsGameRunning"));
    Frames(1);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Run"));
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().normalizedTime, 0.0f);  // entered from its start

    // A state played directly returns through its exit-time transition, not before its end.
    a.Play("Jump");
    Frames(19);  // 0.38 s of 0.4 s
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Jump"));
    Frames(2);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Run"));

    // Any-state transition wins, and does not restart its own target while the bool holds.
    a.SetBool("IsRobot", true);
    Frames(1);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Fight"));
    Frames(10);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Fight"));
    EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 0.2f, 1e-4f);

    a.SetBool("IsRobot", false);
    a.SetBool("IsGameRunning", false);
    Frames(1);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
}

TEST_F(AnimatorTest, ExitTimeOnALoopingStateWaitsForThatPointOfThePass) {
    auto c = std::make_shared<AnimatorController>("Loop");
    c->AddBool("Stop")
        .AddState({.name = "Spin", .length = 1.0f, .loop = true})
        .AddState({.name = "Rest", .length = 1.0f})
        .AddTransition(
            {.from = "Spin", .to = "Rest", .conditions = {{"Stop", true}}, .exitTime = 0.9f});
    Animator& a = Make(c);
    Frames(110);  // 2.2 passes
    a.SetBool("Stop", true);
    Frames(30);  // 2.8: not yet
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Spin"));
    Frames(6);  // past 2.9
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Rest"));
}

TEST_F(AnimatorTest, PlayRestartsAStateAndIgnoresUnknownNames) {
    Animator& a = Make(RunnerController());
    Frames(10);
    a.Play("Idle");  // the current state, entered again
    Frames(25);
    EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 0.5f, 1e-4f);
    a.Play("Idle");
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().normalizedTime, 0.0f);
    a.Play("Idle", 0.25f);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().normalizedTime, 0.25f);

    engine::Log::Clear();
    a.Play("NoSuchState");
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
    EXPECT_TRUE(engine::Log::Contains("NoSuchState", engine::LogLevel::Warning));
    EXPECT_FALSE(a.HasState("NoSuchState"));
    EXPECT_TRUE(a.HasState("Jump"));
    EXPECT_TRUE(a.HasState(Animator::StringToHash("Jump")));

    a.SetBool("NoSuchBool", true);
    EXPECT_FALSE(a.GetBool("NoSuchBool"));
    EXPECT_TRUE(engine::Log::Contains("NoSuchBool", engine::LogLevel::Warning));
}

TEST_F(AnimatorTest, NormalisedTimeAdvancesWithSpeedAndTimeScaleAndKeepsGrowing) {
    auto c = std::make_shared<AnimatorController>("Timing");
    c->AddState({.name = "Loop", .length = 2.0f, .loop = true})
        .AddState({.name = "Once", .length = 0.5f});
    Animator& a = Make(c);

    a.speed = 0.5f;
    Frames(50);  // 1 s at half speed over 2 s
    EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().length, 2.0f);

    a.speed = 3.0f;
    Frames(150);  // + 3 s at triple speed: 4.5 more passes
    EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 4.75f, 1e-3f);

    a.speed = -1.0f;  // treated as stopped, never backwards
    Frames(10);
    EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 4.75f, 1e-3f);

    // A finished one-shot state holds its clock past 1 as engines report it.
    a.speed = 1.0f;
    a.Play("Once");
    Frames(50);
    EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 2.0f, 1e-3f);

    // Scaled time stops with the game; an animator on unscaled time does not.
    a.Play("Loop");
    engine::Time::SetTimeScale(0.0f);
    Frames(20);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().normalizedTime, 0.0f);
    a.unscaledTime = true;
    Frames(20);
    EXPECT_NEAR(a.GetCurrentStateInfo().normalizedTime, 0.2f, 1e-4f);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassInTimeOrder) {
    std::vector<std::string> fired;
    auto c = std::make_shared<AnimatorController>("Events");
    // Added out of order on purpose: firing follows time.
    c->AddState({.name = "Punch",
                 .length = 0.5f,
                 .loop = true,
                 .events = {{.normalizedTime = 0.5f, .name = "hit"},
                            {.normalizedTime = 0.0f,
                             .name = "wind",
                             .callback =
                                 [&](engine::GameObject& go) {
                                     fired.push_back("callback:" + go.name);
                                 }}}})
        .AddState(
            {.name = "Walk", .length = 1.0f, .events = {{0.5f, "step", {}}, {1.0f, "end", {}}}});
    Animator& a = Make(c);
    a.onEvent = [&](std::string_view n) { fired.emplace_back(n); };

    Frames(63);  // 1.26 s: 2.52 passes
    const std::vector<std::string> expect = {"callback:Figure", "wind", "hit",
                                             "callback:Figure", "wind", "hit",
                                             "callback:Figure", "wind", "hit"};
    EXPECT_EQ(fired, expect);

    // One long tick crossing several passes still fires every pass.
    fired.clear();
    a.Play("Punch", 0.75f);
    a.Tick(1.0f);  // 0.75 -> 2.75, the entry point itself has no event
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "hit"), 2);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "wind"), 2);

    // Held still (time scale 0), an event at the current point fires once, not every frame.
    fired.clear();
    a.Play("Punch");
    for (int i = 0; i < 3; ++i) a.Tick(0.0f);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "wind"), 1);

    // A one-shot state fires its events once, however long it is held.
    fired.clear();
    a.Play("Walk");
    Frames(200);
    EXPECT_EQ(fired, (std::vector<std::string>{"step", "end"}));
}

TEST_F(AnimatorTest, AnEventThatPlaysAnotherStateEndsTheOldStatesEvents) {
    auto c = std::make_shared<AnimatorController>("Chain");
    int late = 0;
    Animator* self = nullptr;
    c->AddState({.name = "A",
                 .length = 1.0f,
                 .events = {{0.5f, "go", [&](engine::GameObject&) { self->Play("B"); }},
                            {0.5f, "late", [&](engine::GameObject&) { ++late; }}}})
        .AddState({.name = "B", .length = 1.0f});
    Animator& a = Make(c);
    self = &a;
    a.Tick(0.75f);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("B"));
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().normalizedTime, 0.0f);
    EXPECT_EQ(late, 0);
}

TEST_F(AnimatorTest, PoseFunctionMovesChildrenWithThePassTime) {
    std::vector<float> seen;
    auto c = std::make_shared<AnimatorController>("Pose");
    c->AddState({.name = "Swing",
                 .length = 1.0f,
                 .loop = true,
                 .pose =
                     [&](engine::GameObject& go, float t) {
                         seen.push_back(t);
                         go.transform().children().front()->SetLocalPosition({0.0f, t, 0.0f});
                     }})
        .AddState({.name = "Fall", .length = 1.0f, .pose = [&](engine::GameObject&, float t) {
                       seen.push_back(t);
                   }});
    Animator& a = Make(c);
    engine::GameObject& arm = engine::GameObject::Create("Arm", &a.transform());
    a.Tick(1.25f);
    EXPECT_NEAR(seen.back(), 0.25f, 1e-5f);  // the pass time, not the total
    EXPECT_NEAR(arm.transform().localPosition().y, 0.25f, 1e-5f);
    a.Play("Fall");
    a.Tick(3.0f);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);  // a one-shot pose holds its last frame
}

// Turns its object half round in LateUpdate once `turn` is set, after the animators' tick.
class TurnLate final : public engine::Component {
  public:
    bool turn = false;
    void LateUpdate() override {
        if (turn) transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        turn = false;
    }
};

TEST_F(AnimatorTest, ACulledPoseIsWrittenOnlyWhereACameraSeesIt) {
    // The pose writes the pass time into the object's only child; "Beep" fires half way.
    std::vector<std::string> events;
    auto c = std::make_shared<AnimatorController>("Culled");
    c->AddState({.name = "Sway",
                 .length = 1.0f,
                 .loop = true,
                 .events = {{.normalizedTime = 0.5f, .name = "Beep"}},
                 .pose =
                     [](engine::GameObject& go, float t) {
                         go.transform().children().front()->SetLocalPosition({0.0f, t, 0.0f});
                     }})
        .AddState({.name = "Other", .length = 1.0f, .pose = [](engine::GameObject& go, float) {
                       go.transform().children().front()->SetLocalPosition({9.0f, 9.0f, 9.0f});
                   }});
    engine::GameObject& camGo = engine::GameObject::Create("Camera");
    camGo.AddComponent<engine::Camera>().farClipPlane = 100.0f;
    TurnLate& turner = camGo.AddComponent<TurnLate>();

    auto make = [&](engine::Vec3 at) -> Animator& {
        Animator& a = Make(c);
        a.cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
        a.cullingRadius = 2.0f;
        a.onEvent = [&](std::string_view e) { events.emplace_back(e); };
        a.transform().SetPosition(at);
        engine::GameObject::Create("Arm", &a.transform());
        return a;
    };
    auto armY = [](const Animator& a) { return a.transform().GetChild(0)->localPosition().y; };
    Animator& ahead = make({0.0f, 0.0f, 50.0f});
    Animator& behind = make({0.0f, 0.0f, -50.0f});
    Animator& beyond = make({0.0f, 0.0f, 103.0f});  // past the far plane by more than its radius
    Animator& edge = make({0.0f, 0.0f, 101.0f});    // its sphere reaches over the far plane

    Frames(30);  // 0.6 s
    EXPECT_NEAR(armY(ahead), 0.6f, 1e-4f);
    EXPECT_NEAR(armY(edge), 0.6f, 1e-4f);
    EXPECT_EQ(armY(behind), 0.0f);
    EXPECT_EQ(armY(beyond), 0.0f);
    // The clock and the events run unseen.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Beep"), 4);
    EXPECT_NEAR(behind.GetCurrentStateInfo().normalizedTime, 0.6f, 1e-4f);

    // The camera turns after the tick: the robot behind gets the tick's pose before the frame is
    // drawn; the one ahead keeps the pose it had.
    turner.turn = true;
    Frames(1);
    EXPECT_NEAR(armY(behind), 0.62f, 1e-4f);
    EXPECT_NEAR(armY(ahead), 0.62f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(armY(ahead), 0.62f, 1e-4f);
    EXPECT_NEAR(armY(behind), 0.64f, 1e-4f);

    // Switched off unseen, an animator holds its last tick's pose, not an older one nor the
    // state played since.
    Frames(5);
    ahead.Play("Other");
    ahead.SetEnabled(false);
    EXPECT_NEAR(armY(ahead), 0.74f, 1e-4f);
}

TEST_F(AnimatorTest, SwitchingOffAndOnRestartsTheDefaultState) {
    Animator& a = Make(RunnerController());
    a.SetBool("IsGameRunning", true);
    Frames(5);
    ASSERT_TRUE(a.GetCurrentStateInfo().IsName("Run"));
    a.SetEnabled(false);
    Frames(5);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Run"));  // no updates while off
    a.SetEnabled(true);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
    EXPECT_FALSE(a.GetBool("IsGameRunning"));

    // Played while off (a panel script enabled before its figure): the play survives enabling.
    a.SetEnabled(false);
    a.Play("Jump");
    a.SetEnabled(true);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Jump"));

    a.keepStateOnDisable = true;
    a.Play("Fight");
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Fight"));
}

// ---- state enter and exit ----------------------------------------------------------------------

// The runner controller with every state reporting its begin and end into a journal, through
// the state's own callbacks ("enter X" / "exit X") and the animator's listeners ("+X" / "-X").
class AnimatorStateCallbackTest : public AnimatorTest {
  protected:
    Animator& MakeWatched(bool active = true) {
        auto c = std::make_shared<AnimatorController>("Watched");
        c->AddBool("IsGameRunning");
        for (const char* n : {"Idle", "Run", "Jump", "Fight"}) {
            const std::string name = n;
            c->AddState({.name = name,
                         .length = name == "Jump" ? 0.4f : 0.5f,
                         .loop = name != "Jump",
                         .onEnter = [this, name](engine::GameObject&) { Note("enter " + name); },
                         .onExit = [this, name](engine::GameObject&) { Note("exit " + name); }});
        }
        c->AddTransition({.from = "Idle", .to = "Run", .conditions = {{"IsGameRunning", true}}})
            .AddTransition({.from = "Jump", .to = "Run", .exitTime = 1.0f});
        auto& go = engine::GameObject::Create("Watched");
        go.SetActive(active);
        Animator& a = go.AddComponent<Animator>(c);
        a.onStateEnter = [this](std::string_view n) { Note("+" + std::string(n)); };
        a.onStateExit = [this, &a](std::string_view n) {
            // The animator still reports the state that ends.
            Note("-" + std::string(n) + (a.CurrentStateName() == n ? "" : " (wrong current)"));
        };
        return a;
    }
    void Note(std::string s) { journal.push_back(std::move(s)); }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(AnimatorStateCallbackTest, TransitionsAndPlayEndTheOldStateThenBeginTheNew) {
    Animator& a = MakeWatched();
    // The default state begins when the animator comes on (before these listeners were set).
    EXPECT_EQ(Take(), (Journal{"enter Idle"}));
    a.SetBool("IsGameRunning", true);
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"exit Idle", "-Idle", "enter Run", "+Run"}));
    a.Play("Jump");
    Frames(5);  // 0.1 s of a 0.4 s state: cut short by the next Play
    a.Play("Fight");
    EXPECT_EQ(Take(), (Journal{"exit Run", "-Run", "enter Jump", "+Jump", "exit Jump", "-Jump",
                               "enter Fight", "+Fight"}));
    a.Play("Fight", 0.5f);  // the current state again: it ends and begins anew
    EXPECT_EQ(Take(), (Journal{"exit Fight", "-Fight", "enter Fight", "+Fight"}));
    a.Play("Jump");
    Frames(22);  // past 0.4 s: the exit time sends it on to Run
    EXPECT_EQ(Take(), (Journal{"exit Fight", "-Fight", "enter Jump", "+Jump", "exit Jump", "-Jump",
                               "enter Run", "+Run"}));
    a.SetController(nullptr);
    EXPECT_EQ(Take(), (Journal{"exit Run", "-Run"}));
}

TEST_F(AnimatorStateCallbackTest, AStateBeginsOnlyWhileTheAnimatorIsOn) {
    Animator& a = MakeWatched(false);
    a.Play("Run");  // before it ever woke
    EXPECT_TRUE(Take().empty());
    a.gameObject().SetActive(true);
    EXPECT_EQ(Take(), (Journal{"enter Run", "+Run"}));

    // Switched off: nothing ends yet. Back on, the restart ends Run and begins the default.
    a.SetEnabled(false);
    Frames(3);
    EXPECT_TRUE(Take().empty());
    a.SetEnabled(true);
    EXPECT_EQ(Take(), (Journal{"exit Run", "-Run", "enter Idle", "+Idle"}));

    // A Play while off: the restart ends Idle at once, the played state begins when on again.
    a.SetEnabled(false);
    a.Play("Fight");
    EXPECT_EQ(Take(), (Journal{"exit Idle", "-Idle"}));
    a.SetEnabled(true);
    EXPECT_EQ(Take(), (Journal{"enter Fight", "+Fight"}));

    // Destroying ends nothing.
    engine::Destroy(a.gameObject());
    Frames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(AnimatorStateCallbackTest, ACallbackThatPlaysAnotherStateWins) {
    Animator& a = MakeWatched();
    Take();
    // Leaving Idle for Run goes to Jump instead; Run never begins.
    a.onStateExit = [this, &a](std::string_view n) {
        Note("-" + std::string(n));
        if (n == "Idle") a.Play("Jump");
    };
    a.SetBool("IsGameRunning", true);
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"exit Idle", "-Idle", "enter Jump", "+Jump"}));
    EXPECT_EQ(a.CurrentStateName(), "Jump");

    // An enter callback that switches the animator off stops the rest of that tick.
    a.onStateExit = nullptr;
    a.onStateEnter = [&a](std::string_view n) {
        if (n == "Run") a.SetEnabled(false);
    };
    Frames(22);
    EXPECT_EQ(Take(), (Journal{"exit Jump", "enter Run"}));
    EXPECT_FALSE(a.enabled());
}

TEST(AnimatorHash, NamesCompareWithTheirHashes) {
    EXPECT_EQ(Animator::StringToHash("Run_Jump"),
              Animator::StringToHash(std::string("Run_") + "Jump"));
    EXPECT_NE(Animator::StringToHash("Run"), Animator::StringToHash("run"));
    // Pinned: hashes may be stored, so they must not change between builds.
    EXPECT_EQ(static_cast<unsigned>(Animator::StringToHash("a")), 0xe40c292cu);

    engine::Engine eng;
    Animator& a = engine::GameObject::Create("F").AddComponent<Animator>(RunnerController());
    a.Play("Jump");
    const auto info = a.GetCurrentStateInfo();
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Jump"));
    EXPECT_TRUE(info.IsName("Jump"));
    EXPECT_FALSE(info.IsName("Run"));
    EXPECT_EQ(a.CurrentStateName(), "Jump");

    Animator& none = engine::GameObject::Create("G").AddComponent<Animator>();
    EXPECT_EQ(none.GetCurrentStateInfo().shortNameHash, 0);
    EXPECT_FALSE(none.GetCurrentStateInfo().IsName(""));
}

TEST(AnimatorControllerBuild, BadDefinitionsNameTheCulprit) {
    auto expectThrow = [](auto&& build, const std::string& fragment) {
        try {
            AnimatorController c("C");
            c.AddBool("b").AddState({.name = "S"});
            build(c);
            ADD_FAILURE() << "no error for " << fragment;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    };
    expectThrow([](AnimatorController& c) { c.AddState({.name = "S"}); }, "\"S\"");
    expectThrow([](AnimatorController& c) { c.AddState({.name = "Z", .length = 0.0f}); }, "\"Z\"");
    expectThrow(
        [](AnimatorController& c) {
            c.AddState({.name = "E", .events = {{1.5f, "late", {}}}});
        },
        "late");
    expectThrow([](AnimatorController& c) { c.AddTransition({.from = "S", .to = "Q"}); }, "\"Q\"");
    expectThrow([](AnimatorController& c) { c.AddTransition({.from = "P", .to = "S"}); }, "\"P\"");
    expectThrow(
        [](AnimatorController& c) {
            c.AddTransition({.from = "S", .to = "S", .conditions = {{"nope", true}}});
        },
        "\"nope\"");
    expectThrow([](AnimatorController& c) { c.AddBool("b"); }, "\"b\"");
    expectThrow([](AnimatorController& c) { c.SetDefaultState("X"); }, "\"X\"");
}

}  // namespace
