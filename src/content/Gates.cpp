/*
 * Ties the skill table to what the player sees at the gates and in the skill strip. The table is
 * loaded on first use, drawing its pictures through the sprite drawer, and then feeds both the
 * shared animator controller and the skill manager. Gate logic is attached to rows that are
 * already built, and each lane's skill display gets that one controller. Icons, the removal flyer
 * and the bursts are referred to by template name alone, so they have to be registered before
 * anything instantiates those names.
 */
#include "content/Gates.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/GameEffects.h"
#include "content/UiKit.h"
#include "content/world/GateRows.h"
#include "content/world/WorldKit.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "fight/SkillArrangement.h"
#include "fight/SkillManager.h"
#include "fight/SkillRevoveEffect.h"
#include "presentation/EffectManager.h"
#include "track/ChallengeCard.h"
#include "track/GamePlayHandler.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// ---- pictures -------------------------------------------------------------------------------

SkillData::SpriteDrawer SkillSpriteDrawer() {
    // The returned drawer captures nothing, so it can be kept and called at any time. Each call
    // makes a new sprite: the look supplies the two background colours and the icon, and the use
    // decides the shape and proportions.
    return [](const SkillLook& look, SkillSpriteUse use, const std::string& name) {
        auto s = std::make_shared<engine::ui::Sprite>();
        s->name = name;
        s->color = look.color;
        s->bottomColor = look.color2;
        s->icon = look.icon;
        s->iconColor = Color::White();
        switch (use) {
            // The round variant sets no size and keeps the sprite's default, unlike the two
            // rounded tiles.
            case SkillSpriteUse::EndRobot:
                s->shape = engine::ui::Sprite::Shape::Circle;
                s->iconScale = 0.55f;
                break;
            case SkillSpriteUse::Unlock:
                s->shape = engine::ui::Sprite::Shape::RoundedRectangle;
                s->cornerRadius = 40.0f;
                s->iconScale = 0.6f;
                s->size = {320.0f, 320.0f};
                break;
            // Any use other than the two above gets the small 160-unit tile.
            default:
                s->shape = engine::ui::Sprite::Shape::RoundedRectangle;
                s->cornerRadius = 26.0f;
                s->iconScale = 0.62f;
                s->size = {160.0f, 160.0f};
                break;
        }
        return engine::ui::SpritePtr(s);
    };
}

const SkillTable& GameSkillTable() {
    // A function-local static: the first call draws the pictures and loads the table, and later
    // calls return the same object, so references into it stay valid until the program exits.
    static const SkillTable table = SkillTable::Load(SkillSpriteDrawer());
    return table;
}

// ---- the skill display ----------------------------------------------------------------------

