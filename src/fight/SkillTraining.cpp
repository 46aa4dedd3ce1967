// Training the current skill with coins: the upgrade button's step, the ladder's advance, the
// two pop-ups that follow a step and the training bar's fill (SkillManager).
#include <cmath>
#include <cstdio>

#include "core/Constant.h"
#include "economy/CoinManager.h"
#include "economy/ShownAmount.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "fight/SkillManager.h"
#include "flow/AdsManager.h"
#include "flow/AnalyticsEvents.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/EffectManager.h"
#include "presentation/SoundManager.h"
#include "runner/PlayerMovemennt.h"

namespace {

// Also works as a flag: TrainingStep writes it into newSkillUnlockText and UpgradeSkillsClicked
// compares against it, so both must use this constant.
constexpr const char* kMaxed = "MAXED";

void SetScale(const engine::Ref<engine::GameObject>& go, float scale) {
    if (engine::GameObject* g = go.get()) g->transform().SetLocalScale(engine::Vec3(scale));
}

engine::Tween ScaleTo(const engine::Ref<engine::GameObject>& go, float scale, float seconds) {
    engine::GameObject* g = go.get();
    // A missing object gives an empty Tween instead of one that animates nothing.
    if (!g) return {};
    return engine::Tweens::Scale(g->transform(), engine::Vec3(scale), seconds);
}

void EnemyButtonClickable() {
    if (GameManager* gm = GameManager::instance) {
        if (engine::GameObject* b = gm->EnemyButton.get()) {
            if (auto* button = b->GetComponent<engine::ui::Selectable>())
                button->interactable = true;
        }
    }
}

// The wired reference wins over the global instance. Both can be missing, so callers test the
// result for null.
CoinManager* Shop(const engine::Ref<CoinManager>& wired) {
    return wired ? wired.get() : CoinManager::instance;
}

// Rounds halves to the even neighbour: 42.5 gives "42" and 43.5 gives "44". A small negative value
// rounds to -0.0, which would print as "-0"; the comparison with 0.0 also matches it and replaces
// it with plain zero.
std::string WholeText(double v) {
    char buffer[32];
    const double r = engine::Mathf::RoundHalfEven(v);
    std::snprintf(buffer, sizeof buffer, "%.0f", r == 0.0 ? 0.0 : r);
    return buffer;
}

// Whole percent, truncated: 4 steps of 15 give 26, and only the last step gives 100. A total of 0
// gives 0 instead of a division by zero.
int BarValue(int steps, int total) {
    return total == 0 ? 0 : steps * 100 / total;
}

// Returns a copy of the entry, or an empty value when the index is outside the list. The pop-ups
// can therefore pass a currentSkillId of -1 and show an empty name.
template <class T>
T At(const std::vector<T>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : T{};
}

}  // namespace

// ---- the step --------------------------------------------------------------------------------

void SkillManager::UpgradeSkillsClicked() {
    // The tests run in a fixed order and the first that applies ends the click: first robot,
    // video, maxed text, coins, full bar. Only a click that passes them all reaches the paid step.
    CoinManager* shop = Shop(coinManager);
    // 1. Training opens once the first robot is beaten.
    if (Constant::Get_EnemyRound() == 0 && Constant::Get_CurrentPlayerId() == 0) {
        if (shop) shop->DisableMessageForSkin("Defeat first enemy!!");
        return;
    }
    // 2.
    if (shop) {
        SetShown(shop->skillButtonHand, false);
        // While the video button is up no coins are checked or taken; the step waits for the
        // video's completion. The callback holds a Ref rather than this, since the controller may
        // be gone when the video ends. The click ends here even without an AdsManager.
        if (shop->skillRvButton && shop->skillRvButton->activeSelf()) {
            if (AdsManager* ads = AdsManager::instance) {
                engine::Ref<SkillManager> self(this);
                ads->ShowRewardedVideoAd([self] {
                    if (SkillManager* s = self.get()) s->UpgradeSkillsClicked_RewardVideoDone();
                });
            }
            return;
        }
    }
    // 4.
    const bool maxed = newSkillUnlockText && newSkillUnlockText->text == kMaxed;
    // This text is set when the last skill's bar fills, and SetDataForSkill does not restore it.
    // After a restart the step count test further down is what refuses a full bar.
    if (maxed) {
        if (shop) shop->DisableMessageForSkin("Max upgrade!!");
        return;
    }
    // A balance equal to the price is enough. Without a shop there is nothing to pay from, so the
    // click is refused as well.
    if (!shop || nextValueForNewUpdate > shop->mainCoins) {
        if (shop) shop->DisableMessage();
        engine::Log::Info("Don't have enough coins");
        return;
    }
    if (currentSkillUpgradeNum >= totalCounterForCurrentSkill) {
        shop->DisableMessageForSkin("Max upgrade!!");
        return;
    }
    TrainingStep(true);
}

