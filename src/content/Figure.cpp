/*
 * Turns the body-part table into scene objects: a jointed skeleton, the parts' shapes hung on its
 * joints, loose rigid copies, a preview figure and gate models. The runner and the preview share
 * the same two steps, joints first and then parts, because shapes look up their parents in the
 * joint map. Copies and gate models skip the skeleton and place shapes by rest offsets computed
 * from the table. Results are matched to the table by index, so built parts must stay in table
 * order. The animator is added last, after everything that reads the rest pose.
 */
#include "content/Figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>

#include "content/FigurePose.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Templates.h"
#include "track/BodyPartsTable.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/GateBonesManager.h"
#include "track/GateModelManager.h"
#include "track/TemporaryBones.h"
#include "track/UnlockedBones.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vec3;

// ---- shared meshes and materials ----------------------------------------------------------

// Capsules come in a few length-to-width ratios, so every capsule of the body draws with one
// of a handful of meshes (the renderer instances per mesh).
constexpr std::array<float, 6> kCapsuleRatios = {1.25f, 1.6f, 2.0f, 3.0f, 4.0f, 6.0f};

// A shared mesh with the local scale that brings it to one shape's size, so shapes of different
// sizes can reuse the same mesh.
struct MeshAndScale {
    std::shared_ptr<Mesh> mesh;
    Vec3 scale;
};

MeshAndScale MeshFor(const BodyShape& s) {
    switch (s.primitive) {
        case BodyPrimitive::Box:
            return {Mesh::Box(), s.size};
        case BodyPrimitive::Sphere:
            return {Mesh::Sphere(12), s.size};
        case BodyPrimitive::Cylinder:
            return {Mesh::Cylinder(12), {s.size.x, s.size.y * 0.5f, s.size.z}};
        case BodyPrimitive::Capsule: {
            const float width = std::max(s.size.x, s.size.z);
            // The nearest ratio is picked so that the leftover stretch along y, which distorts the
            // round caps, stays small. A shape 0.2 wide and 0.44 tall wants 2.2, gets 2.0 and a y
            // scale of 0.22, and 2.0 * 0.22 restores the height of 0.44.
            const float want = s.size.y / width;
            float best = kCapsuleRatios[0];
            for (float r : kCapsuleRatios) {
                // The strict comparison keeps the smaller ratio on a tie.
                if (std::fabs(r - want) < std::fabs(best - want)) best = r;
            }
            return {Mesh::Capsule(0.5f, best), {s.size.x, s.size.y / best, s.size.z}};
        }
    }
    // Reached only when the primitive holds a value outside the cases above; the shape is then
    // drawn as a box.
    return {Mesh::Box(), s.size};
}

// Colours are keyed by their red, green and blue rounded to 8 bits, so nearly equal colours share
// the material of whichever came first. Alpha is not part of the key. The static map holds a
// reference to each material, so they outlive the figures that use them.
std::shared_ptr<Material> MaterialFor(const Color& c) {
    static std::map<std::array<int, 3>, std::shared_ptr<Material>> cache;
    const std::array<int, 3> key = {static_cast<int>(std::lround(c.r * 255.0f)),
                                    static_cast<int>(std::lround(c.g * 255.0f)),
                                    static_cast<int>(std::lround(c.b * 255.0f))};
    auto& slot = cache[key];
    if (!slot) {
        char name[32];
        // The name repeats the key in hex: a colour of (0.5, 1, 0) rounds to 128, 255, 0 and
        // becomes Body_80ff00.
        std::snprintf(name, sizeof name, "Body_%02x%02x%02x", key[0], key[1], key[2]);
        slot = Material::Create(name, c);
    }
    return slot;
}

// The shape's own position is relative to its joint, so offset is zero when the parent sits at
// that joint and the rest offset when the shape hangs from an object at another joint.
MeshRenderer& AddShape(const BodyShape& s, Transform& parent, const Vec3& offset,
                       const std::string& name) {
    GameObject& go = GameObject::Create(name, &parent);
    const MeshAndScale ms = MeshFor(s);
    go.transform().SetLocalPosition(offset + s.position);
    go.transform().SetLocalEulerAngles(s.rotation);
    go.transform().SetLocalScale(ms.scale);
    auto& r = go.AddComponent<MeshRenderer>(ms.mesh, MaterialFor(s.color));
    r.castShadows = false;
    return r;
}

// A shape's offset from its part's joint in the rest pose (joints carry no rest rotation).
Vec3 RestOffset(const BodyPartsTable& table, const BodyPartDef& part, const BodyShape& s) {
    return table.JointRestPosition(s.joint) - table.JointRestPosition(part.joint);
}

// ---- skeleton -------------------------------------------------------------------------------

