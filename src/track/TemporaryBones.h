#pragma once
// The loose twin of a body part: a copy that leaves the body when the part is lost (it flies
// up and tumbles while running, or lies twisted on the part's spot while standing) and that
// jumps from a gate onto the body when the part is won. Twins are children of the runner,
// hidden while their part is on the body.
#include <string_view>

#include "core/EnumManager.h"
#include "engine/base/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

class CharacterView;

struct TemporaryBonesSettings {
    float flyScale = 1.75f;    // size in flight against the part's size on the body
    float upForce = 10.0f;     // impulse up when the part leaves the body while running
    float returnDelay = 2.0f;  // seconds in flight before the twin goes home
    float jumpPower = 10.0f;   // height of the hop from a gate onto the body
    float jumpTime = 0.2f;
};

class TemporaryBones : public engine::Component {
  public:
    engine::Ref<engine::Transform> parent;  // the twin's home parent
    int boneNum = 0;
    // Local placement taken when created.
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1, 0, 0, 0};
    engine::Vec3 scale{1.0f};
    engine::Ref<engine::Rigidbody> rb;
    TemporaryBonesSettings settings;

    // Remembers the current local placement as home. Runs when created unless the builder
    // ran it already (a twin built hidden wakes only when first shown, perhaps already moved).
    void TakeHome();
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // g: the gate model (or the twin itself for walls and robots). minus: the part has left
    // the body (the caller has hidden it). plus: the twin hops from g onto the body and the
    // part is shown when it lands (traced with `cause`). Other statuses do nothing.
    void CheckPlusMinus(engine::GameObject& g, EnumManager::checkMathamatics checkStatus,
                        std::string_view cause = "gate");
    // Home again: re-parented, hidden, at the remembered local placement.
    void ResetData();

    const engine::Quat& lastTumble() const { return randomRotation; }
    bool flying() const { return flying_; }

  private:
    CharacterView* View() const;
    engine::Quat randomRotation{1, 0, 0, 0};
    bool flying_ = false;
    bool homeTaken_ = false;
};
