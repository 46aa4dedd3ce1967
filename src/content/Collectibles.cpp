/*
 * Builds the golden-bone and collection visuals entirely in code. RegisterCollectibleTemplates
 * hands the builders to the template registry under fixed names, and the effects and screens refer
 * to each other by those names, so registration has to come before anything asks for one. The
 * other public functions build scene objects directly: the icon effects wired into the hub, the
 * level-end tally, and the material mapping that turns a runner's skeleton gold. One gold material
 * is shared by the track bone, the golden human and that mapping.
 */
#include "content/Collectibles.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "content/Figure.h"
#include "content/PhysicsLayers.h"
#include "content/UiKit.h"
#include "economy/CoinEffect_Midpath.h"
#include "economy/ParticleCollectionEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiParticles.h"
#include "presentation/IdleMotion.h"
#include "presentation/UIManager.h"
#include "track/BodyPartsTable.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/GoldBoneCalculator.h"
#include "track/GoldBonesManager.h"
#include "track/GoldenBoneMappingData.h"
#include "track/GoldenBoneProgress3DView.h"
#include "track/GoldenBoneProgressView.h"
#include "track/UnlockedBones.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Vec2;
using engine::Vec3;
namespace pal = ui::palette;

// Each string is both the name a template is registered under and the name of its root object. The
// effects and the progress screen store the same string to say which icon they use, so a change
// here has to reach them all.
constexpr const char* kCoinIcon = "CoinIcon_Fly";
constexpr const char* kGoldBoneIcon = "GoldBoneIcon_Fly";
constexpr const char* kBulletIcon = "BulletIcon_Fly";
// These code points lie in Unicode's private use area, so they show a picture only in a font that
// assigns one to them.
constexpr char32_t kGlyphDollar = 0xF155;
constexpr char32_t kGlyphBullet = 0xF135;
constexpr char32_t kGlyphStar = 0xF005;

const Color kGoldDeep = Color::Hex(0xc98a12);

// The golden human stands on a layer of its own that only its camera draws, so nothing of the
// level (the water reaches far) shows behind it.
constexpr int kGoldenHumanLayer = 8;

// Walks the children that exist at the time of the call. Anything attached later keeps its own
// layer, so this has to run after the whole tree is built.
void SetLayer(GameObject& root, int layer) {
    root.layer = layer;
    for (engine::Transform* child : root.transform().children())
        SetLayer(child->gameObject(), layer);
}

// The gold of the golden bones and the golden human: warm, with a little glow of its own so
// it reads as metal under the track's fog.
std::shared_ptr<Material> GoldMaterial() {
    // Created on the first call and then shared. Changing this material's colour at run time would
    // change everything gold at once.
    static std::shared_ptr<Material> gold = [] {
        auto m = Material::Create("GoldenBone", Color::Hex(0xffc531));
        m->emission = Color{0.30f, 0.20f, 0.02f, 1.0f};
        return m;
    }();
    return gold;
}

std::shared_ptr<Material> MaskMaterial() {
    static std::shared_ptr<Material> mask = [] {
        auto m = Material::Create("GoldenFillLine", Color{1.0f, 0.86f, 0.35f, 0.55f});
        // Unlit, so the fill line glows evenly whatever light falls on the figure.
        m->unlit = 1.0f;
        return m;
    }();
    return mask;
}

// Position and scale are local to the parent. The mesh and material are shared, not copied, so
// shapes given the same pointers can be drawn from one set of data, and a change to the material
// shows on all of them.
MeshRenderer& Shape(const std::string& name, engine::Transform& parent,
                    std::shared_ptr<engine::Mesh> mesh, const Vec3& position, const Vec3& scale,
                    const std::shared_ptr<Material>& mat) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<MeshRenderer>(std::move(mesh), mat);
    r.castShadows = false;
    return r;
}

// ---- the golden bone on the track ----------------------------------------------------------

