/*
 * Handles pointer input for buttons, toggles and sliders and shows their state. Selectable tracks
 * the press and tints its target graphic, and the other classes add a click event, an on/off state
 * or a value in a range. State changes go through one setter per class, which stores the new
 * state, updates the visuals and then runs the listeners, so a listener sees the element already
 * up to date. A slider does not move its parts directly: it sets their anchors, and the rectangles
 * follow at their next sync.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// ---- Selectable --------------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    return interactable && GroupStateOf(gameObject()).interactable;
}

void Selectable::Awake() {
    RectOf(gameObject());
    // A graphic assigned beforehand is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // Drops a press in progress, so the element does not come back still looking held when it is
    // enabled again.
    pressed_ = false;
    UpdateVisualState();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
    UpdateVisualState();
}

// Not gated on IsInteractable: an element switched off while held must still let go of its press.
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    UpdateVisualState();
}

void Selectable::UpdateVisualState() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // Without tinting the graphic is reset to white, which also clears a tint left from before the
    // transition was changed.
    if (transition != Transition::ColorTint) {
        g->tint = Color::White();
        return;
    }
    // Tested before the press, so the disabled look wins when an element is switched off while
    // held.
    if (!IsInteractable()) {
        g->tint = colors.disabled;
    } else if (pressed_) {
        g->tint = colors.pressed;
    } else {
        g->tint = colors.normal;
    }
}

// ---- Button ------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle ------------------------------------------------------------------------------------

void Toggle::Awake() {
    Selectable::Awake();
    // Brings the graphic in line with the initial state, without running listeners.
    Show();
}

void Toggle::SetIsOn(bool on) {
    // Setting the same state again is silent, which also ends the loop if a listener sets the
    // toggle to the value it was just given.
    if (on == isOn_) return;
    isOn_ = on;
    Show();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Show();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::Show() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

// ---- Slider ------------------------------------------------------------------------------------

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v) || v == min_) return;
    min_ = v;
    Set(value_, true);
    // Needed even though Set updates the visuals: Set returns early when the value stays, yet its
    // place in the range has moved. Example: value 5 in 0 to 10 sits at 0.5; with the minimum at 4
    // it sits at 1/6.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v) || v == max_) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == whole_) return;
    whole_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // NaN falls back to the current value, which is still clamped and rounded below.
    if (std::isnan(v)) v = value_;
    // The minimum may be larger than the maximum, so the bounds are sorted before clamping.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    if (whole_) v = Mathf::Round(v);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range has no position to work out and counts as the start.
    if (min_ == max_) return 0.0f;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(t)));
}

// Touches the anchors along the slide axis only, leaving the cross axis as laid out. At 0.25 a
// left-to-right fill spans 0 to 0.25; right-to-left it spans 0.75 to 1, with the handle at 0.75.
void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal =
        direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed =
        direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        Image* img = fill->gameObject().GetComponent<Image>();
        if (img && img->type == Image::Type::Filled) {
            // A filled image gets the amount alone; its anchors stay as they are.
            img->SetFillAmount(t);
        } else {
            Vec2 lo = fill->anchorMin;
            Vec2 hi = fill->anchorMax;
            lo[axis] = reversed ? 1.0f - t : 0.0f;
            hi[axis] = reversed ? 1.0f : t;
            fill->anchorMin = lo;
            fill->anchorMax = hi;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo = handle->anchorMin;
        Vec2 hi = handle->anchorMax;
        lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The base method gives no sign of whether it took the press, so the check is repeated before
    // the value jumps to the pointer.
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vec2 screenPoint) {
    // The area the fill or handle moves in: their parent's rectangle, else the slider's own.
    const RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.get()) area = h->parentRect();
    if (!area)
        if (RectTransform* f = fillRect.get()) area = f->parentRect();
    if (!area) area = &RectOf(gameObject());
    Vec2 local;
    // A collapsed area has no usable point, so the value stays unchanged.
    if (!area->ScreenToLocal(screenPoint, local)) return;
    const Rect r = area->rect();
    const bool horizontal =
        direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const float extent = horizontal ? r.width : r.height;
    if (extent <= 0.0f) return;
    // local is relative to the pivot, so the rectangle's edge is subtracted first. Example: x
    // -100, width 200, local.x 50 gives 0.75.
    float t = horizontal ? (local.x - r.x) / extent : (local.y - r.y) / extent;
    t = Mathf::Clamp01(t);
    // Mirrors the reversal in UpdateVisuals, so the handle lands under the pointer: 0.75 becomes
    // 0.25 for right-to-left.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

}  // namespace engine::ui
