/*
 * Keeps the ladder of fight skills, counts the skill uses picked up in a run and chooses the
 * skills that track gates offer. The states saved through Constant are the source of the ladder:
 * Awake writes the first ones, and Start shows the current skill and then calls SetDataForSkill,
 * which rebuilds the fields and the panel from them. During a run SetSkillData adds uses and
 * RemoveSkillWhenCollidingToRobot takes them away, both keeping skillManagement and its icons in
 * step. Gates are filled through OfferableSkills, DrawPair and DressGate. skillData has to hold
 * its table before Start, which reads the price, the count and the sprites from it.
 */
#include "fight/SkillManager.h"

#include <algorithm>
#include <sstream>

#include "core/IdleCurrencyExtension.h"
#include "economy/CoinManager.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "fight/SkillArrangement.h"
#include "fight/SkillRevoveEffect.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "track/GamePlayHandler.h"

namespace {

// A damage figure as the panels show it: whole numbers without a decimal point.
std::string DamageText(float value) {
    // Default stream formatting keeps at most six significant digits and drops trailing zeros, so
    // 12.0f gives "12" and 12.5f gives "12.5".
    std::ostringstream out;
    out << value;
    return out.str();
}

bool InTable(const std::vector<std::string>& list, int id) {
    return id >= 0 && static_cast<std::size_t>(id) < list.size();
}

}  // namespace

// ---- lifecycle ------------------------------------------------------------------------------

void SkillManager::Awake() {
    singleton_.Claim(*this);
    if (VantorInit::IsFeatureEnable(GameFeatureType::Feature_1)) {
        if (engine::GameObject* b = skillButton.get()) b->SetActive(false);
    }
    // Before Start: the level's first layout runs when the level controller starts, and it
    // must find skill 0 and skill 1 unlocked on a fresh install.
    EnsureSavedDefaults();
    // The callback reads the field when it is called, so the caller gets the price of that moment
    // and not the one at registration.
    priceSource_ = Constant::RegisterSaveSource(CurrencySource::NextValueForNewUpdate,
                                                [this] { return nextValueForNewUpdate; });
}

void SkillManager::Start() {
    // Written only when no price is saved, so a price raised by training survives a restart.
    // SetDataForSkill at the end of Start then loads it.
    if (!Constant::HasKey_NewValueForNewUpgrade()) {
        Constant::Set_NewValueForNewUpgrade(skillData.costForInitialSkill);
    }
    const int i = CheckSkill();
    if (engine::ui::Image* img = skillImage.get()) {
        // CheckSkill returns 0 even for an empty table, so the id is tested before the sprite
        // lookup.
        if (i < skillData.count())
            img->sprite = skillData.skillsSprite[static_cast<std::size_t>(i)];
    }
    if (GameManager::currentLevel != 2) SetSkillBg(i);
    if (engine::ui::Text* t = skillButtonDamageText.get()) {
        // The step count comes from the saved value because currentSkillUpgradeNum is still 0
        // here; SetDataForSkill fills it only at the end of Start.
        t->text = DamageText(BaseDamage(i) + static_cast<float>(DamageBonus(
                                                 i, Constant::Get_CurrentSkillUpgradeNumber()))) +
                  Constant::GetPerc();
    }
    SetDataForSkill();
}

void SkillManager::OnDestroy() {
    singleton_.Release();
}

void SkillManager::OnApplicationQuit() {
    Constant::Set_CurrentSkillUpgradeNumber(currentSkillUpgradeNum);
    Constant::SaveNewValueForNewUpgrade();
}

void SkillManager::EnsureSavedDefaults() {
    // Without this return each launch would put skills 0 and 1 back to their first states and undo
    // saved progress.
    if (Constant::HasKey_Skill()) return;
    Constant::Set_Skill(0, 2);
    Constant::Set_Skill(1, 1);
}

void SkillManager::ApplyTable(const SkillTable& table) {
    // Replaces the in-class defaults too: maxSkillShown and skillMultiplyer hold 3 and 15 only
    // until a table is applied.
    skillData = table.data;
    maxSkillShown = table.settings.maxSkillShown;
    skillMultiplyer = table.settings.skillMultiplyer;
    skillBgInSkillPanelNumbers = table.settings.skillBgInSkillPanelNumbers;
}

// ---- the ladder -----------------------------------------------------------------------------