FigureRig& BuildSkeleton(const BodyPartsTable& table, GameObject& root,
                         std::map<std::string, Transform*>& joints) {
    // The table must list a parent joint before its children: a parent not yet in the map makes
    // at() throw. An empty parent name attaches the joint to the root.
    for (const FigureJoint& j : table.joints) {
        Transform* parent = j.parent.empty() ? &root.transform() : joints.at(j.parent);
        GameObject& go = GameObject::Create(j.name, parent);
        go.transform().SetLocalPosition(j.position);
        joints[j.name] = &go.transform();
    }
    FigureRig& rig = root.AddComponent<FigureRig>();
    // The rig is filled in the order of kFigureJointNames, not in table order, so a joint can be
    // reached by index. Extra joints in the table are built but stay out of the rig, while a
    // missing one stops the build.
    for (int i = 0; i < kFigureJointCount; ++i) {
        auto it = joints.find(kFigureJointNames[static_cast<std::size_t>(i)]);
        if (it == joints.end())
            throw std::runtime_error(std::string("body_parts.json: the figure needs joint \"") +
                                     kFigureJointNames[static_cast<std::size_t>(i)] + "\"");
        rig.joints[static_cast<std::size_t>(i)] = it->second;
        // Taken before any animator exists on the figure, so this is the table's unposed position.
        rig.rest[static_cast<std::size_t>(i)] = it->second->localPosition();
    }
    return rig;
}

// One part as built, with its renderers by shape name, which is how cover references find them.
// Names must be unique within a part, since a repeated name replaces the earlier entry. Switching
// the object off does not reach shapes hung from other joints; those are reachable only through
// this map.
struct BuiltPart {
    GameObject* object = nullptr;
    std::map<std::string, MeshRenderer*> shapes;
};

// Each part's object hangs from its joint; shapes on other joints hang from those joints.
std::vector<BuiltPart> BuildParts(const BodyPartsTable& table,
                                  const std::map<std::string, Transform*>& joints) {
    std::vector<BuiltPart> built;
    for (const BodyPartDef& def : table.parts) {
        BuiltPart b;
        b.object = &GameObject::Create(def.name, joints.at(def.joint));
        for (const BodyShape& s : def.shapes) {
            const bool own = s.joint == def.joint;
            Transform& parent = own ? b.object->transform() : *joints.at(s.joint);
            // The parent is already at the shape's own joint, hence the zero offset. A shape hung
            // elsewhere gets its part's name as a prefix, to stay recognisable among that joint's
            // children.
            b.shapes[s.name] =
                &AddShape(s, parent, Vec3(0.0f), own ? s.name : def.name + "." + s.name);
        }
        built.push_back(std::move(b));
    }
    return built;
}

// One object holding a part's shapes as they sit at rest, around the part's joint.
GameObject& BuildRigidCopy(const BodyPartsTable& table, const BodyPartDef& def,
                           const std::string& name, Transform* parent, Vec3 shift = Vec3(0.0f)) {
    // The copy has no joints, so shapes that belong to several joints are gathered under one
    // object and move together. The shift moves every shape alike, which lets a caller choose
    // where the object's origin falls.
    GameObject& go = GameObject::Create(name, parent);
    for (const BodyShape& s : def.shapes)
        AddShape(s, go.transform(), RestOffset(table, def, s) + shift, s.name);
    return go;
}

