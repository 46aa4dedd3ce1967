#pragma once
// Elements the player operates: buttons, toggles and sliders. Each one is interactable only while
// its own flag and every canvas group above it allow it; a non-interactable element still stops
// the pointer (it is on top) but does nothing.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    static constexpr unsigned kComponentKind = ComponentKind::kSelectable;
    struct Colors {
        Color normal = Color::White();
        Color pressed{0.784f, 0.784f, 0.784f, 1.0f};
        Color disabled{0.784f, 0.784f, 0.784f, 0.5f};
    };
    enum class Transition { None, ColorTint };

    bool interactable = true;
    // The graphic tinted for the pressed and disabled looks; the object's own graphic if unset.
    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    Colors colors;

    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    // Held down by the pointer right now.
    bool isPressed() const { return pressed_; }

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    // Sets the target graphic's tint for the current state (the event system calls it each frame).
    void UpdateVisualState();

  private:
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
  public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // A click from code: the same checks as the pointer's (active, enabled, interactable).
    void Click();
};

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    // Shown (enabled) while the toggle is on.
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void Awake() override;
    void OnPointerClick(PointerEventData& e) override;

  private:
    void Show();
    bool isOn_ = true;
};

class Slider : public Selectable, public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Stretched along the direction up to the value (or filled, when it carries a Filled image).
    Ref<RectTransform> fillRect;
    // Placed at the value.
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // Changing the range or rounding re-clamps the value (and reports it when it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);

    float value() const { return value_; }
    // Clamped to the range and rounded (halves to even) with wholeNumbers; onValueChanged
    // runs when the stored value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    // Moves the fill and handle to the current value.
    void UpdateVisuals();

  private:
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 screenPoint);

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
    float value_ = 0.0f;
};

}  // namespace engine::ui
