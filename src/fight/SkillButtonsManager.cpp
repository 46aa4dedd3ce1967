/*
 * Prepares the fight's skill buttons and offers them one at a time. Awake switches the object off
 * and schedules the building of the button list; OnEnable, which builds the list itself if it is
 * still missing, copies the run's skills into skillDic and pairs entry j with button j.
 * CheckIfSkillAvailable_TurnBase then offers the first button with uses left and moves the segment
 * widths one step on. Those widths belong to the manager, so the narrowing of the hit segments
 * carries over from one skill to the next.
 */
#include "fight/SkillButtonsManager.h"

#include <algorithm>

#include "core/Constant.h"
#include "core/NumberText.h"
#include "economy/MetterReward.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTweens.h"
#include "fight/BarManager.h"
#include "fight/SkillArrangement.h"
#include "fight/SkillButtonsRobort.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "track/SuffleClass.h"

namespace {

bool IsTapVariant() {
    return VantorInit::variantType == VarientTypes::TapVariant;
}

engine::Vec2 SizeOf(engine::GameObject& go) {
    return engine::ui::RectOf(go).sizeDelta;
}

void SetSize(engine::GameObject& go, engine::Vec2 size) {
    engine::ui::RectOf(go).sizeDelta = size;
}

}  // namespace

void SkillButtonsManager::Awake() {
    singleton_.Claim(*this);
    gameObject().SetActive(false);
    // The manager may be gone when the second has passed, so the callback holds a Ref and tests it
    // rather than using a bare pointer.
    const engine::Ref<SkillButtonsManager> self = this;
    engine::Tweens::DelayedCall(1.0f, [self] {
        if (SkillButtonsManager* me = self.get()) me->SetButtons();
    }).SetOwner(*this);
}

void SkillButtonsManager::OnDestroy() {
    singleton_.Release();
}

void SkillButtonsManager::SetButtons() {
    // Both the delayed call and OnEnable can arrive here. A second pass must not measure again,
    // because turns may already have changed the segments and the stored widths.
    if (buttonsSet_) return;
    buttonsSet_ = true;
    sd.clear();
    const auto& objects = IsTapVariant() ? swipeSkillButtons : clickableSkillButtons;
    // The order of sd decides which skill a button gets. An object without the button component is
    // skipped and the later ones move up, so an index in sd can differ from the one in the scene
    // list.
    for (const auto& ref : objects) {
        if (engine::GameObject* go = ref.get()) {
            if (auto* b = go->GetComponent<SkillButtonsRobort>()) sd.emplace_back(*b);
        }
    }
    if (engine::ui::Text* t = counterForSkillText.get()) t->gameObject().SetActive(true);
    SetWidthHeightData_Initially();
}

// Reads the starting sizes from the buttons themselves. Each button overwrites the values of the
// one before, so the last one measured sets the sizes for all of them.
void SkillButtonsManager::SetWidthHeightData_Initially() {
    for (const auto& ref : sd) {
        SkillButtonsRobort* b = ref.get();
        if (!b) continue;
        if (engine::GameObject* miss = b->missObject.get()) {
            const engine::Vec2 s = SizeOf(*miss);
            widthMiss = s.x;
            heightMiss = s.y;
        }
        for (const auto& seg : b->misshitObjects) {
            if (seg && seg != b->missObject) {
                const engine::Vec2 s = SizeOf(*seg);
                widthHit = s.x;
                heightHit = s.y;
                break;
            }
        }
    }
    // Steps the widths back once, because SetWidthHeightData moves them on before use. With a step
    // of 10 and a miss segment of 100, 90 is stored, the first offer shows 100 and the second 110.
    widthMiss -= plusMinusValueForMissHit;
    widthHit += plusMinusValueForMissHit;
}

