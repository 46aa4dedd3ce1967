/*
 * Assembles the track obstacles, a patrolling spider and a pair of trampolines from simple meshes,
 * then attaches the gameplay components to them. A shape function calls Start for the root and
 * trigger, adds the visible parts, and returns an ObstacleParts record of raw pointers.
 * BuildObstacle picks the shape function and hands its record to FinishObstacle, which copies
 * those pointers into components, so a part must be recorded before that call. The builders are
 * also registered as template factories, which keep just the root and drop the record.
 */
#include "content/world/Hazards.h"

#include <cmath>

#include "content/GameSounds.h"
#include "content/world/WorldKit.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "runner/ObstaclePositionRandomLeftRight.h"
#include "runner/ObstacleViewData.h"
#include "runner/ObstacleViews.h"
#include "runner/TrampolineManager.h"
#include "runner/WallManager.h"

namespace content::world {

using namespace engine;
using EnumManager::Obstacles;

// Registration and the root object both take their name from here, so the two agree. A negative
// value becomes a huge index through the unsigned cast, fails the bounds test like a value past
// the end, and gives "Obstacle_None".
std::string ObstacleTemplateName(Obstacles kind) {
    const auto i = static_cast<std::size_t>(kind);
    return "Obstacle_" + std::string(i < EnumManager::kObstacleNames.size()
                                         ? EnumManager::kObstacleNames[i]
                                         : std::string_view("None"));
}

namespace {

// Obstacles cover the right lane and the centre line: x from -1.5 to 8.5.
constexpr float kLeft = -1.5f;
constexpr float kRight = 8.5f;
// The bounds put the middle at 3.5 and the width at 10. Trigger and parts are both laid out from
// these constants, so they move together when a bound changes.
constexpr float kMidX = 0.5f * (kLeft + kRight);
constexpr float kWidth = kRight - kLeft;

ObstacleParts Start(Obstacles kind, Transform* parent, float height, float depth = 2.0f) {
    ObstacleParts p;
    p.kind = kind;
    p.root = &GameObject::Create(ObstacleTemplateName(kind), parent);
    p.trigger =
        &p.root->AddComponent<BoxCollider>(BoxColliderDef{.center = {kMidX, height * 0.5f, 0.0f},
                                                          .size = {kWidth, height, depth},
                                                          .isTrigger = true});
    return p;
}

// A piece: a direct child of the root, off the centre line, that flies on impact.
GameObject& Piece(ObstacleParts& p, const std::string& name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> mat, Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0.0f)) {
    GameObject& go =
        Part(name, &p.root->transform(), std::move(mesh), std::move(mat), pos, scale, euler);
    // The same transform goes into two lists with different readers: items feeds the impact view,
    // mirrorItems feeds the component that picks a side. A piece missing from the second would
    // stay on the right while the others are mirrored.
    p.items.push_back(&go.transform());
    p.mirrorItems.push_back(&go.transform());
    return go;
}

// Small debris shown once the obstacle is hit (starts hidden).
void Debris(ObstacleParts& p, unsigned rgb, int count) {
    // The node sits on the obstacle's middle, so bits scattered from -4 to 4 land between x -0.5
    // and 7.5, inside the obstacle's width.
    GameObject& d = Node("Debris", &p.root->transform(), {kMidX, 0.0f, 0.0f});
    // The seed depends on the kind alone, so each build of one kind starts from the same seed,
    // while different kinds get different ones.
    ContentRandom r(static_cast<std::uint64_t>(p.kind) * 77u + 5u);
    MeshBatch b;
    for (int i = 0; i < count; ++i)
        b.AddBox({r.Range(-4.0f, 4.0f), 0.15f, r.Range(-1.5f, 1.5f)},
                 Vec3(r.Range(0.3f, 0.8f), 0.3f, r.Range(0.3f, 0.8f)), Color::Hex(rgb),
                 Yaw(r.Range(0.0f, 90.0f)));
    // The boxes are gathered into one batch and become a single object, so hiding or showing the
    // parent handles them all together.
    BatchObject("Bits", &d.transform(), b);
    d.SetActive(false);
    // Since the node has just been switched off, this list is how the impact view gets to know it
    // and can show it.
    p.enableObjectOnCollider.push_back(&d);
    // Debris is mirrored with the obstacle but stays out of items, because it is revealed on
    // impact and not thrown like a piece.
    p.mirrorItems.push_back(&d.transform());
}

// Four bricks of 2.5 fill the width of 10, and three rows of 1.5 fill the trigger height of 4.5.
// There is no call to Debris here, since its node would be one more direct child beside the
// bricks.
ObstacleParts BrickWall(Transform* parent) {
    ObstacleParts p = Start(Obstacles::wall, parent, 4.5f, 1.6f);
    p.root->tag = "Wall";
    const auto brickA = Paint(0xb5523b), brickB = Paint(0xc8694a);
    // Twelve bricks, and nothing else, as the wall's direct children (each gets a body on
    // impact). Rows are offset like a laid wall.
    const float bw = 2.5f, bh = 1.5f;
    // Counts on across the rows, so names run from Brick_0 to Brick_11 and the n % 3 test spreads
    // the second colour: bricks 1, 4, 7 and 10 get it.
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        const float shift = row % 2 == 1 ? 0.35f : 0.0f;
        for (int col = 0; col < 4; ++col, ++n) {
            // In an even row the centres are -0.25, 2.25, 4.75 and 7.25; the middle row sits 0.35
            // further right. The 0.08 taken off each brick's size leaves a visible joint.
            const float x = kLeft + bw * (static_cast<float>(col) + 0.5f) + shift;
            Piece(p, "Brick_" + std::to_string(n), Mesh::Box(), (n % 3 == 1) ? brickB : brickA,
                  {x, bh * (static_cast<float>(row) + 0.5f), 0.0f}, {bw - 0.08f, bh - 0.08f, 1.2f});
        }
    }
    return p;
}

