/*
 * Builds jointed robots from simple meshes and animates them with poses computed in code. Builder
 * sets up a joint tree, fixes some meshes to it and queues the breakable parts, which become real
 * objects once they are sorted into break order; hit zones and an Animator follow. The animator's
 * states turn a time from 0 to 1 into a Pose, and Apply writes that to the joints held in
 * RobotRig, so rig and joint tree must stay in step. Smaller robots that block the path reuse the
 * same builder under a root with its own trigger. Both sorts are registered as templates.
 */
#include "content/world/Robots.h"

#include <cmath>
#include <functional>
#include <memory>

#include "content/MidPathEncounter.h"
#include "content/world/WorldKit.h"
#include "content/world/WorldNames.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "runner/SmallRobotManager.h"
#include "track/EnemyMainParts.h"
#include "track/EnemyPartsHandler.h"
#include "track/Robot_TemporaryBones.h"

namespace content::world {

using namespace engine;
using EnumManager::EnemyTypes;

// An index outside the name table falls back to "Red_Robot", so the result is still the name of a
// registered template.
std::string RobotTemplateName(EnemyTypes kind) {
    const auto i = static_cast<std::size_t>(kind);
    return "Robot_" + std::string(i < EnumManager::kEnemyTypeNames.size()
                                      ? EnumManager::kEnemyTypeNames[i]
                                      : std::string_view("Red_Robot"));
}

std::string MidPathRobotTemplateName(EnemyTypes kind) {
    return "MidPath" + RobotTemplateName(kind);
}

// A cloned rig starts with references to the original's joints, and this swaps each for its
// counterpart in the clone. A joint missing from the list would let a clone's animation move the
// original. hipsY is a plain number and needs no mapping.
void RobotRig::OnCloned(const CloneMap& map) {
    for (Ref<Transform>* r : {&body, &hips, &torso, &head, &shoulderL, &shoulderR, &elbowL, &elbowR,
                              &legL, &legR, &kneeL, &kneeR})
        *r = map.Map(*r);
}

namespace {

// ---- looks --------------------------------------------------------------------------------------

struct Look {
    // LookOf fills these fields by position, so their order matters: a field inserted in the
    // middle would shift the values of every kind.
    unsigned body = 0xd8332f;  // chest, pelvis, pads
    unsigned limb = 0xe9e9ee;  // arms and legs
    unsigned accent = 0xf2b134;
    unsigned eye = 0x5ff3ff;
    unsigned dark = 0x3a3f4a;  // joints, visor
    float height = 16.0f;      // arena height
    float bulk = 1.0f;         // chest width
    float armLen = 1.0f;
    // Scales the thickness of forearm and fist; lengths along the arm come from armLen.
    float fist = 1.0f;
    float hunch = 0.0f;  // forward lean of the torso, degrees
};

// A short list leaves the remaining fields at their defaults. Big_Horn, for example, stops at a
// bulk of 1.15 and keeps armLen and fist at 1 and hunch at 0. A kind outside the list gets the
// default look.
Look LookOf(EnemyTypes kind) {
    Look l;
    switch (kind) {
        case EnemyTypes::Red_Robot:
            l = {0xd8332f, 0xe9e9ee, 0xf2b134, 0x5ff3ff, 0x3a3f4a, 15.0f};
            break;
        case EnemyTypes::Big_Horn:
            l = {0x6b3fa0, 0x3a2d4f, 0xf28a1e, 0xffb030, 0x241b33, 17.0f, 1.15f};
            break;
        case EnemyTypes::Mega_Robot:
            l = {0x3f6fb5, 0x2b3442, 0xf2d43a, 0xff5a3a, 0x1c222c, 20.0f, 1.45f, 1.1f, 1.45f};
            break;
        case EnemyTypes::Rock_Man:
            l = {0x8a8176, 0x6e665d, 0xff7a1e, 0xff9a2e, 0x4a443d, 17.0f, 1.2f, 1.0f, 1.3f};
            break;
        case EnemyTypes::Zombie:
            l = {0x6c4a8a, 0x8fbf6a, 0x4a3b2a, 0xff3b30, 0x2e3a26, 15.0f, 0.95f, 1.1f, 1.0f, 18.0f};
            break;
        case EnemyTypes::Alien:
            l = {0x49c2b0, 0x9fe3c9, 0xb46cff, 0x111418, 0x2c6f66, 16.0f, 0.8f, 1.25f, 0.85f};
            break;
        case EnemyTypes::Mad_Eye:
            l = {0xd23c8c, 0x3b2f4f, 0xffd34e, 0xff3b30, 0x231c2f, 15.0f, 1.05f};
            break;
    }
    return l;
}

// ---- parts ---------------------------------------------------------------------------------------

struct Prim {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // Position and size are in design units, for a robot 16 high. Place converts them, so they
    // must not be scaled beforehand.
    Vec3 pos{0.0f};
    Vec3 scale{1.0f};
    Vec3 euler{0.0f};
};

// A breakable part: what it looks like and the box its twin falls as.
struct PartDef {
    // The name also decides the break order: Build looks parts up by it, so it must match an entry
    // in the list there.
    std::string name{};
    Transform* joint = nullptr;
    Vec3 offset{0.0f};
    std::vector<Prim> prims{};
    // The box is given in the part's own frame and in design units; MakeParts scales it.
    Vec3 boxCenter{0.0f};
    Vec3 boxSize{1.0f};
};

// Used for one robot: the constructor creates the root, Build does the rest. Shapes are written
// for a height of 16 and multiplied by s_ when they are placed. A robot of height 8 has s_ at 0.5,
// so hips designed at 6.5 end up at 3.25.
class Builder {
  public:
    Builder(EnemyTypes kind, float height, bool breakable, Transform* parent)
        : kind_(kind), look_(LookOf(kind)), s_(height / 16.0f), breakable_(breakable) {
        root_ = &GameObject::Create(RobotTemplateName(kind), parent);
    }

    GameObject& Build();

