/*
 * Builds the robot encounter's skill panel and effects in code and hands references to the
 * components that run them. Effect and icon templates are registered under fixed names; the
 * builder then fills the given panel with a grid of identical slots, each a half-circle dial above
 * a tap button, and passes the registered names on to the falling-icon view and the effect
 * manager. Within a slot the dial's meter and the button manager hold each other. Slots start
 * inactive and transparent, so they stay unseen until something turns them on.
 */
#include "content/MidPathEncounter.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/GameEffects.h"
#include "content/UiKit.h"
#include "content/world/WorldKit.h"
#include "economy/MetterReward.h"
#include "engine/animation/Tween.h"
#include "engine/base/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "fight/SkillFallingEffectView.h"
#include "presentation/EffectManager.h"
#include "presentation/SelfDestruct.h"
#include "presentation/UIManager.h"
#include "runner/MidPathRobotButtonManager.h"
#include "runner/MidPathRobotPanel.h"
#include "runner/SmallRobotManager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
namespace eui = engine::ui;
namespace pal = ui::palette;

namespace {

// ---- dial pieces -----------------------------------------------------------------------------

// Lays its children out as slices of the upper half of the dial by sibling order, left to
// right, so a shuffle of the segments shows as a new pattern.
class DialSegments final : public engine::Component {
  public:
    // Sets rotation and fill afresh on each pass, so the layout depends on nothing but the number
    // and order of the children. With 6 children a slice is 30 degrees: child 0 is turned to 90,
    // child 1 to 60 and child 5 to -60, which ends at the right edge. A rotation given to a
    // segment by other code is overwritten here.
    void LateUpdate() override {
        Transform& t = transform();
        const int n = t.childCount();
        if (n == 0) return;
        const float slice = 180.0f / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            Transform* c = t.GetChild(i);
            // A slice fills clockwise from its top; turned so slice i starts where i - 1 ends.
            c->SetLocalEulerAngles({0.0f, 0.0f, 90.0f - slice * static_cast<float>(i)});
            // The fill is a fraction of the whole circle, hence 360 and not 180: a 30 degree slice
            // needs 1/12. A child without an Image is still turned.
            if (auto* image = c->gameObject().GetComponent<eui::Image>())
                image->SetFillAmount(slice / 360.0f);
        }
    }
};

// Makes one circle sprite on the first call and returns the same pointer afterwards, so slices,
// needle hub and count badge share it. Tint the Image that uses it, not the sprite, or all of them
// change together.
eui::SpritePtr Disc() {
    static const eui::SpritePtr s = [] {
        auto d = std::make_shared<eui::Sprite>();
        d->name = "MidPathDisc";
        d->shape = eui::Sprite::Shape::Circle;
        return eui::SpritePtr(d);
    }();
    return s;
}

// A filled circle slice centred on the dial's centre (the parent's pivot).
eui::Image& Slice(const std::string& name, Transform& parent, float diameter, Color color,
                  float fill) {
    // The anchor is the middle of the parent's bottom edge. On the dial that is its pivot; on a
    // hub, which has no size, it is the hub's single point. Slices on either kind of parent
    // therefore share one centre.
    eui::Image& image = ui::MakeImage({.name = name,
                                       .parent = parent,
                                       .anchor = {0.5f, 0.0f},
                                       .size = {diameter, diameter},
                                       .color = color,
                                       .sprite = Disc(),
                                       .raycastTarget = false});
    image.type = eui::Image::Type::Filled;
    // The fill starts at twelve o'clock and runs clockwise, so 0.5 covers the right half until the
    // caller turns it by 90 degrees into the upper half. DialSegments counts on the same start and
    // direction.
    image.fillMethod = eui::Image::FillMethod::Radial360;
    image.fillOrigin = eui::Image::FromTop;
    image.fillClockwise = true;
    image.SetFillAmount(fill);
    return image;
}

// A pivot at the dial's centre that children turn about.
GameObject& Hub(const std::string& name, Transform& parent) {
    return ui::MakeRect({.name = name, .parent = parent, .anchor = {0.5f, 0.0f}, .size = {0, 0}});
}

// One colour per segment, indexed without a check by the loop in BuildSlot: more than six segments
// need more entries here.
constexpr unsigned kSegmentColours[] = {0x3fbf6a, 0xf2c53d, 0x36a7d9, 0x8fd14f, 0xf08a3c, 0x5ac8b8};

