/*
 * Runs tweens and sequences on a per-frame clock. TweenSystem::AfterRoutines calls Advance on each
 * tween in its list, Advance adds the frame time to the position, and Goto turns that position
 * into a pass and a time within it, renders it and fires the callbacks. A sequence renders by
 * driving its children through the same Goto, so sequences nest. Handles share the core with the
 * system and mostly set fields on it. Ending a tween just clears alive; the system drops it after
 * its walk. Since callbacks may kill or move tweens, each step compares serial numbers to notice
 * that it has been overtaken.
 */
#include "engine/animation/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/animation/detail/TweenCore.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace detail {
namespace {
// Frame times are floats summed in doubles; a 1 s tween at 0.1 s steps must end on step 10
// whichever way the rounding falls.
constexpr double kEps = 1e-5;
// The same tolerance for callback times on a sequence's timeline, which are floats.
constexpr float kEpsF = 1e-5f;
}  // namespace

// =================================================================================================
// TweenCore
// =================================================================================================

double TweenCore::Span() const {
    // The delay counts once, however many loops follow: delay 0.5, duration 2 and 3 loops give
    // 6.5. Infinite loops, stored as -1, count as one pass.
    return static_cast<double>(delay) + static_cast<double>(duration) * std::max(loops, 1);
}

bool TweenCore::TargetAlive() const {
    // Looked up by id each time, so a destroyed target is noticed without holding a pointer to it.
    if (hasTarget && !Object::Find(target)) return false;
    if (!OwnerAlive()) return false;
    return BoundAlive();
}

bool TweenCore::ActiveChain() const {
    if (!alive) return false;
    if (!nested) return true;
    // The link to the parent is weak: a nested tween whose sequence no longer exists counts as
    // inactive.
    const auto p = parent.lock();
    return p && p->ActiveChain();
}

void TweenCore::BindTarget(const Object& o) {
    hasTarget = true;
    target = o.id();
    // Cleared first, so that rebinding to an object that is none of the kinds below keeps no owner
    // from the earlier target.
    owner = {};
    if (const auto* go = dynamic_cast<const GameObject*>(&o)) {
        owner = go->id();
    } else if (const auto* tr = dynamic_cast<const Transform*>(&o)) {
        owner = tr->gameObject().id();
    } else if (const auto* c = dynamic_cast<const Component*>(&o)) {
        owner = c->gameObject().id();
    }
}

void TweenCore::Advance(float scaledDelta, float unscaledDelta) {
    // Nested tweens are moved by their sequence; advancing them here too would count their time
    // twice.
    if (!alive || paused || nested) return;
    if (!TargetAlive()) {
        alive = false;  // quietly: the object it animated is gone
        return;
    }
    const float dt = ignoreTimeScale ? unscaledDelta : scaledDelta;
    // A tween that has not started still passes with a zero step, so one without a delay captures
    // its start and shows its first frame even while time stands still.
    if (dt <= 0.0f && started) return;
    Goto(position + dt, false);
}