ObstacleParts Fence(Transform* parent) {
    ObstacleParts p = Start(Obstacles::Fencing, parent, 3.2f);
    const auto wood = Paint(0xa8743f), dark = Paint(0x7d5530);
    for (int i = 0; i < 4; ++i) {
        // The posts are inset by 0.4 at both ends, which leaves 9.2 for three bays: they stand at
        // about -1.1, 1.97, 5.03 and 8.1.
        const float x = kLeft + 0.4f + static_cast<float>(i) * (kWidth - 0.8f) / 3.0f;
        Piece(p, "Post_" + std::to_string(i), Mesh::Box(), dark, {x, 1.6f, 0.0f},
              {0.5f, 3.2f, 0.5f});
    }
    // Two rails per bay, at heights 1.0 and 2.3. Each is 0.2 longer than its bay so that
    // neighbours overlap at the post, and z 0.28 sinks it slightly into the post's face at 0.25.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            Piece(p, "Rail_" + std::to_string(i * 2 + j), Mesh::Box(), wood,
                  {kLeft + 0.4f + (static_cast<float>(i) + 0.5f) * (kWidth - 0.8f) / 3.0f,
                   1.0f + static_cast<float>(j) * 1.3f, 0.28f},
                  {(kWidth - 0.8f) / 3.0f + 0.2f, 0.45f, 0.12f});
    Debris(p, 0x8a6035, 10);
    return p;
}