int SkillManager::CheckSkill() const {
    // The first match wins: saved states 2, 2, 1, 0 give id 2. The fallback looks like a real id,
    // so a caller cannot tell "none is being trained" from skill 0.
    for (int id = 0; id < skillData.count(); ++id)
        if (Constant::Get_Skill(id) == 1) return id;
    return 0;
}

// Reloads the training fields from saved values, so whoever changes the ladder must save the new
// states and step count before calling this, as NewSkillUnlockedClicked does.
void SkillManager::SetDataForSkill() {
    // Searches from the top for any unlocked skill, owned or in training, while CheckSkill
    // searches from the bottom for state 1. With states 2, 1, 0 both give 1. With nothing unlocked
    // the id stays -1.
    currentSkillId = -1;
    for (int id = skillData.count() - 1; id >= 0; --id) {
        if (Constant::Get_Skill(id) > 0) {
            currentSkillId = id;
            break;
        }
    }
    totalCounterForCurrentSkill = skillData.counterAfterWhichNextSkillUnlocked;
    currentSkillUpgradeNum = Constant::Get_CurrentSkillUpgradeNumber();
    nextValueForNewUpdate = MyCurrency::IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
        Constant::NEW_VALUE_FOR_NEW_UPDATE, skillData.costForInitialSkill);
    // The full step count is what marks the end of training. It stays full only on the last skill,
    // since advancing the ladder saves 0 steps. A total of 0 also shows as MAXED.
    if (engine::ui::Text* t = panelSkillAmount.get()) {
        t->text = currentSkillUpgradeNum < totalCounterForCurrentSkill
                      ? nextValueForNewUpdate.ToString()
                      : std::string("MAXED");
    }
    // A whole percentage, truncated by integer division: 5 steps of 15 give 33. The test for 0
    // avoids dividing by zero when the table sets no step total.
    const int bar = totalCounterForCurrentSkill == 0
                        ? 0
                        : currentSkillUpgradeNum * 100 / totalCounterForCurrentSkill;
    if (engine::ui::Slider* s = powerBar.get()) s->SetValue(static_cast<float>(bar));
    if (const CoinManager* c = coinManager.get() ? coinManager.get() : CoinManager::instance) {
        // The same percentage as a fraction, so the pop-up's fill image starts from the saved
        // progress: 33 becomes 0.33.
        if (engine::ui::Image* fill = c->unlockSkillImage_WithoutUnlock_FillImage.get())
            fill->SetFillAmount(static_cast<float>(bar) / 100.0f);
    }
    if (engine::GameObject* lock = newSkillWithLock.get()) lock->SetActive(true);
    // Before the first robot is beaten the shop's skill button shows its locked picture.
    const CoinManager* shop = coinManager.get() ? coinManager.get() : CoinManager::instance;
    const GameManager* gm = GameManager::instance;
    if (Constant::Get_CurrentPlayerId() == 0 && shop && gm && !shop->skillButtons.empty()) {
        const int k = shop->CheckForSkillDisable();
        engine::GameObject* button = shop->skillButtons[0].get();
        auto* image = button ? button->GetComponent<engine::ui::Image>() : nullptr;
        if (image && k >= 0 && static_cast<std::size_t>(k) < gm->disableSpriteSkills.size())
            image->sprite = gm->disableSpriteSkills[static_cast<std::size_t>(k)];
    }
}

void SkillManager::SetSkillBg(int i) {
    // Called for its side effect of setting the background sprite; the returned group is not
    // needed here.
    GetSkillBgId(i);
    if (engine::ui::Text* t = skillName.get()) {
        if (InTable(skillData.skillNames, i))
            t->text = skillData.skillNames[static_cast<std::size_t>(i)];
    }
}

// Finds the group a skill belongs to and puts that group's picture behind it. Each number is the
// first id past its group, so the list must ascend: with 4 and 8, id 3 is in group 0 and id 4 in
// group 1. An id past the last number returns 0 and leaves the picture unchanged.
int SkillManager::GetSkillBgId(int i) {
    for (std::size_t k = 0; k < skillBgInSkillPanelNumbers.size(); ++k) {
        if (i < skillBgInSkillPanelNumbers[k]) {
            engine::ui::Image* bg = skillImageBg.get();
            if (bg && k < skillBgInSkillPanel.size()) bg->sprite = skillBgInSkillPanel[k];
            return static_cast<int>(k);
        }
    }
    return 0;
}