// Moves to absolute position p, which includes the delay. The order is start, render, update, step
// callbacks, completion, with a check for interruption after each that runs user code. With force
// the delay is skipped and the tween finishes at once.
void TweenCore::Goto(double p, bool force) {
    // A Goto made from within a callback raises serial again, so the outer call sees a different
    // number and stops.
    const std::uint32_t mine = ++serial;
    // A callback may kill the tween, move it (Complete) or destroy its owner; then this step is
    // over.
    auto interrupted = [&] {
        if (serial != mine || !alive) return true;
        if (OwnerAlive()) return false;
        alive = false;
        return true;
    };
    if (interrupted()) return;  // an owner already gone: not one callback more
    position = p;
    if (!started) {
        if (!force && p + kEps < delay) return;
        started = true;
        // From() may have captured the start already; capturing again would overwrite it.
        if (!startCaptured) {
            Capture();
            startCaptured = true;
        }
        if (onStart) {
            onStart();
            if (interrupted()) return;
        }
    }
    if (!force && p + kEps < delay) {
        // A sequence played backwards into this tween's delay.
        Render(0, 0.0f);
        completedLoops = 0;
        complete = false;
        return;
    }
    const double q = std::max(0.0, p - delay);
    int loop = 0;
    float loopTime = duration;
    bool done = false;
    if (duration <= 0.0f) {
        // Nothing to play out (delayed calls): ends as it starts, whatever the loops say.
        done = true;
    } else if (force) {
        // An infinite tween ends the pass it is in: duration 2 and q = 5 give loop 2. loopTime
        // still holds the full duration, so the end of that pass is rendered.
        loop = Infinite() ? static_cast<int>(std::floor(q / duration)) : std::max(loops, 1) - 1;
        done = true;
    } else if (!Infinite() && q + kEps >= static_cast<double>(duration) * std::max(loops, 1)) {
        loop = std::max(loops, 1) - 1;
        done = true;
    } else {
        // The tolerance can push a time just short of a boundary into the next pass, which makes
        // the remainder slightly negative; the clamp turns that into 0. For duration 0.5 and q =
        // 1.2 this gives loop 2 and loopTime 0.2.
        loop = static_cast<int>(std::floor((q + kEps) / duration));
        loopTime = static_cast<float>(std::clamp(q - static_cast<double>(loop) * duration, 0.0,
                                                 static_cast<double>(duration)));
    }
    Render(loop, loopTime);
    if (interrupted()) return;
    if (onUpdate) {
        onUpdate();
        if (interrupted()) return;
    }
    // Finished passes: while pass index 2 runs, two are done; once it has ended, three.
    const int reached = done ? loop + 1 : loop;
    if (reached < completedLoops) completedLoops = reached;  // driven backwards
    // A long frame can cross several passes, and each gets its own callback. The counter moves
    // first, so the callback reads the new count.
    while (completedLoops < reached) {
        ++completedLoops;
        if (onStepComplete) {
            onStepComplete();
            if (interrupted()) return;
        }
    }
    if (!done) {
        complete = false;
        return;
    }
    // A nested tween can be driven to its end repeatedly; onComplete fires again only after it has
    // been moved back.
    if (complete) return;
    complete = true;
    // Cleared before onComplete, so the tween already reads as inactive there. A nested one stays
    // alive because its sequence may replay it.
    if (!nested) alive = false;
    if (onComplete) onComplete();
}

void TweenCore::CompleteNow() {
    if (!alive || complete) return;
    // Forcing an infinite tween keeps its position and ends the current pass; a finite one jumps
    // to the end of its last pass.
    Goto(Infinite() ? position : Span(), true);
}