  private:
    std::shared_ptr<Material> P(unsigned rgb, float unlit = 0.0f) const {
        return Paint(rgb, unlit);
    }
    Prim Box(unsigned rgb, Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0.0f)) const {
        return {Mesh::Box(), P(rgb), pos, scale, euler};
    }
    Prim Ball(unsigned rgb, Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0.0f),
              float unlit = 0.0f) const {
        return {Mesh::Sphere(10), P(rgb, unlit), pos, scale, euler};
    }
    Prim Spike(unsigned rgb, Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0.0f)) const {
        return {Cone(8), P(rgb), pos, scale, euler};
    }
    Prim Drum(unsigned rgb, Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0.0f)) const {
        return {Prism(10), P(rgb), pos, scale, euler};
    }
    // The high unlit share of 0.85 keeps eyes and cracks bright whatever the lighting.
    Prim Glow(unsigned rgb, Vec3 pos, Vec3 scale) const {
        return {Mesh::Box(), P(rgb, 0.85f), pos, scale, {}};
    }

    // Position and size are scaled but angles are not, since a uniform scale leaves them
    // unchanged.
    void Place(Transform& parent, const Prim& p) const {
        Part(p.mesh->name, &parent, p.mesh, p.material, p.pos * s_, p.scale * s_, p.euler);
    }
    void Add(Transform& parent, std::initializer_list<Prim> prims) const {
        for (const Prim& p : prims) Place(parent, p);
    }
    // A joint scales its offset but carries no scale itself. Meshes below it therefore need their
    // own factor, and MakeParts can read a clean rotation from its matrix.
    Transform& Joint(const char* name, Transform& parent, Vec3 pos, Vec3 euler = Vec3(0.0f)) const {
        GameObject& go = Node(name, &parent, pos * s_, EulerToQuat(euler));
        return go.transform();
    }
    // Queues the part without creating anything, because the order of creation is settled later in
    // Build.
    void Breakable(PartDef def) { parts_.push_back(std::move(def)); }

    void BuildHead(Transform& head);
    void BuildChest(Transform& torso);
    void BuildArm(Transform& torso, float side, Transform*& shoulder, Transform*& elbow);
    void BuildLeg(Transform& hips, float side, Transform*& leg, Transform*& knee);
    void MakeParts();
    void HitZones(RobotRig& rig);

    EnemyTypes kind_;
    Look look_;
    float s_;
    // When false, the parts are still built and registered as fighting parts, but no falling twins
    // are made.
    bool breakable_;
    GameObject* root_ = nullptr;
    std::vector<PartDef> parts_;
    std::vector<Ref<GameObject>> fighting_, twins_;
};

