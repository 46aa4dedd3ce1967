/*
 * Supplies what the robot fight shows: the figure's attack, hit, dance and fall poses, the effect
 * templates, and the on-screen controls. FightFigureSettings wraps the pose functions into
 * animator states with transitions; RegisterFightTemplates stores factories under names, and
 * SetFightEffects and BuildFightUi give those same names to the managers that use them.
 * BuildFightUi creates the widgets under the game's existing canvas and fight panel, mostly
 * hidden, and writes references to them into RobotManager, UIManager, CoinManager and a new
 * SkillButtonsManager. The templates must be registered before anything is spawned by name, and
 * the fight panel is switched on as the last step, once its contents are wired.
 */
#include "content/FightUi.h"

#include <cmath>
#include <string>

#include "content/FigurePose.h"
#include "content/GameEffects.h"
#include "content/GameUi.h"
#include "content/Gates.h"
#include "content/UiKit.h"
#include "economy/CoinManager.h"
#include "economy/MetterReward.h"
#include "engine/animation/Tween.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiParticles.h"
#include "fight/BarManager.h"
#include "fight/DamageEffectView.h"
#include "fight/RobotManager.h"
#include "fight/SkillButtonsManager.h"
#include "fight/SkillButtonsRobort.h"
#include "fight/SkillFallingEffectView.h"
#include "presentation/EffectManager.h"
#include "presentation/SelfDestruct.h"
#include "presentation/UIManager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace pal = ui::palette;

