#include <gmock/gmock.h>

#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

using ::testing::ElementsAre;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

class LifecycleTest : public EngineTest {
  protected:
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    auto& go = engine::GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>(&journal, "a");
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
    Frames(2);
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update"));
    EXPECT_EQ(r.updates, 2);
    EXPECT_EQ(r.lateUpdates, 2);
}

// A component created during Update starts in the next frame, before its own first Update.
class Spawner : public engine::Component {
  public:
    explicit Spawner(std::vector<std::string>* j) : journal(j) {}
    void Update() override {
        if (!spawned) {
            spawned = &gameObject().AddComponent<Recorder>(journal, "late");
            journal->push_back("spawned");
        }
    }
    std::vector<std::string>* journal;
    Recorder* spawned = nullptr;
};

TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsNextFrame) {
    auto& go = engine::GameObject::Create("s");
    auto& s = go.AddComponent<Spawner>(&journal);
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("late.Awake", "late.OnEnable", "spawned"));
    ASSERT_NE(s.spawned, nullptr);
    EXPECT_EQ(s.spawned->updates, 0);
    Frames(1);
    EXPECT_THAT(journal,
                ElementsAre("late.Awake", "late.OnEnable", "spawned", "late.Start", "late.Update"));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationBeforeAwake) {
    auto& go = engine::GameObject::Create("a");
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>(&journal, "a");
    Frames(2);
    EXPECT_TRUE(journal.empty());
    go.SetActive(true);
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update"));
    go.SetActive(false);
    EXPECT_EQ(journal.back(), "a.OnDisable");
    Frames(3);
    EXPECT_EQ(r.updates, 1);
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    auto& parent = engine::GameObject::Create("p");
    auto& child = engine::GameObject::Create("c", &parent.transform());
    child.AddComponent<Recorder>(&journal, "c");
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(journal.back(), "c.OnDisable");
    parent.SetActive(true);
    EXPECT_EQ(journal.back(), "c.OnEnable");
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdateOnly) {
    auto& go = engine::GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>(&journal, "a");
    Frames(1);
    r.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(r.updates, 1);
    EXPECT_EQ(journal.back(), "a.OnDisable");
    r.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(r.updates, 2);
}

TEST_F(LifecycleTest, ConstructionBatchDefersAwakeUntilTreeExists) {
    // A template's Awake sees its sibling added after it.
    struct Needy : engine::Component {
        bool sawSibling = false;
        void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
    };
    engine::Templates::Register("needy", [this]() -> engine::GameObject& {
        auto& go = engine::GameObject::Create("needy");
        go.AddComponent<Needy>();
        go.AddComponent<Recorder>(&journal, "n");
        return go;
    });
    auto& made = engine::Templates::Instantiate("needy");
    EXPECT_TRUE(made.GetComponent<Needy>()->sawSibling);
    EXPECT_THROW(engine::Templates::Instantiate("missing"), std::out_of_range);
    try {
        engine::Templates::Instantiate("missing");
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
    }
    engine::Templates::Clear();
}

TEST_F(LifecycleTest, DestroyAtEndOfFrameAndHandlesReadEmpty) {
    struct SelfDestroy : engine::Component {
        void Update() override {
            engine::Destroy(gameObject());
            ++ran;
        }
        int ran = 0;
    };
    auto& go = engine::GameObject::Create("d");
    auto& child = engine::GameObject::Create("child", &go.transform());
    child.AddComponent<Recorder>(&journal, "child");
    auto& sd = go.AddComponent<SelfDestroy>();
    engine::Ref<engine::GameObject> handle(go);
    engine::Ref<engine::GameObject> childHandle(child);
    engine::Ref<SelfDestroy> compHandle(sd);
    world().inFrame = true;  // as if inside a callback: nothing is freed yet
    engine::Destroy(go);
    EXPECT_TRUE(handle);
    EXPECT_TRUE(go.destroyed());
    world().inFrame = false;
    Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(compHandle);
    EXPECT_EQ(journal.back(), "child.OnDestroy");
}

