/*
 * Builds one of two viewing scenes from a settings value, after resetting the render settings and
 * giving the scene its own sky, fog, sun and floor. With gateModels set it hangs 81 instantiated
 * templates in a grid, adds a camera and returns early. Otherwise it builds the runner, shows its
 * parts, puts its animator into the requested state and places the camera for the chosen view. The
 * sun and the camera both depend on that view, so a new view has to be handled in both places.
 */
#include "content/FigureLab.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "track/CharacterView.h"
#include "track/GateBonesManager.h"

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
    // Each yaw follows the heading of its camera: 205 is 25 + 180 because Front looks back along
    // Z, and 250 shines towards negative X, the way Side looks.
    const float sunYaw = settings.view == FigureLabSettings::View::Behind  ? 25.0f
                         : settings.view == FigureLabSettings::View::Front ? 205.0f
                                                                           : 250.0f;
    sun.transform().SetEulerAngles({50.0f, sunYaw, 0.0f});
    sun.AddComponent<Light>().intensity = 1.05f;

    GameObject& floor = GameObject::Create("Floor");
    floor.tag = "Plateform";
    floor.transform().SetLocalScale({4.0f, 1.0f, 4.0f});
    floor.AddComponent<MeshRenderer>(Mesh::Plane(),
                                     Material::Create("FigureLabFloor", Color::Hex(0x9aa7b4)));

    if (settings.gateModels) {
        RegisterGateBoneTemplates();
        const auto table = GameGateBonesManager();
        for (int n = 0; n < 81; ++n) {
            GameObject& slot = GameObject::Create("Slot_" + std::to_string(n));
            // Column n % 9 gives -4 to 4 and row n / 9 goes downwards: n = 0 sits at (-20, 42) and
            // n = 80 at (20, 2). The middle of the wall is therefore at height 22, where the
            // camera below is aimed.
            slot.transform().SetPosition({static_cast<float>(n % 9 - 4) * 5.0f,
                                          42.0f - static_cast<float>(n / 9) * 5.0f, 0.0f});
            GameObject& model = Templates::Instantiate(table->GetBone(n), &slot.transform());
            model.transform().SetLocalPosition(table->GetPositionOfBone(n));
            model.transform().SetLocalEulerAngles(table->GetRotationOfBone(n));
            model.transform().SetLocalScale(table->GetScaleOfBone(n));
        }
        GameObject& cam = GameObject::Create("Main Camera");
        cam.transform().SetPosition({0.0f, 22.0f, -62.0f});
        cam.transform().LookAt({0.0f, 22.0f, 0.0f});
        cam.AddComponent<Camera>().fieldOfView = 50.0f;
        // This mode builds no figure, so the caller gets a default RunnerBody and must not count
        // on a view or an animator in it.
        return {};
    }

    GameObject& runner = GameObject::Create("Runner");
    GameObject& parentObj = GameObject::Create("PlayerParent", &runner.transform());
    GameObject& playerMesh = GameObject::Create("PlayerMesh", &parentObj.transform());
    RunnerBody body = BuildRunnerBody(runner, playerMesh);
    // The bound is inclusive: unlocked = 4 shows parts 0 to 4, and a negative value shows none.
    for (int n = 0; n <= settings.unlocked; ++n) body.view->ShowPart(n, "level_build");
    if (Animator* a = body.animator.get()) {
        // The bools that keep the state from moving on.
        a->SetBool("IsGameRunning", settings.state == "Run");
        a->SetBool("IsRobot", settings.state == "FightIdle");
        a->Play(settings.state, settings.stateTime);
        // The tick of zero length follows Play so that the pose is taken at stateTime itself; the
        // speed is set to zero only after that.
        a->Tick(0.0f);
        if (settings.frozen) a->speed = 0.0f;
    }

    GameObject& cam = GameObject::Create("Main Camera");
    Camera& c = cam.AddComponent<Camera>();
    switch (settings.view) {
        case FigureLabSettings::View::Behind:
            cam.transform().SetPosition({0.0f, 11.0f, -13.0f});
            cam.transform().LookAt({0.0f, 2.4f, 5.0f});
            c.fieldOfView = 60.0f;
            break;
        case FigureLabSettings::View::Front:
            cam.transform().SetPosition({5.5f, 5.6f, 12.0f});
            cam.transform().LookAt({0.0f, 3.6f, 0.0f});
            c.fieldOfView = 42.0f;
            break;
        case FigureLabSettings::View::Side:
            cam.transform().SetPosition({13.0f, 4.0f, 0.0f});
            cam.transform().LookAt({0.0f, 3.6f, 0.0f});
            c.fieldOfView = 42.0f;
            break;
    }
    return body;
}

}  // namespace content