namespace {

// Template names, used once to register and once to hand over. Keeping both uses on one constant
// prevents a template being asked for under a name nobody registered.
constexpr const char* kDamageText = "DamageText3D";
constexpr const char* kCoinBurst = "FightCoinBurst";
constexpr const char* kFightIcon = "FightSkillIcon";
constexpr int kButtons = 3;
// Segment widths on the damage bar, in canvas units. The arrow sweeps a span of 900, so the widths
// taken together decide how much of that sweep has a segment under it.
constexpr float kHitWidth = 170.0f;
constexpr float kMissWidth = 130.0f;
constexpr float kBarHeight = 96.0f;
const Color kPanel = Color::Hex(0x141a2e, 0.78f);

// ---- the figure's fight poses ---------------------------------------------------------------------
using J = FigureJointId;

// Eases from 0 to 1 with no speed at either end: 0.25 gives 0.156, 0.5 gives 0.5. The clamp lets
// callers pass values beyond 1, as FallPose does, and get the end value back.
float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// Out of the guard into `peak` by 35 % of the state, held to 55 %, back by the end.
JointPose Strike(const JointPose& peak, float t) {
    // The weight of the peak pose. At t = 0.175 it is Smooth(0.5) = 0.5, from 0.35 to 0.55 it is
    // 1, and at t = 0.775 it is back to 0.5. The three parts meet at 1, so there is no jump
    // between them; a change to one limit needs the matching divisor changed too.
    const float k = t < 0.35f   ? Smooth(t / 0.35f)
                    : t < 0.55f ? 1.0f
                                : 1.0f - Smooth((t - 0.55f) / 0.45f);
    // Blends from the guard at the current time, not from a frozen one, so the strike begins and
    // ends exactly on the guard pose.
    return Blend(FightStancePose(t), peak, k);
}

// The furthest point of a right-hand punch. It starts from the guard, so joints not named here
// keep their guard angles. Lift is subtracted from the shoulder's -90 degrees: 70 gives -160 for
// the uppercut, -30 gives -60 for the low punch. Reach moves the hips along z and hop along y.
JointPose PunchPeak(float reach, float lift, float hop) {
    JointPose p = FightStancePose(0.0f);
    p[J::shoulder_r] = {-90.0f - lift, 0.0f, 8.0f};
    p[J::elbow_r] = {-8.0f, 0.0f, 0.0f};
    p[J::spine].y = 25.0f;
    p[J::chest].x = 10.0f;
    p.hipsOffset.z = reach;
    p.hipsOffset.y = hop;
    return p;
}

// The furthest point of a right-leg kick, again built on the guard. thighX and thighZ turn the
// thigh about two axes, knee bends the lower leg, and lean tilts the spine.
JointPose KickPeak(float thighX, float thighZ, float knee, float hop, float lean) {
    JointPose p = FightStancePose(0.0f);
    p[J::thigh_r] = {thighX, 0.0f, thighZ};
    p[J::knee_r] = {knee, 0.0f, 0.0f};
    p[J::thigh_l].x = 8.0f;
    p[J::spine].x = lean;
    // The body tips against a sideways leg by 30 % of its angle: a thigh at 70 degrees puts the
    // spine at -21.
    p[J::spine].z = -thighZ * 0.3f;
    p.hipsOffset.y = hop;
    return p;
}

// One attack: the name of its animator state and the pose at its peak, which Strike blends in and
// out.
struct Attack {
    const char* name;
    JointPose peak;
};

// The names here become animator state names in FightFigureSettings, so a row added here gets its
// state and its way back to the guard without further code. A negative hop, as in TummyPunch,
// lowers the hips instead of raising them.
std::vector<Attack> Attacks() {
    return {
        {"SideKick", KickPeak(-45.0f, 70.0f, 5.0f, 0.2f, -12.0f)},
        {"KneeStrike", KickPeak(-105.0f, 0.0f, 125.0f, 0.3f, 8.0f)},
        {"FrontKick", KickPeak(-95.0f, 0.0f, 4.0f, 0.1f, -18.0f)},
        {"FlyingKick", KickPeak(-90.0f, 10.0f, 0.0f, 2.4f, -22.0f)},
        {"DoubleSideKick", KickPeak(-55.0f, 80.0f, 0.0f, 1.2f, -15.0f)},
        {"Punch", PunchPeak(0.6f, 0.0f, 0.0f)},
        {"FlyingPunch", PunchPeak(1.2f, 10.0f, 2.0f)},
        {"TummyPunch", PunchPeak(0.5f, -30.0f, -0.4f)},
        {"UppercutPunch", PunchPeak(0.3f, 70.0f, 0.4f)},
    };
}

// A recoil laid over the moving guard. It is strongest at 20 % of the state and eases out over the
// remaining 80 %; with the 0.6 second length set below, that is 0.12 seconds in and 0.48 out.
// Since the amounts shrink to zero at t = 1, the figure ends in the guard.
JointPose HitPose(float t) {
    const float hit = t < 0.2f ? Smooth(t / 0.2f) : 1.0f - Smooth((t - 0.2f) / 0.8f);
    JointPose p = FightStancePose(t);
    p[J::spine].x -= 24.0f * hit;
    p[J::head].x -= 30.0f * hit;
    p[J::shoulder_r].z += 30.0f * hit;
    p[J::shoulder_l].z -= 30.0f * hit;
    p.hipsOffset.z = -0.9f * hit;
    return p;
}

// Two looping dances, both built from a default pose rather than the guard. second picks the
// pumping one over the waving one.
JointPose DancePose(float t, bool second) {
    // One full sine wave per loop and, on the next line, two cosine waves. Whole numbers of waves
    // make t = 1 equal t = 0, so the loop has no visible seam; keep that when changing the tempo.
    const float s = std::sin(t * 6.2831853f);
    const float c = std::cos(t * 6.2831853f * 2.0f);
    JointPose p;
    if (!second) {
        // Arms up, waving, hips swaying.
        p[J::shoulder_r] = {-10.0f, 0.0f, 150.0f + 15.0f * s};
        // Both arms add the same swing instead of mirrored ones, so they wave to the same side
        // together.
        p[J::shoulder_l] = {-10.0f, 0.0f, -150.0f + 15.0f * s};
        p[J::elbow_r].x = -30.0f;
        p[J::elbow_l].x = -30.0f;
        p[J::spine].z = 10.0f * s;
        p.hipsOffset.x = 0.35f * s;
        p.hipsOffset.y = -0.15f + 0.15f * c;
    } else {
        // Fists pumping, knees bouncing.
        p[J::shoulder_r] = {-60.0f - 60.0f * std::max(s, 0.0f), 0.0f, 20.0f};
        // One side follows the positive half of the wave and the other the negative half, so they
        // take turns. At t = 0.25 the right shoulder is at -120 and the left rests at -60; at t =
        // 0.75 it is the other way round.
        p[J::shoulder_l] = {-60.0f - 60.0f * std::max(-s, 0.0f), 0.0f, -20.0f};
        p[J::elbow_r].x = -100.0f;
        p[J::elbow_l].x = -100.0f;
        p[J::thigh_r].x = -20.0f * std::max(s, 0.0f);
        p[J::thigh_l].x = -20.0f * std::max(-s, 0.0f);
        p[J::knee_r].x = 35.0f * std::max(s, 0.0f);
        p[J::knee_l].x = 35.0f * std::max(-s, 0.0f);
        // The absolute value doubles the beat, giving four bounces per loop, with the hips between
        // -0.25 and -0.05.
        p.hipsOffset.y = -0.25f + 0.2f * std::fabs(c);
        p[J::head].y = 15.0f * s;
    }
    return p;
}

// Tips the figure backwards and lowers it. The motion is complete at 70 % of the state, 0.84 of
// its 1.2 seconds, and the clamp in Smooth holds the final pose from there on.
JointPose FallPose(float t) {
    const float k = Smooth(t / 0.7f);
    JointPose p;
    p[J::hips].x = -85.0f * k;
    p[J::shoulder_r].z = 70.0f * k;
    p[J::shoulder_l].z = -70.0f * k;
    p[J::thigh_r].x = -20.0f * k;
    // Turning the hips alone would leave the body lying in the air, so they are lowered along with
    // the turn.
    p.hipsOffset.y = -2.6f * k;
    p.hipsOffset.z = -1.5f * k;
    return p;
}

// ---- builders -------------------------------------------------------------------------------------

engine::ui::Text& Label(ui::Parent parent, const std::string& name, const std::string& text,
                        int size, Vec2 anchor = {0.5f, 0.5f}, Vec2 position = {0, 0},
                        Vec2 box = {600, 100}, Color color = pal::kBone) {
    return ui::MakeText({.name = name,
                         .parent = parent,
                         .anchor = anchor,
                         .position = position,
                         .size = box,
                         .text = text,
                         .fontSize = size,
                         .color = color,
                         .bold = true});
}

// A health bar: a dark track, a coloured fill stretched to the value, the value at its end.
struct Bar {
    // The pointers refer to objects that belong to the scene; the struct just carries them from
    // MakeHealthBar to BuildFightUi.
    GameObject* root;
    engine::ui::Slider* slider;
    engine::ui::Text* value;
    engine::ui::Text* name;
};

// Builds one bar, either left to right or mirrored. Mirroring moves the name to the right and
// makes the fill start from the right, so the two bars empty towards the outer edges of the
// screen.
Bar MakeHealthBar(ui::Parent parent, const std::string& objectName, const std::string& title,
                  Vec2 anchor, Vec2 position, Color fillColor, bool mirrored) {
    // Narrow enough to leave the "VS" between the two bars.
    constexpr float kBarWidth = 430.0f;
    GameObject& root = ui::MakeRect({.name = objectName,
                                     .parent = parent,
                                     .anchor = anchor,
                                     .position = position,
                                     .size = {kBarWidth, 150}});
    auto& name = Label(root, "Name", title, 44, {0.5f, 1.0f}, {0, -30}, {kBarWidth, 60});
    name.alignment =
        mirrored ? engine::ui::TextAnchor::MiddleRight : engine::ui::TextAnchor::MiddleLeft;
    auto& track = ui::MakeImage({.name = "Track",
                                 .parent = root,
                                 .anchor = {0.5f, 0.0f},
                                 .position = {0, 45},
                                 .size = {kBarWidth, 62},
                                 .color = Color::Hex(0x0d1020, 0.9f),
                                 .sprite = ui::Rounded(20),
                                 .raycastTarget = false});
    // 12 smaller than the track in both directions, which leaves a dark border of 6 round the
    // fill.
    GameObject& fillArea =
        ui::MakeRect({.name = "FillArea", .parent = track, .size = {kBarWidth - 12, 50}});
    GameObject& fill = engine::ui::CreateUiObject("Fill", &fillArea.transform());
    auto& fillRect = engine::ui::RectOf(fill);
    // Stretched over the whole fill area with no size of its own, so its extent is left to the
    // slider that receives this rectangle below.
    fillRect.anchorMin = {0, 0};
    fillRect.anchorMax = {1, 1};
    fillRect.sizeDelta = {0, 0};
    auto& fillImage = fill.AddComponent<engine::ui::Image>();
    fillImage.color = fillColor;
    fillImage.sprite = ui::Rounded(16);
    fillImage.raycastTarget = false;
    auto& slider = track.gameObject().AddComponent<engine::ui::Slider>();
    slider.fillRect = fillRect;
    // The slider is used as a gauge: the player cannot drag it, and with no transition the
    // disabled state does not tint it.
    slider.interactable = false;
    slider.transition = engine::ui::Selectable::Transition::None;
    slider.direction = mirrored ? engine::ui::Slider::Direction::RightToLeft
                                : engine::ui::Slider::Direction::LeftToRight;
    // The range comes before the value. The player's bar keeps 0 to 100, while BuildFightUi may
    // raise or lower the enemy's maximum.
    slider.SetMinValue(0.0f);
    slider.SetMaxValue(100.0f);
    slider.SetValue(100.0f);
    track.raycastTarget = false;
    // Created after the fill, so the number lies on top of it.
    auto& value = Label(track, "Value", "100", 40, {0.5f, 0.5f}, {0, 0}, {kBarWidth - 30, 60});
    return {&root, &slider, &value, &name};
}

struct SkillButtonParts {
    SkillButtonsRobort* button;
};

// Builds one skill card: a round button with icon, cool-down and uses badge, and below it the
// damage bar with its sliding arrow. The widgets are stored in the card's SkillButtonsRobort as
// they are made, and the card is returned switched off.
SkillButtonParts MakeSkillButton(ui::Parent parent, int index, SkillButtonsManager& manager) {
    GameObject& card = ui::MakeImage({.name = "SkillButton_" + std::to_string(index),
                                      .parent = parent,
                                      .size = {960, 470},
                                      .color = kPanel,
                                      .sprite = ui::Rounded(40),
                                      .raycastTarget = false})
                           .gameObject();
    card.AddComponent<engine::ui::CanvasGroup>();
    auto& b = card.AddComponent<SkillButtonsRobort>();
    // All cards point back to the same manager, which in turn lists them in BuildFightUi.
    b.SKM = manager;

    // The skill's round button with its icon, uses badge and cool-down.
    auto& press = ui::MakeButton({.name = "SkillPress",
                                  .parent = card,
                                  .anchor = {0.5f, 1.0f},
                                  .position = {-300, -150},
                                  .size = {230, 230},
                                  .color = Color::Hex(0xffffff),
                                  .sprite = ui::Rounded(115)});
    b.skillButton = press;
    auto& fill = ui::MakeImage({.name = "CoolDown",
                                .parent = press,
                                .size = {230, 230},
                                .color = pal::kGold,
                                .sprite = ui::Rounded(115),
                                .raycastTarget = false});
    // Drawn as a pie that starts at the top and grows counter-clockwise. It begins full, so a
    // fresh card shows a closed ring.
    fill.type = engine::ui::Image::Type::Filled;
    fill.fillMethod = engine::ui::Image::FillMethod::Radial360;
    fill.fillOrigin = engine::ui::Image::FromTop;
    fill.fillClockwise = false;
    fill.SetFillAmount(1.0f);
    // A gold ring round the icon that closes as the cool-down runs out.
    b.fillImage = fill;
    // Made after the cool-down disc and 30 smaller, so it covers the middle and leaves a gold ring
    // 15 wide.
    b.skillImage = ui::MakeImage({.name = "SkillIcon",
                                  .parent = press,
                                  .size = {200, 200},
                                  .sprite = ui::Rounded(100),
                                  .raycastTarget = false});
    auto& badge = ui::MakeImage({.name = "UsesBadge",
                                 .parent = press,
                                 .anchor = {1.0f, 1.0f},
                                 .position = {-20, -20},
                                 .size = {80, 80},
                                 .color = pal::kBlood,
                                 .sprite = ui::Rounded(40),
                                 .raycastTarget = false});
    b.counterText = Label(badge, "Uses", "1", 44, {0.5f, 0.5f}, {0, 0}, {80, 80});
    // The image itself is fully transparent; what is seen is the icon-font glyph in its child. The
    // image is what b.hand refers to, so moving or hiding it takes the glyph along.
    auto& hand = ui::MakeImage({.name = "Hand",
                                .parent = press,
                                .anchor = {0.5f, 0.0f},
                                .position = {70, -30},
                                .size = {120, 120},
                                .color = Color::Clear(),
                                .raycastTarget = false});
    ui::MakeText({.name = "HandIcon",
                  .parent = hand,
                  .size = {120, 120},
                  .text = ui::icons::kHand,
                  .fontSize = 90,
                  .color = pal::kBone,
                  .font = engine::ui::Text::Font::Icons});
    b.hand = hand;

    // This text is fixed, so no reference to it is kept; the cast below silences the unused
    // variable warning.
    auto& title = Label(card, "SkillTitle", "TAP TO STRIKE!", 56, {0.5f, 1.0f}, {120, -90},
                        {620, 80}, pal::kGold);
    (void)title;
    b.damageText =
        Label(card, "DamageText", "Damage : 0 pt", 46, {0.5f, 1.0f}, {120, -170}, {620, 70});

    // The damage bar: the segments side by side, the arrow sliding over them.
    GameObject& bar = ui::MakeRect({.name = "SkillBar",
                                    .parent = card,
                                    .anchor = {0.5f, 0.0f},
                                    .position = {0, 110},
                                    .size = {900, kBarHeight}});
    // With no spacing the segments join into one strip, and centring puts the strip's middle at
    // the arrow's zero position.
    auto& row = bar.AddComponent<engine::ui::HorizontalLayoutGroup>();
    row.childAlignment = engine::ui::TextAnchor::MiddleCenter;
    row.spacing = 0.0f;
    for (const SegmentLook& s : kSegments) {
        // An exact comparison is fine here, since the percentage is read straight from the table
        // and not calculated. Zero marks a miss segment, which is narrower and has light text.
        const bool miss = s.damagePerc == 0.0f;
        auto& seg = ui::MakeImage({.name = std::string("Segment_") + s.label,
                                   .parent = bar,
                                   .size = {miss ? kMissWidth : kHitWidth, kBarHeight},
                                   .color = Color::Hex(s.color),
                                   .raycastTarget = false});
        // The segment carries its own damage percentage, so whatever finds the segment under the
        // arrow can read it from there.
        seg.gameObject().AddComponent<BarManager>().damagePerc = s.damagePerc;
        ui::MakeText({.name = "Label",
                      .parent = seg,
                      .size = {200, kBarHeight},
                      .text = s.label,
                      .fontSize = 42,
                      .color = miss ? pal::kBone : pal::kInk,
                      .bold = true});
        // The label follows its segment's width.
        auto& lr = engine::ui::RectOf(seg.transform().GetChild(0)->gameObject());
        // Child 0 is the text just created, the segment's sole child so far. Stretching it over
        // the segment replaces the width of 200 given above, so it fits both segment widths.
        lr.anchorMin = {0, 0};
        lr.anchorMax = {1, 1};
        lr.sizeDelta = {0, 0};
        // Despite its name this list receives all the segments, hits as well as misses, in table
        // order.
        b.misshitObjects.emplace_back(seg.gameObject());
        // Holds a single object: if the table has several miss segments, the last one stays.
        if (miss) b.missObject = seg.gameObject();
    }
    // Lies exactly over the bar but is a separate object. Were the arrow a child of the bar, the
    // layout group would line it up as one more segment.
    GameObject& track = ui::MakeRect({.name = "ArrowTrack",
                                      .parent = card,
                                      .anchor = {0.5f, 0.0f},
                                      .position = {0, 110},
                                      .size = {900, kBarHeight}});
    // 50 taller than the bar, so it sticks out 25 above and below the segments.
    auto& arrow = ui::MakeImage({.name = "MeterArrow",
                                 .parent = track,
                                 .size = {18, kBarHeight + 50},
                                 .color = Color::White(),
                                 .sprite = ui::Rounded(9),
                                 .raycastTarget = false});
    ui::MakeText({.name = "Tip",
                  .parent = arrow,
                  .anchor = {0.5f, 1.0f},
                  .position = {0, 18},
                  .size = {80, 60},
                  .text = ui::icons::kCaretDown,
                  .fontSize = 54,
                  .color = Color::White(),
                  .font = engine::ui::Text::Font::Icons});
    // The meter and the skill button refer to each other, so both links have to be set: one here
    // and the other through b.metterReward below.
    auto& meter = card.AddComponent<MetterReward>();
    meter.skillButtonsRobort = b;
    meter.NeedleArrow = arrow.transform();
    // Half of the 900 wide track to either side of its centre. If the bar's width changes, these
    // two limits must change with it.
    meter.leftSideMaxAngleEnd = -450.0f;
    meter.rightSideMaxAngleEnd = 450.0f;
    meter.variableText =
        Label(card, "MeterLabel", "", 40, {0.5f, 0.0f}, {120, 248}, {620, 50}, pal::kGold);
    meter.startRot = false;
    b.metterReward = meter;
    // Switched off after all references are set, so the card does not appear before its turn.
    card.SetActive(false);
    return {&b};
}

}  // namespace