// Call it once per offered turn: each call advances the shared widths, whichever button is passed.
// The minimum limits only the size given to a segment, while the stored hit width goes on falling.
void SkillButtonsManager::SetWidthHeightData(SkillButtonsRobort& button) {
    const float step = plusMinusValueForMissHit;
    for (const auto& ref : button.misshitObjects) {
        engine::GameObject* seg = ref.get();
        if (!seg) continue;
        if (ref == button.missObject) {
            SetSize(*seg, {std::max(widthMiss + step, minSegmentWidth), heightMiss});
        } else {
            // Hit segments narrow every turn but never vanish (nor turn inside out).
            SetSize(*seg, {std::max(widthHit - step, minSegmentWidth), heightHit});
        }
    }
    widthMiss += step;
    widthHit -= step;
    button.FitMeterToBar();
}

std::string SkillButtonsManager::NextLine(int usesLeft) {
    // Counts the uses that follow the current one: 3 left gives "Next 2", while 1 or fewer gives
    // an empty line.
    return usesLeft <= 1 ? std::string() : "Next " + std::to_string(usesLeft - 1);
}

void SkillButtonsManager::OnEnable() {
    GameManager* gm = GameManager::instance;
    // Without collected skills, texts, buttons and skillDic stay as they were.
    if (!gm || gm->totalCounter <= 0) return;
    if (!buttonsSet_) SetButtons();
    total = gm->totalCounter;
    if (engine::ui::Text* t = counterForSkillText.get()) {
        t->text = std::to_string(total) + "/" + std::to_string(total);
        t->gameObject().SetActive(true);
    }
    if (engine::ui::Text* t = skillCounter.get())
        t->text = "Next " + std::to_string(gm->totalCounter - 1);

    const SkillManager* skills = SkillManager::instance;
    skillDic = skills ? skills->skillManagement : std::vector<std::pair<int, int>>{};
    const int k = static_cast<int>(skillDic.size());
    // The cell size depends on how many skills there are: two skills read entry 1. A count beyond
    // the table keeps the grid's present size.
    if (engine::ui::GridLayoutGroup* grid = gridLayoutGroup.get();
        grid && k >= 1 && k <= static_cast<int>(gm->numberOfSkillsPos.size()))
        grid->cellSize = gm->numberOfSkillsPos[static_cast<std::size_t>(k - 1)];
    // Surplus skills are only logged; the loop below stops at the last button, so they are never
    // offered.
    if (k > static_cast<int>(sd.size()))
        engine::Log::Error("SkillButtonsManager: " + std::to_string(k) + " skills for " +
                           std::to_string(sd.size()) + " buttons");

    for (int j = 0; j < k && j < static_cast<int>(sd.size()); ++j) {
        SkillButtonsRobort* b = sd[static_cast<std::size_t>(j)].get();
        if (!b) continue;
        const auto [s, count] = skillDic[static_cast<std::size_t>(j)];
        b->counterOfSkill = count;
        if (auto* t = b->counterText.get()) t->text = std::to_string(count);
        b->skillId = s;
        float base = 0.0f;
        float bonus = 0.0f;
        if (skills) {
            base = skills->BaseDamage(s);
            // Skill 0 deals its base damage alone; a higher id gains the upgrade bonus only while
            // Constant::Get_Skill returns 1 for it.
            if (s > 0 && Constant::Get_Skill(s) == 1)
                bonus = static_cast<float>(
                    SkillManager::DamageBonus(s, Constant::Get_CurrentSkillUpgradeNumber()));
        }
        b->damageForSkill = base + bonus;
        const std::string damage = MyCurrency::text::ShortestFloat(b->damageForSkill);
        if (auto* t = b->damageValue.get()) t->text = damage;
        if (auto* t = b->damageText.get()) t->text = "Damage : " + damage + " pt";
        if (skills && s >= 0 && s < skills->skillData.count()) {
            const auto id = static_cast<std::size_t>(s);
            if (auto* img = b->skillImage.get();
                img && id < skills->skillData.skillsSprite_EndRobot.size())
                img->sprite = skills->skillData.skillsSprite_EndRobot[id];
            if (auto* img = b->newSkillImage.get();
                img && id < skills->skillData.newSpritesAsGate.size())
                img->sprite = skills->skillData.newSpritesAsGate[id];
        }
    }
}

