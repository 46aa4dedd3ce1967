/*
 * Swaps obstacle models on impact and adds the physical or audible effect. The block view ends in
 * BlowApart, which readies each part as a rigid body and pushes it; the other two views share the
 * same swap and play a clip. The spider also runs a coroutine from Start that its impact handler
 * leaves untouched, so swap and patrol go on independently.
 */
#include "runner/ObstacleViews.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "presentation/SoundManager.h"

namespace {

void SetAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool value) {
    for (const auto& r : list) {
        if (engine::GameObject* g = r.get()) g->SetActive(value);
    }
}

void PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
    if (clip && SoundManager::instance) SoundManager::instance->PlayOtherSounds(clip);
}

}  // namespace

void BlowApart(const std::vector<engine::Ref<engine::Transform>>& items, const engine::Vec3& from,
               float power, float radius) {
    // With the player at z 10 the blast sits at z 9, which drives parts ahead of it towards
    // positive z.
    const engine::Vec3 centre{from.x, from.y, from.z - 1.0f};
    for (const auto& item : items) {
        engine::Transform* t = item.get();
        if (!t) continue;
        engine::GameObject& go = t->gameObject();
        engine::Rigidbody* rb = go.GetComponent<engine::Rigidbody>();
        // An existing body or box is reused, though drag and mass are overwritten below.
        if (!rb) rb = &go.AddComponent<engine::Rigidbody>();
        rb->SetDrag(0.0f);
        rb->SetAngularDrag(0.01f);
        rb->SetMass(2.0f);
        if (!go.GetComponent<engine::BoxCollider>()) go.AddComponent<engine::BoxCollider>();
        rb->AddExplosionForce(power, centre, radius, 0.001f);
        if (SoundManager* sm = SoundManager::instance) sm->PlayOtherSounds(sm->wallCollision);
    }
}

void GeneralBlockObstacleEnableDisableView::OnCollider(engine::GameObject& player) {
    SetAll(disableObjectOnCollider, false);
    SetAll(enableObjectOnCollider, true);
    BlowApart(items, player.transform().position(), power, radius);
}

void GeneralWithoutPhysicsBlockObstacleEnableDisableView::OnCollider(engine::GameObject&) {
    SetAll(disableObjectOnCollider, false);
    SetAll(enableObjectOnCollider, true);
    PlaySound(audioClip);
}

void SpiderObstacleView::OnCollider(engine::GameObject&) {
    SetAll(disableObjectOnCollider, false);
    SetAll(enableObjectOnCollider, true);
    PlaySound(audioClip);
}

void SpiderObstacleView::Start() {
    StartCoroutine(Patrol());
}

engine::Routine SpiderObstacleView::Patrol() {
    while (target) {
        co_await engine::WaitForSeconds{delay};
        // The target may be destroyed during a wait, so it is tested again before it is used.
        if (!target) break;
        target->SetLocalEulerAngles({0.0f, isObstaclesLikeEnemy ? 90.0f : 0.0f, 0.0f});
        co_await Walk(fromPos, toPos);
        co_await engine::WaitForSeconds{delay};
        if (!target) break;
        target->SetLocalEulerAngles({0.0f, isObstaclesLikeEnemy ? 270.0f : 180.0f, 0.0f});
        co_await Walk(toPos, fromPos);
    }
}

engine::Routine SpiderObstacleView::Walk(engine::Vec3 from, engine::Vec3 to) {
    float t = 0.0f;
    // A time of 0 would divide by zero; the floor makes such a crossing finish in about one frame.
    const float span = std::max(time, 0.0001f);
    do {
        co_await engine::NextFrame{};
        if (!target) co_return;
        t += engine::Time::deltaTime() / span;
        // Clamping lands the walk exactly on its end point: with steps of 0.4, t runs 0.4, 0.8,
        // 1.2, and the last counts as 1.
        target->SetLocalPosition(glm::mix(from, to, std::min(t, 1.0f)));
    } while (t <= 1.0f);
}
