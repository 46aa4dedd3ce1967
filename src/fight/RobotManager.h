#pragma once
// The robot waiting at the end of the track. Its health spans several levels and lives in the
// preference store; this controller loads the current robot into the scene and its bars, lands
// the player's hits on it (parts break in order, each standing for an equal share of the
// maximum), runs the button fight's turn loop and the robot's hits on the player, and finishes
// the fight: a beaten robot is celebrated and the next one saved, a fight that runs out keeps
// the robot with its remaining health.
//
// The operations are defined by concern: the robot's health and hits in RobotManager.cpp, the
// turn loop and the damage to the player in ButtonFight.cpp, the win in FightFinish.cpp.
//
// Trace (--trace): "fight_start" when the fight opens, "turn" for every landed attack of either
// side, "fight_end" once, when the fight is won or the level ends with the robot standing.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/EnemyData.h"
#include "engine/base/Math.h"
#include "engine/base/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Sprite.h"
#include "fight/UnlockGestureData.h"

namespace engine {
class GameObject;
class Animator;
class Camera;
class ParticleSystem;
class Transform;
namespace ui {
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

class Bones;

// A template's registered name (engine::Templates).
using TemplateRef = std::string;

class RobotManager : public engine::Component {
  public:
    static inline RobotManager* instance = nullptr;

    // ---- the robot (its table, the saved state, the bars) -------------------------------------
    // The robot table, the component's own copy (set before the object wakes).
    EnemyData enemyData;
    std::shared_ptr<const UnlockGestureData> unlockGestureData;
    int enemyId = 0;
    // The cloned robot of this level (set by the environment build).
    engine::Ref<engine::GameObject> enemy;
    engine::Ref<engine::Animator> enemyAnimator;
    // The robot's attack states, copied from its EnemyPartsHandler by SetEnemyData.
    std::vector<std::string> enemyAnimationClips;

    engine::Ref<engine::ui::Slider> enemyHealthBar;  // 0 .. the robot's maximum health
    engine::Ref<engine::ui::Text> enemyPerc;
    engine::Ref<engine::ui::Slider> playerHealthBar;  // 0 .. 100 in the control variant
    engine::Ref<engine::ui::Text> humanPerc;
    engine::Ref<engine::ui::Text> enemyName;
    engine::Ref<engine::ui::Image> enemyNameImage;
    engine::Ref<engine::ui::Image> enemyFace;
    // Sprites by sprite name of the robot table (faceSprite, levelEndEnemyNameSprite); a name
    // without a sprite leaves the image as it is.
    std::function<engine::ui::SpritePtr(const std::string&)> spriteForName;
    // The floating damage text: a template whose object carries a TextMesh.
    TemplateRef Text3D;
    // Animator state names of the hit reactions.
    std::string RobotGetHit = "GetHit";
    std::string HumanGetHit = "HumanGetHit";
    // The floating texts' offsets (right, up, towards the camera) are drawn in the ranges of
    // the design and scaled to this world: the robot's text by textOffsetScale, the player's by
    // humanTextOffsetScale.
    float textOffsetScale = 0.4f;
    float humanTextOffsetScale = 0.25f;
    // Where on the arena camera's screen (viewport, 0..1 from the bottom left) a floating text
    // may start: each fighter's text on its own half, so the robot's answer never covers the
    // player's strike text, between the health bars above and the skill card below.
    struct FloatingTextArea {
        float margin = 0.04f;  // kept from the screen's sides
        float gap = 0.08f;     // kept between the two halves
        float bottom = 0.42f;
        float top = 0.56f;
        // Share of the design's rise, so a text drawn nearer the camera stays clear of the
        // health bars as it rises.
        float riseShare = 0.3f;
        // Share of the fighter's distance from the camera the text is drawn at: in front of
        // both fighters, so neither covers it.
        float depthShare = 0.6f;
    };
    FloatingTextArea floatingTextArea;
    // Height above the robot's feet where its hit sparks burst (a range).
    engine::Vec2 hitEffectHeight{7.0f, 16.0f};

    // The level-complete screen's robot panel.
    engine::Ref<engine::ui::Slider> sliderOfEnemyForCompletePanel;
    engine::Ref<engine::ui::Text> percentageValue;
    engine::Ref<engine::ui::Text> perValue;
    engine::Ref<engine::GameObject> fillOfSlider;

