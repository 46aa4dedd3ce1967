#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/LevelStartData.h"
#include "economy/CoinManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "engine/ui/Ui.h"
#include "flow/GameManager.h"
#include "presentation/SoundManager.h"
#include "runner/PassEvent.h"
#include "runner/RunnerFixture.h"

using testing_support::RunnerRig;
using testing_support::RunnerRigDef;
using testing_support::RunnerTest;

namespace {

// Counts the body collider's entries into a trigger (the extra collider is not counted).
class EnterCounter : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider& other) override {
        if (other.gameObject().name == "PlayerMesh") ++enters;
    }
    int enters = 0;
};

class PlayerMovemenntTest : public RunnerTest {
  protected:
    void TearDown() override {
        GameManager::instance = nullptr;
        CoinManager::instance = nullptr;
        GameManager::currentLevel = 1;
        RunnerTest::TearDown();
    }
    // A sound manager with a running loop source only.
    engine::AudioSource& RunningLoop() {
        auto& go = engine::GameObject::Create("Sound");
        go.SetActive(false);
        auto& sm = go.AddComponent<SoundManager>();
        auto& src = engine::GameObject::Create("running", &go.transform())
                        .AddComponent<engine::AudioSource>();
        sm.audioSource_Running = &src;
        go.SetActive(true);
        return src;
    }
};

TEST_F(PlayerMovemenntTest, HoldingRunsReleasingStopsAtOnceAndPressingResumes) {
    RunnerRig rig = BuildRunner();
    Frames(5);
    EXPECT_EQ(rig.runner->distanceTravelled, 0.0f) << "waiting: no finger, no run";
    EXPECT_TRUE(PlayerMovemennt::GameRunning);

    Press(rig);
    Frames(30);
    EXPECT_NEAR(rig.runner->distanceTravelled, 30.0f, 1e-3f);
    EXPECT_NEAR(rig.root->transform().position().z, 30.0f, 1e-2f);
    EXPECT_TRUE(rig.anim->GetBool("IsGameRunning"));

    Release(rig);
    Frames(1);
    const float held = rig.runner->distanceTravelled;
    EXPECT_NEAR(held, 30.0f, 1e-3f) << "the frame of the release does not move";
    Frames(20);
    EXPECT_EQ(rig.runner->distanceTravelled, held);
    EXPECT_FALSE(rig.anim->GetBool("IsGameRunning"));

    Press(rig);
    Frames(15);
    EXPECT_NEAR(rig.runner->distanceTravelled, held + 15.0f, 1e-3f);
}

TEST_F(PlayerMovemenntTest, TheRunningLoopIsMutedOnReleaseAndHeardAgainOnlyWithSoundOn) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        engine::PlayerPrefs::SetInt("Sound", sound);
        engine::AudioSource& loop = RunningLoop();
        RunnerRig rig = BuildRunner();
        Press(rig);
        Frames(3);
        Release(rig);
        Frames(1);
        EXPECT_TRUE(loop.mute);
        Press(rig);
        Frames(3);
        EXPECT_EQ(loop.mute, sound == 0);
        engine::Destroy(*rig.root);
        engine::Destroy(loop.gameObject().transform().parent()->gameObject());
        Frames(1);
    }
}

TEST_F(PlayerMovemenntTest, SteeringFollowsTheFingerWithTheDocumentedStep) {
    struct Case {
        float dxPixels;  // finger movement in one frame (screen 720 wide)
        float rotateSpeed;
        float dt;
        float expectX;  // body local x after that frame
    };
    // m = -dx / 720 * 100 * 10; step = min(|m| * rotateSpeed, 80); the body moves the fraction
    // min(dt * 100, 1) of the step, towards +x for a finger moving right.
    const Case cases[] = {
        {36.0f, 0.02f, 1.0f / 30.0f, 1.0f},
        {-36.0f, 0.02f, 1.0f / 30.0f, -1.0f},
        {36.0f, 0.02f, 0.005f, 0.5f},
        {360.0f, 1.0f, 1.0f / 30.0f, 80.0f},  // the step is capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dxPixels);
        RunnerRig rig = BuildRunner({.rotateSpeed = c.rotateSpeed, .wallHalfWidth = 0});
        rig.runner->raycastPointLeft->SetLocalPosition({-500, 0, 0});
        rig.runner->raycastPointRight->SetLocalPosition({500, 0, 0});
        MovePointer({300, 400});
        Press(rig, {300, 400});
        Frames(2, c.dt);  // the first held frame only samples
        EXPECT_EQ(rig.body->localPosition().x, 0.0f);
        MovePointer({300 + c.dxPixels, 400});
        Frames(1, c.dt);
        Frames(1,
               c.dt);  // the runner reads last frame's movement or this one's: either way one step
        EXPECT_NEAR(rig.body->localPosition().x, c.expectX, 1e-3f);
        engine::Destroy(*rig.root);
        Frames(1);
    }
}

