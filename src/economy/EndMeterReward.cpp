/*
 * Swings a needle across a dial and turns a tap into a payout. Enabling the component sets
 * startRot_, Update turns the needle while it is set, and TapToHitClicked clears it, finds the
 * nearest zone and hands that zone's value to both callbacks.
 */
#include "economy/EndMeterReward.h"

#include <cmath>

#include "economy/MeterAngles.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "presentation/EffectManager.h"
#include "presentation/SoundManager.h"
#include "track/FallenOrganPercentage.h"

void EndMeterReward::OnEnable() {
    startRot_ = true;
}

void EndMeterReward::OnDisable() {
    startRot_ = false;
}

void EndMeterReward::Update() {
    if (!startRot_) return;
    engine::Transform* needle = NeedleParent.get();
    if (!needle) return;
    // The angle depends on the clock alone, so a swing does not restart from one end when the
    // component is enabled.
    const float p = MeterAngles::PingPong(engine::Time::timeAsDouble());
    // With the default ends of -70 and 70, p = 0.25 gives -70 + 140 * 0.25 = -35 degrees.
    const float angle = leftSideMaxAngleEnd + (rightSideMaxAngleEnd - leftSideMaxAngleEnd) * p;
    needle->SetLocalEulerAngles({0.0f, 0.0f, angle});
}

int EndMeterReward::NearestZone(float needleAngle) const {
    int best = -1;
    float bestDiff = 0.0f;
    for (std::size_t i = 0; i < objectsArray.size(); ++i) {
        const FallenOrganPercentage* zone = objectsArray[i].get();
        if (!zone) continue;
        // A needle read back as 350 degrees stands 10 degrees left of the middle, not 350 away.
        const float diff =
            std::abs(MeterAngles::DeltaAngle(needleAngle, zone->transform().localEulerAngles().z));
        // The strict comparison lets the earlier zone win a tie.
        if (best < 0 || diff < bestDiff) {
            best = static_cast<int>(i);
            bestDiff = diff;
        }
    }
    return best;
}

void EndMeterReward::TapToHitClicked() {
    startRot_ = false;
    const engine::Transform* needle = NeedleParent.get();
    // A missing needle is read as angle 0. When no zone is found the value is 0, and the callbacks
    // still run with it.
    const int zone = NearestZone(needle ? needle->localEulerAngles().z : 0.0f);
    const float coins =
        zone >= 0 ? objectsArray[static_cast<std::size_t>(zone)]->percentageOfOrganFall : 0.0f;
    if (EffectManager* e = EffectManager::instance) {
        e->PlayParticleEffect(e->moneyEffectWhenCollideWithPlus, transform().position());
    }
    if (SoundManager* s = SoundManager::instance) {
        s->ButtonClickedPlay();
        s->MoneyAtFight();
    }
    if (onCoins) onCoins(coins);
    if (onFinalHit) onFinalHit(coins);
}
