#pragma once
// The golden-bone tally of a level's end. When the level-end flow enables its object, it adds
// the level's golden bones to the saved total (capped at totalBonesCounter, which sets the
// golden-human flag once reached), hides the runner's coin and part counters and opens the
// progress screen (a clone of goldBonePanel under itself) with the numbers it needs.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class GoldenBoneProgressView;

class GoldBoneCalculator : public engine::Component {
  public:
    // Registered template name of the progress screen (a GoldenBoneProgressView on its root).
    std::string goldBonePanel;
    // Golden bones needed for the golden human; must be positive.
    int totalBonesCounter = 100;

    // The first enable runs the tally; enabling it again later in the level only shows the
    // screen again, so the level's bones are never added twice.
    void OnEnable() override;

    GoldenBoneProgressView* panel() const { return panel_.get(); }

  private:
    engine::Ref<GoldenBoneProgressView> panel_;
    bool tallied_ = false;
};
