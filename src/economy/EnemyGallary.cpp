/*
 * Runs the robot gallery, where one camera turns from robot to robot as the player pages. Here
 * counter is the page in view and enemyId the robot up next; comparing the two decides between the
 * defeated stamp, the locked sign and the play button. OnEnable hides the start screen's controls
 * and, after a win, first shows the beaten robot and then lets TurnToNextRobot move on.
 * PlayButtonClicked hides the gallery and brings those controls back.
 */
#include "economy/EnemyGallary.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "core/GameTrace.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/SoundManager.h"

namespace {

// An empty reference is skipped, so a scene may leave a control unassigned. Given a component, it
// switches the whole object that carries it.
template <class C>
void SetShown(const engine::Ref<C>& c, bool shown) {
    if (C* p = c.get()) p->gameObject().SetActive(shown);
}

void ClickSound() {
    if (SoundManager* s = SoundManager::instance) s->ButtonClickedPlay();
}

}  // namespace

// Gives the share as a whole percentage: 45 of 60 is 75. The negated test also catches a maximum
// that is not a number.
std::string EnemyGallary::HealthPercentText(float value, float maximum) {
    // A saved maximum of 0 would divide by zero: nothing is left to show.
    if (!(maximum > 0.0f) || !std::isfinite(value)) return "0" + Constant::GetPerc();
    const double share = static_cast<double>(value) * 100.0 / static_cast<double>(maximum);
    if (!std::isfinite(share)) return "0" + Constant::GetPerc();
    const double rounded = engine::Mathf::RoundHalfEven(share);
    char buffer[32];
    // A tiny negative share can round to minus zero, which would print as "-0"; this prints a
    // plain 0.
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded == 0.0 ? 0.0 : rounded);
    return buffer + Constant::GetPerc();
}

// ---- opening ---------------------------------------------------------------------------------

void EnemyGallary::OnEnable() {
    GameManager* gm = GameManager::instance;
    // 1. The start screen's controls give way.
    if (gm) SetShown(gm->gameplayInputSurface, false);
    SetShown(enemyButton, false);
    SetShown(mainCoins, false);
    SetShown(bullerCounter, false);
    SetShown(setting, false);
    if (gm) SetShown(gm->swipeToContinue, false);

    // The gallery camera draws only while the gallery is open.
    if (engine::Camera* cam = enemyCamera.get()) cam->SetEnabled(true);

    // 2.
    counter = enemyId = Constant::Get_CurrentPlayerId();
    const int pages = pageCount();
    if (pages > 0 && (enemyId < 0 || enemyId >= pages)) {
        // A saved robot outside the gallery: show the first page rather than nothing.
        engine::Log::Error("EnemyGallary: saved robot " + std::to_string(enemyId) +
                           " is not in the gallery of " + std::to_string(pages));
        // Only this opening is corrected; the saved number is not rewritten here.
        counter = enemyId = 0;
    }

    // 3.
    if (GameManager::isLevelComplete) {
        // The play button and arrows stay hidden until the delayed call in TurnToNextRobot shows
        // them again.
        SetShown(mainPlayButton, false);
        // The resting height has to be read before place lifts the stamp below, or it would come
        // out 5000 too high.
        if (engine::GameObject* d = defeated.get())
            defeatedLocalY_ = d->transform().localPosition().y;
        if (enemyId < pages) {
            SetShown(leftArrow, false);
            SetShown(rightArrow, false);
            // The delayed call holds a Ref instead of a bare this and checks it when it fires,
            // because the gallery may be gone by then.
            engine::Ref<EnemyGallary> self(this);
            engine::Tweens::DelayedCall(turnToNextDelay, [self] {
                if (EnemyGallary* g = self.get()) g->TurnToNextRobot();
            }).SetOwner(*this);
        }
        // After a win enemyId is taken as the next robot already, so the beaten one is the page
        // before: 3 shows page 2. At 0 there is no page before, so page 0 is shown.
        const int beaten = enemyId > 0 ? enemyId - 1 : 0;
        TurnCamera(beaten, 0.0f);
        SetNamePlate(beaten);
        // The stamp drops in from far above. Each step sets the height outright, so the
        // interface's first layout pass cannot undo the lift.
        if (engine::GameObject* d = defeated.get()) {
            SetShown(lockedEnemy, false);
            d->SetActive(true);
            const float restY = defeatedLocalY_;
            engine::Ref<engine::GameObject> stamp(d);
            auto place = [stamp](float y) {
                if (engine::GameObject* s = stamp.get()) {
                    engine::Vec3 p = s->transform().localPosition();
                    p.y = y;
                    s->transform().SetLocalPosition(p);
                }
            };
            place(restY + 5000.0f);
            // The stamp's object is passed along with the tween, and OnDisable kills the tweens of
            // that same object.
            engine::Tweens::Value(restY + 5000.0f, restY, stampDropDuration, place, d);
        }
        ShowHealthBar(false);
    } else {
        // Without a fresh win the gallery opens directly on the current robot, with no camera
        // movement.
        SetShown(lockedEnemy, false);
        if (gm) SetShown(gm->gameplayInputSurface, false);
        TurnCamera(enemyId, 0.0f);
        SetNamePlate(enemyId);
    }

    // 4.
    if (counter == 0) {
        DisableLeft();
    } else if (counter == pages - 1) {
        DisableRight();
    }

    // 5.
    const float maximum = Constant::Get_RobotHealthBarMax();
    const float value = Constant::Get_RobotHealthBar();
    if (engine::ui::Slider* s = healthBarSlider.get()) {
        s->SetMaxValue(maximum);
        s->SetValue(value);
    }
    if (engine::ui::Text* t = healthBarText.get()) t->text = HealthPercentText(value, maximum);

    Trace("open");
}

