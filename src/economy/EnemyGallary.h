#pragma once
// The robot gallery: a browser of the robots that opens the level after a won fight. It shows
// the beaten robot stamped as defeated, then turns to the next one with a new-robot badge; the
// arrows page through every robot (beaten ones marked defeated, later ones locked), and the
// play button starts the level from the current robot.
//
// The gallery camera stands among the robots and turns to face the one on view; the robots
// are seen through a camera view of the interface.
#include <string>
#include <vector>

#include "core/EnemyData.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Camera;
class GameObject;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

class EnemyGallary : public engine::Component {
  public:
    // HUD items hidden while the gallery is open.
    engine::Ref<engine::GameObject> mainCoins;
    engine::Ref<engine::GameObject> setting;
    engine::Ref<engine::GameObject> enemyButton;
    engine::Ref<engine::GameObject> bullerCounter;
    // The name plate of the robot on view: its picture and the robot's name.
    engine::Ref<engine::ui::Image> playerNameImage;
    engine::Ref<engine::ui::Text> playerNameText;
    // One per robot; the number of pages.
    std::vector<engine::Ref<engine::GameObject>> enemyObjects;
    // Per robot, the gallery camera's local Euler angles (degrees).
    std::vector<engine::Vec3> enemyPositions;
    engine::Ref<engine::GameObject> lockedEnemy;
    engine::Ref<engine::GameObject> unlockNewEnemy;
    engine::Ref<engine::GameObject> defeated;
    engine::Ref<engine::Camera> enemyCamera;
    // What the left and right arrow buttons pass to ArrowClicked.
    engine::Ref<engine::ui::Text> leftString;
    engine::Ref<engine::ui::Text> rightString;
    engine::Ref<engine::ui::Button> leftArrow;
    engine::Ref<engine::ui::Button> rightArrow;
    engine::ui::SpritePtr disableSpriteLeft;
    engine::ui::SpritePtr disableSpriteRight;
    engine::ui::SpritePtr enableSpriteLeft;
    engine::ui::SpritePtr enableSpriteRight;
    engine::Ref<engine::ui::Slider> healthBarSlider;
    engine::Ref<engine::ui::Text> healthBarText;
    engine::Ref<engine::GameObject> mainPlayButton;
    int counter = 0;  // page on view (robot index)
    int enemyId = 0;  // the current robot

    // The robot table (names) and the name plate pictures by robot index.
    EnemyData enemyData;
    std::vector<engine::ui::SpritePtr> namePlateSprites;

    // Delays of the after-win sequence.
    float turnToNextDelay = 2.5f;
    float turnDuration = 0.3f;
    float stampDropDuration = 0.3f;

    void OnEnable() override;
    void OnDisable() override;

    void ArrowClicked(const std::string& arrow);
    void PlayButtonClicked();

    // The saved health as the health text shows it: value x 100 / maximum, rounded half to
    // even, then "%"; a maximum of 0 (or below) shows 0.
    static std::string HealthPercentText(float value, float maximum);

    int pageCount() const { return static_cast<int>(enemyObjects.size()); }

  private:
    void TurnToNextRobot();
    void SetNamePlate(int robot);
    void TurnCamera(int robot, float duration);
    void DisableLeft();
    void DisableRight();
    void EnableLeft();
    void EnableRight();
    void ShowHealthBar(bool shown);
    void Trace(const char* action) const;

    float defeatedLocalY_ = 0.0f;
};
