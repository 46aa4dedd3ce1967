#pragma once
// Inside of the tween system: the state every tween shares, the sequence timeline and the
// system itself. Game code uses Tween.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/animation/Tween.h"

namespace engine {

namespace detail {

class SequenceCore;

class TweenCore : public std::enable_shared_from_this<TweenCore> {
  public:
    virtual ~TweenCore() = default;

    // ---- set-up ----------------------------------------------------------------------------
    Ease ease = Ease::OutQuad;
    float delay = 0.0f;
    float duration = 0.0f;
    int loops = 1;  // negative: forever
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    bool relative = false;
    bool hasTarget = false;
    ObjectId target;
    ObjectId owner;  // the game object of the target, when it has one
    bool hasBoundOwner = false;
    ObjectId boundOwner;  // SetOwner: whose callbacks these are
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

    // ---- state -----------------------------------------------------------------------------
    std::uint64_t order = 0;  // creation order
    double position = 0.0;    // seconds since the tween began, delay included
    int completedLoops = 0;
    bool alive = true;  // false once completed (standalone) or killed
    bool paused = false;
    bool started = false;  // the delay is over and start values are captured
    bool complete = false;
    bool startCaptured = false;  // From() fixed the start values already
    bool nested = false;         // driven by a sequence
    std::weak_ptr<TweenCore> parent;
    std::uint32_t serial = 0;  // bumped by every step, so a callback that moves the tween is seen

    // ---- behaviour of the kind -------------------------------------------------------------
    // Reads the start values (when the tween starts).
    virtual void Capture() {}
    // Writes the value for eased progress `eased` plus `shift` whole loops (Incremental).
    virtual void Apply(float /*eased*/, int /*shift*/) {}
    // The objects the tween writes to still exist.
    virtual bool BoundAlive() const { return true; }
    // Fixes start = given value, end = current value and shows the start; false if the kind
    // has no such notion.
    virtual bool MakeFrom(bool /*relative*/) { return false; }
    // Shows position `loopTime` of loop `loop`. The default eases and calls Apply.
    virtual void Render(int loop, float loopTime);
    // Back to the start without callbacks (a sequence restarting its loop).
    virtual void Rewind();
    virtual SequenceCore* AsSequence() { return nullptr; }

    // ---- timing ----------------------------------------------------------------------------
    bool Infinite() const { return loops < 0; }
    // Delay plus all loops; only for finite tweens.
    double Span() const;
    // The target (and the owner of the callbacks, when bound) still exist.
    bool TargetAlive() const;
    bool OwnerAlive() const { return !hasBoundOwner || IsAliveOwner(boundOwner); }
    // Whether `o` is this tween's target or the game object owning it.
    bool Matches(ObjectId o) const { return hasTarget && (target == o || owner == o); }
    bool ActiveChain() const;

    // One frame of a tween run by the system.
    void Advance(float scaledDelta, float unscaledDelta);
    // Shows the state at `position` and fires the callbacks crossed. force: go to the end.
    void Goto(double position, bool force);
    // Ends at the end value with callbacks (Complete / Kill(true)).
    void CompleteNow();
    void BindTarget(const Object& target);
};

struct SequenceItem {
    float at = 0.0f;
    std::shared_ptr<TweenCore> tween;  // or a callback
    std::function<void()> callback;
    bool fired = false;
};

class SequenceCore final : public TweenCore {
  public:
    SequenceCore() { ease = Ease::Linear; }

    SequenceCore* AsSequence() override { return this; }
    void Render(int loop, float loopTime) override;
    void Rewind() override;

    // Checks and places a tween on the timeline.
    bool Add(const std::shared_ptr<TweenCore>& tween, float at, bool prepend);
    void AddCallback(float at, std::function<void()> fn);
    void AddInterval(float seconds, bool prepend);
    bool Locked() const;

    std::vector<SequenceItem> items;  // sorted by time, insertion order among equals
    float lastAt = 0.0f;              // start of the last added step, for Join

  private:
    void Place(SequenceItem item);
    void ShiftAll(float by);
    // Moves the timeline within the current loop, driving the tweens and firing callbacks.
    // False when a callback ended or moved the sequence.
    bool MoveTo(float time, std::uint32_t serialAtStart);
    void Drive(TweenCore& child, float local);

    int curLoop_ = 0;
    float curTime_ = 0.0f;
};

}  // namespace detail

// Runs every tween once a frame after the routines (Engine::Current().GetOrAddSystem).
class TweenSystem final : public EngineSystem {
  public:
    int order() const override { return 0; }
    void AfterRoutines() override;

    Tween Add(std::shared_ptr<detail::TweenCore> core);
    int Kill(ObjectId target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(ObjectId target) const;
    std::size_t Count() const;

    static TweenSystem& Get();

  private:
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;   // creation order
    std::vector<std::shared_ptr<detail::TweenCore>> pending_;  // created during the tween phase
    std::uint64_t nextOrder_ = 1;
    bool ticking_ = false;
};

}  // namespace engine
