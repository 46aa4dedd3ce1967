/*
 * Builds the robot gallery, the strip of fight moves, the unlock figure's view and the new-move
 * pop-up, and wires their widgets into the components that run them. The gallery and the pop-up
 * each show a 3D stage placed away from the track: a camera there feeds a CameraView in the UI and
 * starts disabled. The gallery's stage fills lists that share their index with the enemy data. The
 * pop-up's stick figure is posed by functions that find its joints by name, so the node names and
 * the lookup paths have to agree. Buttons keep Refs to their targets and test them when clicked.
 */
#include "content/GalleryUi.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/Figure.h"
#include "content/UiKit.h"
#include "content/world/Robots.h"
#include "content/world/WorldKit.h"
#include "core/EnemyData.h"
#include "economy/EnemyGallary.h"
#include "economy/UnlockCharacterView.h"
#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "fight/GestureUnlockStickman.h"
#include "fight/MovesHandler.h"
#include "fight/UnlockGestureData.h"
#include "presentation/SoundManager.h"

namespace content {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace pal = ui::palette;

namespace {

const engine::Color kPanel = pal::kNight.WithAlpha(0.88f);
const engine::Color kStamp = engine::Color::Hex(0xe23a3a);
const engine::Color kLocked = engine::Color::Hex(0x0c0f1c).WithAlpha(0.78f);

// The showroom: the robots stand in a ring around the gallery camera, each facing it.
constexpr float kRingRadius = 30.0f;
// A robot stands 0.6 up on its plinth and is 16 high, so its middle is at 8.6 and the camera looks
// at it almost level.
constexpr float kCameraHeight = 9.0f;
constexpr float kRobotHeight = 16.0f;

// The arrow's turn from pointing up for a swipe direction (counter-clockwise degrees).
float SwipeAngle(EnumManager::SwipeTypes swipe) {
    using S = EnumManager::SwipeTypes;
    // The diagonals lie halfway between their neighbours: left is 90 and down 180, so down-left is
    // 135. A direction without a case of its own gives 0 and points up.
    switch (swipe) {
        case S::LeftSwipe:
            return 90.0f;
        case S::RightSwipe:
            return -90.0f;
        case S::DownSwipe_Doague:
            return 180.0f;
        case S::DownLeftSwipe:
            return 135.0f;
        case S::LeftUpSwipe:
            return 45.0f;
        case S::UpRightSwipe:
            return -45.0f;
        case S::RightDownSwipe:
            return -135.0f;
        default:
            return 0.0f;
    }
}

// Spreads the robots evenly over the circle: with four of them the yaws are 0, 90, 180 and 270.
// count must not be zero; the callers here only ask from inside loops over the robots.
float RobotYaw(int index, int count) {
    return 360.0f * static_cast<float>(index) / static_cast<float>(count);
}

// The robots around the camera, far from the track; returns the camera.
engine::Camera& BuildShowroom(const EnemyData& enemies, EnemyGallary& gallery) {
    GameObject& room = GameObject::Create("GalleryShowroom");
    room.transform().SetPosition({0.0f, kShowroomDepth, 0.0f});
    const int n = static_cast<int>(enemies.enemyInfos.size());

    // The disc and all plinths are collected in one batch and become a single floor object. The
    // disc is 2 * 30 + 16 = 76 across, so it reaches 8 beyond the ring, and its centre at -0.25
    // with thickness 0.5 puts its top at height 0.
    world::MeshBatch floor;
    floor.Add(*world::Prism(28),
              world::TRS({0, -0.25f, 0}, engine::Quat(1, 0, 0, 0),
                         {2.0f * kRingRadius + 16.0f, 0.5f, 2.0f * kRingRadius + 16.0f}),
              engine::Color::Hex(0x2b3350));
    for (int i = 0; i < n; ++i) {
        const float yaw = glm::radians(RobotYaw(i, n));
        // Sine goes to x and cosine to z, so yaw 0 lies along +Z and yaw 90 along +X. This is the
        // same convention as the camera angles stored below, which is why one number serves for
        // both.
        const Vec3 at{std::sin(yaw) * kRingRadius, 0.0f, std::cos(yaw) * kRingRadius};
        // A lit plinth under each robot.
        floor.Add(*world::Prism(12),
                  world::TRS(at + Vec3(0, 0.3f, 0), engine::Quat(1, 0, 0, 0), {9.0f, 0.6f, 9.0f}),
                  engine::Color::Hex(0x4a5a86));
    }
    world::BatchObject("Floor", &room.transform(), floor);

    // Both lists get one entry per robot in the order of enemyInfos, so an index means the same
    // robot in all three. With four robots, robot 1 stands at (30, 0.6, 0), is turned by 270 to
    // face the centre, and is viewed with the camera at yaw 90.
    for (int i = 0; i < n; ++i) {
        const auto& info = enemies.enemyInfos[static_cast<std::size_t>(i)];
        const float deg = RobotYaw(i, n);
        const float yaw = glm::radians(deg);
        GameObject& spot =
            world::Node("Robot_" + std::to_string(i), &room.transform(),
                        {std::sin(yaw) * kRingRadius, 0.6f, std::cos(yaw) * kRingRadius},
                        world::Yaw(deg + 180.0f));
        world::BuildRobot(info.enemyType, kRobotHeight, false, &spot.transform());
        gallery.enemyObjects.push_back(spot);
        // The camera's local angles for this robot: level, turned towards it.
        gallery.enemyPositions.push_back({-2.0f, deg, 0.0f});
    }

    // The camera stands on the ring's axis, so all robots are equally far away and changing robots
    // only takes a turn.
    GameObject& camGo = world::Node("GalleryCamera", &room.transform(), {0, kCameraHeight, 0});
    auto& cam = camGo.AddComponent<engine::Camera>();
    cam.fieldOfView = 42.0f;
    cam.nearClipPlane = 1.0f;
    cam.farClipPlane = 120.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = engine::Color::Hex(0x2c3866);
    // It draws only while the gallery is open.
    cam.SetEnabled(false);
    return cam;
}

engine::ui::Button& Arrow(GameObject& parent, const char* name, const char* glyph, float x,
                          EnemyGallary& gallery, engine::Ref<engine::ui::Text> argument) {
    // The click handler outlives this call, so it keeps Refs and tests both on every click. If the
    // gallery or the text is gone, the click does nothing.
    engine::Ref<EnemyGallary> g(&gallery);
    auto& b = ui::MakeButton({.name = name,
                              .parent = parent,
                              .anchor = {0.5f, 0.56f},
                              .position = {x, 0},
                              .size = {150, 150},
                              .color = pal::kGold,
                              .sprite = ui::Rounded(75),
                              .onClick = [g, argument] {
                                  EnemyGallary* target = g.get();
                                  engine::ui::Text* arg = argument.get();
                                  // The text is read at the click and not copied while building,
                                  // so a later change to the text object changes what the arrow
                                  // passes on.
                                  if (target && arg) target->ArrowClicked(arg->text);
                              }});
    ui::MakeGlyph(b, glyph, 70, pal::kInk);
    return b;
}

engine::ui::SpritePtr ArrowLook(engine::Color color) {
    // The colour goes onto a copy, so the sprite that Rounded returned keeps its own.
    auto s = std::make_shared<engine::ui::Sprite>(*ui::Rounded(75));
    s->color = color;
    return s;
}

}  // namespace

EnemyGallary& BuildEnemyGallary(const GameUi& u) {
    // Loaded once and used for both the gallery's data and the showroom, so the robots match the
    // entries they are indexed by.
    const EnemyData enemies = EnemyData::Load();
    GameObject& root = ui::MakeFullScreen("EnemyGallary", *u.canvas);
    // Switched off before the components are added, so all the fields below can be filled in while
    // the gallery is closed.
    root.SetActive(false);
    root.AddComponent<engine::ui::Image>().color = pal::kNight;
    auto& gallery = root.AddComponent<EnemyGallary>();
    gallery.enemyData = enemies;
    gallery.mainCoins = u.mainCoins;
    gallery.setting = u.settingButton;
    gallery.enemyButton = u.enemyButton;
    gallery.bullerCounter = u.bulletCounter;

    ui::MakeText({.name = "Title",
                  .parent = root,
                  .anchor = {0.5f, 0.91f},
                  .size = {900, 130},
                  .text = "ROBOTS",
                  .fontSize = 96,
                  .bold = true});

    // The robot on view, drawn by the showroom's camera.
    auto& frame = ui::MakeImage({.name = "ViewFrame",
                                 .parent = root,
                                 .anchor = {0.5f, 0.56f},
                                 .size = {860, 1000},
                                 .color = pal::kGold,
                                 .sprite = ui::Rounded(40),
                                 .raycastTarget = false});
    // The view is 830 x 970 inside a frame of 860 x 1000, which leaves a gold border 15 wide all
    // round.
    GameObject& view = ui::MakeRect({.name = "EnemyView", .parent = frame, .size = {830, 970}});
    // Needs the gallery component to exist already, because the showroom appends to its lists.
    engine::Camera& cam = BuildShowroom(enemies, gallery);
    auto& picture = view.AddComponent<engine::ui::CameraView>();
    picture.camera = cam;
    picture.raycastTarget = false;
    // The picture and the gallery get the same camera, so turning it through the gallery changes
    // what the view shows.
    gallery.enemyCamera = cam;

    // Locked overlay, defeated stamp and new-robot badge over the view.
    GameObject& locked = ui::MakeRect({.name = "LockedEnemy", .parent = frame, .size = {830, 970}});
    // The overlay, the stamp and the badge are created after the view under the same frame, so
    // they are drawn over it. All three start hidden, and the gallery receives their objects.
    locked.AddComponent<engine::ui::Image>().color = kLocked;
    ui::MakeGlyph(locked, ui::icons::kLock, 200, pal::kBone, {0.5f, 0.56f});
    ui::MakeText({.name = "Label",
                  .parent = locked,
                  .anchor = {0.5f, 0.36f},
                  .size = {700, 120},
                  .text = "LOCKED",
                  .fontSize = 90,
                  .bold = true});
    locked.SetActive(false);
    gallery.lockedEnemy = locked;

    auto& stamp = ui::MakeImage({.name = "Defeated",
                                 .parent = frame,
                                 .anchor = {0.5f, 0.5f},
                                 .size = {720, 200},
                                 .color = kStamp,
                                 .sprite = ui::Rounded(30),
                                 .raycastTarget = false});
    stamp.transform().SetLocalEulerAngles({0, 0, 12.0f});
    ui::MakeText({.name = "Label",
                  .parent = stamp,
                  .size = {700, 180},
                  .text = "DEFEATED",
                  .fontSize = 120,
                  .color = engine::Color::White(),
                  .bold = true});
    stamp.gameObject().SetActive(false);
    gallery.defeated = stamp.gameObject();

    auto& badge = ui::MakeImage({.name = "UnlockNewEnemy",
                                 .parent = frame,
                                 .anchor = {1.0f, 1.0f},
                                 .position = {-170, -40},
                                 .size = {480, 130},
                                 .color = pal::kGold,
                                 .sprite = ui::Rounded(70),
                                 .raycastTarget = false});
    badge.transform().SetLocalEulerAngles({0, 0, -8.0f});
    ui::MakeText({.name = "Label",
                  .parent = badge,
                  .size = {460, 120},
                  .text = "NEW ROBOT!",
                  .fontSize = 56,
                  .color = pal::kInk,
                  .bold = true});
    badge.gameObject().SetActive(false);
    gallery.unlockNewEnemy = badge.gameObject();

    // The name plate.
    auto& plate = ui::MakeImage({.name = "NamePlate",
                                 .parent = root,
                                 .anchor = {0.5f, 0.25f},
                                 .size = {700, 130},
                                 .color = pal::kBlood,
                                 .sprite = ui::Rounded(65),
                                 .raycastTarget = false});
    gallery.playerNameImage = plate;
    gallery.playerNameText = ui::MakeText({.name = "EnemyName",
                                           .parent = plate,
                                           .size = {680, 120},
                                           .fontSize = 72,
                                           .color = engine::Color::White(),
                                           .bold = true});

    // The arrows and what each passes to ArrowClicked.
    auto argument = [&root](const char* name, const char* text) {
        // These texts are never seen: each is a switched-off object that only stores the word its
        // arrow hands to ArrowClicked.
        auto& t = ui::MakeText({.name = name, .parent = root, .text = text});
        t.gameObject().SetActive(false);
        return engine::Ref<engine::ui::Text>(&t);
    };
    // Both strings come before the arrows because Arrow takes its Ref by value. Built the other
    // way round, the arrows would hold empty Refs and ignore clicks.
    gallery.leftString = argument("LeftString", "left");
    gallery.rightString = argument("RightString", "right");
    gallery.leftArrow =
        Arrow(root, "LeftArrow", ui::icons::kLeft, -455, gallery, gallery.leftString);
    gallery.rightArrow =
        Arrow(root, "RightArrow", ui::icons::kRight, 455, gallery, gallery.rightString);
    // Left and right share one sprite object per look, so changing the sprite of one side also
    // changes the other.
    gallery.disableSpriteLeft = gallery.disableSpriteRight = ArrowLook(pal::kSteel.WithAlpha(0.5f));
    gallery.enableSpriteLeft = gallery.enableSpriteRight = ArrowLook(engine::Color::White());

    // The current robot's saved health.
    GameObject& health = ui::MakeRect(
        {.name = "HealthBar", .parent = root, .anchor = {0.5f, 0.175f}, .size = {700, 70}});
    health.AddComponent<engine::ui::Image>().color = pal::kInk;
    auto& slider = health.AddComponent<engine::ui::Slider>();
    // The slider only displays a value here; the player must not be able to drag the robot's
    // health.
    slider.interactable = false;
    // The fill stretches over the bar; the slider moves its right edge.
    GameObject& fillGo = ui::MakeFullScreen("Fill", health);
    auto& fill = fillGo.AddComponent<engine::ui::Image>();
    fill.color = kStamp;
    fill.raycastTarget = false;
    slider.fillRect = engine::ui::RectOf(fillGo);
    ui::MakeGlyph(health, ui::icons::kHeart, 44, engine::Color::White(), {0.0f, 0.5f}, {44, 0});
    gallery.healthBarText = ui::MakeText({.name = "HealthText",
                                          .parent = health,
                                          .size = {400, 70},
                                          .fontSize = 50,
                                          .color = engine::Color::White(),
                                          .bold = true});
    gallery.healthBarSlider = slider;

    // As with the arrows, the handler holds a Ref and tests it at the click, so it does not depend
    // on the gallery still existing.
    engine::Ref<EnemyGallary> g(&gallery);
    auto& play = ui::MakeButton({.name = "PlayButton",
                                 .parent = root,
                                 .anchor = {0.5f, 0.08f},
                                 .size = {560, 170},
                                 .color = pal::kGold,
                                 .sprite = ui::Rounded(85),
                                 .label = "PLAY",
                                 .labelSize = 84,
                                 .onClick = [g] {
                                     if (EnemyGallary* gal = g.get()) gal->PlayButtonClicked();
                                 }});
    ui::MakeGlyph(play, ui::icons::kPlay, 60, pal::kInk, {0.0f, 0.5f}, {80, 0});
    gallery.mainPlayButton = play.gameObject();
    return gallery;
}

// Loads the move table, lays out one tile per move and gives the handler an entry with the tile's
// parts, the move's id and its unlock level. The handler is added first with an empty list and is
// filled as the tiles are made.
MovesHandler& FillMovesPanel(GameObject& panel) {
    const UnlockGestureData table = UnlockGestureData::Load();
    auto& handler = panel.AddComponent<MovesHandler>();
    auto& strip = ui::MakeImage({.name = "Moves",
                                 .parent = panel,
                                 .anchor = {0.5f, 0.06f},
                                 .size = {1040, 170},
                                 .color = kPanel,
                                 .sprite = ui::Rounded(40),
                                 .raycastTarget = false});
    // The tiles share 1000 of the strip's 1040 units. Eight moves give a step of 125; nine give
    // about 111, just over the tile width of 110, so more than nine would overlap. The lower bound
    // of 1 avoids dividing by zero when the table is empty.
    const float step = 1000.0f / static_cast<float>(std::max<std::size_t>(table.moves.size(), 1));
    for (std::size_t i = 0; i < table.moves.size(); ++i) {
        const UnlockGestureData::Move& move = table.moves[i];
        // The half step centres each tile in its share: with eight moves the centres run from
        // -437.5 to 437.5, symmetrical about the strip's middle.
        const float x = -500.0f + step * (static_cast<float>(i) + 0.5f);
        auto& image = ui::MakeImage({.name = "Move_" + std::to_string(move.id),
                                     .parent = strip,
                                     .position = {x, 8},
                                     .size = {110, 110},
                                     .color = engine::Color::White(),
                                     .sprite = ui::Rounded(24),
                                     .raycastTarget = false});
        // Each move gets its own tinted copy. It is not put on the image here, which keeps the
        // plain white sprite, but handed to the handler as moveSprite.
        auto sprite = std::make_shared<engine::ui::Sprite>(*ui::Rounded(24));
        sprite->name = "Move_" + move.name;
        sprite->color = pal::kBlood;
        ui::MakeText({.name = "Name",
                      .parent = image,
                      .anchor = {0.5f, 0.0f},
                      .position = {0, -18},
                      .size = {130, 40},
                      .text = move.name,
                      .fontSize = 20,
                      .bold = true});
        auto& arrow = ui::MakeGlyph(image, ui::icons::kArrowUp, 54, pal::kBone);
        // SwipeAngle measures from pointing up, so this only works with a glyph that points up
        // when unrotated.
        arrow.transform().SetLocalEulerAngles({0, 0, SwipeAngle(move.swipeType)});
        // The lock sits at the same spot as the arrow. Both objects go into the entry so that they
        // can be switched separately.
        auto& lock = ui::MakeGlyph(image, ui::icons::kLock, 46, pal::kBone);
        auto& level = ui::MakeText({.name = "Level",
                                    .parent = image,
                                    .anchor = {0.5f, 1.0f},
                                    .position = {0, 16},
                                    .size = {130, 40},
                                    .fontSize = 26,
                                    .color = pal::kGold,
                                    .bold = true});
        Moves m;
        m.locks = lock.gameObject();
        m.arrow = arrow.gameObject();
        m.levelNum_Text = level;
        m.moveImage = image;
        m.moveSprite = sprite;
        m.id = move.id;
        const UnlockGestureData::UnlockGestureInfo* unlock = table.UnlockOf(move.id);
        // A move without an unlock entry gets level 0.
        m.levelNum = unlock ? unlock->levelNum : 0;
        handler.moves.push_back(std::move(m));
    }
    // A panel already open woke with no entries.
    if (panel.activeInHierarchy()) handler.Refresh();
    return handler;
}

UnlockCharacterView& BuildUnlockCharacterView(engine::Transform* parent) {
    // BuildUnlockFigure fills this list through the pointer, so the view can take it over only
    // after that call.
    std::vector<engine::Ref<UnlockedBones>> parts;
    GameObject& figure = BuildUnlockFigure(parent, &parts);
    auto& view = figure.AddComponent<UnlockCharacterView>();
    view.unlockedBonesArray = std::move(parts);
    return view;
}

}  // namespace content

