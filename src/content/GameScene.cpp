/*
 * Builds the complete game scene in code: light, camera, runner and interface first, then the
 * managers, and the level controller at the end. Each step creates objects and writes references
 * to them into the public fields of the components that need them, so later steps depend on what
 * earlier ones returned. Tuning values come from loaded settings and are applied to the components
 * as they are made. Once the scene runs, the shop, the skill manager and the reward screen reach
 * each other through callbacks and checked references. The controller is given nearly everything
 * built before it, which is why its wiring forms the last and longest part.
 */
#include "content/GameScene.h"

#include "content/Collectibles.h"
#include "content/FightUi.h"
#include "content/Figure.h"
#include "content/GalleryUi.h"
#include "content/GameEffects.h"
#include "content/GameSounds.h"
#include "content/GameUi.h"
#include "content/Gates.h"
#include "content/MidPathEncounter.h"
#include "content/PhysicsLayers.h"
#include "content/RewardUi.h"
#include "content/ShopUi.h"
#include "content/world/WorldKit.h"
#include "content/world/WorldNames.h"
#include "core/DataFile.h"
#include "core/EnemyData.h"
#include "economy/CoinManager.h"
#include "economy/EconomySettings.h"
#include "economy/EnemyGallary.h"
#include "economy/RewardManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/resource/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "fight/AnimatorStateMachine.h"
#include "fight/GestureUnlockStickman.h"
#include "fight/RobotManager.h"
#include "fight/SkillManager.h"
#include "fight/UnlockGestureData.h"
#include "flow/GameManager.h"
#include "flow/LevelConfiguration.h"
#include "flow/VantorInit.h"
#include "presentation/EffectManager.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "runner/CameraFollow.h"
#include "runner/CameraFovController.h"
#include "runner/GameplayInput.h"
#include "runner/PassEvent.h"
#include "runner/PlayerMovemennt.h"
#include "runner/RunnerSettings.h"
#include "track/CharacterView.h"
#include "track/SkyBoxHandler.h"