void TweenCore::Render(int loop, float loopTime) {
    float t = duration > 0.0f ? loopTime / duration : 1.0f;
    // Odd passes run backwards: a quarter into pass 1 gives t = 0.75. Easing follows the
    // mirroring, so the way back retraces the way out.
    if (loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
    Apply(Evaluate(ease, t), loopType == LoopType::Incremental ? loop : 0);
}

void TweenCore::Rewind() {
    // Without a start there are no captured values to show. The started flag is left set, so a
    // replay neither captures again nor repeats onStart.
    if (started) Render(0, 0.0f);
    position = 0.0;
    completedLoops = 0;
    complete = false;
}

// =================================================================================================
// SequenceCore
// =================================================================================================

bool SequenceCore::Locked() const {
    // A position above 0 without a start means the delay is already running, which locks the
    // timeline too.
    return started || position > 0.0 || !alive;
}

void SequenceCore::Place(SequenceItem item) {
    // After every item at the same time: equal times keep insertion order.
    auto it = std::upper_bound(items.begin(), items.end(), item.at,
                               [](float at, const SequenceItem& i) { return at < i.at; });
    // The list stays sorted by start time, which both this search and the order of the walk in
    // MoveTo depend on.
    items.insert(it, std::move(item));
}

void SequenceCore::ShiftAll(float by) {
    // Moving every item by the same amount keeps the list sorted.
    for (SequenceItem& i : items) i.at += by;
    duration += by;
    lastAt += by;
}

bool SequenceCore::Add(const std::shared_ptr<TweenCore>& t, float at, bool prepend) {
    if (!t) {
        Log::Warning("tween sequence: an empty tween handle was added; ignored");
        return false;
    }
    if (Locked()) {
        Log::Warning("tween sequence: already playing; tweens must be added before it starts");
        return false;
    }
    // Refusing itself and tweens that already have a parent keeps a tween from having two drivers.
    // A position above 0 catches one still in its delay.
    if (t.get() == this || t->nested || t->started || t->position > 0.0 || !t->alive) {
        Log::Warning("tween sequence: the tween is already playing or in a sequence; ignored");
        return false;
    }
    if (t->Infinite()) {
        Log::Warning("tween sequence: a tween with infinite loops plays once inside a sequence");
        // An endless child would leave the sequence without a definite length.
        t->loops = 1;
    }
    // Makes Advance ignore the tween and lets the system drop it from its own list; the sequence's
    // item now keeps it.
    t->nested = true;
    t->paused = false;
    // Weak, since the sequence already owns the child and a strong link back would keep both alive
    // for good.
    t->parent = weak_from_this();
    // Includes the child's own delay, which thus becomes part of the timeline.
    const float span = static_cast<float>(t->Span());
    if (prepend) {
        ShiftAll(span);
        at = 0.0f;
    }
    at = std::max(0.0f, at);
    Place({at, t, {}, false});
    // An insert in the middle does not shorten the sequence: length 3 with a 1 s tween at 1 stays
    // 3.
    duration = std::max(duration, at + span);
    // Join starts its tween at this time.
    lastAt = at;
    return true;
}

void SequenceCore::AddCallback(float at, std::function<void()> fn) {
    if (Locked()) {
        Log::Warning("tween sequence: already playing; callbacks must be added before it starts");
        return;
    }
    at = std::max(0.0f, at);
    Place({at, nullptr, std::move(fn), false});
    // lastAt is left alone, so a Join after a callback still pairs with the tween or interval
    // before it.
    duration = std::max(duration, at);
}

void SequenceCore::AddInterval(float seconds, bool prepend) {
    if (Locked()) {
        Log::Warning("tween sequence: already playing; intervals must be added before it starts");
        return;
    }
    seconds = std::max(0.0f, seconds);
    if (prepend) {
        ShiftAll(seconds);
        lastAt = 0.0f;
    } else {
        // A Join after an appended interval starts where the interval starts, not where it ends.
        lastAt = duration;
        duration += seconds;
    }
}

void SequenceCore::Drive(TweenCore& c, float local) {
    if (!c.alive) return;
    if (!c.TargetAlive()) {
        // Just this child ends; the rest of the sequence plays on.
        c.alive = false;
        return;
    }
    // Held at the child's end, so a finished child keeps receiving the same time and is skipped by
    // the equality test below.
    local = std::min(local, static_cast<float>(c.Span()));
    if (local < 0.0f) {
        // Not reached yet (or played back past its start): show its start if it has one.
        if (c.started && c.position > 0.0) c.Goto(0.0, false);
        return;
    }
    // Skipping an unmoved child keeps a finished one from writing its end value over a later tween
    // of the same property.
    if (c.started && static_cast<double>(local) == c.position) return;
    c.Goto(local, false);
}

// Brings the children to a point on the timeline. Returns false when a callback killed or moved
// the sequence, and curTime_ then keeps its old value.
bool SequenceCore::MoveTo(float time, std::uint32_t mine) {
    auto ok = [&] { return serial == mine && alive; };
    // Items are fixed once the sequence plays, so indices stay valid through callbacks.
    if (time >= curTime_) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            SequenceItem& it = items[i];
            if (it.tween) {
                Drive(*it.tween, time - it.at);
            } else if (!it.fired && it.at <= time + kEpsF) {
                // Marked before the call, so a callback that moves the sequence does not fire
                // itself again.
                it.fired = true;
                if (it.callback) it.callback();
            }
            if (!ok()) return false;
        }
    } else {
        // Backwards the walk runs from last to first, so where several tweens share a property the
        // earliest one writes last.
        for (std::size_t i = items.size(); i-- > 0;) {
            SequenceItem& it = items[i];
            if (it.tween) {
                Drive(*it.tween, time - it.at);
            } else if (it.fired && it.at > time + kEpsF) {
                it.fired = false;  // fires again on the next forward pass
            }
            if (!ok()) return false;
        }
    }
    curTime_ = time;
    return true;
}

