/*
 * Turns the object towards a target each frame, settling on the runner's camera at enable time.
 */
#include "runner/LookAtObj.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"

void LookAtObj::OnEnable() {
    // An existing target is kept; a failed lookup is tried again at the next enable.
    if (obj) return;
    if (GameManager* gm = GameManager::instance; gm && gm->player) {
        if (engine::Camera* cam = gm->player->mainCamera.get()) obj = &cam->transform();
    }
}

void LookAtObj::Update() {
    if (const engine::Transform* t = obj.get()) transform().LookAt(t->position());
}
