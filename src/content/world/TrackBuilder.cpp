/*
 * Turns a track plan into a tree of scene objects: striped floor, side walls, ground, gate slots
 * and rows, pickup points, jump, zoom boxes and end platform. Places along the track are given as
 * a distance, a sideways offset and a height, which the context turns into positions on the curve.
 * Static scenery is gathered into per-stretch batches along the way and becomes meshes near the
 * end, so whatever adds to those batches must run before the flush. The finished meshes can be
 * handed back to the caller and reused by a later build, which then makes just the objects again.
 * References to the placed objects are collected in the EnvironmentData on the root.
 */
#include "content/world/TrackBuilder.h"

#include <algorithm>
#include <cmath>

#include "content/PhysicsLayers.h"
#include "content/world/GateRows.h"
#include "content/world/Hazards.h"
#include "content/world/WorldNames.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "track/BoxView.h"
#include "track/EnvironmentData.h"
#include "track/GoldBonesGroupIdentifier.h"
#include "track/MyPath.h"
#include "track/ObstaclesData.h"

namespace content::world {

using namespace engine;

// Walks the steps from the origin, facing +Z at heading 0. The turn is applied before the move, in
// degrees, and adds up from step to step; a positive turn swings towards +X. The result has one
// point more than there are steps: turns and lengths of 0/100 and 90/50 give (0,0,0), (0,0,100)
// and (50,0,100).
std::vector<Vec3> TurtlePath(const std::vector<TurtleStep>& steps) {
    std::vector<Vec3> points{Vec3(0.0f)};
    float heading = 0.0f;
    Vec3 at(0.0f);
    for (const TurtleStep& s : steps) {
        heading += s.turn;
        const float r = glm::radians(heading);
        at += Vec3(std::sin(r), 0.0f, std::cos(r)) * s.length;
        points.push_back(at);
    }
    return points;
}

// ---- context ----------------------------------------------------------------------------------

TrackContext::TrackContext(const BezierPath& p, Transform& r, Transform& d, std::uint64_t seed)
    : path(p), root(r), decor(d), rng(seed) {
    // One chunk more than the length needs, so a distance at the very end still has a batch.
    chunks_.resize(static_cast<std::size_t>(std::ceil(p.length() / kChunkLength)) + 1);
    // Centre-line points 6 units apart, the apron included, kept for ClearOfTrack. At reads the
    // path, so this has to come after the path member is set.
    for (float s = -kStartApron; s <= p.length(); s += 6.0f) samples_.push_back(At(s));
}

Vec3 TrackContext::At(float distance, float lateral, float y) const {
    // The path wraps at its length: stay just inside the end. Before the start it runs on
    // straight, for the apron behind the runner's first spot.
    const float d = std::clamp(distance, 0.0f, path.length() - 0.01f);
    // A negative distance is clamped to 0 and then carried back along the start direction: At(-6)
    // is the first point moved 6 units backwards. Distances past the end have no such extension
    // and all land on the same spot just inside it.
    const Vec3 p = path.GetPointAtDistance(d) +
                   (distance < 0.0f ? path.GetDirectionAtDistance(0.0f) * distance : Vec3(0.0f));
    // The rotation is a pure turn about the vertical, so y stays a true height even where the path
    // climbs. Negative lateral is the left side, as in the boundary names.
    return p + RotationAt(d) * Vec3(lateral, y, 0.0f);
}

// Heading of the track with the slope removed, so things placed with it stand upright.
Quat TrackContext::RotationAt(float distance) const {
    const float d = std::clamp(distance, 0.0f, path.length() - 0.01f);
    Vec3 f = path.GetDirectionAtDistance(d);
    f.y = 0.0f;
    // A vertical direction has no length left once flattened, and normalizing it would divide by
    // zero; +Z stands in.
    if (glm::length(f) < 1e-4f) f = Vec3(0, 0, 1);
    return LookRotation(glm::normalize(f));
}

MeshBatch& TrackContext::Chunk(float distance) {
    // The clamp comes before the cast because a negative float has no valid unsigned value. Apron
    // distances thus share chunk 0, and distances past the end share the last chunk.
    const auto i = static_cast<std::size_t>(
        std::clamp(distance / kChunkLength, 0.0f, static_cast<float>(chunks_.size() - 1)));
    return chunks_[i];
}

// Compares squared distances on the ground plane, ignoring height. The clearance counts from the
// centre line, so it must include the track's half width. It is measured to the samples, not to
// the line between them: with clearance 10, a point 9.6 beside the middle of a straight 6-unit gap
// passes, being about 10.06 from both neighbours.
bool TrackContext::ClearOfTrack(const Vec3& p, float clearance) const {
    const float c2 = clearance * clearance;
    for (const Vec3& s : samples_) {
        const float dx = s.x - p.x, dz = s.z - p.z;
        if (dx * dx + dz * dz < c2) return false;
    }
    return true;
}

// Regroups the stretches into square cells before building, so the result's indices are cells and
// not chunk numbers. An empty cell keeps its place as a null mesh, which keeps index and name
// suffix in step.
std::vector<std::shared_ptr<Mesh>> TrackContext::FlushChunks(const std::string& prefix) {
    std::vector<MeshBatch> cells = MeshBatch::SplitByCell(chunks_, kDecorCellSize);
    std::vector<std::shared_ptr<Mesh>> meshes;
    meshes.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        meshes.push_back(cells[i].empty() ? nullptr : cells[i].Build(prefix + std::to_string(i)));
    return meshes;
}

// ---- decoration pieces --------------------------------------------------------------------------

void AddLamp(MeshBatch& b, const Vec3& at, const Quat& rot, Color pole) {
    // The point given is the foot of the pole, which is 7 units high and therefore centred at 3.5.
    b.Add(*Prism(6), TRS(at + Vec3(0, 3.5f, 0), rot, {0.35f, 7.0f, 0.35f}), pole);
    // The arm reaches towards local -X, from 0.1 behind the pole's centre to 1.9 in front, with
    // the light under its far end. The rotation must turn -X to the side that is to be lit.
    b.AddBox(at + Vec3(0, 7.0f, 0) + rot * Vec3(-0.9f, 0, 0), {2.0f, 0.25f, 0.3f}, pole, rot);
    b.AddBox(at + Vec3(0, 6.7f, 0) + rot * Vec3(-1.7f, 0, 0), {0.7f, 0.45f, 0.7f},
             Color::Hex(0xfff1b8), rot);
}

// Draws three random values in a fixed order: tilt, turn, tilt. The generator is a running
// sequence, so adding or dropping a draw here changes whatever is placed after it.
void AddRock(MeshBatch& b, const Vec3& at, float size, Color c, ContentRandom& r) {
    const Quat q =
        EulerToQuat({r.Range(-12.0f, 12.0f), r.Range(0.0f, 360.0f), r.Range(-12.0f, 12.0f)});
    // Centred at 0.3 of the size with a height of 0.8, so the untilted box reaches 0.1 of the size
    // below the ground and shows no gap when it tilts slightly.
    b.Add(*Mesh::Box(), TRS(at + Vec3(0, size * 0.3f, 0), q, Vec3(1.3f, 0.8f, 1.0f) * size), c);
    b.Add(*Mesh::Box(),
          TRS(at + Vec3(size * 0.4f, size * 0.2f, size * 0.3f), q * Yaw(35.0f),
              Vec3(0.7f, 0.6f, 0.8f) * size),
          Shade(c, 0.88f));
}

void AddPine(MeshBatch& b, const Vec3& at, float size, ContentRandom& r) {
    const Color trunk = Color::Hex(0x7a5536);
    const Color leaf = Mix(Color::Hex(0x2f7d45), Color::Hex(0x4f9a3f), r.Next());
    b.Add(*Prism(6),
          TRS(at + Vec3(0, size * 0.6f, 0), Quat(1, 0, 0, 0), Vec3(0.5f, 1.2f, 0.5f) * size),
          trunk);
    // Three tiers going up: centres 0.9 sizes apart, widths 3.2, 2.4 and 1.6, and slightly lighter
    // towards the top. With a height of 2 sizes the tiers overlap, so the trunk does not show
    // between them.
    for (int i = 0; i < 3; ++i) {
        const float k = static_cast<float>(i);
        b.Add(*Cone(7),
              TRS(at + Vec3(0, size * (1.0f + k * 0.9f), 0), Yaw(k * 23.0f),
                  Vec3(3.2f - k * 0.8f, 2.0f, 3.2f - k * 0.8f) * size),
              Shade(leaf, 1.0f + k * 0.08f));
    }
}

// Takes two random values, first the leaf colour and then the turn of the main crown.
void AddRoundTree(MeshBatch& b, const Vec3& at, float size, ContentRandom& r) {
    const Color trunk = Color::Hex(0x8a6040);
    const Color leaf = Mix(Color::Hex(0x6cbf4a), Color::Hex(0x9bd15a), r.Next());
    b.Add(*Prism(6),
          TRS(at + Vec3(0, size * 1.0f, 0), Quat(1, 0, 0, 0), Vec3(0.5f, 2.0f, 0.5f) * size),
          trunk);
    b.Add(
        *Mesh::Sphere(8),
        TRS(at + Vec3(0, size * 2.8f, 0), Yaw(r.Range(0.0f, 90.0f)), Vec3(3.0f, 2.6f, 3.0f) * size),
        leaf);
    // A smaller, darker second ball set off to one side, along fixed axes and not turned with the
    // main crown.
    b.Add(
        *Mesh::Sphere(8),
        TRS(at + Vec3(size * 0.9f, size * 2.3f, size * 0.4f), Quat(1, 0, 0, 0), Vec3(1.8f) * size),
        Shade(leaf, 0.9f));
}

// ---- the track ---------------------------------------------------------------------------------

namespace {

struct Built {
    EnvironmentData* env = nullptr;
    std::vector<float> slots;  // distances of the row slots
};

// The margins widen the jump zone when positive and shrink it when negative. For a take-off at 100
// with a span of 40, margins 18 and 14 cover 82 to 154, while -4 and -4 cover 104 to 136, both
// ends excluded. A negative trampolineAt means the track has no jump.
bool InJump(const TrackPlan& plan, float d, float before, float after) {
    return plan.trampolineAt >= 0.0f && d > plan.trampolineAt - before &&
           d < plan.trampolineAt + plan.trampolineSpan + after;
}

// Names both the mesh and its scene object, so the two match.
std::string FloorTileName(int chunk, bool first) {
    return "FloorTiles_" + std::to_string(chunk) + (first ? "a" : "b");
}

// The floor tiles' objects in the two shared track materials, two per chunk (a, then b).
void PlaceFloor(const std::vector<std::shared_ptr<Mesh>>& tiles, Transform& floorRoot) {
    // Relies on BuildFloor's order: index 2c is chunk c's "a" tile and 2c + 1 its "b" tile. Empty
    // tiles must stay in the list as null, or the materials after them would swap.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const bool first = i % 2 == 0;
        GameObject* go = MeshObject(FloorTileName(static_cast<int>(i / 2), first), &floorRoot,
                                    tiles[i], first ? TrackMaterial1() : TrackMaterial2());
        if (go) go->tag = "Plateform";
    }
}

// Floor tile meshes (see PlaceFloor); the kerbs and (over water) the pillars go into the
// decoration's chunks.
std::vector<std::shared_ptr<Mesh>> BuildFloor(const TrackPlan& plan, TrackContext& ctx) {
    const float len = ctx.length();
    const float step = 3.0f;
    const int chunkCount = static_cast<int>(std::ceil(len / kChunkLength));
    std::vector<MeshBatch> a(static_cast<std::size_t>(chunkCount)),
        b(static_cast<std::size_t>(chunkCount));
    const float w = kTrackHalfWidth;
    int tile = 0;
    // The tile counter also advances for tiles left out over the jump, so the pattern keeps its
    // phase on the far side.
    for (float d = -kStartApron; d < len; d += step, ++tile) {
        const float e = std::min(d + step, len - 0.01f);
        // Leaving here drops the tile's kerbs, skirt and pillars as well. A tile is judged by its
        // start, so one that starts just before the gap still reaches into it.
        if (plan.gapUnderJump && InJump(plan, d, -4.0f, -4.0f)) continue;
        // The apron's negative distances fall into chunk 0.
        const auto c = static_cast<std::size_t>(
            std::clamp(static_cast<int>(d / kChunkLength), 0, chunkCount - 1));
        const Vec3 l0 = ctx.At(d, -w), r0 = ctx.At(d, w), c0 = ctx.At(d);
        const Vec3 l1 = ctx.At(e, -w), r1 = ctx.At(e, w), c1 = ctx.At(e);
        // Changes after every two tiles, or 6 units: tiles 0 and 1 are even, 2 and 3 odd. Swapping
        // the batches of the left and right halves on odd tiles makes a checkerboard out of two
        // plain materials. The kerb colour follows the same rhythm.
        const bool odd = (tile / 2) % 2 == 1;
        (odd ? a : b)[c].AddTopQuad(l0, l1, c1, c0, Color::White());
        (odd ? b : a)[c].AddTopQuad(c0, c1, r1, r0, Color::White());

        // Kerbs just outside the boundary, striped every other tile.
        const Quat q = ctx.RotationAt(0.5f * (d + e));
        // Measured on the centre line. The extra 0.2 makes neighbours overlap, which covers small
        // gaps on the outside of a bend, where the edge is longer.
        const float segLen = glm::length(c1 - c0) + 0.2f;
        const Color kc = odd ? plan.theme.kerbStripe : plan.theme.kerb;
        for (float side : {-1.0f, 1.0f}) {
            // Centred half a unit outside the edge and one unit wide, so the kerb's inner face
            // meets the floor's edge without covering it.
            const Vec3 mid = 0.5f * (ctx.At(d, side * (w + 0.5f)) + ctx.At(e, side * (w + 0.5f)));
            ctx.Chunk(d).AddBox(mid + Vec3(0, 0.35f, 0), {1.0f, 1.3f, segLen}, kc, q);
        }
        // Skirt under the floor edge, down to the ground.
        const float depth = -plan.theme.groundY;
        // groundY is below the track, so depth is positive: with groundY at -6 the skirt is 6
        // high, centred at -3, and runs from the floor down to the ground.
        if (!plan.theme.stilts) {
            for (float side : {-1.0f, 1.0f}) {
                const Vec3 mid =
                    0.5f * (ctx.At(d, side * (w - 0.1f)) + ctx.At(e, side * (w - 0.1f)));
                ctx.Chunk(d).AddBox(mid + Vec3(0, -depth * 0.5f, 0), {0.4f, depth, segLen},
                                    Shade(plan.theme.kerb, 0.7f), q);
            }
        } else if (tile % 8 == 0) {
            // A pair of pillars every 8 tiles, 24 units apart, set in from the edge so they stay
            // under the floor.
            for (float side : {-1.0f, 1.0f}) {
                const Vec3 p = ctx.At(d, side * (w - 1.5f));
                ctx.Chunk(d).Add(
                    *Prism(8),
                    TRS(p + Vec3(0, -depth * 0.5f, 0), Quat(1, 0, 0, 0), {1.6f, depth, 1.6f}),
                    plan.theme.stilt);
            }
            // Crossbeam between the two pillars, its top 0.1 below the floor surface.
            ctx.Chunk(d).AddBox(ctx.At(d) + Vec3(0, -0.5f, 0), {2 * w, 0.8f, 1.2f},
                                Shade(plan.theme.stilt, 0.85f), q);
        }
    }
    std::vector<std::shared_ptr<Mesh>> tiles;
    tiles.reserve(2 * static_cast<std::size_t>(chunkCount));
    for (int c = 0; c < chunkCount; ++c) {
        const auto i = static_cast<std::size_t>(c);
        for (auto* pair : {&a, &b}) {
            MeshBatch& batch = (*pair)[i];
            // Null keeps the two-per-chunk order that PlaceFloor counts on.
            tiles.push_back(batch.empty() ? nullptr : batch.Build(FloorTileName(c, pair == &a)));
        }
    }
    return tiles;
}

// Solid walls along both edges for the runner's boundary rays.
void BuildBoundaries(TrackContext& ctx, Transform& root) {
    // Made on each build, since a reused mesh set holds no colliders. The walls start at distance
    // 0, so the apron has none, and they run on unbroken beside a jump.
    GameObject& parent = Node("Boundaries", &root);
    const float seg = 10.0f;
    int n = 0;
    for (float d = 0.0f; d < ctx.length(); d += seg) {
        const float e = std::min(d + seg, ctx.length() - 0.01f);
        const Quat q = ctx.RotationAt(0.5f * (d + e));
        // One unit longer than the stretch, so that neighbouring walls overlap in bends and a ray
        // finds no slit between them.
        const float segLen = glm::length(ctx.At(e) - ctx.At(d)) + 1.0f;
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 mid = 0.5f * (ctx.At(d, side * (kTrackHalfWidth + 0.5f)) +
                                     ctx.At(e, side * (kTrackHalfWidth + 0.5f)));
            GameObject& wall =
                Node(std::string(side < 0 ? "BoundaryLeft_" : "BoundaryRight_") + std::to_string(n),
                     &parent.transform(), mid + Vec3(0, 4.0f, 0), q);
            wall.tag = "boundary";
            wall.layer = kBoundaryLayer;
            // The wall is one unit thick and centred half a unit outside the edge, so its inner
            // face lies on the track boundary. It stands from 0 to 8 above the path.
            wall.AddComponent<BoxCollider>(BoxColliderDef{.size = {1.0f, 8.0f, segLen}});
        }
        ++n;
    }
}