void SequenceCore::Render(int loop, float loopTime) {
    const std::uint32_t mine = serial;
    // Converts time within a pass to a place on the timeline, through the sequence's own ease.
    // With Linear, duration 4 and a Yoyo pass 1, x = 1 gives 0.75 * 4 = 3.
    auto timeIn = [&](int l, float x) {
        float t = duration > 0.0f ? x / duration : 1.0f;
        if (loopType == LoopType::Yoyo && (l & 1)) t = 1.0f - t;
        return Evaluate(ease, t) * duration;
    };
    auto restart = [&] {
        // Rewinds in reverse so the earliest item's start value is the one left standing.
        for (std::size_t i = items.size(); i-- > 0;) {
            if (items[i].tween) items[i].tween->Rewind();
            items[i].fired = false;
        }
        curTime_ = 0.0f;
    };
    // Finish each loop passed this step, so every callback on the way fires.
    while (curLoop_ < loop) {
        // An odd Yoyo pass ends at the start of the timeline, every other pass at its end.
        const bool backwards = loopType == LoopType::Yoyo && (curLoop_ & 1);
        if (!MoveTo(backwards ? 0.0f : duration, mine)) return;
        ++curLoop_;
        // Yoyo turns round where it stands; the other loop types begin again from the start. A
        // step from pass 0 to pass 2 thus plays two full passes before the final move.
        if (loopType != LoopType::Yoyo) restart();
    }
    // Driven back across loops by an enclosing sequence: children take absolute positions, so
    // only callbacks are approximate there.
    if (loop < curLoop_) curLoop_ = loop;
    MoveTo(timeIn(loop, loopTime), mine);
}

void SequenceCore::Rewind() {
    // Used when an enclosing sequence starts over: children, fired marks and loop counters all
    // return to the beginning.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (items[i].tween) items[i].tween->Rewind();
        items[i].fired = false;
    }
    curTime_ = 0.0f;
    curLoop_ = 0;
    position = 0.0;
    completedLoops = 0;
    complete = false;
}

}  // namespace detail

// =================================================================================================
// Handles
// =================================================================================================

