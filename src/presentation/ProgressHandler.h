#pragma once
// The start screen's upgrade-phase bar: how far the unlocked body parts have come through the
// current of four phases, with the phase's start and goal pictures either side of it.
#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"

class ProgressHandler : public engine::Component {
  public:
    engine::Ref<engine::ui::Slider> progressSlider;  // range 0..100
    engine::Ref<engine::ui::Text> perc;
    std::vector<engine::ui::SpritePtr> upgrationSprites;  // 5: one per phase boundary
    engine::Ref<engine::ui::Image> baseImage;
    engine::Ref<engine::ui::Image> finalImage;
    int firstPhaseEndValue = 0;
    int secondPhaseEndValue = 0;
    int thirdPhaseEndValue = 0;
    int forthPhaseEndValue = 0;

    void Awake() override;
    // Reads the unlocked part count and redraws the bar; failures are logged, never thrown.
    void SetProgress();

    struct Phase {
        int sliderValue;
        int baseSprite;  // index into upgrationSprites; the final image takes the next one
    };
    // The phase that `n` (unlocked parts + 1) falls in, or nothing beyond the fourth end.
    static std::optional<Phase> PhaseFor(int n, int e1, int e2, int e3, int e4);
};
