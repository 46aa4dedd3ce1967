/*
 * Assembles a small scene entirely in code: render settings, camera and light, ground, a turning
 * box, scattered props, sparkles and a control panel. BuildDemoScene does the work between
 * BeginConstruction and EndConstruction, using small helpers for meshes, sprites and UI
 * rectangles. Two things link the scene to its panel: the slider writes the spin speed that
 * DemoSpinner reads in its Update, and the button changes the colour of the material the box is
 * drawn with. The box and its material must therefore exist before BuildDemoUi is called.
 */
#include "content/DemoScene.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Ui.h"

namespace content {
namespace {

using namespace engine;

// Turns the box and bobs it; holding the pointer spins it faster.
class DemoSpinner final : public Component {
  public:
    // Public because the panel's slider writes it, in the range 0 to 360; at 0 the box stops
    // turning but still bobs.
    float degreesPerSecond = 60.0f;
    void Update() override {
        // At the default of 60 a held button gives 240 degrees per second. The stored speed is
        // left alone, so releasing the button returns to the slider's value.
        const float speed = Input::GetMouseButton(0) ? degreesPerSecond * 4.0f : degreesPerSecond;
        // Scaled by the frame time, so the turn rate does not depend on the frame rate.
        angle_ += speed * Time::deltaTime();
        transform().SetLocalEulerAngles({0.0f, angle_, 0.0f});
        const Vec3 p = transform().localPosition();
        // The height is set outright rather than added to: it swings between 0.95 and 1.25, one
        // cycle taking about 3.14 seconds. Only x and z of the object's placement survive, so
        // moving the box up means changing the 1.1 here as well as in BuildDemoScene.
        transform().SetLocalPosition({p.x, 1.1f + 0.15f * std::sin(Time::time() * 2.0f), p.z});
    }

  private:
    float angle_ = 35.0f;
};

// Position and scale are local, so they count from the parent when one is given, as Tree does for
// its trunk and crown.
GameObject& Prop(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                 Vec3 pos, Vec3 scale, Transform* parent = nullptr) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalScale(scale);
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return go;
}

// The root keeps its own scale; size multiplies both the offsets and the scales of the parts, so
// the proportions hold. At size 1.3 the trunk's centre sits at 0.78 and the crown's at 2.21.
void Tree(const std::shared_ptr<Material>& trunk, const std::shared_ptr<Material>& crown, Vec3 at,
          float size) {
    GameObject& root = GameObject::Create("Tree");
    root.transform().SetPosition(at);
    Prop("Trunk", Mesh::Cylinder(8), trunk, {0, 0.6f * size, 0}, Vec3(0.25f, 0.6f, 0.25f) * size,
         &root.transform());
    Prop("Crown", Mesh::Sphere(8), crown, {0, 1.7f * size, 0}, Vec3(1.3f, 1.5f, 1.3f) * size,
         &root.transform());
}

// Makes a new sprite on each call, so changing one widget's sprite leaves the others alone.
// Passing nullopt for bottom, as the slider's track does, gives no second colour.
ui::SpritePtr Rounded(Color top, std::optional<Color> bottom, float radius) {
    auto sp = std::make_shared<ui::Sprite>();
    sp->shape = ui::Sprite::Shape::RoundedRectangle;
    sp->cornerRadius = radius;
    sp->color = top;
    sp->bottomColor = bottom;
    return sp;
}

// Anchors are fractions of the parent. Where the two anchors coincide, size is the real extent;
// where they span the parent, it is added to that span, so a negative size acts as a margin. A
// width of -72 across a 1080 wide canvas gives 1008, or 36 free on either side.
GameObject& UiChild(const char* name, Transform& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                    Vec2 pos, Vec2 size) {
    GameObject& go = ui::CreateUiObject(name, &parent);
    ui::RectTransform& r = ui::RectOf(go);
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return go;
}

ui::Text& AddText(GameObject& go, std::string text, int size, Color color, bool bold = false) {
    ui::Text& t = go.AddComponent<ui::Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.alignment = ui::TextAnchor::MiddleCenter;
    // Text does not catch the pointer, so a press on the button's label goes to the button
    // beneath.
    t.raycastTarget = false;
    return t;
}

// Used both for the first text and by the slider's listener, so the two always agree. The value is
// rounded to a whole number, 59.6 showing as 60, and the tag colours just the number.
std::string SpeedText(float v) {
    return "Spin speed <color=#e8574a>" + std::to_string(static_cast<int>(std::lround(v))) +
           "</color> \u00b0/s";
}

// A panel at the bottom: a title, a hint, a slider for the spin speed and a button that
// recolours the box through its shared material.
void BuildDemoUi(DemoSpinner& spinner, std::shared_ptr<Material> boxMaterial) {
    GameObject& canvasGo = ui::CreateUiObject("Canvas", nullptr);
    ui::Canvas& canvas = canvasGo.AddComponent<ui::Canvas>();
    // All positions and sizes in this function are in units of this portrait resolution.
    canvas.referenceResolution = {1080.0f, 1920.0f};
    Transform& root = canvasGo.transform();

    GameObject& panel = UiChild("Panel", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 48}, {-72, 470});
    panel.AddComponent<ui::Image>().sprite =
        Rounded(Color{1, 1, 1, 0.93f}, Color{0.95f, 0.94f, 0.96f, 0.93f}, 36.0f);
    Transform& p = panel.transform();

