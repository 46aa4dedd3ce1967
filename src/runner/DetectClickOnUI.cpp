/*
 * Asks the current UI event system for the object under the pointer on the "UI" layer; a missing
 * event system or a negative layer index counts as no hit.
 */
#include "runner/DetectClickOnUI.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace {

int UiLayer() {
    return engine::LayerMask::NameToLayer("UI");
}

}  // namespace

bool DetectClickOnUI::IsPointerOverUIElement() {
    return IsPointerOverUIElementObject() != nullptr;
}

engine::GameObject* DetectClickOnUI::IsPointerOverUIElementObject() {
    const engine::ui::EventSystem* es = engine::ui::EventSystem::current();
    const int layer = UiLayer();
    if (!es || layer < 0) return nullptr;
    return es->PointerOverObject(layer);
}
