// Window test: the fight in the game scene's arena, a turn with its meter and the celebration
// after a win. The run's result is given at the start (skills and parts) and the player stands
// where the walk to the robot ends; the skill button is pressed on the strongest segment.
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
#include "engine/backend/sdl/DesktopBackend.h"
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

// Opens the fight at frame 30 and strikes when asked.
class FightDirector : public engine::Component {
  public:
    bool strike = false;
    void Update() override {
        ++frame_;
        GameManager* gm = GameManager::instance;
        if (!gm) return;
        if (frame_ == 30) Open(*gm);
        if (strike && frame_ > 30) Strike();
    }

  private:
    void Open(GameManager& gm) {
        for (int id : {0, 0, 1}) {
            SkillManager::instance->SetSkillData(id);
            gm.totalCounter += 1;
        }
        CharacterView& view = *gm.characterView;
        for (int i = 0; i < 12 && i < static_cast<int>(view.mainStructure.size()); ++i)
            view.ShowPart(view.mainStructure[static_cast<std::size_t>(i)]->boneNumber, "gate");
        // What the run and the walk's end leave on screen: the start screen closed, the HUD
        // of the run hidden.
        gm.DisableAll();
        PlayerMovemennt& runner = *gm.player;
        for (engine::GameObject* go :
             {gm.skillPanel.get(), gm.blackPanel.get(), gm.swipeToContinue.get(),
              gm.EnemyButton.get(), runner.mainCoins.get(), runner.boneCounter.get(),
              runner.SettingButton.get(), gm.levelnumber ? &gm.levelnumber->gameObject() : nullptr,
              gm.currLvl ? &gm.currLvl->gameObject() : nullptr})
            if (go) go->SetActive(false);
        LevelEndView& end = *gm.env_Data->levelEndViewInstance;
        // Where the walk to the robot leaves the player.
        runner.transform().SetParent(end.playerPositionParent.get(), false);
        runner.transform().SetLocalPosition({-1.0f, 1.2f, 15.0f});
        runner.transform().SetLocalEulerAngles({0.0f, 20.0f, 0.0f});
        if (engine::Transform* mesh = runner.playerMesh.get()) mesh->SetLocalPosition({0, 0, 0});
        runner.mainCamera->transform().parent()->parent()->gameObject().SetActive(false);
        end.camera->gameObject().SetActive(true);
        runner.anim->SetBool("IsRobot", true);
        runner.SetEnabled(false);
        gm.robortFightPanel->SetActive(true);
        gm.robortFightPanel->transform().GetChild(0)->SetLocalScale(engine::Vec3(1.0f));
        RobotManager::instance->EnableHealthBars();
    }
    void Strike() {
        SkillButtonsManager* m = SkillButtonsManager::instance;
        SkillButtonsRobort* b = m ? m->offered() : nullptr;
        if (!b || !b->gameObject().activeInHierarchy() || !b->skillButton->interactable ||
            !b->metterReward->startRot)
            return;
        const BarManager* under = b->SegmentUnderArrow();
        if (under && under->damagePerc == 20.0f) b->skillButton->Click();
    }
    int frame_ = 0;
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
    engine::GameObject::Create("FightDirector").AddComponent<FightDirector>().strike = strike;
    engine::DesktopBackend backend;
    engine::BackendSettings settings;
    settings.screenshotPath = png.string();
    settings.fixedStep = true;
    if (!backend.Init(settings)) return false;
    engine::RunLoop(eng, backend, frames);
    engine::RenderSettings::Reset();
    engine::PlayerPrefs::Install(nullptr);
    GameManager::isLevelComplete = false;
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
    EXPECT_TRUE(Shoot(dir / "fight_turn.png", 250.0f, false, 100));
    EXPECT_TRUE(Shoot(dir / "fight_celebration.png", 15.0f, true, 180));
}

}  // namespace
