/*
 * Builds a playable runner in code and feeds it pointer input. The fixture resets the static game
 * state before each test; a test then calls BuildRunner with a RunnerRigDef and gets back a
 * RunnerRig of pointers into the new scene. Press and Release change the engine's global pointer
 * and also call the GameplayInput handlers, so code that polls and code that listens see the same
 * finger.
 */
#pragma once
// A small track for runner tests: a straight path along +Z, boundary walls, and the runner
// hierarchy the game builds (root with the runner, PlayerParent > PlayerMesh with the body's
// box collider tagged "Player", ExtraCollider). The pointer is the engine's single pointer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/Figure.h"
#include "content/GameContent.h"
#include "engine/animation/Animator.h"
#include "engine/animation/BezierPath.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "flow/VantorInit.h"
#include "runner/GameplayInput.h"
#include "runner/PlayerMovemennt.h"
#include "support/EngineFixture.h"
#include "track/CharacterView.h"

namespace testing_support {

// The animator states and bools the runner drives.
inline std::shared_ptr<engine::AnimatorController> RunnerAnimatorController() {
    auto c = std::make_shared<engine::AnimatorController>("Runner");
    c->AddBool("IsGameRunning").AddBool("IsRobot").AddBool("StartAgain");
    for (const char* s : {"Idle", "Run", "Run_Jump", "Jump", "WallCollision"})
        c->AddState({.name = s, .length = 0.5f, .loop = true});
    return c;
}

// Plain pointers into the scene, which the rig does not own. view stays null unless the def asks
// for withBody.
struct RunnerRig {
    engine::GameObject* root = nullptr;
    PlayerMovemennt* runner = nullptr;
    GameplayInput* input = nullptr;
    engine::Transform* body = nullptr;
    engine::BoxCollider* bodyCollider = nullptr;
    engine::BoxCollider* extraCollider = nullptr;
    engine::Animator* anim = nullptr;
    CharacterView* view = nullptr;
};

// At the default speedd of 30 the runner covers one unit per 1/30 s frame, so tests can read frame
// counts as distance and the 400 unit path lasts 400 frames.
struct RunnerRigDef {
    float pathLength = 400.0f;
    float speedd = 30.0f;
    float rotateSpeed = 0.02f;
    float boundaryOffset = 1.0f;
    float wallHalfWidth = 9.0f;  // 0: no walls
    bool inputEnabled = true;
    // The game's figure (content::BuildRunnerBody) with parts 0..shownParts - 1 on the body;
    // otherwise a bare animator.
    bool withBody = false;
    // Has no effect without withBody, because parts are shown through the view.
    int shownParts = 0;
};

class RunnerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // These are statics that outlive a test, so each one starts from a known value here. A
        // derived fixture that wants a feature on has to set it after this call.
        engine::PlayerPrefs::Install(nullptr);
        VantorInit::_gameFeatures = GameFeatureType::None;
        PlayerMovemennt::GameRunning = false;
    }
    void TearDown() override {
        VantorInit::_gameFeatures = GameFeatureType::None;
        engine::PlayerPrefs::Install(nullptr);
    }

    static engine::GameObject& Wall(float x) {
        auto& w = engine::GameObject::Create(x < 0 ? "LeftWall" : "RightWall");
        w.tag = "boundary";
        // Centred at z = 500 with a length of 1200, a wall spans z = -100 to 1100, well past both
        // ends of the default path.
        w.transform().SetPosition({x, 2.5f, 500.0f});
        w.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = {0.5f, 5.0f, 1200.0f}});
        return w;
    }

    RunnerRig BuildRunner(const RunnerRigDef& def = {}) {
        if (def.wallHalfWidth > 0.0f) {
            Wall(-def.wallHalfWidth);
            Wall(def.wallHalfWidth);
        }
        RunnerRig rig;
        auto& surfaceObject = engine::GameObject::Create("GameplayInput");
        rig.input = &surfaceObject.AddComponent<GameplayInput>();
        rig.input->isInputEnable = def.inputEnabled;

        auto& root = engine::GameObject::Create("Runner");
        // The root stays inactive while its children are added and the runner's fields are filled,
        // and goes active only once input, speeds and path are in place.
        root.SetActive(false);
        rig.root = &root;
        auto& parent = engine::GameObject::Create("PlayerParent", &root.transform());
        auto& mesh = engine::GameObject::Create("PlayerMesh", &parent.transform());
        mesh.tag = "Player";
        rig.body = &mesh.transform();
        // A height of 7 around a centre of 3.5 puts the bottom of the box at y = 0, on the track.
        rig.bodyCollider = &mesh.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDef{.center = {0, 3.5f, 0}, .size = {2, 7, 1}});
        if (def.withBody) {
            content::RegisterResources();
            content::RunnerBody body = content::BuildRunnerBody(root, mesh);
            rig.anim = body.animator.get();
            rig.view = body.view.get();
        } else {
            rig.anim = &mesh.AddComponent<engine::Animator>(RunnerAnimatorController());
        }
        auto& extra = engine::GameObject::Create("ExtraCollider", &root.transform());
        extra.tag = "Player";
        // Same box as the body's, so a test can switch one off and still have the other reach the
        // same places.
        rig.extraCollider = &extra.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDef{.center = {0, 3.5f, 0}, .size = {2, 7, 1}});

        rig.runner = &root.AddComponent<PlayerMovemennt>();
        rig.runner->gameplayInput = rig.input;
        rig.runner->speedd = def.speedd;
        rig.runner->rotateSpeed = def.rotateSpeed;
        rig.runner->boundaryOffset = def.boundaryOffset;
        // Two points on the Z axis make the path as long as pathLength.
        rig.runner->path = std::make_shared<const engine::BezierPath>(
            std::vector<glm::vec3>{{0, 0, 0}, {0, 0, def.pathLength}});
        root.SetActive(true);
        if (rig.view) {
            for (int n = 0; n < def.shownParts; ++n) rig.view->ShowPart(n, "level_build");
        }
        return rig;
    }

    // The finger on the gameplay surface, as the UI would deliver it.
    void Press(RunnerRig& rig, engine::Vec2 at = {360, 400}) {
        // The global pointer changes before the handler runs, so a handler that reads Input
        // already finds the finger down.
        engine::Input::SetPointer(at);
        engine::Input::Press();
        engine::ui::PointerEventData e{at, at};
        rig.input->OnPointerDown(e);
    }
    void Release(RunnerRig& rig) {
        engine::Input::Release();
        // The up event takes the pointer's current position, so a MovePointer after Press carries
        // through to the release.
        engine::ui::PointerEventData e{engine::Input::S().pointer, engine::Input::S().pointer};
        rig.input->OnPointerUp(e);
    }
    static void MovePointer(engine::Vec2 to) { engine::Input::SetPointer(to); }
};

}  // namespace testing_support
