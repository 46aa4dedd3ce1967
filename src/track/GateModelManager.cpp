#include "track/GateModelManager.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "track/GateBonesManager.h"

void GateModelManager::Start() {
    std::shared_ptr<const GateBonesManager> t = table;
    if (!t && GameManager::instance) t = GameManager::instance->gateBonesManager;
    if (!t) {
        engine::Log::Error("GateModelManager: no gate-model table for " + gameObject().name);
        return;
    }
    if (auto n = t->FindIndexByName(gameObject().name)) {
        modelNumber = *n;
    } else {
        engine::Log::Error("GateModelManager: no gate model named \"" + gameObject().name + "\"");
    }
}

void GateModelManager::OnDisable() {
    if (gameObject().destroyed()) return;
    // Outside a frame the world destroys at once, under the activation walk that called us;
    // a short delay moves it to the end of the next frame.
    engine::World& w = engine::World::Current();
    if (w.inFrame)
        w.Destroy(gameObject());
    else
        w.Destroy(gameObject(), 1e-4f);
}