namespace content {

using engine::GameObject;
using engine::Vec3;

namespace {

// The camera looks down at the runner from behind its shoulders.
constexpr float kCameraPitch = 24.0f;

// Three nested objects, outermost first. The rig carries the follow and field-of-view components,
// the child is handed to the follow component, and the camera object holds the downward pitch, so
// following and pitch sit on separate transforms. The pointers own nothing.
struct CameraRig {
    GameObject* rig;
    GameObject* child;
    engine::Camera* camera;
};

CameraRig BuildCameraRig() {
    GameObject& rig = GameObject::Create("CameraRig");
    GameObject& child = GameObject::Create("CamChild", &rig.transform());
    GameObject& camObject = GameObject::Create("Main Camera", &child.transform());
    camObject.tag = "MainCamera";
    camObject.transform().SetLocalEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto& camera = camObject.AddComponent<engine::Camera>();
    camera.fieldOfView = 60.0f;
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 440.0f;  // just past the end of the fog: nothing beyond shows
    return {&rig, &child, &camera};
}

// Besides the light object, this sets ambient light and fog, which are static render settings:
// they apply to the whole view and do not go away with the returned object.
GameObject& BuildLight() {
    GameObject& go = GameObject::Create("Directional Light");
    go.transform().SetEulerAngles({52.0f, -35.0f, 0.0f});
    auto& light = go.AddComponent<engine::Light>();
    light.color = engine::Color::Hex(0xfff3e0);
    light.intensity = 1.05f;
    light.shadows = true;
    engine::RenderSettings::ambientMode = engine::AmbientMode::Trilight;
    engine::RenderSettings::ambientSkyColor = engine::Color::Hex(0xb9c8e0);
    engine::RenderSettings::ambientEquatorColor = engine::Color::Hex(0x8f8f98);
    engine::RenderSettings::ambientGroundColor = engine::Color::Hex(0x5a5048);
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogMode = engine::FogMode::Linear;
    engine::RenderSettings::fogStartDistance = 90.0f;
    // Has to stay below the camera's far plane, 420 against 440 here, so that things fade out
    // fully before they are cut off. Fog is linear from 90, so something 255 away is half covered.
    engine::RenderSettings::fogEndDistance = 420.0f;
    return go;
}

// What the scene builder needs from the finished runner; the pointers are for wiring only and do
// not own the objects.
struct Runner {
    GameObject* root;
    PlayerMovemennt* movement;
    RunnerBody body;
};

// The runner hierarchy: the root placed on the path, the body that steers sideways with its
// collider and figure, the loose twins, the second collider and the boundary rays.
Runner BuildRunner() {
    GameObject& root = GameObject::Create("Runner");
    GameObject& parent = GameObject::Create("PlayerParent", &root.transform());
    GameObject& mesh = GameObject::Create("PlayerMesh", &parent.transform());
    mesh.tag = "Player";
    // The centre is half the height, so the box runs from 0 to 7 and its bottom lies at the
    // object's origin. A change of height needs a matching change of centre.
    mesh.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDef{.center = {0.0f, 3.5f, 0.0f}, .size = {2.4f, 7.0f, 1.4f}});
    // The figure's animator carries the fight's states (attacks, hit, dances, fall) too.
    const RunnerBody body = BuildRunnerBody(root, mesh, FightFigureSettings());
    // Same box and tag as the mesh's, but hung directly under the root, so moving PlayerMesh
    // sideways or upwards leaves this one where it is.
    GameObject& extra = GameObject::Create("ExtraCollider", &root.transform());
    extra.tag = "Player";
    extra.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDef{.center = {0.0f, 3.5f, 0.0f}, .size = {2.4f, 7.0f, 1.4f}});
    // Ray origins at mid-body height, each casting along its own right axis; the markers start
    // at the track's edges.
    auto node = [&root](const char* name, Vec3 position, float yaw) {
        GameObject& go = GameObject::Create(name, &root.transform());
        go.transform().SetLocalPosition(position);
        go.transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
        return &go.transform();
    };
    // Both rays start at the centre line and differ only in yaw: turning by 180 degrees points the
    // right axis to -x, while 0 leaves it at +x.
    engine::Transform* leftRay = node("LeftRaycast", {0.0f, 3.0f, 0.0f}, 180.0f);
    engine::Transform* rightRay = node("RightRaycast", {0.0f, 3.0f, 0.0f}, 0.0f);
    // The two markers stand 17.5 apart, symmetrical about the root; a different track width has to
    // change both.
    engine::Transform* leftPoint = node("RaycastPointLeft", {-8.75f, 0.0f, 0.0f}, 0.0f);
    engine::Transform* rightPoint = node("RaycastPointRight", {8.75f, 0.0f, 0.0f}, 0.0f);

    auto& movement = root.AddComponent<PlayerMovemennt>();
    movement.Apply(RunnerSettings::Load());
    // The root and the mesh are passed separately because they move differently: the root is
    // placed on the path, the mesh steers sideways beneath it.
    movement.movablePlayer = root.transform();
    movement.playerMesh = mesh.transform();
    movement.anim = body.animator;
    movement.extraCollider = extra.GetComponent<engine::Collider>();
    movement.leftRaycast = leftRay;
    movement.rightRaycast = rightRay;
    movement.raycastPointLeft = leftPoint;
    movement.raycastPointRight = rightPoint;
    // The jump collider follows the figure's running jump.
    auto& watcher = mesh.AddComponent<AnimatorStateMachine>();
    watcher.stateNames = {"Idle", "Run", "Run_Jump", "Jump", "WallCollision"};
    watcher.player = movement;
    return {&root, &movement, body};
}