// Four headstone styles: rounded slab, cross, obelisk, broad slab.
ObstacleParts Gravestones(Obstacles kind, Transform* parent) {
    // The subtraction relies on the four gravestone values following each other in the enum. It
    // gives 0 to 3, and the switch below handles 3 in its default branch.
    const int style = static_cast<int>(kind) - static_cast<int>(Obstacles::Gravestone_01);
    ObstacleParts p = Start(kind, parent, 4.0f);
    const auto stone = Paint(style % 2 == 0 ? 0x9aa0a8 : 0x8a8f99), moss = Paint(0x6d8a4e),
               earth = Paint(0x6b5238);
    for (int i = 0; i < 3; ++i) {
        // Stones stand at x 0.1, 3.5 and 6.9, so the middle one is on the obstacle's centre; the
        // outer two are turned by 6 degrees in opposite directions.
        const float x = kLeft + 1.6f + static_cast<float>(i) * 3.4f;
        GameObject& g = Node("Stone_" + std::to_string(i), &p.root->transform(), {x, 0.0f, 0.0f},
                             Yaw(static_cast<float>(i - 1) * 6.0f));
        // The empty node is recorded and not its meshes, so headstone, mound and moss are mirrored
        // and thrown as one piece.
        p.items.push_back(&g.transform());
        p.mirrorItems.push_back(&g.transform());
        Transform& t = g.transform();
        Part("Mound", &t, Mesh::Sphere(8), earth, {0, 0.0f, -1.1f}, {2.4f, 0.7f, 2.6f});
        switch (style) {
            case 0:
                Part("Slab", &t, Mesh::Box(), stone, {0, 1.3f, 0}, {1.8f, 2.6f, 0.45f});
                // A prism laid on its side forms the rounded top. Its diameter of 1.8 and
                // thickness of 0.45 equal the slab's width and depth, and its centre lies on the
                // slab's upper edge at 2.6.
                Part("Top", &t, Prism(10), stone, {0, 2.6f, 0}, {1.8f, 0.45f, 1.8f}, {90, 0, 0});
                break;
            case 1:
                Part("Upright", &t, Mesh::Box(), stone, {0, 1.8f, 0}, {0.55f, 3.6f, 0.5f});
                Part("Arm", &t, Mesh::Box(), stone, {0, 2.6f, 0}, {2.0f, 0.55f, 0.5f});
                break;
            case 2:
                Part("Base", &t, Mesh::Box(), stone, {0, 0.4f, 0}, {1.4f, 0.8f, 1.4f});
                Part("Shaft", &t, Mesh::Box(), stone, {0, 2.0f, 0}, {0.8f, 2.6f, 0.8f});
                Part("Tip", &t, Cone(4), stone, {0, 3.3f, 0}, {1.1f, 0.8f, 1.1f}, {0, 45, 0});
                break;
            default:
                Part("Slab", &t, Mesh::Box(), stone, {0, 1.0f, 0}, {2.6f, 2.0f, 0.6f});
                Part("Cap", &t, Mesh::Box(), stone, {0, 2.1f, 0}, {2.9f, 0.3f, 0.8f});
                break;
        }
        Part("Moss", &t, Mesh::Box(), moss, {0.3f, 0.25f, -0.05f}, {0.9f, 0.35f, 0.62f});
    }
    Debris(p, 0x8f949c, 12);
    return p;
}

ObstacleParts Hurdle(Transform* parent) {
    ObstacleParts p = Start(Obstacles::hurddle, parent, 3.0f);
    const auto white = Paint(0xf4f4f0), red = Paint(0xe0453a), foot = Paint(0x404652);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? kLeft + 0.3f : kRight - 0.3f;
        Piece(p, "Leg_" + std::to_string(side), Mesh::Box(), foot, {x, 1.4f, 0.0f},
              {0.35f, 2.8f, 0.35f});
        Piece(p, "Foot_" + std::to_string(side), Mesh::Box(), foot, {x, 0.1f, -0.6f},
              {0.4f, 0.2f, 1.6f});
    }
    // Five bars of width 2 fill the whole span, with centres at -0.5, 1.5, 3.5, 5.5 and 7.5. The
    // odd count puts white at both ends.
    for (int i = 0; i < 5; ++i)
        Piece(p, "Bar_" + std::to_string(i), Mesh::Box(), i % 2 == 0 ? white : red,
              {kLeft + (static_cast<float>(i) + 0.5f) * kWidth / 5.0f, 2.6f, 0.0f},
              {kWidth / 5.0f, 0.55f, 0.18f});
    Piece(p, "LowBar", Mesh::Box(), white, {kMidX, 1.2f, 0.0f}, {kWidth - 0.6f, 0.2f, 0.14f});
    Debris(p, 0xe0453a, 6);
    return p;
}