// Collects the states and transitions that the fight adds to the figure. An exitTime of 1.0 lets a
// state play to its end before the transition is taken.
FigureSettings FightFigureSettings() {
    FigureSettings s;
    using engine::AnimatorCondition;
    for (const Attack& a : Attacks()) {
        // The pose is copied because the lambda is kept in the settings, while the vector returned
        // by Attacks is gone after the loop. Capturing a by reference would leave it dangling.
        const JointPose peak = a.peak;
        // At a length of 0.8 seconds the strike reaches its peak at 0.28 and holds it until 0.44,
        // which matters when an impact is to be timed to it.
        s.extraStates.push_back({.name = a.name, .length = 0.8f, .pose = MakePose([peak](float t) {
                                                                     return Strike(peak, t);
                                                                 })});
        s.extraTransitions.push_back({.from = a.name, .to = "FightIdle", .exitTime = 1.0f});
    }
    s.extraStates.push_back({.name = "HumanGetHit", .length = 0.6f, .pose = MakePose(HitPose)});
    // The mid-track robot's hit comes during the run: back to running, or to the guard.
    s.extraTransitions.push_back({.from = "HumanGetHit",
                                  .to = "Run",
                                  .conditions = {{"IsGameRunning", true}},
                                  .exitTime = 1.0f});
    s.extraTransitions.push_back({.from = "HumanGetHit",
                                  .to = "FightIdle",
                                  .conditions = {{"IsRobot", true}},
                                  .exitTime = 1.0f});
    // The fallback without conditions. It is listed after the two conditional transitions, for the
    // case that the figure is neither running nor facing the robot.
    s.extraTransitions.push_back({.from = "HumanGetHit", .to = "Idle", .exitTime = 1.0f});
    // The dances loop and get no transition out here. Their names appear again at the end of
    // BuildFightUi and must match.
    s.extraStates.push_back(
        {.name = "Dance1", .length = 1.2f, .loop = true, .pose = MakePose([](float t) {
                                                             return DancePose(t, false);
                                                         })});
    s.extraStates.push_back(
        {.name = "Dance2", .length = 0.9f, .loop = true, .pose = MakePose([](float t) {
                                                             return DancePose(t, true);
                                                         })});
    // Plays once and has no transition out here, so the figure is left lying in the held end pose.
    s.extraStates.push_back(
        {.name = "TR_IP_fallbackwards", .length = 1.2f, .pose = MakePose(FallPose)});
    return s;
}