GameObject& BuildGoldBone() {
    GameObject& root = GameObject::Create(kGoldBoneTemplate);
    root.layer = kGoldBoneLayer;
    KeepGoldBonesApart();
    root.AddComponent<GoldBonesManager>();
    // Deeper than the runner moves in a 100 ms frame (speedd 32: 3.2 units) whichever way the
    // track and the sway turn it, so no frame steps over it.
    root.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDef{.center = {0, 0, 0}, .size = Vec3(3.6f), .isTrigger = true});
    GameObject& model = GameObject::Create("Model", &root.transform());
    // Only the model is tilted. The trigger sits on the root, so its box keeps its size and
    // direction whatever is done to the look of the bone.
    model.transform().SetLocalEulerAngles({0.0f, 0.0f, 28.0f});
    // The meshes are made once, on the first golden bone, and reused by each later one.
    static const auto capsule = engine::Mesh::Capsule(0.5f, 2.0f);
    static const auto sphere = engine::Mesh::Sphere(16);
    const auto gold = GoldMaterial();
    // A shaft along X with two knobs at each end.
    GameObject& shaft =
        Shape("Shaft", model.transform(), capsule, {0, 0, 0}, {0.4f, 1.0f, 0.4f}, gold)
            .gameObject();
    // The capsule is long along Y, so a quarter turn about Z lays it along X, between the knobs at
    // x = -1 and x = 1. Its scale is applied before the turn, which is why Y, left at 1.0, still
    // means length while X and Z set the thickness.
    shaft.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    for (float x : {-1.0f, 1.0f})
        for (float y : {-0.2f, 0.2f})
            Shape("Knob", model.transform(), sphere, {x, y, 0.0f}, Vec3(0.55f), gold);
    return root;
}

// ---- flying icons ---------------------------------------------------------------------------

engine::ui::SpritePtr GlyphSprite(char32_t glyph, Color color, Color iconColor, float iconScale,
                                  engine::ui::Sprite::Shape shape) {
    // Makes a sprite from a plain shape with a glyph over it, so no image file is needed. Passing
    // a clear `color` hides the shape and leaves just the glyph. Callers keep the result in a
    // function static, so repeated icons share one sprite.
    auto s = std::make_shared<engine::ui::Sprite>();
    s->name = "Glyph";
    s->shape = shape;
    s->color = color;
    s->icon = glyph;
    s->iconColor = iconColor;
    s->iconScale = iconScale;
    return s;
}

// The icon starts without a parent; whoever uses it attaches it where it is needed.
GameObject& IconRoot(const char* name, float size) {
    GameObject& go = engine::ui::CreateUiObject(name, nullptr);
    auto& r = engine::ui::RectOf(go);
    r.sizeDelta = {size, size};
    return go;
}

// Keeps icons from catching clicks or touches meant for the interface beneath them. It visits the
// graphics already present, so builders call it after adding their last child.
void NoPointer(GameObject& root) {
    for (auto* g : root.GetComponentsInChildren<engine::ui::Graphic>(true))
        g->raycastTarget = false;
}

GameObject& BuildCoinIcon() {
    constexpr float size = 84.0f;
    GameObject& root = IconRoot(kCoinIcon, size);
    auto& rim = root.AddComponent<engine::ui::Image>();
    rim.color = kGoldDeep;
    // A corner radius of half the side turns the square into a circle: 42 on a side of 84. The
    // face drawn over it is 67.2 wide, which leaves a rim of 8.4 all round.
    rim.sprite = ui::Rounded(size * 0.5f);
    static const auto face =
        GlyphSprite(kGlyphDollar, pal::kGold, kGoldDeep, 0.6f, engine::ui::Sprite::Shape::Circle);
    ui::MakeImage(
        {.name = "Face", .parent = root, .size = {size * 0.8f, size * 0.8f}, .sprite = face});
    NoPointer(root);
    return root;
}

