/*
 * Builds a row of two gates side by side, each with a trigger, a see-through pane in a pipe frame,
 * a hidden skill panel and a floating sign. The visible parts are assembled first, lane by lane,
 * and the collected pointers are then handed to the wiring step that adds the game logic. Each
 * lane starts out looking like a plus gate. Pane materials are created once and shared by their
 * users, so changing one recolours every pane that uses it.
 */
#include "content/world/GateRows.h"

#include "content/Gates.h"
#include "content/world/WorldKit.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"

namespace content::world {

using namespace engine;

// Made on the first call and kept for the program's life; each call returns the same object, not a
// copy.
std::shared_ptr<Material> GateMinusMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create("GateMinus", Color::Hex(0xff4a5a, 0.42f));
        mat->emission = Color::Hex(0x3a0a10);
        return mat;
    }();
    return m;
}

std::shared_ptr<Material> GatePlusMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create("GatePlus", Color::Hex(0x3fb8ff, 0.42f));
        mat->emission = Color::Hex(0x08283a);
        return mat;
    }();
    return m;
}

Color GateMinusPipeColor() {
    return Color::Hex(0xe8384a);
}
Color GatePlusPipeColor() {
    return Color::Hex(0x2f9be8);
}

namespace {

// Lanes lie side by side along the row's z. Index 0 takes the left position and any other index
// the right one.
GateLaneParts BuildLane(int index, Transform& row) {
    GateLaneParts p;
    const float z = index == 0 ? kLaneLeftZ : kLaneRightZ;
    p.lane = &Node("Gate_" + std::to_string(index), &row, {0.0f, 0.0f, z});
    Transform& lane = p.lane->transform();
    // The runner passes through along the row's local x.
    p.trigger = &p.lane->AddComponent<BoxCollider>(
        BoxColliderDef{.center = {0.0f, kGateHeight * 0.5f, 0.0f},
                       .size = {1.5f, kGateHeight, kGateWidth - 0.6f},
                       .isTrigger = true});

    const float half = kGateWidth * 0.5f;
    p.gate = &Part("gate", &lane, Mesh::Box(), GatePlusMaterial(), {0.0f, kGateHeight * 0.5f, 0.0f},
                   {0.12f, kGateHeight - 0.4f, kGateWidth - 0.5f});
    const auto pipe = Paint(0xd8dde6);
    // The y scale is half the wanted height, which suits a cylinder mesh two units tall: centred
    // at half the gate's height, the pipe reaches from 0 to kGateHeight.
    p.gatePipes[0] = &Part("Pipe_Left", &lane, Mesh::Cylinder(8), pipe,
                           {0.0f, kGateHeight * 0.5f, -half}, {0.55f, kGateHeight * 0.5f, 0.55f});
    p.gatePipes[1] = &Part("Pipe_Right", &lane, Mesh::Cylinder(8), pipe,
                           {0.0f, kGateHeight * 0.5f, half}, {0.55f, kGateHeight * 0.5f, 0.55f});
    // Turned by 90 degrees so that its length runs along z; the extra 0.25 at each end carries it
    // over the side pipes.
    p.gatePipes[2] = &Part("Pipe_Top", &lane, Mesh::Cylinder(8), pipe, {0.0f, kGateHeight, 0.0f},
                           {0.55f, half + 0.25f, 0.55f}, {90.0f, 0.0f, 0.0f});

    p.children = &Node("Organ", &lane, {0.0f, kGateHeight * 0.5f, 0.0f});
    p.boneParent = &Node("boneParent", &p.children->transform()).transform();

    p.skill = &Node("Skill", &lane, {0.0f, kGateHeight * 0.5f, 0.0f});
    // The skill's picture: a billboard, sized by its object's scale.
    p.skill_sprite = &Node("skill_sprite", &p.skill->transform(), {0.3f, 0.6f, 0.0f});
    p.skill_sprite->transform().SetLocalScale({3.6f, 3.6f, 1.0f});
    p.skill_sprite->AddComponent<SpriteRenderer>();
    // Labels hang below the panel's centre and sit at x 0.4, slightly further out than the picture
    // at 0.3. Their text is left unset here.
    auto label = [&](const char* name, float y, int size) -> TextMesh& {
        GameObject& go = Node(name, &p.skill->transform(), {0.4f, y, 0.0f});
        TextMesh& t = go.AddComponent<TextMesh>();
        t.fontSize = size;
        t.characterSize = 0.1f;
        t.color = Color::White();
        t.shadowColor = Color::Hex(0x1b2230, 0.8f);
        return t;
    };
    p.skillName = &label("skillName", -2.2f, 10);
    p.damageOfSkill = &label("damageOfSkill", -3.4f, 8);
    p.skill->SetActive(false);

    // Signs float over the frame: a plus of two bars, a minus of one.
    GameObject& plus = Node("Plus", &lane, {0.0f, kGateHeight + 2.2f, 0.0f});
    const auto plusPaint = Paint(0x37b6ff, 0.35f);
    const auto minusPaint = Paint(0xff4458, 0.35f);
    Part("Bar", &plus.transform(), Mesh::Box(), plusPaint, {0, 0, 0}, {0.5f, 0.7f, 2.6f});
    Part("Bar", &plus.transform(), Mesh::Box(), plusPaint, {0, 0, 0}, {0.5f, 2.6f, 0.7f});
    GameObject& minus = Node("Minus", &lane, {0.0f, kGateHeight + 2.2f, 0.0f});
    Part("Bar", &minus.transform(), Mesh::Box(), minusPaint, {0, 0, 0}, {0.5f, 0.7f, 2.6f});
    // The order matters to users of the array: plus is first, minus second. Hiding the minus
    // matches the plus material put on the pane above, so the two defaults should change together.
    p.signs = {&plus, &minus};
    minus.SetActive(false);
    return p;
}

}  // namespace

GateRowParts BuildGateRow(const std::string& name, Transform* parent) {
    GateRowParts parts;
    parts.row = &GameObject::Create(name, parent);
    for (int i = 0; i < 2; ++i)
        parts.lanes[static_cast<std::size_t>(i)] = BuildLane(i, parts.row->transform());
    // Wiring comes last because it works on the row and lane pointers, which are filled only now.
    FinishGateRow(parts);
    return parts;
}

void FinishGateRow(GateRowParts& parts) {
    // The gate logic: the row's ChallengeCard, a GamePlayHandler per lane and the lanes' parts.
    WireGateRow(parts);
}

}  // namespace content::world
