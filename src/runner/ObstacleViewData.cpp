/*
 * Switches the trigger off ahead of the view, which is found by interface, so the concrete view
 * type stays unknown here.
 */
#include "runner/ObstacleViewData.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

void ObstacleViewData::DoImpact(engine::GameObject& player) {
    if (disableColliderOnCollide) {
        if (engine::Collider* c = triggerCollider.get()) c->SetEnabled(false);
    }
    if (auto* view = GetComponent<IObstacleAnimationView>()) view->OnCollider(player);
}