// Makes the dial, then the button, then the manager, because the manager takes references to the
// parts made before it. The returned manager sits on the slot object and lives only as long as
// that object.
MidPathRobotButtonManager& BuildSlot(int index, Transform& grid, MidPathRobotPanel& panel) {
    GameObject& slot = ui::MakeRect({.name = "MidPathSkillButton_" + std::to_string(index),
                                     .parent = grid,
                                     .size = {300, 300}});
    auto& group = slot.AddComponent<eui::CanvasGroup>();
    // The slot is hidden twice, by this alpha and by SetActive(false) at the end. To show it, the
    // object must be activated and the alpha raised.
    group.alpha = 0.0f;

    // The dial stands above the button.
    GameObject& dial = ui::MakeRect({.name = "Dial",
                                     .parent = slot,
                                     .anchor = {0.5f, 1.0f},
                                     .position = {0, 40},
                                     .size = {640, 340},
                                     .pivot = {0.5f, 0.0f}});
    Transform& d = dial.transform();
    // Creation order layers the dial: rim, segments, wedge, face, needle. The rim's radius of 330
    // shows 20 units beyond the segments' 310, and the face of radius 150 covers their inner part,
    // so full slices read as a ring from 150 to 310.
    Slice("DialRim", d, 660, pal::kInk, 0.5f).transform().SetLocalEulerAngles({0, 0, 90});
    GameObject& segments = Hub("DialSegments", d);
    segments.AddComponent<DialSegments>();
    std::vector<engine::Ref<GameObject>> parts;
    for (int i = 0; i < 6; ++i) {
        // No angle is set here because DialSegments places the slices; the fill of 1/12 already
        // matches what it computes for six children.
        eui::Image& s = Slice("Segment_" + std::to_string(i), segments.transform(), 620,
                              Color::Hex(kSegmentColours[i]), 1.0f / 12.0f);
        parts.emplace_back(s.gameObject());
    }
    GameObject& wedge = Hub("MissWedge", d);
    // The slice is 20 degrees wide and turned back by 10, so it reaches 10 degrees to either side
    // of the wedge's axis. The rotation of MissWedge is thus the middle of the miss range.
    Slice("MissSlice", wedge.transform(), 640, pal::kBlood, 20.0f / 360.0f)
        .transform()
        .SetLocalEulerAngles({0, 0, 10});
    // Hangs from the wedge so that it turns with the red slice; its centre lies 25 units beyond
    // the rim.
    ui::MakeText({.name = "MissLabel",
                  .parent = wedge,
                  .anchor = {0.5f, 0.0f},
                  .position = {0, 355},
                  .size = {160, 60},
                  .text = "MISS",
                  .fontSize = 40,
                  .color = pal::kBlood,
                  .bold = true});
    Slice("DialFace", d, 300, pal::kNight, 0.5f).transform().SetLocalEulerAngles({0, 0, 90});
    GameObject& needle = Hub("Needle", d);
    // Pivoted at its lower end, so the bar swings about the dial's centre; its tip at 300 stays
    // inside the segments' radius of 310.
    ui::MakeImage({.name = "NeedleBar",
                   .parent = needle,
                   .anchor = {0.5f, 0.0f},
                   .size = {18, 300},
                   .pivot = {0.5f, 0.0f},
                   .color = pal::kBone,
                   .sprite = ui::Rounded(9),
                   .raycastTarget = false});
    ui::MakeImage({.name = "NeedleHub",
                   .parent = d,
                   .anchor = {0.5f, 0.0f},
                   .size = {70, 70},
                   .color = pal::kGold,
                   .sprite = Disc(),
                   .raycastTarget = false});

    // The meter gets the hubs, not the pictures on them. Angle 0 means straight up for both wedge
    // and needle, so their rotations can be compared directly.
    auto& meter = dial.AddComponent<MetterReward>();
    meter.missObjParent = wedge.transform();
    meter.Needle = needle.transform();

    // The tap target: the skill's picture.
    eui::Image& icon = ui::MakeImage({.name = "SkillTapButton",
                                      .parent = slot,
                                      .size = {250, 250},
                                      .color = Color::White(),
                                      .sprite = ui::Rounded(40)});
    auto& button = icon.gameObject().AddComponent<eui::Button>();
    // Overlaps the icon's upper right corner, so it must not take raycasts, or taps there would
    // miss the button.
    ui::MakeImage({.name = "SkillCountBadge",
                   .parent = slot,
                   .anchor = {0.9f, 0.9f},
                   .size = {96, 96},
                   .color = pal::kBlood,
                   .sprite = Disc(),
                   .raycastTarget = false});
    eui::Text& count = ui::MakeText({.name = "SkillCount",
                                     .parent = slot,
                                     .anchor = {0.9f, 0.9f},
                                     .size = {96, 96},
                                     .text = "1",
                                     .fontSize = 54,
                                     .bold = true});
    ui::MakeText({.name = "TapLabel",
                  .parent = slot,
                  .anchor = {0.5f, 0.0f},
                  .position = {0, -28},
                  .size = {500, 80},
                  .text = "TAP TO STRIKE",
                  .fontSize = 50,
                  .color = pal::kGold,
                  .bold = true});

    // The manager and the meter refer to each other, so they can be linked only once both exist.
    // The segments are handed over in creation order, which stays the same when their sibling
    // order changes.
    auto& manager = slot.AddComponent<MidPathRobotButtonManager>();
    manager.metterReward = meter;
    manager.misshitObjects = parts;
    manager.MPR = panel;
    manager.skillImage = icon;
    manager.counterText = count;
    manager.skillButton = button;
    manager.canvasGroup = group;
    meter.midPathRobotButtonManager = manager;
    slot.SetActive(false);
    return manager;
}

