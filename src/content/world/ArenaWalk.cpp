// The walk from the end of the path to the robot: one sequence per play style on the arena's
// animator. The pose carries the player's spot up the entry steps into the ring while the arena
// camera swings from behind the player to its fight position; the clip events mark the start,
// the arrival in front of the robot and the end, when the fight may begin.
#include "content/world/ArenaWalk.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/LevelEndView.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace content::world {

using namespace engine;

namespace {

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Height of the walk at depth z: the floor, the three entry steps, then the ring's canvas.
float WalkHeight(float z, const WalkLayout& w) {
    const float up = std::clamp((z - w.stepsStartZ) / (w.stepsEndZ - w.stepsStartZ), 0.0f, 1.0f);
    return up * w.ringTop;
}

struct CameraPose {
    Vec3 position;
    Vec3 target;
};

void PlaceCamera(Transform& arena, Transform& cam, const CameraPose& a, const CameraPose& b,
                 float t) {
    const float s = Smooth(t);
    cam.SetLocalPosition(a.position + (b.position - a.position) * s);
    cam.LookAt(arena.TransformPoint(a.target + (b.target - a.target) * s));
}

// The walk over `length` seconds; the player arrives at `arrive` (a fraction of it) and the
// sequence ends a moment later.
std::shared_ptr<AnimatorController> Walk(const std::string& name, const WalkLayout& w, float length,
                                         float arrive, bool moveCamera) {
    auto c = std::make_shared<AnimatorController>(name);
    AnimatorPose pose = [w, arrive, moveCamera](GameObject& arena, float t) {
        Transform& root = arena.transform();
        const float walk = Smooth(t / arrive);
        if (Transform* spot = root.Find("PlayerPosition")) {
            const float z = w.fightSpotZ * walk;
            spot->SetLocalPosition({0.0f, WalkHeight(z, w), z});
        }
        if (!moveCamera) return;
        if (Transform* cam = root.Find("ArenaCamera")) {
            const CameraPose behind{{0.0f, 9.0f, -15.0f}, {0.0f, 5.0f, 12.0f}};
            const CameraPose fight{w.cameraPosition, w.cameraTarget};
            PlaceCamera(root, *cam, behind, fight, walk);
        }
    };
    // The arena camera shows the walk; the gameplay camera's rig is hidden by the runner.
    AnimatorStateCallback showCamera = [](GameObject& arena) {
        if (Transform* cam = arena.transform().Find("ArenaCamera"))
            cam->gameObject().SetActive(true);
    };
    c->AddState(
        {.name = "Walk",
         .length = length,
         .events =
             {{.normalizedTime = 0.0f, .name = std::string(LevelEndView::kAnimationStartEvent)},
              {.normalizedTime = arrive, .name = std::string(LevelEndView::kReachedEnemyEvent)},
              {.normalizedTime = 1.0f, .name = std::string(LevelEndView::kAnimationEndEvent)}},
         .pose = std::move(pose),
         .onEnter = std::move(showCamera)});
    return c;
}

}  // namespace

void AddWalkSequences(LevelEndView& view, const WalkLayout& layout) {
    // Control variant: an unhurried walk up into the ring.
    view.click_endViewAnimator = Walk("ClickWalk", layout, 3.0f, 0.8f, true);
    // Tap variant: the same way at a run.
    view.swipe_endViewAnimator = Walk("SwipeWalk", layout, 2.0f, 0.8f, true);
    // Jump style: the camera flies on its own (TransitionOfCamera); the player's spot still
    // moves in so the events and hooks run as in the other styles.
    view.jump_endViewAnimator = Walk("JumpWalk", layout, 2.0f, 0.8f, false);
}

}  // namespace content::world
