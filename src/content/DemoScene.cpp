#include "content/DemoScene.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"

namespace content {
namespace {

using namespace engine;

// Turns the box and bobs it; holding the pointer spins it faster.
class DemoSpinner final : public Component {
public:
    float degreesPerSecond = 40.0f;
    void Update() override {
        const float speed = Input::GetMouseButton(0) ? degreesPerSecond * 4.0f : degreesPerSecond;
        angle_ += speed * Time::deltaTime();
        transform().SetLocalEulerAngles({0.0f, angle_, 0.0f});
        const Vec3 p = transform().localPosition();
        transform().SetLocalPosition({p.x, 1.1f + 0.15f * std::sin(Time::time() * 2.0f), p.z});
    }

private:
    float angle_ = 35.0f;
};

GameObject& Prop(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                 Vec3 pos, Vec3 scale, Transform* parent = nullptr) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalScale(scale);
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return go;
}

void Tree(const std::shared_ptr<Material>& trunk, const std::shared_ptr<Material>& crown, Vec3 at,
          float size) {
    GameObject& root = GameObject::Create("Tree");
    root.transform().SetPosition(at);
    Prop("Trunk", Mesh::Cylinder(8), trunk, {0, 0.6f * size, 0}, Vec3(0.25f, 0.6f, 0.25f) * size,
         &root.transform());
    Prop("Crown", Mesh::Sphere(8), crown, {0, 1.7f * size, 0}, Vec3(1.3f, 1.5f, 1.3f) * size,
         &root.transform());
}

}  // namespace

void BuildDemoScene() {
    World& world = World::Current();
    world.BeginConstruction();

    // ---- look -----------------------------------------------------------------------------------
    RenderSettings::Reset();
    RenderSettings::skybox =
        Material::CreateSky("DemoSky", Color::Hex(0x3f86d6), Color::Hex(0xf4e3cf));
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::Hex(0xf1e4d3);
    RenderSettings::fogMode = FogMode::Linear;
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
    for (float x : {-1.6f, 1.6f}) Prop("Edge", Mesh::Box(), edge, {x, 0.12f, 30}, {0.2f, 0.24f, 80});
    // Stripes down the track give it depth.
    for (int i = 0; i < 14; ++i)
        Prop("Stripe", Mesh::Box(), edge, {0, 0.105f, 3.0f + static_cast<float>(i) * 5.0f},
             {0.25f, 0.02f, 1.6f});

    // ---- the box ---------------------------------------------------------------------------------
    GameObject& boxGo = Prop("Box", Mesh::Box(), box, {0, 1.1f, 1.5f}, {1.3f, 1.3f, 1.3f});
    boxGo.AddComponent<DemoSpinner>();
    GameObject& shadow = Prop("Shadow", Mesh::Cylinder(24),
                              Material::Create("Shadow", Color{0.1f, 0.12f, 0.1f, 0.25f}),
                              {0, 0.11f, 1.5f}, {1.5f, 0.001f, 1.5f});
    shadow.GetComponent<MeshRenderer>()->castShadows = false;

    GameObject& label = GameObject::Create("Label");
    label.transform().SetPosition({0, 2.55f, 1.5f});
    TextMesh& text = label.AddComponent<TextMesh>();
    text.text = "Marrow";
    text.characterSize = 0.55f;
    text.color = Color::Hex(0xffffff);
    text.shadowColor = Color{0.1f, 0.12f, 0.2f, 0.45f};

    // ---- props receding into the fog --------------------------------------------------------------
    Random::InitState(7);
    for (int i = 0; i < 18; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const float z = 2.0f + static_cast<float>(i) * 3.3f;
        Tree(trunk, crown, {side * Random::Range(3.2f, 6.5f), 0, z}, Random::Range(0.8f, 1.3f));
    }
    for (int i = 0; i < 8; ++i) {
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        Prop("Stone", Mesh::Sphere(6), stone,
             {side * Random::Range(2.3f, 3.0f), 0.15f, 4.0f + static_cast<float>(i) * 6.5f},
             Vec3(Random::Range(0.5f, 0.9f), Random::Range(0.35f, 0.5f), Random::Range(0.5f, 0.8f)));
    }

    // ---- sparkles --------------------------------------------------------------------------------
    GameObject& fx = GameObject::Create("Sparkles");
    fx.transform().SetPosition({0, 0.2f, 1.5f});
    fx.transform().SetEulerAngles({-90.0f, 0, 0});  // the cone opens upwards
    ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
    ps.rateOverTime = 24.0f;
    ps.startLifetime = {0.9f, 1.6f};
    ps.startSpeed = {2.0f, 3.2f};
    ps.startSize = {0.08f, 0.16f};
    ps.startColor = Color::Hex(0xffe27a);
    ps.startColorMax = Color::Hex(0xffffff);
    ps.endColor = Color::Hex(0xffb14a).WithAlpha(0.0f);
    ps.gravityModifier = 0.5f;
    ps.shape = ParticleShape::Cone;
    ps.radius = 0.7f;
    ps.angle = 20.0f;
    ps.simulationSpace = ParticleSpace::World;

    world.EndConstruction();
}

void RegisterDemoScene(int index) {
    World::Current().RegisterScene(index, "Demo", [] { BuildDemoScene(); });
}

}  // namespace content