// A bone: a bar with two knobs at each end, tilted.
void BoneShape(GameObject& parent, float size, Color color) {
    // All measures are fractions of `size`, so one drawing serves both the 110 flying icon and the
    // 100 icon on the progress screen. At 100 the shaft is 70 by 22, with knobs 26 across centred
    // at 38 to either side and 11 up and down. The tilt is on this inner rect, which leaves the
    // parent upright.
    GameObject& bone = ui::MakeRect({.name = "Bone", .parent = parent, .size = {size, size}});
    bone.transform().SetLocalEulerAngles({0, 0, 35});
    ui::MakeImage({.name = "Shaft",
                   .parent = bone,
                   .size = {size * 0.7f, size * 0.22f},
                   .color = color,
                   .sprite = ui::Rounded(size * 0.1f)});
    const float k = size * 0.26f;
    for (float x : {-0.38f, 0.38f})
        for (float y : {-0.11f, 0.11f})
            ui::MakeImage({.name = "Knob",
                           .parent = bone,
                           .position = {x * size, y * size},
                           .size = {k, k},
                           .color = color,
                           .sprite = ui::Rounded(k * 0.5f)});
}

GameObject& BuildGoldBoneIcon() {
    constexpr float size = 110.0f;
    GameObject& root = IconRoot(kGoldBoneIcon, size);
    BoneShape(root, size, pal::kGold);
    NoPointer(root);
    return root;
}

GameObject& BuildBulletIcon() {
    constexpr float size = 80.0f;
    GameObject& root = IconRoot(kBulletIcon, size);
    // The clear background leaves only the glyph visible, so this icon needs no separate face or
    // rim.
    static const auto bullet = GlyphSprite(kGlyphBullet, Color::Clear(), pal::kGold, 0.9f,
                                           engine::ui::Sprite::Shape::Rectangle);
    root.AddComponent<engine::ui::Image>().sprite = bullet;
    NoPointer(root);
    return root;
}

// Sparks where an icon lands: a few small gold stars that spread and fade.
engine::ui::UiParticleSystem& Sparks(GameObject& parent, Color color) {
    GameObject& go = ui::MakeFullScreen("LandingSparks", parent);
    auto& fx = go.AddComponent<engine::ui::UiParticleSystem>();
    static const auto star = GlyphSprite(kGlyphStar, Color::Clear(), Color::White(), 1.0f,
                                         engine::ui::Sprite::Shape::Rectangle);
    fx.sprite = star;
    fx.color = color;
    fx.startSpeed = engine::MinMax(180.0f, 320.0f);
    fx.startSize = engine::MinMax(22.0f, 36.0f);
    fx.startLifetime = engine::MinMax(0.3f, 0.5f);
    fx.rotationSpeed = engine::MinMax(-180.0f, 180.0f);
    fx.drag = 4.0f;
    fx.endSizeFactor = 0.3f;
    // The end colour keeps the same red, green and blue and drops only alpha, so the sparks turn
    // transparent without darkening on the way.
    fx.endColor = Color{color.r, color.g, color.b, 0.0f};
    fx.fadeColor = true;
    fx.maxParticles = 120;
    return fx;
}

// ---- the golden human -------------------------------------------------------------------------

bool IsBonePart(const BodyPartDef& def) {
    return def.group == "bone";
}

// Compares with a tolerance because colours may have been through 8-bit rounding: one step of
// 1/255 is about 0.0039 and still matches, while two steps do not. Alpha is ignored.
bool SameColour(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.004f && std::abs(a.g - b.g) < 0.004f &&
           std::abs(a.b - b.b) < 0.004f;
}