float SkillManager::BaseDamage(int id) const {
    const auto& table = GameManager::variantType() == VarientTypes::TapVariant
                            ? skillData.damageValuesForIndividualSkills_TapVariant
                            : skillData.damageValuesForIndividualSkills;
    if (id < 0 || static_cast<std::size_t>(id) >= table.size()) return 0.0f;
    return table[static_cast<std::size_t>(id)];
}

// Three steps add 3 for skill 1, 6 for skill 4 and 15 for skill 7. The result is added to
// BaseDamage, not multiplied with it.
int SkillManager::DamageBonus(int s, int u) {
    if (s < 2) return u;
    if (s < 6) return 2 * u;
    return 5 * u;
}

// ---- uses in the run ------------------------------------------------------------------------

int SkillManager::UsesOf(int id) const {
    for (const auto& [skill, count] : skillManagement)
        if (skill == id) return count;
    return 0;
}

SkillArrangement* SkillManager::IconOf(int id) const {
    engine::Transform* parent = skillArrangementParent.get();
    if (!parent) return nullptr;
    for (SkillArrangement* icon :
         parent->gameObject().GetComponentsInChildren<SkillArrangement>(true)) {
        // A destroyed icon may still turn up among the children. Passing over it keeps a skill
        // collected again after its last use was taken from updating the old icon instead of the
        // new one.
        if (icon->skillId == id && !icon->gameObject().destroyed()) return icon;
    }
    return nullptr;
}

void SkillManager::AddIcon(int id, int count) {
    engine::Transform* parent = skillArrangementParent.get();
    // Without a parent or template there is no icon, but the use still counts, since SetSkillData
    // has already stored it.
    if (!parent || skillArrangementTemplate.empty()) return;
    engine::GameObject& go = engine::Templates::Instantiate(skillArrangementTemplate, parent);
    if (auto* icon = go.GetComponent<SkillArrangement>()) {
        icon->skillDataArrangement(id, count);
    } else {
        engine::Log::Error("SkillManager: the upper-panel icon template has no SkillArrangement");
    }
}

void SkillManager::SetSkillData(int id) {
    if (id < 0 || id >= skillData.count()) {
        engine::Log::Error("SkillManager: no skill with id " + std::to_string(id));
        return;
    }
    // Collecting skills 2, 5, 2 leaves (2, 2), (5, 1): a repeat raises the count in place, so the
    // first-collection order holds.
    for (auto& [skill, count] : skillManagement) {
        if (skill != id) continue;
        ++count;
        if (SkillArrangement* icon = IconOf(id)) icon->skillDataArrangement(id, count);
        return;
    }
    skillManagement.emplace_back(id, 1);
    AddIcon(id, 1);
}

void SkillManager::RemoveSkillWhenCollidingToRobot(int id, const engine::Vec3& position) {
    auto it = std::find_if(skillManagement.begin(), skillManagement.end(),
                           [id](const auto& e) { return e.first == id; });
    // A skill with no uses left changes nothing, not even the run's totalCounter, so the total
    // drops only together with an entry's count.
    if (it == skillManagement.end()) return;
    if (GameManager* gm = GameManager::instance) gm->totalCounter -= 1;
    it->second -= 1;
    // Looked up once, before the entry may be erased, because the same icon first shows the new
    // count and is then destroyed if that count is 0.
    SkillArrangement* icon = IconOf(id);
    if (icon) icon->skillDataArrangement(id, it->second);
    DisplayEffect(InTable(skillData.skillsClip, id)
                      ? skillData.newSpritesAsGate[static_cast<std::size_t>(id)]
                      : nullptr,
                  position + engine::Vec3(0.0f, 15.0f, 0.0f));
    if (it->second <= 0) {
        // Erasing at 0 keeps the rule that no entry has count 0. The iterator is invalid from here
        // on, so it must not be read afterwards.
        skillManagement.erase(it);
        if (icon) engine::Destroy(icon->gameObject());
    }
}

