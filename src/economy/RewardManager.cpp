/*
 * Runs the level-complete screen: it works out the reward for each zone of the meter, pays the one
 * the pointer stops in, and shows progress toward the next move. OnEnable picks the robot to name,
 * fills the amounts through SetRewards and starts the progress display. LateUpdate and
 * CollectButtonClicked read the same amount table through ZoneAt, so the label and the payment
 * follow one rule. On the progress side, CheckSlider chooses a table row and slides its panel in,
 * then a routine raises startAnim, which lets FixedUpdate fill the bar.
 */
#include "economy/RewardManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "core/EnemyData.h"
#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "core/SceneId.h"
#include "economy/CoinManager.h"
#include "economy/MoveBonusMeter.h"
#include "economy/ShownAmount.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "fight/RobotManager.h"
#include "flow/GameManager.h"
#include "presentation/SoundManager.h"

using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

namespace {

std::string MultiplierText(float m) {
    // The default float text form: as short as reads back ("1.5", "2", "3").
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(m));
    return std::string(buf) + "x";
}

}  // namespace

// CollectButtonClicked compares these two values with the saved ones to record whether the level
// was won, so they must be taken before a win can change them.
void RewardManager::RememberLevelStart() {
    startEnemy_ = Constant::Get_CurrentPlayerId();
    startRound_ = Constant::Get_EnemyRound();
}

void RewardManager::Awake() {
    // Only grows the table, to cover a multiplier list longer than the default three; SetRewards
    // later gives it the exact size.
    if (doublesRewards1.size() < static_cast<std::size_t>(ZoneCount()))
        doublesRewards1.resize(static_cast<std::size_t>(ZoneCount()));
}

void RewardManager::OnEnable() {
    if (auto* p = rewardPanel.get()) {
        engine::Vec3 at = p->transform().localPosition();
        at.x = 0.0f;
        p->transform().SetLocalPosition(at);
    }
    const GameManager* gm = GameManager::instance;
    const RobotManager* rm = gm ? gm->RM.get() : nullptr;
    const int enemies = rm ? static_cast<int>(rm->enemyData.enemyInfos.size()) : 0;
    if (GameManager::isLevelComplete) {
        // The win has already moved the saved robot on: the beaten one is the one before.
        if (rm) {
            if (auto* bar = rm->enemyHealthBar.get()) bar->gameObject().SetActive(false);
            if (auto* t = rm->percentageValue.get()) t->gameObject().SetActive(false);
        }
        SetShown(defeated, true);
        // With 3 saved, robot 2 was beaten; with 0 saved, the index wraps to the last robot.
        // Without a robot manager the wrap gives -1, and the range check below then leaves the
        // name alone.
        enemyId_ = Constant::Get_CurrentPlayerId() - 1;
        if (enemyId_ < 0) enemyId_ = enemies - 1;
    } else {
        enemyId_ = Constant::Get_CurrentPlayerId();
    }
    if (rm && enemyId_ >= 0 && enemyId_ < enemies) {
        if (auto* t = enemyNameText.get())
            t->text = rm->enemyData.enemyInfos[static_cast<std::size_t>(enemyId_)].enemyName;
    }
    SetRewards();
    // The screen starts the move progress as it opens.
    if (gesturePanel) CheckSlider();
}

void RewardManager::OnDisable() {
    engine::Tweens::Kill(gameObject());
}

// ---- zones --------------------------------------------------------------------------------------

int RewardManager::ZoneCount() const {
    const int k = static_cast<int>(multiplyers.size());
    // The middle multiplier is used once and the others twice: three multipliers make five zones,
    // and an empty list makes none.
    return k > 0 ? 2 * k - 1 : 0;
}

float RewardManager::ZoneMultiplier(int zone) const {
    const int k = static_cast<int>(multiplyers.size());
    if (zone < 0 || zone >= ZoneCount()) return 0.0f;
    // With three multipliers, zone 3 maps to 2 * 3 - 2 - 3 = 1, so zones 0 to 4 read entries 0, 1,
    // 2, 1, 0. The defaults give 1.5, 2, 3, 2, 1.5.
    const int mirrored = zone < k ? zone : 2 * k - 2 - zone;
    return multiplyers[static_cast<std::size_t>(mirrored)];
}

bool RewardManager::IsInBetween(const engine::Vec2& handlePos, const engine::Vec2& first,
                                const engine::Vec2& second) {
    // Both ends count as inside, and the first marker must lie left of the second. Markers at 0
    // and 180 span -90 to 90.
    return handlePos.x >= first.x - kMarkerOffset && handlePos.x <= second.x - kMarkerOffset;
}