namespace {

// Four motions, so neighbouring skills on a double row never move alike.
void SkillPose(GameObject& display, float t, int style) {
    // A display without this child is left untouched.
    Transform* pic = display.transform().Find("skill_sprite");
    if (!pic) return;
    // One unit of t is a full sine cycle. At t = 0.25 the sine is 1, so the bob stands at y = 0.6
    // + 0.45 = 1.05 and the pulse at a scale of 3.6 * 1.12 = 4.032.
    const float a = t * 2.0f * engine::Mathf::PI;
    Vec3 pos{0.3f, 0.6f, 0.0f};
    Vec3 scale{3.6f, 3.6f, 1.0f};
    float roll = 0.0f;
    switch (style) {
        case 0:  // bob
            pos.y += 0.45f * std::sin(a);
            break;
        case 1:  // pulse
            scale *= 1.0f + 0.12f * std::sin(a);
            // The multiplication above also scaled z, so it is put back to keep the pulse within
            // the picture's plane.
            scale.z = 1.0f;
            break;
        case 2:  // rock
            roll = 14.0f * std::sin(a);
            break;
        default:  // hop
            // The absolute value keeps the picture at or above its rest height and gives two hops
            // per cycle, peaking at y = 1.2 for t = 0.25 and t = 0.75.
            pos.y += 0.6f * std::abs(std::sin(a));
            break;
    }
    // Position, scale and rotation are all written in full on every call, starting from the rest
    // values, so nothing of a previous style remains when the state changes. The -90 yaw has to be
    // repeated because setting the angles replaces the whole rotation.
    pic->SetLocalPosition(pos);
    pic->SetLocalScale(scale);
    pic->SetLocalEulerAngles({0.0f, -90.0f, roll});
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> SkillGateController() {
    // Built once and shared by the animators of all lanes; it is const, so no lane can alter it
    // for the others.
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("SkillGate");
        c->AddState({.name = "Idle", .length = 1.0f, .loop = true});
        const SkillData& d = GameSkillTable().data;
        for (int id = 0; id < d.count(); ++id) {
            // Ids 0 to 3 get the four motions with loop lengths of 1.2, 1.3, 1.4 and 1.5, and id 4
            // starts over with the bob. States are named after the table's clips, so a skill's
            // display is played by its clip name.
            const int style = id % 4;
            c->AddState({.name = d.skillsClip[static_cast<std::size_t>(id)],
                         .length = 1.2f + 0.1f * static_cast<float>(style),
                         .loop = true,
                         .pose = [style](GameObject& go, float t) { SkillPose(go, t, style); }});
        }
        return std::shared_ptr<const engine::AnimatorController>(c);
    }();
    return controller;
}

// ---- the row --------------------------------------------------------------------------------

void WireGateRow(world::GateRowParts& parts) {
    // The row and, in each lane, the lane object, children, skill and skill_sprite are
    // dereferenced unchecked and must be set. Gate pipes and the two text labels may be null.
    GameObject& row = *parts.row;
    ChallengeCard& card = row.AddComponent<ChallengeCard>();
    card.cardMat = world::GateMinusMaterial();
    card.cardMatSky = world::GatePlusMaterial();
    card.redPipeMaterial = world::GateMinusPipeColor();
    card.skyPipeMaterial = world::GatePlusPipeColor();
    for (std::size_t i = 0; i < parts.lanes.size(); ++i) {
        world::GateLaneParts& lane = parts.lanes[i];
        GamePlayHandler& gph = lane.lane->AddComponent<GamePlayHandler>();
        gph.gate = lane.gate;
        for (GameObject* pipe : lane.gatePipes)
            if (pipe) gph.gatePipes.emplace_back(pipe);
        gph.challengeCard = card;
        gph.skillName = lane.skillName;
        gph.skillDamage = lane.damageOfSkill;
        // The handler and the entry pushed at the end of the loop share the lane's index, so
        // childrenOfGamePlay needs a slot for each lane of the row.
        card.childrenOfGamePlay[i] = gph;

        ChildrenOfChallengeCard c;
        c.children = lane.children;
        c.skill = lane.skill;
        c.signs = {lane.signs[0], lane.signs[1]};
        c.boneParent = lane.boneParent;
        c.skill_sprite = lane.skill_sprite->GetComponent<engine::SpriteRenderer>();
        c.damageOfSkill = lane.damageOfSkill;
        c.anim = lane.skill->AddComponent<engine::Animator>(SkillGateController());
        // The offered part's name under its model, readable from the runner's camera.
        GameObject& label =
            world::Node("partLabel", &lane.children->transform(), {0.4f, 3.1f, 0.0f});
        auto& text = label.AddComponent<engine::TextMesh>();
        text.fontSize = 10;
        text.characterSize = 0.8f;
        text.color = Color::White();
        text.shadowColor = Color::Hex(0x1b2230, 0.85f);
        c.partLabel = text;
        // Labels sized to read from the runner's camera, one row ahead.
        if (lane.skillName) lane.skillName->characterSize = 1.2f;
        if (lane.damageOfSkill) lane.damageOfSkill->characterSize = 1.1f;
        // Added last, once the entry is complete, because push_back stores a copy and later
        // changes to the local would not reach the card.
        card.children.push_back(c);
    }
}

// ---- templates ------------------------------------------------------------------------------

namespace {

// A short burst that removes itself: sparks thrown out of a sphere, falling back.
void GateBurst(const char* name, unsigned from, unsigned to, int count, float speed) {
    // Sparks start at 60 to 100 percent of the given speed, so 7 means 4.2 to 7. They fade to a
    // transparent version of the second colour while shrinking to 0.3 of their size.
    RegisterBurst({.name = name,
                   .count = count,
                   .lifetime = {0.45f, 0.8f},
                   .speed = {speed * 0.6f, speed},
                   .size = {0.25f, 0.5f},
                   .startColor = Color::Hex(from),
                   .startColorMax = Color::Hex(to),
                   .endColor = Color::Hex(to).WithAlpha(0.0f),
                   .endSizeFactor = 0.3f,
                   .gravity = 0.6f,
                   .radius = 0.8f});
}

}  // namespace

void SetGateEffects(EffectManager& effects) {
    // Only names are stored here; they are the same constants the bursts are registered under, so
    // both sides stay in step.
    effects.collectOrgan = kCollectOrganEffect;
    effects.looseOrgan = kLooseOrganEffect;
    effects.collectSkill = kCollectSkillEffect;
}

void RegisterSkillTemplates() {
    GateBurst(kCollectOrganEffect, 0x7fe3ff, 0xffffff, 28, 7.0f);
    GateBurst(kLooseOrganEffect, 0xff5a5a, 0x8a1020, 24, 6.0f);
    GateBurst(kCollectSkillEffect, 0xffd54a, 0xff8a00, 34, 8.0f);
    // The factory runs per instance, so each icon gets its own picture and counter, wired to its
    // SkillArrangement here.
    engine::Templates::Register(kSkillIconTemplate, []() -> GameObject& {
        GameObject& go = ui::MakeRect({.name = "SkillIcon", .size = {130.0f, 130.0f}});
        auto& icon = go.AddComponent<SkillArrangement>();
        icon.skillImage = ui::MakeImage(
            {.name = "Picture", .parent = go, .size = {120.0f, 120.0f}, .raycastTarget = false});
        // The corner radius of 29 is half of the 58-unit side, which makes the badge a circle. The
        // count below repeats its anchor, position and size, so move or resize the two together.
        ui::MakeImage({.name = "Badge",
                       .parent = go,
                       .anchor = {1.0f, 0.0f},
                       .position = {-14.0f, 14.0f},
                       .size = {58.0f, 58.0f},
                       .color = ui::palette::kInk,
                       .sprite = ui::Rounded(29.0f),
                       .raycastTarget = false});
        icon.counterValue = ui::MakeText({.name = "Count",
                                          .parent = go,
                                          .anchor = {1.0f, 0.0f},
                                          .position = {-14.0f, 14.0f},
                                          .size = {58.0f, 58.0f},
                                          .text = "1",
                                          .fontSize = 36,
                                          .color = ui::palette::kGold,
                                          .bold = true});
        return go;
    });
    // The flyer is a scene object with a sprite renderer, not a UI rectangle like the icon; its
    // component reaches the picture through the image reference.
    engine::Templates::Register(kSkillRemoveEffectTemplate, []() -> GameObject& {
        GameObject& go = GameObject::Create("SkillRevoveEffect");
        auto& effect = go.AddComponent<SkillRevoveEffect>();
        auto& picture = go.AddComponent<engine::SpriteRenderer>();
        picture.size = {5.0f, 5.0f};
        effect.image = picture;
        return go;
    });
}

void SetUpSkillUpperPanel(GameObject& panel) {
    engine::ui::RectTransform& r = engine::ui::RectOf(panel);
    r.anchorMin = {0.5f, 1.0f};
    r.anchorMax = {0.5f, 1.0f};
    // With anchor and pivot both at the top centre, the offset places the panel's top edge 170
    // units below its parent's top, and its bottom edge at 310.
    r.pivot = {0.5f, 1.0f};
    r.anchoredPosition = {0.0f, -170.0f};
    r.sizeDelta = {900.0f, 140.0f};
    // A repeated call adds no second layout group, and an existing one keeps its own spacing and
    // alignment. Six 130-unit icons with 16-unit gaps take 860 of the 900 units; a seventh would
    // need 1006.
    if (!panel.GetComponent<engine::ui::HorizontalLayoutGroup>()) {
        auto& row = panel.AddComponent<engine::ui::HorizontalLayoutGroup>();
        row.spacing = 16.0f;
        row.childAlignment = engine::ui::TextAnchor::MiddleCenter;
    }
    panel.SetActive(true);
}

SkillManager& BuildSkillManager(Transform* parent, Transform* upperPanel) {
    GameObject& go = GameObject::Create("SkillManager", parent);
    auto& sm = go.AddComponent<SkillManager>();
    sm.ApplyTable(GameSkillTable());
    // These are template names, looked up when an icon or flyer is made, so RegisterSkillTemplates
    // has to have run by then.
    sm.skillArrangementTemplate = kSkillIconTemplate;
    sm.skillRemoveEffectTemplate = kSkillRemoveEffectTemplate;
    // Without a panel the icon parent keeps its default value. The returned reference points to a
    // component of the new object and is valid only as long as that object lives.
    if (upperPanel) sm.skillArrangementParent = *upperPanel;
    return sm;
}

}  // namespace content