namespace content {

namespace {

// ---- the stick figure of the new-move presentation -----------------------------------------

struct StickJoints {
    // Plain pointers that own nothing and are looked up afresh for every pose. Any of them can be
    // null when a node is not found, which Rotate allows for.
    engine::Transform *hips, *torso, *head, *armL, *armR, *foreL, *foreR, *legL, *legR, *shinL,
        *shinR;
};

// A limb hanging from its joint: a rod of `length` down the joint's -Y.
engine::Transform& Limb(const std::string& name, engine::Transform& parent, const Vec3& at,
                        float length, float thickness,
                        const std::shared_ptr<engine::Material>& paint) {
    // The joint sits at the upper end of the limb and the rod's centre half a length below it, so
    // turning the joint swings the rod about its end. A length of 1.6 spans 0 to -1.6, which is
    // where the forearm is attached.
    GameObject& joint = world::Node(name, &parent, at);
    world::Part("Rod", &joint.transform(), world::Prism(8), paint, {0, -length * 0.5f, 0},
                {thickness, length, thickness});
    return joint.transform();
}

void Rotate(engine::Transform* t, float x, float z = 0.0f) {
    // Sets all three angles at once, so leaving out z resets it to 0. Poses that want to keep an
    // arm spread have to pass the 12 degrees again, as Punch does for the right arm.
    if (t) t->SetLocalEulerAngles({x, 0.0f, z});
}

// Swing from 0 up to 1 and back over a state's pass.
float Swing(float t) {
    // Gives 0 at t = 0, 1 at t = 0.5 and 0 again at t = 1, so a looping state ends where it began.
    return std::sin(std::clamp(t, 0.0f, 1.0f) * 3.14159265f);
}

using StickPose = std::function<void(const StickJoints&, float s, float t)>;

// Turns a pose written against named joints into one the animator can call. The closure holds only
// the pose function and no pointers to a figure; the joints come from whichever object it is
// called with.
engine::AnimatorPose MakeStickPose(StickPose pose) {
    return [pose](GameObject& go, float t) {
        engine::Transform& r = go.transform();
        // These paths repeat the hierarchy and names that BuildStickManStage creates. Renaming a
        // node there without changing it here leaves that joint null, and it silently stops
        // moving.
        StickJoints j{r.Find("Hips"),
                      r.Find("Hips/Torso"),
                      r.Find("Hips/Torso/Head"),
                      r.Find("Hips/Torso/ArmL"),
                      r.Find("Hips/Torso/ArmR"),
                      r.Find("Hips/Torso/ArmL/ForeL"),
                      r.Find("Hips/Torso/ArmR/ForeR"),
                      r.Find("Hips/LegL"),
                      r.Find("Hips/LegR"),
                      r.Find("Hips/LegL/ShinL"),
                      r.Find("Hips/LegR/ShinR")};
        // The hips are the one joint used without a further null test, here and in FlyingKick and
        // DodgeAnimation, so a figure without them is not posed at all.
        if (!j.hips) return;
        // Guard: every pose starts from the standing figure.
        for (engine::Transform* t0 :
             {j.torso, j.head, j.armL, j.armR, j.foreL, j.foreR, j.legL, j.legR, j.shinL, j.shinR})
            Rotate(t0, 0.0f);
        // Some poses move the hips, so their position has to be restored along with the angles.
        // Height 4 is thigh 2 plus shin 2, which puts the feet of the standing figure at 0.
        j.hips->SetLocalPosition({0, 4.0f, 0});
        Rotate(j.armL, 0.0f, 12.0f);
        Rotate(j.armR, 0.0f, -12.0f);
        // Runs last, so a pose only has to name the joints that differ from standing.
        pose(j, Swing(t), t);
    };
}

std::shared_ptr<engine::AnimatorController> StickController() {
    auto c = std::make_shared<engine::AnimatorController>("StickMan");
    // All states loop and go through MakeStickPose. The lengths are in the same unit as the 2.0 of
    // Idle, so a strike at 0.9 repeats about twice as often as the idle sway.
    auto state = [&c](const char* name, float length, StickPose pose) {
        c->AddState({.name = name, .length = length, .loop = true, .pose = MakeStickPose(pose)});
    };
    state("Idle", 2.0f, [](const StickJoints& j, float s, float) { Rotate(j.torso, 3.0f * s); });
    // The right forearm straightens from -20 to 0 as the arm rises to -90, so the arm is straight
    // at the peak. The left arm does not depend on s and holds its guard throughout.
    state("Punch", 0.9f, [](const StickJoints& j, float s, float) {
        Rotate(j.armR, -90.0f * s, -12.0f);
        Rotate(j.foreR, -20.0f * (1.0f - s));
        Rotate(j.armL, -40.0f, 20.0f);
        Rotate(j.foreL, -110.0f);
        Rotate(j.torso, 8.0f * s);
    });
    // The shin turns against the thigh: -100 and 110 add up to 10 at the peak, so the lower leg
    // hangs almost straight down below the raised knee.
    state("KneeStrike", 0.9f, [](const StickJoints& j, float s, float) {
        Rotate(j.legR, -100.0f * s);
        Rotate(j.shinR, 110.0f * s);
        Rotate(j.armL, -70.0f * s, 12.0f);
        Rotate(j.armR, -70.0f * s, -12.0f);
        Rotate(j.torso, -10.0f * s);
    });
    // The shin starts bent by 30 and reaches 0 together with the thigh's -95, so the leg is
    // straight at the height of the kick. The right arm is not named and stays at its standing
    // angle.
    state("FrontKick", 0.9f, [](const StickJoints& j, float s, float) {
        Rotate(j.legR, -95.0f * s);
        Rotate(j.shinR, 30.0f * (1.0f - s));
        Rotate(j.torso, -15.0f * s);
        Rotate(j.armL, -30.0f, 40.0f);
    });
    // The hips rise from 4 to 6.5 while the right leg kicks and the left one folds behind. The
    // trailing shin's 90 adds to the thigh's 20.
    state("FlyingKick", 1.1f, [](const StickJoints& j, float s, float) {
        j.hips->SetLocalPosition({0, 4.0f + 2.5f * s, 0});
        Rotate(j.legR, -90.0f * s);
        Rotate(j.legL, 20.0f * s);
        Rotate(j.shinL, 90.0f * s);
        Rotate(j.armL, 0.0f, 70.0f * s);
        Rotate(j.armR, 0.0f, -70.0f * s);
    });
    // The head is a child of the torso, so its 25 degrees add to the torso's 35 and it ends up
    // tilted by 60.
    state("Header", 0.9f, [](const StickJoints& j, float s, float) {
        Rotate(j.torso, 35.0f * s);
        Rotate(j.head, 25.0f * s);
        Rotate(j.armL, 30.0f * s, 20.0f);
        Rotate(j.armR, 30.0f * s, -20.0f);
    });
    state("DodgeAnimation", 0.9f, [](const StickJoints& j, float s, float) {
        // The drop is matched to the bent legs: at the peak the hips are at 2.4, and a thigh at
        // -60 with a shin at 110 reaches down about 2.29, so the feet stay close to the floor.
        // Changing one of these numbers means adjusting the others.
        j.hips->SetLocalPosition({0, 4.0f - 1.6f * s, 0});
        Rotate(j.legL, -60.0f * s);
        Rotate(j.legR, -60.0f * s);
        Rotate(j.shinL, 110.0f * s);
        Rotate(j.shinR, 110.0f * s);
        Rotate(j.torso, 25.0f * s);
        Rotate(j.armL, -60.0f * s, 12.0f);
        Rotate(j.armR, -60.0f * s, -12.0f);
    });
    return c;
}

// The stick figure on a small stage far from the track, with its own camera.
engine::Camera& BuildStickManStage(GestureUnlockStickman& show) {
    GameObject& stage = GameObject::Create("StickManStage");
    // The same depth as the robot showroom, but 400 to the side. The showroom camera's far plane
    // is at 120, so neither stage appears in the other's picture.
    stage.transform().SetPosition({400.0f, kShowroomDepth, 0.0f});
    // One material is passed to every part of the figure and also stored in the component, so the
    // figure can be recoloured through a single object.
    auto material = engine::Material::Create("StickMan", show.blackColor);
    show.stickManMaterial = material;

    GameObject& figure = world::Node("StickMan", &stage.transform());
    engine::Transform& hips = world::Node("Hips", &figure.transform(), {0, 4.0f, 0}).transform();
    // The torso joint lies at the hips' own origin, so the upper body bends at the waist and
    // carries head and arms along. The spine is 3.2 long from there, and the head joint follows at
    // 3.3.
    engine::Transform& torso = world::Node("Torso", &hips).transform();
    world::Part("Spine", &torso, world::Prism(8), material, {0, 1.6f, 0}, {0.45f, 3.2f, 0.45f});
    engine::Transform& head = world::Node("Head", &torso, {0, 3.3f, 0}).transform();
    world::Part("Skull", &head, world::Prism(12), material, {0, 0.75f, 0}, {1.4f, 1.5f, 1.4f});
    engine::Transform& armL = Limb("ArmL", torso, {-0.5f, 3.0f, 0}, 1.6f, 0.35f, material);
    engine::Transform& armR = Limb("ArmR", torso, {0.5f, 3.0f, 0}, 1.6f, 0.35f, material);
    // The lower limbs are attached at exactly minus the length of the upper ones, 1.6 for the arms
    // and 2.0 for the legs. A changed length has to be changed here too, or a gap opens at the
    // joint.
    Limb("ForeL", armL, {0, -1.6f, 0}, 1.5f, 0.32f, material);
    Limb("ForeR", armR, {0, -1.6f, 0}, 1.5f, 0.32f, material);
    engine::Transform& legL = Limb("LegL", hips, {-0.35f, 0, 0}, 2.0f, 0.4f, material);
    engine::Transform& legR = Limb("LegR", hips, {0.35f, 0, 0}, 2.0f, 0.4f, material);
    Limb("ShinL", legL, {0, -2.0f, 0}, 2.0f, 0.36f, material);
    Limb("ShinR", legR, {0, -2.0f, 0}, 2.0f, 0.36f, material);
    // Seen from the side, the kicks and punches read along the screen.
    figure.transform().SetLocalRotation(world::Yaw(-90.0f));
    auto& animator = figure.AddComponent<engine::Animator>(StickController());
    // Posed only while its camera draws (the presentation is open).
    animator.cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
    // The sphere has to hold the figure in every pose, or it could stop moving while still in
    // view. It reaches up to 13, while the top of the skull gets to 4 + 2.5 + 4.8 = 11.3 in
    // FlyingKick.
    animator.cullingCenter = {0.0f, 4.0f, 0.0f};
    animator.cullingRadius = 9.0f;
    show.stickManAnimator = animator;

    world::Part("Floor", &stage.transform(), world::Prism(20), world::Paint(0xf3ead7),
                {0, -0.1f, 0}, {9.0f, 0.2f, 9.0f});
    GameObject& camGo = world::Node("StickManCamera", &stage.transform(), {0, 5.0f, -17.0f});
    // LookAt takes a world position, so the target given in stage coordinates is converted first.
    // This relies on the stage having been moved to its place above.
    camGo.transform().LookAt(stage.transform().TransformPoint({0, 4.2f, 0}));
    auto& cam = camGo.AddComponent<engine::Camera>();
    cam.fieldOfView = 40.0f;
    cam.nearClipPlane = 1.0f;
    cam.farClipPlane = 60.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = engine::Color::Hex(0xffe3ef);
    return cam;
}

// Draws the stage's camera only while the presentation is open.
class StageCameraSwitch final : public engine::Component {
  public:
    // Filled in by the builder right after the component is added. The object is inactive at that
    // point, so the first OnEnable already finds the camera.
    engine::Ref<engine::Camera> camera;
    void OnEnable() override {
        if (engine::Camera* c = camera.get()) c->SetEnabled(true);
    }
    // Counterpart of OnEnable: hiding the pop-up by any route that deactivates its object also
    // stops the camera.
    void OnDisable() override {
        if (engine::Camera* c = camera.get()) c->SetEnabled(false);
    }
};

// The arrow's swipe: it slides along its own up axis and back.
std::shared_ptr<engine::AnimatorController> ArrowController() {
    auto c = std::make_shared<engine::AnimatorController>("SwipeArrow");
    // This state has no pose function, so it does not write the glyph's position.
    c->AddState({.name = "Idle", .length = 1.0f, .loop = true});
    c->AddState(
        {.name = "ArrowSwipe", .length = 1.0f, .loop = true, .pose = [](GameObject& go, float t) {
             // Moves the child and not the animated object, so the slide follows whatever rotation
             // the parent has. In local units it goes from -40 up to 60 and back once per pass.
             if (engine::Transform* glyph = go.transform().Find("Glyph"))
                 glyph->SetLocalPosition({0, -40.0f + 100.0f * Swing(t), 0});
         }});
    return c;
}

}  // namespace

GestureUnlockStickman& BuildGestureUnlockStickman(engine::Transform& parent,
                                                  std::function<void()> onOkay) {
    GameObject& root = ui::MakeRect({.name = "GestureUnlockStickman",
                                     .parent = parent,
                                     .anchor = {0.5f, 0.53f},
                                     .size = {900, 1300}});
    // Switched off before any component is added, so the references below are complete before the
    // pop-up is first shown.
    root.SetActive(false);
    auto& back = root.AddComponent<engine::ui::Image>();
    back.sprite = ui::Rounded(50);
    back.color = pal::kNight;
    auto& show = root.AddComponent<GestureUnlockStickman>();

    ui::MakeText({.name = "Title",
                  .parent = root,
                  .anchor = {0.5f, 0.94f},
                  .size = {860, 110},
                  .text = "NEW MOVE!",
                  .fontSize = 84,
                  .color = pal::kGold,
                  .bold = true});
    // Needs the component first: the stage reads its blackColor and stores the material and the
    // animator in it.
    engine::Camera& cam = BuildStickManStage(show);
    cam.SetEnabled(false);
    GameObject& view = ui::MakeRect(
        {.name = "StickManView", .parent = root, .anchor = {0.5f, 0.64f}, .size = {820, 620}});
    auto& picture = view.AddComponent<engine::ui::CameraView>();
    picture.camera = cam;
    picture.raycastTarget = false;
    // Sits on the root, so the camera follows the visibility of the whole pop-up and not that of a
    // single widget.
    root.AddComponent<StageCameraSwitch>().camera = cam;

    // The swipe: an arrow sliding along its direction, the hand beside it.
    GameObject& arrow = ui::MakeRect({.name = "Arrow",
                                      .parent = root,
                                      .anchor = {0.5f, 0.32f},
                                      .position = {-60, 0},
                                      .size = {260, 260}});
    auto& glyph = ui::MakeGlyph(arrow, ui::icons::kArrowUp, 110, pal::kBlood);
    // ArrowController looks for a child of this name; under another name the arrow would stand
    // still.
    glyph.gameObject().name = "Glyph";
    // The component gets the outer rectangle and not the glyph. Turning it sets the swipe
    // direction, while the animation moves only the glyph inside.
    show.arrow = arrow.transform();
    show.arrowAnimator = arrow.AddComponent<engine::Animator>(ArrowController());
    // A sibling of the arrow, so it neither turns with it nor follows its slide.
    GameObject& hand = ui::MakeRect({.name = "Hand",
                                     .parent = root,
                                     .anchor = {0.5f, 0.32f},
                                     .position = {110, -30},
                                     .size = {160, 160}});
    ui::MakeGlyph(hand, ui::icons::kHand, 96, pal::kBone);
    show.hand = hand.transform();

    show.animationName = ui::MakeText({.name = "MoveName",
                                       .parent = root,
                                       .anchor = {0.5f, 0.2f},
                                       .size = {860, 110},
                                       .fontSize = 72,
                                       .color = engine::Color::White(),
                                       .bold = true});
    // Without it the pop-up would hold the reward screen for good.
    ui::MakeButton({.name = "GestureUnlockOkButton",
                    .parent = root,
                    .anchor = {0.5f, 0.08f},
                    .size = {420, 140},
                    .color = engine::Color::Hex(0x3fb56b),
                    .sprite = ui::Rounded(60),
                    .label = "OK",
                    .labelSize = 72,
                    .labelColor = pal::kBone,
                    .onClick = std::move(onOkay)});
    return show;
}

}  // namespace content
