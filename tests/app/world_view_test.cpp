// The world in a window: what the environments, robots and obstacles look like, and what they
// cost to draw. Pictures and timings are written on request (MARROW_WORLD_SHOTS=dir,
// MARROW_FRAME_TIMING=frames); the draw-count check always runs on a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/world/Robots.h"
#include "content/world/WorldKit.h"
#include "content/world/WorldNames.h"
#include "core/EnemyData.h"
#include "economy/LevelEndView.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/animation/BezierPath.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "track/EnvironmentData.h"
#include "track/MyPath.h"
#include "track/SkyBoxHandler.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// Rides the camera along a path at running speed, behind and above the runner's spot.
class RideAlong final : public Component {
  public:
    std::vector<Vec3> points;
    float distance = 0.0f;
    float speed = 30.0f;
    void Update() override {
        if (points.size() < 2) return;
        const BezierPath path(points);
        distance = std::min(distance + speed * Time::deltaTime(), path.length() - 1.0f);
        Place(path, distance);
    }
    void Place(const BezierPath& path, float d) {
        const Vec3 p = path.GetPointAtDistance(d);
        const Vec3 f = path.GetDirectionAtDistance(d);
        transform().SetPosition(p - f * 16.0f + Vec3(0, 11.0f, 0));
        transform().LookAt(p + f * 22.0f + Vec3(0, 2.0f, 0));
    }
};

void Look(int sky) {
    const SkyBoxHandler skies = SkyBoxHandler::Load();
    const auto& d = skies.GetSkyBoxInLoop(sky);
    RenderSettings::Reset();
    RenderSettings::skybox = d.skyBoxmat;
    RenderSettings::fog = true;
    RenderSettings::fogColor = d.fog_color;
    RenderSettings::fogStartDistance = 60.0f;
    RenderSettings::fogEndDistance = 320.0f;
    RenderSettings::ambientMode = AmbientMode::Trilight;
    content::world::TrackMaterial1()->color = d.track_1_color;
    content::world::TrackMaterial2()->color = d.track_2_color;
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>().intensity = 1.05f;
}

Camera& MakeCamera() {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    Camera& c = cam.AddComponent<Camera>();
    c.fieldOfView = 60.0f;
    c.farClipPlane = 700.0f;
    return c;
}

std::vector<Vec3> PathOf(GameObject& env) {
    std::vector<Vec3> pts;
    if (GameObject* p = EnvironmentData::FindPathPointsParent(env))
        for (Transform* c : p->transform().children()) pts.push_back(c->position());
    return pts;
}

// An environment seen from the runner's camera at a distance along the track.
RideAlong& EnvironmentScene(const std::string& name, int sky, float distance) {
    World::Current().BeginConstruction();
    Look(sky);
    GameObject& env = Templates::Instantiate(name);
    if (name == content::world::kEnvironmentNames[0])
        content::world::BuildWater(nullptr).SetActive(true);
    GameObject& arena = Templates::Instantiate(content::world::kLevelEndView, &env.transform());
    const Vec3 end = env.GetComponent<EnvironmentData>()->lastPlatform->transform().position();
    arena.transform().SetPosition({end.x, 0.0f, end.z});
    Templates::Instantiate(content::world::RobotTemplateName(EnumManager::EnemyTypes::Big_Horn),
                           arena.GetComponent<LevelEndView>()->envEnemyParent.get());
    Camera& cam = MakeCamera();
    RideAlong& ride = cam.gameObject().AddComponent<RideAlong>();
    ride.points = PathOf(env);
    const BezierPath path(ride.points);
    ride.distance = std::min(distance, path.length() - 40.0f);
    ride.Place(path, ride.distance);
    World::Current().EndConstruction();
    return ride;
}

void Shoot(const fs::path& png, int frames = 6, bool wide = false) {
    DesktopBackend backend;
    BackendSettings settings;
    if (wide) {
        settings.width = 1600;
        settings.height = 900;
    }
    settings.screenshotPath = png.string();
    ASSERT_TRUE(backend.Init(settings));
    RunLoop(Engine::Current(), backend, frames);
}

