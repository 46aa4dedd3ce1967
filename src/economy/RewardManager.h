#pragma once
// The level-complete screen's reward meter: a pointer sweeps over zones that multiply the
// level's base reward (mirrored around the middle zone), Collect pays the zone under it, raises
// the level and loads the next one; the screen also shows the beaten enemy and the progress
// toward the next swipe move.
//
// Collect credits and saves the reward at the click, together with the new level number, so a
// quit in the following second keeps both; only the counter's display and the reload wait.
// The level record gets "reward" (zone, multiplier, amount, balance after) and "level_end"
// (the level just finished, and whether its robot was beaten).
#include <functional>
#include <string>
#include <vector>

#include "core/IdleCurrency.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Button;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

class MoveBonusMeter;

// One row of the move-unlock table as the progress display reads it.
struct MoveProgressStep {
    int levelNum = 0;       // the level at whose completion the move unlocks
    int partsOfTotal = 0;   // levels the move's progress spans
    int startingLevel = 0;  // the level its progress starts at
    bool unlocked = false;  // its saved gesture flag is 1
};

// A template's registered name (engine::Templates).
using TemplateRef = std::string;

class RewardManager : public engine::Component {
  public:
    engine::Ref<MoveBonusMeter> moveBonusMeter;
    TemplateRef particlesCollector;  // the coin burst cloned at Collect
    engine::Ref<engine::GameObject> goldPanel;
    engine::Ref<engine::Transform> cashCollector;
    engine::Ref<engine::GameObject> selectReardObject;  // the pointer (moveBonusMeter's object)
    std::vector<std::string> rewards;                   // display text of each zone amount
    std::vector<engine::Ref<engine::ui::Text>> rewardsText;
    // From the outer zones to the middle one (at least three).
    std::vector<float> multiplyers{1.5f, 2.0f, 3.0f};
    // Zone markers along the meter, one more than the zones.
    std::vector<engine::Ref<engine::ui::RectTransform>> RewardsPosList;
    engine::Ref<engine::ui::Button> Collect;
    std::vector<MyCurrency::IdleCurrency> doublesRewards1 =
        std::vector<MyCurrency::IdleCurrency>(5);
    engine::Ref<engine::ui::Image> enemyName;
    engine::Ref<engine::ui::Image> enemyImage;
    engine::Ref<engine::ui::Text> enemyNameText;  // the name as text (no banner pictures here)
    engine::Ref<engine::ui::Text> rewardText;
    engine::Ref<engine::GameObject> defeated;
    engine::Ref<engine::GameObject> rewardPanel;
    // The swipe-move progress: the panel, its bar (0 to 100), its picture by level band.
    engine::Ref<engine::GameObject> gesturePanel;
    engine::Ref<engine::ui::Slider> sliderForGesture;
    engine::Ref<engine::ui::Image> gestureImage;
    std::vector<engine::ui::SpritePtr> spritesGesture;
    engine::Ref<engine::GameObject> mainGestureUnlockPanel;
    engine::Ref<engine::GameObject> gestureUnlockStickman;
    // The move-unlock table in table order (the robot controller's); none: no progress shown.
    std::function<std::vector<MoveProgressStep>()> moveSteps;

    // Told the level just finished each time Collect has paid and raised the level (the app's
    // --levels counts with it).
    static inline std::function<void(int finishedLevel)> onLevelCollected;

    // The zone boundaries are the markers' local x minus this offset.
    static constexpr float kMarkerOffset = 90.0f;

    // The robot as the level found it (a win saves the next one); called when the scene is
    // built, before any fight.
    void RememberLevelStart();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // After the tweens: the label names the zone the pointer is in this frame.
    void LateUpdate() override;
    void FixedUpdate() override;

    // The base reward and the zone amounts.
    void SetRewards();
    void CollectButtonClicked();
    void okayButtonClicked();
    // The new-move pop-up's OK: the pop-up goes and the reward panel comes in.
    void CloseGestureUnlock();
    void CheckSlider();
    static bool IsInBetween(const engine::Vec2& handlePos, const engine::Vec2& first,
                            const engine::Vec2& second);

    // The zones: 2 x multipliers - 1, each spanning two neighbouring markers.
    int ZoneCount() const;
    // The multiplier of zone i (mirrored around the middle zone).
    float ZoneMultiplier(int zone) const;
    // The first zone containing local x, or -1.
    int ZoneAt(float x) const;
    // The pointer's local x.
    float PointerX() const;
    // Set once Collect has paid: the zone paid and its amount.
    bool collected() const { return collected_; }
    int selectedZone() const { return selected_; }
    const MyCurrency::IdleCurrency& base() const { return base_; }

  private:
    bool SetSlider();
    void ShowProgress(int partsOfTotal, int startingLevel);
    void ShowGesturePicture();
    engine::Routine NothingUnlocksNow();
    engine::Routine MoveUnlocksNow();
    void SlideRewardPanel();

    MyCurrency::IdleCurrency base_;
    int enemyId_ = 0;
    bool collected_ = false;
    int selected_ = 0;
    // The robot at the level's start, to tell a win from a lost fight.
    int startEnemy_ = 0;
    int startRound_ = 0;
    // The move-progress bar animation.
    bool startAnim = false;
    float timeScale = 0.0f;
    int totalParts = 0;
    int startingPoint = 0;
};