void SkillManager::UpgradeSkillsClicked_RewardVideoDone() {
    // Tested here because UpgradeSkillsClicked starts the video before it reaches its own maxed
    // tests.
    if (currentSkillUpgradeNum >= totalCounterForCurrentSkill) return;
    TrainingStep(false);
    // A paid step records its purchase in the step; a watched video's comes here.
    if (CoinManager* shop = Shop(coinManager))
        TracePurchase("skill", MyCurrency::IdleCurrency{}, shop->mainCoins, true);
}

// Does one step for both ways of paying. It does not test the balance or the bar itself: the
// caller must have made sure that the bar is not full and, for a paid step, that the coins cover
// the price.
void SkillManager::TrainingStep(bool paid) {
    CoinManager* shop = Shop(coinManager);
    // 3.
    const MyCurrency::IdleCurrency price = nextValueForNewUpdate;
    // Both amounts are fixed up front, because advancing the ladder reloads nextValueForNewUpdate
    // through SetDataForSkill. With a multiplier of 15, a price of 200 leads to 230 before AsShown
    // is applied.
    const MyCurrency::IdleCurrency next =
        ShownAmount::AsShown(price + price * skillMultiplyer / 100);

    // 5.
    if (shop) shop->DisableEverything();
    AnalyticsEvents::UpgradeSkillsClicked();
    currentSkillUpgradeNum += 1;
    // Saved at once, so the step is not lost if the app ends without OnApplicationQuit.
    Constant::Set_CurrentSkillUpgradeNumber(currentSkillUpgradeNum);
    const int bar = BarValue(currentSkillUpgradeNum, totalCounterForCurrentSkill);
    if (engine::ui::Slider* s = powerBar.get()) s->SetValue(static_cast<float>(bar));
    // Read before the ladder moves: after NewSkillUnlockedClicked the same call would return i +
    // 1, while the code below needs the skill that was just trained.
    const int i = CheckSkill();
    const int n = skillData.count();

    // With 15 steps per skill, step 14 takes this branch and step 15 takes the other.
    if (currentSkillUpgradeNum < totalCounterForCurrentSkill) {
        // 6. The bar is not full yet.
        if (currentSkillUpgradeNum > 0) {
            // Both branches cancel whichever pop-up is still waiting before they schedule their
            // own, so quick clicks leave one pending pop-up instead of a pile of them.
            scheduledPanel_.Kill();
            SetDamageText(i, currentSkillUpgradeNum);
        }
        EnemyButtonClickable();
        if (shop) ScaleTo(shop->upgradePanel, 1.0f, 0.3f);
        PulseSkillButton();
        scheduledPanelNoUnlock_.Kill();
        engine::Ref<SkillManager> self(this);
        // The delay lets the upgrade panel's scaling get under way before the pop-up appears. The
        // callback checks its Ref because the controller may be gone by then.
        scheduledPanelNoUnlock_ = engine::Tweens::DelayedCall(0.25f, [self] {
                                      if (SkillManager* s = self.get())
                                          s->EnableSkillPanel_WithoutUnlock();
                                  }).SetOwner(*this);
    } else {
        // 7. The bar is full: the next skill of the ladder, or the end of it.
        scheduledPanelNoUnlock_.Kill();
        // With 10 skills, ids 0 to 8 have a successor; id 9 is the end of the ladder and goes to
        // the MAXED branch.
        if (i < n - 1) {
            if (shop) {
                if (engine::ui::Image* fill = shop->unlockSkillImage_WithoutUnlock_FillImage.get())
                    fill->SetFillAmount(0.0f);
            }
            PulseSkillButton();
            // Saves the new states and sets currentSkillUpgradeNum back to 0 through
            // SetDataForSkill. Code below this call must not expect the full count any more.
            NewSkillUnlockedClicked();
            AnalyticsEvents::UpgradeSkillsUnlock(i + 1);
            if (engine::ui::Image* img = skillImage.get())
                img->sprite = At(skillData.skillsSprite, i + 1);
            SetSkillBg(i + 1);
            // The tap fight's own skill list refreshes here once it exists.
            if (GameManager::variantType() ==
                    VarientTypes::TurnBasedFightWithSkillAndButtonsFight ||
                GameManager::variantType() == VarientTypes::TapVariant) {
                // The new skill starts with 0 steps, so its text shows the base damage alone.
                SetDamageText(i + 1, 0);
            }
        } else if (engine::ui::Text* t = newSkillUnlockText.get()) {
            // The ladder does not move here, so the step count stays equal to the total and
            // further steps are refused.
            t->text = kMaxed;
        }
        if (shop) ScaleTo(shop->upgradePanel, 1.0f, 0.3f);
        scheduledPanel_.Kill();
        engine::Ref<SkillManager> self(this);
        scheduledPanel_ = engine::Tweens::DelayedCall(0.25f, [self] {
                              if (SkillManager* s = self.get()) s->EnableSkillPanel();
                          }).SetOwner(*this);
    }

    // 8.
    nextValueForNewUpdate = next;
    // Stored after the branches because SetDataForSkill, when a skill was unlocked, has just put
    // the old price back into the field and the panel text. The price keeps growing from skill to
    // skill and does not start over.
    Constant::Set_NewValueForNewUpgrade(next);
    if (engine::ui::Text* t = panelSkillAmount.get()) {
        // After an unlock i is still the previous skill and the count is 0, so this holds only
        // when the last skill's bar has filled.
        const bool lastMaxed = i == n - 1 && currentSkillUpgradeNum == totalCounterForCurrentSkill;
        t->text = lastMaxed ? std::string(kMaxed) : next.ToString();
    }

    // 9.
    if (paid && shop) {
        // Charges the price the player saw at the click, not the raised one stored above.
        shop->mainCoins -= price;
        shop->UpdateCoins();
        Constant::Set_MainCoins(shop->mainCoins);
        // Recorded from the price: next to a huge balance the subtraction may not show at all.
        TracePurchase("skill", price, shop->mainCoins, false);
        if (EffectManager* fx = EffectManager::instance) fx->PlayParticleOnly(2);
    }

    // 10.
    ShowPlayer(true);
    // Comes last, when the balance, the price and the ladder all have their new values.
    if (shop) shop->CheckAtEveryClick();
}

