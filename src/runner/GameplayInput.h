#pragma once
// The full-screen gameplay input surface: whether the pointer is held on it and how far it
// moved since the last frame, as a share of the screen. The runner runs while it is held and
// steers by its movement. It makes no difference between a tap and a swipe.
//
// It takes pointer events through the UI, so its object needs a raycast-target graphic (a
// transparent full-screen image) under the canvas, below the panels that should take touches
// first. Name the object "GameplayInput".
#include "engine/base/Math.h"
#include "engine/base/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

class GameplayInput : public engine::Component,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler {
  public:
    engine::Signal<engine::ui::PointerEventData&> onTapDownEvent;
    engine::Signal<engine::ui::PointerEventData&> onTapUpEvent;
    // Input accepted; the level controller sets it when play starts.
    bool isInputEnable = false;
    bool m_isTapDown = false;
    engine::Vec3 previousMousePos{0.0f};  // pixels
    bool skipFrame = true;                // the first held frame only samples the position

    // Held on the surface while input is accepted.
    bool isTapDown() const { return m_isTapDown && isInputEnable; }
    // Movement of the last frame in percent of the screen's width and height: previous minus
    // current, so it is positive when the pointer moves left or down. Zero on the first frame
    // of every hold and on a screen of zero size.
    engine::Vec2 pointerMoved() const { return pointerMoved_; }

    // Hides the "swipe to continue" hint and the start-fight button, holds, raises
    // onTapDownEvent.
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
    void SetTrue();
    void SetFalse();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void SamplePosition();
    engine::Vec2 pointerMoved_{0.0f};
};
