/*
 * Each helper builds a tween from a getter for the current value and a setter for the new one, and
 * passes the element along as the tween's owner. The lambdas outlive the call, so they hold a Ref:
 * once the element is gone the getter gives a clear or zero value and the setter does nothing.
 */
#pragma once
// Tweens of UI properties, bound to the element so that they end quietly with it.
#include "engine/animation/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// The alpha of an image's or a text's colour.
inline Tween FadeGraphic(Graphic& g, float alpha, float duration) {
    Ref<Graphic> ref(g);
    // The setter writes the whole colour, so a ColorGraphic running on the same graphic competes
    // for the same field.
    return Tweens::Fade(
        g, [ref] { return ref ? ref->color : Color::Clear(); },
        [ref](Color c) {
            if (ref) ref->color = c;
        },
        alpha, duration);
}

inline Tween ColorGraphic(Graphic& g, const Color& to, float duration) {
    Ref<Graphic> ref(g);
    return Tweens::To([ref] { return ref ? ref->color : Color::Clear(); },
                      [ref](Color c) {
                          if (ref) ref->color = c;
                      },
                      to, duration, &g);
}

inline Tween FadeCanvasGroup(CanvasGroup& group, float alpha, float duration) {
    Ref<CanvasGroup> ref(group);
    return Tweens::Fade(
        group, [ref] { return ref ? ref->alpha : 0.0f; },
        [ref](float a) {
            if (ref) ref->alpha = a;
        },
        alpha, duration);
}

inline Tween FillAmount(Image& image, float to, float duration) {
    Ref<Image> ref(image);
    return Tweens::To([ref] { return ref ? ref->fillAmount() : 0.0f; },
                      [ref](float v) {
                          if (ref) ref->SetFillAmount(v);
                      },
                      to, duration, &image);
}

inline Tween AnchorPos(RectTransform& rt, Vec2 to, float duration) {
    Ref<RectTransform> ref(rt);
    // The position is tweened as a Vec3 with z at 0, and the setter drops z again.
    return Tweens::To([ref] { return ref ? Vec3(ref->anchoredPosition, 0.0f) : Vec3(0.0f); },
                      [ref](Vec3 p) {
                          if (ref) ref->anchoredPosition = Vec2(p);
                      },
                      Vec3(to, 0.0f), duration, &rt);
}

inline Tween SliderValue(Slider& slider, float to, float duration) {
    Ref<Slider> ref(slider);
    return Tweens::To([ref] { return ref ? ref->value() : 0.0f; },
                      [ref](float v) {
                          // Each step goes through SetValue, so the slider handles intermediate
                          // values as well as the final one.
                          if (ref) ref->SetValue(v);
                      },
                      to, duration, &slider);
}

}  // namespace engine::ui