GameObject& BuildGoldenHuman() {
    const BodyPartsTable& table = BodyPartsTable::Game();
    GameObject& root = GameObject::Create(kGoldenHumanTemplate);
    auto& view = root.AddComponent<GoldenBoneProgress3DView>();

    // Only the figure hangs under the turntable. The camera and the fill line are attached to the
    // root, so they stay still while the figure turns.
    GameObject& turntable = GameObject::Create("Turntable", &root.transform());
    auto& spin = turntable.AddComponent<ConstantRotation>();
    spin.speed = 30.0f;
    spin.target = turntable.transform();
    std::vector<engine::Ref<UnlockedBones>> parts;
    // Fills `parts` with references to the figure's unlockable parts, which the loop below sorts
    // into skeleton and the rest.
    GameObject& figure = BuildUnlockFigure(&turntable.transform(), &parts);
    figure.name = "GoldenHumanFigure";

    float top = 0.0f;
    for (const auto& ref : parts) {
        UnlockedBones* part = ref.get();
        if (!part) continue;
        // boneNumber is used as an index with no range check, so the figure's builder must give
        // each part a number that exists in the table.
        const BodyPartDef& def = table.parts[static_cast<std::size_t>(part->boneNumber)];
        if (!IsBonePart(def)) continue;
        // Skeleton parts are switched on here, whatever state the figure was built in. Other parts
        // are skipped and keep theirs.
        part->gameObject().SetActive(true);
        for (MeshRenderer* r : part->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
            // This is a world position. It can serve as a height above the root because the root
            // is still at the origin while it is being built.
            const Vec3 at = r->transform().position();
            // Takes the top of a piece as its centre plus half its Y scale, treating the mesh as
            // one unit tall: a centre at 7.0 with a scale of 0.5 gives 7.25. This comes before the
            // colour test so that pieces which never turn gold still count towards the height.
            top = std::max(top, at.y + 0.5f * r->transform().lossyScale().y);
            // A part can also carry pieces in other colours. Only those whose material has the
            // part's own table colour are to turn gold.
            if (!r->sharedMaterial || !SameColour(r->sharedMaterial->color, def.color)) continue;
            // Keeps the piece's present material beside the gold one, so the view has both looks
            // to hand for each piece.
            view.fillParts.push_back({r, r->sharedMaterial, GoldMaterial()});
        }
    }

    // The fill line: a thin glowing disc at the height the gold has reached.
    static const auto disc = engine::Mesh::Cylinder(24);
    GameObject& mask = Shape("GoldFillLine", root.transform(), disc, {0, 0, 0}, {3.2f, 0.03f, 3.2f},
                             MaskMaterial())
                           .gameObject();
    view.maskingObject = mask;
    // The line's two end points lie slightly outside the figure, 0.05 below the ground and 0.05
    // above the measured top, so at neither end does the disc cut through a bone.
    view.startPos = {0.0f, -0.05f, 0.0f};
    view.endPos = {0.0f, top + 0.05f, 0.0f};
    // Sets the empty state only now that the fill parts, the disc and both end points are in
    // place.
    view.UpdateProgress(0.0f);

    GameObject& camObject = GameObject::Create("GoldenHumanCamera", &root.transform());
    camObject.transform().SetLocalPosition({0.0f, 4.2f, 13.5f});
    camObject.transform().LookAt({0.0f, 3.7f, 0.0f});
    auto& cam = camObject.AddComponent<engine::Camera>();
    cam.fieldOfView = 36.0f;
    cam.nearClipPlane = 1.0f;
    cam.farClipPlane = 40.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = Color::Hex(0x1d2140);
    // The camera draws this one layer and nothing else, so the solid background colour fills the
    // rest of its picture.
    cam.cullingMask = engine::LayerMask::Bit(kGoldenHumanLayer);
    // Under the main camera if it ever draws to the screen before its view takes it.
    cam.depth = -10.0f;
    // Comes last so that the figure, the fill line and the camera object are all in the tree and
    // get the layer. A piece added after this would be invisible to the camera until its layer is
    // set too.
    SetLayer(root, kGoldenHumanLayer);
    return root;
}

// ---- the progress screen ----------------------------------------------------------------------