// The skull, face and neck are fixed to the joint and stay for good, while the gear is queued as
// one breakable part. The face looks along positive z.
void Builder::BuildHead(Transform& head) {
    const Look& l = look_;
    Add(head, {Drum(l.dark, {0, 0.3f, 0}, {1.3f, 0.8f, 1.3f})});
    PartDef gear{.name = "HeadGear", .joint = &head};
    // Each kind supplies its own face, gear meshes and falling box. Thin details sit slightly
    // proud of the surface behind them: the Red_Robot visor ends at z 1.52 and its glowing strip
    // at 1.6.
    switch (kind_) {
        case EnemyTypes::Red_Robot:
            Add(head, {Box(l.body, {0, 1.9f, 0}, {3.0f, 2.8f, 2.8f}),
                       Box(l.dark, {0, 2.0f, 1.42f}, {2.6f, 0.9f, 0.2f}),
                       Glow(l.eye, {0, 2.0f, 1.55f}, {2.2f, 0.35f, 0.1f}),
                       Box(l.limb, {0, 1.0f, 1.2f}, {1.6f, 0.5f, 0.5f})});
            gear.prims = {Drum(l.limb, {-1.65f, 2.0f, 0}, {1.1f, 0.4f, 1.1f}, {0, 0, 90}),
                          Drum(l.limb, {1.65f, 2.0f, 0}, {1.1f, 0.4f, 1.1f}, {0, 0, 90}),
                          Drum(l.dark, {0, 4.0f, 0}, {0.18f, 1.6f, 0.18f}),
                          Ball(l.accent, {0, 4.9f, 0}, {0.6f, 0.6f, 0.6f}, {}, 0.5f)};
            // The box is a rough fit for the fall. It spans y 1.6 to 3.6, so the antenna, whose
            // tip is near 5.2, reaches out above it.
            gear.boxCenter = {0, 2.6f, 0};
            gear.boxSize = {3.4f, 2.0f, 1.2f};
            break;
        case EnemyTypes::Big_Horn:
            Add(head, {Box(l.body, {0, 1.8f, 0.1f}, {3.2f, 2.6f, 3.0f}),
                       Box(l.dark, {0, 0.9f, 1.3f}, {2.4f, 0.9f, 0.8f}),
                       Glow(l.eye, {-0.7f, 2.1f, 1.62f}, {0.7f, 0.45f, 0.1f}),
                       Glow(l.eye, {0.7f, 2.1f, 1.62f}, {0.7f, 0.45f, 0.1f}),
                       Box(l.dark, {0, 2.6f, 1.55f}, {2.8f, 0.35f, 0.3f}, {-8, 0, 0})});
            // Two big ivory horns sweeping out and up.
            gear.prims = {Spike(0xf2ead8, {-1.6f, 2.8f, 0}, {1.4f, 3.2f, 1.4f}, {0, 0, 62}),
                          Spike(0xf2ead8, {1.6f, 2.8f, 0}, {1.4f, 3.2f, 1.4f}, {0, 0, -62}),
                          Spike(0xe6dcc4, {-4.1f, 4.1f, 0}, {0.9f, 2.4f, 0.9f}, {0, 0, 12}),
                          Spike(0xe6dcc4, {4.1f, 4.1f, 0}, {0.9f, 2.4f, 0.9f}, {0, 0, -12}),
                          Drum(l.accent, {-1.7f, 2.8f, 0}, {1.5f, 0.5f, 1.5f}, {0, 0, 62}),
                          Drum(l.accent, {1.7f, 2.8f, 0}, {1.5f, 0.5f, 1.5f}, {0, 0, -62})};
            // The box is this wide because the outer horn tips stand at x -4.1 and 4.1.
            gear.boxCenter = {0, 3.4f, 0};
            gear.boxSize = {8.0f, 3.0f, 1.4f};
            break;
        case EnemyTypes::Mega_Robot:
            Add(head, {Box(l.body, {0, 1.3f, 0}, {2.4f, 1.8f, 2.4f}),
                       Glow(l.eye, {0, 1.4f, 1.25f}, {2.0f, 0.4f, 0.1f})});
            gear.prims = {Box(l.accent, {0, 2.5f, 0}, {0.6f, 0.9f, 2.8f}),
                          Box(l.dark, {-1.4f, 1.3f, 0}, {0.4f, 1.2f, 1.2f}),
                          Box(l.dark, {1.4f, 1.3f, 0}, {0.4f, 1.2f, 1.2f})};
            gear.boxCenter = {0, 2.0f, 0};
            gear.boxSize = {3.0f, 1.6f, 2.6f};
            break;
        case EnemyTypes::Rock_Man:
            Add(head, {Box(l.body, {0, 1.8f, 0}, {3.0f, 2.7f, 2.8f}, {6, 18, 4}),
                       Box(l.limb, {0.4f, 2.9f, -0.3f}, {2.0f, 1.2f, 2.0f}, {-10, 40, 8}),
                       Glow(l.eye, {-0.7f, 2.0f, 1.45f}, {0.6f, 0.35f, 0.1f}),
                       Glow(l.eye, {0.7f, 2.0f, 1.45f}, {0.6f, 0.35f, 0.1f}),
                       Glow(l.accent, {0, 1.1f, 1.45f}, {1.4f, 0.2f, 0.1f})});
            // A crown of stone shards.
            gear.prims = {Spike(l.limb, {-1.0f, 3.0f, 0}, {1.2f, 2.0f, 1.2f}, {10, 0, 20}),
                          Spike(l.body, {0.2f, 3.2f, 0.3f}, {1.3f, 2.4f, 1.3f}, {-6, 20, -5}),
                          Spike(l.limb, {1.2f, 2.9f, -0.2f}, {1.1f, 1.8f, 1.1f}, {5, 40, -22})};
            gear.boxCenter = {0, 4.0f, 0};
            gear.boxSize = {3.0f, 2.0f, 1.6f};
            break;
        case EnemyTypes::Zombie:
            Add(head, {Box(l.limb, {0, 1.9f, 0.1f}, {2.6f, 2.9f, 2.6f}, {4, 0, 6}),
                       Glow(l.eye, {-0.6f, 2.2f, 1.4f}, {0.55f, 0.5f, 0.1f}),
                       Ball(0xf0f0e0, {0.6f, 2.2f, 1.35f}, {0.7f, 0.7f, 0.4f}),
                       Box(l.dark, {0, 1.0f, 1.3f}, {1.8f, 0.5f, 0.3f}, {12, 0, 0}),
                       Box(l.dark, {-0.9f, 3.0f, 1.32f}, {0.12f, 0.9f, 0.08f}),
                       Box(l.dark, {-0.9f, 3.0f, 1.34f}, {0.6f, 0.1f, 0.08f})});
            // A torn rag tied round the head, hanging at the back.
            gear.prims = {Box(0xb8453a, {0, 3.0f, 0.1f}, {2.8f, 0.6f, 2.8f}, {0, 0, 5}),
                          Box(0xb8453a, {-0.4f, 2.2f, -1.5f}, {0.5f, 1.6f, 0.15f}, {10, 0, 12}),
                          Box(0xa03a30, {0.3f, 2.0f, -1.5f}, {0.4f, 2.0f, 0.15f}, {14, 0, -8}),
                          Box(0x3a2a1a, {0.5f, 3.5f, 0}, {1.6f, 0.5f, 1.8f}, {0, 0, -14})};
            gear.boxCenter = {0, 3.0f, -0.3f};
            gear.boxSize = {2.8f, 1.4f, 2.6f};
            break;
        case EnemyTypes::Alien:
            Add(head, {Ball(l.limb, {0, 2.6f, 0}, {3.6f, 4.4f, 3.4f}),
                       Ball(l.eye, {-0.85f, 2.4f, 1.4f}, {1.3f, 1.9f, 0.8f}, {0, 0, 25}),
                       Ball(l.eye, {0.85f, 2.4f, 1.4f}, {1.3f, 1.9f, 0.8f}, {0, 0, -25}),
                       Box(l.dark, {0, 1.1f, 1.5f}, {0.8f, 0.12f, 0.1f})});
            gear.prims = {Drum(l.dark, {-0.9f, 5.3f, 0}, {0.15f, 1.8f, 0.15f}, {0, 0, 18}),
                          Drum(l.dark, {0.9f, 5.3f, 0}, {0.15f, 1.8f, 0.15f}, {0, 0, -18}),
                          Ball(l.accent, {-1.2f, 6.2f, 0}, {0.7f, 0.7f, 0.7f}, {}, 0.6f),
                          Ball(l.accent, {1.2f, 6.2f, 0}, {0.7f, 0.7f, 0.7f}, {}, 0.6f)};
            gear.boxCenter = {0, 5.6f, 0};
            gear.boxSize = {3.0f, 1.8f, 0.8f};
            break;
        // The discs of iris and pupil are prisms turned 90 degrees about x, so that their flat
        // ends face forward. The pupil lies a little further out than the iris and so covers its
        // middle.
        case EnemyTypes::Mad_Eye:
            // One giant eye is the head.
            Add(head, {Ball(0xfafafa, {0, 2.6f, 0.2f}, {4.6f, 4.6f, 4.6f}),
                       Drum(l.eye, {0, 2.6f, 2.35f}, {2.2f, 0.2f, 2.2f}, {90, 0, 0}),
                       Drum(0x111418, {0, 2.6f, 2.47f}, {1.0f, 0.1f, 1.0f}, {90, 0, 0}),
                       Ball(0xffffff, {0.35f, 3.0f, 2.5f}, {0.35f, 0.35f, 0.15f}, {}, 0.9f),
                       Box(l.body, {0, 0.55f, 0}, {2.6f, 0.6f, 2.6f})});
            // The brow plate and its spikes.
            gear.prims = {Box(l.body, {0, 4.6f, 0.6f}, {4.2f, 0.9f, 2.6f}, {-18, 0, 0}),
                          Spike(l.accent, {-1.3f, 5.0f, 0}, {0.9f, 1.6f, 0.9f}, {0, 0, 20}),
                          Spike(l.accent, {0, 5.2f, 0}, {0.9f, 1.9f, 0.9f}),
                          Spike(l.accent, {1.3f, 5.0f, 0}, {0.9f, 1.6f, 0.9f}, {0, 0, -20})};
            gear.boxCenter = {0, 5.0f, 0.4f};
            gear.boxSize = {4.2f, 1.8f, 2.4f};
            break;
    }
    Breakable(std::move(gear));
}