// The camera was switched on in OnEnable and must not keep drawing once the gallery closes.
void EnemyGallary::OnDisable() {
    if (engine::Camera* cam = enemyCamera.get()) cam->SetEnabled(false);
    if (engine::GameObject* d = defeated.get()) engine::Tweens::Kill(*d);
}

// Takes the stamp away and swings the camera from the beaten robot to the current page. The name
// plate, play button and arrows follow only after turnDuration, so the new name does not appear
// while the camera is still on its way.
void EnemyGallary::TurnToNextRobot() {
    SetShown(defeated, false);
    TurnCamera(counter, turnDuration);
    engine::Ref<EnemyGallary> self(this);
    engine::Tweens::DelayedCall(turnDuration, [self] {
        EnemyGallary* g = self.get();
        if (!g) return;
        g->SetNamePlate(g->enemyId);
        SetShown(g->mainPlayButton, true);
        SetShown(g->unlockNewEnemy, true);
        SetShown(g->leftArrow, true);
        SetShown(g->rightArrow, true);
        g->Trace("turn");
    }).SetOwner(*this);
    // The badge shrinks away a second after the turn began.
    engine::Tweens::DelayedCall(1.0f, [self] {
        EnemyGallary* g = self.get();
        if (!g) return;
        if (engine::GameObject* badge = g->unlockNewEnemy.get())
            engine::Tweens::Scale(badge->transform(), engine::Vec3(0.0f), 0.5f);
    }).SetOwner(*this);
}

// ---- paging ----------------------------------------------------------------------------------

void EnemyGallary::ArrowClicked(const std::string& arrow) {
    const bool left = leftString && arrow == leftString->text;
    const bool right = !left && rightString && arrow == rightString->text;
    if (!left && !right) return;
    // The arrow of the first or last page is switched off; a call from code cannot page past
    // the robots either.
    if ((left && counter <= 0) || (right && counter >= pageCount() - 1)) return;

    ShowHealthBar(false);
    SetShown(defeated, false);
    SetShown(unlockNewEnemy, false);
    // Reaching an end switches that arrow off, and leaving the other end switches its arrow back
    // on. With 5 pages, going from 3 to 4 disables the right arrow, and going back to 3 enables it
    // again.
    if (left) {
        counter -= 1;
        engine::Log::Info(std::to_string(counter));
        if (counter == 0) DisableLeft();
        if (rightArrow && !rightArrow->interactable) EnableRight();
    } else {
        counter += 1;
        if (counter == pageCount() - 1) DisableRight();
        if (leftArrow && !leftArrow->interactable) EnableLeft();
    }
    ClickSound();

    SetNamePlate(counter);
    TurnCamera(counter, turnDuration);
    // With enemyId 2, pages 0 and 1 show the stamp, page 2 offers play and the health bar, and
    // page 3 onwards shows the lock. The stamp was already hidden above, so only the first case
    // has to show it.
    if (counter < enemyId) {
        SetShown(mainPlayButton, false);
        SetShown(defeated, true);
        SetShown(lockedEnemy, false);
    } else if (counter > enemyId) {
        SetShown(mainPlayButton, false);
        SetShown(lockedEnemy, true);
    } else {
        SetShown(mainPlayButton, true);
        ShowHealthBar(true);
        SetShown(lockedEnemy, false);
    }
    Trace(left ? "left" : "right");
}