GameObject& BuildGoldBonePanel() {
    // Children are added from back to front: the backdrop first, then the text and the figure, and
    // the confetti last so that it falls over everything. Moving a block changes what covers what.
    GameObject& root = ui::MakeFullScreen(kGoldBonePanelTemplate, nullptr);
    auto& view = root.AddComponent<GoldenBoneProgressView>();
    // These are template names, not objects. The screen can be built before any icon or golden
    // human exists, as long as both names are registered by the time the view asks for them.
    view.boneTemplate = kGoldBoneIcon;
    view.goldenBoneProgress3DViewTemplate = kGoldenHumanTemplate;
    view.maxParticleToEmit = 10;

    auto& backdrop = ui::MakeImage({.name = "Backdrop",
                                    .parent = root,
                                    .size = {0, 0},
                                    .color = Color{0.05f, 0.06f, 0.12f, 0.985f}});
    // Stretching replaces the zero size given above, so the backdrop follows the screen whatever
    // its shape.
    engine::ui::RectOf(backdrop.gameObject()).StretchToParent();

    ui::MakeText({.name = "Title",
                  .parent = root,
                  .anchor = {0.5f, 1.0f},
                  .position = {0, -250},
                  .size = {1000, 130},
                  .text = "GOLDEN HUMAN",
                  .fontSize = 96,
                  .color = pal::kGold,
                  .bold = true});

    // The balance, top left.
    auto& pill = ui::MakeImage({.name = "PanelCoinsPill",
                                .parent = root,
                                .anchor = {0.0f, 1.0f},
                                .position = {40, -90},
                                .size = {360, 110},
                                .pivot = {0.0f, 0.5f},
                                .color = Color{0, 0, 0, 0.45f},
                                .sprite = ui::Rounded(55),
                                .raycastTarget = false});
    // Calls the builder directly to reuse the flying coin as a still picture, so the coin beside
    // the balance matches the ones that fly.
    GameObject& coin = BuildCoinIcon();
    coin.transform().SetParent(&pill.transform(), false);
    auto& coinRect = engine::ui::RectOf(coin);
    // Anchors the coin to the middle of the pill's left edge. The offset of 55 is half the pill's
    // height of 110 and equals its corner radius, so the coin sits centred in the rounded end.
    coinRect.anchorMin = coinRect.anchorMax = {0.0f, 0.5f};
    coinRect.anchoredPosition = {55, 0};
    view.mainCoins = &ui::MakeText({.name = "PanelCoins",
                                    .parent = pill,
                                    .anchor = {0.0f, 0.5f},
                                    .position = {110, 0},
                                    .size = {240, 90},
                                    .pivot = {0.0f, 0.5f},
                                    .text = "0",
                                    .fontSize = 58,
                                    .color = Color::White(),
                                    .alignment = engine::ui::TextAnchor::MiddleLeft,
                                    .bold = true});

    // The golden human, seen by its own camera.
    GameObject& frame = ui::MakeRect(
        {.name = "GoldenHumanFrame", .parent = root, .position = {0, 130}, .size = {820, 1060}});
    // A filled shape, not an outline. It is 16 larger than the 820 by 1060 frame in each direction
    // and lies behind the camera view, so only a rim 8 wide shows around the picture.
    auto& border = ui::MakeImage({.name = "Border",
                                  .parent = frame,
                                  .size = {836, 1076},
                                  .color = pal::kGold,
                                  .sprite = ui::Rounded(40),
                                  .raycastTarget = false});
    (void)border;
    // No camera is assigned here. The golden human brings its own, and the view receives this
    // surface through figureView to join the two.
    GameObject& humanView = engine::ui::CreateUiObject("GoldenHumanView", &frame.transform());
    engine::ui::RectOf(humanView).StretchToParent();
    auto& cameraView = humanView.AddComponent<engine::ui::CameraView>();
    cameraView.raycastTarget = false;
    view.figureView = cameraView;
    // A bare marker with nothing to draw, set 40 above the middle of the frame. It gives the view
    // a point on the figure as targetPos.
    GameObject& target = ui::MakeRect(
        {.name = "GoldenHumanTarget", .parent = frame, .position = {0, 40}, .size = {10, 10}});
    view.targetPos = target.transform();

    view.goldenHumanProgress = &ui::MakeText({.name = "GoldenHumanProgress",
                                              .parent = root,
                                              .position = {0, -500},
                                              .size = {600, 150},
                                              .text = "0%",
                                              .fontSize = 120,
                                              .color = pal::kGold,
                                              .bold = true});

    // The level's golden bones: the icons leave from here.
    auto& count = ui::MakeImage({.name = "CollectedGoldenBonesPill",
                                 .parent = root,
                                 .position = {0, -650},
                                 .size = {320, 120},
                                 .color = Color{0, 0, 0, 0.45f},
                                 .sprite = ui::Rounded(60),
                                 .raycastTarget = false});
    GameObject& boneIcon = ui::MakeRect({.name = "BoneIcon",
                                         .parent = count,
                                         .anchor = {0.0f, 0.5f},
                                         .position = {70, 0},
                                         .size = {100, 100}});
    BoneShape(boneIcon, 100.0f, pal::kGold);
    // The icon doubles as the starting point, so moving it in the layout moves the start of the
    // flight with it.
    view.startPos = boneIcon.transform();
    view.goldenBoneCollectedText = &ui::MakeText({.name = "CollectedGoldenBones",
                                                  .parent = count,
                                                  .anchor = {0.0f, 0.5f},
                                                  .position = {140, 0},
                                                  .size = {160, 100},
                                                  .pivot = {0.0f, 0.5f},
                                                  .text = "0",
                                                  .fontSize = 70,
                                                  .color = Color::White(),
                                                  .alignment = engine::ui::TextAnchor::MiddleLeft,
                                                  .bold = true});

    // The button gets no click handler here; the view is given the button itself.
    view.nextButton = &ui::MakeButton({.name = "NextButton",
                                       .parent = root,
                                       .position = {0, -810},
                                       .size = {460, 140},
                                       .sprite = ui::Rounded(70),
                                       .label = "NEXT"});

    // Confetti over everything when the golden human is complete: gold, pink and sky blue
    // thrown up and inwards from the two lower corners.
    struct Thrower {
        const char* name;
        Vec2 anchor;
        float direction;
        Color color;
    };
    // Directions are angles measured from the right, with 90 straight up. The right-hand pair
    // mirrors the left-hand one: 180 - 65 = 115 and 180 - 75 = 105, so both sides lean towards the
    // middle.
    const Thrower throwers[] = {
        {"ConfettiGoldLeft", {0.08f, 0.28f}, 65.0f, pal::kGold},
        {"ConfettiPinkLeft", {0.08f, 0.28f}, 75.0f, Color::Hex(0xff6fa8)},
        {"ConfettiGoldRight", {0.92f, 0.28f}, 115.0f, pal::kGold},
        {"ConfettiBlueRight", {0.92f, 0.28f}, 105.0f, Color::Hex(0x5fd3ff)}};
    for (const Thrower& t : throwers) {
        GameObject& go =
            ui::MakeRect({.name = t.name, .parent = root, .anchor = t.anchor, .size = {20, 20}});
        auto& confetti = go.AddComponent<engine::ui::UiParticleSystem>();
        confetti.sprite = ui::Rounded(4);
        confetti.color = t.color;
        confetti.startSpeed = engine::MinMax(1300.0f, 2100.0f);
        confetti.startSize = engine::MinMax(18.0f, 32.0f);
        confetti.startLifetime = engine::MinMax(2.0f, 2.8f);
        confetti.rotationSpeed = engine::MinMax(-360.0f, 360.0f);
        confetti.direction = t.direction;
        confetti.spread = 30.0f;
        confetti.gravity = 1400.0f;
        confetti.drag = 1.2f;
        // As with the landing sparks, only alpha goes to zero, so each piece keeps its hue while
        // it fades.
        confetti.endColor = Color{t.color.r, t.color.g, t.color.b, 0.0f};
        confetti.fadeColor = true;
        view.confetti.emplace_back(confetti);
    }
    return root;
}