// Destruction switches every live component off before it is destroyed, children before
// parents; a component that was never on hears OnDestroy alone, one that never woke nothing.
TEST_F(LifecycleTest, DestroyDisablesBeforeDestroying) {
    auto& parent = engine::GameObject::Create("p");
    parent.AddComponent<Recorder>(&journal, "p");
    auto& off = parent.AddComponent<Recorder>(&journal, "off");
    auto& child = engine::GameObject::Create("c", &parent.transform());
    child.AddComponent<Recorder>(&journal, "c");
    auto& asleep = engine::GameObject::Create("asleep", &parent.transform());
    asleep.SetActive(false);
    asleep.AddComponent<Recorder>(&journal, "asleep");
    Frames(1);
    off.SetEnabled(false);
    journal.clear();
    engine::Destroy(parent);
    EXPECT_THAT(journal, ElementsAre("c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy",
                                     "off.OnDestroy"));

    // A component destroyed on its own goes the same way.
    auto& go = engine::GameObject::Create("solo");
    auto& r = go.AddComponent<Recorder>(&journal, "solo");
    journal.clear();
    engine::Destroy(r);
    EXPECT_THAT(journal, ElementsAre("solo.OnDisable", "solo.OnDestroy"));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
    auto& go = engine::GameObject::Create("d");
    engine::Ref<engine::GameObject> handle(go);
    engine::Destroy(go, 0.5f);
    Frames(14, 1.0f / 30.0f);  // 0.4667 s
    EXPECT_TRUE(handle);
    Frames(1, 1.0f / 30.0f);  // 0.5 s
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, CloneGivesIndependentCopy) {
    auto& go = engine::GameObject::Create("orig");
    go.tag = "Player";
    go.transform().SetPosition({1, 2, 3});
    auto& child = engine::GameObject::Create("arm", &go.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    child.AddComponent<Recorder>(&journal, "arm");
    journal.clear();
    auto& copy = engine::Instantiate(go);
    EXPECT_THAT(journal, ElementsAre("arm.Awake", "arm.OnEnable"));
    EXPECT_NE(copy.id(), go.id());
    EXPECT_EQ(copy.tag, "Player");
    ASSERT_NE(copy.transform().Find("arm"), nullptr);
    EXPECT_NE(copy.transform().Find("arm"), &child.transform());
    copy.transform().Find("arm")->SetLocalPosition({5, 5, 5});
    EXPECT_EQ(child.transform().localPosition(), engine::Vec3(0, 1, 0));
    EXPECT_EQ(copy.transform().position(), engine::Vec3(1, 2, 3));
}

TEST_F(LifecycleTest, GetComponentInChildrenRespectsInactive) {
    auto& root = engine::GameObject::Create("root");
    auto& hidden = engine::GameObject::Create("hidden", &root.transform());
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>(&journal, "h");
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 1u);
    EXPECT_EQ(hidden.GetComponentInParent<Recorder>(), hidden.GetComponent<Recorder>());
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    auto& go = engine::GameObject::Create("f");
    auto& r = go.AddComponent<Recorder>(&journal, "f");
    Frames(1, 0.1f);  // Start happens first; 5 steps of 0.02
    EXPECT_EQ(r.fixedUpdates, 5);
    engine::Time::SetTimeScale(0.5f);
    Frames(1, 0.1f);
    EXPECT_EQ(r.fixedUpdates, 7);  // 0.05 s more: two steps, 0.01 carried
    engine::Time::SetTimeScale(1.0f);
    Frames(1, 1.0f);  // capped to 1/3 s
    EXPECT_NEAR(engine::Time::deltaTime(), 1.0f / 3.0f, 1e-6);
}

}  // namespace

namespace {

// A component that adds another while its object is being destroyed: the newcomer never wakes
// and nothing reads freed memory.
TEST_F(LifecycleTest, ComponentAddedWhileDyingNeverWakes) {
    struct Adder : engine::Component {
        std::vector<std::string>* journal = nullptr;
        void OnDestroy() override { gameObject().AddComponent<Recorder>(journal, "late"); }
    };
    auto& go = engine::GameObject::Create("dying");
    go.AddComponent<Adder>().journal = &journal;
    engine::Destroy(go);
    Frames(1);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