void SkillManager::DisplayEffect(const engine::ui::SpritePtr& icon, const engine::Vec3& position) {
    if (skillRemoveEffectTemplate.empty()) return;
    engine::GameObject& go = engine::Templates::Instantiate(skillRemoveEffectTemplate);
    engine::Transform& t = go.transform();
    t.SetPosition(position);
    if (auto* effect = go.GetComponent<SkillRevoveEffect>()) {
        if (engine::SpriteRenderer* r = effect->image.get()) r->sprite = icon;
    }
    // The rise takes 1 second and the shrink 2, so the object is destroyed by the longer tween.
    // The callback holds a Ref and checks it, because the object may be gone by then.
    engine::Tweens::LocalMoveY(t, t.localPosition().y + 15.0f, 1.0f);
    engine::Ref<engine::GameObject> ref(go);
    engine::Tweens::Scale(t, t.localScale() * 0.01f, 2.0f).OnComplete([ref] {
        if (engine::GameObject* g = ref.get()) engine::Destroy(*g);
    });
}

// ---- skill gates ----------------------------------------------------------------------------

std::vector<int> SkillManager::OfferableSkills() const {
    std::vector<int> ids;
    // Walks down from the highest id and stops at the limit: with skills 0 to 4 unlocked and a
    // limit of 3 the result is 4, 3, 2. A limit of 0 gives an empty list.
    for (int id = skillData.count() - 1; id >= 0 && static_cast<int>(ids.size()) < maxSkillShown;
         --id) {
        if (Constant::Get_Skill(id) > 0) ids.push_back(id);
    }
    return ids;
}

namespace {

// Two skills drawn from the offerable ones: a at a random position, b at another one. With a
// single skill both are that skill.
bool DrawPair(const std::vector<int>& candidates, int& a, int& b) {
    const int n = static_cast<int>(candidates.size());
    if (n == 0) return false;
    const int r = engine::Random::Range(0, n);
    a = candidates[static_cast<std::size_t>(r)];
    if (n == 1) {
        b = a;
        return true;
    }
    // Draws from one position fewer and steps over r, which gives a different position without
    // redrawing. With n = 3 and r = 1, a draw of 0 stays 0 and a draw of 1 becomes 2.
    int other = engine::Random::Range(0, n - 1);
    if (other >= r) ++other;
    b = candidates[static_cast<std::size_t>(other)];
    return true;
}

}  // namespace

void SkillManager::DressGate(int id, engine::Animator* anim, GamePlayHandler& gph,
                             engine::SpriteRenderer* sprite) const {
    // The id indexes the sprite, clip and name tables directly, so it must be valid for all three.
    // Both callers pass ids from OfferableSkills, which are below skillData.count().
    const auto i = static_cast<std::size_t>(id);
    if (sprite) sprite->sprite = skillData.newSpritesAsGate[i];
    if (anim) anim->Play(skillData.skillsClip[i]);
    // The gate remembers its skill by clip name, not by id.
    gph.skillInThisGate = skillData.skillsClip[i];
    if (engine::TextMesh* t = gph.skillName.get()) t->text = "+" + skillData.skillNames[i];
    if (engine::TextMesh* t = gph.skillDamage.get()) {
        // Shows the base damage without the training bonus. In other variants the text is left as
        // it was.
        if (GameManager::variantType() == VarientTypes::TurnBasedFightWithSkillAndButtonsFight ||
            GameManager::variantType() == VarientTypes::TapVariant)
            t->text = DamageText(BaseDamage(id)) + Constant::GetPerc();
    }
}

bool SkillManager::SetSkills(engine::Animator* anim, GamePlayHandler& gph,
                             engine::SpriteRenderer* skill_Sprite) {
    int a = 0, b = 0;
    if (!DrawPair(OfferableSkills(), a, b)) return false;
    // A coin toss keeps one skill of the pair and the other is dropped.
    DressGate(engine::Random::Range(0, 2) == 0 ? b : a, anim, gph, skill_Sprite);
    return true;
}

bool SkillManager::SetSkills_Double(engine::Animator* anim, GamePlayHandler& gph,
                                    engine::Animator* anim1, GamePlayHandler& gph1,
                                    engine::SpriteRenderer* skill_Sprite,
                                    engine::SpriteRenderer* skill_Sprite1) {
    int a = 0, b = 0;
    if (!DrawPair(OfferableSkills(), a, b)) return false;
    // One toss decides both gates, so each skill of the pair lands on exactly one of them. With a
    // single unlocked skill both gates show it.
    const bool swap = engine::Random::Range(0, 2) == 0;
    DressGate(swap ? b : a, anim, gph, skill_Sprite);
    DressGate(swap ? a : b, anim1, gph1, skill_Sprite1);
    return true;
}
