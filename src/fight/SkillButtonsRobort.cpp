/*
 * Carries one press of a skill button from the meter to the robot. The meter gives an x, SegmentAt
 * finds the bar segment there, and its damagePerc scales damageForSkill before RobotManager gets
 * the result. The press then locks the buttons in the manager's list and empties their fills,
 * which Update grows back outside the tap variant. A press takes one use from the button and one
 * from the run's totalCounter; the panel texts follow 3 s later in a delayed call. FitMeterToBar
 * has to run again after segment widths change, or the sweep keeps its old ends.
 */
#include "fight/SkillButtonsRobort.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberText.h"
#include "economy/MetterReward.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTweens.h"
#include "fight/BarManager.h"
#include "fight/RobotManager.h"
#include "fight/SkillButtonsManager.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "runner/PlayerMovemennt.h"

namespace {

bool IsTapVariant() {
    return VantorInit::variantType == VarientTypes::TapVariant;
}

// Without a CanvasGroup this does nothing, so callers need not check for one.
void FadeGroupLater(engine::GameObject& go, float alpha, float delay, float duration) {
    auto* group = go.GetComponent<engine::ui::CanvasGroup>();
    if (!group) return;
    engine::ui::FadeCanvasGroup(*group, alpha, duration).SetDelay(delay);
}

// The bar's segments take their places from the layout before they are measured.
void LayOut(engine::GameObject& segment) {
    // The layout group sits on the parent, so laying out through one segment places its siblings
    // too. Without a parent or a layout group the segment is measured where it stands.
    engine::Transform* bar = segment.transform().parent();
    if (!bar) return;
    if (auto* layout = bar->gameObject().GetComponent<engine::ui::LayoutGroup>())
        layout->ApplyLayout();
}

}  // namespace

void SkillButtonsRobort::Awake() {
    if (engine::ui::Button* b = skillButton.get())
        b->onClick.AddListener(*this, [this] { SkillButtonClicked(); });
}

void SkillButtonsRobort::OnEnable() {
    startFilling = false;
    if (engine::ui::Image* fill = fillImage.get()) fill->SetFillAmount(1.0f);
    if (!IsTapVariant()) {
        if (SkillButtonsManager* m = SKM.get()) {
            if (auto* next = m->nextSkillObject.get()) next->SetActive(true);
            m->SetNextSkills(1);
        }
    }
}

void SkillButtonsRobort::Update() {
    if (!startFilling || IsTapVariant()) return;
    if (engine::ui::Image* fill = fillImage.get()) {
        // With waitTime 30 and a frame of 0.02 s the step is 10 / 30 * 0.02, about 0.0067, so the
        // fill takes about 150 frames. A waitTime of zero or less fills it in one frame instead of
        // dividing by it.
        const float step = waitTime > 0.0f ? 10.0f / waitTime * engine::Time::deltaTime() : 1.0f;
        fill->SetFillAmount(fill->fillAmount() + step);
        if (fill->fillAmount() >= 1.0f) startFilling = false;
    }
}

BarManager* SkillButtonsRobort::SegmentAt(float arrowLocalX) const {
    // The arrow's point on the screen, then the segment rectangle around it (x only).
    float worldX = arrowLocalX;
    // Without a meter or an arrow, arrowLocalX itself is taken as the world x.
    if (const MetterReward* meter = metterReward.get()) {
        if (const engine::Transform* arrow = meter->NeedleArrow.get()) {
            // The arrow's own y and z stay in the point, because under a rotated parent they also
            // affect the world x.
            engine::Vec3 local = arrow->localPosition();
            local.x = arrowLocalX;
            const engine::Transform* parent = arrow->parent();
            worldX = parent ? parent->TransformPoint(local).x : local.x;
        }
    }
    BarManager* nearest = nullptr;
    float nearestGap = std::numeric_limits<float>::infinity();
    for (const auto& ref : misshitObjects) {
        engine::GameObject* go = ref.get();
        if (!go) continue;
        auto* segment = go->GetComponent<BarManager>();
        auto* rect = go->GetComponent<engine::ui::RectTransform>();
        if (!segment || !rect) continue;
        LayOut(*go);
        const engine::ui::Rect r = rect->screenRect();
        // Both edges count as inside, so an x on an edge shared by two segments goes to the one
        // earlier in misshitObjects.
        if (worldX >= r.xMin() && worldX <= r.xMax()) return segment;
        // For a segment from 100 to 160 an arrow at 170 has a gap of 10. The gap also settles an
        // arrow that falls between two segments, and a tie keeps the earlier one.
        const float gap = worldX < r.xMin() ? r.xMin() - worldX : worldX - r.xMax();
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = segment;
        }
    }
    return nearest;
}

float SkillButtonsRobort::StrongestSegment() const {
    // Starting from 0 means that a bar with only negative shares also gives 0.
    float strongest = 0.0f;
    for (const auto& ref : misshitObjects) {
        const engine::GameObject* go = ref.get();
        const auto* segment = go ? go->GetComponent<BarManager>() : nullptr;
        if (segment) strongest = std::max(strongest, segment->damagePerc);
    }
    return strongest;
}

BarManager* SkillButtonsRobort::SegmentUnderArrow() const {
    const MetterReward* meter = metterReward.get();
    const engine::Transform* arrow = meter ? meter->NeedleArrow.get() : nullptr;
    return SegmentAt(arrow ? arrow->localPosition().x : 0.0f);
}