// ---- the mid-path coin burst -----------------------------------------------------------------

GameObject& BuildCoinEffectMidpath() {
    GameObject& root = ui::MakeFullScreen(kCoinEffectMidpathTemplate, nullptr);
    auto& fx = root.AddComponent<CoinEffect_Midpath>();
    fx.CoinImage = kCoinIcon;
    GameObject& starts = ui::MakeRect({.name = "Positions", .parent = root, .size = {0, 0}});
    for (int i = 0; i < 6; ++i) {
        // Spaces six points 150 apart and centred on zero: -375, -225, -75, 75, 225 and 375. A
        // different count needs a new first value to stay centred. The height alternates between
        // -200 and -160, so the row looks less rigid.
        const float x = -375.0f + 150.0f * static_cast<float>(i);
        ui::MakeRect({.name = "Start_" + std::to_string(i),
                      .parent = starts,
                      .position = {x, -200.0f + 40.0f * static_cast<float>(i % 2)},
                      .size = {10, 10}});
    }
    // The effect is given the container, not a list, so the starting points are its children.
    // Another child placed under it would sit among them.
    fx.Positions = starts;
    // Measured from the top left corner. It is the same spot as the coin in the progress screen's
    // balance pill, whose left edge is at 40 with the coin 55 further in: 40 + 55 = 95, at a
    // height of -90.
    fx.EndPosition = ui::MakeRect({.name = "EndPosition",
                                   .parent = root,
                                   .anchor = {0.0f, 1.0f},
                                   .position = {95, -90},
                                   .size = {10, 10}});
    return root;
}