// The ground's mesh and the solid floor under everything; `ground` is built when null.
void BuildGround(const TrackPlan& plan, Transform& root, std::shared_ptr<Mesh>& ground) {
    // Starts inside out, so the first point sets both corners.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : plan.points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Margins around the path's box along the world axes, with more room at the +Z end than at the
    // start.
    lo -= Vec3(260.0f, 0, 200.0f);
    hi += Vec3(260.0f, 0, 320.0f);
    if (!ground) {
        const float y = plan.theme.groundY;
        MeshBatch g;
        // A few strips, each a little darker far out, so the ground is not one flat colour.
        const int strips = 6;
        // Even strips have the full ground colour and odd ones 0.95 of it. A strip's end uses the
        // same formula as the next one's start, so no seam opens.
        for (int i = 0; i < strips; ++i) {
            const float z0 = lo.z + (hi.z - lo.z) * static_cast<float>(i) / strips;
            const float z1 = lo.z + (hi.z - lo.z) * static_cast<float>(i + 1) / strips;
            g.AddTopQuad({lo.x, y, z0}, {lo.x, y, z1}, {hi.x, y, z1}, {hi.x, y, z0},
                         Shade(plan.theme.ground, (i % 2 == 0) ? 1.0f : 0.95f));
        }
        ground = g.Build("Ground");
    }
    MeshObject("Ground", &root, ground);

    // One big solid floor for everything that falls (loose parts, bricks).
    GameObject& floor = Node("Floor", &root, {0.5f * (lo.x + hi.x), -0.5f, 0.5f * (lo.z + hi.z)});
    floor.tag = "Plateform";
    // One unit high and centred at -0.5, so its top is at height 0 whatever groundY is. Loose
    // things therefore come to rest at that level, not on the visible ground.
    floor.AddComponent<BoxCollider>(BoxColliderDef{.size = {hi.x - lo.x, 1.0f, hi.z - lo.z}});
}

