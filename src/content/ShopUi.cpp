/*
 * Builds the shop's interface around three existing upgrade buttons and hands the resulting
 * objects to CoinManager through its fields. BuildShopUi dresses the buttons, adds the hidden
 * hands, video pills and pop-ups, and sets up a figure with its own camera far from the level; the
 * helpers above it each make one such piece. Control comes back through OnClick, whose listeners
 * look up CoinManager::instance and call one of its methods. RegisterShopTemplates supplies the
 * floating message under the name that BuildShopUi stores in the shop, so it has to run before a
 * message is created. ApplyShopLooks separately gives GameManager the sprites for the buttons'
 * states.
 */
#include "content/ShopUi.h"

#include <cctype>
#include <string>

#include "content/Figure.h"
#include "content/UiKit.h"
#include "core/EnumManager.h"
#include "economy/CoinManager.h"
#include "engine/animation/Tween.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "flow/GameManager.h"
#include "presentation/SoundManager.h"
#include "track/UnlockedBones.h"

namespace content {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace pal = ui::palette;

namespace {

// The alpha of 0.96 lets a trace of the scene show through the cards.
const engine::Color kCard = engine::Color::Hex(0x1d2440, 0.96f);
const engine::Color kVideo = engine::Color::Hex(0xff8a2a);
// This colour and the next two are used both for a button's face and for the ribbon of its pop-up,
// so changing one keeps the pair matched.
const engine::Color kHuman = engine::Color::Hex(0xe0565b);
const engine::Color kEarning = engine::Color::Hex(0x3fb56b);
const engine::Color kSkill = engine::Color::Hex(0x4f86e8);
// Also the empty track of the training bar, besides the faces of unaffordable buttons.
const engine::Color kDisabled = engine::Color::Hex(0x6b6f80);

// Far below the track, beyond every camera's reach but the preview's own.
const Vec3 kPreviewOrigin{0.0f, -3000.0f, 0.0f};

// Switches another object on and off with its own object (the preview camera draws only while
// its pop-up is open).
class ActiveWith : public engine::Component {
  public:
    // Assigned after AddComponent returns, so both handlers below have to cope with it being null.
    engine::Ref<GameObject> follower;
    void OnEnable() override {
        if (auto* f = follower.get()) f->SetActive(true);
    }
    void OnDisable() override {
        if (auto* f = follower.get()) f->SetActive(false);
    }
};

// Bobs a hand up and down while it is shown.
class HandBob : public engine::Component {
  public:
    // Starts an endless bob: 40 units up in 0.45 s and back in another 0.45 s. With -1 loops it
    // does not end by itself, so OnDisable has to stop it.
    void OnEnable() override {
        engine::Transform& t = transform();
        // The resting place is saved before the tween moves anything, so OnDisable can put it
        // back. Without that, a hand hidden 25 units up would next bob between 25 and 65 units
        // above its place, and drift further each time.
        base_ = engine::ui::RectOf(gameObject()).anchoredPosition;
        engine::Tweens::LocalMoveY(t, t.localPosition().y + 40.0f, 0.45f)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    void OnDisable() override {
        // The tween is killed before the position is restored, so that it cannot write a bobbing
        // position over the restored one.
        engine::Tweens::Kill(transform());
        engine::ui::RectOf(gameObject()).anchoredPosition = base_;
    }

  private:
    Vec2 base_{0.0f};
};

// Makes a new sprite on each call with the colour in the sprite itself, unlike ui::Rounded, whose
// shared white sprite is tinted by the image. Swapping faces therefore changes a button's colour
// while the image's own colour stays white.
engine::ui::SpritePtr Face(engine::Color color) {
    auto s = std::make_shared<engine::ui::Sprite>();
    s->name = "shop_button";
    s->shape = engine::ui::Sprite::Shape::RoundedRectangle;
    s->cornerRadius = 40.0f;
    s->color = color;
    return s;
}

// A hand pointing down at a button, hidden until the shop shows it.
engine::Ref<GameObject> Hand(GameObject& button, const char* name) {
    GameObject& hand = ui::MakeRect({.name = name,
                                     .parent = button,
                                     .anchor = {0.72f, 0.0f},
                                     .position = {0, -30},
                                     .size = {160, 160}});
    // A dark outline under the hand keeps it readable over the bright track.
    ui::MakeGlyph(hand, ui::icons::kHand, 128, pal::kInk, {0.5f, 0.5f}, {4, -4});
    // Made second so that it lies over the dark copy, which is larger (128 against 120) and
    // shifted by 4 units, and so shows around its edge.
    ui::MakeGlyph(hand, ui::icons::kHand, 120, pal::kBone);
    hand.AddComponent<HandBob>();
    hand.SetActive(false);
    return hand;
}

// The video alternative over a button's price part.
engine::Ref<GameObject> RvButton(GameObject& button, const char* name) {
    // The pill does not take the pointer, so a tap on it goes to the shop button underneath.
    // Buying with coins and watching a video thus arrive at the same CoinManager method, which has
    // to tell them apart.
    auto& rv = ui::MakeImage({.name = name,
                              .parent = button,
                              .anchor = {0.5f, 0.0f},
                              .position = {0, 60},
                              .size = {250, 80},
                              .color = kVideo,
                              .sprite = ui::Rounded(40),
                              .raycastTarget = false});
    ui::MakeGlyph(rv, ui::icons::kVideo, 40, pal::kInk, {0.0f, 0.5f}, {50, 0});
    // The pivot is on the left edge, so the text box runs from 95 to 245 inside the 250-wide pill.
    // The icon's 56-unit box, centred at 50, ends at 78 and stays clear of it.
    ui::MakeText({.name = "Label",
                  .parent = rv,
                  .anchor = {0.0f, 0.5f},
                  .position = {95, 0},
                  .size = {150, 70},
                  .pivot = {0.0f, 0.5f},
                  .text = "FREE",
                  .fontSize = 44,
                  .color = pal::kInk,
                  .alignment = engine::ui::TextAnchor::MiddleLeft,
                  .bold = true});
    rv.gameObject().SetActive(false);
    return rv.gameObject();
}

// Makes the common body of a pop-up: a card with a coloured title ribbon, to which the caller adds
// its content. The card is returned hidden in two ways, inactive and at zero scale, so an opener
// has to both activate it and scale it up.
GameObject& Card(ui::Parent parent, const char* name, Vec2 size, const char* title,
                 engine::Color accent) {
    auto& card = ui::MakeImage({.name = name,
                                .parent = parent,
                                .anchor = {0.5f, 0.55f},
                                .size = size,
                                .color = kCard,
                                .sprite = ui::Rounded(60),
                                .raycastTarget = false});
    // Centred on the card's top edge, so half of its 130 units stick out above the card. An
    // 880-wide card gets a ribbon 704 wide.
    auto& ribbon = ui::MakeImage({.name = "Ribbon",
                                  .parent = card,
                                  .anchor = {0.5f, 1.0f},
                                  .position = {0, 0},
                                  .size = {size.x * 0.8f, 130},
                                  .color = accent,
                                  .sprite = ui::Rounded(50),
                                  .raycastTarget = false});
    ui::MakeText({.name = "Title",
                  .parent = ribbon,
                  .size = {size.x * 0.8f, 120},
                  .text = title,
                  .fontSize = 64,
                  .bold = true});
    // Zero scale lets an opening animation grow the card from nothing; activating it alone shows
    // nothing.
    card.gameObject().transform().SetLocalScale(Vec3(0.0f));
    card.gameObject().SetActive(false);
    return card.gameObject();
}

// "FEMUR_BONE_RIGHT_01" -> "Femur Bone Right".
std::string PartName(std::string_view gateName) {
    std::string out;
    bool startOfWord = true;
    std::string_view s = gateName;
    // Only a last piece that begins with a digit is cut off: "HAND_LEFT" stays whole, while
    // "RIB_02" becomes "RIB". The size test keeps a name ending in an underscore from being read
    // past its end, and a name without underscores skips the cut.
    if (const auto cut = s.find_last_of('_');
        cut != std::string_view::npos && cut + 1 < s.size() &&
        std::isdigit(static_cast<unsigned char>(s[cut + 1]))) {
        s = s.substr(0, cut);
    }
    // One pass with a flag: an underscore becomes a space and marks the next letter as a word's
    // first, which is made upper case while the others become lower case. "HAND_LEFT" gives "Hand
    // Left", and an empty name gives an empty string.
    for (char c : s) {
        if (c == '_') {
            out += ' ';
            startOfWord = true;
            continue;
        }
        // toupper and tolower are undefined for negative values, which a plain char may hold,
        // hence the cast.
        const auto u = static_cast<unsigned char>(c);
        out += static_cast<char>(startOfWord ? std::toupper(u) : std::tolower(u));
        startOfWord = false;
    }
    return out;
}

// Without a SoundManager the click is silent, and the button's action still runs.
void ClickSound() {
    if (SoundManager::instance) SoundManager::instance->ButtonClickedPlay();
}

// Wires a button to a CoinManager method given as a member pointer. A null reference or an object
// without a Button component is skipped without a message.
void OnClick(const engine::Ref<GameObject>& button, void (CoinManager::*action)()) {
    if (auto* b = button.get()) {
        if (auto* click = b->GetComponent<engine::ui::Button>()) {
            // The shop is looked up at the moment of the click, so the listener holds no pointer
            // to a particular CoinManager. The sound comes first and plays even when there is no
            // shop to act.
            click->onClick.AddListener([action] {
                ClickSound();
                if (CoinManager* shop = CoinManager::instance) (shop->*action)();
            });
        }
    }
}

}  // namespace

// Registers a factory rather than an object. The lambda captures nothing, so it does not depend on
// this call's locals when it runs.
void RegisterShopTemplates() {
    engine::Templates::Register(kNotEnoughCoinTemplate, []() -> GameObject& {
        GameObject& root = engine::ui::CreateUiObject(kNotEnoughCoinTemplate, nullptr);
        engine::ui::RectOf(root).sizeDelta = {640, 120};
        auto& pill = root.AddComponent<engine::ui::Image>();
        pill.color = engine::Color::Hex(0x141a2e, 0.9f);
        pill.sprite = ui::Rounded(60);
        pill.raycastTarget = false;
        // The group turns off pointer blocking for the whole message, so a message floating over
        // the buttons does not swallow taps.
        root.AddComponent<engine::ui::CanvasGroup>().blocksRaycasts = false;
        // The first child is the warning sign a message with its own text hides.
        ui::MakeGlyph(root, ui::icons::kWarn, 56, pal::kGold, {0.0f, 0.5f}, {70, 0});
        // The box is shifted 30 units to the right of centre, covering 80 to 620 of the 640-wide
        // pill, to leave room for the sign at the left.
        ui::MakeText({.name = "Message",
                      .parent = root,
                      .position = {30, 0},
                      .size = {540, 110},
                      .text = "Not enough coins!",
                      .fontSize = 54,
                      .color = pal::kBone,
                      .bold = true});
        return root;
    });
}

// Replaces the sprites GameManager uses for its button states; the coin prices and conditions are
// not touched here.
void ApplyShopLooks(GameManager& gm) {
    gm.disableSprite = Face(kDisabled);
    // Skill groups from the first skills up: blue, violet, gold.
    gm.enableSpriteSkills = {Face(kSkill), Face(engine::Color::Hex(0x8b5bd6)),
                             Face(engine::Color::Hex(0xd9a020))};
    // This list has as many entries as the enabled one and follows the same group order, so one
    // group index fits both. A new skill group needs an entry in each.
    gm.disableSpriteSkills = {Face(kDisabled), Face(kDisabled), Face(kDisabled)};
}

// Expects the canvas and the three buttons in `ui` to exist already, since they are dereferenced
// at the start. Call it once for a given interface: a second call would create another set of
// pop-ups and add a second click listener to each button, so one tap would buy twice.
void BuildShopUi(const GameUi& ui, CoinManager& shop) {
    GameObject& canvas = *ui.canvas;
    GameObject& organ = *ui.organButton;
    GameObject& earning = *ui.earningButton;
    GameObject& skill = *ui.skillButton;

    // ---- button looks, hands and video alternatives ---------------------------------------------
    shop.organButtonOriginalColor = Face(kHuman);
    shop.earningButtonOriginalColor = Face(kEarning);
    // White leaves the face's own colour unchanged; the tint the button had before would otherwise
    // mix with it.
    for (GameObject* b : {&organ, &earning, &skill}) {
        if (auto* image = b->GetComponent<engine::ui::Image>())
            image->color = engine::Color::White();
    }
    // The image and the shop's field share one sprite, so the shop can put the original look back
    // after showing the disabled one.
    if (auto* i = organ.GetComponent<engine::ui::Image>())
        i->sprite = shop.organButtonOriginalColor;
    if (auto* i = earning.GetComponent<engine::ui::Image>())
        i->sprite = shop.earningButtonOriginalColor;
    // The skill button has no original look stored in the shop here. Its later looks come from the
    // per-group lists in ApplyShopLooks, whose first entry has this same colour.
    if (auto* i = skill.GetComponent<engine::ui::Image>()) i->sprite = Face(kSkill);
    shop.organButtonHand = Hand(organ, "OrganButtonHand");
    shop.earningButtonHand = Hand(earning, "EarningButtonHand");
    shop.skillButtonHand = Hand(skill, "SkillButtonHand");
    shop.organRvButton = RvButton(organ, "OrganRvButton");
    shop.earningRvButton = RvButton(earning, "EarningRvButton");
    shop.skillRvButton = RvButton(skill, "SkillRvButton");
    shop.organButtons = {ui.organButton, ui.organPrice};
    shop.earningButtons = {ui.earningButton, ui.earningPrice};
    shop.skillButtons = {ui.skillButton, ui.skillPrice};
    // The three clicks go to the shop's methods, and the hands and video pills above get no
    // listeners of their own.
    OnClick(ui.organButton, &CoinManager::UpgradeHumanCost);
    OnClick(ui.earningButton, &CoinManager::UpgradeOrganCollectionEarning);
    OnClick(ui.skillButton, &CoinManager::SkillButtonClicked);

    // ---- the back panel and the pop-ups ----------------------------------------------------------
    GameObject& back = ui::MakeFullScreen("UpgradePanel", canvas);
    // The panel is created before the cards on the same canvas, so it lies behind them and darkens
    // only what is below. It does not catch the pointer.
    auto& dim = back.AddComponent<engine::ui::Image>();
    dim.color = pal::kNight.WithAlpha(0.55f);
    dim.raycastTarget = false;
    // Hidden by scale alone: unlike the cards, this panel stays active, so scaling it up is enough
    // to show it.
    back.transform().SetLocalScale(Vec3(0.0f));
    shop.upgradePanel = back;

    // The body-part pop-up: the figure with its new part, seen by the preview camera.
    GameObject& organPanel =
        Card(canvas, "UpgradeOrgan_Panel", {880, 1180}, "NEW BODY PART", kHuman);
    // Created before the camera view so that it lies behind the figure. A radius of 360 is half
    // the 720 width, which makes the top and bottom fully round.
    auto& glow = ui::MakeImage({.name = "UnlockOrganGlow",
                                .parent = organPanel,
                                .anchor = {0.5f, 0.52f},
                                .size = {720, 820},
                                .color = engine::Color::Hex(0x55689e, 0.85f),
                                .sprite = ui::Rounded(360),
                                .raycastTarget = false});
    // Hidden apart from its card, so opening the card does not bring up the glow; it has to be
    // activated as well.
    glow.gameObject().SetActive(false);
    shop.upgradeOrgan_PanelGlow = glow.gameObject();
    auto& view = engine::ui::CreateUiObject("UnlockPreview", &organPanel.transform())
                     .AddComponent<engine::ui::CameraView>();
    // Equal minimum and maximum anchors pin the view to one point, so sizeDelta below is its real
    // size. The point is the glow's own, and the view is 40 units narrower, leaving 20 units of
    // glow on each side.
    engine::ui::RectOf(view.gameObject()).anchorMin = {0.5f, 0.52f};
    engine::ui::RectOf(view.gameObject()).anchorMax = {0.5f, 0.52f};
    engine::ui::RectOf(view.gameObject()).sizeDelta = {680, 820};
    view.raycastTarget = false;
    auto& name = ui::MakeText({.name = "UnlockOrganName",
                               .parent = organPanel,
                               .anchor = {0.5f, 0.0f},
                               .position = {0, 95},
                               .size = {820, 110},
                               .text = "",
                               .fontSize = 60,
                               .color = pal::kGold,
                               .bold = true});
    shop.upgradeOrgan_Panel = organPanel;
    shop.unlockOrganName = name;

    // The preview: the figure and its camera, far below the level.
    GameObject& rig = GameObject::Create("UnlockPreviewRig");
    // The figure and the camera are children of the rig and are placed relative to it, so moving
    // the rig moves the whole preview.
    rig.transform().SetPosition(kPreviewOrigin);
    std::vector<engine::Ref<UnlockedBones>> parts;
    GameObject& figure = BuildUnlockFigure(&rig.transform(), &parts);
    figure.transform().SetLocalEulerAngles({0, 180, 0});
    // The figure starts hidden and is switched by the shop through unlockedCharacter; ActiveWith
    // below follows the card for the camera only.
    figure.SetActive(false);
    GameObject& camObject = GameObject::Create("UnlockPreviewCamera", &rig.transform());
    // The camera stands 8.6 in front of the figure and is turned by 180 degrees to look back at
    // it. Tilted down by 8 degrees from a height of 3.6, it aims at a height of about 2.4 on the
    // figure.
    camObject.transform().SetLocalPosition({0.0f, 3.6f, 8.6f});
    camObject.transform().SetLocalEulerAngles({8.0f, 180.0f, 0.0f});
    auto& cam = camObject.AddComponent<engine::Camera>();
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    // Clear to nothing: the card and its glow show around the figure.
    cam.backgroundColor = engine::Color::Hex(0x2b3358, 0.0f);
    cam.fieldOfView = 42.0f;
    cam.nearClipPlane = 0.3f;
    // A far plane of 60 ends the view long before the level, which is 3000 units above.
    cam.farClipPlane = 60.0f;
    // A low depth puts this camera ahead of those with higher depths in the drawing order.
    cam.depth = -10.0f;
    view.camera = cam;
    // The camera is off and the card is already inactive when ActiveWith joins them, so both start
    // in the same state. From then on, opening or closing the card switches the camera too.
    camObject.SetActive(false);
    organPanel.AddComponent<ActiveWith>().follower = camObject;
    shop.unlockedCharacter = figure;
    shop.unlockedCharacterAnimator = figure.GetComponent<engine::Animator>();
    shop.unlockedCharacterParts = parts;
    // Cleared first so that old entries do not shift the new ones. The names keep the order of
    // kGateBonesNames, so an index into that table also picks the readable name.
    shop.organNames.clear();
    for (std::string_view n : EnumManager::kGateBonesNames) shop.organNames.push_back(PartName(n));

    // The earning pop-up.
    GameObject& earningPanel =
        Card(canvas, "UpgradeEarning_Panel", {820, 640}, "EARNING UP", kEarning);
    ui::MakeGlyph(earningPanel, ui::icons::kMoney, 150, pal::kGold, {0.5f, 0.55f});
    ui::MakeText({.name = "Caption",
                  .parent = earningPanel,
                  .anchor = {0.5f, 0.0f},
                  .position = {0, 210},
                  .size = {760, 80},
                  .text = "coins per part",
                  .fontSize = 48,
                  .color = pal::kSteel,
                  .bold = true});
    // Left empty for the shop to fill before the pop-up opens. Its box covers 50 to 170 units from
    // the bottom, just meeting the caption's, which covers 170 to 250.
    shop.unlockEarningValue = ui::MakeText({.name = "UnlockEarningValue",
                                            .parent = earningPanel,
                                            .anchor = {0.5f, 0.0f},
                                            .position = {0, 110},
                                            .size = {760, 120},
                                            .text = "",
                                            .fontSize = 90,
                                            .color = pal::kGold,
                                            .bold = true});
    shop.upgradeEarning_Panel = earningPanel;

    // The skill pop-ups the skill controller fills: a new skill, and a training step.
    GameObject& skillPanel = Card(canvas, "UpgradeSkill_Panel", {820, 760}, "NEW SKILL", kSkill);
    shop.unlockSkillImage = ui::MakeImage({.name = "UnlockSkillImage",
                                           .parent = skillPanel,
                                           .anchor = {0.5f, 0.55f},
                                           .size = {300, 300},
                                           .color = engine::Color::White(),
                                           .sprite = ui::Rounded(60),
                                           .raycastTarget = false});
    // The bolt is a child of the image assigned just above, so it has to come after that
    // assignment, and it moves and hides with the picture.
    ui::MakeGlyph(*shop.unlockSkillImage, ui::icons::kBolt, 150, pal::kBone);
    shop.unlockSkillName = ui::MakeText({.name = "UnlockSkillName",
                                         .parent = skillPanel,
                                         .anchor = {0.5f, 0.0f},
                                         .position = {0, 100},
                                         .size = {760, 110},
                                         .text = "",
                                         .fontSize = 64,
                                         .color = pal::kGold,
                                         .bold = true});
    shop.upgradeSkill_Panel = skillPanel;

    // A separate card for progress that does not yet unlock a skill, with its own picture, name,
    // bar and percentage, so filling it leaves the new-skill card untouched.
    GameObject& trainPanel =
        Card(canvas, "UpgradeSkill_Panel_WithoutUnlock", {820, 760}, "SKILL TRAINED", kSkill);
    shop.unlockSkillImage_WithoutUnlock_SkillImage = ui::MakeImage({.name = "SkillImage",
                                                                    .parent = trainPanel,
                                                                    .anchor = {0.5f, 0.6f},
                                                                    .size = {260, 260},
                                                                    .color = engine::Color::White(),
                                                                    .sprite = ui::Rounded(60),
                                                                    .raycastTarget = false});
    ui::MakeGlyph(*shop.unlockSkillImage_WithoutUnlock_SkillImage, ui::icons::kBolt, 130,
                  pal::kBone);
    auto& frame = ui::MakeImage({.name = "TrainingBar",
                                 .parent = trainPanel,
                                 .anchor = {0.5f, 0.0f},
                                 .position = {0, 200},
                                 .size = {640, 60},
                                 .color = kDisabled,
                                 .sprite = ui::Rounded(30),
                                 .raycastTarget = false});
    auto& fill = ui::MakeImage({.name = "Fill",
                                .parent = frame,
                                .size = {640, 60},
                                .color = pal::kGold,
                                .sprite = ui::Rounded(30),
                                .raycastTarget = false});
    // With the filled type, the amount from 0 to 1 sets how much of the image is drawn, without
    // resizing it. At 0.25 a quarter of the bar shows, and the rounded corners keep their shape.
    fill.type = engine::ui::Image::Type::Filled;
    fill.SetFillAmount(0.0f);
    // Mind the similar fields: this one holds the bar's frame, while the skill's picture is in the
    // field ending in _SkillImage and the moving part in the one ending in _FillImage.
    shop.unlockSkillImage_WithoutUnlock = frame;
    shop.unlockSkillImage_WithoutUnlock_FillImage = fill;
    shop.unlockSkillName_WithoutUnlock = ui::MakeText({.name = "SkillName",
                                                       .parent = trainPanel,
                                                       .anchor = {0.5f, 0.0f},
                                                       .position = {0, 300},
                                                       .size = {760, 90},
                                                       .text = "",
                                                       .fontSize = 56,
                                                       .color = pal::kGold,
                                                       .bold = true});
    // The starting text agrees with the empty bar; the two are separate objects, so whoever
    // changes the fill has to change this text as well.
    shop.unlockSkillName_WithoutUnlock_Pec = ui::MakeText({.name = "Percent",
                                                           .parent = trainPanel,
                                                           .anchor = {0.5f, 0.0f},
                                                           .position = {0, 110},
                                                           .size = {400, 80},
                                                           .text = "0%",
                                                           .fontSize = 52,
                                                           .bold = true});
    shop.upgradeSkill_Panel_WithoutUnlock = trainPanel;

    // ---- floating messages -------------------------------------------------------------------
    shop.notEnoughCoinTemplate = kNotEnoughCoinTemplate;
    // Messages need a canvas to appear on, because the template's root is created without a
    // parent. The shop gets only the template's name and this transform, not a finished message.
    shop.mainCanvas = canvas.transform();
}

}  // namespace content
