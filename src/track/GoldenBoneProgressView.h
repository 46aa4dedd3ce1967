#pragma once
// The golden-bone progress screen of a level's end: the bones collected in the level fly one
// icon after the other into the golden human, whose percentage climbs from the saved total
// before the level to the new one while the level's count runs down to 0. Then the next
// button shows (it starts the next level), with confetti when the golden human is complete.
//
// The tally (GoldBoneCalculator) fills totalCollectedGoldenBones, humanGoldenBoneProgress and
// initialHumanProgressValue before the view starts.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "presentation/UIBaseScreen.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Button;
class CameraView;
class Text;
class UiParticleSystem;
}  // namespace ui
}  // namespace engine

class GoldenBoneProgress3DView;

class GoldenBoneProgressView : public UIBaseScreen {
  public:
    // Called once, when the next button is pressed.
    std::function<void()> onNextButtonClicked;
    int totalCollectedGoldenBones = 0;
    int humanGoldenBoneProgress = 0;    // the new saved total, percent
    int initialHumanProgressValue = 0;  // the saved total before this level, percent

    // Registered template names: the flying bone icon and the golden human (a figure with a
    // GoldenBoneProgress3DView), cloned at world (1000, 0, 0).
    std::string boneTemplate;
    std::string goldenBoneProgress3DViewTemplate;
    int maxParticleToEmit = 10;
    engine::Ref<engine::Transform> targetPos;
    engine::Ref<engine::Transform> startPos;
    engine::Ref<engine::ui::Text> goldenBoneCollectedText;
    engine::Ref<engine::ui::Text> goldenHumanProgress;
    engine::Ref<engine::ui::Text> mainCoins;
    engine::Ref<engine::ui::Button> nextButton;

    // Where the golden human shows: its clone's camera is handed to this view.
    engine::Ref<engine::ui::CameraView> figureView;
    // Confetti over the screen when the golden human is complete (each system bursts once).
    std::vector<engine::Ref<engine::ui::UiParticleSystem>> confetti;
    int confettiCount = 60;

    void Start() override;
    void OnDestroy() override;

    void OnParticleCollect();
    void UpdateTextAndProgress();
    void CheckForCompleteBone();
    void OnNextButtonClicked();

    GoldenBoneProgress3DView* figure() const;
    float totalProgressBasedOnParticleEffect() const { return _totalProgressBasedOnParticleEffect; }
    int particleCollectCount() const { return _particleCollectCount; }
    bool finished() const { return finished_; }

  private:
    engine::Routine BoneConsume();
    engine::Routine BoneFlight(float delay);
    void Finish();
    float Share() const;

    engine::Ref<GoldenBoneProgress3DView> _goldenBoneProgress3DViewInstance;
    float _totalProgressBasedOnParticleEffect = 0.0f;
    int _particleCollectCount = 0;
    bool finished_ = false;
};