// The trunk is fixed and the plate over it breaks off. Widths follow w, which is 5.6 for a bulk of
// 1 and 8.12 for Mega_Robot, so the plate and its box grow with the chest.
void Builder::BuildChest(Transform& torso) {
    const Look& l = look_;
    const float w = 5.6f * l.bulk;
    Add(torso, {Box(l.body, {0, 2.9f, 0}, {w, 4.8f, 3.2f}),
                Box(l.dark, {0, 0.4f, 0}, {w * 0.62f, 1.3f, 2.4f})});
    PartDef plate{.name = "ChestPlate", .joint = &torso};
    plate.boxCenter = {0, 3.1f, 1.9f};
    plate.boxSize = {w * 0.8f, 3.0f, 0.7f};
    switch (kind_) {
        case EnemyTypes::Rock_Man:
            Add(torso, {Box(l.limb, {-1.2f, 4.6f, -0.4f}, {2.6f, 1.6f, 2.6f}, {8, 20, 10}),
                        Box(l.limb, {1.5f, 1.8f, 0.6f}, {2.0f, 1.6f, 2.2f}, {-6, 30, -8})});
            plate.prims = {Box(l.body, {0, 3.1f, 1.75f}, {w * 0.78f, 3.0f, 0.6f}, {0, 0, 4}),
                           Glow(l.accent, {-0.6f, 3.4f, 2.08f}, {0.2f, 2.2f, 0.08f}),
                           Glow(l.accent, {0.4f, 2.6f, 2.08f}, {1.6f, 0.18f, 0.08f})};
            break;
        case EnemyTypes::Zombie:
            // A torn shirt with a ragged hem.
            plate.prims = {Box(l.body, {0, 3.4f, 1.7f}, {w * 0.9f, 2.4f, 0.3f})};
            // Six strips form the hem. The lengths repeat as 0.8, 1.3 and 1.8, and placing each
            // centre half a length below 2.2 lines the tops up with the shirt's lower edge.
            for (int i = 0; i < 6; ++i) {
                const float x = (static_cast<float>(i) - 2.5f) * w * 0.15f;
                const float len = 0.8f + 0.5f * static_cast<float>((i * 7) % 3);
                plate.prims.push_back(Box(i % 2 == 0 ? l.body : 0x5a3c74,
                                          {x, 2.2f - len * 0.5f, 1.72f}, {w * 0.14f, len, 0.28f},
                                          {0, 0, (i % 2 == 0 ? 6.0f : -9.0f)}));
            }
            plate.prims.push_back(
                Box(l.limb, {0.8f, 3.6f, 1.88f}, {0.9f, 0.7f, 0.06f}));  // skin through a tear
            // The waist is added to the joint and not to the plate, so it remains when the shirt
            // is torn off.
            Add(torso, {Box(l.accent, {0, 0.1f, 0}, {w * 0.7f, 1.4f, 2.5f})});
            break;
        case EnemyTypes::Alien:
            plate.prims = {Ball(l.accent, {0, 3.2f, 1.55f}, {w * 0.6f, 2.6f, 0.8f}),
                           Ball(0xeafff6, {0, 3.2f, 1.92f}, {0.8f, 0.8f, 0.3f}, {}, 0.8f)};
            break;
        case EnemyTypes::Mad_Eye:
            plate.prims = {Box(l.dark, {0, 3.1f, 1.75f}, {w * 0.78f, 3.0f, 0.5f}),
                           Spike(l.accent, {-1.2f, 3.1f, 2.0f}, {0.8f, 1.0f, 0.8f}, {90, 0, 0}),
                           Spike(l.accent, {1.2f, 3.1f, 2.0f}, {0.8f, 1.0f, 0.8f}, {90, 0, 0})};
            break;
        // Shared by Red_Robot, Big_Horn and Mega_Robot. Plate, accent and light are stacked
        // outwards, with front faces at about z 2.0, 2.13 and 2.17, so none hides the next.
        default:
            plate.prims = {Box(l.limb, {0, 3.1f, 1.75f}, {w * 0.78f, 3.0f, 0.5f}),
                           Box(l.accent, {0, 3.1f, 2.05f}, {w * 0.3f, 1.6f, 0.15f}),
                           Glow(l.eye, {0, 3.1f, 2.14f}, {0.6f, 0.6f, 0.06f})};
            // The pack on the back is fixed to the torso and so does not come off with the plate.
            if (kind_ == EnemyTypes::Mega_Robot)
                Add(torso, {Box(l.dark, {0, 3.6f, -1.9f}, {w * 0.6f, 3.4f, 1.0f}),
                            Drum(l.accent, {-1.2f, 5.6f, -1.9f}, {0.7f, 1.4f, 0.7f}),
                            Drum(l.accent, {1.2f, 5.6f, -1.9f}, {0.7f, 1.4f, 0.7f})});
            break;
    }
    Breakable(std::move(plate));
}

