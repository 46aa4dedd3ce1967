// Pictures of the world outside a level, from a real window: the environments along their
// tracks, the arena with each robot, the robots, their small versions and the obstacles.
//   marrow_world_view shots DIR      (frame time: scripts/frame-timing FRAMES Environment_...)
// Without a display run it under xvfb-run (Mesa's software renderer).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/world/Hazards.h"
#include "content/world/WorldLab.h"
#include "content/world/WorldNames.h"
#include "engine/Engine.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/input/Input.h"

namespace {

namespace fs = std::filesystem;
using EnumManager::EnemyTypes;

// Resources are registered before the world templates. Each picture calls this after constructing
// its own engine::Engine and before its scene is built.
void Prepare() {
    content::RegisterResources();
    content::world::RegisterWorldTemplates();
}

// Runs the scene already built in the current engine for `frames` frames, with `png` as the
// backend's screenshot path. The result tells only whether the backend started; `wide` asks for
// 1600x900, otherwise the settings keep their default size.
bool Shot(const fs::path& png, int frames, bool wide) {
    engine::DesktopBackend backend;
    engine::BackendSettings s;
    if (wide) {
        s.width = 1600;
        s.height = 900;
    }
    s.screenshotPath = png.string();
    if (!backend.Init(s)) return false;
    engine::RunLoop(engine::Engine::Current(), backend, frames);
    return true;
}

int Shots(const fs::path& dir) {
    fs::create_directories(dir);
    bool ok = true;
    // The position in this list is also passed to BuildTrackView, so the order matters: the three
    // named environments get 0 to 2 and the runner lab gets 3.
    const std::vector<std::string> envs = {std::string(content::world::kEnvironmentNames[0]),
                                           std::string(content::world::kEnvironmentNames[1]),
                                           std::string(content::world::kEnvironmentNames[2]),
                                           content::world::kRunnerLab};
    for (std::size_t i = 0; i < envs.size(); ++i) {
        // Three distances for each of the four environments make twelve pictures. The file name
        // takes the distance as a whole number, _0 or _420, while 1e5 is above the 1e4 limit and
        // becomes _end.
        for (float d : {0.0f, 420.0f, 1e5f}) {
            engine::Engine eng;
            Prepare();
            content::world::BuildTrackView(envs[i], static_cast<int>(i), d);
            const std::string at = d > 1e4f ? "end" : std::to_string(static_cast<int>(d));
            // Shot stands left of && so that it still runs after an earlier failure; the other way
            // round, one failed picture would skip all the later ones.
            ok = Shot(dir / (envs[i] + "_" + at + ".png"), 6, false) && ok;
        }
    }
    for (int kind = 0; kind < 7; ++kind) {
        engine::Engine eng;
        Prepare();
        content::world::BuildArenaView(kind);
        ok = Shot(dir / ("arena_" + std::to_string(kind) + ".png"), 8, false) && ok;
    }
    std::vector<std::string> robots, small, obstacles;
    for (std::size_t i = 0; i < EnumManager::kEnemyTypeNames.size(); ++i) {
        robots.push_back(content::world::RobotTemplateName(static_cast<EnemyTypes>(i)));
        small.push_back(content::world::MidPathRobotTemplateName(static_cast<EnemyTypes>(i)));
    }
    // Starts at 1, so entry 0 of the obstacle names gets no place in the lineup.
    for (std::size_t k = 1; k < EnumManager::kObstacleNames.size(); ++k)
        obstacles.push_back(
            content::world::ObstacleTemplateName(static_cast<EnumManager::Obstacles>(k)));
    obstacles.push_back(content::world::kSpiderTemplate);
    struct Row {
        const char* file;
        std::vector<std::string> names;
        float spacing;
        engine::Vec3 eye, at;
        bool guard, turn;
    };
    // The obstacles are split after the fifth name, which puts the spider last in the second
    // picture. The iterator arithmetic needs at least five names in the list.
    const std::vector<Row> rows = {
        {"robots.png", robots, 17.0f, {0, 16, -105}, {0, 9, 0}, false, true},
        {"robots_guard.png", robots, 17.0f, {0, 12, -62}, {0, 9, 0}, true, true},
        {"robots_small.png", small, 10.0f, {0, 9, -62}, {0, 4, 0}, false, false},
        {"obstacles_1.png",
         {obstacles.begin(), obstacles.begin() + 5},
         12.0f,
         {0, 12, -38},
         {0, 2, 0},
         false,
         false},
        {"obstacles_2.png",
         {obstacles.begin() + 5, obstacles.end()},
         12.0f,
         {0, 12, -38},
         {0, 2, 0},
         false,
         false},
    };
    for (const Row& r : rows) {
        engine::Engine eng;
        Prepare();
        content::world::BuildLineup(r.names, r.spacing, r.eye, r.at, r.guard, r.turn);
        ok = Shot(dir / r.file, 12, true) && ok;
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // The exit status is 0 when every Shot succeeded, 1 when at least one failed and 2 for wrong
    // arguments.
    if (mode == "shots" && argc > 2) return Shots(argv[2]);
    std::fprintf(stderr, "usage: marrow_world_view shots DIR\n");
    return 2;
}