int RewardManager::ZoneAt(float x) const {
    // Zones need a marker at each end, so n markers bound at most n - 1 zones. With no markers the
    // limit is -1 and the loop does not run.
    const int zones = std::min(ZoneCount(), static_cast<int>(RewardsPosList.size()) - 1);
    for (int i = 0; i < zones; ++i) {
        const auto* a = RewardsPosList[static_cast<std::size_t>(i)].get();
        const auto* b = RewardsPosList[static_cast<std::size_t>(i + 1)].get();
        // An x on a shared boundary goes to the lower zone, because the first match wins. A zone
        // with an unset marker is passed over.
        if (a && b && IsInBetween({x, 0.0f}, a->anchoredPosition, b->anchoredPosition)) return i;
    }
    return -1;
}

float RewardManager::PointerX() const {
    const engine::GameObject* p = selectReardObject.get();
    return p ? p->transform().localPosition().x : 0.0f;
}

void RewardManager::SetRewards() {
    const GameManager* gm = GameManager::instance;
    const CoinManager* shop = CoinManager::instance;
    int gates = gm ? gm->totalCollectedGates : 0;
    // A level without collected gates still pays one gate's worth, so the base is not multiplied
    // by zero.
    if (gates <= 0) gates = 1;
    const IdleCurrency earning = shop ? shop->organCollectionValue : IdleCurrency{};
    base_ = earning * gates;
    // In the currency's own text form: a float of a large earning does not fit an int.
    if (auto* t = rewardText.get()) t->text = "+" + base_.ToString();
    const int zones = ZoneCount();
    doublesRewards1.assign(static_cast<std::size_t>(zones), IdleCurrency{});
    rewards.assign(static_cast<std::size_t>(zones), std::string());
    for (int i = 0; i < zones; ++i) {
        const auto z = static_cast<std::size_t>(i);
        // The stored amount is already rounded to its display text, so the label and the credit
        // come from the same value. A base of 100 gives 150, 200, 300, 200, 150 with the default
        // multipliers.
        doublesRewards1[z] = ShownAmount::Times(base_, ZoneMultiplier(i));
        rewards[z] = doublesRewards1[z].ToString();
    }
    for (std::size_t i = 0; i < rewardsText.size(); ++i) {
        if (auto* t = rewardsText[i].get())
            t->text = MultiplierText(ZoneMultiplier(static_cast<int>(i)));
    }
}

// ---- the sweep and Collect ----------------------------------------------------------------------

void RewardManager::LateUpdate() {
    MoveBonusMeter* meter = moveBonusMeter.get();
    // Once Collect has run, the label is left alone and keeps the amount that was paid.
    if (!meter || !meter->startRot || collected_) return;
    const int zone = ZoneAt(PointerX());
    // Outside the zones the label keeps its last amount. ZoneAt stays below ZoneCount(), the size
    // SetRewards gave the table, so multiplyers must not grow without another SetRewards.
    if (zone >= 0) {
        if (auto* t = meter->variableRewardText.get())
            t->text = "+" + doublesRewards1[static_cast<std::size_t>(zone)].ToString();
    }
}

