#pragma once
// The new-move presentation of the reward screen: a stick figure demonstrates the move most
// recently unlocked while an arrow and a hand show its swipe.
#include <memory>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class Material;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

class UnlockGestureData;

class GestureUnlockStickman : public engine::Component {
  public:
    engine::Ref<engine::Animator> arrowAnimator;
    engine::Ref<engine::Animator> stickManAnimator;
    engine::Ref<engine::Transform> hand;
    engine::Ref<engine::Transform> arrow;
    engine::Ref<engine::ui::Text> animationName;
    // Shared by every part of the stick figure.
    std::shared_ptr<engine::Material> stickManMaterial;
    engine::Color pinkColor = engine::Color::Hex(0xff5fa2);
    engine::Color blackColor = engine::Color::Hex(0x1b1b24);
    // The unlock table; the robot controller's when unset.
    std::shared_ptr<const UnlockGestureData> unlockGestureData;

    void OnEnable() override;
    // The material is shared: it leaves as it came.
    void OnApplicationQuit() override;
};
