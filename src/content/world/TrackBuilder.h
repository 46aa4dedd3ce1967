#pragma once
// Builds an environment template from a path and a theme: floor, boundary walls, row slots and
// rows, robot, golden-bone, bullet and no-swipe points, trampolines, zoom zones, the last
// platform and the decoration, all under one root carrying EnvironmentData.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/world/WorldKit.h"
#include "engine/animation/BezierPath.h"
#include "engine/base/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content::world {

inline constexpr float kTrackHalfWidth = 9.0f;
inline constexpr float kChunkLength = 60.0f;
// The side of the square cells the decoration is merged in (one draw each, culled by view).
inline constexpr float kDecorCellSize = 40.0f;
// Floor laid behind the path's start, so the start screen shows track behind the runner.
inline constexpr float kStartApron = 36.0f;

// Points from a turtle walk: start at the origin heading +Z, then for each step turn by
// `turn` degrees (positive to the right) and walk `length`.
struct TurtleStep {
    float turn = 0.0f;
    float length = 0.0f;
};
std::vector<engine::Vec3> TurtlePath(const std::vector<TurtleStep>& steps);

struct TrackTheme {
    engine::Color ground = engine::Color::Hex(0x6fae4c);
    float groundY = -0.6f;
    engine::Color kerb = engine::Color::Hex(0xe9e4d8);
    engine::Color kerbStripe = engine::Color::Hex(0xd9534f);
    bool stilts = false;  // the track stands on pillars (over water)
    engine::Color stilt = engine::Color::Hex(0xb9a27f);
    engine::Color lampPole = engine::Color::Hex(0x3b4150);
};

class TrackContext;

struct TrackPlan {
    std::string name;
    std::vector<engine::Vec3> points;
    TrackTheme theme;
    bool gates = true;  // row slots and rows
    float firstSlot = 80.0f;
    float slotSpacing = 50.0f;
    float endMargin = 120.0f;
    // A robot point between slot k and slot k + 1, for each k listed (the level table's
    // robotBeforeSkillsPositionNumber names the same k).
    std::vector<int> robotAfterSlot{3, 7, 11};
    // A trampoline pair: take-off at this distance (none when negative), landing `span` on.
    float trampolineAt = -1.0f;
    float trampolineSpan = 40.0f;
    bool gapUnderJump = false;  // no floor between the pads
    int goldGroups = 2;         // of goldPerGroup: the level table's totalCounterOfGoldBones
    int goldPerGroup = 5;
    int bulletGroups = 4;
    std::vector<float> zoomAt;      // zoom zones centred at these distances
    bool zoomInAnyVariant = false;  // list the zones in EnvironmentData up front
    // Adds the decoration's pieces to the context's chunks. A decorator that makes objects as
    // well keeps the environment's merged meshes from being shared (see TrackMeshes).
    std::function<void(TrackContext&)> decorate;
    // Extra hazards placed by distance (the lab's wall and obstacle).
    std::function<void(TrackContext&)> hazards;
};

// What a decorator sees while the environment is built.
class TrackContext {
  public:
    TrackContext(const engine::BezierPath& path, engine::Transform& root, engine::Transform& decor,
                 std::uint64_t seed);

    const engine::BezierPath& path;
    engine::Transform& root;   // the environment root
    engine::Transform& decor;  // the decoration root
    ContentRandom rng;

    float length() const { return path.length(); }
    // World point at a distance, `lateral` to the right of the centre line, `y` up.
    engine::Vec3 At(float distance, float lateral = 0.0f, float y = 0.0f) const;
    engine::Quat RotationAt(float distance) const;  // yaw only
    // The static batch for decoration at this distance (merged by cell when flushed).
    MeshBatch& Chunk(float distance);
    // True when the point keeps at least `clearance` from the track's centre line.
    bool ClearOfTrack(const engine::Vec3& p, float clearance) const;
    // Merges the chunks into one mesh per decoration cell, in the order of their objects (null
    // where a cell is empty); the chunks are empty afterwards.
    std::vector<std::shared_ptr<engine::Mesh>> FlushChunks(const std::string& prefix);

  private:
    std::vector<MeshBatch> chunks_;
    std::vector<engine::Vec3> samples_;
};

// The merged meshes of an environment (floor tiles, ground, decoration cells), which follow
// from its plan alone: a template keeps them from its first build and every later copy of the
// environment draws the same meshes instead of merging them again. Null entries stand for
// empty batches (no object). Bounded by the templates that hold one; freed with them.
struct TrackMeshes {
    bool ready = false;  // filled by a build whose decorator made meshes only
    std::vector<std::shared_ptr<engine::Mesh>> floorTiles;  // per chunk: tiles a, then b
    std::shared_ptr<engine::Mesh> ground;
    std::vector<std::shared_ptr<engine::Mesh>> decorCells;
};

// Builds the environment (called by a template factory); returns its root. With `meshes`, a
// ready set is drawn as it is (the decorator does not run) and an unready one is filled.
engine::GameObject& BuildTrack(const TrackPlan& plan, TrackMeshes* meshes = nullptr);

// Decoration helpers shared by the themes (added to a batch, world placement).
void AddLamp(MeshBatch& b, const engine::Vec3& at, const engine::Quat& rot, engine::Color pole);
void AddRock(MeshBatch& b, const engine::Vec3& at, float size, engine::Color c, ContentRandom& r);
void AddPine(MeshBatch& b, const engine::Vec3& at, float size, ContentRandom& r);
void AddRoundTree(MeshBatch& b, const engine::Vec3& at, float size, ContentRandom& r);

}  // namespace content::world