GoldBonesGroupIdentifier& Group(const std::string& name, Transform& parent, const Vec3& at) {
    GameObject& g = Node(name, &parent, at);
    return g.AddComponent<GoldBonesGroupIdentifier>();
}

}  // namespace

// A null `meshes` builds everything afresh and keeps nothing. A set that is not ready is filled
// for later builds, and a ready one replaces BuildFloor, the ground mesh and the decorate step. A
// set must go with the same plan, as nothing here checks that they match.
GameObject& BuildTrack(const TrackPlan& plan, TrackMeshes* meshes) {
    // A ready set stands for the floor tiles, the ground and everything the chunks would hold.
    const bool reuse = meshes && meshes->ready;
    TrackMeshes built;
    if (reuse) built = *meshes;
    GameObject& root = GameObject::Create(plan.name);
    EnvironmentData& env = root.AddComponent<EnvironmentData>();
    Transform& rt = root.transform();

    // The path and the context last just for this call, so the plan's callbacks must not keep
    // references to them.
    const BezierPath path(plan.points);
    GameObject& decorRoot = Node("Environment", &rt);
    env.environment = decorRoot;
    // Seeding from the plan's name gives the same random sequence each time the same track is
    // built in one run.
    TrackContext ctx(path, rt, decorRoot.transform(), std::hash<std::string>{}(plan.name));

    // The path points, in track order.
    GameObject& points = Node("PathPoints", &rt);
    points.AddComponent<MyPath>();
    env.pathPointsParent = points;
    for (std::size_t i = 0; i < plan.points.size(); ++i)
        Node("Point_" + std::to_string(i), &points.transform(), plan.points[i]);

    GameObject& floorRoot = Node("Track", &rt);
    if (!reuse) built.floorTiles = BuildFloor(plan, ctx);
    PlaceFloor(built.floorTiles, floorRoot.transform());
    BuildBoundaries(ctx, rt);
    BuildGround(plan, rt, built.ground);

    // Row slots, with the rows, obstacles and final slot in the same frame (the root's).
    GameObject& slotRoot = Node("GatePositions", &rt);
    GameObject& rowRoot = Node("Gates", &rt);
    GameObject& obstacleRoot = Node("Obstacles", &rt);
    env.obstaclesParent = obstacleRoot.transform();
    env.obstaclesData =
        std::make_shared<const ObstaclesData>(plan.gates ? ObstaclesData::Load() : ObstaclesData{});
    std::vector<float> slots;
    if (plan.gates) {
        // Skipped places leave no hole in the numbering. With a first slot at 40, spacing 30,
        // length 300 and end margin 60, the distances run from 40 to 220; a jump from 100 to 140
        // removes 100 and 130, leaving 40, 70, 160, 190 and 220 as slots 0 to 4.
        for (float d = plan.firstSlot; d <= path.length() - plan.endMargin; d += plan.slotSpacing) {
            if (InJump(plan, d, 18.0f, 14.0f)) continue;
            slots.push_back(d);
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            GameObject& slot = Node("Slot_" + std::to_string(i), &slotRoot.transform(),
                                    ctx.At(slots[i]), ctx.RotationAt(slots[i]));
            env.gatesPosTemp.emplace_back(slot);
        }
        // Three slots are left for the obstacles a level adds; one more row is trimmed when it
        // adds four.
        const std::size_t rows = slots.size() > 3 ? slots.size() - 3 : 0;
        // Rows fill the slots from the start, so five slots give rows at 0 and 1. The size test
        // above keeps the unsigned subtraction from wrapping when there are three slots or fewer,
        // in which case no row is built.
        for (std::size_t i = 0; i < rows; ++i) {
            GateRowParts row = BuildGateRow("GateRow_" + std::to_string(i), &rowRoot.transform());
            row.row->transform().SetLocalPosition(ctx.At(slots[i]));
            // Rows and LastPos have a quarter turn that the slot nodes lack, so a slot's rotation
            // does not fit a row as it stands.
            row.row->transform().SetLocalRotation(ctx.RotationAt(slots[i]) * Yaw(90.0f));
            env.gates.emplace_back(row.row);
        }
        if (!env.gates.empty()) env.lastGate = env.gates.back();
        // Lies inside the end margin, beyond the last possible slot: length 300 and margin 60 give
        // 267, while slots stop at 240.
        const float lastD = path.length() - plan.endMargin * 0.55f;
        env.lastPos = Node("LastPos", &slotRoot.transform(), ctx.At(lastD),
                           ctx.RotationAt(lastD) * Yaw(90.0f));
    }

    // Points between slots: robots where listed, golden bones and bullets in other gaps (bullets
    // belong to jump play, which has no robots, so the two may share a gap).
    GameObject& robotRoot = Node("RobotPoints", &rt);
    GameObject& goldRoot = Node("GoldBones", &rt);
    GameObject& bulletRoot = Node("BulletPoints", &rt);
    int golds = 0, bullets = 0;
    // Written as k + 1 < size because size - 1 would wrap on an empty list. A plan without gates
    // has no slots and so gets no robots, golden bones or bullets here.
    for (std::size_t k = 0; k + 1 < slots.size(); ++k) {
        const float mid = 0.5f * (slots[k] + slots[k + 1]);
        // The listed numbers refer to slots as numbered after the jump's places were removed.
        const bool robot = std::find(plan.robotAfterSlot.begin(), plan.robotAfterSlot.end(),
                                     static_cast<int>(k)) != plan.robotAfterSlot.end();
        if (robot) {
            GameObject& p =
                Node("RobotPoint_" + std::to_string(env.smallRobotGenerationPoints.size()),
                     &robotRoot.transform(), ctx.At(mid), ctx.RotationAt(mid));
            env.smallRobotGenerationPoints.emplace_back(p);
        }
        // Golden bones take gaps 1, 5, 9 and so on, bullets 3, 7, 11. A robot in a gold gap pushes
        // that group on to the next gold gap, if there is one.
        if (k % 4 == 1 && golds < plan.goldGroups && !robot) {
            const float side = golds % 2 == 0 ? 4.5f : -4.5f;
            // Centres the row of bones on the gap. Five bones 4 units apart around 100 start at 92
            // and end at 108.
            const float start = mid - 2.0f * static_cast<float>(plan.goldPerGroup - 1);
            auto& g = Group("GoldBoneGroup_" + std::to_string(golds), goldRoot.transform(),
                            ctx.At(start, side, 0.0f));
            for (int i = 0; i < plan.goldPerGroup; ++i) {
                GameObject& pt = Node("Point_" + std::to_string(i), &g.transform());
                // Each bone is placed on the curve by itself, so the row bends with the track.
                // This sets a world position, unlike the local one given to Node, so the root must
                // not be moved before the build is done.
                pt.transform().SetPosition(
                    ctx.At(start + 4.0f * static_cast<float>(i), side, 2.5f));
            }
            env.goldBonesGenerationPoints.emplace_back(g);
            ++golds;
        } else if (k % 4 == 3 && bullets < plan.bulletGroups) {
            // Sides alternate, starting opposite to the golden bones.
            auto& g = Group("BulletPoint_" + std::to_string(bullets), bulletRoot.transform(),
                            ctx.At(mid, bullets % 2 == 0 ? -4.5f : 4.5f, 1.5f));
            g.transform().SetRotation(ctx.RotationAt(mid));
            env.bulletsGenerationPoints.emplace_back(g);
            ++bullets;
        }
    }

    // Trampoline pair, with a no-swipe point ahead of the take-off.
    GameObject& noSwipeRoot = Node("NoSwipePoints", &rt);
    if (plan.trampolineAt >= 0.0f) {
        const float land = plan.trampolineAt + plan.trampolineSpan;
        BuildTrampolinePair(rt, ctx.At(plan.trampolineAt), ctx.RotationAt(plan.trampolineAt),
                            ctx.At(land), ctx.RotationAt(land));
        // Six units before the take-off, but turned like the take-off itself.
        GameObject& p = Node("NoSwipe_0", &noSwipeRoot.transform(),
                             ctx.At(plan.trampolineAt - 6.0f), ctx.RotationAt(plan.trampolineAt));
        env.disableSwipePoints.emplace_back(p);
    }

    // Zoom zones: boxes whose local scale gives their half-sizes.
    GameObject& zoomRoot = Node("ZoomZones", &rt);
    for (std::size_t i = 0; i < plan.zoomAt.size(); ++i) {
        GameObject& z = Node("ZoomBox_" + std::to_string(i), &zoomRoot.transform(),
                             ctx.At(plan.zoomAt[i], 0.0f, 6.0f), ctx.RotationAt(plan.zoomAt[i]));
        // Half-sizes, so the box is 24 high, from 6 below the track to 18 above it, and 40 long.
        z.transform().SetLocalScale({kTrackHalfWidth + 3.0f, 12.0f, 20.0f});
        BoxView& box = z.AddComponent<BoxView>();
        // The box object exists either way; it is listed for the camera just when the plan asks
        // for zoom.
        if (plan.zoomInAnyVariant) env.cameraZoomControlPoints.emplace_back(box);
    }

    // The last platform: where the path ends and the arena stands.
    const Vec3 end = plan.points.back();
    // Set at the last path point without rotation, so the pad's 6-unit offset runs along the
    // root's Z axis whichever way the path ends.
    GameObject& platform = Node("LastPlatform", &rt, end);
    platform.tag = "Plateform";
    Part("Pad", &platform.transform(), Prism(12), Paint(0xe7e2d6), {0, -0.28f, 6.0f},
         {34.0f, 0.6f, 34.0f});
    // The ring is one unit wider all round and its top is 0.07 below the pad's, so it shows as a
    // rim and the two surfaces do not flicker.
    Part("Ring", &platform.transform(), Prism(12), Paint(0xf2b134), {0, -0.3f, 6.0f},
         {36.0f, 0.5f, 36.0f});
    env.lastPlatform = platform;
    env.levelEndViewTemplate = kLevelEndView;
    env.levelEndViewInstance_JumpVariant = kLevelEndViewJump;
    env.scaleOfGoldBone = Vec3(1.0f);

    // Runs on every build and before decorate, so its random draws come out the same whether or
    // not decorate follows. Anything it adds to the chunks goes into the decoration cells on a
    // full build; on reuse those chunks are not flushed, since the kept cells hold that geometry
    // already.
    if (plan.hazards) plan.hazards(ctx);
    if (!reuse) {
        // Objects made by decorate would be missing from a reused build, which skips that step.
        // The set is therefore marked ready just when the object count is unchanged; otherwise
        // later builds do the full work again.
        const std::size_t objectsBefore = World::Current().ObjectCount();
        if (plan.decorate) plan.decorate(ctx);
        const bool meshesOnly = World::Current().ObjectCount() == objectsBefore;
        built.decorCells = ctx.FlushChunks("Decor_");
        if (meshes && meshesOnly) {
            built.ready = true;
            *meshes = built;
        }
    }
    // Needed on both routes: the meshes may be shared between builds, but each track has its own
    // objects to show them.
    for (std::size_t i = 0; i < built.decorCells.size(); ++i)
        MeshObject("Decor_" + std::to_string(i), &ctx.decor, built.decorCells[i]);
    return root;
}

}  // namespace content::world
