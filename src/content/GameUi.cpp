/*
 * Builds the level's interface in code and returns references to the parts that the controllers
 * show, hide or fill later. On the game canvas the order of creation is the stacking order, from
 * the input surface at the bottom through the HUD, the start screen and the later panels to the
 * settings; the fade has a canvas of its own. Decorative images switch raycastTarget off so that a
 * touch passes through to the button or touch area beneath. Click callbacks look up SoundManager
 * and GameManager when they run, so the interface can be built before those exist, and a missing
 * one is skipped.
 */
#include "content/GameUi.h"

#include <string>
#include <string_view>

#include "content/UiKit.h"
#include "engine/animation/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "flow/GameManager.h"
#include "presentation/SoundManager.h"

namespace content {

using engine::GameObject;
using engine::Vec2;
using engine::ui::TextAnchor;
namespace pal = ui::palette;

namespace {

// Translucent, so the level stays visible behind the HUD and the captions that use it.
const engine::Color kPanel = engine::Color::Hex(0x141a2e, 0.72f);
// The face colours of the three upgrade buttons, in the order they stand on the start panel.
const engine::Color kHuman = engine::Color::Hex(0xe0565b);
const engine::Color kEarning = engine::Color::Hex(0x3fb56b);
const engine::Color kSkill = engine::Color::Hex(0x4f86e8);

// Breathes the object's scale towards `targetScale` and back while it is enabled.
class PulseScale : public engine::Component {
  public:
    // The far end of the swing. A value below 1 makes the object shrink and return instead of
    // growing.
    engine::Vec3 targetScale{1.08f};
    // Seconds for one direction; a full breath out and back takes twice as long, 1.2 s at the
    // default.
    float duration = 0.6f;