    // The rows hang from the panel's top edge by their own top edge, so y is the distance down.
    // The title covers 28 to 92, the hint 92 to 136, the speed 160 to 210 and the slider 232 to
    // 260. The button stands 44 above the bottom, its top 314 down the 470 high panel. A new row
    // has to fit into these gaps.
    AddText(UiChild("Title", p, {0, 1}, {1, 1}, {0.5f, 1}, {0, -28}, {-60, 64}), "Engine demo", 46,
            Color::Hex(0x2b2f3a), true);
    AddText(UiChild("Hint", p, {0, 1}, {1, 1}, {0.5f, 1}, {0, -92}, {-60, 44}),
            "Hold the mouse anywhere to spin faster", 28, Color::Hex(0x7a7f8c));

    ui::Text& speed = AddText(UiChild("Speed", p, {0, 1}, {1, 1}, {0.5f, 1}, {0, -160}, {-60, 50}),
                              SpeedText(spinner.degreesPerSecond), 34, Color::Hex(0x2b2f3a));

    // Slider: a track, a fill stretched to the value and a round handle.
    GameObject& sliderGo = UiChild("Slider", p, {0, 1}, {1, 1}, {0.5f, 1}, {0, -232}, {-140, 28});
    sliderGo.AddComponent<ui::Image>().sprite = Rounded(Color::Hex(0xdfe2ea), std::nullopt, 14);
    GameObject& fill =
        UiChild("Fill", sliderGo.transform(), {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    auto& fillImg = fill.AddComponent<ui::Image>();
    fillImg.sprite = Rounded(Color::Hex(0xf08a5d), Color::Hex(0xe8574a), 14);
    fillImg.raycastTarget = false;
    GameObject& handle = UiChild("Handle", sliderGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                 {0.5f, 0.5f}, {0, 0}, {64, 64});
    auto hs = std::make_shared<ui::Sprite>();
    hs->shape = ui::Sprite::Shape::Circle;
    hs->color = Color::White();
    hs->bottomColor = Color::Hex(0xe9ebf0);
    auto& handleImg = handle.AddComponent<ui::Image>();
    handleImg.sprite = hs;
    ui::Slider& slider = sliderGo.AddComponent<ui::Slider>();
    slider.fillRect = &ui::RectOf(fill);
    slider.handleRect = &ui::RectOf(handle);
    // The range is set before the value, so that the starting 60 already lies inside 0 to 360 when
    // it is assigned.
    slider.SetMinValue(0.0f);
    slider.SetMaxValue(360.0f);
    slider.SetWholeNumbers(true);
    // Done before the listener is added, so this first value does not run it; the speed text was
    // already made from the same number.
    slider.SetValue(spinner.degreesPerSecond);
    // The listener keeps Ref handles instead of plain references and tests each before use, so if
    // one of the two objects is gone the other is still updated.
    Ref<DemoSpinner> spin(spinner);
    Ref<ui::Text> speedRef(speed);
    slider.onValueChanged.AddListener([spin, speedRef](float v) {
        if (DemoSpinner* s = spin.get()) s->degreesPerSecond = v;
        if (ui::Text* t = speedRef.get()) t->text = SpeedText(v);
    });

    // Button: recolours every user of the box material at once.
    GameObject& buttonGo =
        UiChild("Button", p, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 44}, {520, 112});
    buttonGo.AddComponent<ui::Image>().sprite =
        Rounded(Color::Hex(0x4f9de8), Color::Hex(0x3478c6), 56.0f);
    ui::Button& button = buttonGo.AddComponent<ui::Button>();
    GameObject& label =
        UiChild("Label", buttonGo.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddText(label, "Change colour", 40, Color::White(), true);
    // The first entry equals the box's starting colour, so the first click moves on to the second
    // and shows a change. Being static, the array can be used in the listener without a capture.
    static const unsigned kPalette[] = {0xe8574a, 0xf2b134, 0x4fb477, 0x9b6ee0, 0x3f8fe0};
    // Held through a shared pointer so the count outlives this function and can be changed from a
    // lambda whose captures are const.
    auto index = std::make_shared<int>(0);
    // Steps through the palette and wraps: with five colours, index 4 goes to (4 + 1) % 5 = 0. The
    // captured pointer also keeps the material alive as long as the listener.
    button.onClick.AddListener([boxMaterial, index] {
        *index = (*index + 1) % static_cast<int>(std::size(kPalette));
        boxMaterial->color = Color::Hex(kPalette[*index]);
    });
}

}  // namespace

void BuildDemoScene() {
    World& world = World::Current();
    // Objects and components are added between this call and EndConstruction at the bottom; new
    // pieces belong in between, and an early return would skip the closing call.
    world.BeginConstruction();

    // ---- look -----------------------------------------------------------------------------------
    RenderSettings::Reset();
    // These settings are global, so they have to follow the Reset above, or it would undo them.
    RenderSettings::skybox =
        Material::CreateSky("DemoSky", Color::Hex(0x3f86d6), Color::Hex(0xf4e3cf));
    RenderSettings::fog = true;
    // Close to the sky's second colour, so distant props melt into the backdrop instead of
    // standing out against it.
    RenderSettings::fogColor = Color::Hex(0xf1e4d3);
    RenderSettings::fogMode = FogMode::Linear;
    // Fog grows linearly from 14 to 60, half strength at 37. The box, about 8 from the camera,
    // stays clear, while the last trees vanish.
    RenderSettings::fogStartDistance = 14.0f;
    RenderSettings::fogEndDistance = 60.0f;
    RenderSettings::ambientMode = AmbientMode::Trilight;
    RenderSettings::ambientSkyColor = Color{0.54f, 0.57f, 0.64f, 1};
    RenderSettings::ambientEquatorColor = Color{0.48f, 0.47f, 0.47f, 1};
    RenderSettings::ambientGroundColor = Color{0.3f, 0.28f, 0.26f, 1};

    // ---- camera and light -----------------------------------------------------------------------
    GameObject& camGo = GameObject::Create("Main Camera");
    camGo.tag = "MainCamera";
    camGo.transform().SetPosition({0.0f, 3.4f, -6.2f});
    // The camera must be placed before LookAt, because the direction is worked out from its
    // position.
    camGo.transform().LookAt({0.0f, 1.0f, 2.0f});
    Camera& cam = camGo.AddComponent<Camera>();
    cam.fieldOfView = 60.0f;
    cam.farClipPlane = 200.0f;

    GameObject& sunGo = GameObject::Create("Sun");
    sunGo.transform().SetEulerAngles({48.0f, -35.0f, 0.0f});
    Light& sun = sunGo.AddComponent<Light>();
    sun.color = Color::Hex(0xfff1dc);
    sun.intensity = 0.7f;

    // ---- ground and track -----------------------------------------------------------------------
    auto grass = Material::Create("Grass", Color::Hex(0x7fba62));
    auto track = Material::Create("Track", Color::Hex(0xe2dbd0));
    auto edge = Material::Create("TrackEdge", Color::Hex(0x7d8ca3));
    auto box = Material::Create("Box", Color::Hex(0xe8574a));
    auto trunk = Material::Create("Trunk", Color::Hex(0x8a5a3c));
    auto crown = Material::Create("Crown", Color::Hex(0x4f9a5a));
    auto stone = Material::Create("Stone", Color::Hex(0xa9b3c2));

    Prop("Ground", Mesh::Plane(), grass, {0, 0, 30}, {12, 1, 10});
    Prop("Track", Mesh::Box(), track, {0, 0.05f, 30}, {3.0f, 0.1f, 80});
    for (float x : {-1.6f, 1.6f})
        Prop("Edge", Mesh::Box(), edge, {x, 0.12f, 30}, {0.2f, 0.24f, 80});
    // Stripes down the track give it depth.
    for (int i = 0; i < 14; ++i)
        Prop("Stripe", Mesh::Box(), edge, {0, 0.105f, 3.0f + static_cast<float>(i) * 5.0f},
             {0.25f, 0.02f, 1.6f});

    // ---- the box
    // ---------------------------------------------------------------------------------
    GameObject& boxGo = Prop("Box", Mesh::Box(), box, {0, 1.1f, 1.5f}, {1.3f, 1.3f, 1.3f});
    // The reference is kept for BuildDemoUi, whose slider controls this component.
    DemoSpinner& spinner = boxGo.AddComponent<DemoSpinner>();
    // A thin translucent disc at 0.11, just above the track's surface. It is not a child of the
    // box, so it neither turns nor bobs with it.
    GameObject& shadow = Prop("Shadow", Mesh::Cylinder(24),
                              Material::Create("Shadow", Color{0.1f, 0.12f, 0.1f, 0.25f}),
                              {0, 0.11f, 1.5f}, {1.5f, 0.001f, 1.5f});
    // The disc is itself drawn as a shadow, so it must not cast another.
    shadow.GetComponent<MeshRenderer>()->castShadows = false;

    GameObject& label = GameObject::Create("Label");
    label.transform().SetPosition({0, 2.55f, 1.5f});
    TextMesh& text = label.AddComponent<TextMesh>();
    text.text = "Marrow";
    text.characterSize = 0.55f;
    text.color = Color::Hex(0xffffff);
    text.shadowColor = Color{0.1f, 0.12f, 0.2f, 0.45f};

    // ---- props receding into the fog
    // --------------------------------------------------------------
    // A stream of its own: the same props on every run, whatever the seed.
    RandomStream props(7);
    // Trees alternate sides, even indices on the left, from z = 2 to 2 + 17 * 3.3 = 58.1. Their
    // distance of 3.2 to 6.5 keeps them outside the track edges at 1.6.
    for (int i = 0; i < 18; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const float z = 2.0f + static_cast<float>(i) * 3.3f;
        // Each tree takes two numbers from the stream. Adding a draw or changing the tree count
        // shifts the numbers of all later props, stones included.
        Tree(trunk, crown, {side * props.Range(3.2f, 6.5f), 0, z}, props.Range(0.8f, 1.3f));
    }
    // Stones begin on the right, opposite to the trees, and lie nearer to the track, between 2.3
    // and 3.0.
    for (int i = 0; i < 8; ++i) {
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        Prop("Stone", Mesh::Sphere(6), stone,
             {side * props.Range(2.3f, 3.0f), 0.15f, 4.0f + static_cast<float>(i) * 6.5f},
             Vec3(props.Range(0.5f, 0.9f), props.Range(0.35f, 0.5f), props.Range(0.5f, 0.8f)));
    }

    // ---- sparkles
    // --------------------------------------------------------------------------------
    GameObject& fx = GameObject::Create("Sparkles");
    fx.transform().SetPosition({0, 0.2f, 1.5f});
    fx.transform().SetEulerAngles({-90.0f, 0, 0});  // the cone opens upwards
    ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
    // At 24 a second and lifetimes of 0.9 to 1.6 seconds, about 30 sparkles are alive at a time.
    ps.rateOverTime = 24.0f;
    ps.startLifetime = {0.9f, 1.6f};
    ps.startSpeed = {2.0f, 3.2f};
    ps.startSize = {0.08f, 0.16f};
    ps.startColor = Color::Hex(0xffe27a);
    ps.startColorMax = Color::Hex(0xffffff);
    // Fades to zero alpha, so sparkles dissolve rather than pop out at the end of their life.
    ps.endColor = Color::Hex(0xffb14a).WithAlpha(0.0f);
    ps.gravityModifier = 0.5f;
    ps.shape = ParticleShape::Cone;
    ps.radius = 0.7f;
    ps.angle = 20.0f;
    ps.simulationSpace = ParticleSpace::World;

    BuildDemoUi(spinner, box);

    world.EndConstruction();
}

// The lambda looks up the current world when it runs, not at registration.
void RegisterDemoScene(int index) {
    World::Current().RegisterScene(index, "Demo", [] { BuildDemoScene(); });
}

}  // namespace content
