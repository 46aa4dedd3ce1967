// The won fight: the next robot is saved at once, the fight interface gives way to the win
// panel, the player celebrates and the parts still on the body pay their coins; the continue
// button leads to the level-complete screen.
#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "core/LevelStartData.h"
#include "economy/CoinManager.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "fight/RobotManager.h"
#include "fight/SkillButtonsManager.h"
#include "fight/SkillButtonsRobort.h"
#include "flow/AdsManager.h"
#include "flow/AnalyticsEvents.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/SoundManager.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/TemporaryBones.h"

// After the last robot the count starts again at 0 and wrapped tells the caller so. With count 5,
// id 3 gives 4, while id 4 gives 0 and sets wrapped; a negative id or an empty list also gives 0
// and wraps.
int RobotManager::NextEnemyId(int id, int count, bool& wrapped) {
    wrapped = id < 0 || id >= count - 1;
    return wrapped ? 0 : id + 1;
}

// The resetdata flag lets the win be handled once, however often it is reported. Progress for the
// next robot is stored immediately, while the panels change after 0.5 s and the celebration starts
// after 1.5 s, so the stored state does not depend on those delays running to their end.
void RobotManager::ResetAll() {
    if (resetdata) return;
    resetdata = true;
    WriteFightEnd(true);
    if (SkillButtonsManager* buttons = SkillButtonsManager::instance) {
        for (const auto& b : buttons->sd) {
            if (b) b->gameObject().SetActive(false);
        }
    }

    // The delayed calls hold this reference rather than a bare pointer, because the controller can
    // be destroyed before they fire. The game manager is looked up again at that moment for the
    // same reason.
    const engine::Ref<RobotManager> self = this;
    engine::Tweens::DelayedCall(0.5f, [self] {
        RobotManager* me = self.get();
        GameManager* gm = GameManager::instance;
        if (!me || !gm) return;
        SetShown(gm->movesPanel, false);
        me->UnlockGestureAnimation();
        SetShown(gm->skillUpperPanel, false);
        SetShown(me->healthBars, false);
        SetShown(me->dummyCoins, false);
        SetShown(gm->robortFightPanel, false);
        SetShown(me->enemy, false);
        if (CharacterView* view = gm->characterView.get()) {
            const int unlocked = Constant::Get_UpgradeOrgan();
            for (const auto& ref : view->mainStructure) {
                // The limit is inclusive: with 3 stored, parts numbered 3 and below are shown. The
                // temporary twins are switched off afterwards.
                if (Bones* part = ref.get(); part && part->boneNumber <= unlocked)
                    view->ShowPart(part->boneNumber, "fight");
            }
            for (const auto& twin : view->tempBoneList) {
                if (twin) twin->gameObject().SetActive(false);
            }
        }
        SetShown(me->unlockPanel, true);
    }).SetOwner(*this);

    // Clears the index of the last broken part, so that SetEnemyData hides nothing on the next
    // robot.
    Constant::Set_DisableEnemyParts(-1);
    bool wrapped = false;
    const int next = NextEnemyId(enemyId, static_cast<int>(enemyData.enemyInfos.size()), wrapped);
    // The round has to be stored before FullHealthOf reads it below; otherwise robot 0 would come
    // back with its first-round health.
    if (wrapped) Constant::Set_EnemyRound(1);
    engine::Tweens::DelayedCall(1.5f, [self] {
        if (RobotManager* me = self.get()) me->PlayRobotConfittie();
    }).SetOwner(*this);
    Constant::Set_CurrentPlayerId(next);
    GameManager::isLevelComplete = true;
    // Maximum and current health are stored equal, so the next robot starts full. The members
    // health_ and maxHealth_ still describe the beaten robot, which SaveRobotHealthBar relies on
    // when it fills the panel.
    const float full = FullHealthOf(next, Constant::Get_EnemyRound());
    Constant::Set_RobotHealthBarMax(full);
    Constant::Set_RobotHealthBar(full);
    if (SoundManager* sound = SoundManager::instance) sound->WinningSound();
}

