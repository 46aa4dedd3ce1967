#include "content/FigureLab.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "track/CharacterView.h"

namespace content {

RunnerBody BuildFigureLab(const FigureLabSettings& settings) {
    using namespace engine;
    RenderSettings::Reset();
    RenderSettings::skybox =
        Material::CreateSky("FigureLabSky", Color::Hex(0x4f8fd8), Color::Hex(0xd8ecf7));
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::Hex(0xd8ecf7);
    RenderSettings::fogStartDistance = 30.0f;
    RenderSettings::fogEndDistance = 90.0f;
    RenderSettings::ambientMode = AmbientMode::Trilight;

    // The light comes over the camera's shoulder.
    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetEulerAngles({50.0f, settings.fromBehind ? 25.0f : 205.0f, 0.0f});
    sun.AddComponent<Light>().intensity = 1.05f;

    GameObject& floor = GameObject::Create("Floor");
    floor.tag = "Plateform";
    floor.transform().SetLocalScale({4.0f, 1.0f, 4.0f});
    floor.AddComponent<MeshRenderer>(Mesh::Plane(),
                                     Material::Create("FigureLabFloor", Color::Hex(0x9aa7b4)));

    GameObject& runner = GameObject::Create("Runner");
    GameObject& parentObj = GameObject::Create("PlayerParent", &runner.transform());
    GameObject& playerMesh = GameObject::Create("PlayerMesh", &parentObj.transform());
    RunnerBody body = BuildRunnerBody(runner, playerMesh);
    for (int n = 0; n <= settings.unlocked; ++n) body.view->ShowPart(n, "level_build");
    if (Animator* a = body.animator.get()) {
        a->Play(settings.state, settings.stateTime);
        a->Tick(0.0f);
        if (settings.frozen) a->speed = 0.0f;
    }

    GameObject& cam = GameObject::Create("Main Camera");
    Camera& c = cam.AddComponent<Camera>();
    if (settings.fromBehind) {
        cam.transform().SetPosition({0.0f, 11.0f, -13.0f});
        cam.transform().LookAt({0.0f, 2.4f, 5.0f});
        c.fieldOfView = 60.0f;
    } else {
        cam.transform().SetPosition({5.5f, 5.6f, 12.0f});
        cam.transform().LookAt({0.0f, 3.6f, 0.0f});
        c.fieldOfView = 42.0f;
    }
    return body;
}

}  // namespace content
