#include "flow/GameManager.h"

#include <charconv>

#include "core/Constant.h"
#include "core/LevelStartData.h"
#include "economy/CoinManager.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "fight/GameEvents.h"
#include "fight/RobotManager.h"
#include "fight/SkillManager.h"
#include "flow/AdsManager.h"
#include "flow/AnalyticsEvents.h"
#include "presentation/EffectManager.h"
#include "presentation/ProgressHandler.h"
#include "presentation/SoundManager.h"
#include "runner/GameplayInput.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/ChallengeCard.h"
#include "track/CharacterView.h"
#include "track/EnvironmentData.h"

namespace {

bool JumpFeature() {
    return VantorInit::IsFeatureEnable(GameFeatureType::Feature_1);
}

}  // namespace

// ---- creation -----------------------------------------------------------------------------------

void GameManager::Awake() {
    // 1. A finished pass through the robot list: the gallery is not shown again.
    if (Constant::Get_EnemyRound() > 0) isLevelComplete = false;
    // 2. The jump feature's bullets come from the unlocked weapon; the weapon table arrives with
    //    the weapon fight, until then the scene's bullet template stays.
    // 3.
    if (auto* t = collectedBulletText.get()) t->text = "0";
    engine::Time::SetTargetFrameRate(30);
    // 4.
    if (!Constant::HasKey_UnlockedWeaponId()) Constant::Set_UnlockedWeaponId(0);
    // 5.
    singleton_.Claim(*this);
    // 6.
    if (VantorInit::loadingTimeCheck) {
        VantorInit::loadingTimeCheck->Stop();
        char seconds[32];
        const auto r = std::to_chars(seconds, seconds + sizeof seconds,
                                     VantorInit::loadingTimeCheck->ElapsedSeconds());
        engine::Log::Info("Loading time : " + std::string(seconds, r.ptr));
    }
    // 7.
    if (!JumpFeature()) initiallyUnlockedBoneNumber = 4;
    // 8.
    gameEvents = std::make_shared<GameEvents>();
    // 9. The first game after installation fades in from black and has no shop lock.
    const int firstTime = Constant::Get_FirstTime();
    if (firstTime == 1) {
        Constant::Set_FirstTime(0);
        StartCoroutine(FadeImage(true));
    } else if (firstTime == 0) {
        SetTutorialData();
        if (!JumpFeature() || Constant::HasKey_Tutorial_JumpVariant()) {
            if (auto* p = skillPanel.get()) p->transform().SetLocalScale(engine::Vec3(1.0f));
        }
        SetShown(blackPanel, false);
    }
    // 10. After a won fight the enemy gallery takes over the start screen.
    if (isLevelComplete && Constant::Get_EnemyRound() == 0) {
        SetShown(blackPanel, false);
        SetShown(skillPanel, false);
        SetShown(gameplayInputSurface, false);
        for (const auto& g : enemyGallary) SetShown(g, true);
    }
    // 11.
    ArrangePlayerPrefsData();
    // The golden look goes on once the saved body is in place, before the first frame draws it
    // and before any twin leaves a gate, so every part and twin of the level shows it.
    SetGoldenHuman();
    SetEnvironmentData();
    GenerateSkyBox();
    SetGoldBones();
    // 12.
    if (auto* c = coinManager.get()) c->SetEnabled(true);
    SetShown(skillPanel_Buttons, true);
    SetShown(gesturePanel, false);
    const std::string level = std::to_string(currentLevel);
    if (auto* t = currLvl.get()) t->text = level;
    if (auto* t = levelnumber.get()) t->text = level;
}

void GameManager::Start() {
    SetGeneralData();
    BulletCollector();
    WriteLevelStartRecord();
}

void GameManager::OnDestroy() {
    singleton_.Release();
}

void GameManager::OnApplicationQuit() {
    if (track_1) track_1->color = track_1_originalColor;
    if (track_2) track_2->color = track_2_originalColor;
}

// ---- the level-2 shop lock ----------------------------------------------------------------------

void GameManager::SetTutorialData() {
    if (auto* p = player.get()) SetShown(p->tapAndHold, false);
    // The lock depends on the level being started: read it from the store here, since the level
    // number is otherwise refreshed only later in the build.
    currentLevel = Constant::HasKey_CurrentLevel() ? Constant::Get_CurrentLevel() : 1;
    if (currentLevel != 2 || isTutorialEnd) {
        StartCoroutine(WaitSeconds(4.0f));
        return;
    }
    // Level 2 before the first human upgrade: only that upgrade is usable.
    SetShown(swipeToContinue, false);
    if (auto* shop = coinManager.get()) shop->LockForTutorial();
    SetShown(gameplayInputSurface, false);
    if (auto* b = EnemyButton.get()) {
        if (auto* button = b->GetComponent<engine::ui::Selectable>()) button->interactable = false;
    }
}

