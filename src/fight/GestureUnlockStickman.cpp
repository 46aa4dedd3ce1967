/*
 * Each time the object is enabled, the shared material takes pinkColor and one table entry sets
 * the arrow, hand, name and both animations. Quitting puts blackColor on the material, since a
 * change to it reaches whatever else uses it.
 */
#include "fight/GestureUnlockStickman.h"

#include "engine/animation/Animator.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "fight/RobotManager.h"
#include "fight/UnlockGestureData.h"

void GestureUnlockStickman::OnEnable() {
    if (stickManMaterial) stickManMaterial->color = pinkColor;
    const UnlockGestureData* table = unlockGestureData.get();
    if (!table && RobotManager::instance) table = RobotManager::instance->unlockGestureData.get();
    if (!table) return;
    const UnlockGestureData::UnlockGestureInfo* shown = nullptr;
    // There is no break, so the last unlocked entry in table order wins: with the first three
    // unlocked and the fourth locked, the third is shown. With none unlocked, the texts and
    // rotations stay untouched.
    for (const auto& info : table->unlockGestureInfos)
        if (IsMoveUnlocked(info.animationId)) shown = &info;
    if (!shown) return;
    if (engine::Transform* t = arrow.get())
        t->SetLocalEulerAngles({0.0f, 0.0f, shown->zRotationOfAngle});
    if (engine::Transform* t = hand.get())
        t->SetLocalEulerAngles({0.0f, 0.0f, shown->zRotationOfAngle_Hand});
    if (engine::ui::Text* t = animationName.get()) t->text = shown->animationName;
    if (engine::Animator* a = stickManAnimator.get()) a->Play(shown->animationClip);
    if (engine::Animator* a = arrowAnimator.get()) a->Play(shown->animationClip_Hand);
}

void GestureUnlockStickman::OnApplicationQuit() {
    if (stickManMaterial) stickManMaterial->color = blackColor;
}
