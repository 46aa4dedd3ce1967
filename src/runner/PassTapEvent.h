#pragma once
// An overlay element that passes its pointer-down to the gameplay surface on `target` and makes
// that surface the pressed object, so the matching release goes to the surface too.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"

class PassTapEvent : public engine::Component, public engine::ui::IPointerDownHandler {
  public:
    engine::Ref<engine::GameObject> target;

    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
};
