#pragma once
// Tweens and delayed calls: values animated over time by one tween system, keyed by target.
//
//   engine::Tweens::Move(transform(), {0, 5, 0}, 0.4f)
//       .SetEase(engine::Ease::OutBack)
//       .OnComplete([this] { Land(); });
//
// Timing: tweens advance in the tween phase of the frame (after routines, before LateUpdate)
// on scaled time, or on unscaled time with SetUpdate(true). A tween created outside that
// phase advances in the same frame's phase; one created by a tween callback waits for the next.
// The start value is read when the tween actually starts, after its delay. The delay is spent
// once, not per loop. Time left over at a loop's end runs on into the next loop, so loops stay
// in phase with the clock.
//
// Defaults: ease OutQuad (sequences, shakes and punches: Linear); one loop; scaled time.
// Loops: SetLoops(n) plays n times in all (-1 forever); Yoyo plays every second loop backwards,
// Incremental starts every loop where the previous one ended.
//
// Targets: every tween on a transform is bound to that transform and remembers its game
// object; other tweens may be bound with SetTarget. A bound tween ends quietly (no callbacks)
// once its target is destroyed, and Tweens::Kill(obj) ends the tweens of obj and, when obj is
// a game object, of its transform and components too.
//
// Owners: SetOwner binds a tween or delayed call to the object whose callbacks it carries (a
// component animating something else). It ends quietly as soon as the owner is marked for
// destruction, so no callback ever runs on a destroyed owner. Kill by target does not look at
// owners.
//
// Routines wait for a tween with `co_await tween.WaitForCompletion();` (it resumes in the routine
// phase after the tween completed or ended in any other way).
//
// Callbacks run in this order within one step: OnStart (once), OnUpdate, OnStepComplete (per
// finished loop), OnComplete. When several tweens complete in one frame their callbacks run in
// creation order. A tween that never completes (infinite loops) never calls OnComplete.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/animation/Ease.h"
#include "engine/base/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class Transform;
class Tween;
class Sequence;

enum class LoopType { Restart, Yoyo, Incremental };

// Fast: the shortest way to the end rotation. FastBeyond360: Euler angles move as given, so
// (0, 720, 0) spins twice.
enum class RotateMode { Fast, FastBeyond360 };

namespace detail {
class TweenCore;
}

// Shared part of the Tween and Sequence handles. A handle is a cheap copy that refers to the
// running tween; a default-constructed or finished handle is safe to call (it does nothing).
template <class Self>
class TweenHandle {
  public:
    bool valid() const { return core_ != nullptr; }
    explicit operator bool() const { return valid(); }

    // ---- set-up (chainable) ----------------------------------------------------------------
    Self& SetEase(Ease ease);
    // Only before the tween has started.
    Self& SetDelay(float seconds);
    // loops: total number of plays; -1 (any negative) repeats forever; 0 counts as 1.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: advance on unscaled time (runs while the time scale is 0).
    Self& SetUpdate(bool ignoreTimeScale);
    // The end value is taken relative to the start value.
    Self& SetRelative(bool relative = true);
    // Binds the tween to an object: it ends quietly when the object is destroyed and is found by
    // Tweens::Kill(object) (or by the object's game object).
    Self& SetTarget(const Object& target);
    // Binds the callbacks to an owner: the tween ends quietly once the owner is marked for
    // destruction (see the header comment).
    Self& SetOwner(const Object& owner);
    Self& OnStart(std::function<void()> fn);
    Self& OnUpdate(std::function<void()> fn);
    Self& OnStepComplete(std::function<void()> fn);
    Self& OnComplete(std::function<void()> fn);

    // ---- state -----------------------------------------------------------------------------
    // Not yet completed or killed (a tween waiting in its delay is active).
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played since the delay ended: all loops, or within the current loop only.
    float Elapsed(bool includeLoops = true) const;
    // Length without the delay: of all loops (infinity when infinite), or of one loop.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    // For co_await in a routine: resumes once the tween is no longer active (completed, killed,
    // or ended with its target or owner). Checked once a frame, like WaitUntil.
    WaitUntil WaitForCompletion() const;

    // ---- control ---------------------------------------------------------------------------
    // A tween inside a sequence is driven by it: Pause, Play and Complete on it do nothing,
    // Kill takes it out of the sequence's playback.
    void Pause();
    void Play();
    // Jumps to the end value and fires the completion callbacks. An infinite tween ends at the
    // end of its current loop.
    void Complete();
    void Kill(bool complete = false);

    // For the engine (sequences, systems).
    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

  protected:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    Self& self() { return static_cast<Self&>(*this); }

    std::shared_ptr<detail::TweenCore> core_;
};