// side is -1 for left and 1 for right and mirrors the x offsets and rolls. The two joints go back
// through the reference parameters, because Build needs them for the rig.
void Builder::BuildArm(Transform& torso, float side, Transform*& shoulder, Transform*& elbow) {
    const Look& l = look_;
    const float a = l.armLen;
    const char* sideName = side < 0 ? "_L" : "_R";
    // The shoulder stands 0.8 outside the chest: at x 3.6 for a bulk of 1, at 4.86 for 1.45. The
    // resting roll of 8 degrees equals the default roll in Pose.
    shoulder = &Joint(side < 0 ? "Shoulder_L" : "Shoulder_R", torso,
                      {side * (2.8f * l.bulk + 0.8f), 4.6f, 0}, {0, 0, side * 8.0f});
    Add(*shoulder, {Ball(l.dark, {0, 0, 0}, {1.6f, 1.6f, 1.6f}),
                    Box(l.limb, {0, -1.6f * a, 0}, {1.3f, 3.0f * a, 1.3f})});
    if (kind_ == EnemyTypes::Zombie)
        Add(*shoulder,
            {Box(l.body, {0, -0.8f * a, 0}, {1.6f, 1.6f * a, 1.6f}, {0, 0, side * 4.0f})});
    elbow = &Joint(side < 0 ? "Elbow_L" : "Elbow_R", *shoulder, {0, -3.3f * a, 0});
    // Just the joint ball is fixed here. Forearm and fist belong to the breakable part below, so
    // the ball is what remains at the elbow once they are gone.
    Add(*elbow, {Ball(l.dark, {0, 0, 0}, {1.3f, 1.3f, 1.3f})});

    PartDef pad{.name = std::string("ShoulderPad") + sideName, .joint = shoulder};
    pad.prims = {Box(l.body, {0, 0.5f, 0}, {2.6f, 1.5f, 2.8f}),
                 Box(l.accent, {side * 0.4f, 1.3f, 0}, {1.6f, 0.2f, 2.9f})};
    if (kind_ == EnemyTypes::Mad_Eye || kind_ == EnemyTypes::Big_Horn)
        pad.prims.push_back(Spike(l.accent, {0, 1.2f, 0}, {0.9f, 1.4f, 0.9f}));
    // Changes the first mesh in the list, so the shoulder box must stay at index 0. The same holds
    // for the forearm's colour change further down.
    if (kind_ == EnemyTypes::Rock_Man) pad.prims[0].euler = {10, 25, side * 8.0f};
    pad.boxCenter = {0, 0.6f, 0};
    pad.boxSize = {2.4f, 1.6f, 2.6f};
    Breakable(std::move(pad));

    PartDef fore{.name = std::string("Forearm") + sideName, .joint = elbow};
    const float f = l.fist;
    // The forearm box starts at the elbow and ends at -2.6 times the arm length. The fist's centre
    // drops with its size as well, so a larger fist hangs lower and does not swallow the forearm.
    fore.prims = {Box(kind_ == EnemyTypes::Mega_Robot ? l.body : l.limb, {0, -1.3f * a, 0},
                      {1.5f * f, 2.6f * a, 1.5f * f}),
                  Box(kind_ == EnemyTypes::Zombie ? l.limb : l.dark, {0, -2.9f * a - 0.3f * f, 0},
                      {2.0f * f, 1.7f * f, 2.0f * f}),
                  Box(l.accent, {0, -0.6f * a, 0}, {1.6f * f, 0.35f, 1.6f * f})};
    if (kind_ == EnemyTypes::Zombie) fore.prims[0].material = P(0x7aa85a);
    fore.boxCenter = {0, -1.8f * a, 0};
    fore.boxSize = {1.8f * f, 3.6f * a, 1.8f * f};
    Breakable(std::move(fore));
}

// Legs are fixed throughout; nothing here is queued as breakable. The heights add up to a sole on
// the ground: 6.5 for the hips, less 0.3, 3.2 and 2.55 down to the foot, less half its height of
// 0.9, gives 0.
void Builder::BuildLeg(Transform& hips, float side, Transform*& leg, Transform*& knee) {
    const Look& l = look_;
    // The lower limit of 1 keeps thin robots' feet apart. With Alien's bulk of 0.8 the legs would
    // otherwise stand at 1.008, and feet 2.3 wide would overlap.
    leg = &Joint(side < 0 ? "Leg_L" : "Leg_R", hips,
                 {side * 1.4f * std::max(1.0f, l.bulk * 0.9f), -0.3f, 0});
    const unsigned thigh = kind_ == EnemyTypes::Zombie ? l.accent : l.limb;
    Add(*leg, {Ball(l.dark, {0, 0, 0}, {1.8f, 1.8f, 1.8f}),
               Box(thigh, {0, -1.6f, 0}, {1.9f, 3.2f, 1.9f})});
    knee = &Joint(side < 0 ? "Knee_L" : "Knee_R", *leg, {0, -3.2f, 0});
    Add(*knee, {Ball(l.dark, {0, 0, 0}, {1.5f, 1.5f, 1.5f}),
                Box(l.limb, {0, -1.3f, 0}, {1.7f, 2.4f, 1.7f}),
                Box(l.body, {0, -2.55f, 0.45f}, {2.3f, 0.9f, 3.3f}),
                Box(l.accent, {0, -0.5f, 0.9f}, {1.2f, 0.6f, 0.2f})});
}

// Turns the queued parts into objects, in their final order. The EnemyPartsHandler must already be
// on the root, since the result of GetComponent is dereferenced unchecked.
void Builder::MakeParts() {
    auto& handler = *root_->GetComponent<EnemyPartsHandler>();
    GameObject* twinsRoot = breakable_ ? &Node("Twins", &root_->transform()) : nullptr;
    // Used below to express each part's resting place relative to the root, which is the frame the
    // twins live in.
    const Mat4 toRoot = root_->transform().worldToLocalMatrix();
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const PartDef& def = parts_[i];
        GameObject& group = Node(def.name, def.joint, def.offset * s_);
        for (const Prim& p : def.prims) Place(group.transform(), p);
        // One entry per part, in queue order, so the index in this list is the part's place in the
        // break order.
        handler.fightingParts.emplace_back(group);
        if (!twinsRoot) continue;
        // The twin starts where the part rests and falls as one body.
        const Mat4 rel = toRoot * group.transform().localToWorldMatrix();
        // Column 3 of the matrix is the translation and the upper 3x3 block the rotation. Reading
        // a quaternion from that block works because the joints carry no scale. Twins hang under
        // their own node, so they do not follow the animated joints.
        GameObject& twin = Node(def.name + "_Temp", &twinsRoot->transform(), Vec3(rel[3]),
                                glm::quat_cast(glm::mat3(rel)));
        for (const Prim& p : def.prims) Place(twin.transform(), p);
        // The box is shrunk by a tenth, so it stays a little inside the stated size: a chest plate
        // 3.0 high falls as a box of 2.7 before scaling.
        twin.AddComponent<BoxCollider>(
            BoxColliderDef{.center = def.boxCenter * s_, .size = def.boxSize * s_ * 0.9f});
        Rigidbody& rb =
            twin.AddComponent<Rigidbody>(RigidbodyDef{.mass = 2.0f, .angularDrag = 0.05f});
        Robot_TemporaryBones& bones = twin.AddComponent<Robot_TemporaryBones>();
        // The number matches the part's index in both handler lists, as each pass adds one entry
        // to either. Skipping a twin for a single part would break that match.
        bones.boneNum = static_cast<int>(i);
        bones.rb = rb;
        handler.fightingParts_Temp.emplace_back(twin);
    }
}