    // ---- the button fight ----------------------------------------------------------------------
    // False while the player is to act, true while the robot's attack is due.
    bool playerTurn = true;
    // Holds the fight's skill buttons (SkillButtonsRobort) as children.
    engine::Ref<engine::Transform> parent;
    // The robot's attacks are drawn among its first totalSkills attack states.
    int totalSkills = 2;
    // The most robot hits the player's health is spread over.
    int maxPunchForPlayer = 5;
    // Per-hit values, computed once per fight when it opens.
    int afterEveryPunchHowmanyHealthBarWillDecreaseOfPlayer = 0;
    int afterEveryPunchHowmanyOrgansWillBeDisabled = 0;
    // The fight's two health bars, and the coin counter shown during the fight.
    engine::Ref<engine::GameObject> healthBars;
    engine::Ref<engine::GameObject> dummyCoins;
    // Coin burst for a knocked-off part: a template whose object (or first child) carries a
    // UiParticleSystem; it is cloned under parentOfParticle and flies to the coin counter
    // (coinTarget).
    TemplateRef particleSystem_FinalFight;
    engine::Ref<engine::ui::RectTransform> parentOfParticle;
    engine::Ref<engine::ui::RectTransform> coinTarget;
    int coinBurstCount = 8;

    // ---- the finish ----------------------------------------------------------------------------
    bool resetdata = false;
    // Confetti bursts of the level's end (shown and played when a robot is beaten, and when the
    // golden human is complete). They are placed in the arena camera's view when the fight opens.
    std::vector<engine::Ref<engine::ParticleSystem>> finalConfitie;
    engine::Ref<engine::ui::Image> excellentTextLevelComplete;
    std::vector<engine::ui::SpritePtr> excellentTextLevelCompleteSprites;
    engine::Ref<engine::GameObject> continueButton;
    engine::Ref<engine::Transform> playerTempPosition;
    std::vector<std::string> playerDanceWhenEnemyComplete;
    engine::Ref<engine::GameObject> unlockPanel;
    engine::Ref<engine::GameObject> playerHealthBarParent;
    engine::Ref<engine::GameObject> enemyHealthBarParent;

    // ---- lifecycle -----------------------------------------------------------------------------
    // Becomes the instance and writes the saved defaults that are missing: remaining health (the
    // bar's scene maximum), broken part -1, current robot 0, round 0.
    void Awake() override;
    // Saves the first robot's full health when none is saved and moves 0 and 6 as unlocked,
    // then, 0.05 s later, loads the current robot and listens to the robot's hits on the player.
    void Start() override;
    void OnDestroy() override;

    // ---- the robot -----------------------------------------------------------------------------
    // Loads the current robot into the bars and shows it, with its broken parts hidden.
    void SetEnemyData();
    // Tap variant: the player's bar from the saved health.
    void SetHealthBar();
    // The player's hit of `damage` health points lands on the robot.
    void HandleRobotTurn(float damage);
    // The health one robot part stands for: the maximum over the part count, rounded half to
    // even; 0 for a robot without parts.
    static int PartShare(float maxHealth, int partCount);
    // Parts broken once `dealt` health in all is gone: dealt / share truncated, at most
    // partCount; 0 when share is 0.
    static int BrokenParts(int dealt, int share, int partCount);
    void DamageTextGenerator(float damage);
    void DamageTextGenerator_ForHuman(float damage);
    // The robot's hit reaction: its hit state, sparks, nuts and bolts, a hit sound.
    void UpdateRobotData();
    // Reports the robot's health to analytics: the remaining health, or 100 when finished.
    void TriggerDamageEventIntoPercentage(float damage, bool isFinished);
    // The robot's hit landed on the player: the screen flash and the arena camera's shake.
    void GameEventsOnEndFightEnemyHitUs();
    // Fills the level-complete screen's robot panel and saves the remaining health.
    void SaveRobotHealthBar();
    // Saves the move of the current level as unlocked (the first table entry of that level).
    // Defined with the move table (fight/UnlockGestureData.cpp).
    void UnlockGestureAnimation();