// Gives each kind of sound its own child source, so that one can be stopped without touching the
// others. Music, Running and Swipe loop and go on until something stops them; Fx, Fx1 and Winning
// play once. The clips are filled in last, when the sources are already assigned.
void BuildSoundManager(const GameUi& ui) {
    GameObject& sound = GameObject::Create("SoundManager");
    auto& sm = sound.AddComponent<SoundManager>();
    auto source = [&sound](const char* name, bool loop) -> engine::AudioSource& {
        GameObject& go = GameObject::Create(name, &sound.transform());
        auto& a = go.AddComponent<engine::AudioSource>();
        a.loop = loop;
        return a;
    };
    sm.audioSource_Fx = source("Fx", false);
    sm.audioSource_Fx1 = source("Fx1", false);
    sm.audioSource = source("Music", true);
    sm.audioSource_Running = source("Running", true);
    sm.audioSource_Winning = source("Winning", false);
    sm.audioSource_swipping = source("Swipe", true);
    sm.SoundBtn = ui.soundBtn;
    sm.MusicBtn = ui.musicBtn;
    sm.HapticButton = ui.hapticButton;
    UseSynthesizedClips(sm);
}

}  // namespace

// Runs from top to bottom as one long wiring list. The raw pointers and references from the build
// helpers are used only while it runs; callbacks that live on afterwards capture a Ref and check
// it at each call. When adding a component, create it before the first line that hands it on.
void BuildGameScene() {
    // Before any collider of those layers exists, so setting it moves nothing in the world.
    KeepGoldBonesApart();
    const bool jump = VantorInit::IsFeatureEnable(GameFeatureType::Feature_1);
    // This copy serves the two camera components; BuildRunner loads the same settings for the
    // movement itself.
    const RunnerSettings runnerSettings = RunnerSettings::Load();

    GameObject& light = BuildLight();
    const CameraRig cam = BuildCameraRig();
    const Runner runner = BuildRunner();
    // Several of the returned references are dereferenced below without a check, among them
    // canvas, gesturePanel, skillUpperPanel and midPathRobotPanel, so BuildGameUi has to fill
    // these with or without the debug option.
    const GameUi ui = BuildGameUi(GameManager::launchOptions.debug);

    // ---- the runner's wiring to the camera and the interface ------------------------------------
    PlayerMovemennt& move = *runner.movement;
    // BuildRunner knows neither the camera nor the interface, so the movement's remaining fields
    // are completed here.
    move.mainCamera = *cam.camera;
    move.gameplayInput = ui.gameplayInput->AddComponent<GameplayInput>();
    move.tapAndHold = ui.tapAndHold;
    move.mainCoins = ui.mainCoins;
    move.SettingButton = ui.settingButton;
    move.boneCounter = ui.boneCounter;
    move.bulletCounter = ui.bulletCounter;
    auto& follow = cam.rig->AddComponent<CameraFollow>();
    // Settings and camChild are in place before FollowRunner is called, and the offset passed to
    // it comes from the same settings.
    follow.Apply(runnerSettings);
    follow.camChild = cam.child->transform();
    follow.FollowRunner(move, runnerSettings.cameraOffset);
    auto& fov = cam.rig->AddComponent<CameraFovController>();
    fov.gameCamera = *cam.camera;
    fov.Apply(runnerSettings);
    // A touch on the dimmer or the open start panel closes the start screen and starts the run.
    for (const engine::Ref<GameObject>& overlay : {ui.blackPanel, ui.startPanel}) {
        // The target is the same surface that received GameplayInput above and that the controller
        // later gets as gameplayInputSurface.
        overlay->AddComponent<PassEvent>().target = ui.gameplayInput;
    }

    // ---- controllers ----------------------------------------------------------------------------
    BuildSoundManager(ui);
    GameObject& effects = GameObject::Create("EffectManager");
    auto& effectManager = effects.AddComponent<EffectManager>();
    // Three modules fill this one manager in turn: gates, the general effects and the fight.
    SetGateEffects(effectManager);
    BuildGameEffects(effectManager, cam.camera->transform());
    SetFightEffects(effectManager);
    GameObject& uiHub = GameObject::Create("UIManager");
    auto& uiManager = uiHub.AddComponent<UIManager>();
    // Icons fly to the icon at the left end of each counter.
    auto counterIcon = [](const engine::Ref<GameObject>& pill) -> engine::ui::RectTransform* {
        // An empty reference gives null, so that counter has no landing place. Otherwise the first
        // child is taken as the icon, and a counter without children serves as its own target.
        GameObject* p = pill.get();
        if (!p) return nullptr;
        engine::Transform& t = p->transform();
        return &engine::ui::RectOf(t.childCount() > 0 ? t.GetChild(0)->gameObject() : *p);
    };
    BuildCollectionEffects({.coins = counterIcon(ui.mainCoins),
                            .goldenBones = counterIcon(ui.goldenBoneCounter),
                            .bullets = counterIcon(ui.bulletCounter)},
                           &uiManager);
    BuildGoldBoneCalculator(kGoldenHumanBones);

    const EnemyData enemies = EnemyData::Load();
    GameObject& robotObject = GameObject::Create("RobotManager");
    auto& robot = robotObject.AddComponent<RobotManager>();
    robot.enemyData = enemies;
    // Shared as const, so those who hold the data can read it but not change it through this
    // pointer.
    robot.unlockGestureData = std::make_shared<const UnlockGestureData>(UnlockGestureData::Load());

    // The panel is set up first, because the skill manager is then built with that same panel's
    // transform.
    SetUpSkillUpperPanel(*ui.skillUpperPanel);
    SkillManager& skills = BuildSkillManager(nullptr, &ui.skillUpperPanel->transform());

    GameObject& shopObject = GameObject::Create("CoinManager");
    auto& shop = shopObject.AddComponent<CoinManager>();
    const EconomySettings economy = EconomySettings::Load();
    shop.Apply(economy);
    shop.coins = ui.coinsText;
    // Go by the assignment here, not by the field names: panelOrganAmount takes the earning label
    // and panelHumanAmount the organ label.
    shop.panelOrganAmount = ui.earningAmount;
    shop.panelHumanAmount = ui.organAmount;
    shop.organButton = ui.organButton;
    shop.earningButton = ui.earningButton;
    BuildShopUi(ui, shop);
    // The skill button trains the current skill; the shop shows its price.
    skills.coinManager = shop;
    skills.skillButton = ui.skillButton;
    skills.panelSkillAmount = ui.skillAmount;
    // Shop and skill manager need each other, so the shop gets functions holding a Ref instead of
    // the manager itself. If the manager is gone, a click does nothing and the price reads as
    // zero.
    const engine::Ref<SkillManager> training(&skills);
    shop.onSkillButton = [training] {
        if (SkillManager* s = training.get()) s->UpgradeSkillsClicked();
    };
    // Reads the price whenever it is asked for instead of storing a number, so the shop sees the
    // new value after a training step has changed it.
    shop.skillPrice = [training] {
        const SkillManager* s = training.get();
        return s ? s->nextValueForNewUpdate : MyCurrency::IdleCurrency(0);
    };
    RewardManager& reward = BuildRewardUi(ui, economy.rewardMultiplyers);
    // The level controller switches the shop on once the level is built.
    shop.SetEnabled(false);
    BuildFightUi(ui, robot, uiManager, shop);
    // The mid-track robots' panel, the falling skill icon's landing place and their effects.
    BuildMidPathEncounter(*ui.midPathRobotPanel, *ui.canvas, uiManager,
                          *effects.GetComponent<EffectManager>());

    GameObject& water = world::BuildWater(nullptr);
    water.name = "env_1_Water";
    GameObject& endPoint = GameObject::Create("PointForEndPositions");
    GameObject& mainPos = GameObject::Create("MainPos");

    // ---- the level controller, last, so everything it reaches is awake when it builds -----------
    GameObject& gmObject = GameObject::Create("GameManager");
    auto& gm = gmObject.AddComponent<GameManager>();
    // The parser works by writing into gm; the 0 it returns is not used.
    DataFile::LoadAndParse("level", [&gm](std::string_view t) {
        ApplyLevelConfiguration(gm, t);
        return 0;
    });
    // Comes after the level configuration, so a launch option has the last word on both fields.
    // With an empty option they stay as they were.
    if (!GameManager::launchOptions.testTrack.empty()) {
        gm.isTestModeOn = true;
        gm.testTrackName = GameManager::launchOptions.testTrack;
    }
    gm.track_1 = world::TrackMaterial1();
    gm.track_2 = world::TrackMaterial2();
    gm.track_1_originalColor = world::TrackColor1();
    gm.track_2_originalColor = world::TrackColor2();
    gm.skyBoxHandler = std::make_shared<const SkyBoxHandler>(SkyBoxHandler::Load());
    gm.gateBonesManager = GameGateBonesManager();
    // Gold bones and the path are passed as template names, not objects, so both must be
    // registered before the controller asks for them.
    gm.goldBone = kGoldBoneTemplate;
    // The mapping is derived from this runner's own figure, the same view that characterView
    // receives below; the two have to stay a pair. The view is dereferenced here, so the body must
    // already have one.
    gm.goldenBoneMappingData = GoldenBoneMappingFrom(*runner.body.view);
    gm.pathTemplate = world::kPathTemplate;

    gm.player = move;
    gm.RM = robot;
    gm.coinManager = shop;
    ApplyShopLooks(gm);
    gm.characterView = runner.body.view;
    gm.UIManager = uiManager;
    gm.mainDirectionalLight = light;
    gm.env_1_Water = water;
    gm.pointForEndPositions = endPoint;
    gm.mainPos = mainPos;
    gm.gameplayInputSurface = ui.gameplayInput;
    gm.blackPanel = ui.blackPanel;
    gm.skillPanel = ui.startPanel;
    gm.skillPanel_Buttons = ui.startPanelButtons;
    gm.gesturePanel = ui.gesturePanel;
    gm.swipeToContinue = ui.swipeToContinue;
    gm.EnemyButton = ui.enemyButton;
    gm.levelCompleteScreen = ui.levelCompleteScreen;
    gm.robortFightPanel = ui.robortFightPanel;
    gm.movesPanel = ui.movesPanel;
    // The controller is given the panel object; the handler returned here is not kept.
    FillMovesPanel(*ui.movesPanel);
    // The reward screen shows it when its move progress unlocks a move; OK closes it and brings
    // the reward panel in.
    const engine::Ref<RewardManager> rewardRef(reward);
    // The field takes the presentation's object, not its component. The callback outlives this
    // function, so it captures a Ref to the reward manager and checks it when OK is pressed.
    reward.gestureUnlockStickman =
        BuildGestureUnlockStickman(ui.gesturePanel->transform(), [rewardRef] {
            // The click sound is optional: without a sound manager the screen still closes.
            if (SoundManager::instance) SoundManager::instance->ButtonClickedPlay();
            if (RewardManager* r = rewardRef.get()) r->CloseGestureUnlock();
        }).gameObject();
    // The field receives a list, here with a single gallery in it.
    gm.enemyGallary = {engine::Ref<GameObject>(BuildEnemyGallary(ui).gameObject())};
    gm.skillUpperPanel = ui.skillUpperPanel;
    gm.midPathRobotPanel = ui.midPathRobotPanel;
    gm.aimCanvas = ui.aimCanvas;
    gm.tutorialPanel_JumpVariant = ui.tutorialPanelJumpVariant;
    gm.unlockWeaponPanel = ui.unlockWeaponPanel;
    gm.settingsPanel = ui.settingsPanel;
    gm.img = ui.fadeImage;
    // Takes the Canvas component, where most neighbouring fields take the interface reference as
    // it is.
    gm.canvas = ui.canvas->GetComponent<engine::ui::Canvas>();
    gm.levelnumber = ui.levelNumber;
    gm.currLvl = ui.currentLevel;
    gm.collectedGoldBonesText = ui.goldenBoneText;
    gm.collectedBulletText = ui.bulletText;
    (void)jump;
}

}  // namespace content
