#pragma once
// The track ahead of the runner as the bot reads it each frame: the gate rows (from the level
// controller's rows and lanes), and the walls, obstacles and trampolines standing in the scene
// (wherever they were placed: in a row slot or along the track), each placed along the path and
// across it (+ right, as the runner's sideways x) by the trigger it acts from. Moving gates and
// hazards are tracked from frame to frame, so each span is where it will be when the body gets
// there. A trampoline spans the track: what stands between it and its landing pad is jumped
// over, so it is left out.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/EnumManager.h"
#include "engine/base/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class BezierPath;
class BoxCollider;
}  // namespace engine
class PlayerMovemennt;
class TrampolineManager;
class WallManager;

namespace autoplay {

// A stretch across the track, in the runner's sideways units.
struct Span {
    float lo = 0.0f;
    float hi = 0.0f;
    float centre() const { return 0.5f * (lo + hi); }
    float half() const { return 0.5f * (hi - lo); }
};

struct GateAhead {
    int lane = 0;
    EnumManager::GateType_Child kind = EnumManager::GateType_Child::None;
    EnumManager::checkMathamatics sign = EnumManager::checkMathamatics::None;
    Span span;  // its trigger across the track, when the body reaches it
    // It hangs above the standing body: passed under, or jumped through.
    bool raised = false;
};

struct Obstruction {
    // A gate row, a wall or obstacle, a trampoline's take-off.
    enum class Kind { row, hazard, trampoline };
    Kind kind = Kind::row;
    float ahead = 0.0f;  // along the path from the body's front to the near edge (may be < 0)
    float depth = 0.0f;  // along the path, near edge to far edge
    std::vector<GateAhead> gates;  // a row's shown gates
    Span blocked;                  // a hazard's or a trampoline's trigger across the track
    float landing = 0.0f;          // a trampoline's: from the body's front to its landing pad
};

class TrackAhead {
  public:
    // How far ahead the bot looks (world units).
    float horizon = 140.0f;

    // Reads the level around `runner`; `dt` is the frame time since the last call.
    void Update(const PlayerMovemennt& runner, float dt);

    // Rows and hazards the body has not yet passed, nearest first.
    const std::vector<Obstruction>& obstructions() const { return obstructions_; }
    float bodyLateral() const { return bodyLateral_; }
    float bodyHalfWidth() const { return bodyHalfWidth_; }
    // Where the body's centre may be: the boundary markers less the runner's margin.
    Span bounds() const { return bounds_; }
    // Forward speed along the path, seen over the last frames (units per second).
    float speed() const { return speed_; }

  private:
    struct Located {
        float along = 0.0f;
        float lateral = 0.0f;
    };
    // A moving thing seen across frames: its lateral centre and speed.
    struct Motion {
        float last = 0.0f;
        float velocity = 0.0f;
        float lo = 0.0f, hi = 0.0f;  // extremes seen
        float omega = 0.0f;          // of a swing, when seen
        long seen = 0;
    };

    Located Locate(const engine::Vec3& world, float guess) const;
    // A first guess of the path distance of a point ahead.
    float Guess(const engine::Vec3& world) const;
    // The box's extent along and across the path.
    bool Extent(const engine::BoxCollider& box, float guess, float& nearAlong, float& farAlong,
                Span& across) const;
    // The same for a gate or hazard, kept while its transform does not move (most stand still;
    // the path does not change within a level).
    bool PlacedExtent(const engine::BoxCollider& box, float& nearAlong, float& farAlong,
                      Span& across);
    // Lateral centre of a moving thing in `t` seconds, from how it moved so far.
    float PredictSwing(Motion& m, float now, float t, float amplitude);
    float PredictLinear(Motion& m, float now, float t);
    Motion& Track(const void* key, float now);

    void ReadRows(const PlayerMovemennt& runner);
    void ReadHazards();
    void ReadTrampolines();
    // Drops what stands under a trampoline's jump.
    void LeaveOutJumpedOver();
    // The walls, obstacles and trampolines of the level.
    void Survey();

    const engine::BezierPath* path_ = nullptr;
    float pathLength_ = 0.0f;
    float bodyAlong_ = 0.0f;
    float bodyFront_ = 0.0f;
    float bodyBack_ = 0.0f;
    float bodyLateral_ = 0.0f;
    float bodyHalfWidth_ = 1.0f;
    engine::Vec3 bodyWorld_{0.0f};
    Span bounds_{-7.5f, 7.5f};
    float speed_ = 0.0f;
    float lastAlong_ = 0.0f;
    float dt_ = 0.0f;
    long frame_ = 0;
    bool haveLast_ = false;
    engine::ObjectId surveyedLevel_{};
    std::size_t surveyedRows_ = 0;
    std::vector<engine::Ref<WallManager>> walls_;
    std::vector<engine::Ref<TrampolineManager>> trampolines_;
    std::vector<Obstruction> obstructions_;
    std::unordered_map<const void*, Motion> motions_;
    struct Placed {
        engine::ObjectId box{};
        std::uint64_t version = 0;
        const engine::BezierPath* path = nullptr;
        float nearAlong = 0.0f, farAlong = 0.0f;
        Span across;
    };
    std::unordered_map<const void*, Placed> placed_;
};

}  // namespace autoplay