ObstacleParts RoadBlock(Transform* parent) {
    ObstacleParts p = Start(Obstacles::RoadBlock, parent, 3.0f);
    const auto white = Paint(0xf6f6f2), red = Paint(0xd8332f), grey = Paint(0x5a606c),
               orange = Paint(0xf28a1e);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? kLeft + 1.2f : kRight - 1.2f;
        // The two stands lean 14 degrees in opposite directions from z -0.35 and 0.35, so they
        // meet towards the top like a trestle.
        Piece(p, "StandA_" + std::to_string(side), Mesh::Box(), grey, {x, 1.1f, -0.35f},
              {0.3f, 2.3f, 0.3f}, {-14, 0, 0});
        Piece(p, "StandB_" + std::to_string(side), Mesh::Box(), grey, {x, 1.1f, 0.35f},
              {0.3f, 2.3f, 0.3f}, {14, 0, 0});
    }
    for (int i = 0; i < 6; ++i)
        Piece(
            p, "Board_" + std::to_string(i), Mesh::Box(), i % 2 == 0 ? red : white,
            {kLeft + 0.5f + (static_cast<float>(i) + 0.5f) * (kWidth - 1.0f) / 6.0f, 2.1f, -0.45f},
            {(kWidth - 1.0f) / 6.0f, 0.8f, 0.15f});
    for (int i = 0; i < 2; ++i) {
        GameObject& cone =
            Piece(p, "Cone_" + std::to_string(i), Cone(8), orange,
                  {kLeft + 2.5f + static_cast<float>(i) * 5.0f, 0.0f, -1.4f}, {1.2f, 1.8f, 1.2f});
        // The band is a child of the cone, so it flies and mirrors with it. Its numbers are in the
        // cone's scaled space: a width of 0.62 becomes about 0.74.
        Part("Band", &cone.transform(), Prism(8), white, {0, 0.55f, 0}, {0.62f, 0.12f, 0.62f});
    }
    Debris(p, 0xd8332f, 8);
    return p;
}

ObstacleParts Tyres(Transform* parent) {
    ObstacleParts p = Start(Obstacles::Tires, parent, 4.2f, 2.4f);
    const auto rubber = Paint(0x2c2f36), rim = Paint(0xc9ced8);
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        // The rows hold three, two and one tyres, so n runs from 0 to 5.
        const int count = 3 - row;
        for (int i = 0; i < count; ++i, ++n) {
            // Subtracting half of count - 1 centres a row on 3.5: three tyres stand at 0.6, 3.5
            // and 6.4, two at 2.05 and 4.95, so an upper tyre sits over a gap.
            const float x =
                kMidX + (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * 2.9f;
            GameObject& t = Piece(p, "Tyre_" + std::to_string(n), Prism(12), rubber,
                                  {x, 0.7f + static_cast<float>(row) * 1.35f, 0.0f},
                                  {2.8f, 1.1f, 2.8f}, {90, 0, 0});
            // Measured in the tyre's scaled space, a thickness of 1.02 makes the rim 2 percent
            // thicker than the tyre, so its faces show on both sides instead of lying in the same
            // plane.
            Part("Rim", &t.transform(), Prism(10), rim, {0, 0, 0}, {0.5f, 1.02f, 0.5f});
        }
    }
    Debris(p, 0x2c2f36, 8);
    return p;
}

}  // namespace

// The kind must be one of the listed values. For another value root and trigger would stay null,
// and FinishObstacle dereferences both.
ObstacleParts BuildObstacle(Obstacles kind, Transform* parent) {
    ObstacleParts p;
    switch (kind) {
        case Obstacles::wall:
            p = BrickWall(parent);
            break;
        case Obstacles::Fencing:
            p = Fence(parent);
            break;
        case Obstacles::Gravestone_01:
        case Obstacles::Gravestone_02:
        case Obstacles::Gravestone_03:
        case Obstacles::Gravestone_04:
            p = Gravestones(kind, parent);
            break;
        case Obstacles::hurddle:
            p = Hurdle(parent);
            break;
        case Obstacles::RoadBlock:
            p = RoadBlock(parent);
            break;
        case Obstacles::Tires:
            p = Tyres(parent);
            break;
        case Obstacles::None:
            // Gives a root with a trigger and no visible parts; its empty items list sends it to
            // the view without physics in FinishObstacle.
            p = Start(kind, parent, 1.0f);
            break;
    }
    FinishObstacle(p);
    return p;
}