engine::Routine GameManager::WaitSeconds(float seconds) {
    co_await engine::WaitForSeconds{seconds};
}

// ---- fade ---------------------------------------------------------------------------------------

engine::Routine GameManager::FadeImage(bool fadeAway) {
    const engine::Ref<engine::ui::Image> image = img;
    auto setAlpha = [&image](float a) {
        if (auto* i = image.get()) i->color = engine::Color{0, 0, 0, a};
    };
    if (fadeAway) {
        if (auto* i = image.get()) i->gameObject().SetActive(true);
        float i = 1.0f;
        while (i >= 0.0f) {
            setAlpha(i);
            co_await engine::NextFrame{};
            i -= engine::Time::deltaTime();
        }
        if (auto* im = image.get()) im->gameObject().SetActive(false);
    } else {
        if (auto* im = image.get()) im->gameObject().SetActive(true);
        float i = 0.0f;
        setAlpha(i);
        while (i <= 1.0f) {
            co_await engine::NextFrame{};
            i += engine::Time::deltaTime();
            setAlpha(i);
        }
    }
}

// ---- level complete timing ----------------------------------------------------------------------

engine::Routine GameManager::CheckLevelCompleteLater(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    CheckLevelComplete();
}

// ---- counters -----------------------------------------------------------------------------------

void GameManager::BulletCollector() {
    bulletCounter += 1;
    if (auto* t = collectedBulletText.get()) t->text = std::to_string(bulletCounter);
}

// ---- the body ------------------------------------------------------------------------------------
void GameManager::ArrangePlayerPrefsData() {
    if (!Constant::HasKey_UpgradeOrgan()) Constant::Set_UpgradeOrgan(initiallyUnlockedBoneNumber);
    if (!Constant::HasKey_CurrentLevel()) Constant::Set_CurrentLevel(1);
    if (!Constant::HasKey_CurrentCollectedGoldenBones())
        Constant::Set_CurrentCollectedGoldenBones(0);
    currentLevel = Constant::Get_CurrentLevel();

    CharacterView* view = characterView.get();
    if (!view) {
        engine::Log::Error("GameManager: no character view; the body is not built");
        return;
    }
    const int n = Constant::Get_UpgradeOrgan();
    std::vector<engine::Ref<Bones>> stillToWin;
    for (const engine::Ref<Bones>& ref : view->mainStructure) {
        Bones* bone = ref.get();
        if (!bone) continue;
        if (bone->boneNumber <= n) {
            view->ShowPart(bone->boneNumber, "level_build");
        } else {
            bone->plusMinusManager = EnumManager::PlusMinusManager::None;
            stillToWin.push_back(ref);
        }
    }
    // From here on the gate logic sees only the parts that can still be won on the track.
    view->mainStructure = std::move(stillToWin);
}

// ---- the runner ----------------------------------------------------------------------------------
void GameManager::DisableData(engine::Transform& gunParent) {
    if (auto* p = player.get()) {
        SetShown(p->mainCoins, false);
        SetShown(p->bulletCounter, false);
    }
    SetShown(aimCanvas, true);
    SetShown(mainDirectionalLight, false);
    if (auto* p = player.get()) {
        if (auto* cam = p->mainCamera.get()) cam->gameObject().SetActive(false);
    }
    // The gun of the unlocked weapon is cloned under gunParent by the weapon fight.
    (void)gunParent;
}

void GameManager::SettingButtonClicked() {
    if (auto* p = player.get()) p->HoldForSettings();
}

void GameManager::CloseButtonOfSettingPanelClicked() {
    if (auto* p = player.get()) p->ReleaseSettingsHold();
}

void GameManager::ReachEnd() {
    if (auto* p = player.get()) p->distanceTravelled = p->PathLength() - 200.0f;
}

// ---- the robot and the rebuild -------------------------------------------------------------------
// hit, and rebuilding the level after a human upgrade.

void GameManager::CompleteLevel() {
    if (levelComplete) return;
    SetShown(movesPanel, false);
    if (SoundManager::instance) {
        if (auto* swipe = SoundManager::instance->audioSource_swipping.get()) swipe->Stop();
    }
    if (auto* rm = RM.get()) rm->UnlockGestureAnimation();
    levelComplete = true;
    StartCoroutine(CheckLevelCompleteLater(1.5f));
}

