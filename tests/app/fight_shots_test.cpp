// Window test: the fight in the game scene's arena after the walk into it, a turn with its
// meter and the celebration after a win. The run's result is given at the start (skills and
// parts); the skill button is pressed on the strongest segment.
// MARROW_FIGHT_SHOTS=dir keeps the PNGs.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/SceneId.h"
#include "economy/LevelEndView.h"
#include "economy/MetterReward.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/animation/BezierPath.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "fight/BarManager.h"
#include "fight/RobotManager.h"
#include "fight/SkillButtonsManager.h"
#include "fight/SkillButtonsRobort.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/EnvironmentData.h"

namespace {

namespace fs = std::filesystem;

// Plays the level's end as a player would reach it: the run's result is given at frame 30
// (skills and parts), the finger holds the gameplay surface with the runner a few steps from
// the path's end, and the walk into the arena opens the fight. Then it waits for what the
// picture shows and ends the run there: a turn with the meter sweeping (`strike` off), or the
// celebration after a strike on the strongest segment (`strike` on).
class FightDirector : public engine::Component {
  public:
    bool strike = false;
    void Awake() override {
        engine::Input::SetDriver([this] { Drive(); });
    }
    void OnDestroy() override { engine::Input::SetDriver({}); }
    void Update() override {
        ++frame_;
        GameManager* gm = GameManager::instance;
        RobotManager* rm = RobotManager::instance;
        if (!gm || !rm) return;
        if (frame_ == 30) GiveTheRunsResult(*gm);
        if (frame_ == 33) {
            // A few steps from the end: the rest of the run is not in the picture.
            PlayerMovemennt& runner = *gm->player;
            if (runner.path) runner.distanceTravelled = runner.path->length() - 3.0f;
        }
        if (!rm->fightStarted()) return;
        SkillButtonsManager* m = SkillButtonsManager::instance;
        SkillButtonsRobort* b = m ? m->offered() : nullptr;
        const bool live = b && b->gameObject().activeInHierarchy() &&
                          b->skillButton->interactable && b->metterReward->startRot;
        if (!strike) {
            // A turn with the meter: a second of its sweep after the card comes up.
            sweeping_ = live ? sweeping_ + 1 : 0;
            if (sweeping_ == 30) Done();
            return;
        }
        if (live) {
            const BarManager* under = b->SegmentUnderArrow();
            if (under && under->damagePerc == 20.0f) b->skillButton->Click();
        }
        // The celebration: the win panel's continue button grown in, the confetti flying.
        const engine::GameObject* cont = rm->continueButton.get();
        const bool grown =
            cont && cont->activeInHierarchy() && cont->transform().localScale().x >= 0.99f;
        celebrating_ = grown || celebrating_ > 0 ? celebrating_ + 1 : 0;
        if (celebrating_ == 10) Done();
    }
    bool done() const { return done_; }

  private:
    void GiveTheRunsResult(GameManager& gm) {
        for (int id : {0, 0, 1}) {
            SkillManager::instance->SetSkillData(id);
            gm.totalCounter += 1;
        }
        CharacterView& view = *gm.characterView;
        for (int i = 0; i < 12 && i < static_cast<int>(view.mainStructure.size()); ++i)
            view.ShowPart(view.mainStructure[static_cast<std::size_t>(i)]->boneNumber, "gate");
    }
    // The finger: down on the gameplay surface from frame 30 until the path's end.
    void Drive() {
        GameManager* gm = GameManager::instance;
        const bool atEnd = gm && gm->player && gm->player->endPath;
        if (frame_ >= 30 && !atEnd && !released_) {
            engine::Input::SetPointer({360.0f, 700.0f});
            engine::Input::Press();
        } else if (atEnd && !released_) {
            engine::Input::Release();
            released_ = true;
        }
    }
    void Done() {
        done_ = true;
        engine::Input::S().quitRequested = true;
    }
    int frame_ = 0;
    int sweeping_ = 0;
    int celebrating_ = 0;
    bool released_ = false;
    bool done_ = false;
};

bool Shoot(const fs::path& png, float robotHealth, bool strike, long frames) {
    engine::Engine eng;
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    Constant::Set_FirstTime(0);
    Constant::Set_CurrentLevel(3);
    Constant::Set_UpgradeOrgan(30);
    Constant::Set_CurrentPlayerId(1);
    Constant::Set_EnemyRound(0);
    Constant::Set_RobotHealthBar(robotHealth);
    Constant::Set_RobotHealthBarMax(300.0f);
    VantorInit::ChooseVariant(0);
    content::RegisterGameContent();
    eng.world().LoadScene(SceneId::Game);
    auto& director = engine::GameObject::Create("FightDirector").AddComponent<FightDirector>();
    director.strike = strike;
    const engine::Ref<FightDirector> watched = director;
    engine::DesktopBackend backend;
    engine::BackendSettings settings;
    settings.screenshotPath = png.string();
    settings.fixedStep = true;
    if (!backend.Init(settings)) return false;
    engine::RunLoop(eng, backend, frames);
    const bool reached = watched && watched->done();
    engine::Input::S().quitRequested = false;
    engine::Input::SetDriver({});
    engine::RenderSettings::Reset();
    engine::PlayerPrefs::Install(nullptr);
    GameManager::isLevelComplete = false;
    EXPECT_TRUE(reached) << png << ": the moment to show did not come within " << frames
                         << " frames";
    return fs::exists(png);
}

TEST(FightShots, ATurnWithItsMeterAndTheCelebration) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "two fights' worth of window frames: too slow on the sanitizer's software "
                    "renderer (the fight itself runs there headless)";
#endif
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    const char* keep = std::getenv("MARROW_FIGHT_SHOTS");
    const fs::path dir =
        keep ? fs::path(keep)
             : fs::temp_directory_path() / ("marrow_fight_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    EXPECT_TRUE(Shoot(dir / "fight_turn.png", 250.0f, false, 600));
    EXPECT_TRUE(Shoot(dir / "fight_celebration.png", 15.0f, true, 800));
}

}  // namespace
