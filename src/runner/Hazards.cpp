/*
 * Turns a contact into the runner it belongs to, or null, testing the tag first and the extra
 * collider last.
 */
#include "runner/Hazards.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"

namespace hazards {

PlayerMovemennt* RunnerOf(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return nullptr;
    PlayerMovemennt* runner = other.gameObject().GetComponentInParent<PlayerMovemennt>();
    if (!runner && GameManager::instance) runner = GameManager::instance->player.get();
    if (!runner) return nullptr;
    // This test needs the runner, since the extra collider is known only through it.
    if (runner->extraCollider.get() == &other) return nullptr;
    return runner;
}

}  // namespace hazards
