#pragma once
// The game scene's interface on a 1080x1920 canvas: the gameplay input surface, the HUD
// counters, the dimmer and the start panel with the upgrade buttons, the hold-to-run hint, the
// settings panel, the full-screen fade, and the panels the fight, the moves, the aim and the
// level-complete screen fill in. Every object has a stable name (the --input targets):
//
//   GameplayInput, BlackPanel, StartPanel (StartPanelButtons: OrganButton, EarningButton,
//   SkillButton), SwipeToContinue, EnemyButton, LevelNumber, TapAndHold, MainCoins,
//   BoneCounter, GoldenBoneCounter, BulletCounter, CurrentLevel, SettingButton, SettingsPanel
//   (SoundBtn, MusicBtn, HapticButton, CloseButton), FadeImage, LevelCompleteScreen,
//   RobortFightPanel (FightSkillPanel), MovesPanel, AimCanvas, GesturePanel, SkillUpperPanel,
//   MidPathRobotPanel, TutorialPanel_JumpVariant, UnlockWeaponPanel, and with --debug
//   DebugAddMoney, DebugReachEnd, DebugSkillAdder.
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"

namespace content {

struct GameUi {
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> gameplayInput;  // carries the GameplayInput surface
    engine::Ref<engine::GameObject> blackPanel;
    engine::Ref<engine::GameObject> startPanel;  // GameManager::skillPanel
    engine::Ref<engine::GameObject> startPanelButtons;
    engine::Ref<engine::GameObject> organButton;
    engine::Ref<engine::GameObject> organPrice;
    engine::Ref<engine::GameObject> earningButton;
    engine::Ref<engine::GameObject> earningPrice;
    engine::Ref<engine::GameObject> skillButton;
    engine::Ref<engine::GameObject> skillPrice;
    engine::Ref<engine::ui::Text> organAmount;  // the price labels
    engine::Ref<engine::ui::Text> earningAmount;
    engine::Ref<engine::ui::Text> skillAmount;
    engine::Ref<engine::GameObject> swipeToContinue;
    engine::Ref<engine::GameObject> enemyButton;
    engine::Ref<engine::ui::Text> levelNumber;
    engine::Ref<engine::GameObject> tapAndHold;

    engine::Ref<engine::GameObject> mainCoins;
    engine::Ref<engine::ui::Text> coinsText;
    engine::Ref<engine::GameObject> boneCounter;
    engine::Ref<engine::ui::Text> boneCounterText;
    engine::Ref<engine::GameObject> goldenBoneCounter;
    engine::Ref<engine::ui::Text> goldenBoneText;
    engine::Ref<engine::GameObject> bulletCounter;
    engine::Ref<engine::ui::Text> bulletText;
    engine::Ref<engine::ui::Text> currentLevel;

    engine::Ref<engine::GameObject> settingButton;
    engine::Ref<engine::GameObject> settingsPanel;
    engine::Ref<engine::GameObject> soundBtn;
    engine::Ref<engine::GameObject> musicBtn;
    engine::Ref<engine::GameObject> hapticButton;
    engine::Ref<engine::GameObject> closeButton;

    engine::Ref<engine::ui::Image> fadeImage;

    engine::Ref<engine::GameObject> levelCompleteScreen;
    engine::Ref<engine::GameObject> robortFightPanel;
    engine::Ref<engine::GameObject> movesPanel;
    engine::Ref<engine::GameObject> aimCanvas;
    engine::Ref<engine::GameObject> gesturePanel;
    engine::Ref<engine::GameObject> skillUpperPanel;
    engine::Ref<engine::GameObject> midPathRobotPanel;
    engine::Ref<engine::GameObject> tutorialPanelJumpVariant;
    engine::Ref<engine::GameObject> unlockWeaponPanel;
};

// Builds the interface; the buttons call the level controller through GameManager::instance.
// With `debug`, a strip of the debug shortcuts sits under the HUD.
GameUi BuildGameUi(bool debug);

}  // namespace content
