#pragma once
// The real game scene in-process, on an in-memory store prepared by the test: a level to lay
// out, run through and inspect, with its level record captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "core/GameTrace.h"
#include "core/SceneId.h"
#include "engine/Engine.h"
#include "engine/animation/BezierPath.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "runner/PlayerMovemennt.h"

namespace testing_support {

class GameLevel {
  public:
    // `prepare` writes the saved state the level starts from; `variant` is the --variant number.
    explicit GameLevel(std::uint64_t seed, const std::function<void()>& prepare = {},
                       int variant = 0)
        : engine_({.seed = seed}) {
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        if (prepare) prepare();
        VantorInit::_gameFeatures = GameFeatureType::None;
        VantorInit::ChooseVariant(variant);
        // In memory: a shared disk that fills up must not fail the level's checks.
        GameTrace::OpenInMemory();
        content::RegisterGameContent();
        engine_.world().LoadScene(SceneId::Game);
        Frames(2);
    }
    ~GameLevel() {
        GameTrace::Close();
        engine::PlayerPrefs::Install(nullptr);
        VantorInit::ChooseVariant(0);
        VantorInit::_gameFeatures = GameFeatureType::None;
    }
    GameLevel(const GameLevel&) = delete;
    GameLevel& operator=(const GameLevel&) = delete;

    void Frames(int n) { engine_.RunFrames(n); }
    GameManager& gm() const { return *GameManager::instance; }
    engine::Engine& engine() { return engine_; }

    // Every event recorded so far, optionally only those named `name`.
    std::vector<nlohmann::json> Events(const std::string& name = "") const {
        std::vector<nlohmann::json> out;
        std::istringstream in(GameTrace::Recorded());
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            if (name.empty() || e["event"] == name) out.push_back(std::move(e));
        }
        return out;
    }

  private:
    engine::Engine engine_;
};

// Holds the pointer down on the gameplay surface with the runner a few steps from the end, and
// runs until the path end is handled.
inline void RunToPathEnd(GameLevel& level) {
    level.Frames(30);
    engine::Input::SetPointer({360.0f, 900.0f});
    engine::Input::Press();
    level.Frames(2);
    PlayerMovemennt& runner = *level.gm().player;
    ASSERT_NE(runner.path, nullptr);
    runner.distanceTravelled = runner.path->length() - 3.0f;
    for (int i = 0; i < 120 && !runner.endPath; ++i) level.Frames(1);
    engine::Input::Release();
    ASSERT_TRUE(runner.endPath);
}

}  // namespace testing_support