// The trigger boxes are children of the joints, so they follow the animation. The rig must be
// filled in first, since the joints are taken from it.
void Builder::HitZones(RobotRig& rig) {
    auto zone = [](Transform& joint, const char* name, Vec3 centre, Vec3 size,
                   EnumManager::EnemyParts part) {
        GameObject& go = Node(name, &joint);
        go.AddComponent<BoxCollider>(
            BoxColliderDef{.center = centre, .size = size, .isTrigger = true});
        go.AddComponent<EnemyMainParts>().parts = part;
    };
    zone(*rig.head, "HeadHit", Vec3(0, 2.4f, 0.2f) * s_, Vec3(3.6f, 3.6f, 3.4f) * s_,
         EnumManager::EnemyParts::Head);
    zone(*rig.torso, "TorsoHit", Vec3(0, 2.9f, 0) * s_, Vec3(5.6f * look_.bulk, 5.2f, 3.4f) * s_,
         EnumManager::EnemyParts::Torso);
    // One box covers both legs, from the hips down 6.4 units to just above the ground. Its width
    // grows by the same rule as the distance between the legs in BuildLeg.
    zone(*rig.hips, "LimbsHit", Vec3(0, -3.2f, 0) * s_,
         Vec3(4.8f * std::max(1.0f, look_.bulk * 0.9f), 6.4f, 2.4f) * s_,
         EnumManager::EnemyParts::HandsAndLegs);
}

// The order matters: the handler comes before MakeParts, the joints before the rig, the rig before
// HitZones, and sorting the parts before creating them.
GameObject& Builder::Build() {
    Transform& r = root_->transform();
    RobotRig& rig = root_->AddComponent<RobotRig>();
    EnemyPartsHandler& handler = root_->AddComponent<EnemyPartsHandler>();
    // Hunch compares this id with the Zombie value to choose the torso lean, so it affects the
    // animation too.
    handler.id = static_cast<int>(kind_);
    // These names must match states in RobotController, where "Punch" and "Kick" are written out
    // again.
    handler.animationClips = {"Punch", "Kick"};
    handler.animationClipsForFight = {kRobotFightIdle, kRobotFight, kRobotGetHit, kRobotFallBack};

    // The joint lies on the ground at the robot's feet, so pitching it in FallPose tips the whole
    // body over about the feet.
    Transform& body = Joint("Body", r, {0, 0, 0});
    Transform& hips = Joint("Hips", body, {0, 6.5f, 0});
    Add(hips, {Box(look_.dark, {0, 0, 0}, {4.2f * look_.bulk, 1.3f, 2.6f})});
    Transform& torso = Joint("Torso", hips, {0, 0.5f, 0}, {look_.hunch, 0, 0});
    Transform& head = Joint("Head", torso, {0, 5.5f, 0});
    BuildChest(torso);
    Transform *shL = nullptr, *shR = nullptr, *elL = nullptr, *elR = nullptr;
    BuildArm(torso, -1.0f, shL, elL);
    BuildArm(torso, 1.0f, shR, elR);
    BuildHead(head);
    Transform *lgL = nullptr, *lgR = nullptr, *knL = nullptr, *knR = nullptr;
    BuildLeg(hips, -1.0f, lgL, knL);
    BuildLeg(hips, 1.0f, lgR, knR);

    rig.body = body;
    rig.hips = hips;
    rig.torso = torso;
    rig.head = head;
    rig.shoulderL = *shL;
    rig.shoulderR = *shR;
    rig.elbowL = *elL;
    rig.elbowR = *elR;
    rig.legL = *lgL;
    rig.legR = *lgR;
    rig.kneeL = *knL;
    rig.kneeR = *knR;
    // Records the scaled hip height. Apply divides it by the design height of 6.5 to recover the
    // scale and also uses it as the standing height.
    rig.hipsY = hips.localPosition().y;

    // Break order: forearms, shoulder pads, head gear, chest plate.
    std::vector<PartDef> ordered;
    // Walks the names in order and moves each matching part across. As parts_ is then replaced, a
    // part whose name is not listed would vanish from the robot.
    for (const char* n :
         {"Forearm_L", "Forearm_R", "ShoulderPad_L", "ShoulderPad_R", "HeadGear", "ChestPlate"})
        for (PartDef& p : parts_)
            if (p.name == n) ordered.push_back(std::move(p));
    parts_ = std::move(ordered);
    MakeParts();
    HitZones(rig);
    Animator& animator = root_->AddComponent<Animator>(RobotController());
    // Robots stand idle wherever the level put them (the showroom's below the world, the arena's
    // far down the track); nobody needs the pose of one no camera sees. The sphere holds every
    // pose, the fall's included, with room to spare.
    animator.cullingMode = AnimatorCullingMode::CullUpdateTransforms;
    // The centre is half the robot's height. Lying flat, the head is about 16 units behind the
    // feet, some 17.9 from this centre and so within the radius of 20, all times the scale.
    animator.cullingCenter = {0.0f, 8.0f * s_, 0.0f};
    animator.cullingRadius = 20.0f * s_;
    return *root_;
}

// ---- poses --------------------------------------------------------------------------------------

struct Pose {
    // Angles are in degrees and hipsDrop in design units. A negative pitch swings a hanging arm or
    // leg forward and tilts the torso back; a positive knee angle folds the shin backwards. The
    // default rolls hold the arms slightly away from the body.
    float bodyPitch = 0, hipsDrop = 0, torsoPitch = 0, torsoYaw = 0, headPitch = 0, headYaw = 0;
    float shoulderL = 0, shoulderR = 0, rollL = -8, rollR = 8, elbowL = -10, elbowR = -10;
    float legL = 0, legR = 0, kneeL = 0, kneeR = 0;
};

// Mixes two poses field by field; t at 0 gives a and at 1 gives b, without clamping. A field added
// to Pose must be added here too, or it falls back to its default during each blend.
Pose Blend(const Pose& a, const Pose& b, float t) {
    auto m = [t](float x, float y) { return x + (y - x) * t; };
    Pose p;
    p.bodyPitch = m(a.bodyPitch, b.bodyPitch);
    p.hipsDrop = m(a.hipsDrop, b.hipsDrop);
    p.torsoPitch = m(a.torsoPitch, b.torsoPitch);
    p.torsoYaw = m(a.torsoYaw, b.torsoYaw);
    p.headPitch = m(a.headPitch, b.headPitch);
    p.headYaw = m(a.headYaw, b.headYaw);
    p.shoulderL = m(a.shoulderL, b.shoulderL);
    p.shoulderR = m(a.shoulderR, b.shoulderR);
    p.rollL = m(a.rollL, b.rollL);
    p.rollR = m(a.rollR, b.rollR);
    p.elbowL = m(a.elbowL, b.elbowL);
    p.elbowR = m(a.elbowR, b.elbowR);
    p.legL = m(a.legL, b.legL);
    p.legR = m(a.legR, b.legR);
    p.kneeL = m(a.kneeL, b.kneeL);
    p.kneeR = m(a.kneeR, b.kneeR);
    return p;
}