void SkillButtonsRobort::FitMeterToBar() {
    MetterReward* meter = metterReward.get();
    engine::Transform* arrow = meter ? meter->NeedleArrow.get() : nullptr;
    const engine::Transform* parent = arrow ? arrow->parent() : nullptr;
    if (!parent) return;
    // Starting from the opposite infinities lets the first measured segment set both ends.
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    for (const auto& ref : misshitObjects) {
        engine::GameObject* go = ref.get();
        auto* rect = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!rect) continue;
        LayOut(*go);
        const engine::ui::Rect r = rect->screenRect();
        lo = std::min(lo, r.xMin());
        hi = std::max(hi, r.xMax());
    }
    // Without a measurable segment lo is still above hi, and the meter keeps the ends it had. A
    // bar of zero width is refused the same way.
    if (!(lo < hi)) return;
    // The ends are stored as x in the arrow's parent space, the same space SegmentAt expects its
    // argument in.
    meter->leftSideMaxAngleEnd = parent->InverseTransformPoint({lo, 0.0f, 0.0f}).x;
    meter->rightSideMaxAngleEnd = parent->InverseTransformPoint({hi, 0.0f, 0.0f}).x;
}

void SkillButtonsRobort::SkillButtonClicked() {
    MetterReward* meter = metterReward.get();
    const float at = meter ? meter->GetReward() : 0.0f;
    const BarManager* segment = SegmentAt(at);
    // Without a segment the press scores 0 like a miss, yet it still costs a use.
    const float p = segment ? segment->damagePerc : 0.0f;
    counterOfSkill -= 1;
    // A share of 10 lands the full damage: with damageForSkill 40, a share of 5 gives 5 / 10 * 40
    // = 20.
    const float damage = p / 10.0f * damageForSkill;
    if (meter && meter->variableText)
        meter->variableText->text = "Damage : " + MyCurrency::text::ShortestFloat(damage) + " pt";

    if (RobotManager* rm = RobotManager::instance) {
        rm->NotePress(skillId, p);
        rm->CalculateHealthBars(damage);
    }
    GameManager* gm = GameManager::instance;
    // A press with share 0 plays no attack clip. skillId is checked against the clip list because
    // it is used as an index right after.
    if (p != 0.0f && gm && gm->player) {
        const SkillManager* skills = SkillManager::instance;
        if (auto* anim = gm->player->anim.get();
            anim && skills && skillId >= 0 &&
            skillId < static_cast<int>(skills->skillData.skillsClipPlayer.size()))
            anim->Play(skills->skillData.skillsClipPlayer[static_cast<std::size_t>(skillId)]);
    }

    // The p > 0 test matters when all shares are 0: the strongest is then 0 as well, and a miss
    // would pass the comparison.
    SkillButtonsManager* m = SKM.get();
    // A hit on the bar's strongest segment earns the praise banner.
    if (m && p > 0.0f && p >= StrongestSegment()) m->ShowAppriciation(0);
    if (m) {
        for (const auto& ref : m->sd) {
            SkillButtonsRobort* v = ref.get();
            if (!v) continue;
            if (auto* b = v->skillButton.get()) b->interactable = false;
            if (auto* h = v->hand.get()) h->gameObject().SetActive(false);
            if (auto* fill = v->fillImage.get()) fill->SetFillAmount(0.0f);
            v->startFilling = true;
            // This button's count has already dropped, so its last use is caught here. The fade
            // waits 3 s, as long as the refill takes with waitTime 30.
            if (v->counterOfSkill <= 0) FadeGroupLater(v->gameObject(), 0.0f, 3.0f, 0.25f);
        }
    }
    if (gm) {
        // A count of 1 before the press means this was the run's last use, so the next-skill
        // preview fades at once.
        const int before = gm->totalCounter;
        gm->totalCounter -= 1;
        if (before == 1 && m && m->nextSkillObject)
            FadeGroupLater(*m->nextSkillObject, 0.0f, 0.0f, 0.25f);
    }
    // The call holds a Ref instead of a bare this, so it can find out after 3 s whether the button
    // still exists.
    const engine::Ref<SkillButtonsRobort> self = this;
    engine::Tweens::DelayedCall(3.0f, [self] {
        SkillButtonsRobort* me = self.get();
        if (!me) return;
        SkillButtonsManager* mgr = me->SKM.get();
        GameManager* g = GameManager::instance;
        if (!mgr || !g) return;
        if (me->counterOfSkill > 0) mgr->SetNextSkills(1);
        // totalCounter is read when the call runs, so the text shows the count at that moment and
        // not the one at the press.
        if (auto* t = mgr->skillCounter.get())
            t->text = SkillButtonsManager::NextLine(g->totalCounter);
        // With 4 uses left of 12 this reads "4/12".
        if (auto* t = mgr->counterForSkillText.get())
            t->text = std::to_string(g->totalCounter) + "/" + std::to_string(mgr->total);
    }).SetOwner(*this);
}

// Passes the object references through the clone map, the segment list entry by entry. A new
// reference field needs its own line here; plain values do not.
void SkillButtonsRobort::OnCloned(const engine::CloneMap& map) {
    SKM = map.Map(SKM);
    counterText = map.Map(counterText);
    skillButton = map.Map(skillButton);
    skillImage = map.Map(skillImage);
    newSkillImage = map.Map(newSkillImage);
    damageText = map.Map(damageText);
    damageValue = map.Map(damageValue);
    metterReward = map.Map(metterReward);
    for (auto& s : misshitObjects) s = map.Map(s);
    missObject = map.Map(missObject);
    fillImage = map.Map(fillImage);
    hand = map.Map(hand);
}
