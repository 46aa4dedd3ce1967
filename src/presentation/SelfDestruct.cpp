/*
 * Schedules the removal of the owning object, through a delayed Destroy or a coroutine's wait.
 */
#include "presentation/SelfDestruct.h"

#include "engine/scene/World.h"

void SelfDestruct::Start() {
    if (selfdestruct_in != 0.0f) engine::Destroy(gameObject(), selfdestruct_in);
}

engine::Routine DestroyTrail::DestaroyCall() {
    co_await engine::WaitForSeconds{0.7f};
    engine::Destroy(gameObject());
}