namespace {

// Effect names shared by RegisterFightTemplates, which registers the bursts, and SetFightEffects,
// which passes the names on.
constexpr const char* kRobotHitHuman = "Effect_RobotHitHuman";
constexpr const char* kHumanHitRobot = "Effect_HumanHitRobot";
constexpr const char* kNutBolts = "Effect_NutBolts";
constexpr const char* kDust = "Effect_Dust";

// Registers one burst effect. speed and size are upper limits and the lower ones are half of them:
// a speed of 16 spreads the sparks between 8 and 16. Colours start between from and to and fade
// out to a transparent to.
void RegisterSpark(const char* name, unsigned from, unsigned to, int count, float speed, float size,
                   float gravity) {
    RegisterBurst({.name = name,
                   .count = count,
                   .lifetime = {0.35f, 0.8f},
                   .speed = {speed * 0.5f, speed},
                   .size = {size * 0.5f, size},
                   .startColor = Color::Hex(from),
                   .startColorMax = Color::Hex(to),
                   .endColor = Color::Hex(to).WithAlpha(0.0f),
                   .endSizeFactor = 0.4f,
                   .gravity = gravity,
                   .radius = 0.6f});
}

}  // namespace

// Stores names, not objects, so nothing is created here; the bursts themselves come from
// RegisterFightTemplates. Two of the fields take a list, which would allow several variants, and
// get one name each.
void SetFightEffects(EffectManager& effects) {
    effects.RobotHitHuman = kRobotHitHuman;
    effects.HumanHitRobot = {kHumanHitRobot};
    effects.NutBoltEffects = {kNutBolts};
    effects.DustDirtyEffect = kDust;
}

