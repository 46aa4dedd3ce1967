/*
 * Builds three self-contained scenes, each with its own sky, light and camera. The builders share
 * a pattern: begin construction on the current World, let Look set the render settings and sun,
 * instantiate templates, then settle the camera and end construction. The two arena scenes go
 * through ArenaAtEnd, which hangs the arena on the environment and hands back its LevelEndView for
 * placing the robot. In the track scene the camera also gets a RideAlong, which keeps the path
 * points and moves the camera on each Update.
 */
#include "content/world/WorldLab.h"

#include <algorithm>

#include "content/world/Robots.h"
#include "content/world/WorldKit.h"
#include "content/world/WorldNames.h"
#include "economy/LevelEndView.h"
#include "engine/animation/Animator.h"
#include "engine/animation/BezierPath.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "track/EnvironmentData.h"
#include "track/SkyBoxHandler.h"

namespace content::world {

using namespace engine;

void RideAlong::Update() {
    if (points.size() < 2) return;
    // The path is rebuilt from points on each call, so points changed between frames take effect
    // at once.
    const BezierPath path(points);
    // Stops the ride 40 units before the path ends. On a path of length 500, a distance of 459.8
    // at speed 30 with a 0.02 s frame would reach 460.4 and is held at 460.
    distance = std::min(distance + speed * Time::deltaTime(), path.length() - 40.0f);
    Place(distance);
}

// Offsets are taken along the tangent at d, not along the curve. With the track point at (0, 0,
// 100) and direction (0, 0, 1), the camera stands at (0, 11, 84) and looks at (0, 2, 122).
void RideAlong::Place(float d) {
    if (points.size() < 2) return;
    const BezierPath path(points);
    const Vec3 p = path.GetPointAtDistance(d);
    const Vec3 f = path.GetDirectionAtDistance(d);
    transform().SetPosition(p - f * 16.0f + Vec3(0, 11.0f, 0));
    transform().LookAt(p + f * 22.0f + Vec3(0, 2.0f, 0));
}

namespace {

// The sky, fog and light a level would have under this sky.
void Look(int sky) {
    // The handler stays in a named local because d is held by reference and may point into it.
    const SkyBoxHandler skies = SkyBoxHandler::Load();
    const auto& d = skies.GetSkyBoxInLoop(sky);
    // Reset has to come first, as it would undo the settings assigned below.
    RenderSettings::Reset();
    RenderSettings::skybox = d.skyBoxmat;
    RenderSettings::fog = true;
    RenderSettings::fogColor = d.fog_color;
    RenderSettings::fogStartDistance = 60.0f;
    RenderSettings::fogEndDistance = 320.0f;
    RenderSettings::ambientMode = AmbientMode::Trilight;
    TrackMaterial1()->color = d.track_1_color;
    TrackMaterial2()->color = d.track_2_color;
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>().intensity = 1.05f;
}

Camera& MakeCamera(GameObject& go) {
    go.tag = "MainCamera";
    Camera& c = go.AddComponent<Camera>();
    c.fieldOfView = 60.0f;
    // Lies well beyond the fog end of 320 set in Look, so fogged scenery has faded out before this
    // plane cuts it.
    c.farClipPlane = 700.0f;
    return c;
}

// Needs an environment whose EnvironmentData already has lastPlatform set. Only x and z follow
// that platform: one at (3, 2, 480) puts the arena at (3, 0, 480).
LevelEndView& ArenaAtEnd(GameObject& env) {
    GameObject& arena = Templates::Instantiate(kLevelEndView, &env.transform());
    const Vec3 end = env.GetComponent<EnvironmentData>()->lastPlatform->transform().position();
    arena.transform().SetPosition({end.x, 0.0f, end.z});
    return *arena.GetComponent<LevelEndView>();
}

}  // namespace

RideAlong& BuildTrackView(const std::string& environment, int sky, float distance, float speed) {
    World& w = World::Current();
    // Everything is created before EndConstruction; a return added in between would leave the
    // construction open.
    w.BeginConstruction();
    Look(sky);
    GameObject& env = Templates::Instantiate(environment);
    // BuildWater delivers the water hidden, so it must be switched on here.
    if (environment == kEnvironmentNames[0]) BuildWater(nullptr).SetActive(true);
    LevelEndView& view = ArenaAtEnd(env);
    Templates::Instantiate(view.GetEnemy(1), view.envEnemyParent.get());
    GameObject& camGo = GameObject::Create("Main Camera");
    MakeCamera(camGo);
    RideAlong& ride = camGo.AddComponent<RideAlong>();
    // The order of the children becomes the order of the path points, so it decides the track's
    // course.
    if (GameObject* p = EnvironmentData::FindPathPointsParent(env))
        for (Transform* c : p->transform().children()) ride.points.push_back(c->position());
    ride.speed = speed;
    // Same limit as in Update, so a start past the stopping point is pulled back to it. Placing
    // the camera here gives it a correct view before the first Update.
    ride.distance = std::min(distance, BezierPath(ride.points).length() - 40.0f);
    ride.Place(ride.distance);
    w.EndConstruction();
    return ride;
}

void BuildLineup(const std::vector<std::string>& names, float spacing, const Vec3& eye,
                 const Vec3& at, bool guard, bool turnToCamera) {
    World& w = World::Current();
    w.BeginConstruction();
    Look(1);
    MeshBatch floor;
    floor.AddTopQuad({-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200},
                     Color::Hex(0xc9ced8));
    BatchObject("Floor", nullptr, floor);
    // Centres the row on x = 0: five names at spacing 4 start at -8 and end at 8. With an empty
    // list the loop doesn't run and start goes unused.
    const float start = -0.5f * spacing * static_cast<float>(names.size() - 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        GameObject& go = Templates::Instantiate(names[i]);
        go.transform().SetPosition({start + spacing * static_cast<float>(i), 0.0f, 0.0f});
        if (turnToCamera) go.transform().SetRotation(Yaw(180.0f));
        // Templates without an Animator simply keep their pose.
        if (guard)
            if (Animator* a = go.GetComponent<Animator>()) a->Play(kRobotFightIdle);
    }
    GameObject& camGo = GameObject::Create("Main Camera");
    MakeCamera(camGo);
    camGo.transform().SetPosition(eye);
    // Aiming comes after positioning because the direction depends on where the camera stands.
    camGo.transform().LookAt(at);
    w.EndConstruction();
}

void BuildArenaView(int kind) {
    World& w = World::Current();
    w.BeginConstruction();
    // Only the sky wraps round: kind 7 gets sky 1, while GetEnemy below still receives 7.
    Look(kind % 6);
    GameObject& env = Templates::Instantiate(kEnvironmentNames[1]);
    LevelEndView& view = ArenaAtEnd(env);
    GameObject& robot = Templates::Instantiate(view.GetEnemy(kind), view.envEnemyParent.get());
    if (Animator* a = robot.GetComponent<Animator>()) a->Play(kRobotFightIdle);
    // The arena's own camera serves as the main one, so MakeCamera and its lens settings are not
    // used here.
    view.camera->gameObject().SetActive(true);
    view.camera->gameObject().tag = "MainCamera";
    // The centre height 3.5 is half of the height 7, which rests a centred box on its parent's
    // level.
    Part("Runner", view.playerPositionParent.get(), Mesh::Box(), Paint(0xf2d2b0), {0, 3.5f, 14.0f},
         {2.0f, 7.0f, 1.2f});
    w.EndConstruction();
}

}  // namespace content::world