// ---- effects ------------------------------------------------------------------------------------

// Nuts and bolts thrown off a robot: small metal pieces hop away and roll to a stop.
class DebrisBurst final : public engine::Component {
  public:
    // Sends each piece to a random point around the burst, 1.5 to 4.5 units away and 0.3 below its
    // height: with a = 0 and r = 2 it lands 2 units along x. The position is read in Start, not in
    // the factory, so the burst can be placed first.
    void Start() override {
        auto& rng = engine::Random::Cosmetic();
        for (Transform* piece : transform().children()) {
            const float a = rng.Range(0.0f, 2.0f * engine::Mathf::PI);
            const float r = rng.Range(1.5f, 4.5f);
            const Vec3 to = transform().position() + Vec3(std::cos(a) * r, -0.3f, std::sin(a) * r);
            const float t = rng.Range(0.55f, 0.9f);
            engine::Tweens::Jump(*piece, to, rng.Range(1.5f, 3.5f), 1, t)
                .SetEase(engine::Ease::Linear);
            // The spin shares the hop's duration t, so a piece stops turning as it lands.
            // FastBeyond360 keeps the full angle, up to two turns per axis, where a shortest-path
            // rotation would cut it to half a turn or less.
            engine::Tweens::LocalRotate(*piece,
                                        {rng.Range(-720.0f, 720.0f), rng.Range(-720.0f, 720.0f),
                                         rng.Range(-720.0f, 720.0f)},
                                        t, engine::RotateMode::FastBeyond360);
        }
    }
};

void RegisterDebris() {
    engine::Templates::Register(kNutBoltDebris, []() -> GameObject& {
        GameObject& go = GameObject::Create(kNutBoltDebris);
        for (int i = 0; i < 12; ++i) {
            // Every third piece is a bolt: 12 pieces give 4 bolts (0, 3, 6, 9) and 8 nuts. The two
            // greys picked by parity show on the nuts alone.
            const bool bolt = i % 3 == 0;
            const unsigned steel = i % 2 == 0 ? 0x9aa3ad : 0xc7ccd3;
            world::Part(bolt ? "Bolt" : "Nut", &go.transform(), world::Prism(bolt ? 6 : 6),
                        world::Paint(bolt ? 0x6f7780 : steel),
                        Vec3(0.0f, 0.5f + 0.1f * static_cast<float>(i), 0.0f),
                        bolt ? Vec3(0.18f, 0.7f, 0.18f) : Vec3(0.42f, 0.18f, 0.42f));
        }
        go.AddComponent<DebrisBurst>();
        // Outlasts the slowest hop of 0.9 seconds, so the pieces lie still for a while before the
        // burst is removed.
        go.AddComponent<SelfDestruct>().selfdestruct_in = 2.5f;
        return go;
    });
}

void EncounterBurst(const char* name, unsigned from, unsigned to, int count, float speed,
                    float size) {
    // Speed and size are upper limits and each range starts at half of them: a speed of 9 gives
    // 4.5 to 9. The end colour has zero alpha, so particles fade out rather than vanish.
    RegisterBurst({.name = name,
                   .count = count,
                   .lifetime = {0.35f, 0.7f},
                   .speed = {speed * 0.5f, speed},
                   .size = {size * 0.5f, size},
                   .startColor = Color::Hex(from),
                   .startColorMax = Color::Hex(to),
                   .endColor = Color::Hex(to).WithAlpha(0.0f),
                   .endSizeFactor = 0.3f,
                   .gravity = 0.5f,
                   .radius = 0.6f});
}

void RegisterSkillIcon() {
    engine::Templates::Register(kMidPathSkillIcon, []() -> GameObject& {
        // Created without a parent, so the code that spawns it has to put it under a canvas.
        GameObject& go = eui::CreateUiObject(kMidPathSkillIcon, nullptr);
        eui::RectOf(go).sizeDelta = {200, 200};
        ui::MakeImage({.name = "Icon",
                       .parent = go,
                       .size = {200, 200},
                       .color = Color::White(),
                       .sprite = ui::Rounded(32),
                       .raycastTarget = false});
        return go;
    });
}

}  // namespace