    void OnEnable() override {
        engine::Transform& t = transform();
        // The swing runs between the current scale and targetScale, so it has to begin from a
        // known value. This makes 1 the resting scale: an object given another scale of its own
        // would lose it here.
        t.SetLocalScale(engine::Vec3(1.0f));
        // The loop count of -1 repeats without end and Yoyo plays each second pass backwards.
        // SetTarget ties the tween to this transform, which is how OnDisable finds it again.
        engine::Tweens::Scale(t, targetScale, duration)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetTarget(t);
    }
    void OnDisable() override {
        // An endless tween would go on changing a disabled object, and the next OnEnable would add
        // a second one. Killing by target also stops other tweens that were given this transform
        // as their target.
        engine::Tweens::Kill(transform());
        transform().SetLocalScale(engine::Vec3(1.0f));
    }
};

void ClickSound() {
    // With no sound manager in the scene the click is silent and the button still does its work.
    if (SoundManager::instance) SoundManager::instance->ButtonClickedPlay();
}

// A bone: a bar with two knobs at each end.
void BoneIcon(ui::Parent parent, Vec2 anchor, Vec2 position, float size, engine::Color color) {
    // Each part is a fraction of size, so the icon keeps its shape at whatever size the caller
    // passes.
    GameObject& root = ui::MakeRect({.name = "BoneIcon",
                                     .parent = parent,
                                     .anchor = anchor,
                                     .position = position,
                                     .size = {size, size}});
    // Tilting the root turns the shaft and the knobs together, so the children can be laid out as
    // if the bone were level.
    root.transform().SetLocalEulerAngles({0, 0, 35});
    ui::MakeImage({.name = "Shaft",
                   .parent = root,
                   .size = {size * 0.7f, size * 0.22f},
                   .color = color,
                   .sprite = ui::Rounded(size * 0.1f),
                   .raycastTarget = false});
    // The knob's diameter; a corner radius of half of it makes the rounded square a circle. At
    // size 90 the knobs are 23.4 wide and centred 34.2 from the middle, just past the shaft's ends
    // at 31.5, so they stick out.
    const float k = size * 0.26f;
    for (float x : {-0.38f, 0.38f}) {
        for (float y : {-0.11f, 0.11f}) {
            ui::MakeImage({.name = "Knob",
                           .parent = root,
                           .position = {x * size, y * size},
                           .size = {k, k},
                           .color = color,
                           .sprite = ui::Rounded(k * 0.5f),
                           .raycastTarget = false});
        }
    }
}

// A HUD pill: a dark rounded rectangle with a value text; the icon goes at its left end.
engine::ui::Text& Pill(GameObject& pill, const std::string& textName, const std::string& text) {
    // The text starts 110 from the left edge, clear of the icon centred at 55, and its box ends at
    // 310, within the pill's width of 330. The left pivot and alignment make longer values grow to
    // the right, away from the icon.
    return ui::MakeText({.name = textName,
                         .parent = pill,
                         .anchor = {0.0f, 0.5f},
                         .position = {110, 0},
                         .size = {200, 90},
                         .pivot = {0.0f, 0.5f},
                         .text = text,
                         .fontSize = 56,
                         .alignment = TextAnchor::MiddleLeft,
                         .bold = true});
}

// The coin counter's amounts grow to eight characters ("353.97bf"); at the pills' size those
// would run into the level badge, so long ones are set smaller.
class CountFit final : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;
    int fontSize = 56;
    int longFontSize = 44;
    // The first length that counts as long: a six-character "999.99" keeps the normal size, and
    // "353.97bf" with eight gets the small one.
    std::size_t longFrom = 7;  // characters
    void LateUpdate() override {
        // Nothing signals a change of the text, so the length is checked each frame. A font size
        // set on the text elsewhere is therefore overwritten; change the fields of this component
        // instead.
        if (engine::ui::Text* t = text.get())
            t->fontSize = t->text.size() >= longFrom ? longFontSize : fontSize;
    }
};

GameObject& MakePill(const std::string& name, ui::Parent parent, Vec2 position) {
    // Anchored to the top left corner with the pivot at the middle of the left side, so position.y
    // gives the pill's centre line. The HUD places its pills 125 apart; at a height of 110 that
    // leaves 15 between them. The radius of 55 is half the height and rounds the ends fully.
    return ui::MakeImage({.name = name,
                          .parent = parent,
                          .anchor = {0.0f, 1.0f},
                          .position = position,
                          .size = {330, 110},
                          .pivot = {0.0f, 0.5f},
                          .color = kPanel,
                          .sprite = ui::Rounded(55),
                          .raycastTarget = false})
        .gameObject();
}

// An upgrade button of the start panel: face, icon, title, and the price part (a child the
// shop swaps for its video alternative).
struct UpgradeButton {
    // Plain pointers that only carry the parts from the helper back to BuildGameUi, which stores
    // them in the returned GameUi. They do not own the objects.
    GameObject* button;
    GameObject* price;
    engine::ui::Text* amount;
};

UpgradeButton MakeUpgradeButton(ui::Parent parent, const char* name, float x, const char* title,
                                const char* glyph, engine::Color color) {
    // No click handler is set here; the button is handed back so that its action can be attached
    // elsewhere.
    auto& b = ui::MakeButton({.name = name,
                              .parent = parent,
                              .position = {x, 0},
                              .size = {300, 330},
                              .color = color,
                              .sprite = ui::Rounded(40)});
    // A faint highlight on the upper part of the face. It is made before the glyph and the title,
    // so both are drawn over it.
    ui::MakeImage({.name = "Shine",
                   .parent = b,
                   .anchor = {0.5f, 1.0f},
                   .position = {0, -70},
                   .size = {280, 130},
                   .color = engine::Color::White().WithAlpha(0.12f),
                   .sprite = ui::Rounded(34),
                   .raycastTarget = false});
    ui::MakeGlyph(b, glyph, 96, pal::kBone, {0.5f, 1.0f}, {0, -95});
    ui::MakeText({.name = "Title",
                  .parent = b,
                  .anchor = {0.5f, 0.5f},
                  .position = {0, -10},
                  .size = {290, 70},
                  .text = title,
                  .fontSize = 46,
                  .bold = true});
    // The coin icon and the amount are children of this image, so hiding it removes the whole
    // price at once.
    auto& price = ui::MakeImage({.name = "Price",
                                 .parent = b,
                                 .anchor = {0.5f, 0.0f},
                                 .position = {0, 60},
                                 .size = {250, 80},
                                 .color = pal::kInk.WithAlpha(0.55f),
                                 .sprite = ui::Rounded(40),
                                 .raycastTarget = false});
    ui::MakeCoinIcon("CoinIcon", price, {0.0f, 0.5f}, {40, 0}, 50);
    // Empty until a price is written into it; the builder has no price to show.
    auto& amount = ui::MakeText({.name = "Amount",
                                 .parent = price,
                                 .anchor = {0.0f, 0.5f},
                                 .position = {80, 0},
                                 .size = {160, 70},
                                 .pivot = {0.0f, 0.5f},
                                 .text = "",
                                 .fontSize = 44,
                                 .alignment = TextAnchor::MiddleLeft,
                                 .bold = true});
    return {&b.gameObject(), &price.gameObject(), &amount};
}

// A settings toggle: the button, its face (first child) and the off marker (the face's first
// child), the layout the sound manager expects.
GameObject& MakeToggle(GameObject& panel, const char* name, const char* label, float y,
                       std::string_view setting) {
    // The callback outlives this call and a string_view does not own its characters, so the key is
    // copied into a string that the callback keeps.
    const std::string key(setting);
    auto& button = ui::MakeButton({.name = name,
                                   .parent = panel,
                                   .position = {0, y},
                                   .size = {620, 150},
                                   .color = pal::kDusk,
                                   .sprite = ui::Rounded(36),
                                   .onClick = [key] {
                                       // The click is requested before the setting changes, so
                                       // pressing the sound toggle to switch it off is judged by
                                       // the old setting.
                                       ClickSound();
                                       if (SoundManager::instance)
                                           SoundManager::instance->SoundMusicHapticHandler(key);
                                   }});
    // Made before anything else is added to the button, which gives it the first place among the
    // children. Inserting another child ahead of it would make the sound manager pick the wrong
    // object.
    auto& face = ui::MakeImage({.name = "Face",
                                .parent = button,
                                .size = {600, 130},
                                .color = pal::kSteel,
                                .sprite = ui::Rounded(30),
                                .raycastTarget = false});
    // Has to come before the label for the same reason. It also means that the label is drawn over
    // the dark marker and stays readable when the setting is off.
    auto& off = ui::MakeImage({.name = "OffMarker",
                               .parent = face,
                               .size = {600, 130},
                               .color = pal::kInk.WithAlpha(0.75f),
                               .sprite = ui::Rounded(30),
                               .raycastTarget = false});
    // A child of the marker, so the word appears and disappears with it.
    ui::MakeText({.name = "OffLabel",
                  .parent = off,
                  .anchor = {0.85f, 0.5f},
                  .size = {160, 100},
                  .text = "OFF",
                  .fontSize = 48,
                  .color = pal::kBlood,
                  .bold = true});
    // Toggles start out looking switched on; showing the saved state is left to the sound manager.
    off.gameObject().SetActive(false);
    ui::MakeText({.name = "Label",
                  .parent = face,
                  .anchor = {0.4f, 0.5f},
                  .size = {420, 110},
                  .text = label,
                  .fontSize = 60,
                  .color = pal::kInk,
                  .alignment = TextAnchor::MiddleLeft,
                  .bold = true});
    return button.gameObject();
}

// A full-screen panel left for a later screen to fill; hidden.
GameObject& EmptyPanel(GameObject& canvas, const char* name) {
    // The panel gets no image here, so even when activated it draws nothing of its own until a
    // screen fills it.
    GameObject& p = ui::MakeFullScreen(name, canvas);
    p.SetActive(false);
    return p;
}

}  // namespace