void RewardManager::CollectButtonClicked() {
    if (collected_) return;
    // Set before anything is paid, so a second click returns above without paying or raising the
    // level again. Nothing in this class clears it.
    collected_ = true;
    float x = PointerX();
    // A pointer outside the zones still pays zone 0, which uses the first multiplier.
    selected_ = 0;
    MoveBonusMeter* meter = moveBonusMeter.get();
    const int zone = ZoneAt(x);
    if (zone >= 0) {
        selected_ = zone;
        // The sweep stops where it is; nothing else on screen is touched.
        if (meter) meter->StopSweep();
        // The pointer will rest on the zone's first marker. Since boundaries are shifted left by
        // kMarkerOffset, that is the middle of the zone when markers are 180 apart: a marker at 0
        // has the zone -90 to 90.
        if (auto* marker = RewardsPosList[static_cast<std::size_t>(zone)].get())
            x = marker->anchoredPosition.x;
        if (!particlesCollector.empty() && engine::Templates::Has(particlesCollector)) {
            engine::GameObject& burst =
                engine::Templates::Instantiate(particlesCollector, cashCollector.get());
            if (burst.transform().childCount() > 0) {
                if (auto* marker = RewardsPosList[static_cast<std::size_t>(zone)].get()) {
                    burst.transform().GetChild(0)->SetPosition(
                        marker->gameObject().transform().position());
                }
            }
        }
        if (meter) {
            // Written again from the zone being paid, because LateUpdate may have last set the
            // label for an earlier pointer position.
            if (auto* t = meter->variableRewardText.get())
                t->text = "+" + doublesRewards1[static_cast<std::size_t>(zone)].ToString();
        }
    } else if (meter) {
        meter->StopSweep();
    }
    if (SoundManager::instance) SoundManager::instance->MoneyAtFight();
    if (auto* p = selectReardObject.get()) {
        engine::Vec3 at = p->transform().localPosition();
        // Done after StopSweep, since a running sweep would move the pointer's x again.
        at.x = x;
        p->transform().SetLocalPosition(at);
    }
    if (auto* c = Collect.get()) c->interactable = false;

    // Paid and saved now, with the level number: a quit before the reload keeps both.
    const IdleCurrency amount = doublesRewards1.empty()
                                    ? IdleCurrency{}
                                    : doublesRewards1[static_cast<std::size_t>(selected_)];
    CoinManager* shop = CoinManager::instance;
    // The counter shows the new balance a second later, with the coins' arrival.
    if (shop) shop->Credit(amount, "reward", /*show=*/false);
    // Read before the raise: the record and the callback below both report the level just
    // finished, not the next one.
    const int finished = Constant::Get_CurrentLevel();
    Constant::Set_CurrentLevel(finished + 1);
    GameManager::currentLevel = finished + 1;
    if (GameTrace::Enabled()) {
        nlohmann::ordered_json r;
        r["zone"] = selected_;
        r["multiplier"] = ZoneMultiplier(selected_);
        r["amount"] = IdleCurrencyExtension::GetStringForSave(amount);
        // Taken after Credit, so the record holds the balance with the reward in it.
        r["balance"] =
            IdleCurrencyExtension::GetStringForSave(shop ? shop->mainCoins : IdleCurrency{});
        GameTrace::Write("reward", r);
        nlohmann::ordered_json e;
        e["level"] = finished;
        // A win moves the saved robot on, so a change in either value counts as a win. The round
        // is compared too, because the robot index alone can wrap back to where it began.
        e["won"] = Constant::Get_CurrentPlayerId() != startEnemy_ ||
                   Constant::Get_EnemyRound() != startRound_;
        GameTrace::Write("level_end", e);
    }
    // Calling an empty std::function throws, so it is tested first. It runs once the payment and
    // the new level number are in place.
    if (onLevelCollected) onLevelCollected(finished);
    // The manager is looked up when the call fires, not captured now. The counter updates half a
    // second before the reload below.
    engine::Tweens::DelayedCall(1.0f, [] {
        if (CoinManager* s = CoinManager::instance) s->UpdateCoins();
    }).SetOwner(*this);
    engine::Tweens::DelayedCall(1.5f, [] {
        engine::World::Current().LoadScene(SceneId::Game);
    }).SetOwner(*this);
}

void RewardManager::okayButtonClicked() {
    SlideRewardPanel();
}

void RewardManager::CloseGestureUnlock() {
    SetShown(gestureUnlockStickman, false);
    SetShown(mainGestureUnlockPanel, false);
    okayButtonClicked();
}

void RewardManager::SlideRewardPanel() {
    if (auto* p = rewardPanel.get()) engine::Tweens::LocalMoveX(p->transform(), 0.0f, 1.0f);
}

// ---- the swipe-move progress --------------------------------------------------------------------

void RewardManager::CheckSlider() {
    const bool unlocksNow = SetSlider();
    if (!gesturePanel) return;
    // SetSlider may just have hidden the panel; in that case there is no slide and neither routine
    // starts.
    if (auto* p = gesturePanel.get(); p && p->activeSelf()) {
        ShowGesturePicture();
        // The result is captured by value because the callback runs about a second after this
        // method has returned.
        engine::Tweens::LocalMoveX(p->transform(), 0.0f, 1.0f).OnComplete([this, unlocksNow] {
            StartCoroutine(unlocksNow ? MoveUnlocksNow() : NothingUnlocksNow());
        });
    }
}

