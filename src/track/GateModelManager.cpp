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
    if (!gameObject().destroyed()) engine::Destroy(gameObject());
}