template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease) {
    // An empty handle ignores the setters but still returns itself, so a chain of calls goes
    // through.
    if (core_) core_->ease = ease;
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
    // A tween in a sequence has its place on the timeline already.
    if (core_ && !core_->started && !core_->nested) core_->delay = std::max(0.0f, seconds);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetLoops(int loops, LoopType type) {
    // Changing the loops of a nested tween would alter a length its sequence has already placed.
    if (core_ && !core_->nested) {
        // Any negative count means infinite and is stored as -1; 0 becomes 1.
        core_->loops = loops < 0 ? -1 : std::max(loops, 1);
        core_->loopType = type;
    }
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetUpdate(bool ignoreTimeScale) {
    if (core_) core_->ignoreTimeScale = ignoreTimeScale;
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetRelative(bool relative) {
    if (core_ && !core_->startCaptured) core_->relative = relative;
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetTarget(const Object& target) {
    if (core_) core_->BindTarget(target);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetOwner(const Object& owner) {
    if (core_) {
        // Kept apart from the owner found through SetTarget, so a later SetTarget does not replace
        // it.
        core_->hasBoundOwner = true;
        core_->boundOwner = owner.id();
    }
    return self();
}

template <class Self>
Self& TweenHandle<Self>::OnStart(std::function<void()> fn) {
    if (core_) core_->onStart = std::move(fn);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::OnUpdate(std::function<void()> fn) {
    if (core_) core_->onUpdate = std::move(fn);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::OnStepComplete(std::function<void()> fn) {
    if (core_) core_->onStepComplete = std::move(fn);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::OnComplete(std::function<void()> fn) {
    if (core_) core_->onComplete = std::move(fn);
    return self();
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
    return core_ && core_->ActiveChain();
}

template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
    if (!IsActive()) return false;
    std::shared_ptr<const detail::TweenCore> c = core_;
    // A pause at any level above stops the tween as well, so the walk climbs to the outermost
    // sequence.
    while (c) {
        if (c->paused) return false;
        if (!c->nested) break;
        c = c->parent.lock();
    }
    return true;
}

template <class Self>
bool TweenHandle<Self>::IsComplete() const {
    // Still answers true after the tween has ended; one killed early without completing answers
    // false.
    return core_ && core_->complete;
}

template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
    if (!core_) return 0.0f;
    double q = std::max(0.0, core_->position - core_->delay);
    if (!includeLoops && core_->duration > 0.0f) {
        // The remainder at the very end would be 0, so a completed tween reports its full duration
        // instead.
        q = core_->complete ? core_->duration : std::fmod(q, static_cast<double>(core_->duration));
    }
    return static_cast<float>(q);
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (!includeLoops) return core_->duration;
    if (core_->Infinite()) return std::numeric_limits<float>::infinity();
    // Leaves out the delay, unlike Span.
    return core_->duration * static_cast<float>(std::max(core_->loops, 1));
}

template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
    return core_ ? core_->completedLoops : 0;
}

template <class Self>
WaitUntil TweenHandle<Self>::WaitForCompletion() const {
    std::shared_ptr<detail::TweenCore> core = core_;
    // Also ends on a kill or a lost target, so a waiting routine does not hang. A nested tween
    // stays alive after completing, so waiting on it normally lasts until its sequence ends.
    return WaitUntil{[core] { return !core || !core->ActiveChain() || !core->TargetAlive(); }};
}

template <class Self>
void TweenHandle<Self>::Pause() {
    if (core_ && !core_->nested) core_->paused = true;
}

template <class Self>
void TweenHandle<Self>::Play() {
    if (core_ && !core_->nested) core_->paused = false;
}

template <class Self>
void TweenHandle<Self>::Complete() {
    if (core_ && !core_->nested) core_->CompleteNow();
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
    if (!core_ || !core_->alive) return;
    // Completing has to come first, as CompleteNow does nothing on a dead tween.
    if (complete) core_->CompleteNow();
    core_->alive = false;
}

// The member templates are defined in this source file, so a further handle type needs its own
// instantiation here.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

Tween& Tween::From(bool relative) {
    if (!core_) return *this;
    if (core_->startCaptured) {
        Log::Warning("tween: From() after the tween has started; ignored");
        return *this;
    }
    if (core_->MakeFrom(relative || core_->relative)) {
        // Stops Goto from capturing again at the start, and makes SetRelative ineffective from now
        // on.
        core_->startCaptured = true;
    } else {
        Log::Warning("tween: this kind of tween cannot play From()");
    }
    return *this;
}

namespace {
detail::SequenceCore* SeqOf(const std::shared_ptr<detail::TweenCore>& c) {
    // Null for an empty handle, which turns the sequence methods below into no-ops.
    return c ? c->AsSequence() : nullptr;
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    // Starts at the current end: after a 2 s tween, the next one appended begins at 2.
    if (auto* s = SeqOf(core_)) s->Add(tween.core(), s->duration, false);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto* s = SeqOf(core_)) s->Add(tween.core(), s->lastAt, false);
    return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
    if (auto* s = SeqOf(core_)) s->Add(tween.core(), atTime, false);
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (auto* s = SeqOf(core_)) s->Add(tween.core(), 0.0f, true);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = SeqOf(core_)) s->AddInterval(seconds, false);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = SeqOf(core_)) s->AddInterval(seconds, true);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = SeqOf(core_)) s->AddCallback(s->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    if (auto* s = SeqOf(core_)) s->AddCallback(atTime, std::move(fn));
    return *this;
}

// =================================================================================================
// TweenSystem
// =================================================================================================

TweenSystem& TweenSystem::Get() {
    return Engine::Current().GetOrAddSystem<TweenSystem>();
}

Tween TweenSystem::Add(std::shared_ptr<detail::TweenCore> core) {
    // Numbers tweens in the order they were created.
    core->order = nextOrder_++;
    // Created by a tween callback: joins after this phase, so it starts next frame.
    (ticking_ ? pending_ : tweens_).push_back(core);
    return Tween(std::move(core));
}

void TweenSystem::AfterRoutines() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // From here until it is cleared, Add puts new tweens into pending_.
    ticking_ = true;
    // tweens_ does not change during the walk: additions wait in pending_, kills only mark.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::TweenCore& t = *tweens_[i];
        try {
            t.Advance(scaled, unscaled);
        } catch (const std::exception& e) {
            Log::Error(std::string("tween callback failed: ") + e.what());
            // A throwing callback ends its own tween, while the others still get their step this
            // frame.
            t.alive = false;
        }
    }
    ticking_ = false;
    // Nested tweens leave as well: they were listed when created, before a sequence took them in.
    std::erase_if(tweens_, [](const auto& t) { return !t->alive || t->nested; });
    if (!pending_.empty()) {
        std::vector<std::shared_ptr<detail::TweenCore>> joined;
        joined.swap(pending_);
        for (auto& t : joined) tweens_.push_back(std::move(t));
    }
}

namespace {
// Tweens run by the system, then the ones inside their sequences, in creation order.
template <class Fn>
void EachLive(const std::vector<std::shared_ptr<detail::TweenCore>>& list, Fn&& fn) {
    for (const auto& t : list) {
        // Nested tweens are skipped here and reached through the sequence that holds them.
        if (t->alive && !t->nested) fn(t);
    }
}

void CollectMatches(const std::shared_ptr<detail::TweenCore>& t, ObjectId id,
                    std::vector<std::shared_ptr<detail::TweenCore>>& out) {
    if (!t->alive) return;
    if (t->Matches(id)) {
        out.push_back(t);  // its nested tweens go with it
        return;
    }
    if (auto* s = t->AsSequence()) {
        for (const auto& item : s->items) {
            if (item.tween) CollectMatches(item.tween, id, out);
        }
    }
}

// Works on a collected copy, because completing runs callbacks that may add tweens to the lists.
// Returns how many it ended itself.
int EndAll(const std::vector<std::shared_ptr<detail::TweenCore>>& hits, bool complete) {
    int n = 0;
    for (const auto& t : hits) {
        if (!t->alive) continue;  // ended by a callback of an earlier one
        if (complete) t->CompleteNow();
        t->alive = false;
        ++n;
    }
    return n;
}
}  // namespace

int TweenSystem::Kill(ObjectId target, bool complete) {
    std::vector<std::shared_ptr<detail::TweenCore>> hits;
    auto collect = [&](const std::shared_ptr<detail::TweenCore>& t) {
        CollectMatches(t, target, hits);
    };
    // Both lists are searched, so a tween created earlier in the same phase is found too.
    EachLive(tweens_, collect);
    EachLive(pending_, collect);
    return EndAll(hits, complete);
}

int TweenSystem::KillAll(bool complete) {
    std::vector<std::shared_ptr<detail::TweenCore>> hits;
    auto collect = [&](const std::shared_ptr<detail::TweenCore>& t) { hits.push_back(t); };
    EachLive(tweens_, collect);
    EachLive(pending_, collect);
    return EndAll(hits, complete);
}

bool TweenSystem::IsTweening(ObjectId target) const {
    std::vector<std::shared_ptr<detail::TweenCore>> hits;
    auto collect = [&](const std::shared_ptr<detail::TweenCore>& t) {
        CollectMatches(t, target, hits);
    };
    EachLive(tweens_, collect);
    EachLive(pending_, collect);
    // A tween whose target is gone stays listed until its next step, so the target is checked here
    // as well.
    return std::any_of(hits.begin(), hits.end(), [](const auto& t) { return t->TargetAlive(); });
}

std::size_t TweenSystem::Count() const {
    std::size_t n = 0;
    // A sequence counts as one, whatever it contains.
    EachLive(tweens_, [&](const auto&) { ++n; });
    EachLive(pending_, [&](const auto&) { ++n; });
    return n;
}

}  // namespace engine