// Writes a full pose as absolute values, so nothing builds up from frame to frame and no joint
// keeps a value from the previous state. An object without a rig, or whose hips are gone, is left
// alone.
void Apply(GameObject& go, const Pose& p) {
    RobotRig* rig = go.GetComponent<RobotRig>();
    if (!rig || !rig->hips) return;
    // At hipsY 3.25 the scale is 0.5, and a hipsDrop of 0.45 lowers the hips by 0.225.
    const float s = rig->hipsY / 6.5f;  // the rig's own scale
    auto rot = [](Ref<Transform>& t, Vec3 e) {
        if (Transform* x = t.get()) x->SetLocalEulerAngles(e);
    };
    rot(rig->body, {p.bodyPitch, 0, 0});
    if (Transform* h = rig->hips.get()) h->SetLocalPosition({0, rig->hipsY - p.hipsDrop * s, 0});
    rot(rig->torso, {p.torsoPitch, p.torsoYaw, 0});
    rot(rig->head, {p.headPitch, p.headYaw, 0});
    rot(rig->shoulderL, {p.shoulderL, 0, p.rollL});
    rot(rig->shoulderR, {p.shoulderR, 0, p.rollR});
    rot(rig->elbowL, {p.elbowL, 0, 0});
    rot(rig->elbowR, {p.elbowR, 0, 0});
    rot(rig->legL, {p.legL, 0, 0});
    rot(rig->legR, {p.legR, 0, 0});
    rot(rig->kneeL, {p.kneeL, 0, 0});
    rot(rig->kneeR, {p.kneeR, 0, 0});
}

// Apply overwrites the torso's resting lean, so each pose has to add it again. The 18 degrees
// repeat the hunch given to Zombie in LookOf; change both together.
float Hunch(GameObject& go) {
    const EnemyPartsHandler* h = go.GetComponent<EnemyPartsHandler>();
    return h && h->id == static_cast<int>(EnemyTypes::Zombie) ? 18.0f : 0.0f;
}

// t covers one full sine cycle, so the last frame of the loop meets the first. The hips sink
// between 0 and 0.24 and the arms swing against each other.
Pose IdlePose(GameObject& go, float t) {
    const float w = std::sin(2.0f * Mathf::PI * t);
    Pose p;
    p.torsoPitch = Hunch(go) + 2.0f * w;
    p.headYaw = 8.0f * std::sin(2.0f * Mathf::PI * t + 1.0f);
    p.shoulderL = 4.0f * w;
    p.shoulderR = -4.0f * w;
    p.hipsDrop = 0.12f * (1.0f + w);
    return p;
}

// The base of the fighting poses. They call it with t at 0, where the sway is zero, and this is
// also where the looping guard state begins, so returning to it causes no jump.
Pose GuardPose(GameObject& go, float t) {
    const float w = std::sin(2.0f * Mathf::PI * t);
    Pose p;
    p.hipsDrop = 0.45f + 0.2f * w;
    p.legL = -22.0f;
    p.legR = -14.0f;
    p.kneeL = 34.0f;
    p.kneeR = 26.0f;
    p.torsoPitch = Hunch(go) + 8.0f;
    p.headPitch = -8.0f;
    p.shoulderL = -62.0f + 4.0f * w;
    p.shoulderR = -58.0f - 4.0f * w;
    p.rollL = -18.0f;
    p.rollR = 18.0f;
    p.elbowL = -96.0f;
    p.elbowR = -92.0f;
    return p;
}

// Wind up, strike, recover into the guard.
float Phase(float t, float a, float b) {
    // Maps the stretch from a to b onto 0 to 1 and holds the ends: with a 0.3 and b 0.5, a time of
    // 0.4 gives 0.5. b must be greater than a.
    return Mathf::Clamp01((t - a) / (b - a));
}

Pose SwingPose(GameObject& go, float t, bool left) {
    const Pose guard = GuardPose(go, 0.0f);
    Pose wind = guard, strike = guard;
    (left ? wind.shoulderL : wind.shoulderR) = 25.0f;
    // The torso turns one way for the wind-up and the other way for the strike, with signs swapped
    // for the other arm. Fields not set here keep their guard values.
    wind.torsoYaw = left ? 22.0f : -22.0f;
    (left ? strike.shoulderL : strike.shoulderR) = -100.0f;
    (left ? strike.elbowL : strike.elbowR) = -8.0f;
    strike.torsoYaw = left ? -28.0f : 28.0f;
    strike.torsoPitch += 10.0f;
    if (t < 0.3f) return Blend(guard, wind, Phase(t, 0.0f, 0.3f));
    if (t < 0.5f) return Blend(wind, strike, Phase(t, 0.3f, 0.5f));
    // Recovery starts at 0.6, so from 0.5 until then Phase is clamped to 0 and the strike is held.
    return Blend(strike, guard, Phase(t, 0.6f, 1.0f));
}

// The right leg rises almost level while the torso leans back by 12 degrees from the guard. The
// kick is complete at 0.35 and held until 0.55, where the return begins.
Pose KickPose(GameObject& go, float t) {
    const Pose guard = GuardPose(go, 0.0f);
    Pose kick = guard;
    kick.legR = -85.0f;
    kick.kneeR = 8.0f;
    kick.torsoPitch -= 12.0f;
    kick.hipsDrop = 0.2f;
    if (t < 0.35f) return Blend(guard, kick, Phase(t, 0.0f, 0.35f));
    return Blend(kick, guard, Phase(t, 0.55f, 1.0f));
}

Pose HitPose(GameObject& go, float t) {
    Pose p = GuardPose(go, 0.0f);
    // Half a sine wave goes from 0 to 1 and back, so the recoil starts and ends in the guard. At
    // its peak the torso pitch of 8 becomes -18, plus any hunch.
    const float k = std::sin(Mathf::PI * t);
    p.torsoPitch -= 26.0f * k;
    p.headPitch -= 22.0f * k;
    p.shoulderL += 40.0f * k;
    p.shoulderR += 30.0f * k;
    p.rollL -= 20.0f * k;
    p.rollR += 20.0f * k;
    return p;
}