ParticleCollectionEffect* BuildEffect(GameObject& canvas, const char* name,
                                      engine::ui::RectTransform* target, const char* icon,
                                      Vec2 spread, Color sparks) {
    // Without a counter to fly to nothing is created, and the caller gets null. This check has to
    // stay ahead of MakeFullScreen, or an unused object would be left on the canvas.
    if (!target) return nullptr;
    GameObject& go = ui::MakeFullScreen(name, canvas);
    auto& fx = go.AddComponent<ParticleCollectionEffect>();
    fx.particleTemplate = icon;
    fx.targetPosition = target;
    // A small rect that marks where the icons set out from. It belongs to this effect alone, so
    // moving it does not disturb the others.
    fx.fromPosition = ui::MakeRect({.name = "From", .parent = go, .size = {10, 10}})
                          .GetComponent<engine::ui::RectTransform>();
    // `spread` is the reach to each side, not the full width: 45 gives a range from -45 to 45, and
    // 0 makes all icons start from the same point.
    fx.randomRangeForFromPositionX = {-spread.x, spread.x};
    fx.randomRangeForFromPositionY = {-spread.y, spread.y};
    fx.canvas = canvas.GetComponent<engine::ui::Canvas>();
    fx.landingBurst = Sparks(go, sparks);
    return &fx;
}

}  // namespace

// Passes the builder functions themselves, not finished objects. The icon names must be among them
// because the effects and the progress screen keep only the names.
void RegisterCollectibleTemplates() {
    engine::Templates::Register(kGoldBoneTemplate, BuildGoldBone);
    engine::Templates::Register(kCoinIcon, BuildCoinIcon);
    engine::Templates::Register(kGoldBoneIcon, BuildGoldBoneIcon);
    engine::Templates::Register(kBulletIcon, BuildBulletIcon);
    engine::Templates::Register(kGoldenHumanTemplate, BuildGoldenHuman);
    engine::Templates::Register(kGoldBonePanelTemplate, BuildGoldBonePanel);
    engine::Templates::Register(kCoinEffectMidpathTemplate, BuildCoinEffectMidpath);
}