ObstacleParts BuildSpider(Transform* parent) {
    ObstacleParts p;
    p.spider = true;
    p.root = &GameObject::Create(kSpiderTemplate, parent);
    GameObject& body = Node("Spider", &p.root->transform(), {-5.0f, 0.0f, 0.0f});
    p.patrolTarget = &body.transform();
    p.fromPos = {-5.5f, 0.0f, 0.0f};
    p.toPos = {5.5f, 0.0f, 0.0f};
    // The trigger sits on the moving body and not on the root, so it patrols too. Being 6 wide, it
    // reaches from -8.5 to 8.5 over the patrol between -5.5 and 5.5.
    p.trigger = &body.AddComponent<BoxCollider>(
        BoxColliderDef{.center = {0, 1.8f, 0}, .size = {6.0f, 3.6f, 6.0f}, .isTrigger = true});
    const auto black = Paint(0x2a2430), purple = Paint(0x5b3f78), eye = Paint(0xff3030, 0.6f);
    GameObject& model = Node("Model", &body.transform());
    Transform& m = model.transform();
    Part("Abdomen", &m, Mesh::Sphere(10), purple, {0, 2.2f, -1.6f}, {3.2f, 2.6f, 3.6f});
    Part("Head", &m, Mesh::Sphere(10), black, {0, 1.9f, 0.8f}, {2.0f, 1.6f, 2.0f});
    for (int s = 0; s < 2; ++s)
        Part("Eye", &m, Mesh::Sphere(6), eye, {s == 0 ? -0.45f : 0.45f, 2.3f, 1.7f},
             {0.45f, 0.45f, 0.3f});
    // Eight legs: up to a knee beside the body, then down to the ground.
    for (int side = -1; side <= 1; side += 2) {
        const float sx = static_cast<float>(side);
        for (int i = 0; i < 4; ++i) {
            const float k = static_cast<float>(i);
            const Vec3 hip(sx * 0.9f, 2.0f, 1.0f - k * 0.75f);
            const Vec3 knee(sx * 3.0f, 3.4f, 1.8f - k * 1.3f);
            const Vec3 foot(sx * 4.6f, 0.0f, 2.6f - k * 1.9f);
            for (const auto& [a, b] : {std::pair{hip, knee}, std::pair{knee, foot}}) {
                // A leg segment is a box stretched along its z axis, centred halfway between the
                // joints and turned to look along d. Both segments always have a sideways part,
                // 2.1 and then 1.6, so d can be normalised and does not point straight up.
                const Vec3 d = b - a;
                Part("Leg", &m, Mesh::Box(), black, 0.5f * (a + b), {0.32f, 0.32f, glm::length(d)},
                     QuatToEuler(LookRotation(glm::normalize(d))));
            }
        }
    }
    // The standing model and the squashed one are siblings under the body. Swapping them leaves
    // the body and its trigger active, and the splat appears wherever the patrol had got to.
    p.disableObjectOnCollider.push_back(&model);
    GameObject& squashed = Node("Squashed", &body.transform());
    Part("Splat", &squashed.transform(), Prism(10), purple, {0, 0.1f, 0}, {5.0f, 0.2f, 5.0f});
    Part("Legs", &squashed.transform(), Mesh::Box(), black, {0, 0.15f, 0}, {6.0f, 0.2f, 0.3f},
         {0, 30, 0});
    Part("Legs", &squashed.transform(), Mesh::Box(), black, {0, 0.15f, 0}, {6.0f, 0.2f, 0.3f},
         {0, -30, 0});
    squashed.SetActive(false);
    p.enableObjectOnCollider.push_back(&squashed);
    FinishObstacle(p);
    return p;
}

TrampolineParts BuildTrampolinePair(Transform& parent, const Vec3& takeOff,
                                    const Quat& takeOffRotation, const Vec3& landing,
                                    const Quat& landingRotation) {
    auto pad = [&parent](const char* name, const Vec3& at, const Quat& rot,
                         unsigned top) -> GameObject& {
        GameObject& go = Node(name, &parent);
        // Position and rotation are set in world space after parenting, so the parent's own
        // placement does not shift the pad.
        go.transform().SetPosition(at);
        go.transform().SetRotation(rot);
        Transform& t = go.transform();
        Part("Frame", &t, Mesh::Box(), Paint(0x3a4150), {0, 0.35f, 0}, {15.0f, 0.7f, 6.0f});
        Part("Mat", &t, Mesh::Box(), Paint(top), {0, 0.75f, 0}, {13.6f, 0.2f, 4.8f});
        for (int i = 0; i < 6; ++i)
            Part("Spring", &t, Prism(6), Paint(0xd9dde4),
                 {-6.0f + static_cast<float>(i) * 2.4f, 0.75f, i % 2 == 0 ? 2.6f : -2.6f},
                 {0.35f, 0.3f, 0.35f});
        return go;
    };
    TrampolineParts p;
    p.takeOff = &pad("Trampoline", takeOff, takeOffRotation, 0x2f9be8);
    // The trigger is 4 deep while the frame is 6, so the runner is over the pad before touching
    // it. The landing pad gets no trigger.
    p.trigger = &p.takeOff->AddComponent<BoxCollider>(
        BoxColliderDef{.center = {0, 1.5f, 0}, .size = {16.0f, 3.0f, 4.0f}, .isTrigger = true});
    p.target = &pad("TrampolineTarget", landing, landingRotation, 0x4fb477);
    // Called once both pads exist, because it links the first to the second.
    FinishTrampoline(p);
    return p;
}

