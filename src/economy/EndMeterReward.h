#pragma once
// The tap fight's finishing-blow needle: it swings between two angles once a second while the
// finishing panel is open; the tap stops it on the dial zone nearest to it, whose value is the
// share of the robot's parts the blow breaks and the coins it pays.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class FallenOrganPercentage;

class EndMeterReward : public engine::Component {
  public:
    float leftSideMaxAngleEnd = -70.0f;  // degrees
    float rightSideMaxAngleEnd = 70.0f;
    engine::Ref<engine::Transform> NeedleParent;
    engine::Ref<engine::GameObject> NeedleArrow;
    // The zones on the dial, each turned to its angle, with its value.
    std::vector<engine::Ref<FallenOrganPercentage>> objectsArray;
    // The second shop's credit and the robot's finishing blow (the tap fight wires them).
    std::function<void(float)> onCoins;
    std::function<void(float)> onFinalHit;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void TapToHitClicked();

    // The zone whose angle is nearest to `needleAngle` (the shortest turn, either way), or -1.
    int NearestZone(float needleAngle) const;
    bool rotating() const { return startRot_; }

  private:
    bool startRot_ = false;
    int currentPos = 0;  // not used
};
