/*
 * Handles the runner hitting a wall or an obstacle, once per component. The contact plays the
 * collision animation, takes the last active body part if there is one, and then, depending on the
 * object's tag, either blows the wall's children apart or hands the impact to the obstacle's view.
 * The outcome goes to the trace as a hazard record.
 */
#include "runner/WallManager.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/EnumManager.h"
#include "core/GameTrace.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "presentation/SoundManager.h"
#include "runner/Hazards.h"
#include "runner/ObstacleViewData.h"
#include "runner/ObstacleViews.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/CharacterView.h"

namespace {

CharacterView* BodyOf(PlayerMovemennt& runner) {
    if (CharacterView* cv = runner.GetComponent<CharacterView>()) return cv;
    return GameManager::instance ? GameManager::instance->characterView.get() : nullptr;
}

}  // namespace

void WallManager::Awake() {
    // A view already assigned is kept; otherwise this object is searched first and its parent
    // second. It may stay empty, and then an obstacle hit shows no impact.
    if (obstacleViewData) return;
    obstacleViewData = GetComponent<ObstacleViewData>();
    if (!obstacleViewData) {
        if (engine::Transform* p = transform().parent())
            obstacleViewData = p->gameObject().GetComponent<ObstacleViewData>();
    }
}

void WallManager::OnTriggerEnter(engine::Collider& other) {
    if (isCollided) return;
    PlayerMovemennt* runner = hazards::RunnerOf(other);
    if (!runner) return;
    // Set once a runner is confirmed, so contacts by other things do not use up the single hit.
    isCollided = true;

    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    const engine::Vec3 p = other.transform().position();
    if (engine::Animator* a = runner->anim.get()) a->Play("WallCollision");

    const bool wall = gameObject().CompareTag("Wall");
    // Stays null in the record when no part was taken, and holds the part's number otherwise.
    nlohmann::ordered_json lost = nullptr;
    CharacterView* body = BodyOf(*runner);
    const std::vector<engine::Ref<Bones>> active =
        body ? body->GetActiveBoneList() : std::vector<engine::Ref<Bones>>{};
    if (active.empty()) {
        engine::Log::Info(kNothingToLose);
    } else if (Bones* part = active.back().get()) {
        const int n = part->boneNumber;
        body->LosePart(n, wall ? "wall" : "obstacle");
        part->plusMinusManager = EnumManager::PlusMinusManager::None;
        if (SoundManager* sm = SoundManager::instance)
            sm->PlayCollectedLooseSound(sm->LooseClip(n));
        lost = n;
    }

    if (wall) {
        std::vector<engine::Ref<engine::Transform>> bricks;
        for (engine::Transform* child : transform().children()) bricks.emplace_back(child);
        BlowApart(bricks, p, power, radius);
    } else if (ObstacleViewData* view = obstacleViewData.get()) {
        engine::Log::Error("On Collide :" + view->gameObject().name);
        view->DoImpact(other.gameObject());
    }
    GameTrace::Write(
        "hazard",
        {{"kind", wall ? "wall" : "obstacle"}, {"object", gameObject().name}, {"part_lost", lost}});
    // Removes this component only; the game object itself is not destroyed here.
    if (isAutoDestroy) engine::Destroy(*this);
}