void EnemyGallary::PlayButtonClicked() {
    GameManager* gm = GameManager::instance;
    // Level 2 keeps the gameplay surface hidden until the first human upgrade.
    const bool shopLock = GameManager::currentLevel == 2 && !GameManager::isTutorialEnd;
    // Written before anything changes, so the record still holds the win flag and the signs as the
    // player saw them.
    Trace("play");
    if (GameManager::isLevelComplete) {
        if (gm) {
            SetShown(gm->blackPanel, true);
            SetShown(gm->skillPanel, true);
        }
        // Cleared so that the next opening takes the plain path instead of replaying the win.
        GameManager::isLevelComplete = false;
        if (gm && !shopLock) SetShown(gm->gameplayInputSurface, true);
    }
    if (gm && !shopLock) SetShown(gm->gameplayInputSurface, true);
    if (gm) {
        SetShown(gm->skillPanel, true);
        // The gallery closes by hiding the objects listed in the game manager; without a manager
        // they stay as they are.
        for (const engine::Ref<engine::GameObject>& g : gm->enemyGallary) SetShown(g, false);
    }
    SetShown(setting, true);
    SetShown(mainCoins, true);
    if (VantorInit::IsFeatureEnable(GameFeatureType::Feature_1)) SetShown(bullerCounter, true);
    SetShown(enemyButton, true);
    if (gm) SetShown(gm->swipeToContinue, true);
}

// ---- pieces ----------------------------------------------------------------------------------

void EnemyGallary::SetNamePlate(int robot) {
    // A robot without a picture or a name entry keeps whatever the plate showed before.
    if (robot < 0) return;
    const auto i = static_cast<std::size_t>(robot);
    if (engine::ui::Image* image = playerNameImage.get()) {
        if (i < namePlateSprites.size() && namePlateSprites[i]) image->sprite = namePlateSprites[i];
    }
    if (engine::ui::Text* t = playerNameText.get()) {
        if (i < enemyData.enemyInfos.size()) t->text = enemyData.enemyInfos[i].enemyName;
    }
}

void EnemyGallary::TurnCamera(int robot, float duration) {
    engine::Camera* cam = enemyCamera.get();
    // A robot with no stored angles leaves the camera where it is.
    if (!cam || robot < 0 || static_cast<std::size_t>(robot) >= enemyPositions.size()) return;
    const engine::Vec3 angles = enemyPositions[static_cast<std::size_t>(robot)];
    engine::Transform& t = cam->transform();
    // Any running turn is stopped first, even for an instant placement, since it would go on
    // overwriting the new angles. This also lets quick arrow clicks redirect the camera midway.
    engine::Tweens::Kill(t);
    if (duration <= 0.0f) {
        t.SetLocalEulerAngles(angles);
    } else {
        engine::Tweens::LocalRotate(t, angles, duration);
    }
}

// The picture changes only if a replacement is assigned, but the button always stops taking
// clicks. ArrowClicked reads interactable later to learn whether the arrow needs enabling again.
void EnemyGallary::DisableLeft() {
    if (engine::ui::Button* b = leftArrow.get()) {
        if (auto* image = b->GetComponent<engine::ui::Image>(); image && disableSpriteLeft)
            image->sprite = disableSpriteLeft;
        b->interactable = false;
    }
}

void EnemyGallary::DisableRight() {
    if (engine::ui::Button* b = rightArrow.get()) {
        if (auto* image = b->GetComponent<engine::ui::Image>(); image && disableSpriteRight)
            image->sprite = disableSpriteRight;
        b->interactable = false;
    }
}

// Undoes DisableLeft once the player has moved off the first page.
void EnemyGallary::EnableLeft() {
    if (engine::ui::Button* b = leftArrow.get()) {
        if (auto* image = b->GetComponent<engine::ui::Image>(); image && enableSpriteLeft)
            image->sprite = enableSpriteLeft;
        b->interactable = true;
    }
}

void EnemyGallary::EnableRight() {
    if (engine::ui::Button* b = rightArrow.get()) {
        if (auto* image = b->GetComponent<engine::ui::Image>(); image && enableSpriteRight)
            image->sprite = enableSpriteRight;
        b->interactable = true;
    }
}

void EnemyGallary::ShowHealthBar(bool shown) {
    SetShown(healthBarSlider, shown);
}

// Records the page together with what is visible at that moment, so a caller that wants the new
// state logged must call it after its changes, as ArrowClicked does.
void EnemyGallary::Trace(const char* action) const {
    if (!GameTrace::Enabled()) return;
    nlohmann::ordered_json f;
    f["action"] = action;
    f["page"] = counter;
    f["robot"] = enemyId;
    f["afterWin"] = GameManager::isLevelComplete;
    // An unassigned object is recorded as not shown.
    f["defeated"] = defeated && defeated->activeSelf();
    f["locked"] = lockedEnemy && lockedEnemy->activeSelf();
    f["play"] = mainPlayButton && mainPlayButton->activeSelf();
    f["health"] = healthBarText ? healthBarText->text : std::string();
    GameTrace::Write("gallery", f);
}