TEST_F(PlayerMovemenntTest, BoundaryRaysFindTheWallsPastTriggersAndBoundTheBody) {
    RunnerRig rig = BuildRunner({.boundaryOffset = 1.0f, .wallHalfWidth = 6.0f});
    // A gate's trigger between the runner and the right wall does not stop the ray.
    auto& gate = engine::GameObject::Create("GateTrigger");
    gate.transform().SetPosition({3, 3.5f, 0});
    gate.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDef{.size = {1, 10, 10}, .isTrigger = true});
    Frames(2);
    EXPECT_NEAR(rig.runner->raycastPointLeft->position().x, -5.75f, 1e-2f);
    EXPECT_NEAR(rig.runner->raycastPointRight->position().x, 5.75f, 1e-2f);

    Press(rig, {360, 400});
    Frames(2);
    MovePointer({0, 400});  // far left: the body wants to go far left
    Frames(3);
    EXPECT_NEAR(rig.body->localPosition().x, -4.75f, 1e-2f);
    MovePointer({720, 400});
    Frames(3);
    EXPECT_NEAR(rig.body->localPosition().x, 4.75f, 1e-2f);
}

TEST_F(PlayerMovemenntTest, MarkersCloserThanTwiceTheOffsetHoldTheBodyInTheMiddle) {
    RunnerRig rig = BuildRunner({.boundaryOffset = 2.0f, .wallHalfWidth = 0});
    rig.runner->raycastPointLeft->SetLocalPosition({0.5f, 0, 0});
    rig.runner->raycastPointRight->SetLocalPosition({2.5f, 0, 0});
    Press(rig);
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(rig.body->localPosition().x, 1.5f) << "frame " << i;
    }
}

TEST_F(PlayerMovemenntTest, NoMovementOnTheFirstHeldFrameWithInputOffOrOnAZeroSizeScreen) {
    RunnerRig rig = BuildRunner();
    Press(rig, {100, 100});
    MovePointer({200, 300});
    Frames(1);
    EXPECT_EQ(rig.input->pointerMoved(), engine::Vec2(0.0f)) << "first held frame";
    MovePointer({150, 200});
    Frames(1);
    EXPECT_NEAR(rig.input->pointerMoved().x, 50.0f / 720.0f * 100.0f, 1e-4f);
    EXPECT_NEAR(rig.input->pointerMoved().y, 100.0f / 1280.0f * 100.0f, 1e-4f);

    rig.input->isInputEnable = false;
    MovePointer({10, 10});
    Frames(1);
    EXPECT_EQ(rig.input->pointerMoved(), engine::Vec2(0.0f));
    EXPECT_FALSE(rig.input->isTapDown());

    rig.input->isInputEnable = true;
    engine::Screen::SetSize(0, 0);
    for (int i = 0; i < 3; ++i) {
        MovePointer({10.0f + 40.0f * static_cast<float>(i), 10});
        Frames(1);
        EXPECT_EQ(rig.input->pointerMoved(), engine::Vec2(0.0f));
    }
    EXPECT_TRUE(std::isfinite(rig.body->localPosition().x));
    engine::Screen::SetSize(720, 1280);
}

TEST_F(PlayerMovemenntTest, AHoldWhoseReleaseWentElsewhereEndsWhenThePointerIsUp) {
    RunnerRig rig = BuildRunner();
    Press(rig);
    Frames(3);
    engine::Input::Release();  // the release went to the overlay that took the press
    Frames(1);
    EXPECT_FALSE(rig.input->isTapDown());
    const float d = rig.runner->distanceTravelled;
    Frames(5);
    EXPECT_EQ(rig.runner->distanceTravelled, d);
}