SmallRobotSettings MidPathRobotSettings() {
    SmallRobotSettings s;
    // Beside the robot, in front of the runner: both figures side by side, looking down a
    // little (the camera itself is pitched in the rig).
    s.cameraPointPosition = {19.0f, 10.0f, 8.0f};
    // Position and yaw belong together. With yaw 0 along +z, the view line from x 19, z 8 crosses
    // x = 0 at about z = 1.5, just in front of the robot; moving the point alone would lose the
    // framing.
    s.cameraPointEuler = {0.0f, -109.0f, 0.0f};
    return s;
}

// Has to run before anything is spawned under these names, since BuildMidPathEncounter passes on
// names and registers nothing itself.
void RegisterMidPathTemplates() {
    RegisterDebris();
    EncounterBurst(kNutBoltSparks, 0xffe08a, 0xff8a2a, 18, 9.0f, 0.45f);
    EncounterBurst(kRobotHitHumanBurst, 0xff5a5a, 0xffd0a0, 22, 8.0f, 0.6f);
    RegisterSkillIcon();
}

// Meant to run once per panel: nothing already on it is looked up, so a second call would add
// another panel component, grid and set of slots. The returned pointers do not own what they point
// to.
MidPathEncounterParts BuildMidPathEncounter(GameObject& panelObject, GameObject& canvas,
                                            UIManager& hub, EffectManager& effects) {
    MidPathEncounterParts out;
    engine::World& world = engine::World::Current();
    // Paired with EndConstruction below by hand, with no guard object, so an early return added in
    // between would leave construction open.
    world.BeginConstruction();
    auto& panel = panelObject.AddComponent<MidPathRobotPanel>();
    out.panel = &panel;
    ui::MakeImage({.name = "MidPathTitlePlate",
                   .parent = panelObject,
                   .anchor = {0.5f, 0.47f},
                   .size = {960, 110},
                   .color = pal::kNight.WithAlpha(0.7f),
                   .sprite = ui::Rounded(55),
                   .raycastTarget = false});
    ui::MakeText({.name = "MidPathTitle",
                  .parent = panelObject,
                  .anchor = {0.5f, 0.47f},
                  .size = {1000, 90},
                  .text = "Stop the needle outside the red!",
                  .fontSize = 52,
                  .color = pal::kBone,
                  .bold = true});
    // MidPathSkillDropPoint repeats this anchor; move both together, or the icon lands away from
    // the button.
    GameObject& grid = ui::MakeRect({.name = "MidPathSkillGrid",
                                     .parent = panelObject,
                                     .anchor = {0.5f, 0.12f},
                                     .size = {1000, 320}});
    auto& layout = grid.AddComponent<eui::GridLayoutGroup>();
    // Must match the slot size in BuildSlot. Three cells and two gaps of 40 take 980 of the grid's
    // 1000 units.
    layout.cellSize = {300, 300};
    layout.spacing = {40, 0};
    layout.childAlignment = engine::ui::TextAnchor::MiddleCenter;
    panel.gridLayoutGroup = layout;
    for (int i = 0; i < kMidPathSkillSlots; ++i) {
        MidPathRobotButtonManager& b = BuildSlot(i, grid.transform(), panel);
        // The panel and the returned parts list the managers in the same order, so index i means
        // MidPathSkillButton_i in both.
        panel.sd.emplace_back(b);
        out.buttons.push_back(&b);
    }
    // The panel hides itself when it wakes.
    panelObject.SetActive(true);

    // The fight's icon view flies the mid-track icon too; a scene without one gets its own.
    SkillFallingEffectView* view = hub.skillFallingEffectView.get();
    // A view the hub already holds keeps its own icon template. The fallback is stored in the hub,
    // so a later call finds and reuses it.
    if (!view) {
        GameObject& viewObject = ui::MakeFullScreen("SkillFallingEffectView", canvas);
        view = &viewObject.AddComponent<SkillFallingEffectView>();
        view->iconTemplate = kMidPathSkillIcon;
        hub.skillFallingEffectView = *view;
    }
    // The icon lands where the shown button stands: the middle of the grid.
    view->targetPoint1 = eui::RectOf(ui::MakeRect({.name = "MidPathSkillDropPoint",
                                                   .parent = view->gameObject(),
                                                   .anchor = {0.5f, 0.12f},
                                                   .size = {0, 0}}));
    out.fallingView = view;
    world.EndConstruction();

    // Fills in only what is empty: a list with even one entry is left as it is, and effects set
    // earlier by the scene stay.
    if (effects.NutBoltEffects1.empty()) effects.NutBoltEffects1 = {kNutBoltDebris, kNutBoltSparks};
    if (effects.RobotHitHuman.empty()) effects.RobotHitHuman = kRobotHitHumanBurst;
    return out;
}

}  // namespace content