// Picks the row to display and returns true only if the last unlocked row belongs to the current
// level, meaning its move unlocks now. For rows unlocked, unlocked, locked it finds lastUnlocked =
// 1 and firstLocked = 2: row 1 is shown if its level is the current one, otherwise row 2.
bool RewardManager::SetSlider() {
    const std::vector<MoveProgressStep> steps =
        moveSteps ? moveSteps() : std::vector<MoveProgressStep>{};
    int lastUnlocked = -1;
    int firstLocked = -1;
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        if (steps[static_cast<std::size_t>(i)].unlocked) {
            lastUnlocked = i;
        } else if (firstLocked < 0) {
            firstLocked = i;
        }
    }
    auto show = [&](int i) {
        const MoveProgressStep& s = steps[static_cast<std::size_t>(i)];
        ShowProgress(s.partsOfTotal, s.startingLevel);
    };
    if (lastUnlocked < 0) {
        // No move table, or nothing in it: there is no progress to show.
        if (firstLocked < 0)
            SetShown(gesturePanel, false);
        else
            show(firstLocked);
        return false;
    }
    if (steps[static_cast<std::size_t>(lastUnlocked)].levelNum == GameManager::currentLevel) {
        show(lastUnlocked);
        return true;
    }
    if (firstLocked < 0) {
        SetShown(gesturePanel, false);
        // With every move unlocked, the progress panel is hidden and CheckSlider starts no
        // routine, so the reward panel is brought in from here.
        SlideRewardPanel();
        return false;
    }
    show(firstLocked);
    return false;
}

void RewardManager::ShowProgress(int partsOfTotal, int startingLevel) {
    totalParts = partsOfTotal;
    startingPoint = startingLevel;
    // A row spanning no levels has no progress to show (the table loader rejects it too).
    const int per = partsOfTotal > 0 ? 100 / partsOfTotal : 0;
    // The bar opens at the progress before this level's share: with 4 parts starting at level 5,
    // level 7 shows 25 * 2 = 50. The division is whole, so 3 parts count 33 each.
    if (auto* s = sliderForGesture.get())
        s->SetValue(static_cast<float>(per * (GameManager::currentLevel - startingLevel)));
}

void RewardManager::ShowGesturePicture() {
    const int level = GameManager::currentLevel;
    int band = 0;
    if (level >= 1 && level <= 2)
        band = 1;
    else if (level <= 4)
        band = 2;
    else if (level <= 8)
        band = 3;
    else if (level <= 12)
        band = 4;
    else if (level <= 20)
        band = 5;
    else if (level <= 30)
        band = 6;
    // Level 0 or below falls into the second band above, so it is turned away here. Levels past 30
    // keep band 0 and the picture already set, so entry 0 of the sprites is not used.
    if (band == 0 || level < 1) return;
    if (static_cast<std::size_t>(band) < spritesGesture.size()) {
        if (auto* i = gestureImage.get())
            i->sprite = spritesGesture[static_cast<std::size_t>(band)];
    }
}

engine::Routine RewardManager::NothingUnlocksNow() {
    // The bar starts filling first; the reward panel follows while it is still moving.
    startAnim = true;
    co_await engine::WaitForSeconds{0.12f};
    SlideRewardPanel();
}

engine::Routine RewardManager::MoveUnlocksNow() {
    // Starts the bar near its end whatever ShowProgress set, so the fill toward this row's target
    // is short.
    if (auto* s = sliderForGesture.get()) s->SetValue(80.0f);
    startAnim = true;
    co_await engine::WaitForSeconds{2.0f};
    SetShown(mainGestureUnlockPanel, true);
    SetShown(gestureUnlockStickman, true);
    if (SoundManager::instance) SoundManager::instance->WinningSound();
    // Ends the fill when the pop-up appears. The reward panel waits for CloseGestureUnlock.
    startAnim = false;
}

void RewardManager::FixedUpdate() {
    if (!startAnim) return;
    engine::ui::Slider* s = sliderForGesture.get();
    // No slider means nothing to move, and zero parts would divide by zero below.
    if (!s || totalParts <= 0) {
        startAnim = false;
        return;
    }
    timeScale += engine::Time::fixedDeltaTime();
    // The extra 1 adds the level just played: 4 parts from level 5 at level 7 give 25 * 3 = 75,
    // against the 50 that ShowProgress set.
    const int target = static_cast<int>(
        std::floor(100.0 / totalParts * (GameManager::currentLevel - startingPoint + 1)));
    const float value = s->value();
    const float t = std::clamp(timeScale, 0.0f, 1.0f);
    // The share of the gap covered grows with timeScale. With steps of 0.02 s, a fill from 50 to
    // 75 first moves 2% of 25, to 50.5; once timeScale reaches 1 the whole gap is closed.
    s->SetValue(value + (static_cast<float>(target) - value) * t);
    // Compared with a small tolerance because the value is a float approaching a whole number.
    if (std::abs(s->value() - static_cast<float>(target)) < 1e-4f) startAnim = false;
}