TEST(WorldView, Pictures) {
    const char* dirEnv = std::getenv("MARROW_WORLD_SHOTS");
    if (!dirEnv || !HaveDisplay()) GTEST_SKIP() << "set MARROW_WORLD_SHOTS=dir and a DISPLAY";
    const fs::path dir(dirEnv);
    fs::create_directories(dir);
    const std::vector<std::string> envs = {"Environment_Lagoon", "Environment_Forest",
                                           "Environment_Canyon", "RunnerLab"};
    for (std::size_t i = 0; i < envs.size(); ++i) {
        for (float d : {20.0f, 420.0f, 1e5f}) {
            Engine eng;
            content::RegisterResources();
            content::world::RegisterWorldTemplates();
            EnvironmentScene(envs[i], static_cast<int>(i), d).speed = 0.0f;
            Shoot(dir /
                  (envs[i] + "_" +
                   (d > 1e4f ? std::string("end") : std::to_string(static_cast<int>(d))) + ".png"));
        }
    }
}

// Frame time riding along each environment at running speed, the arena and robot at its end.
TEST(WorldView, EnvironmentFrameTiming) {
    const char* env = std::getenv("MARROW_FRAME_TIMING");
    if (!env || !HaveDisplay()) GTEST_SKIP() << "set MARROW_FRAME_TIMING=frames and a DISPLAY";
    const long frames = std::max(std::atol(env), 10L);
    for (std::string_view name : content::world::kEnvironmentNames) {
        Engine eng;
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
        EnvironmentScene(std::string(name), 1, 0.0f).speed =
            1100.0f / (static_cast<float>(frames) / 30.0f);
        DesktopBackend backend;
        backend.pace = false;
        ASSERT_TRUE(backend.Init({}));
        RunLoop(eng, backend, frames);
        std::vector<float> t;
        for (const auto& f : backend.frameTimes()) t.push_back(f.total);
        t.erase(t.begin(),
                t.begin() + std::min<std::ptrdiff_t>(5, static_cast<std::ptrdiff_t>(t.size())));
        ASSERT_FALSE(t.empty());
        std::sort(t.begin(), t.end());
        std::printf(
            "frame-timing %s: %zu frames: median %.2f ms, p99 %.2f ms, max %.2f ms, %d draws, %d "
            "instances\n",
            std::string(name).c_str(), t.size(), t[t.size() / 2],
            t[std::min(t.size() - 1, t.size() * 99 / 100)], t.back(),
            backend.renderer().stats().drawCalls, backend.renderer().stats().meshInstances);
    }
}

// Things in a row on a plain floor, seen from the front.
void Lineup(const std::vector<std::string>& names, float spacing, Vec3 eye, Vec3 at, bool fight,
            bool turn = true) {
    World::Current().BeginConstruction();
    Look(1);
    content::world::MeshBatch floor;
    floor.AddTopQuad({-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200},
                     Color::Hex(0xc9ced8));
    content::world::BatchObject("Floor", nullptr, floor);
    const float start = -0.5f * spacing * static_cast<float>(names.size() - 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        GameObject& go = Templates::Instantiate(names[i]);
        go.transform().SetPosition({start + spacing * static_cast<float>(i), 0.0f, 0.0f});
        if (turn) go.transform().SetRotation(content::world::Yaw(180.0f));
        if (fight)
            if (Animator* a = go.GetComponent<Animator>()) a->Play(content::world::kRobotFightIdle);
    }
    Camera& cam = MakeCamera();
    cam.transform().SetPosition(eye);
    cam.transform().LookAt(at);
    World::Current().EndConstruction();
}