void SkillManager::NewSkillUnlockedClicked() {
    const int i = CheckSkill();
    // The last skill has no successor, so nothing is changed or saved for it.
    if (i >= skillData.count() - 1) return;
    if (CoinManager* shop = Shop(coinManager)) SetShown(shop->unlockedCharacter, false);
    // Moves training up by one: with skill 1 in training, skill 2 gets state 1 and skill 1 gets
    // state 2. Both writes are needed, because CheckSkill takes the lowest id with state 1 and
    // would otherwise stay on the old skill.
    Constant::Set_Skill(i + 1, 1);
    Constant::Set_Skill(i, 2);
    Constant::Set_CurrentSkillUpgradeNumber(0);
    if (engine::ui::Image* img = skillImage.get()) img->sprite = At(skillData.skillsSprite, i + 1);
    SetSkillBg(i + 1);
    SetShown(newSkillWithLock, true);
    SetShown(newSkill, false);
    if (engine::GameObject* b = skillButton.get()) {
        if (auto* button = b->GetComponent<engine::ui::Selectable>()) button->interactable = true;
    }
    // Has to follow the saves above, since it reads the states and the step count back from them.
    SetDataForSkill();
}

// ---- the pop-ups ------------------------------------------------------------------------------

void SkillManager::EnableSkillPanel_WithoutUnlock() {
    CoinManager* shop = Shop(coinManager);
    GameManager* gm = GameManager::instance;
    ShowPlayer(false);
    if (SoundManager* sound = SoundManager::instance)
        sound->PlayOtherSounds(sound->upgradeSkillEarningOrgan);
    if (shop) {
        const int id = currentSkillId;
        if (engine::ui::Text* t = shop->unlockSkillName_WithoutUnlock.get())
            t->text = At(skillData.skillNames, id);
        if (engine::ui::Image* img = shop->unlockSkillImage_WithoutUnlock_SkillImage.get())
            img->sprite = At(skillData.skillsSprite, id);
        // Also changes the upgrade panel's own background, as GetSkillBgId sets that sprite while
        // it looks up the group. The one index then picks both the frame and the fill picture, so
        // the two match.
        const int group = GetSkillBgId(id);
        if (gm) {
            if (engine::ui::Image* frame = shop->unlockSkillImage_WithoutUnlock.get())
                frame->sprite = At(gm->disableSpriteSkills, group);
            if (engine::ui::Image* fill = shop->unlockSkillImage_WithoutUnlock_FillImage.get())
                fill->sprite = At(gm->enableSpriteSkills, group);
        }
        // Lets Update move the fill from where it stands to the new percentage. The closing
        // callback below clears it again.
        fillImageBar = true;
        SetShown(shop->upgradeSkill_Panel_WithoutUnlock, true);
        SetScale(shop->upgradeSkill_Panel_WithoutUnlock, 1.0f);
    }
    ClosePopUpLater(&CoinManager::upgradeSkill_Panel_WithoutUnlock,
                    [](SkillManager& me, CoinManager& owner) {
                        me.fillImageBar = false;
                        owner.CheckAtEveryClick();
                    });
}