// Axis-aligned rest bounds of a part around its joint (rotations ignored: close enough for a
// collider or a gate fit).
engine::Bounds RestBounds(const BodyPartsTable& table, const BodyPartDef& def) {
    // The bounds start inverted so that the first shape sets both corners. A part without shapes
    // keeps a centre of zero and negative extents, which the callers' minimum sizes absorb.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const BodyShape& s : def.shapes) {
        const Vec3 c = RestOffset(table, def, s) + s.position;
        const float r = std::max({s.size.x, s.size.y, s.size.z}) * 0.5f;
        const Vec3 half = glm::min(s.size * 0.5f, Vec3(r));
        lo = glm::min(lo, c - half);
        hi = glm::max(hi, c + half);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> RunnerAnimatorController(
    const FigureSettings& settings) {
    auto c = std::make_shared<engine::AnimatorController>("Runner");
    c->AddBool("IsGameRunning").AddBool("IsRobot").AddBool("StartAgain");
    c->AddState({.name = "Idle", .length = 2.0f, .loop = true, .pose = MakePose(IdlePose)})
        .AddState({.name = "Run", .length = 0.62f, .loop = true, .pose = MakePose(RunPose)})
        .AddState({.name = "Run_Jump", .length = 0.8f, .pose = MakePose(RunJumpPose)})
        .AddState({.name = "Jump", .length = 1.0f, .pose = MakePose(TrampolineJumpPose)})
        .AddState({.name = "WallCollision", .length = 0.6f, .pose = MakePose(WallHitPose)})
        .AddState(
            {.name = "FightIdle", .length = 0.9f, .loop = true, .pose = MakePose(FightStancePose)});
    // Extra states go in before any transition and extra transitions after the built-in ones, so
    // an extra transition may name both kinds of state.
    for (const auto& s : settings.extraStates) c->AddState(s);
    using C = engine::AnimatorCondition;
    // Without an exit time a transition depends on its conditions alone.
    auto go = [&](const char* from, const char* to, std::vector<C> when,
                  std::optional<float> exit = std::nullopt) {
        c->AddTransition({.from = from, .to = to, .conditions = std::move(when), .exitTime = exit});
    };
    // With IsRobot and IsGameRunning both true, Idle meets the conditions of two transitions, to
    // FightIdle and to Run, so keep the fight ones first when editing this list.
    go("Idle", "FightIdle", {{"IsRobot", true}});
    go("Run", "FightIdle", {{"IsRobot", true}});
    go("Idle", "Run", {{"IsGameRunning", true}});
    go("Run", "Idle", {{"IsGameRunning", false}});
    // Leaving the fight stance needs IsRobot to be false; IsGameRunning then picks exactly one of
    // the two targets.
    go("FightIdle", "Run", {{"IsRobot", false}, {"IsGameRunning", true}});
    go("FightIdle", "Idle", {{"IsRobot", false}, {"IsGameRunning", false}});
    // The one-shot states carry an exit time and return to Run or Idle. They have no direct way to
    // FightIdle, so a figure that becomes a robot in mid-jump passes through one of those first.
    // No built-in transition leads into them.
    for (const char* once : {"Run_Jump", "Jump", "WallCollision"}) {
        go(once, "Run", {{"IsGameRunning", true}}, 1.0f);
        go(once, "Idle", {{"IsGameRunning", false}}, 1.0f);
    }
    for (const auto& t : settings.extraTransitions) c->AddTransition(t);
    c->SetDefaultState("Idle");
    return c;
}

RunnerBody BuildRunnerBody(GameObject& runnerRoot, GameObject& playerMesh,
                           const FigureSettings& settings) {
    const BodyPartsTable& table = BodyPartsTable::Game();
    std::map<std::string, Transform*> joints;
    BuildSkeleton(table, playerMesh, joints);
    std::vector<BuiltPart> built = BuildParts(table, joints);

    RunnerBody body;
    CharacterView* view = runnerRoot.GetComponent<CharacterView>();
    // A view already on the root is reused, and its lists are emptied so that the parts and twins
    // added below are its only entries.
    if (!view) view = &runnerRoot.AddComponent<CharacterView>();
    view->mainStructure.clear();
    view->tempBoneList.clear();

    std::vector<Bones*> parts;
    for (std::size_t i = 0; i < built.size(); ++i) {
        const BodyPartDef& def = table.parts[i];
        Bones& b = built[i].object->AddComponent<Bones>();
        b.boneNumber = def.number;
        b.isSkin = def.isSkin;
        b.isShorts = def.isShorts;
        // The list takes in shapes on other joints too, which the part's object does not contain.
        for (const auto& [name, r] : built[i].shapes) b.meshes.emplace_back(r);
        // A skin part starts both lists with its own shapes; for other parts they hold covered
        // shapes only. A skin with two shapes that covers one more ends with two entries in
        // enableParts and three in disableParts.
        if (def.isSkin) {
            b.enableParts = b.meshes;
            b.disableParts = b.meshes;
        }
        parts.push_back(&b);
        view->mainStructure.emplace_back(&b);
    }
    for (std::size_t i = 0; i < built.size(); ++i) {
        for (const BodyShapeRef& c : table.parts[i].covers) {
            // A cover names its part by index in the table and its shape by name; an unknown shape
            // name throws here.
            MeshRenderer* r = built[static_cast<std::size_t>(c.part)].shapes.at(c.shape);
            parts[i]->disableParts.emplace_back(r);
            // The skin uncovers what it hid only by going off; other parts list it in both.
            if (!parts[i]->isSkin) parts[i]->enableParts.emplace_back(r);
        }
    }

    // Loose twins: rigid copies of the parts under the runner root, hidden at home.
    GameObject& twins = GameObject::Create("Twins", &runnerRoot.transform());
    for (std::size_t i = 0; i < built.size(); ++i) {
        const BodyPartDef& def = table.parts[i];
        GameObject& twin =
            BuildRigidCopy(table, def, "Twin_" + std::to_string(def.number), &twins.transform());
        // The world pose is copied while the skeleton still stands at rest, which is the pose the
        // rest offsets inside the twin assume.
        twin.transform().SetPosition(built[i].object->transform().position());
        twin.transform().SetRotation(built[i].object->transform().rotation());
        const engine::Bounds bounds = RestBounds(table, def);
        // Extents are half sizes, so they are doubled, and each side is at least 0.1: a plate 0.04
        // thick gets a collider 0.1 thick.
        twin.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{
            .center = bounds.center, .size = glm::max(bounds.extents * 2.0f, Vec3(0.1f))});
        auto& rb = twin.AddComponent<engine::Rigidbody>(
            engine::RigidbodyDef{.mass = 1.0f, .angularDrag = 0.5f, .isKinematic = true});
        TemporaryBones& t = twin.AddComponent<TemporaryBones>();
        t.boneNum = def.number;
        t.parent = &twins.transform();
        t.rb = &rb;
        // Called once the twin has its pose, parent and rigidbody; keep those assignments above
        // it.
        t.TakeHome();
        twin.SetActive(false);
        view->tempBoneList.emplace_back(&t);
    }

    for (std::size_t i = 0; i < built.size(); ++i) built[i].object->SetActive(settings.partsShown);
    // The maps are built from the view's lists, so this must follow both loops that fill them.
    view->BuildMaps();

    auto& animator = playerMesh.AddComponent<engine::Animator>(RunnerAnimatorController(settings));
    body.view = view;
    body.animator = &animator;
    body.hips = &joints.at("hips")->gameObject();
    body.twins = &twins;
    return body;
}