void RegisterFightTemplates() {
    RegisterSpark(kRobotHitHuman, 0xff3b3b, 0xffd0a0, 26, 9.0f, 0.6f, 0.4f);
    RegisterSpark(kHumanHitRobot, 0xfff3a0, 0xff8a00, 40, 16.0f, 0.9f, 0.2f);
    RegisterSpark(kNutBolts, 0xb8c2d6, 0x5b6275, 18, 12.0f, 0.7f, 2.5f);
    // The negative gravity makes the dust drift upwards, whereas the nuts and bolts above, at 2.5,
    // drop quickly.
    RegisterSpark(kDust, 0xd8c8a8, 0x8a7a60, 16, 4.0f, 1.2f, -0.1f);
    // What is registered is a factory that builds a new object whenever it runs, so changing one
    // damage number does not affect the next.
    engine::Templates::Register(kDamageText, []() -> GameObject& {
        GameObject& go = GameObject::Create(kDamageText);
        auto& text = go.AddComponent<engine::TextMesh>();
        text.text = "-0";
        text.fontSize = 10;
        text.characterSize = 0.72f;
        text.color = Color::Hex(0xffe14d);
        text.shadowColor = Color::Hex(0x5a1010, 0.9f);
        // The number removes itself after 3 seconds, so whoever spawns it need not clean up.
        go.AddComponent<SelfDestruct>().selfdestruct_in = 3.0f;
        return go;
    });
    engine::Templates::Register(kCoinBurst, []() -> GameObject& {
        GameObject& go = engine::ui::CreateUiObject(kCoinBurst, nullptr);
        engine::ui::RectOf(go).sizeDelta = {10, 10};
        auto& ps = go.AddComponent<engine::ui::UiParticleSystem>();
        ps.sprite = ui::Rounded(24);
        ps.color = pal::kGold;
        ps.startSize = {34.0f, 46.0f};
        ps.startSpeed = {300.0f, 600.0f};
        // Coins fly apart for 0.3 seconds and are then drawn in for 0.55. They arrive after 0.85
        // seconds, well before the object removes itself at 2.5; keep that margin when slowing
        // them down.
        ps.attractDelay = 0.3f;
        ps.attractDuration = 0.55f;
        go.AddComponent<SelfDestruct>().selfdestruct_in = 2.5f;
        return go;
    });
    // Unlike the two templates above it has no SelfDestruct, so its lifetime is up to the code
    // that spawns it.
    engine::Templates::Register(kFightIcon, []() -> GameObject& {
        GameObject& go = engine::ui::CreateUiObject(kFightIcon, nullptr);
        engine::ui::RectOf(go).sizeDelta = {140, 140};
        ui::MakeImage({.name = "Icon", .parent = go, .size = {130, 130}, .raycastTarget = false});
        return go;
    });
}