// The starting values for arms, legs and hips repeat those of GuardPose at t 0; if the guard
// changes, these must follow or the fall begins with a jump.
Pose FallPose(GameObject& go, float t) {
    Pose p = GuardPose(go, 0.0f);
    // The tilt grows with the square of the time: 21 degrees at half time, 84 at the end.
    const float e = t * t;  // accelerating fall
    p.bodyPitch = -84.0f * e;
    p.torsoPitch = Hunch(go) * (1.0f - e) - 6.0f * e;
    p.shoulderL = Mathf::Lerp(-62.0f, -150.0f, t);
    p.shoulderR = Mathf::Lerp(-58.0f, -140.0f, t);
    p.elbowL = Mathf::Lerp(-96.0f, -20.0f, t);
    p.elbowR = Mathf::Lerp(-92.0f, -30.0f, t);
    p.legL = Mathf::Lerp(-22.0f, -30.0f, t);
    p.legR = Mathf::Lerp(-14.0f, 5.0f, t);
    p.kneeL = Mathf::Lerp(34.0f, 10.0f, t);
    p.kneeR = Mathf::Lerp(26.0f, 20.0f, t);
    p.hipsDrop = Mathf::Lerp(0.45f, 0.0f, t);
    return p;
}

}  // namespace

std::shared_ptr<const AnimatorController> RobotController() {
    // Built on the first call and then shared by all robots. That works because the pose functions
    // capture nothing and find the rig through the object they are given.
    static const std::shared_ptr<const AnimatorController> c = [] {
        auto ac = std::make_shared<AnimatorController>("Robot");
        ac->AddState(
            {.name = kRobotIdle, .length = 2.4f, .loop = true, .pose = [](GameObject& g, float t) {
                 Apply(g, IdlePose(g, t));
             }});
        ac->AddState({.name = kRobotFightIdle,
                      .length = 1.0f,
                      .loop = true,
                      .pose = [](GameObject& g, float t) { Apply(g, GuardPose(g, t)); }});
        // The swing uses the right arm here and the left in "Punch", so the two states differ just
        // in side and length.
        ac->AddState({.name = kRobotFight, .length = 0.9f, .pose = [](GameObject& g, float t) {
                          Apply(g, SwingPose(g, t, false));
                      }});
        ac->AddState({.name = "Punch", .length = 0.8f, .pose = [](GameObject& g, float t) {
                          Apply(g, SwingPose(g, t, true));
                      }});
        ac->AddState({.name = "Kick", .length = 1.0f, .pose = [](GameObject& g, float t) {
                          Apply(g, KickPose(g, t));
                      }});
        ac->AddState({.name = kRobotGetHit, .length = 0.5f, .pose = [](GameObject& g, float t) {
                          Apply(g, HitPose(g, t));
                      }});
        ac->AddState({.name = kRobotFallBack, .length = 1.2f, .pose = [](GameObject& g, float t) {
                          Apply(g, FallPose(g, t));
                      }});
        // The one-shot moves return to the guard when they finish. The fall is left out, so
        // nothing here brings a fallen robot back to its feet.
        for (const char* s : {kRobotFight, "Punch", "Kick", kRobotGetHit})
            ac->AddTransition({.from = s, .to = kRobotFightIdle, .exitTime = 1.0f});
        return std::shared_ptr<const AnimatorController>(ac);
    }();
    return c;
}

// The builder lives just for this call. It holds pointers to the objects without owning them, so
// the returned reference stays valid after it is gone.
GameObject& BuildRobot(EnemyTypes kind, float height, bool breakable, Transform* parent) {
    Builder b(kind, height, breakable, parent);
    return b.Build();
}

MidPathRobotParts BuildMidPathRobot(EnemyTypes kind, Transform* parent) {
    MidPathRobotParts p;
    p.root = &GameObject::Create(MidPathRobotTemplateName(kind), parent);
    // Across the whole track, so the runner cannot slip past.
    p.trigger = &p.root->AddComponent<BoxCollider>(
        BoxColliderDef{.center = {0, 4.0f, 0}, .size = {18.0f, 8.0f, 2.0f}, .isTrigger = true});
    // The model faces the oncoming runner.
    GameObject& model = BuildRobot(kind, 8.0f, false, &p.root->transform());
    model.transform().SetLocalPosition({0, 0, 1.5f});
    // The face is modelled towards positive z, which is down the track, hence the half turn.
    model.transform().SetLocalRotation(Yaw(180.0f));
    p.parentObj = &model;
    // This offset and the model's position above are provisional; FinishMidPathRobot replaces
    // both.
    p.target = &Node("Target", &p.root->transform(), {0, 0, -4.5f});
    FinishMidPathRobot(p);
    return p;
}

// Starts at 0, so each named kind gets a full-size breakable template and a small one for the
// path. The lambdas capture kind by value because they run after the loop.
void RegisterRobotTemplates() {
    for (std::size_t i = 0; i < EnumManager::kEnemyTypeNames.size(); ++i) {
        const auto kind = static_cast<EnemyTypes>(i);
        Templates::Register(RobotTemplateName(kind), [kind]() -> GameObject& {
            return BuildRobot(kind, LookOf(kind).height, true);
        });
        Templates::Register(MidPathRobotTemplateName(kind),
                            [kind]() -> GameObject& { return *BuildMidPathRobot(kind).root; });
    }
}

// Needs root, target and parentObj set. It may replace the positions given while building, so the
// final ones belong here.
void FinishMidPathRobot(MidPathRobotParts& parts) {
    // The runner is pulled to just inside the trigger's near face, in reach of the robot.
    parts.target->transform().SetLocalPosition({0, 0, -1.0f});
    // The robot stands a stride further back, so the close-up shows the two apart.
    parts.parentObj->transform().SetLocalPosition({0, 0, 3.5f});
    auto& encounter = parts.root->AddComponent<SmallRobotManager>();
    encounter.parentObj = *parts.parentObj;
    encounter.target = *parts.target;
    encounter.settings = MidPathRobotSettings();
    // Comes after the positions and the component's fields are set; keep it below them.
    encounter.PlaceCameraPoint();
    // Starts the robot in its relaxed idle state and not in the fighting guard.
    if (auto* anim = parts.parentObj->GetComponent<Animator>()) anim->Play(kRobotIdle);
}

}  // namespace content::world