// Collects the distinct bone materials of a figure and pairs each with the shared gold. The figure
// itself is only read. It should still wear its normal colours, because a piece whose material no
// longer matches the table colour is passed over.
std::shared_ptr<const GoldenBoneMappingData> GoldenBoneMappingFrom(const CharacterView& body) {
    const BodyPartsTable& table = BodyPartsTable::Game();
    auto data = std::make_shared<GoldenBoneMappingData>();
    for (const auto& ref : body.AllBones()) {
        const Bones* part = ref.get();
        // Parts that are gone, or whose number has no row in the table, are skipped before the
        // number is used as an index.
        if (!part || part->boneNumber < 0 ||
            part->boneNumber >= static_cast<int>(table.parts.size()))
            continue;
        const BodyPartDef& def = table.parts[static_cast<std::size_t>(part->boneNumber)];
        if (!IsBonePart(def)) continue;
        for (const auto& mesh : part->meshes) {
            const MeshRenderer* r = mesh.get();
            if (!r || !r->sharedMaterial || !SameColour(r->sharedMaterial->color, def.color))
                continue;
            // Compares material pointers, not colours, so a material shared by many bones is
            // listed once. The entry carries the number of the first part that used it: if parts 3
            // and 7 share one, only 3 is recorded.
            const bool known =
                std::any_of(data->mappings.begin(), data->mappings.end(),
                            [&](const auto& m) { return m.whiteMaterial == r->sharedMaterial; });
            if (known) continue;
            data->mappings.push_back({static_cast<EnumManager::GateBones>(part->boneNumber),
                                      r->sharedMaterial, GoldMaterial()});
        }
    }
    return data;
}

CollectionEffects BuildCollectionEffects(const CollectionEffectTargets& targets, UIManager* hub) {
    CollectionEffects out;
    // The second argument orders the canvases: 40 here, 60 for the level-end tally, so the tally
    // lies above the flying icons.
    GameObject& canvas = ui::MakeCanvas("CollectionEffects", 40);
    out.canvas = canvas;
    const Color sparkGold = Color::Hex(0xffe58a);
    // Coins and bullets scatter around their starting point, while golden bones have no spread and
    // leave from exactly one place.
    out.coins = BuildEffect(canvas, "MainCashCollectionEffect", targets.coins, kCoinIcon,
                            {45.0f, 45.0f}, sparkGold);
    out.goldenBones = BuildEffect(canvas, "GoldBoneCollectionEffect", targets.goldenBones,
                                  kGoldBoneIcon, {0.0f, 0.0f}, sparkGold);
    out.bullets = BuildEffect(canvas, "BulletCollectionEffect", targets.bullets, kBulletIcon,
                              {20.0f, 20.0f}, Color::White());
    // The hub is optional. When there is one, all three fields are written, so an effect that was
    // not built for lack of a target clears its field to null.
    if (hub) {
        hub->mainCashCollectionEffect = out.coins;
        hub->goldBoneCollectionEffect = out.goldenBones;
        hub->bulletCollectionEffect = out.bullets;
    }
    return out;
}

GoldBoneCalculator& BuildGoldBoneCalculator(int totalBonesCounter) {
    GameObject& canvas = ui::MakeCanvas("GoldBoneCalculator", 60);
    auto& calc = canvas.AddComponent<GoldBoneCalculator>();
    calc.goldBonePanel = kGoldBonePanelTemplate;
    calc.totalBonesCounter = totalBonesCounter;
    // Switched off only after the component has its panel name and bone total, so both are already
    // set when the level-end flow enables it.
    canvas.SetActive(false);
    return calc;
}

}  // namespace content