void SkillManager::EnableSkillPanel() {
    CoinManager* shop = Shop(coinManager);
    ShowPlayer(false);
    if (SoundManager* sound = SoundManager::instance)
        sound->PlayOtherSounds(sound->upgradeSkillEarningOrgan);
    // Runs after the ladder has moved, so this is the newly unlocked skill; at the end of the
    // ladder it is still the last one.
    const int id = CheckSkill();
    if (shop) {
        SetShown(shop->upgradeSkill_Panel, true);
        SetScale(shop->upgradeSkill_Panel, 1.0f);
        if (engine::ui::Text* t = shop->unlockSkillName.get())
            t->text = At(skillData.skillNames, id);
        if (engine::ui::Image* img = shop->unlockSkillImage.get())
            img->sprite = At(skillData.skillsSprite, id);
    }
    SetShown(unlockedStickMan, true);
    // The animator's state names count from 1: id 4 plays "5".
    if (engine::Animator* a = unlockedStickManAnimator.get()) a->Play(std::to_string(id + 1));
    ClosePopUpLater(&CoinManager::upgradeSkill_Panel,
                    [](SkillManager& me, CoinManager&) { SetShown(me.unlockedStickMan, false); });
}

// Closes in two stages: after the wait the upgrade panel shrinks for 0.4 seconds, and only then
// does the pop-up go and the player return, 3.4 seconds in all with the default wait. The panel is
// passed as a member pointer and read from the shop at closing time. The finish function cannot
// capture anything, so it receives both controllers as arguments.
void SkillManager::ClosePopUpLater(engine::Ref<engine::GameObject> CoinManager::*panel,
                                   void (*finish)(SkillManager&, CoinManager&)) {
    engine::Ref<SkillManager> self(this);
    engine::Tweens::DelayedCall(skillPanelShowSeconds, [self, panel, finish] {
        SkillManager* s = self.get();
        CoinManager* c = s ? Shop(s->coinManager) : nullptr;
        if (!s || !c) return;
        ScaleTo(c->upgradePanel, 0.0f, 0.4f).OnComplete([self, panel, finish] {
            // Looked up again, since either object may have gone during the shrink.
            SkillManager* me = self.get();
            CoinManager* owner = me ? Shop(me->coinManager) : nullptr;
            if (!me || !owner) return;
            ScaleTo(owner->*panel, 0.0f, 0.2f);
            ScaleTo(owner->upgradePanel, 0.0f, 0.4f);
            // The pulse loops without end, so it has to be stopped explicitly.
            me->StopSkillButtonPulse();
            me->ShowPlayer(true);
            if (GameManager* g = GameManager::instance) SetShown(g->swipeToContinue, true);
            EnemyButtonClickable();
            finish(*me, *owner);
        });
    }).SetOwner(*this);
}