    // ---- the button fight (ButtonFight.cpp) ---------------------------------------------------
    // Opens the fight: the per-hit values, the collected skills fly to the bars, then the first
    // turn.
    void EnableHealthBars();
    // Passes the turn: the robot answers the player's attack, or the next skill is offered.
    void ChangeTurns();
    // The robot plays one of its first totalSkills attack states.
    void GetIdOfAnimationAndPlay();
    // Lands an attack: the player's of `nextDamageValueFromSlider` (0 for a miss), or, while
    // playerTurn is set, the robot's.
    void CalculateHealthBars(float nextDamageValueFromSlider);
    // The robot's attack lands on the player.
    void HandlePlayerTurn();
    void CompleteBasedOnPunch(std::vector<engine::Ref<Bones>> enabled, bool knockAll);
    void CompleteWithSkillZero(const std::vector<engine::Ref<Bones>>& enabled);
    // Pays for a knocked-off part (the control variant, or an empty player bar).
    void CashBasedOrganCollection(Bones& part);
    void GetCashBasedOnOrganCollection(Bones& part);
    // A world point as a point of `canvas`'s rectangle, centred: (v.x * w - w / 2, ...).
    static engine::Vec2 GetScreenPointFromWorld(const engine::Vec3& worldPoint,
                                                const engine::Camera& worldCamera,
                                                const engine::ui::RectTransform& canvas);
    // The player's parts of the body structure that are shown, in list order.
    std::vector<engine::Ref<Bones>> EnabledParts() const;

    // ---- the finish (FightFinish.cpp) ----------------------------------------------------------
    // The robot is beaten: once per scene, the next robot is saved and the celebration starts.
    void ResetAll();
    // The robot table's index after `id`: the last robot (or -1) wraps to 0 and raises the round.
    static int NextEnemyId(int id, int count, bool& wrapped);
    void PlayRobotConfittie();
    void continueButtonClicked();

    // ---- the fight's course, for the level record and tests -----------------------------------
    // The robot's health and maximum as the fight sees them (the bar shows the same).
    float RobotHealth() const;
    float RobotMaxHealth() const;
    bool fightStarted() const { return fightStarted_; }
    bool fightEnded() const { return fightEnded_; }
    // Health the robot had when the fight opened.
    float healthAtStart() const { return healthAtStart_; }
    // A robot's full health in a round (the play style's column of the enemy table); 0 for an
    // id outside the table.
    float FullHealthOf(int id, int round) const;
    float FullHealthOfFirstRobot() const;

  private:
    engine::Routine StartSequence();
    // True when the robot's health is gone.
    bool HealthbarCalculator(float damage);
    void SetRobotHealth(float value);
    void RiseAndFade(engine::GameObject& text);
    // `wanted` moved into the screen area of the robot's or the player's floating texts.
    engine::Vec3 OnScreenTextPosition(const engine::GameObject& text, const engine::Vec3& wanted,
                                      bool robotsText) const;
    engine::Vec3 PlayerPosition() const;
    engine::Camera* ArenaCamera() const;
    engine::Routine EnableHealthBarsSequence();
    engine::Routine AllowRobotToUseSkill();
    engine::Routine CalculateHealthBarsSequence(float damage);
    engine::Routine SendEffect(engine::Ref<Bones> part);
    void PlayerAnimatorPlay(const std::string& state);
    void WriteTurn(const char* side, int skill, float segment, float damage,
                   const std::vector<int>& partsLost);
    void WriteFightEnd(bool won);
    void FloatText(engine::GameObject& text, float alpha);

    // The skill of the press whose damage is on its way (for the turn record).
    int pendingSkill_ = -1;
    float pendingSegment_ = 0.0f;
    // Robot parts and player parts that went in the attack being landed.
    std::vector<int> robotPartsBroken_;
    std::vector<int> playerPartsLost_;
    float playerDamage_ = 0.0f;
    float health_ = 0.0f;
    float maxHealth_ = 0.0f;
    engine::SubscriptionId hitUsSubscription_ = 0;
    bool fightStarted_ = false;
    bool fightEnded_ = false;
    float healthAtStart_ = 0.0f;
    // The beaten robot's maximum, for the level-complete panel after the next one is saved.
    float beatenMax_ = -1.0f;
    engine::SceneSingleton<RobotManager> singleton_{instance, "RobotManager"};

  public:
    // Called by the skill button with the press it lands (for the turn record).
    void NotePress(int skill, float segmentDamagePerc) {
        pendingSkill_ = skill;
        pendingSegment_ = segmentDamagePerc;
    }
};