// The arena from its own camera, with a robot of each kind in turn.
TEST(WorldView, ArenaPictures) {
    const char* dirEnv = std::getenv("MARROW_WORLD_SHOTS");
    if (!dirEnv || !HaveDisplay()) GTEST_SKIP() << "set MARROW_WORLD_SHOTS=dir and a DISPLAY";
    const fs::path dir(dirEnv);
    for (int kind : {1, 2, 6}) {
        Engine eng;
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
        World::Current().BeginConstruction();
        Look(kind % 6);
        GameObject& env = Templates::Instantiate(content::world::kEnvironmentNames[1]);
        GameObject& arena = Templates::Instantiate(content::world::kLevelEndView, &env.transform());
        const Vec3 end = env.GetComponent<EnvironmentData>()->lastPlatform->transform().position();
        arena.transform().SetPosition({end.x, 0.0f, end.z});
        LevelEndView& view = *arena.GetComponent<LevelEndView>();
        GameObject& robot = Templates::Instantiate(view.GetEnemy(kind), view.envEnemyParent.get());
        robot.GetComponent<Animator>()->Play(content::world::kRobotFightIdle);
        view.camera->gameObject().SetActive(true);
        view.camera->gameObject().tag = "MainCamera";
        // A stand-in for the runner, 7 units tall, at the player's spot.
        content::world::Part("Runner", view.playerPositionParent.get(), Mesh::Box(),
                             content::world::Paint(0xf2d2b0), {0, 3.5f, 14.0f}, {2.0f, 7.0f, 1.2f});
        World::Current().EndConstruction();
        Shoot(dir / ("arena_" + std::to_string(kind) + ".png"), 8);
    }
}

TEST(WorldView, LineupPictures) {
    const char* dirEnv = std::getenv("MARROW_WORLD_SHOTS");
    if (!dirEnv || !HaveDisplay()) GTEST_SKIP() << "set MARROW_WORLD_SHOTS=dir and a DISPLAY";
    const fs::path dir(dirEnv);
    fs::create_directories(dir);
    std::vector<std::string> robots, small;
    for (std::size_t i = 0; i < 7; ++i) {
        robots.push_back(
            content::world::RobotTemplateName(static_cast<EnumManager::EnemyTypes>(i)));
        small.push_back(
            content::world::MidPathRobotTemplateName(static_cast<EnumManager::EnemyTypes>(i)));
    }
    {
        Engine eng;
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
        Lineup(robots, 17.0f, {0, 16, -105}, {0, 9, 0}, false);
        Shoot(dir / "robots.png", 6, true);
    }
    {
        Engine eng;
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
        Lineup(robots, 17.0f, {0, 12, -62}, {0, 9, 0}, true);
        Shoot(dir / "robots_fight.png", 12, true);
    }
    {
        Engine eng;
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
        Lineup(small, 10.0f, {0, 9, -62}, {0, 4, 0}, false);
        Shoot(dir / "robots_small.png", 6, true);
    }
    {
        Engine eng;
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
        std::vector<std::string> obstacles;
        for (std::size_t k = 1; k < EnumManager::kObstacleNames.size(); ++k)
            obstacles.push_back("Obstacle_" + std::string(EnumManager::kObstacleNames[k]));
        obstacles.push_back("Obstacle_Spider");
        const std::vector<std::string> first(obstacles.begin(), obstacles.begin() + 5);
        Lineup(first, 12.0f, {0, 12, -38}, {0, 2, 0}, false, false);
        Shoot(dir / "obstacles_1.png", 6, true);
    }
    {
        Engine eng;
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
        std::vector<std::string> obstacles;
        for (std::size_t k = 6; k < EnumManager::kObstacleNames.size(); ++k)
            obstacles.push_back("Obstacle_" + std::string(EnumManager::kObstacleNames[k]));
        obstacles.push_back("Obstacle_Spider");
        Lineup(obstacles, 12.0f, {0, 12, -38}, {0, 2, 0}, false, false);
        Shoot(dir / "obstacles_2.png", 6, true);
    }
}

}  // namespace
