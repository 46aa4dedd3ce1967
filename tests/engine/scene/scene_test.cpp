/*
 * Checks when a scene switch takes place and what it leaves alive, then how scripted pointer
 * events are parsed and played back. The fixture registers scene 0, which leaves no trace in the
 * journal, and scene 1, whose Recorder writes its callbacks there, so the journal shows what woke
 * or went and in which order. Loads are asked for directly, from Update, in the middle of a
 * wake-up walk and asynchronously.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/input/Input.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

class SceneTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        world().RegisterScene(0, "zero", [] { engine::GameObject::Create("zero-object"); });
        world().RegisterScene(1, "one", [this] {
            auto& go = engine::GameObject::Create("one-object");
            go.AddComponent<Recorder>(&journal, "one");
        });
    }
    std::vector<std::string> journal;
};

TEST_F(SceneTest, LoadDestroysAllButSurvivors) {
    world().LoadScene(0);
    auto& keep = engine::GameObject::Create("keep");
    // The child is not marked itself; it survives through its parent.
    engine::GameObject::Create("kid", &keep.transform());
    engine::DontDestroyOnLoad(keep);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<engine::GameObject> zero(world().Find("zero-object"));
    ASSERT_TRUE(zero);
    world().LoadScene(1);
    EXPECT_FALSE(zero);
    EXPECT_NE(world().Find("keep"), nullptr);
    EXPECT_NE(world().Find("kid"), nullptr);
    EXPECT_NE(world().Find("one-object"), nullptr);
    EXPECT_EQ(world().activeSceneIndex(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"one.Awake", "one.OnEnable"}));
}

TEST_F(SceneTest, LoadInsideFrameHappensAtFrameEnd) {
    struct Loader : engine::Component {
        void Update() override { engine::World::Current().LoadScene(1); }
    };
    world().LoadScene(0);
    engine::GameObject::Create("loader").AddComponent<Loader>();
    Frames(1);
    EXPECT_EQ(world().activeSceneIndex(), 1);
    EXPECT_EQ(world().Find("loader"), nullptr);
}

// A load asked for outside a frame while a walk over the scene's objects runs (a listener
// called from OnEnable or Awake) switches once the walk is over: the rest of the walk still
// sees live objects, and the new scene stands when the call that started the walk returns.
TEST_F(SceneTest, LoadOutsideAFrameDuringAWalkSwitchesWhenTheWalkEnds) {
    struct LoadsOnWake : engine::Component {
        const std::function<void()>* listener = nullptr;  // outlives the scene
        // The listener is assigned after AddComponent returns, so both walks below must hold Awake
        // back until then; on an awake object it would still be null here and no load would be
        // asked for.
        void Awake() override {
            if (listener) (*listener)();
        }
    };
    struct Walk {
        const char* name;
        std::function<void(const std::function<void()>&)> run;  // starts a walk with a loader
    };
    const std::vector<Walk> walks = {
        {"activation",
         [this](const std::function<void()>& load) {
             auto& parent = engine::GameObject::Create("parent");
             parent.SetActive(false);
             auto& loader = engine::GameObject::Create("loader", &parent.transform());
             loader.AddComponent<LoadsOnWake>().listener = &load;
             // Created after the loader, so the walk reaches it once the load has been asked for.
             engine::GameObject::Create("after", &parent.transform())
                 .AddComponent<Recorder>(&journal, "after");
             parent.SetActive(true);
         }},
        {"construction",
         [this](const std::function<void()>& load) {
             // Between Begin and End new components do not wake, so the listener can be set;
             // EndConstruction then wakes them in order.
             world().BeginConstruction();
             engine::GameObject::Create("loader").AddComponent<LoadsOnWake>().listener = &load;
             engine::GameObject::Create("after").AddComponent<Recorder>(&journal, "after");
             world().EndConstruction();
         }},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        world().LoadScene(0);
        // In the second round loading scene 0 tears down the one-object left from the first, and
        // its Recorder would add OnDisable and OnDestroy entries.
        journal.clear();
        // -1 is no scene index, so a load that never ran fails the check for 0.
        int sceneDuringWalk = -1;
        const std::function<void()> load = [&] {
            world().LoadScene(1);
            sceneDuringWalk = world().activeSceneIndex();
        };
        w.run(load);
        EXPECT_EQ(sceneDuringWalk, 0);
        EXPECT_EQ(world().activeSceneIndex(), 1);
        EXPECT_EQ(world().Find("after"), nullptr);
        EXPECT_NE(world().Find("one-object"), nullptr);
        EXPECT_EQ(journal,
                  (std::vector<std::string>{"after.Awake", "after.OnEnable", "after.OnDisable",
                                            "after.OnDestroy", "one.Awake", "one.OnEnable"}));
    }
}

TEST_F(SceneTest, HeldAsyncActivationStopsAtNinetyPercent) {
    world().LoadScene(0);
    auto op = world().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    Frames(10);
    // Progress stops at 0.9 while activation is held; the last tenth comes with the switch itself,
    // within one frame of the release.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world().activeSceneIndex(), 0);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(world().activeSceneIndex(), 1);
}

TEST_F(SceneTest, UnknownSceneIsLoggedNotFatal) {
    world().LoadScene(7);
    EXPECT_TRUE(engine::Log::Contains("scene 7 is not registered", engine::LogLevel::Error));
    // The operation for an unknown scene comes back finished, so code waiting on it does not hang.
    auto op = world().LoadSceneAsync(7);
    EXPECT_TRUE(op->isDone());
}

TEST(PointerScript, ParsesAndRejectsWithReasons) {
    auto events = engine::ParsePointerScript(
        R"({"events":[{"frame":3,"action":"release"},{"frame":1,"action":"press","x":10,"y":20}]})");
    ASSERT_EQ(events.size(), 2u);
    // The script lists frame 3 first, so this shows that events come out sorted by frame.
    EXPECT_EQ(events[0].frame, 1);
    struct Bad {
        const char* json;
        const char* reason;
    };
    // The parser takes an object with "events" or a bare array. Frame 0 is refused, so frames
    // count from 1.
    for (const Bad& b : {Bad{"[{", "not valid JSON"}, Bad{R"({"x":1})", "missing \"events\""},
                         Bad{R"([{"frame":0,"action":"press"}])", "\"frame\""},
                         Bad{R"([{"frame":1,"action":"tap"}])", "\"action\""},
                         Bad{R"([{"frame":1,"action":"move"}])", "needs \"x\""}}) {
        try {
            engine::ParsePointerScript(b.json);
            // Reached only when the parser accepts bad input; ADD_FAILURE lets the other cases
            // run.
            ADD_FAILURE() << b.json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(SceneTest, HeadlessBackendPlaysPointerScript) {
    engine::HeadlessBackend backend(engine::ParsePointerScript(
        R"([{"frame":2,"action":"press","x":5,"y":6},{"frame":4,"action":"release"}])"));
    backend.Init({});
    struct Watch : engine::Component {
        std::vector<std::string> seen;
        void Update() override {
            // Down and up hold for a single frame: a button still reported down in frame 3 would
            // add "down@3".
            if (engine::Input::GetMouseButtonDown(0))
                seen.push_back("down@" + std::to_string(engine::Time::frameCount()));
            if (engine::Input::GetMouseButtonUp(0))
                seen.push_back("up@" + std::to_string(engine::Time::frameCount()));
        }
    };
    auto& w = engine::GameObject::Create().AddComponent<Watch>();
    EXPECT_EQ(engine::RunLoop(engine, backend, 5), 5);
    EXPECT_EQ(w.seen, (std::vector<std::string>{"down@2", "up@4"}));
    // The release carries no position, so the pointer stays where the press put it.
    EXPECT_EQ(engine::Input::mousePosition().x, 5.0f);
}

}  // namespace
