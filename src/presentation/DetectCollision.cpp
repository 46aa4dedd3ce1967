/*
 * Sets a body's velocity to zero whenever a collision begins with an object tagged "Plateform";
 * the tag must be spelled exactly so.
 */
#include "presentation/DetectCollision.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

// A body assigned beforehand is kept.
void DetectCollision::Awake() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
}

void DetectCollision::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Plateform")) return;
    if (engine::Rigidbody* body = rb.get()) body->SetVelocity({0, 0, 0});
}