void SkillManager::Update() {
    if (!fillImageBar) return;
    CoinManager* shop = Shop(coinManager);
    engine::ui::Image* fill = shop ? shop->unlockSkillImage_WithoutUnlock_FillImage.get() : nullptr;
    if (!fill) return;
    const auto bar =
        static_cast<float>(BarValue(currentSkillUpgradeNum, totalCounterForCurrentSkill));
    // Covers a share of the remaining distance each frame, fast at first and slower near the goal.
    // At 0.02 seconds k is 0.06, so a fill of 0.20 heading for 0.40 moves to 0.212. The clamp
    // keeps a frame longer than a third of a second from overshooting.
    const float k = engine::Mathf::Clamp(3.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
    fill->SetFillAmount(fill->fillAmount() + (bar / 100.0f - fill->fillAmount()) * k);
    if (engine::ui::Text* t = shop->unlockSkillName_WithoutUnlock_Pec.get())
        t->text = WholeText(static_cast<double>(fill->fillAmount()) * 100.0) + Constant::GetPerc();
}

// ---- pieces ------------------------------------------------------------------------------------

void SkillManager::PulseSkillButton() {
    engine::GameObject* b = skillButton.get();
    if (!b) return;
    // Ends a pulse that is already running, so repeated steps do not stack endless tweens on one
    // transform.
    engine::Tweens::Kill(b->transform());
    engine::Tweens::Scale(b->transform(), engine::Vec3(1.08f), 0.3f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::InOutQuad);
}

void SkillManager::StopSkillButtonPulse() {
    engine::GameObject* b = skillButton.get();
    if (!b) return;
    engine::Tweens::Kill(b->transform());
    // A killed tween leaves the button at whatever size it had reached, so the normal size is set
    // by hand.
    b->transform().SetLocalScale(engine::Vec3(1.0f));
}

void SkillManager::ShowPlayer(bool shown) {
    GameManager* gm = GameManager::instance;
    PlayerMovemennt* runner = gm ? gm->player.get() : nullptr;
    if (!runner) return;
    runner->gameObject().SetActive(shown);
    // Hiding the player also hides the tapAndHold object; showing the player again does not bring
    // it back.
    if (!shown) SetShown(runner->tapAndHold, false);
}

void SkillManager::SetDamageText(int id, int steps) {
    engine::ui::Text* t = skillButtonDamageText.get();
    if (!t) return;
    // With a base of 10, skill 3 after 4 steps shows 10 + 2 * 4 = 18. The %g format matches the
    // stream output used in Start, so the figure looks the same before and after a step.
    const float damage = BaseDamage(id) + static_cast<float>(DamageBonus(id, steps));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(damage));
    t->text = buffer + Constant::GetPerc();
}
