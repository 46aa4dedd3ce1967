#pragma once
// An overlay element (the start panel) that hands its pointer-down on to the gameplay surface,
// so the touch that closes the start screen also starts the run.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"

class PassEvent : public engine::Component, public engine::ui::IPointerDownHandler {
  public:
    engine::Ref<engine::GameObject> target;

    // Closes the start screen (GameManager::DisableAll), then forwards the event to the
    // pointer-down handler found on `target`.
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
};
