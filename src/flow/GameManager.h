#pragma once
// The level controller: one per game scene, so one per level. It reads the saved progress,
// builds the body, the environment and the sky, lays out the gate rows, and is the hub through
// which the level's components reach shared scene objects (GameManager::instance). Only its
// statics outlive a level.
//
// Operations that belong to other subsystems are members here but are defined next to the
// code they drive: the environment build in track/EnvironmentSetup.cpp, the gate layout in
// track/GateLayout.cpp, the golden-bone counter in track/GoldBones.cpp; the level record in
// flow/LevelRecord.cpp.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/IdleCurrency.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Sprite.h"
#include "flow/VantorInit.h"

namespace engine {
class GameObject;
class Transform;
class Material;
namespace ui {
class Canvas;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class PlayerMovemennt;
class RobotManager;
class CoinManager;
class CoinManager_SwipeGesture;
class CharacterView;
class GateBonesManager;
class GoldenBoneMappingData;
class SkyBoxHandler;
class UnlockWeaponsHandler;
class UnlockCharacterView;
class ProgressHandler;
class UIManager;
class GameEvents;
class EnvironmentData;
class ChallengeCard;
class Bones;

// A template's registered name (engine::Templates).
using TemplateRef = std::string;

// Layout positions of the gate rows that get a skill gate in front of a mid-track robot, for
// one environment.
struct SkillBeforeMidPathRobot {
    int levelNumber = 0;  // the environment index
    std::vector<int> robotBeforeSkillsPositionNumber;
};

// How the app was started (the command line's test hooks).
struct GameLaunchOptions {
    bool debug = false;     // --debug: the debug shortcuts are on screen
    std::string testTrack;  // --test-track: this environment instead of the level's
};

class GameManager : public engine::Component {
  public:
    // ---- statics: survive scene loads --------------------------------------------------------
    static inline GameManager* instance = nullptr;
    static inline int currentLevel = 1;
    static inline bool isLevelComplete = false;
    static inline bool isTutorialEnd = false;
    static VarientTypes variantType() { return VantorInit::variantType; }

    // How the app was started, applied to every level it builds.
    static inline GameLaunchOptions launchOptions{};

    // ---- configuration (data/level.json) -----------------------------------------------------
    int initiallyUnlockedBoneNumber = 4;
    std::vector<std::string> allEnvironmentNames;
    bool isTestModeOn = false;
    std::string testTrackName;
    glm::ivec2 obstacleDisplayOnTrackRange{3, 5};
    int obstacleDisplayOnTrack = 3;
    int skillPercentage = 0;
    int numberInt = 0;
    std::vector<SkillBeforeMidPathRobot> skillBeforeMidPathRobot_SmallTracks;
    bool isRV = true;
    MyCurrency::IdleCurrency additionalValue;
    int totalCounterOfGoldBones = 0;
    float leftPos = 0.0f;
    float rightPos = 0.0f;
    float mainYPos = 0.0f;
    engine::Color track_1_originalColor;
    engine::Color track_2_originalColor;
    // Grid cell size of the fight and mid-track skill panels by number of skills (index n - 1).
    std::vector<engine::Vec2> numberOfSkillsPos;
    // Animator speed of the fighters in the tap variant's arena.
    float animatorSpeed = 1.0f;

    // ---- references to components and data --------------------------------------------------
    engine::Ref<PlayerMovemennt> player;
    engine::Ref<RobotManager> RM;
    engine::Ref<CoinManager> coinManager;
    engine::Ref<CoinManager_SwipeGesture> coinManager_swipe;
    engine::Ref<CharacterView> characterView;
    std::shared_ptr<const GateBonesManager> gateBonesManager;
    std::shared_ptr<const GoldenBoneMappingData> goldenBoneMappingData;
    std::shared_ptr<const SkyBoxHandler> skyBoxHandler;
    std::shared_ptr<const UnlockWeaponsHandler> unlockWeaponsHandler;
    engine::Ref<UnlockCharacterView> unlockCharacterView;
    engine::Ref<ProgressHandler> progressHandler;
    engine::Ref<::UIManager> UIManager;  // the presentation hub (named as the document names it)
    std::shared_ptr<GameEvents> gameEvents;
    engine::Ref<EnvironmentData> env_Data;
    engine::Ref<engine::GameObject> pathObject;  // the path of this level (has the path holder)
    TemplateRef pathTemplate;
    std::shared_ptr<engine::Material> track_1;
    std::shared_ptr<engine::Material> track_2;