TEST_F(PlayerMovemenntTest, TheEndOfThePathHandsOverOnce) {
    auto analytics = std::make_unique<engine::RecordingAnalytics>();
    engine::RecordingAnalytics* events = analytics.get();
    engine::Services::Install(std::move(analytics));
    const auto trace = std::filesystem::temp_directory_path() /
                       ("grunner_run_end_" + std::to_string(::getpid()) + ".jsonl");
    std::string error;
    ASSERT_TRUE(GameTrace::Open(trace, error)) << error;

    RunnerRig rig = BuildRunner({.pathLength = 50.0f});
    auto& rigObject = engine::GameObject::Create("CameraRig");
    auto& cam = engine::GameObject::Create("Main Camera", &rigObject.transform())
                    .AddComponent<engine::Camera>();
    rig.runner->mainCamera = &cam;
    int ends = 0;
    rig.runner->onPathEnd.Subscribe([&] { ++ends; });
    Press(rig);
    MovePointer({500, 400});
    Frames(3);
    Frames(60);
    GameTrace::Close();

    EXPECT_EQ(ends, 1);
    EXPECT_GE(rig.runner->distanceTravelled, 49.9f);
    EXPECT_TRUE(rig.runner->endPath);
    EXPECT_FALSE(rig.runner->enabled());
    EXPECT_FALSE(PlayerMovemennt::GameRunning);
    EXPECT_EQ(rig.body->localPosition(), engine::Vec3(0.0f));
    EXPECT_FALSE(rigObject.activeSelf());
    EXPECT_FALSE(rig.input->gameObject().activeSelf());
    EXPECT_LT(rig.root->transform().position().z, 50.0f) << "never wraps to the start";
    EXPECT_GT(rig.root->transform().position().z, 49.0f);
    EXPECT_EQ(events->Names(), std::vector<std::string>{"Track_Finish:lvl_1"});

    std::ifstream in(trace);
    std::string line;
    int runEnds = 0;
    while (std::getline(in, line)) {
        const auto j = nlohmann::json::parse(line);
        if (j.at("event") == "run_end") {
            ++runEnds;
            EXPECT_NEAR(j.at("distance").get<double>(), rig.runner->distanceTravelled, 1e-4);
        }
    }
    EXPECT_EQ(runEnds, 1);
    engine::Services::Reset();
    std::filesystem::remove(trace);
}

TEST_F(PlayerMovemenntTest, TheJumpColliderChangesOnlyTheHeightAndItsCentre) {
    RunnerRig rig = BuildRunner();
    rig.runner->jumpCenter = 9.0f;
    rig.runner->jumpSize = 2.5f;
    rig.runner->originalCenter = 3.5f;
    rig.runner->originalSize = 7.0f;
    rig.bodyCollider->SetCenter({0.25f, 3.5f, 0.0f});
    rig.runner->SetCollider();
    EXPECT_EQ(rig.bodyCollider->center(), engine::Vec3(0.25f, 9.0f, 0.0f));
    EXPECT_EQ(rig.bodyCollider->size(), engine::Vec3(2.0f, 2.5f, 1.0f));
    rig.runner->ResetCollider();
    EXPECT_EQ(rig.bodyCollider->center(), engine::Vec3(0.25f, 3.5f, 0.0f));
    EXPECT_EQ(rig.bodyCollider->size(), engine::Vec3(2.0f, 7.0f, 1.0f));
}

TEST_F(PlayerMovemenntTest, NoTriggerIsSkippedAtFrameTimesUpTo100ms) {
    for (float dt : {0.010f, 1.0f / 30.0f, 0.100f}) {
        SCOPED_TRACE(dt);
        // Faster than the game runs, against triggers far thinner than a frame's move.
        RunnerRig rig = BuildRunner({.pathLength = 400.0f, .speedd = 60.0f});
        std::vector<EnterCounter*> counters;
        for (int i = 0; i < 10; ++i) {
            auto& t = engine::GameObject::Create("Thin");
            t.transform().SetPosition({0, 3.5f, 20.0f + 13.7f * static_cast<float>(i)});
            t.AddComponent<engine::BoxCollider>(
                engine::BoxColliderDef{.size = {16, 10, 0.05f}, .isTrigger = true});
            counters.push_back(&t.AddComponent<EnterCounter>());
        }
        Press(rig);
        const int frames = static_cast<int>(std::ceil(3.0f / dt));
        Frames(frames, dt);
        ASSERT_GT(rig.runner->distanceTravelled, 160.0f);
        for (std::size_t i = 0; i < counters.size(); ++i)
            EXPECT_EQ(counters[i]->enters, 1) << "trigger " << i;
        Release(rig);
        Frames(3, dt);
        EXPECT_NEAR(rig.bodyCollider->size().z, 1.0f, 1e-4f)
            << "standing: the collider is the body again";
        for (auto* c : counters) engine::Destroy(c->gameObject());
        engine::Destroy(*rig.root);
        Frames(1, dt);
    }
}