void RegisterObstacleTemplates() {
    // Starts at 1, so the entry at index 0 gets no template of its own.
    for (std::size_t i = 1; i < EnumManager::kObstacleNames.size(); ++i) {
        const auto kind = static_cast<Obstacles>(i);
        // The kind is captured by value because the factory runs after this loop has ended. It
        // builds without a parent.
        Templates::Register(ObstacleTemplateName(kind),
                            [kind]() -> GameObject& { return *BuildObstacle(kind, nullptr).root; });
    }
    Templates::Register(kSpiderTemplate,
                        []() -> GameObject& { return *BuildSpider(nullptr).root; });
}

// Needs a record with root and trigger set. Each kind gets the view data and a WallManager; what
// lies between depends on whether it is a spider, a wall, an obstacle with loose pieces or one
// without.
void FinishObstacle(ObstacleParts& p) {
    GameObject& root = *p.root;
    auto& data = root.AddComponent<ObstacleViewData>();
    data.triggerCollider = p.trigger;
    // The raw pointers become Ref handles, the form the views store. A single branch below takes
    // each list by move, so the lists must not be read after that.
    std::vector<Ref<GameObject>> off(p.disableObjectOnCollider.begin(),
                                     p.disableObjectOnCollider.end());
    std::vector<Ref<GameObject>> on(p.enableObjectOnCollider.begin(),
                                    p.enableObjectOnCollider.end());
    if (p.spider) {
        auto& spider = root.AddComponent<SpiderObstacleView>();
        spider.target = p.patrolTarget;
        spider.fromPos = p.fromPos;
        spider.toPos = p.toPos;
        spider.time = 2.2f;
        spider.delay = 0.6f;
        spider.disableObjectOnCollider = std::move(off);
        spider.enableObjectOnCollider = std::move(on);
        spider.audioClip = SynthesizeClip("thud");
    } else {
        auto& side = root.AddComponent<ObstaclePositionRandomLeftRight>();
        side.axis = {1, 0, 0};  // across the track
        side.items.assign(p.mirrorItems.begin(), p.mirrorItems.end());
        // The trigger is handed over along with the parts; it is centred at 3.5, so it has to
        // change sides with them.
        side.boxCollider = p.trigger;
        // A wall gets neither view, because its bricks are thrown by other means than the items
        // list. Other kinds need at least one recorded piece to get the physics view.
        if (p.kind != Obstacles::wall && !p.items.empty()) {
            auto& view = root.AddComponent<GeneralBlockObstacleEnableDisableView>();
            view.items.assign(p.items.begin(), p.items.end());
            view.power = 2500.0f;
            view.radius = 30.0f;
            view.disableObjectOnCollider = std::move(off);
            view.enableObjectOnCollider = std::move(on);
        } else if (p.kind != Obstacles::wall) {
            auto& view = root.AddComponent<GeneralWithoutPhysicsBlockObstacleEnableDisableView>();
            view.disableObjectOnCollider = std::move(off);
            view.enableObjectOnCollider = std::move(on);
            view.audioClip = SynthesizeClip("crash");
        }
    }
    // The manager sits with the trigger (the spider's walks with its body) and finds the view
    // on its own object or its parent.
    auto& manager = p.trigger->gameObject().AddComponent<WallManager>();
    // Bricks that visibly fly: a push of about 10 units per second near the runner.
    manager.power = 2000.0f;
    manager.radius = 14.0f;
}

// Both pads must already be in the record, since the target pointer is copied here.
void FinishTrampoline(TrampolineParts& p) {
    p.takeOff->AddComponent<TrampolineManager>().targetTrampoline = p.target;
}

}  // namespace content::world