    // ---- scene objects shown and hidden by the level ------------------------------------------
    engine::Ref<engine::GameObject> blackPanel;
    engine::Ref<engine::GameObject> skillPanel;
    engine::Ref<engine::GameObject> skillPanel_Buttons;
    engine::Ref<engine::GameObject> gesturePanel;
    engine::Ref<engine::GameObject> swipeToContinue;
    engine::Ref<engine::GameObject> EnemyButton;
    engine::Ref<engine::GameObject> levelCompleteScreen;
    engine::Ref<engine::GameObject> robortFightPanel;
    engine::Ref<engine::GameObject> movesPanel;
    engine::Ref<engine::GameObject> skillUpperPanel;
    engine::Ref<engine::GameObject> midPathRobot;
    engine::Ref<engine::GameObject> midPathRobotPanel;
    std::vector<engine::Ref<engine::GameObject>> enemyGallary;
    engine::Ref<engine::GameObject> aimCanvas;
    engine::Ref<engine::GameObject> mainDirectionalLight;
    engine::Ref<engine::GameObject> infiniteLoop;
    engine::Ref<engine::GameObject> tutorialPanel_JumpVariant;
    engine::Ref<engine::GameObject> unlockWeaponPanel;
    engine::Ref<engine::GameObject> env_1_Water;
    engine::Ref<engine::GameObject> pointForEndPositions;
    engine::Ref<engine::GameObject> mainPos;
    engine::Ref<engine::ui::Image> img;  // full-screen fade
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::GameObject> aim;
    engine::Ref<engine::GameObject> gameplayInputSurface;  // the GameplayInput object
    engine::Ref<engine::GameObject> settingsPanel;
    engine::Ref<engine::ui::Text> levelnumber;
    engine::Ref<engine::ui::Text> currLvl;
    engine::Ref<engine::ui::Text> collectedGoldBonesText;
    engine::Ref<engine::ui::Text> collectedBulletText;
    engine::ui::SpritePtr disableSprite;
    std::vector<engine::ui::SpritePtr> disableSpriteSkills;
    std::vector<engine::ui::SpritePtr> enableSpriteSkills;
    std::vector<engine::ui::SpritePtr> skillImages;
    TemplateRef goldBone;
    TemplateRef bullet;
    std::vector<TemplateRef> bulletsBunch;
    std::vector<engine::Ref<engine::GameObject>> InitialTwoBones;

    // ---- level state -------------------------------------------------------------------------
    int enemyId = 0;
    int levelNum = 0;
    std::vector<engine::Ref<engine::GameObject>> allGates;  // rows and obstacles, track order
    std::vector<engine::Ref<Bones>> tempList;
    int skillNumbers = 0;
    int maxSkills = 0;
    int threeSkillsinFirstEnemy = 0;
    engine::Ref<engine::GameObject> lastGate;
    engine::Ref<engine::GameObject> lastPos;
    engine::Vec3 playerEndPointPos{0.0f};
    int totalCounter = 0;         // skill uses held
    int totalCollectedGates = 0;  // plus gates taken
    int midPathRobotHitValue = 0;
    int currentCollectedGoldBones = 0;
    int bulletCounter = 0;
    bool levelComplete = false;
    // What the build chose, for the level record: the environment's resource name and the
    // sky's name (set by SetEnvironmentData and GenerateSkyBox).
    std::string environmentName;
    std::string skyName;
    // Where a robot that missed leaves the runner root (local y): on the track.
    float runnerHeightAfterRobotMiss = 0.0f;

    // ---- lifecycle ---------------------------------------------------------------------------
    void Awake() override;  // the creation steps, in order
    void Start() override;  // the gate layout, then the bullet counter
    void OnDestroy() override;

    // ---- level operations --------------------------------------------------------------------
    void RecalculateAll();
    void DisableAll();
    void DisableData(engine::Transform& gunParent);
    void CompleteLevel();
    void CheckLevelComplete();
    void MidPathRobotMiss(engine::GameObject& parentObj);
    void BulletCollector();
    // Opening the settings panel closes the runner's input gate; closing it puts back the gate
    // that was in force when it opened (PlayerMovemennt's settings hold).
    void SettingButtonClicked();
    void CloseButtonOfSettingPanelClicked();
    // Debug shortcuts (--debug).
    void AddMoney();
    void ReachEnd();
    void SkillAdder();

    // ---- gate layout (track/GateLayout.cpp) --------------------------------------------------
    void OrgansGeneration(const std::vector<engine::Ref<ChallengeCard>>& availableobjsGates,
                          const std::vector<engine::Ref<Bones>>& disabledObjsOrgans);
    void SetRandomGates();
    void ClearAll();
    void SetBeforeGates(int num);
    void SetGeneralData();
    // The rows as the level record writes them: [{"index", "kind", "gates": [{"lane", "sign",
    // "part", "skill"}]}], in track order.
    nlohmann::ordered_json RowsRecord() const;
    // The record's "layout" line: the rows as they are now, after they were laid out again.
    void WriteLayoutRecord() const;

    // ---- golden bones (track/GoldBones.cpp) --------------------------------------------------
    void GoldBoneCalculation();
    bool isAllGoldBonesCollected() const;
    void SetGoldBones();
    void SetGoldenHuman();

    // ---- environment (track/EnvironmentSetup.cpp) ---------------------------------------------
    void SetEnvironmentData();
    void GenerateSkyBox();

    // The sky recolours the shared track materials; they leave as they came.
    void OnApplicationQuit() override;

    // ---- the level record (flow/LevelRecord.cpp) ---------------------------------------------
    // "level_start": once the level is built and its rows are laid out.
    void WriteLevelStartRecord() const;
    // "level_complete"; `levelSeconds` is the time since this level's recorded start, if any.
    void WriteLevelCompleteRecord(const double* levelSeconds) const;

  private:
    void ArrangePlayerPrefsData();
    void SetTutorialData();
    engine::Routine FadeImage(bool fadeAway);
    engine::Routine WaitSeconds(float seconds);
    engine::Routine CheckLevelCompleteLater(float seconds);
    engine::Routine HapticLater(float seconds);

    engine::SceneSingleton<GameManager> singleton_{instance, "GameManager"};
};