class Tween : public TweenHandle<Tween> {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}

    // Plays from the given end value to the current one: the target jumps to the given value
    // now, and the current value becomes the end. Relative: from current + end value.
    Tween& From(bool relative = false);

    friend bool operator==(const Tween& a, const Tween& b) { return a.core_ == b.core_; }
};

// Tweens, intervals and callbacks placed on one timeline. The sequence drives the tweens added
// to it; add them before the sequence starts (the frame after it was created) and set them up
// before adding them. Tweens with infinite loops play once inside a sequence. Callbacks fire
// when the sequence passes their time going forward (every loop). Incremental loops of a
// sequence restart like Restart loops.
class Sequence : public TweenHandle<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the same time as the previously added tween or interval.
    Sequence& Join(const Tween& tween);
    // At a given time of the timeline.
    Sequence& Insert(float atTime, const Tween& tween);
    // Before everything else, which moves back by the tween's length.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);

    operator Tween() const { return Tween(core_); }
};

extern template class TweenHandle<Tween>;
extern template class TweenHandle<Sequence>;

// The creation functions; game code uses these rather than the system.
class Tweens {
  public:
    // ---- transforms (bound to the transform) -----------------------------------------------
    static Tween Move(Transform& t, const Vec3& to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, const Vec3& to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);
    // Local scale.
    static Tween Scale(Transform& t, const Vec3& to, float duration);
    static Tween Scale(Transform& t, float uniform, float duration);
    static Tween ScaleX(Transform& t, float to, float duration);
    static Tween ScaleY(Transform& t, float to, float duration);
    static Tween ScaleZ(Transform& t, float to, float duration);
    static Tween Rotate(Transform& t, const Vec3& eulerDegrees, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, const Vec3& eulerDegrees, float duration,
                             RotateMode mode = RotateMode::Fast);
    static Tween RotateQuaternion(Transform& t, const Quat& to, float duration);
    static Tween LocalRotateQuaternion(Transform& t, const Quat& to, float duration);
    // Hops of `jumpPower` height (|sin| arcs, numJumps of them) on top of the straight path to
    // endPosition, where it ends exactly.
    static Tween Jump(Transform& t, const Vec3& endPosition, float jumpPower, int numJumps,
                      float duration);
    static Tween LocalJump(Transform& t, const Vec3& endPosition, float jumpPower, int numJumps,
                           float duration);
    // Shakes the local position (strength in units) or local rotation (strength in Euler
    // degrees, per axis) around its start value and returns exactly to it. vibrato: vibrations
    // per second; randomness: how far (degrees) each vibration's direction may turn away from
    // the straight opposite of the previous one; snapping rounds the displacement to whole
    // units; fadeOut shrinks the vibrations towards the end. Draws come from the cosmetic stream.
    static Tween ShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false,
                               bool fadeOut = true);
    static Tween ShakePosition(Transform& t, float duration, float strength = 1.0f,
                               int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                               bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false,
                               bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, float strength = 90.0f,
                               int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                               bool fadeOut = true);
    // A decaying springy kick towards local position + punch (or local scale + punch) and back.
    // vibrato: swings (out or back) over the duration; elasticity 0..1: how far it swings past
    // the start on the way back.
    static Tween PunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);

    // ---- values ----------------------------------------------------------------------------
    // From a fixed start to an end, handed to the setter every step.
    static Tween Value(float from, float to, float duration, std::function<void(float)> setter,
                       const Object* target = nullptr);
    // From whatever the getter returns at the start to `end`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration, const Object* target = nullptr);
    static Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, const Vec3& end,
                    float duration, const Object* target = nullptr);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter,
                    const Color& end, float duration, const Object* target = nullptr);
    // The alpha of a colour property of `target` (an image, a text, a canvas group's owner...).
    static Tween Fade(const Object& target, std::function<Color()> getter,
                      std::function<void(Color)> setter, float endAlpha, float duration);
    // A float alpha (a canvas group's alpha).
    static Tween Fade(const Object& target, std::function<float()> getter,
                      std::function<void(float)> setter, float endAlpha, float duration);

    // ---- calls and sequences ---------------------------------------------------------------
    // Calls fn once after `delay` seconds (through its OnComplete). Bind it with SetOwner to
    // have it cancelled by the owner's destruction, with SetTarget to have Kill(target) find it
    // too.
    static Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);
    static engine::Sequence Sequence();

    // ---- by target -------------------------------------------------------------------------
    // Ends the tweens whose target is `target` or whose target belongs to the game object
    // `target`, including tweens inside sequences. complete: jump to the end values and fire
    // the completion callbacks (creation order). Returns how many were ended.
    static int Kill(const Object& target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object& target);
    // Active tweens and sequences run by the system (not those inside sequences).
    static std::size_t Count();
};

}  // namespace engine