// Starts the celebration in one go: banner and button grow from nothing, the player is placed and
// dances, the bursts play and the coin payment begins. Each object is optional and is skipped when
// it is not set.
void RobotManager::PlayRobotConfittie() {
    engine::RandomStream& r = engine::Random::Cosmetic();
    if (engine::ui::Image* banner = excellentTextLevelComplete.get()) {
        if (!excellentTextLevelCompleteSprites.empty())
            banner->sprite = excellentTextLevelCompleteSprites[static_cast<std::size_t>(
                r.Range(0, static_cast<int>(excellentTextLevelCompleteSprites.size())))];
        banner->gameObject().SetActive(true);
        engine::Transform& t = banner->transform();
        t.SetLocalScale(engine::Vec3(0.0f));
        engine::Tweens::Scale(t, engine::Vec3(1.0f), 0.3f).SetTarget(t);
    }
    if (engine::GameObject* button = continueButton.get()) {
        button->SetActive(true);
        engine::Transform& t = button->transform();
        t.SetLocalScale(engine::Vec3(0.0f));
        const engine::Ref<engine::Transform> ref = t;
        // The endless pulse between 1.0 and 1.1 begins once the growth to full size is complete,
        // because both tweens drive the same scale and would fight each other if they ran
        // together.
        engine::Tweens::Scale(t, engine::Vec3(1.0f), 0.4f).SetTarget(t).OnComplete([ref] {
            if (ref)
                engine::Tweens::Scale(*ref, engine::Vec3(1.1f), 0.5f)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetTarget(*ref);
        });
    }

    GameManager* gm = GameManager::instance;
    PlayerMovemennt* runner = gm ? gm->player.get() : nullptr;
    engine::Animator* anim = runner ? runner->anim.get() : nullptr;
    if (anim) {
        // The dance is seen from the front: the figure stands where the scene puts it for the
        // celebration, or turns to the arena camera where it stands.
        engine::Transform& body = anim->transform();
        if (const engine::Transform* spot = playerTempPosition.get()) {
            body.SetPosition(spot->position());
            body.SetRotation(spot->rotation());
        } else if (const engine::Camera* cam = ArenaCamera()) {
            engine::Vec3 to = cam->transform().position() - body.position();
            // Dropping the height difference turns the figure about the vertical axis without
            // tilting it. The length test then avoids normalising a vector of almost zero length
            // when the camera is straight above.
            to.y = 0.0f;
            if (glm::length(to) > 1e-3f) body.SetRotation(engine::LookRotation(glm::normalize(to)));
        }
    }
    for (const auto& burst : finalConfitie) {
        if (engine::ParticleSystem* ps = burst.get()) {
            ps->gameObject().SetActive(true);
            ps->Play();
        }
    }
    const std::vector<engine::Ref<Bones>> shown = EnabledParts();
    if (!shown.empty()) {
        SetShown(dummyCoins, true);
        for (const auto& part : shown) StartCoroutine(SendEffect(part));
    }
    if (anim && !playerDanceWhenEnemyComplete.empty()) {
        // The choice is limited to the first two clips: a list of five still gives index 0 or 1,
        // and a list of one gives 0.
        const int n = std::min(2, static_cast<int>(playerDanceWhenEnemyComplete.size()));
        anim->Play(playerDanceWhenEnemyComplete[static_cast<std::size_t>(r.Range(0, n))]);
    }
}

// The reference is taken by value because the coroutine outlives the loop variable it was started
// from. It is resolved after the wait, so a part destroyed in the meantime pays nothing.
engine::Routine RobotManager::SendEffect(engine::Ref<Bones> part) {
    co_await engine::WaitForSeconds{0.3f};
    if (Bones* p = part.get()) CashBasedOrganCollection(*p);
}

// Takes the celebration down and fills the result panel through SaveRobotHealthBar before the
// level-complete screen opens, so the screen appears with this fight's numbers.
void RobotManager::continueButtonClicked() {
    if (SoundManager* sound = SoundManager::instance) {
        if (auto* win = sound->audioSource_Winning.get()) win->mute = true;
    }
    if (CoinManager* shop = CoinManager::instance) SetShown(shop->unlockedCharacter, false);
    SetShown(dummyCoins, false);
    SetShown(unlockPanel, false);
    for (const auto& burst : finalConfitie) {
        if (engine::ParticleSystem* ps = burst.get()) ps->gameObject().SetActive(false);
    }
    SetShown(playerHealthBarParent, false);
    SetShown(enemyHealthBarParent, false);
    GameManager* gm = GameManager::instance;
    if (gm && gm->player) SetShown(gm->player->mainCoins, true);
    SaveRobotHealthBar();
    if (!gm) return;
    SetShown(gm->robortFightPanel, false);
    SetShown(gm->levelCompleteScreen, true);
    engine::Log::Error("ShowInterstitialAd1");
    if (AdsManager::instance) AdsManager::instance->ShowInterstitialAd();
    const LevelStartData& start = LevelStartData::levelStartData;
    // A duration makes sense only if the start time was recorded for this same level. Otherwise no
    // LevelTime event is sent and the level record is written with a null duration.
    if (start.IsRecordFor(GameManager::currentLevel)) {
        const double seconds =
            engine::Time::realtimeAsDouble() - static_cast<double>(start.startTime);
        AnalyticsEvents::LevelTime(GameManager::currentLevel, seconds);
        gm->WriteLevelCompleteRecord(&seconds);
    } else {
        gm->WriteLevelCompleteRecord(nullptr);
    }
}
