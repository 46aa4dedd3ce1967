/*
 * Builds, on each Update, a list of what lies ahead of the runner, measured as distance along the
 * path and sideways offset from it. Update first fixes the path, the body's place and the sideways
 * bounds, because the readers that follow measure from these members. Survey keeps references to
 * the level's walls and trampolines, while the gate rows are read afresh from the environment
 * data. Boxes of gates, walls and trampolines go through PlacedExtent, which caches what Extent
 * and Locate work out. Gates and walls then go through Track and a predictor, which shift their
 * span to where it should be on arrival.
 */
#include "autoplay/TrackAhead.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "engine/animation/BezierPath.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "runner/TrampolineManager.h"
#include "runner/WallManager.h"
#include "track/ChallengeCard.h"
#include "track/EnvironmentData.h"
#include "track/GamePlayHandler.h"

namespace autoplay {

using engine::Vec3;

namespace {

// Slower than this (units per second) counts as standing still.
constexpr float kMoving = 0.3f;
// Motions not seen for this many frames are forgotten.
constexpr long kForget = 90;

float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

// Turns a world point into path distance and sideways offset by stepping from `guess`, so the
// guess decides which stretch of a winding path is found. Without a usable path it hands the guess
// back with offset 0.
TrackAhead::Located TrackAhead::Locate(const Vec3& world, float guess) const {
    if (!path_ || pathLength_ <= 0.0f) return {guess, 0.0f};
    // Walk along the tangent to the foot of the perpendicular; a few steps settle it on the
    // gentle curves of a track.
    float s = std::clamp(guess, 0.0f, pathLength_);
    Vec3 p, t;
    path_->GetPointAndDirectionAtDistance(s, p, t);
    for (int i = 0; i < 4; ++i) {
        // The offset from the current path point, projected on the tangent, is the distance still
        // to go; this holds only for a tangent of unit length.
        const float step = Dot(world - p, t);
        const float next = std::clamp(s + step, 0.0f, pathLength_);
        // This also ends the walk at either end of the path, where the clamp leaves `next` equal
        // to `s`.
        if (std::fabs(next - s) < 0.02f) break;
        s = next;
        path_->GetPointAndDirectionAtDistance(s, p, t);
    }
    // Up cross tangent points right: a tangent of (0, 0, 1) gives (1, 0, 0). A vertical tangent
    // makes the product vanish, so the world x axis stands in and nothing is divided by zero.
    Vec3 right = glm::cross(Vec3(0.0f, 1.0f, 0.0f), t);
    const float len = glm::length(right);
    right = len > 1e-4f ? right / len : Vec3(1.0f, 0.0f, 0.0f);
    // The leftover along the tangent is added without a clamp, so points beyond the ends keep
    // their true order. On a straight path of length 100, a point 5 past the end gives 105.
    return {s + Dot(world - p, t), Dot(world - p, right)};
}

// Measures the box in one straight frame, the path's tangent and right at the box's centre, so a
// curve within the box's own length is not followed. Returns false only without a path, and then
// leaves the outputs unset.
bool TrackAhead::Extent(const engine::BoxCollider& box, float guess, float& nearAlong,
                        float& farAlong, Span& across) const {
    const engine::Transform& tr = box.transform();
    const Located c = Locate(tr.TransformPoint(box.center()), guess);
    if (!path_) return false;
    const float s = std::clamp(c.along, 0.0f, pathLength_);
    Vec3 p, t;
    path_->GetPointAndDirectionAtDistance(s, p, t);
    Vec3 right = glm::cross(Vec3(0.0f, 1.0f, 0.0f), t);
    right = glm::length(right) > 1e-4f ? glm::normalize(right) : Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 half = box.size() * 0.5f;
    nearAlong = 1e9f;
    farAlong = -1e9f;
    across = {1e9f, -1e9f};
    // Bits 0 and 1 of `i` pick the signs of x and z, giving the four corners of the footprint at
    // centre height. Projecting corners accounts for rotation: a 4 by 2 box turned 45 degrees
    // about the vertical reaches (2 + 1) * 0.707, about 2.12, each way.
    for (int i = 0; i < 4; ++i) {
        const Vec3 local =
            box.center() + Vec3((i & 1) ? half.x : -half.x, 0.0f, (i & 2) ? half.z : -half.z);
        const Vec3 rel = tr.TransformPoint(local) - p;
        const float a = s + Dot(rel, t);
        const float l = Dot(rel, right);
        nearAlong = std::min(nearAlong, a);
        farAlong = std::max(farAlong, a);
        across.lo = std::min(across.lo, l);
        across.hi = std::max(across.hi, l);
    }
    return true;
}

// Results can be kept between frames because they are absolute path distances, not distances from
// the body; callers subtract bodyFront_ or bodyBack_ themselves.
bool TrackAhead::PlacedExtent(const engine::BoxCollider& box, float& nearAlong, float& farAlong,
                              Span& across) {
    const std::uint64_t version = box.transform().worldVersion();
    Placed& p = placed_[&box];
    // The id is compared as well as the address, since a new collider may be allocated where an
    // old one stood. A moving box changes its transform version and so is measured again.
    if (p.box == box.id() && p.version == version && p.path == path_ && path_) {
        nearAlong = p.nearAlong;
        farAlong = p.farAlong;
        across = p.across;
        return true;
    }
    if (!Extent(box, Guess(box.transform().position()), nearAlong, farAlong, across)) return false;
    p = {box.id(), version, path_, nearAlong, farAlong, across};
    return true;
}

// Distance has no sign, so a point behind the body also gets a guess ahead of it, which Locate
// then walks back. With the body at 50 and a point 20 behind, the guess is 68, and on a straight
// path the first step lands on 30.
float TrackAhead::Guess(const Vec3& world) const {
    // The path is never shorter than the straight line, and ahead stays ahead.
    return bodyAlong_ + glm::length(world - bodyWorld_) * 0.9f;
}

// Call this at most once per key in a frame: a second call would find `seen` equal to frame_
// rather than frame_ - 1 and start the history again.
TrackAhead::Motion& TrackAhead::Track(const void* key, float now) {
    auto [it, fresh] = motions_.try_emplace(key);
    Motion& m = it->second;
    // A gap of even one frame restarts the record, because dt_ covers one frame only and a
    // velocity taken across the gap would be wrong. The restarted record has velocity 0, so both
    // predictors return the present position.
    if (fresh || m.seen != frame_ - 1) {
        m = Motion{now, 0.0f, now, now, 0.0f, frame_};
        return m;
    }
    // A frame of zero length keeps the previous velocity instead of dividing by zero.
    if (dt_ > 0.0f) m.velocity = (now - m.last) / dt_;
    m.last = now;
    m.lo = std::min(m.lo, now);
    m.hi = std::max(m.hi, now);
    m.seen = frame_;
    return m;
}

float TrackAhead::PredictSwing(Motion& m, float now, float t, float amplitude) {
    // A swaying gate swings like a pendulum about the track's centre line: x = A cos(phase).
    const float a = std::max({amplitude, std::fabs(m.lo), std::fabs(m.hi), std::fabs(now)});
    if (std::fabs(m.velocity) < kMoving || a <= 1e-3f) return now;
    const float rest = a * a - now * now;
    // Near the ends of the swing both the speed and the root go to zero and their ratio turns
    // noisy, so omega is learnt only while |now| is below about 0.87 of the amplitude.
    if (rest > 0.25f * a * a) {
        const float w = std::fabs(m.velocity) / std::sqrt(rest);
        m.omega = m.omega > 0.0f ? 0.7f * m.omega + 0.3f * w : w;
    }
    if (m.omega <= 0.0f) return std::clamp(now + m.velocity * t, -a, a);
    // x = A cos(phase), v = -A w sin(phase).
    const float phase = std::atan2(-m.velocity / m.omega, std::clamp(now, -a, a));
    // With a = 4, now = 0 and velocity 8, omega is 8 / 4 = 2 and the phase is -pi/2. A quarter of
    // a second later the result is 4 * cos(-pi/2 + 0.5), about 1.92.
    return a * std::cos(phase + m.omega * t);
}

float TrackAhead::PredictLinear(Motion& m, float now, float t) {
    if (std::fabs(m.velocity) < kMoving) return now;
    const float x = now + m.velocity * t;
    // A patrol turns back at the ends it has shown; before it has, the track's edges bound it.
    const bool turned = m.hi - m.lo > 1.0f;
    const float lo = turned ? m.lo : bounds_.lo - 2.0f;
    const float hi = turned ? m.hi : bounds_.hi + 2.0f;
    return std::clamp(x, lo, hi);
}

void TrackAhead::Update(const PlayerMovemennt& runner, float dt) {
    ++frame_;
    dt_ = dt;
    obstructions_.clear();
    path_ = runner.path.get();
    pathLength_ = runner.PathLength();
    bodyAlong_ = runner.distanceTravelled;
    // The floor of 1 keeps the arrival times, which divide by speed_, finite when the runner
    // stands still.
    speed_ = std::max(runner.speedd, 1.0f);

    const engine::Transform* body = runner.playerMesh.get();
    bodyWorld_ = body ? body->position() : runner.transform().position();
    bodyLateral_ = Locate(bodyWorld_, bodyAlong_).lateral;
    // Without a body collider the body counts as a point on the path, and bodyHalfWidth_ keeps its
    // last value.
    bodyFront_ = bodyBack_ = bodyAlong_;
    if (const engine::BoxCollider* box = runner.BodyCollider()) {
        float nearA = 0.0f, farA = 0.0f;
        Span across;
        if (Extent(*box, bodyAlong_, nearA, farA, across)) {
            bodyFront_ = farA;
            bodyBack_ = nearA;
            bodyHalfWidth_ = across.half();
        }
    }
    // The body's centre stays this far inside the boundary markers.
    bounds_ = {-7.5f, 7.5f};
    if (runner.raycastPointLeft && runner.raycastPointRight) {
        const float lo = runner.raycastPointLeft->localPosition().x + runner.boundaryOffset;
        const float hi = runner.raycastPointRight->localPosition().x - runner.boundaryOffset;
        // When the margins cross, both ends collapse to the midpoint: 0.5 and -0.5 become 0 and 0.
        // PredictLinear relies on lo <= hi, as std::clamp needs ordered limits.
        bounds_ = lo <= hi ? Span{lo, hi} : Span{0.5f * (lo + hi), 0.5f * (lo + hi)};
    }

    Survey();
    ReadRows(runner);
    ReadHazards();
    ReadTrampolines();
    LeaveOutJumpedOver();
    std::sort(obstructions_.begin(), obstructions_.end(),
              [](const Obstruction& a, const Obstruction& b) { return a.ahead < b.ahead; });
    for (auto it = motions_.begin(); it != motions_.end();) {
        // Records are keyed by address, so old ones must go. With frame_ at 100, a record last
        // seen at 9 is 91 frames old and is erased.
        it = frame_ - it->second.seen > kForget ? motions_.erase(it) : std::next(it);
    }
}

void TrackAhead::ReadRows(const PlayerMovemennt& runner) {
    const GameManager* gm = GameManager::instance;
    const EnvironmentData* env = gm ? gm->env_Data.get() : nullptr;
    if (!env) return;
    const float standingTop = runner.originalCenter + 0.5f * runner.originalSize;
    const float amplitude = std::max(std::fabs(gm->leftPos), std::fabs(gm->rightPos));
    const auto read = [&](const engine::GameObject* rowObject) {
        const ChallengeCard* card = rowObject ? rowObject->GetComponent<ChallengeCard>() : nullptr;
        if (!card || card->isCollected || !rowObject->activeInHierarchy()) return;
        // A cheap early rejection: the path is never shorter than the straight line. The extra 20
        // leaves room for a gate's near edge to lie closer than the card's own position; the exact
        // test on `ahead` comes later.
        if (glm::length(card->transform().position() - bodyWorld_) > horizon + 20.0f) return;
        Obstruction o;
        o.gates.reserve(2);
        float nearest = 1e9f, farthest = -1e9f;
        for (int lane = 0; lane < 2; ++lane) {
            const GamePlayHandler* g =
                card->childrenOfGamePlay[static_cast<std::size_t>(lane)].get();
            if (!g || g->gameObject().destroyed() || !g->gameObject().activeInHierarchy()) continue;
            const auto* box = g->gameObject().GetComponent<engine::BoxCollider>();
            if (!box || !box->isActiveAndEnabled()) continue;
            GateAhead gate;
            gate.lane = lane;
            gate.kind = g->gateType;
            gate.sign = g->checkEnumMaths;
            const Vec3 bottom = box->transform().TransformPoint(
                box->center() - Vec3(0.0f, 0.5f * box->size().y, 0.0f));
            // Both heights are taken from the body's origin. With originalCenter 1 and
            // originalSize 2 the standing top is 2, so a gate whose underside is 2.5 above the
            // origin is raised.
            gate.raised = bottom.y - bodyWorld_.y > standingTop;
            float nearA = 0.0f, farA = 0.0f;
            if (!PlacedExtent(*box, nearA, farA, gate.span)) continue;
            // Seconds until the body's front meets the gate's near edge: 30 units at speed 10 give
            // 3. Once the front is past that edge the time stays at 0.
            const float t = std::max(0.0f, nearA - bodyFront_) / speed_;
            const float now = gate.span.centre();
            const float at = PredictSwing(Track(g, now), now, t, amplitude);
            // Both ends move by the same amount, so the gate's width is kept.
            gate.span.lo += at - now;
            gate.span.hi += at - now;
            nearest = std::min(nearest, nearA);
            farthest = std::max(farthest, farA);
            o.gates.push_back(gate);
        }
        if (o.gates.empty() || farthest < bodyBack_) return;
        o.kind = Obstruction::Kind::row;
        o.ahead = nearest - bodyFront_;
        o.depth = farthest - nearest;
        if (o.ahead > horizon) return;
        obstructions_.push_back(std::move(o));
    };
    const engine::GameObject* last = env->lastGate.get();
    // The last gate may or may not be among `gates`. Reading it twice would list the row twice and
    // restart its motion records, since Track allows one call per key in a frame.
    bool finalListed = false;
    for (const auto& ref : env->gates) {
        const engine::GameObject* row = ref.get();
        read(row);
        finalListed = finalListed || row == last;
    }
    if (!finalListed) read(env->lastGate.get());
}

void TrackAhead::Survey() {
    // The walls, obstacles and trampolines are built with the level (the obstacle rows by the
    // environment); a row slot laid out later only switches one on. So the scene is searched once
    // a level, switched-off ones included, and each is checked for being on as it is read.
    const GameManager* gm = GameManager::instance;
    const engine::ObjectId level = gm ? gm->id() : engine::ObjectId{};
    const EnvironmentData* env = gm ? gm->env_Data.get() : nullptr;
    const std::size_t obstacleRows = env ? env->obstacles.size() : 0;
    // The obstacle count is compared as well as the level's id, so a level whose obstacle list
    // changes size is searched again.
    if (level == surveyedLevel_ && obstacleRows == surveyedRows_) return;
    surveyedLevel_ = level;
    surveyedRows_ = obstacleRows;
    walls_.clear();
    trampolines_.clear();
    placed_.clear();
    if (!gm || !engine::World::HasCurrent()) return;
    // The lists FindObjectsOfType would give (the world's object order, then each object's
    // component order), from one walk: both classes are final, so a type check stands for the
    // cast, and only an object that has one is asked for its components.
    static_assert(std::is_final_v<WallManager> && std::is_final_v<TrampolineManager>);
    for (const engine::GameObject* go : engine::World::Current().AllObjects()) {
        if (go->destroyed()) continue;
        bool wall = false, pad = false;
        for (const auto& c : go->components()) {
            const std::type_info& type = typeid(*c);
            wall = wall || type == typeid(WallManager);
            pad = pad || type == typeid(TrampolineManager);
        }
        if (wall)
            for (WallManager* w : go->GetComponents<WallManager>()) walls_.emplace_back(w);
        if (pad)
            for (TrampolineManager* t : go->GetComponents<TrampolineManager>())
                trampolines_.emplace_back(t);
    }
}

void TrackAhead::ReadHazards() {
    for (const engine::Ref<WallManager>& ref : walls_) {
        const WallManager* wall = ref.get();
        if (!wall || wall->isCollided || !wall->isActiveAndEnabled()) continue;
        const auto* box = wall->gameObject().GetComponent<engine::BoxCollider>();
        if (!box || !box->inPhysicsWorld()) continue;
        if (glm::length(box->transform().position() - bodyWorld_) > horizon + 30.0f) continue;
        Obstruction o;
        o.kind = Obstruction::Kind::hazard;
        float nearA = 0.0f, farA = 0.0f;
        if (!PlacedExtent(*box, nearA, farA, o.blocked)) continue;
        if (farA < bodyBack_) continue;
        o.ahead = nearA - bodyFront_;
        o.depth = farA - nearA;
        // This comes before Track, so a wall's motion record begins once it is within the horizon,
        // and its first reading is not shifted.
        if (o.ahead > horizon) continue;
        const float t = std::max(0.0f, o.ahead) / speed_;
        const float now = o.blocked.centre();
        const float at = PredictLinear(Track(box, now), now, t);
        o.blocked.lo += at - now;
        o.blocked.hi += at - now;
        obstructions_.push_back(std::move(o));
    }
}

void TrackAhead::ReadTrampolines() {
    for (const engine::Ref<TrampolineManager>& ref : trampolines_) {
        const TrampolineManager* pad = ref.get();
        const engine::GameObject* target = pad ? pad->targetTrampoline.get() : nullptr;
        if (!target || !pad->isActiveAndEnabled()) continue;
        const auto* box = pad->gameObject().GetComponent<engine::BoxCollider>();
        if (!box || !box->isActiveAndEnabled()) continue;
        if (glm::length(box->transform().position() - bodyWorld_) > horizon + 30.0f) continue;
        Obstruction o;
        o.kind = Obstruction::Kind::trampoline;
        float nearA = 0.0f, farA = 0.0f;
        if (!PlacedExtent(*box, nearA, farA, o.blocked)) continue;
        const engine::Vec3 land = target->transform().position();
        const float landing = Locate(land, Guess(land)).along;
        // Listed until the body is down on the landing pad.
        if (landing < bodyBack_) continue;
        o.ahead = nearA - bodyFront_;
        o.depth = farA - nearA;
        // Measured to the landing object's position, not to its near edge. While the body is in
        // the air `ahead` is negative and `landing` shrinks, which keeps the stretch below the
        // jump excluded.
        o.landing = landing - bodyFront_;
        if (o.ahead > horizon) continue;
        obstructions_.push_back(std::move(o));
    }
}

// Needs all three readers to have run. An obstruction goes only if it lies wholly within a jump:
// with take-off at 20 and landing at 60, one from 30 to 32 is dropped, while one from 58 to 62
// stays. The jumps are copied first because erase_if moves elements of obstructions_ as it works.
void TrackAhead::LeaveOutJumpedOver() {
    std::vector<Obstruction> jumps;
    for (const Obstruction& o : obstructions_)
        if (o.kind == Obstruction::Kind::trampoline) jumps.push_back(o);
    if (jumps.empty()) return;
    std::erase_if(obstructions_, [&](const Obstruction& o) {
        if (o.kind == Obstruction::Kind::trampoline) return false;
        for (const Obstruction& j : jumps)
            if (o.ahead >= j.ahead && o.ahead + o.depth <= j.landing) return true;
        return false;
    });
}

}  // namespace autoplay
