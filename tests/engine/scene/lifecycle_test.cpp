/*
 * Pins down the order in which components hear Awake, OnEnable, Start, Update, OnDisable and
 * OnDestroy. Most tests build objects, attach Recorders that write "label.Callback" into the
 * fixture's journal, step the world with Frames and compare the journal with an exact sequence.
 * Waking, switching on and off, and destruction outside a frame happen inside the call that causes
 * them, while Start and Update need a frame. Later tests cover construction batches, destruction
 * from inside a callback, cloning, lookups through the hierarchy and fixed steps.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

using ::testing::ElementsAre;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

class LifecycleTest : public EngineTest {
  protected:
    // Recorders hold a pointer to this vector, so entries from different objects interleave in the
    // order they happened. Tests clear it to drop the setup's own entries.
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    auto& go = engine::GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>(&journal, "a");
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
    // Two frames leave a single "a.Update" in the journal, because the Recorder writes that entry
    // once; the repeats show only in its counters.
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
            // The object is live, so the new Recorder's Awake and OnEnable run inside AddComponent
            // and land in the journal ahead of "spawned".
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
    // The frame that created the Recorder does not update it, even though its creation happened
    // during that frame's Update.
    EXPECT_EQ(s.spawned->updates, 0);
    Frames(1);
    EXPECT_THAT(journal,
                ElementsAre("late.Awake", "late.OnEnable", "spawned", "late.Start", "late.Update"));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationBeforeAwake) {
    auto& go = engine::GameObject::Create("a");
    go.SetActive(false);
    // Adding to an inactive object runs no callback at all, and frames do not change that; the
    // whole sequence begins with the activation below.
    auto& r = go.AddComponent<Recorder>(&journal, "a");
    Frames(2);
    EXPECT_TRUE(journal.empty());
    go.SetActive(true);
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update"));
    go.SetActive(false);
    // OnDisable comes from within SetActive, with no frame in between. The count of 1 after three
    // more frames shows that updates stopped too.
    EXPECT_EQ(journal.back(), "a.OnDisable");
    Frames(3);
    EXPECT_EQ(r.updates, 1);
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    auto& parent = engine::GameObject::Create("p");
    auto& child = engine::GameObject::Create("c", &parent.transform());
    child.AddComponent<Recorder>(&journal, "c");
    // Deactivating the parent leaves the child's own flag set, which is why reactivating the
    // parent alone brings the child back.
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
    // One update before the switch-off, none in the two disabled frames and one after it make 2.
    EXPECT_EQ(r.updates, 2);
}

TEST_F(LifecycleTest, ConstructionBatchDefersAwakeUntilTreeExists) {
    // A template's Awake sees its sibling added after it.
    struct Needy : engine::Component {
        bool sawSibling = false;
        // Outside a batch Awake would run inside AddComponent<Needy>, before the Recorder exists,
        // and this lookup would find nothing.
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
    // An unknown template throws; the second call below exists to read the message, which must
    // contain the name asked for.
    EXPECT_THROW(engine::Templates::Instantiate("missing"), std::out_of_range);
    try {
        engine::Templates::Instantiate("missing");
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
    }
    // The registered factory captures this fixture, so it must be dropped before the fixture goes
    // away.
    engine::Templates::Clear();
}

// A batch's objects wake once each, walked from the first of them whose tree no earlier walk of
// the batch went through: a child made before its parent, a second root, an inactive branch, and
// an object an Awake moves out of that branch.
TEST_F(LifecycleTest, ConstructionBatchWakesEveryObjectOnceInTreeOrder) {
    struct Mover : engine::Component {
        engine::GameObject* late = nullptr;
        // Moves an object from an inactive branch to an active one while the batch is being
        // walked, so it becomes due to wake in that same walk.
        void Awake() override { late->transform().SetParent(&transform(), false); }
    };
    engine::GameObject* hidden = nullptr;
    engine::Instantiate([&]() -> engine::GameObject& {
        auto& child = engine::GameObject::Create("child");
        child.AddComponent<Recorder>(&journal, "c");
        auto& root = engine::GameObject::Create("root");
        root.AddComponent<Recorder>(&journal, "r");
        hidden = &engine::GameObject::Create("hidden", &root.transform());
        hidden->AddComponent<Recorder>(&journal, "h");
        hidden->SetActive(false);
        auto& late = engine::GameObject::Create("late", &hidden->transform());
        late.AddComponent<Recorder>(&journal, "l");
        // The pointer is set after AddComponent returns. That works only because the batch holds
        // Awake back; otherwise Awake would dereference null.
        root.AddComponent<Mover>().late = &late;
        child.transform().SetParent(&root.transform(), false);
        engine::GameObject::Create("other").AddComponent<Recorder>(&journal, "o");
        return root;
    });
    // The child comes first because it was created first, although root is its parent by now.
    // Root's walk then passes over the child, which is awake, and over the inactive hidden, but
    // reaches late in its new place. The separate root comes last.
    EXPECT_THAT(journal, ElementsAre("c.Awake", "c.OnEnable", "r.Awake", "r.OnEnable", "l.Awake",
                                     "l.OnEnable", "o.Awake", "o.OnEnable"));
    journal.clear();
    // Only h wakes here: late left this branch during the batch and must not wake a second time.
    hidden->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("h.Awake", "h.OnEnable"));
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
    // Destroying inside a frame only marks the object: destroyed() is already true, but handles
    // stay set until the object is freed.
    EXPECT_TRUE(handle);
    EXPECT_TRUE(go.destroyed());
    // The flag was raised by hand, so it is lowered again before Frames runs a real frame, at
    // whose end the marked object is freed.
    world().inFrame = false;
    Frames(1);
    EXPECT_FALSE(handle);
    // Freeing the parent takes its child and its components along, and handles to those turn empty
    // as well.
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
    // Drops the setup entries, among them the "off.OnDisable" just caused, so what follows comes
    // from the destruction alone.
    journal.clear();
    engine::Destroy(parent);
    // Components of one object go in the order they were added, so p precedes off. Nothing
    // mentions asleep, because its Recorder never woke.
    EXPECT_THAT(journal, ElementsAre("c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy",
                                     "off.OnDestroy"));

    // A component destroyed on its own goes the same way.
    auto& go = engine::GameObject::Create("solo");
    auto& r = go.AddComponent<Recorder>(&journal, "solo");
    journal.clear();
    engine::Destroy(r);
    EXPECT_THAT(journal, ElementsAre("solo.OnDisable", "solo.OnDestroy"));
}

// Outside a frame destruction frees at once, but not under a walk that is still running: a
// callback that destroys an object the walk has yet to reach (or the walk's own root) has it
// freed when the walk ends, and every dying component hears OnDestroy once.
TEST_F(LifecycleTest, DestroyFromACallbackWaitsForTheWalk) {
    struct Destroyer : Recorder {
        Destroyer(std::vector<std::string>* j, engine::GameObject* t, bool onEnable)
            : Recorder(j, "a"), target(*t), inEnable(onEnable) {}
        void Awake() override {
            // The base call comes first so that the journal shows this callback before anything
            // its Hit causes.
            Recorder::Awake();
            if (armed && !inEnable) Hit();
        }
        void OnEnable() override {
            Recorder::OnEnable();
            if (armed && inEnable) Hit();
        }
        void OnDisable() override {
            Recorder::OnDisable();
            if (armed && inEnable) Hit();
        }
        void Hit() {
            // Disarming must precede the destruction: when the target is the root, a is torn down
            // too, and its own OnDisable would otherwise strike again.
            armed = false;
            if (target) engine::Destroy(*target.get());
        }
        engine::Ref<engine::GameObject> target;
        bool inEnable;
        // Starts false because AddComponent on a live object runs Awake and OnEnable at once,
        // before a test has prepared its journal and handles.
        bool armed = false;
    };
    struct Tree {
        engine::GameObject* root;
        engine::GameObject* a;
        engine::GameObject* b;
    };
    const auto build = [&](bool batch) {
        // With batch set the construction is left open on return. The caller adds its Destroyer to
        // a and must then call EndConstruction itself.
        if (batch) world().BeginConstruction();
        auto& root = engine::GameObject::Create("root");
        auto& a = engine::GameObject::Create("a", &root.transform());
        auto& b = engine::GameObject::Create("b", &root.transform());
        b.AddComponent<Recorder>(&journal, "b");
        engine::GameObject::Create("b.child", &b.transform())
            .AddComponent<Recorder>(&journal, "bc");
        return Tree{&root, &a, &b};
    };

    {  // Switching the tree off: a's OnDisable destroys its sibling b, met later by the walk.
        const Tree t = build(false);
        auto& d = t.a->AddComponent<Destroyer>(&journal, t.b, true);
        engine::Ref<engine::GameObject> b(*t.b);
        journal.clear();
        d.armed = true;
        t.root->SetActive(false);
        EXPECT_FALSE(b);
        // The walk still switches off b and its child after b was marked. They are therefore
        // already off when they are freed, and OnDisable does not appear twice.
        EXPECT_THAT(journal, ElementsAre("a.OnDisable", "b.OnDisable", "bc.OnDisable",
                                         "bc.OnDestroy", "b.OnDestroy"));
        engine::Destroy(*t.root);
    }
    {  // Switching it on again: a's OnEnable destroys the walk's root, a's own object with it.
        const Tree t = build(false);
        auto& d = t.a->AddComponent<Destroyer>(&journal, t.root, true);
        // The raw pointers in the Tree dangle once the root is freed, so the checks go through
        // handles taken beforehand.
        engine::Ref<engine::GameObject> root(*t.root), a(*t.a), b(*t.b);
        // Done while d is still unarmed, so this OnDisable passes without destroying anything and
        // the next switch-on is the one that strikes.
        t.root->SetActive(false);
        journal.clear();
        d.armed = true;
        t.root->SetActive(true);
        EXPECT_FALSE(root);
        EXPECT_FALSE(a);
        EXPECT_FALSE(b);
        // The walk first finishes enabling b and bc, though the root is already marked. Then the
        // teardown runs, children before parents and here b before a, with OnDisable ahead of
        // OnDestroy for each component.
        EXPECT_THAT(journal, ElementsAre("a.OnEnable", "b.OnEnable", "bc.OnEnable", "bc.OnDisable",
                                         "bc.OnDestroy", "b.OnDisable", "b.OnDestroy",
                                         "a.OnDisable", "a.OnDestroy"));
    }
    {  // A construction batch waking up: a's Awake destroys b, built in the same batch.
        journal.clear();
        const Tree t = build(true);
        auto& d = t.a->AddComponent<Destroyer>(&journal, t.b, false);
        // Arming after AddComponent is early enough here, since a's Awake waits for
        // EndConstruction.
        d.armed = true;
        engine::Ref<engine::GameObject> b(*t.b);
        world().EndConstruction();
        EXPECT_FALSE(b);
        // A component that never woke would hear no OnDestroy, so a count of one also shows that b
        // woke although it was marked before its turn.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.OnDestroy"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "bc.OnDestroy"), 1);
        engine::Destroy(*t.root);
    }
    Frames(2);  // nothing left over breaks a frame
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
    auto& go = engine::GameObject::Create("d");
    engine::Ref<engine::GameObject> handle(go);
    engine::Destroy(go, 0.5f);
    Frames(14, 1.0f / 30.0f);  // 0.4667 s
    EXPECT_TRUE(handle);
    Frames(1, 1.0f / 30.0f);  // 0.5 s
    // The object goes in the very frame that reaches the delay, the 15th of 1/30 s, not in the one
    // after it.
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
    // The cloned Recorder carries the same journal pointer and label, so the copy's waking shows
    // under "arm". It has happened by the time Instantiate returns.
    EXPECT_THAT(journal, ElementsAre("arm.Awake", "arm.OnEnable"));
    EXPECT_NE(copy.id(), go.id());
    EXPECT_EQ(copy.tag, "Player");
    ASSERT_NE(copy.transform().Find("arm"), nullptr);
    EXPECT_NE(copy.transform().Find("arm"), &child.transform());
    // Moving the copy's arm proves that the two hierarchies share no transform: the original's
    // child must stay at (0, 1, 0).
    copy.transform().Find("arm")->SetLocalPosition({5, 5, 5});
    EXPECT_EQ(child.transform().localPosition(), engine::Vec3(0, 1, 0));
    EXPECT_EQ(copy.transform().position(), engine::Vec3(1, 2, 3));
}

TEST_F(LifecycleTest, GetComponentInChildrenRespectsInactive) {
    auto& root = engine::GameObject::Create("root");
    auto& hidden = engine::GameObject::Create("hidden", &root.transform());
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>(&journal, "h");
    // The default search skips inactive objects; passing true includes them.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 1u);
    // The upward search starts at the object itself, and finds the component there although that
    // object is inactive.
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
    // With the scale back at 1, the delta equals the cap itself: a frame of 1 s counts as one
    // third of a second.
    EXPECT_NEAR(engine::Time::deltaTime(), 1.0f / 3.0f, 1e-6);
}

}  // namespace

namespace {

// A component that adds another while its object is being destroyed: the newcomer never wakes
// and nothing reads freed memory.
TEST_F(LifecycleTest, ComponentAddedWhileDyingNeverWakes) {
    struct Adder : engine::Component {
        std::vector<std::string>* journal = nullptr;
        // On a live object this call would wake the Recorder at once and write "late.Awake"; on a
        // dying one it must stay silent.
        void OnDestroy() override { gameObject().AddComponent<Recorder>(journal, "late"); }
    };
    auto& go = engine::GameObject::Create("dying");
    go.AddComponent<Adder>().journal = &journal;
    engine::Destroy(go);
    // The destruction above is already done. This frame would start and update the newcomer if it
    // had been left behind in the world.
    Frames(1);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