void SkillButtonsManager::CheckIfSkillAvailable_TurnBase() {
    const int k = static_cast<int>(skillDic.size());
    for (int j = 0; j < k && j < static_cast<int>(sd.size()); ++j) {
        SkillButtonsRobort* b = sd[static_cast<std::size_t>(j)].get();
        // Buttons are tried in list order, so a skill is offered again until its counterOfSkill
        // reaches 0, and only then the next one. The count is not lowered here.
        if (!b || b->counterOfSkill <= 0) continue;
        // The segments take a new random order on the bar.
        SuffleClass::Shuffle(b->misshitObjects, 0);
        for (std::size_t i = 0; i < b->misshitObjects.size(); ++i) {
            // The shuffle reorders only the vector; the sibling indices carry the new order over
            // to the scene objects.
            if (engine::GameObject* seg = b->misshitObjects[i].get())
                seg->transform().SetSiblingIndex(static_cast<int>(i));
        }
        SetWidthHeightData(*b);
        if (auto* group = b->GetComponent<engine::ui::CanvasGroup>())
            engine::ui::FadeCanvasGroup(*group, 1.0f, 0.3f);
        b->gameObject().SetActive(true);
        if (auto* button = b->skillButton.get()) button->gameObject().SetActive(true);
        // The icon already leaves out the use now on offer: with 3 uses it shows 2, and with the
        // last one it disappears.
        const int r = b->counterOfSkill - 1;
        GameManager* gm = GameManager::instance;
        if (engine::GameObject* upper = gm ? gm->skillUpperPanel.get() : nullptr) {
            engine::Transform& t = upper->transform();
            for (int c = 0; c < t.childCount(); ++c) {
                auto* icon = t.GetChild(c)->gameObject().GetComponent<SkillArrangement>();
                if (!icon || icon->skillId != b->skillId) continue;
                if (auto* text = icon->counterValue.get()) text->text = std::to_string(r);
                if (r == 0) icon->gameObject().SetActive(false);
            }
        }
        offered_ = *b;
        return;
    }
}

// Picks the preview picture for the skill that follows. A button qualifies by itself only with
// more than i uses; otherwise another button with at least i uses is taken, told apart by object
// name. With i = 1 and counts 1 and 2, the first has none to spare, so the second's picture
// appears.
void SkillButtonsManager::SetNextSkills(int i) {
    GameManager* gm = GameManager::instance;
    if (gm && gm->totalCounter == 1) {
        if (auto* next = nextSkillObject.get()) next->SetActive(false);
    }
    engine::ui::Image* preview = nextSkillImage.get();
    for (const auto& ref : sd) {
        SkillButtonsRobort* b = ref.get();
        if (!b) continue;
        if (i < b->counterOfSkill) {
            if (preview && b->skillImage) preview->sprite = b->skillImage->sprite;
            return;
        }
        for (const auto& other : sd) {
            SkillButtonsRobort* o = other.get();
            if (o && o->counterOfSkill >= i && o->gameObject().name != b->gameObject().name) {
                if (preview && o->skillImage) preview->sprite = o->skillImage->sprite;
                return;
            }
        }
    }
}

void SkillButtonsManager::ShowAppriciation(int i) {
    const auto pick = [i](const std::vector<engine::ui::SpritePtr>& list) {
        // An index outside the list yields no sprite; the image then still pops up, with the
        // picture it had.
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)]
                                                           : engine::ui::SpritePtr{};
    };
    for (auto [image, sprite] : {std::pair{appriciationImage.get(), pick(appriciationSprites)},
                                 std::pair{xImage.get(), pick(xSprites)}}) {
        if (!image) continue;
        if (sprite) image->sprite = sprite;
        image->gameObject().SetActive(true);
        engine::Transform& t = image->transform();
        t.SetLocalScale(engine::Vec3(0.0f));
        const engine::Ref<engine::Transform> ref = t;
        // The shrinking starts only after the growth is complete: 0.4 s up, 1.5 s held, 0.4 s
        // down. The image stays active at scale zero, and the Ref covers a transform destroyed in
        // between.
        engine::Tweens::Scale(t, engine::Vec3(1.0f), 0.4f).SetTarget(t).OnComplete([ref] {
            if (ref)
                engine::Tweens::Scale(*ref, engine::Vec3(0.0f), 0.4f)
                    .SetDelay(1.5f)
                    .SetTarget(*ref);
        });
    }
}