void GameManager::MidPathRobotMiss(engine::GameObject& parentObj) {
    CharacterView* view = characterView.get();
    const std::vector<engine::Ref<Bones>> shown =
        view ? view->GetActiveBoneList() : std::vector<engine::Ref<Bones>>{};
    StartCoroutine(HapticLater(0.1f));

    if (auto* a = parentObj.GetComponentInChildren<engine::Animator>(true)) a->Play("Fight");
    PlayerMovemennt* runner = player.get();
    if (runner && RM) {
        if (auto* a = runner->anim.get()) a->Play(RM->HumanGetHit);
    }

    SoundManager* sound = SoundManager::instance;
    engine::Vec3 effectPoint = runner ? runner->transform().position() : engine::Vec3(0.0f);
    Bones* last = shown.empty() ? nullptr : shown.back().get();
    if (!last) {
        if (sound) sound->PlayOtherSounds(sound->RandomRobotHit());
    } else {
        // The last part shown is knocked off: hidden, and its loose twin falls away.
        const int part = last->boneNumber;
        effectPoint = last->transform().position();
        view->LosePart(part, "robot");
        last->plusMinusManager = EnumManager::PlusMinusManager::None;
        if (sound) {
            sound->PlayCollectedLooseSound(sound->LooseClip(part));
            sound->PlayOtherSounds(sound->RandomRobotHit());
        }
    }
    if (EffectManager::instance) {
        EffectManager::instance->PlayParticleEffect(EffectManager::instance->RobotHitHuman,
                                                    effectPoint);
    }
    engine::Destroy(parentObj, 1.3f);
    if (runner) {
        engine::Vec3 p = runner->transform().localPosition();
        p.y = runnerHeightAfterRobotMiss;
        runner->transform().SetLocalPosition(p);
    }
}

engine::Routine GameManager::HapticLater(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    SoundManager::HeavyImpactIfEnabled();
}

void GameManager::RecalculateAll() {
    if (auto* p = progressHandler.get()) p->SetProgress();
    if (variantType() == VarientTypes::TapVariant) {
        ArrangePlayerPrefsData();
        // Every row emptied; the layout below dresses them again.
        if (auto* env = env_Data.get()) {
            for (const auto& row : env->gates)
                if (auto* card = row ? row->GetComponent<ChallengeCard>() : nullptr)
                    card->AllReset();
        }
    } else {
        // A new environment is chosen and built.
        if (auto* env = env_Data.get()) engine::Destroy(env->gameObject());
        env_Data.reset();
        ArrangePlayerPrefsData();
        SetEnvironmentData();
    }
    SetGeneralData();
    if (auto* rm = RM.get()) rm->SetEnemyData();
    SetShown(gameplayInputSurface, true);
    if (auto* p = player.get()) {
        p->distancePoints.clear();
        if (auto* env = env_Data.get()) p->distancePoints = env->disableSwipePoints;
    }
    // The level's record showed the rows before the purchase; a reader follows these.
    WriteLayoutRecord();
}

void GameManager::SkillAdder() {
    // One use of a random skill.
    const int skill = engine::Random::Range(0, 9);
    if (SkillManager* skills = SkillManager::instance) skills->SetSkillData(skill);
    totalCounter += 1;
}

// ---- the shop and the screens around the run -----------------------------------------------------
// screen, the level-complete screen, the debug coin gift.

void GameManager::DisableAll() {
    // The tap variant's second shop closes the same pop-ups; until it exists the first shop
    // closes them in both variants.
    if (auto* shop = coinManager.get()) shop->DisableEverything();
    SetShown(gameplayInputSurface, true);
    if (auto* p = player.get()) {
        p->gameObject().SetActive(true);
        if (auto* input = p->gameplayInput.get()) input->isInputEnable = true;
    }
    SetShown(swipeToContinue, false);
    SetShown(EnemyButton, false);
}

void GameManager::CheckLevelComplete() {
    RobotManager* rm = RM.get();
    if (rm) SetShown(rm->healthBars, false);
    if (auto* shop = coinManager.get()) {
        if (auto* t = shop->dummyCoins.get()) t->gameObject().SetActive(false);
    }
    if (auto* p = player.get()) {
        SetShown(p->mainCoins, true);
        SetShown(p->boneCounter, false);
    }
    SetShown(EnemyButton, false);
    if (rm) rm->SaveRobotHealthBar();
    SetShown(robortFightPanel, false);
    engine::Log::Error("ShowInterstitialAd2");
    SetShown(levelCompleteScreen, true);
    if (AdsManager::instance) AdsManager::instance->ShowInterstitialAd();

    // Only a start recorded for this level gives its time: a record left by an earlier level
    // would count that level's time too.
    const LevelStartData& start = LevelStartData::levelStartData;
    if (start.IsRecordFor(currentLevel)) {
        const double seconds =
            engine::Time::realtimeAsDouble() - static_cast<double>(start.startTime);
        AnalyticsEvents::LevelTime(currentLevel, seconds);
        WriteLevelCompleteRecord(&seconds);
    } else {
        WriteLevelCompleteRecord(nullptr);
    }
}

void GameManager::AddMoney() {
    CoinManager* shop = coinManager.get();
    if (!shop) return;
    shop->mainCoins = shop->mainCoins + additionalValue;
    Constant::SaveMainCoins();
    shop->UpdateCoins();
}
