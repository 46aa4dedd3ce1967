/*
 * Plays one state at a time from a shared controller, counting time in passes, so 1.5 is halfway
 * through the second. States and parameters are added before the transitions that name them,
 * because names become list indices at once. A tick moves the clock, fires the events it crossed,
 * tries one transition, then poses the object or defers the pose while no camera sees it. The
 * system ticks enabled animators after the routines and retries deferred poses after LateUpdate.
 * Callbacks may switch state midway, so serial_ rises on entry and reset, and the code compares it
 * after calling out.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace engine {

// =================================================================================================
// Camera views, for culling
// =================================================================================================

namespace detail {

// The view volumes of the enabled cameras at one moment, for sphere tests.
class CameraViews {
  public:
    // Copies the cameras' matrices and angles once, so later camera moves don't show in this
    // object; a fresh one is needed after LateUpdate.
    CameraViews() {
        // Any order: the test asks whether any camera sees.
        for (const Camera* c : Camera::Active()) {
            View v;
            v.worldToView = c->worldToCameraMatrix();
            // The clamp keeps the half angle between 0 and 90 degrees, where the tangent is
            // positive and finite.
            const float tanV =
                std::tan(glm::radians(Mathf::Clamp(c->fieldOfView, 1e-3f, 179.0f)) * 0.5f);
            const float tanH = tanV * c->aspect();
            // Cosine and sine of the half angle, taken from its tangent; they form the side
            // plane's unit normal, so Sees gets true distances.
            v.cosV = 1.0f / std::sqrt(1.0f + tanV * tanV);
            v.sinV = tanV * v.cosV;
            v.cosH = 1.0f / std::sqrt(1.0f + tanH * tanH);
            v.sinH = tanH * v.cosH;
            v.nearZ = c->nearClipPlane;
            v.farZ = c->farClipPlane;
            views_.push_back(v);
        }
    }

    // True when the sphere reaches into any camera's view volume (a little more, near the
    // volume's corners: never less).
    bool Sees(const Vec3& centre, float radius) const {
        // With no active camera the loop is empty and nothing counts as seen.
        for (const View& v : views_) {
            const Vec3 p = Vec3(v.worldToView * Vec4(centre, 1.0f));
            // Depth grows along +z in view space. Both limits are widened by the radius, so a
            // sphere that only touches the volume stays in.
            if (p.z < v.nearZ - radius || p.z > v.farZ + radius) continue;
            // Distance outside the upper or lower plane; fabs folds the two into one test. At 90
            // degrees both factors are about 0.707, so a centre at y = 6, z = 5 lies 0.707
            // outside: radius 1 reaches in, radius 0.5 does not.
            if (std::fabs(p.y) * v.cosV - p.z * v.sinV > radius) continue;
            if (std::fabs(p.x) * v.cosH - p.z * v.sinH > radius) continue;
            return true;
        }
        return false;
    }

  private:
    struct View {
        Mat4 worldToView{1.0f};
        float cosV = 1, sinV = 0, cosH = 1, sinH = 0, nearZ = 0, farZ = 0;
    };
    std::vector<View> views_;
};

}  // namespace detail

// =================================================================================================
// Controller
// =================================================================================================

AnimatorController& AnimatorController::AddState(AnimatorStateDef state) {
    if (state.name.empty()) throw std::invalid_argument(name_ + ": a state needs a name");
    if (StateIndex(state.name) >= 0)
        throw std::invalid_argument(name_ + ": duplicate state \"" + state.name + "\"");
    // Written as a negated test so that NaN is refused too. Advance divides by this length.
    if (!(state.length > 0.0f) || !std::isfinite(state.length))
        throw std::invalid_argument(name_ + ": state \"" + state.name +
                                    "\" needs a positive length");
    const int hash = Animator::StringToHash(state.name);
    for (const State& s : states_) {
        // Names are compared through their hashes, so two names on one hash would be confused.
        if (s.hash == hash)
            throw std::invalid_argument(name_ + ": states \"" + s.def.name + "\" and \"" +
                                        state.name + "\" share a hash");
    }
    for (const AnimatorEvent& e : state.events) {
        if (!(e.normalizedTime >= 0.0f && e.normalizedTime <= 1.0f))
            throw std::invalid_argument(name_ + ": event \"" + e.name + "\" of state \"" +
                                        state.name + "\" lies outside 0..1");
    }
    // Firing walks events in time order.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const AnimatorEvent& a, const AnimatorEvent& b) {
                         return a.normalizedTime < b.normalizedTime;
                     });
    states_.push_back({std::move(state), hash});
    // The first state added is the default until SetDefaultState picks another.
    if (defaultState_ < 0) defaultState_ = 0;
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    if (name.empty()) throw std::invalid_argument(name_ + ": a parameter needs a name");
    if (ParameterIndex(name) >= 0)
        throw std::invalid_argument(name_ + ": duplicate parameter \"" + name + "\"");
    parameters_.push_back({std::move(name), defaultValue});
    return *this;
}

// Transitions are stored in the order added, and TryTransition takes the first that fits, so
// earlier ones win within the same group.
AnimatorController& AnimatorController::AddTransition(AnimatorTransitionDef t) {
    Transition out;
    if (!t.fromAnyState) {
        out.from = StateIndex(t.from);
        if (out.from < 0)
            throw std::invalid_argument(name_ + ": transition from unknown state \"" + t.from +
                                        "\"");
    }
    out.to = StateIndex(t.to);
    if (out.to < 0)
        throw std::invalid_argument(name_ + ": transition to unknown state \"" + t.to + "\"");
    for (const AnimatorCondition& c : t.conditions) {
        const int p = ParameterIndex(c.parameter);
        if (p < 0)
            throw std::invalid_argument(name_ + ": transition on unknown parameter \"" +
                                        c.parameter + "\"");
        out.conditions.emplace_back(p, c.value);
    }
    // Values above 1 are allowed: 2 means after two full passes.
    if (t.exitTime && !(*t.exitTime >= 0.0f && std::isfinite(*t.exitTime)))
        throw std::invalid_argument(name_ + ": transition to \"" + t.to +
                                    "\" has a negative exit time");
    out.exitTime = t.exitTime;
    transitions_.push_back(std::move(out));
    return *this;
}

AnimatorController& AnimatorController::SetDefaultState(std::string_view name) {
    const int i = StateIndex(name);
    if (i < 0)
        throw std::invalid_argument(name_ + ": default state \"" + std::string(name) +
                                    "\" is unknown");
    defaultState_ = i;
    return *this;
}

int AnimatorController::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].def.name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// =================================================================================================
// State info and hashing
// =================================================================================================

int Animator::StringToHash(std::string_view name) {
    // 32-bit FNV-1a. The arithmetic is unsigned, so overflow wraps, and the cast to unsigned char
    // gives the same hash whether or not char is signed.
    std::uint32_t h = 2166136261u;
    for (char ch : name) {
        h ^= static_cast<unsigned char>(ch);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    // Zero is kept for "no state" and matches no name.
    return shortNameHash != 0 && shortNameHash == Animator::StringToHash(name);
}

// =================================================================================================
// Animator
// =================================================================================================

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // ResetToDefault below does the pending reset's work; left set, the flag would make a Play
    // from an exit callback reset first.
    resetPending_ = false;
    // The old state ends under the controller that defines it.
    for (int i = 0; i < 8 && begun_; ++i) EndCurrent();
    controller_ = std::move(controller);
    ResetToDefault();
}

// Ends the running state, restores the parameters to their defaults and enters the default state.
// Without a controller, or with one that has no states, the animator is left idle with state_ at
// -1.
void Animator::ResetToDefault() {
    // An exit callback may play yet another state; that one ends too (within reason).
    for (int i = 0; i < 8 && begun_; ++i) EndCurrent();
    if (begun_) Log::Warning(Describe() + ": exit callbacks keep playing states; one is left");
    begun_ = false;
    values_.clear();
    state_ = -1;
    time_ = 0.0;
    includeStart_ = false;
    // Raised even when no state follows, so a callback's caller notices that its state is gone.
    ++serial_;
    if (!controller_) return;
    for (const auto& p : controller_->parameters()) values_.push_back(p.defaultValue);
    if (controller_->defaultState() >= 0) {
        Enter(controller_->defaultState(), 0.0f);
        BeginCurrent();
    }
}

const AnimatorController::State* Animator::Current() const {
    if (!controller_ || state_ < 0) return nullptr;
    return &controller_->states()[static_cast<std::size_t>(state_)];
}

// Only records the new state; BeginCurrent runs its callbacks separately, as they must wait while
// the animator is off.
void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    // A negative or non-finite start becomes 0. Values above 1 are kept and count as passes
    // already played.
    time_ = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0;
    // Lets the first tick fire an event lying exactly on the start time, such as one at 0; later
    // ticks leave their start out because the tick before covered it.
    includeStart_ = true;
    begun_ = false;
    ++serial_;
}

// If an exit callback plays a state itself, that choice stands and this request is dropped.
void Animator::SwitchTo(int state, float normalizedTime) {
    if (!EndCurrent()) return;
    Enter(state, normalizedTime);
    BeginCurrent();
}

// Runs the exit callbacks and returns false when one of them changed the state, which tells
// SwitchTo to stop. A state that has not begun has nothing to end and counts as success.
bool Animator::EndCurrent() {
    const auto* s = Current();
    if (!s || !begun_) return true;
    // Cleared before the callbacks, so a Play made inside one does not run this state's exit a
    // second time.
    begun_ = false;
    // Co-owned for the callbacks: one of them may replace the controller.
    const auto keep = controller_;
    const std::uint64_t serial = serial_;
    if (s->def.onExit) s->def.onExit(gameObject());
    // The state has already changed, so the general exit callback is skipped for this one.
    if (serial_ != serial) return false;
    if (onStateExit) onStateExit(s->def.name);
    return serial_ == serial;
}

// Runs the enter callbacks once per entry. While the animator is off it does nothing and leaves
// begun_ false, and OnEnable calls it again.
void Animator::BeginCurrent() {
    const auto* s = Current();
    if (!s || begun_ || !isActiveAndEnabled()) return;
    // Set before the callbacks, so a Play from onEnter ends this state properly, exit callbacks
    // included.
    begun_ = true;
    const auto keep = controller_;
    const std::uint64_t serial = serial_;
    if (s->def.onEnter) s->def.onEnter(gameObject());
    if (serial_ != serial) return;
    if (onStateEnter) onStateEnter(s->def.name);
}

std::string Animator::Describe() const {
    // The controller's name, not the object's: warnings may come before the component is
    // attached, and a controller is shared by every figure that uses it.
    return controller_ ? "Animator (" + controller_->name() + ")" : "Animator without controller";
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    // A reset still waiting from OnDisable goes first; otherwise the next OnEnable would replace
    // the state played here with the default one.
    ApplyPendingReset();
    const int i = controller_ ? controller_->StateIndex(stateName) : -1;
    if (i < 0) {
        Log::Warning(Describe() + ": no state \"" + std::string(stateName) + "\" to play");
        return;
    }
    SwitchTo(i, normalizedTime);
}

bool Animator::HasState(std::string_view stateName) const {
    return controller_ && controller_->StateIndex(stateName) >= 0;
}

bool Animator::HasState(int stateHash) const {
    if (!controller_) return false;
    for (const auto& s : controller_->states()) {
        if (s.hash == stateHash) return true;
    }
    return false;
}

void Animator::SetBool(std::string_view parameter, bool value) {
    // As in Play: a later reset would put the default back over the value set here.
    ApplyPendingReset();
    const int i = controller_ ? controller_->ParameterIndex(parameter) : -1;
    if (i < 0) {
        Log::Warning(Describe() + ": no parameter \"" + std::string(parameter) + "\"");
        return;
    }
    values_[static_cast<std::size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view parameter) const {
    const int i = controller_ ? controller_->ParameterIndex(parameter) : -1;
    if (i < 0) {
        Log::Warning(Describe() + ": no parameter \"" + std::string(parameter) + "\"");
        return false;
    }
    return values_[static_cast<std::size_t>(i)];
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
    const auto* s = Current();
    if (!s) return {};
    // The time keeps its whole passes: 2.25 is a quarter into the third pass.
    return {s->hash, static_cast<float>(time_), s->def.length, s->def.loop};
}

std::string_view Animator::CurrentStateName() const {
    const auto* s = Current();
    return s ? std::string_view(s->def.name) : std::string_view();
}

void Animator::Tick(float dt) {
    Advance(dt, nullptr);
}

void Animator::Advance(float dt, const detail::CameraViews* views) {
    // A pose still deferred from the last tick is dropped, as this tick produces a newer one.
    pendingPoseState_ = -1;
    const auto* s = Current();
    if (!s) return;
    // A negative speed counts as 0, so time does not run backwards and FireEvents can rely on from
    // <= to.
    const float sp = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f;
    const double step = std::isfinite(dt) && dt > 0.0f ? double{dt} * sp : 0.0;
    const double before = time_;
    // Turns seconds into passes: 0.1 s at speed 2 in a state of 0.5 s adds 0.4.
    time_ = before + step / s->def.length;
    const bool includeFrom = includeStart_;
    includeStart_ = false;

    const std::uint64_t serial = serial_;
    FireEvents(before, time_, includeFrom);
    // A callback that played another state or switched us off ends this tick.
    if (serial_ != serial || wasDisabled_) return;
    // Events come before transitions, so those crossed in this tick still fire in the old state,
    // and a parameter set by an event callback can trigger a transition at once.
    TryTransition(before);
    if (wasDisabled_) return;  // an enter or exit callback switched us off
    // Only the pose is culled; the clock, events and transitions above have already run.
    if (cullingMode == AnimatorCullingMode::CullUpdateTransforms) {
        const bool seen = views ? Seen(*views) : Seen(detail::CameraViews());
        if (!seen) {
            // Read again, because TryTransition may have switched state.
            const auto* now = Current();
            if (!now || !now->def.pose) return;
            // State and time are both saved, so FlushPose applies the pose of this tick even if
            // Play is called before then.
            pendingPoseState_ = state_;
            pendingPoseTime_ = static_cast<float>(PoseTime(*now));
            return;
        }
    }
    ApplyPose();
}

bool Animator::Seen(const detail::CameraViews& views) const {
    const Transform& t = transform();
    // The sphere grows with the largest axis, and abs handles mirrored objects: scale (1, -2, 0.5)
    // doubles the radius.
    const Vec3 s = glm::abs(t.lossyScale());
    return views.Sees(t.TransformPoint(cullingCenter),
                      cullingRadius * std::max(s.x, std::max(s.y, s.z)));
}

// Applies the deferred pose if the given views see the object, or unconditionally when views is
// null. An unseen pose stays pending until the next tick drops it or OnDisable applies it.
void Animator::FlushPose(const detail::CameraViews* views) {
    if (pendingPoseState_ < 0 || !controller_) return;
    if (views && !Seen(*views)) return;
    const auto& states = controller_->states();
    const auto i = static_cast<std::size_t>(pendingPoseState_);
    // Cleared before the call, so the same pose is not applied twice.
    pendingPoseState_ = -1;
    if (i < states.size() && states[i].def.pose) states[i].def.pose(gameObject(), pendingPoseTime_);
}

// Fires the events in (from, to], plus those at `from` itself when includeFrom is set. For a
// looping state going from 0.4 to 2.6, an event at 0.5 fires three times, at 0.5, 1.5 and 2.5.
void Animator::FireEvents(double from, double to, bool includeFrom) {
    const auto* s = Current();
    if (s->def.events.empty()) return;
    const std::uint64_t serial = serial_;
    const double firstPass = std::floor(from);
    // A state that doesn't loop has only pass 0, so once `from` reaches 1 the loop below no longer
    // runs.
    const double lastPass = s->def.loop ? std::floor(to) : 0.0;
    // The state is kept by reference through the controller, which the animator co-owns, so a
    // callback replacing the controller cannot free it under us.
    const auto keep = controller_;
    for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
        for (const AnimatorEvent& e : s->def.events) {
            const double at = pass + e.normalizedTime;
            // Events are sorted and passes rise, so nothing after this one can be due yet.
            if (at > to) return;
            if (at < from || (at == from && !includeFrom)) continue;
            if (e.callback) e.callback(gameObject());
            // Tested after both callbacks: the remaining events belong to a state that is no
            // longer playing, or to an animator now switched off.
            if (serial_ != serial || wasDisabled_) return;
            if (onEvent) onEvent(e.name);
            if (serial_ != serial || wasDisabled_) return;
        }
    }
}

// Takes the first transition whose conditions and exit time hold, at most one per tick. `before`
// is the time at the start of the tick, needed to notice an exit point that was jumped over.
bool Animator::TryTransition(double before) {
    const auto* s = Current();
    for (int pass = 0; pass < 2; ++pass) {
        // Transitions from any state take precedence, then those of the current state.
        for (const auto& t : controller_->transitions()) {
            if (pass == 0 ? t.from != -1 : t.from != state_) continue;
            // Without this a condition that stays true would restart its own target state on every
            // tick. A transition naming its current state as source may still restart it.
            if (pass == 0 && t.to == state_) continue;
            bool ok = true;
            // Every condition must hold; an empty list passes, leaving the exit time, if there is
            // one, to decide.
            for (const auto& [param, value] : t.conditions) {
                if (values_[static_cast<std::size_t>(param)] != value) {
                    ok = false;
                    break;
                }
            }
            if (!ok) continue;
            if (t.exitTime) {
                const double e = *t.exitTime;
                // Below 1, a looping state can leave in any pass once it is past that fraction;
                // otherwise the total time is compared.
                if (s->def.loop && e < 1.0) {
                    const double frac = time_ - std::floor(time_);
                    // Catches a tick that passes the exit point and wraps. With e = 0.75, going
                    // from 0.7 to 1.1 leaves frac at 0.1, but floor(0.35) = 0 is above
                    // floor(-0.05) = -1.
                    const bool crossed = std::floor(time_ - e) > std::floor(before - e);
                    if (!(frac >= e || crossed)) continue;
                } else if (time_ < e) {
                    continue;
                }
            }
            // The new state starts at 0; time past the exit point is not carried over.
            SwitchTo(t.to, 0.0f);
            return true;
        }
    }
    return false;
}

// Looping states wrap, 2.25 giving 0.25, while others hold their end, 1.4 giving 1.
double Animator::PoseTime(const AnimatorController::State& s) const {
    return s.def.loop ? time_ - std::floor(time_) : std::min(time_, 1.0);
}

void Animator::ApplyPose() {
    const auto* s = Current();
    if (!s || !s->def.pose) return;
    s->def.pose(gameObject(), static_cast<float>(PoseTime(*s)));
}

void Animator::ApplyPendingReset() {
    if (!resetPending_) return;
    // Cleared first, because a callback run by the reset may call Play or SetBool, which come back
    // here.
    resetPending_ = false;
    ResetToDefault();
}

void Animator::OnEnable() {
    wasDisabled_ = false;
    // The state interrupted by switching off gets its exit callbacks here, not in OnDisable.
    ApplyPendingReset();
    if (state_ < 0 && controller_) ResetToDefault();
    // A state played while off (or before waking) begins now.
    BeginCurrent();
    if (Engine::HasCurrent()) Engine::Current().GetOrAddSystem<AnimatorSystem>().Add(*this);
}

void Animator::OnDisable() {
    // A switched-off animator holds the pose of its last tick, wherever it is seen from later
    // (a dying one is never seen again, and its joints may be gone already).
    if (!markedForDestruction()) FlushPose(nullptr);
    wasDisabled_ = true;
    // The reset is only noted; it runs at the next OnEnable, Play or SetBool, whichever comes
    // first.
    resetPending_ = !keepStateOnDisable;
    if (Engine::HasCurrent()) {
        // Looks the system up without creating it, since with no system there is no list to leave.
        if (auto* sys = Engine::Current().GetSystem<AnimatorSystem>()) sys->Remove(*this);
    }
}

// =================================================================================================
// System
// =================================================================================================

void AnimatorSystem::Add(Animator& a) {
    const Ref<Animator> r(a);
    // A second entry would make the animator advance twice per frame.
    if (std::find(animators_.begin(), animators_.end(), r) == animators_.end())
        animators_.push_back(r);
}

void AnimatorSystem::Remove(const Animator& a) {
    const ObjectId id = a.id();
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.id() == id; });
}

void AnimatorSystem::AfterRoutines() {
    // Snapshot: event callbacks may create, enable or disable animators.
    const std::vector<Ref<Animator>> list = animators_;
    culled_.clear();
    std::optional<detail::CameraViews> views;
    for (const Ref<Animator>& r : list) {
        Animator* a = r.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        // The views are built at most once per frame, and only when some animator can be culled.
        if (a->cullingMode != AnimatorCullingMode::AlwaysAnimate && !views) views.emplace();
        // Unscaled animators keep moving when timeScale is 0.
        a->Advance(a->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime(),
                   views ? &*views : nullptr);
        if (a->pendingPoseState_ >= 0) culled_.push_back(r);
    }
    // Only dead references go here; OnDisable takes out animators that are switched off.
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

void AnimatorSystem::AfterLateUpdate() {
    if (culled_.empty()) return;
    // Built anew because LateUpdate may have moved cameras or figures since the tick; a figure
    // that came into view gets its pose before rendering.
    const detail::CameraViews views;
    for (const Ref<Animator>& r : culled_) {
        if (Animator* a = r.get()) a->FlushPose(&views);
    }
    culled_.clear();
}

}  // namespace engine