GameUi BuildGameUi(bool debug) {
    // Collects the references as the parts are made; the debug shortcuts are the one group that is
    // not recorded in it.
    GameUi u;
    GameObject& canvas = ui::MakeCanvas("GameCanvas");
    u.canvas = canvas;

    // Bottom of the stack: the surface that takes the touches of the run. Touch areas are
    // clear images under a group of alpha 0: they take the pointer but are never drawn.
    GameObject& surface = ui::MakeFullScreen("GameplayInput", canvas);
    surface.AddComponent<engine::ui::Image>().color = engine::Color::Clear();
    surface.AddComponent<engine::ui::CanvasGroup>().alpha = 0.0f;
    u.gameplayInput = surface;

    // The dimmer behind the start screen; a touch on it starts the run like one on the surface.
    GameObject& dimmer = ui::MakeFullScreen("BlackPanel", canvas);
    // Unlike the surface this one is really drawn, at 35%. It lies above the surface, so while it
    // is active it takes the touch first.
    dimmer.AddComponent<engine::ui::Image>().color = pal::kNight.WithAlpha(0.35f);
    u.blackPanel = dimmer;

    // ---- HUD ------------------------------------------------------------------------------------
    GameObject& coins = MakePill("MainCoins", canvas, {40, -90});
    // The icon's centre at 55 matches the centre of the pill's rounded left end.
    ui::MakeCoinIcon("CoinIcon", coins, {0.0f, 0.5f}, {55, 0}, 80);
    u.coinsText = Pill(coins, "Coins", "0");
    // The defaults of CountFit suit this text as they are, since its normal size of 56 is the one
    // Pill sets.
    coins.AddComponent<CountFit>().text = u.coinsText;
    u.mainCoins = coins;

    GameObject& golden = MakePill("GoldenBoneCounter", canvas, {40, -215});
    BoneIcon(golden, {0.0f, 0.5f}, {55, 0}, 90, pal::kGold);
    u.goldenBoneText = Pill(golden, "Count", "0");
    u.goldenBoneCounter = golden;

    GameObject& bones = MakePill("BoneCounter", canvas, {40, -340});
    BoneIcon(bones, {0.0f, 0.5f}, {55, 0}, 90, pal::kBone);
    u.boneCounterText = Pill(bones, "Count", "0");
    u.boneCounter = bones;

    GameObject& bullets = MakePill("BulletCounter", canvas, {40, -465});
    // The glyph stands at the same 55 as the coin and the bones, so the icons of the four pills
    // line up in a column.
    ui::MakeGlyph(bullets, ui::icons::kRocket, 60, pal::kGold, {0.0f, 0.5f}, {55, 0});
    u.bulletText = Pill(bullets, "Count", "0");
    u.bulletCounter = bullets;

    auto& levelPill = ui::MakeImage({.name = "LevelBadge",
                                     .parent = canvas,
                                     .anchor = {0.5f, 1.0f},
                                     .position = {0, -90},
                                     .size = {310, 110},
                                     .color = kPanel,
                                     .sprite = ui::Rounded(55),
                                     .raycastTarget = false});
    // The caption from the left edge, the number from the right, so a long number never runs
    // into the caption.
    ui::MakeText({.name = "Caption",
                  .parent = levelPill,
                  .anchor = {0.0f, 0.5f},
                  .position = {28, 0},
                  .size = {150, 80},
                  .pivot = {0.0f, 0.5f},
                  .text = "LEVEL",
                  .fontSize = 36,
                  .color = pal::kSteel,
                  .alignment = TextAnchor::MiddleLeft,
                  .bold = true});
    u.currentLevel = ui::MakeText({.name = "CurrentLevel",
                                   .parent = levelPill,
                                   .anchor = {1.0f, 0.5f},
                                   .position = {-28, 0},
                                   .size = {160, 90},
                                   .pivot = {1.0f, 0.5f},
                                   .text = "1",
                                   .fontSize = 60,
                                   .color = pal::kBone,
                                   .alignment = TextAnchor::MiddleRight,
                                   .bold = true});
    // The number has less room here than in a pill, so it shrinks earlier: 999 is set at 60 and
    // 1000 at 46.
    auto& levelFit = levelPill.gameObject().AddComponent<CountFit>();
    levelFit.text = u.currentLevel;
    // Must repeat the size given to the text above; with the default left in place the component
    // would reset the number to 56.
    levelFit.fontSize = 60;
    levelFit.longFontSize = 46;
    levelFit.longFrom = 4;

    // ---- start panel ----------------------------------------------------------------------------
    // Scaled to nothing until the level controller opens it (the first level shows only the
    // hold-to-run hint).
    GameObject& start = ui::MakeFullScreen("StartPanel", canvas);
    // The panel is scaled away but not deactivated, so its children stay active meanwhile. Opening
    // it means scaling it up, not calling SetActive.
    start.transform().SetLocalScale(engine::Vec3(0.0f));
    u.startPanel = start;
    // A touch anywhere on the open panel but its buttons reaches the panel (and so the run).
    GameObject& touch = ui::MakeFullScreen("TouchArea", start);
    // As the panel's first child it lies under the banner, the hint and the buttons, so a button
    // gets its own touch before this area does.
    touch.AddComponent<engine::ui::Image>().color = engine::Color::Clear();
    touch.AddComponent<engine::ui::CanvasGroup>().alpha = 0.0f;

    // The caption and the number are placed by fractions of the banner: at a height of 250 their
    // centres are 195 and 90 above its lower edge.
    auto& banner = ui::MakeImage({.name = "LevelBanner",
                                  .parent = start,
                                  .anchor = {0.5f, 0.79f},
                                  .size = {520, 250},
                                  .color = kPanel,
                                  .sprite = ui::Rounded(60),
                                  .raycastTarget = false});
    ui::MakeText({.name = "LevelCaption",
                  .parent = banner,
                  .anchor = {0.5f, 0.78f},
                  .size = {500, 80},
                  .text = "LEVEL",
                  .fontSize = 58,
                  .color = pal::kGold,
                  .bold = true});
    u.levelNumber = ui::MakeText({.name = "LevelNumber",
                                  .parent = banner,
                                  .anchor = {0.5f, 0.36f},
                                  .size = {500, 170},
                                  .text = "1",
                                  .fontSize = 140,
                                  .color = pal::kBone,
                                  .bold = true});

    // Centred 560 above the bottom edge, it spans 505 to 615. The upgrade buttons below reach up
    // to 465, so the hint stays clear of them even at the top of its pulse.
    auto& hint = ui::MakeImage({.name = "SwipeToContinue",
                                .parent = start,
                                .anchor = {0.5f, 0.0f},
                                .position = {0, 560},
                                .size = {640, 110},
                                .color = kPanel,
                                .sprite = ui::Rounded(55),
                                .raycastTarget = false});
    ui::MakeText({.name = "Label",
                  .parent = hint,
                  .size = {620, 100},
                  .text = "swipe to continue",
                  .fontSize = 56,
                  .color = pal::kBone,
                  .bold = true});
    // Sits on the background image, so the label inside swells along with it.
    auto& pulse = hint.gameObject().AddComponent<PulseScale>();
    pulse.targetScale = engine::Vec3(1.06f);
    pulse.duration = 0.6f;
    u.swipeToContinue = hint.gameObject();

    // Three buttons 300 wide at -330, 0 and 330 leave gaps of 30 and reach 480 to each side,
    // within the row's 1000.
    GameObject& row = ui::MakeRect({.name = "StartPanelButtons",
                                    .parent = start,
                                    .anchor = {0.5f, 0.0f},
                                    .position = {0, 300},
                                    .size = {1000, 340}});
    u.startPanelButtons = row;
    const UpgradeButton organ =
        MakeUpgradeButton(row, "OrganButton", -330, "HUMAN", ui::icons::kUser, kHuman);
    const UpgradeButton earning =
        MakeUpgradeButton(row, "EarningButton", 0, "EARNING", ui::icons::kMoney, kEarning);
    const UpgradeButton skill =
        MakeUpgradeButton(row, "SkillButton", 330, "SKILL", ui::icons::kBolt, kSkill);
    // From here on the parts are held by GameUi; the three local structs are gone when the
    // function returns.
    u.organButton = organ.button;
    u.organPrice = organ.price;
    u.earningButton = earning.button;
    u.earningPrice = earning.price;
    u.skillButton = skill.button;
    u.skillPrice = skill.price;
    u.organAmount = *organ.amount;
    u.earningAmount = *earning.amount;
    u.skillAmount = *skill.amount;
    // The skill price comes with the skill controller, which shows its price part.
    skill.price->SetActive(false);

    // The start-fight button opens the robot gallery.
    auto& fight = ui::MakeButton({.name = "EnemyButton",
                                  .parent = start,
                                  .anchor = {1.0f, 0.5f},
                                  .position = {-120, 120},
                                  .size = {180, 180},
                                  .color = pal::kBlood,
                                  .sprite = ui::Rounded(90),
                                  .onClick = [] {
                                      ClickSound();
                                      // The gallery list is read at the moment of the click, so
                                      // entries added after the interface was built are opened
                                      // too. Empty entries are skipped.
                                      if (GameManager* gm = GameManager::instance) {
                                          for (const auto& g : gm->enemyGallary)
                                              if (auto* o = g.get()) o->SetActive(true);
                                      }
                                  }});
    ui::MakeGlyph(fight, ui::icons::kRobot, 90, pal::kBone);
    // Hangs from the lower edge of the round button: with its centre 30 below that edge and a
    // height of 64, it overlaps the button by just 2.
    auto& caption = ui::MakeImage({.name = "Caption",
                                   .parent = fight,
                                   .anchor = {0.5f, 0.0f},
                                   .position = {0, -30},
                                   .size = {210, 64},
                                   .color = kPanel,
                                   .sprite = ui::Rounded(32),
                                   .raycastTarget = false});
    ui::MakeText({.name = "Label",
                  .parent = caption,
                  .size = {200, 60},
                  .text = "ROBOTS",
                  .fontSize = 38,
                  .bold = true});
    u.enemyButton = fight.gameObject();

    // ---- hold-to-run hint (the first level's start screen) -------------------------------------
    GameObject& hold = ui::MakeRect(
        {.name = "TapAndHold", .parent = canvas, .anchor = {0.5f, 0.22f}, .size = {700, 320}});
    // Only the hand pulses; the caption is a separate child of the group and keeps still.
    auto& hand = ui::MakeGlyph(hold, ui::icons::kHand, 150, pal::kBone, {0.5f, 0.62f});
    auto& bob = hand.gameObject().AddComponent<PulseScale>();
    // Less than 1, so the hand shrinks to 85% and returns, like a finger pressing down, once a
    // second with the duration below.
    bob.targetScale = engine::Vec3(0.85f);
    bob.duration = 0.5f;
    auto& holdLabel = ui::MakeImage({.name = "Caption",
                                     .parent = hold,
                                     .anchor = {0.5f, 0.1f},
                                     .size = {460, 110},
                                     .color = kPanel,
                                     .sprite = ui::Rounded(55),
                                     .raycastTarget = false});
    ui::MakeText({.name = "Label",
                  .parent = holdLabel,
                  .size = {440, 100},
                  .text = "hold to run",
                  .fontSize = 60,
                  .bold = true});
    // Left visible, while the start panel begins at zero scale, so without further action this
    // hint is what the player sees first.
    u.tapAndHold = hold;

    // ---- panels later screens fill --------------------------------------------------------------
    u.levelCompleteScreen = EmptyPanel(canvas, "LevelCompleteScreen");
    GameObject& fightPanel = EmptyPanel(canvas, "RobortFightPanel");
    // The runner opens the fight's skill panel, the fight panel's first child, by scaling it up.
    ui::MakeFullScreen("FightSkillPanel", fightPanel).transform().SetLocalScale(engine::Vec3(0.0f));
    u.robortFightPanel = fightPanel;
    u.movesPanel = EmptyPanel(canvas, "MovesPanel");
    u.aimCanvas = EmptyPanel(canvas, "AimCanvas");
    u.gesturePanel = EmptyPanel(canvas, "GesturePanel");
    u.skillUpperPanel = EmptyPanel(canvas, "SkillUpperPanel");
    u.midPathRobotPanel = EmptyPanel(canvas, "MidPathRobotPanel");
    u.tutorialPanelJumpVariant = EmptyPanel(canvas, "TutorialPanel_JumpVariant");
    u.unlockWeaponPanel = EmptyPanel(canvas, "UnlockWeaponPanel");

    // ---- settings -------------------------------------------------------------------------------
    GameObject& panel = ui::MakeFullScreen("SettingsPanel", canvas);
    // The image covers the whole screen and keeps its raycastTarget setting, so touches beside the
    // buttons end here and do not reach the run below.
    panel.AddComponent<engine::ui::Image>().color = pal::kNight.WithAlpha(0.85f);
    ui::MakeText({.name = "SettingsTitle",
                  .parent = panel,
                  .anchor = {0.5f, 0.72f},
                  .size = {800, 120},
                  .text = "Settings",
                  .fontSize = 90,
                  .bold = true});
    // The toggles are 180 apart and 150 high, which leaves 30 between them. The last argument is
    // the key that each click passes to the sound manager.
    u.soundBtn = MakeToggle(panel, "SoundBtn", "Sound", 180, SoundManager::kSound);
    u.musicBtn = MakeToggle(panel, "MusicBtn", "Music", 0, SoundManager::kMusic);
    u.hapticButton = MakeToggle(panel, "HapticButton", "Vibration", -180, SoundManager::kHaptic);
    // The callbacks below keep this handle instead of a plain reference and test it at each click,
    // so a panel that no longer exists is passed over.
    const engine::Ref<GameObject> panelRef(panel);
    auto& close = ui::MakeButton({.name = "CloseButton",
                                  .parent = panel,
                                  .position = {0, -420},
                                  .size = {420, 130},
                                  .sprite = ui::Rounded(40),
                                  .label = "Close",
                                  .onClick = [panelRef] {
                                      ClickSound();
                                      // The panel is hidden here and the level controller is told
                                      // afterwards, so the panel closes even when there is no
                                      // controller.
                                      if (auto* p = panelRef.get()) p->SetActive(false);
                                      if (GameManager* gm = GameManager::instance)
                                          gm->CloseButtonOfSettingPanelClicked();
                                  }});
    u.closeButton = close.gameObject();
    // Hidden once its contents are complete; the gear button below shows it again.
    panel.SetActive(false);
    u.settingsPanel = panel;

    auto& gear = ui::MakeButton({.name = "SettingButton",
                                 .parent = canvas,
                                 .anchor = {1.0f, 1.0f},
                                 .position = {-100, -90},
                                 .size = {130, 130},
                                 .color = kPanel,
                                 .sprite = ui::Rounded(65),
                                 .onClick = [panelRef] {
                                     ClickSound();
                                     // The mirror image of the close button: show the panel first,
                                     // then let the level controller react.
                                     if (auto* p = panelRef.get()) p->SetActive(true);
                                     if (GameManager* gm = GameManager::instance)
                                         gm->SettingButtonClicked();
                                 }});
    ui::MakeGlyph(gear, ui::icons::kCog, 80, pal::kBone);
    u.settingButton = gear.gameObject();
    // The gear sits below the panel in the stack, so the open panel covers it.
    gear.transform().SetSiblingIndex(panel.transform().GetSiblingIndex());

    // ---- debug shortcuts ------------------------------------------------------------------------
    if (debug) {
        GameObject& strip = ui::MakeRect({.name = "DebugShortcuts",
                                          .parent = canvas,
                                          .anchor = {1.0f, 1.0f},
                                          .position = {-190, -260},
                                          .size = {320, 300}});
        // Pairs a button with a GameManager method. The method must take no arguments and return
        // nothing to fit the pointer type.
        struct Shortcut {
            const char* name;
            const char* label;
            void (GameManager::*call)();
        };
        // Rows at 100, 0 and -100 suit exactly three shortcuts: with buttons 86 high they fill 286
        // of the strip's 300. A fourth would need a taller strip.
        float y = 100;
        for (const Shortcut& s :
             {Shortcut{"DebugAddMoney", "+ coins", &GameManager::AddMoney},
              Shortcut{"DebugReachEnd", "to the end", &GameManager::ReachEnd},
              Shortcut{"DebugSkillAdder", "+ skill", &GameManager::SkillAdder}}) {
            // Copied because s refers to an element of a temporary list that is gone after the
            // loop, while the callback runs much later.
            auto call = s.call;
            ui::MakeButton({.name = s.name,
                            .parent = strip,
                            .position = {0, y},
                            .size = {300, 86},
                            .color = pal::kSteel.WithAlpha(0.9f),
                            .sprite = ui::Rounded(26),
                            .label = s.label,
                            .labelSize = 40,
                            .onClick = [call] {
                                // Calls the chosen method on whichever level controller exists at
                                // the time of the click.
                                if (GameManager* gm = GameManager::instance) (gm->*call)();
                            }});
            y -= 100;
        }
    }

    // ---- the fade on top of everything ----------------------------------------------------------
    GameObject& fadeCanvas = ui::MakeCanvas("ScreenFadeCanvas", 10);
    GameObject& fade = ui::MakeFullScreen("FadeImage", fadeCanvas);
    auto& black = fade.AddComponent<engine::ui::Image>();
    // Black at zero alpha, so a fade has to change nothing but the alpha.
    black.color = engine::Color{0, 0, 0, 0};
    // The image covers the whole screen above the game canvas; as a raycast target it would
    // swallow each touch for as long as a fade runs.
    black.raycastTarget = false;
    // Shown only while a fade runs.
    fade.SetActive(false);
    // The image component is stored, not its object, so whoever runs a fade has to activate the
    // object through it first.
    u.fadeImage = black;
    return u;
}

}  // namespace content