TEST_F(PlayerMovemenntTest, TheUpwardSwipeTestRunsOnlyInTheJumpStyleWhileItsPanelIsShown) {
    struct Case {
        bool jumpStyle;
        bool panelShown;
        bool releases;
    };
    for (const Case c :
         {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.jumpStyle << c.panelShown);
        engine::PlayerPrefs::Install(nullptr);
        VantorInit::_gameFeatures =
            c.jumpStyle ? GameFeatureType::Feature_1 : GameFeatureType::None;
        auto& gmObject = engine::GameObject::Create("GameManager");
        gmObject.SetActive(false);
        auto& panel = engine::GameObject::Create("TutorialPanel");
        panel.SetActive(c.panelShown);
        // Only the statics and fields are read; the controller itself never wakes here.
        GameManager* gm = &gmObject.AddComponent<GameManager>();
        gm->tutorialPanel_JumpVariant = &panel;
        GameManager::instance = gm;

        RunnerRig rig = BuildRunner();
        rig.runner->isGameRunning = false;  // held by a robot, or by the tutorial gate
        Frames(1);
        engine::Input::SetPointer({300, 300});
        engine::Input::Press();
        Frames(1);
        engine::Input::SetPointer({310, 500});
        engine::Input::Release();
        Frames(1);
        EXPECT_EQ(rig.runner->isGameRunning, c.releases);
        EXPECT_EQ(Constant::HasKey_Tutorial_JumpVariant(), c.releases);
        EXPECT_EQ(panel.activeSelf(), c.panelShown && !c.releases);

        GameManager::instance = nullptr;
        engine::Destroy(*rig.root);
        engine::Destroy(gmObject);
        engine::Destroy(panel);
        engine::Destroy(rig.input->gameObject());
        Frames(1);
    }
}

TEST_F(PlayerMovemenntTest, TheFirstTouchOnTheStartPanelClosesItAndRunsUntilTheRelease) {
    RunnerRig rig = BuildRunner();
    auto& canvasObject = engine::ui::CreateUiObject("Canvas", nullptr);
    canvasObject.AddComponent<engine::ui::Canvas>();
    auto full = [&](const char* name) -> engine::GameObject& {
        engine::GameObject& go = engine::ui::CreateUiObject(name, &canvasObject.transform());
        engine::ui::RectOf(go).StretchToParent();
        go.AddComponent<engine::ui::Image>().color = engine::Color::Clear();
        return go;
    };
    engine::GameObject& surface = full("GameplayInput");
    engine::Destroy(rig.input->gameObject());
    rig.input = &surface.AddComponent<GameplayInput>();
    rig.runner->gameplayInput = rig.input;
    rig.runner->gameInputSystem = rig.runner->PointerHeld();
    surface.SetActive(false);
    engine::GameObject& startPanel = full("StartPanel");
    startPanel.AddComponent<PassEvent>().target = &surface;
    auto& gmObject = engine::GameObject::Create("GameManager");
    gmObject.SetActive(false);
    GameManager& gm = gmObject.AddComponent<GameManager>();
    gm.gameplayInputSurface = &surface;
    gm.player = rig.runner;
    GameManager::instance = &gm;
    int ups = 0;
    rig.input->onTapUpEvent.Subscribe([&](engine::ui::PointerEventData&) { ++ups; });
    Frames(2);

    engine::Input::SetPointer({360, 640});
    engine::Input::Press();
    Frames(1);
    EXPECT_TRUE(surface.activeSelf());
    EXPECT_TRUE(rig.input->isTapDown());
    Frames(29);
    EXPECT_GT(rig.runner->distanceTravelled, 25.0f) << "the touch that closed the panel runs";
    engine::Input::Release();
    Frames(1);
    EXPECT_EQ(ups, 1) << "the release reached the surface";
    const float d = rig.runner->distanceTravelled;
    Frames(5);
    EXPECT_EQ(rig.runner->distanceTravelled, d);
    GameManager::instance = nullptr;
}

TEST_F(PlayerMovemenntTest, TheEndOfThePathSavesTheBalanceAndTheRunRecordsItsStart) {
    auto& shopObject = engine::GameObject::Create("CoinManager");
    shopObject.SetActive(false);
    CoinManager& shop = shopObject.AddComponent<CoinManager>();
    shop.mainCoins = MyCurrency::IdleCurrency(4321);
    CoinManager::instance = &shop;
    auto& gmObject = engine::GameObject::Create("GameManager");
    gmObject.SetActive(false);
    GameManager& gm = gmObject.AddComponent<GameManager>();
    auto& panel = engine::GameObject::Create("StartPanel");
    gm.skillPanel = &panel;
    GameManager::instance = &gm;
    GameManager::currentLevel = 3;
    LevelStartData::levelStartData = {};

    RunnerRig rig = BuildRunner({.pathLength = 40.0f});
    Frames(2);
    Press(rig);
    Frames(1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(LevelStartData::levelStartData.level, 3);
    EXPECT_GT(LevelStartData::levelStartData.startTime, 0.0f);
    Frames(60);
    ASSERT_TRUE(rig.runner->endPath);
    EXPECT_EQ(MyCurrency::IdleCurrency::SetValueFromString(Constant::Get_MainCoins(), {}),
              MyCurrency::IdleCurrency(4321));
    GameManager::instance = nullptr;
    CoinManager::instance = nullptr;
    GameManager::currentLevel = 1;
}

}  // namespace