// Expects the canvas and the fight panel in u to be set, since both are dereferenced at once, and
// the panel to have at least one child. Widgets are created first and then stored in the managers,
// which use them during the fight.
void BuildFightUi(const GameUi& u, RobotManager& robot, UIManager& hub, CoinManager& shop) {
    GameObject& canvas = *u.canvas;
    GameObject& fightPanel = *u.robortFightPanel;
    // The skill panel is found by position, as the fight panel's first child. Placing another
    // object in front of it would send the whole fight display there.
    GameObject& skillPanel = fightPanel.transform().GetChild(0)->gameObject();

    // ---- health bars -------------------------------------------------------------------------
    GameObject& bars = ui::MakeRect({.name = "HealthBars",
                                     .parent = skillPanel,
                                     .anchor = {0.5f, 1.0f},
                                     .position = {0, -370},
                                     .size = {1040, 170}});
    // Measured from their centres, the 430 wide bars cover 35 to 465 and 575 to 1005 of the 1040
    // wide row. The gap of 110 between them takes the 100 wide "VS".
    const Bar player = MakeHealthBar(bars, "PlayerHealthBar", "YOU", {0.0f, 0.5f}, {250, 0},
                                     Color::Hex(0x4fd17a), false);
    // It starts with the same maximum of 100 as the player's bar, which stays in force if the
    // first robot's full health comes back as 0 or less.
    const Bar enemy = MakeHealthBar(bars, "EnemyHealthBar", "ROBOT", {1.0f, 0.5f}, {-250, 0},
                                    Color::Hex(0xff6b3d), true);
    Label(bars, "Versus", "VS", 64, {0.5f, 0.5f}, {0, -10}, {100, 80}, pal::kGold);
    bars.SetActive(false);
    robot.healthBars = bars;
    robot.playerHealthBar = *player.slider;
    robot.humanPerc = *player.value;
    // The bar's maximum is what a fresh install saves as the first robot's health: its full one.
    if (const float full = robot.FullHealthOfFirstRobot(); full > 0.0f)
        enemy.slider->SetMaxValue(full);
    robot.enemyHealthBar = *enemy.slider;
    robot.enemyPerc = *enemy.value;
    robot.enemyName = *enemy.name;
    robot.playerHealthBarParent = *player.root;
    robot.enemyHealthBarParent = *enemy.root;

    // ---- the skill buttons -------------------------------------------------------------------
    GameObject& holder = ui::MakeRect({.name = "SkillButtons",
                                       .parent = skillPanel,
                                       .anchor = {0.5f, 0.0f},
                                       .position = {0, 330},
                                       .size = {980, 500}});
    // One button is offered per turn, so the cards share one place (no grid of cells).
    auto& manager = fightPanel.AddComponent<SkillButtonsManager>();
    // The manager is passed to each card, so it must exist before this loop. The cards enter its
    // list in index order and stay hidden until one is switched on.
    for (int i = 0; i < kButtons; ++i) {
        const SkillButtonParts b = MakeSkillButton(holder, i, manager);
        manager.clickableSkillButtons.emplace_back(b.button->gameObject());
    }
    robot.parent = holder.transform();

    GameObject& next = ui::MakeImage({.name = "NextSkill",
                                      .parent = skillPanel,
                                      .anchor = {1.0f, 0.0f},
                                      .position = {-110, 700},
                                      .size = {170, 200},
                                      .color = kPanel,
                                      .sprite = ui::Rounded(30),
                                      .raycastTarget = false})
                           .gameObject();
    next.AddComponent<engine::ui::CanvasGroup>();
    Label(next, "NextTitle", "NEXT", 34, {0.5f, 1.0f}, {0, -28}, {160, 50});
    manager.nextSkillImage = ui::MakeImage({.name = "NextIcon",
                                            .parent = next,
                                            .position = {0, -10},
                                            .size = {100, 100},
                                            .sprite = ui::Rounded(50),
                                            .raycastTarget = false});
    // Hidden, but handed to the manager, which keeps both the whole box and the icon inside it.
    next.SetActive(false);
    manager.nextSkillObject = next;
    manager.skillCounter =
        Label(skillPanel, "SkillNext", "", 40, {1.0f, 0.0f}, {-110, 575}, {220, 50}, pal::kBone);
    manager.counterForSkillText =
        Label(skillPanel, "SkillUses", "", 52, {0.0f, 0.0f}, {120, 700}, {200, 70}, pal::kGold);
    // This counter is switched off as an object, while the one before it stays on and shows
    // nothing merely because its text is empty.
    manager.counterForSkillText->gameObject().SetActive(false);
    auto& praise = ui::MakeImage({.name = "Appreciation",
                                  .parent = skillPanel,
                                  .anchor = {0.5f, 0.5f},
                                  .position = {0, 250},
                                  .size = {620, 150},
                                  .color = Color::Hex(0xff8a00),
                                  .sprite = ui::Rounded(50),
                                  .raycastTarget = false});
    Label(praise, "Label", "GREAT HIT!", 80, {0.5f, 0.5f}, {0, 0}, {600, 140}, Color::White());
    // Just the banner starts hidden; its label is a child and appears and disappears with it.
    praise.gameObject().SetActive(false);
    manager.appriciationImage = praise;

    // ---- the fight's coin counter, the coin bursts -----------------------------------------
    // Where the run's coin counter stood (the fight hides that one), beside the level badge.
    auto& coins = ui::MakeImage({.name = "FightCoins",
                                 .parent = canvas,
                                 .anchor = {0.0f, 1.0f},
                                 .position = {40, -90},
                                 .size = {330, 110},
                                 .pivot = {0.0f, 0.5f},
                                 .color = kPanel,
                                 .sprite = ui::Rounded(55),
                                 .raycastTarget = false});
    GameObject& coinIcon = ui::MakeCoinIcon("CoinIcon", coins, {0.0f, 0.5f}, {55, 0}, 80);
    // Two fields share the name dummyCoins: the shop's is the number to write, the robot's below
    // is the whole counter to show or hide.
    shop.dummyCoins = ui::MakeText({.name = "Amount",
                                    .parent = coins,
                                    .anchor = {0.0f, 0.5f},
                                    .position = {110, 0},
                                    .size = {210, 90},
                                    .pivot = {0.0f, 0.5f},
                                    .text = "0",
                                    .fontSize = 56,
                                    .color = pal::kBone,
                                    .alignment = engine::ui::TextAnchor::MiddleLeft,
                                    .bold = true});
    coins.gameObject().SetActive(false);
    robot.dummyCoins = coins.gameObject();
    // A full-screen layer to hold the coin bursts. It is created after the counter, so the flying
    // coins pass over it.
    GameObject& bursts = ui::MakeFullScreen("CoinBursts", canvas);
    robot.parentOfParticle = engine::ui::RectOf(bursts);
    // The burst's target is the icon inside the counter, so the coins land there wherever the
    // counter is placed.
    robot.coinTarget = engine::ui::RectOf(coinIcon);
    robot.particleSystem_FinalFight = kCoinBurst;
    robot.Text3D = kDamageText;

    // ---- the win panel -----------------------------------------------------------------------
    GameObject& win = ui::MakeFullScreen("UnlockPanel", canvas);
    auto& banner = ui::MakeImage({.name = "ExcellentBanner",
                                  .parent = win,
                                  .anchor = {0.5f, 0.7f},
                                  .size = {860, 220},
                                  .color = Color::Hex(0xff8a00),
                                  .sprite = ui::Rounded(70),
                                  .raycastTarget = false});
    Label(banner, "Label", "EXCELLENT!", 120, {0.5f, 0.5f}, {0, 0}, {840, 200}, Color::White());
    // The banner, and the button below, start at scale zero. Switching on the win panel alone
    // therefore shows neither; their scale has to be raised as well.
    banner.transform().SetLocalScale(Vec3(0.0f));
    robot.excellentTextLevelComplete = banner;
    auto& cont = ui::MakeButton({.name = "ContinueButton",
                                 .parent = win,
                                 .anchor = {0.5f, 0.16f},
                                 .size = {560, 170},
                                 .color = Color::Hex(0x4fd17a),
                                 .sprite = ui::Rounded(60),
                                 .label = "Continue",
                                 .labelSize = 72,
                                 .labelColor = Color::White(),
                                 .onClick = [] {
                                     // Looks the manager up when clicked instead of capturing
                                     // robot, so a click does nothing when there is no current
                                     // instance.
                                     if (RobotManager* rm = RobotManager::instance)
                                         rm->continueButtonClicked();
                                 }});
    cont.transform().SetLocalScale(Vec3(0.0f));
    robot.continueButton = cont.gameObject();
    win.SetActive(false);
    robot.unlockPanel = win;

    // ---- flash and flights -------------------------------------------------------------------
    GameObject& flashObject = ui::MakeFullScreen("DamageFlash", canvas);
    auto& flash = flashObject.AddComponent<engine::ui::Image>();
    flash.raycastTarget = false;
    flashObject.SetActive(false);
    // The view sits on an object of its own, because the flash image is switched off and a
    // component on that object would be inactive along with it.
    GameObject& flashView = GameObject::Create("DamageEffectView");
    auto& damage = flashView.AddComponent<DamageEffectView>();
    damage.image = flash;
    hub.damageEffectView = damage;

    GameObject& flightLayer = ui::MakeFullScreen("SkillFallingEffect", canvas);
    auto& flight = flightLayer.AddComponent<SkillFallingEffectView>();
    // The name of the icon template, which must be registered before the first flight.
    flight.iconTemplate = kFightIcon;
    // Empty rectangles that serve as points of the flight path. Anchors keep them in proportion on
    // any screen shape. The numbers in the field names do not follow the order of creation: 2 is
    // the screen centre, 3 the end, and 1 a point at 30 % of the height.
    flight.targetPoint2 = engine::ui::RectOf(ui::MakeRect(
        {.name = "FlightMid", .parent = flightLayer, .anchor = {0.5f, 0.5f}, .size = {10, 10}}));
    // Its x of -300 matches that of the round button on the skill card.
    flight.targetPoint3 = engine::ui::RectOf(ui::MakeRect({.name = "FlightEnd",
                                                           .parent = flightLayer,
                                                           .anchor = {0.5f, 0.0f},
                                                           .position = {-300, 650},
                                                           .size = {10, 10}}));
    flight.targetPoint1 = engine::ui::RectOf(ui::MakeRect({.name = "FlightMidPath",
                                                           .parent = flightLayer,
                                                           .anchor = {0.5f, 0.3f},
                                                           .size = {10, 10}}));
    hub.skillFallingEffectView = flight;

    // ---- confetti ----------------------------------------------------------------------------
    // Paper squares shot up from both lower corners, near the camera so the arena's fog does
    // not wash them out; one burst per colour so each square keeps a clean colour.
    constexpr unsigned kConfettiColours[] = {0xff3b5c, 0xffd23f, 0x2ec4ff, 0x7bed4f};
    // Two sides with four colours each make eight particle systems, all handed to the robot
    // manager.
    for (float side : {-1.0f, 1.0f}) {
        // Restarts for each side, so left and right fire with the same delays; the side's prefix
        // keeps the object names distinct.
        int n = 0;
        for (unsigned colour : kConfettiColours) {
            GameObject& go = GameObject::Create(
                std::string(side < 0 ? "ConfettiLeft_" : "ConfettiRight_") + std::to_string(n));
            auto& ps = go.AddComponent<engine::ParticleSystem>();
            ps.looping = false;
            ps.playOnAwake = false;
            ps.duration = 0.4f;
            ps.rateOverTime = 0.0f;
            // With a rate of zero, particles come from this burst alone. The colours follow each
            // other at 0, 0.05, 0.10 and 0.15 seconds with 30 squares each, 120 per side. The last
            // delay must stay below the duration of 0.4 if colours are added.
            ps.bursts = {{0.05f * static_cast<float>(n), 30}};
            ps.startLifetime = {2.4f, 3.4f};
            ps.startSpeed = {6.0f, 10.5f};
            ps.startSize = {0.16f, 0.3f};
            ps.startRotation = {0.0f, 360.0f};
            ps.rotationSpeed = {-540.0f, 540.0f};
            ps.startColor = Color::Hex(colour);
            ps.gravityModifier = 0.3f;
            ps.shape = engine::ParticleShape::Cone;
            ps.angle = 20.0f;
            ps.radius = 0.4f;
            ps.sprite = engine::ParticleSprite::Square;
            ps.simulationSpace = engine::ParticleSpace::World;
            // side mirrors the placement, giving x = -4.2 on the left and 4.2 on the right.
            go.transform().SetLocalPosition({side * 4.2f, -4.5f, 11.0f});
            // -90 would point straight up, so -72 leans the cone forward a little. The turn is 22
            // degrees on the left and -22 on the right, which aims both fountains at the middle.
            go.transform().SetLocalEulerAngles({-72.0f, side * -22.0f, 0.0f});
            // Inactive and without play-on-awake, so confetti appears when the robot manager both
            // switches the object on and starts it.
            go.SetActive(false);
            robot.finalConfitie.emplace_back(ps);
            ++n;
        }
    }
    // Must match the names of the looping states added in FightFigureSettings.
    robot.playerDanceWhenEnemyComplete = {"Dance1", "Dance2"};

    // The fight panel is awake from the start so its manager hides it and sets its buttons up.
    fightPanel.SetActive(true);
}

}  // namespace content
