/*
 * Checks that a static instance pointer follows the components that claim it through
 * engine::SceneSingleton. Controller claims the slot when it wakes, and the tests wake, swap and
 * destroy its objects, then read the pointer and the error log. Teardown expects an empty slot, so
 * a test has to destroy its last Controller before it ends.
 */
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class Controller : public engine::Component {
  public:
    static inline Controller* instance = nullptr;
    void Awake() override { singleton_.Claim(*this); }

  private:
    // Awake passes only the component; the slot to write and the name used in the error text come
    // from here. Controller has no OnDestroy of its own, so clearing the slot is left to this
    // member.
    engine::SceneSingleton<Controller> singleton_{instance, "Controller"};
};

class SceneSingletonTest : public EngineTest {
  protected:
    void TearDown() override { EXPECT_EQ(Controller::instance, nullptr) << "left dangling"; }
};

TEST_F(SceneSingletonTest, SetOnWakeClearedWithItsOwnerOnly) {
    auto& inactive = engine::GameObject::Create("inactive");
    // The object is switched off before the component is added, which holds Awake back until
    // SetActive(true).
    inactive.SetActive(false);
    auto& sleeping = inactive.AddComponent<Controller>();
    EXPECT_EQ(Controller::instance, nullptr) << "claimed before it woke";

    auto& first = engine::GameObject::Create("first").AddComponent<Controller>();
    EXPECT_EQ(Controller::instance, &first);
    EXPECT_FALSE(engine::Log::Contains("second", engine::LogLevel::Error));

    // A second live one is an error, and the newer one holds the slot.
    inactive.SetActive(true);
    // Newer means later to wake: sleeping was added before first but claims after it.
    EXPECT_EQ(Controller::instance, &sleeping);
    EXPECT_TRUE(engine::Log::Contains(
        "a second Controller is alive: \"inactive\" replaces \"first\"", engine::LogLevel::Error));

    // The older one going does not clear the newer one's claim; the holder going does.
    engine::Destroy(first.gameObject());
    EXPECT_EQ(Controller::instance, &sleeping);
    engine::Destroy(inactive);
    EXPECT_EQ(Controller::instance, nullptr);
}

TEST_F(SceneSingletonTest, ReplacingADyingOneIsNoError) {
    // A level controller swapped within one frame: the old one is marked, the new one wakes
    // before the old one is freed at the end of the frame.
    struct Swapper : engine::Component {
        void Update() override {
            // One swap is enough; by the next frame "old" is gone and there would be nothing to
            // dereference.
            if (done) return;
            done = true;
            engine::Destroy(*engine::World::Current().Find("old"));
            engine::GameObject::Create("new").AddComponent<Controller>();
        }
        bool done = false;
    };
    engine::GameObject::Create("old").AddComponent<Controller>();
    engine::GameObject::Create("swapper").AddComponent<Swapper>();
    Frames(1);
    ASSERT_NE(Controller::instance, nullptr);
    EXPECT_EQ(Controller::instance->gameObject().name, "new");
    EXPECT_FALSE(engine::Log::Contains("a second Controller", engine::LogLevel::Error));
    // Empties the slot for the check in TearDown.
    engine::Destroy(Controller::instance->gameObject());
}

TEST_F(SceneSingletonTest, SceneLoadHandsTheSlotToTheNextScene) {
    world().RegisterScene(0, "a",
                          [] { engine::GameObject::Create("a").AddComponent<Controller>(); });
    world().RegisterScene(1, "b",
                          [] { engine::GameObject::Create("b").AddComponent<Controller>(); });
    world().LoadScene(0);
    ASSERT_NE(Controller::instance, nullptr);
    EXPECT_EQ(Controller::instance->gameObject().name, "a");
    world().LoadScene(1);
    ASSERT_NE(Controller::instance, nullptr);
    EXPECT_EQ(Controller::instance->gameObject().name, "b");
    EXPECT_FALSE(engine::Log::Contains("a second", engine::LogLevel::Error));
    // Scene 0's builder runs again and makes a fresh "a"; the first one went with the switch to
    // scene 1.
    world().LoadScene(0);
    EXPECT_EQ(Controller::instance->gameObject().name, "a");
    engine::Destroy(Controller::instance->gameObject());
}

}  // namespace