// Parts are handed out in table order, all hidden. The list is optional, and one that is passed in
// loses its earlier contents.
GameObject& BuildUnlockFigure(Transform* parent, std::vector<engine::Ref<UnlockedBones>>* out) {
    const BodyPartsTable& table = BodyPartsTable::Game();
    GameObject& root = GameObject::Create("UnlockedCharacter", parent);
    std::map<std::string, Transform*> joints;
    BuildSkeleton(table, root, joints);
    std::vector<BuiltPart> built = BuildParts(table, joints);
    if (out) out->clear();
    for (std::size_t i = 0; i < built.size(); ++i) {
        auto& u = built[i].object->AddComponent<UnlockedBones>();
        u.boneNumber = table.parts[i].number;
        // Shapes on other joints follow the part's object through a shared switch: they are
        // kept under the part here, so the preview shows and hides a part as one object.
        for (auto& [name, r] : built[i].shapes) {
            Transform& t = r->transform();
            // Keeping the world pose leaves the shape where it was at rest, though from now on it
            // follows the part's joint instead of its own.
            if (t.parent() != &built[i].object->transform())
                t.SetParent(&built[i].object->transform(), true);
        }
        built[i].object->SetActive(false);
        if (out) out->emplace_back(&u);
    }
    root.AddComponent<engine::Animator>(RunnerAnimatorController());
    return root;
}

void RegisterGateBoneTemplates() {
    for (int n = 0; n < EnumManager::kBodyPartCount; ++n) {
        // The lambda keeps its own copy of n and reads the table only when the template is
        // instantiated. The table needs an entry at every index below kBodyPartCount.
        engine::Templates::Register(GateBonesManager::ModelTemplateName(n), [n]() -> GameObject& {
            const BodyPartsTable& table = BodyPartsTable::Game();
            const BodyPartDef& def = table.parts[static_cast<std::size_t>(n)];
            GameObject& root = GameObject::Create(GateBonesManager::ModelTemplateName(n));
            // Centred and fitted to a unit cube; the gate table's scale sizes it.
            const engine::Bounds b = RestBounds(table, def);
            // The longest side sets one uniform scale, so proportions survive: a part of 0.2 by
            // 0.5 by 0.1 is scaled by 2 to 0.4 by 1 by 0.2. The shapes are shifted by the negated
            // centre first, so scaling keeps the model centred. The floor of 0.01 avoids dividing
            // by zero and caps the scale at 100.
            const float extent = std::max({b.extents.x, b.extents.y, b.extents.z}) * 2.0f;
            GameObject& model = BuildRigidCopy(table, def, "Model", &root.transform(), -b.center);
            model.transform().SetLocalScale(Vec3(1.0f / std::max(extent, 0.01f)));
            root.AddComponent<GateModelManager>();
            return root;
        });
    }
}

std::shared_ptr<const GateBonesManager> GameGateBonesManager() {
    // Built on the first call and shared by every caller afterwards, so later changes to the part
    // table would not show up in it.
    static const auto table = std::make_shared<const GateBonesManager>(
        GateBonesManager::FromTable(BodyPartsTable::Game()));
    return table;
}

}  // namespace content
