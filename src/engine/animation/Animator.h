#pragma once
// Animator state machines defined in code. A controller holds named states (length, looping,
// events at normalised times, an optional pose function that moves child transforms), bool
// parameters and transitions on them; an Animator component runs one controller on its object.
//
//   auto c = std::make_shared<engine::AnimatorController>();
//   c->AddBool("IsGameRunning")
//       .AddState({.name = "Idle", .length = 1.0f, .loop = true, .pose = IdlePose})
//       .AddState({.name = "Run", .length = 0.6f, .loop = true, .pose = RunPose})
//       .AddTransition({.from = "Idle", .to = "Run", .conditions = {{"IsGameRunning", true}}});
//   go.AddComponent<engine::Animator>(c);
//
// Animators advance after routines and before tweens (AnimatorSystem), as engines run their
// animation pass after scripts, so bools set in Update take effect in the same frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

namespace detail {
class CameraViews;
}

// Moves the object's child transforms for a state at normalised time t in 0..1.
using AnimatorPose = std::function<void(GameObject&, float t)>;

struct AnimatorEvent {
    float normalizedTime = 0.0f;  // 0..1 within one pass of the state
    std::string name{};           // also delivered through Animator::onEvent
    std::function<void(GameObject&)> callback{};
};

// Whether an animator writes its pose while no camera can see its object.
enum class AnimatorCullingMode {
    AlwaysAnimate,
    // The clock, events and transitions run as always; the pose is written only while the
    // culling sphere lies in an enabled camera's view (checked again after LateUpdate, once the
    // cameras have moved), and whenever the animator is switched off. Only for poses that depend
    // on the state and its time alone: what a camera sees is then exactly what it would be.
    CullUpdateTransforms,
};

// Called on the animator's object when the state begins or ends (see Animator for when).
using AnimatorStateCallback = std::function<void(GameObject&)>;

struct AnimatorStateDef {
    std::string name{};
    float length = 1.0f;  // seconds at speed 1; must be positive
    bool loop = false;
    std::vector<AnimatorEvent> events{};
    AnimatorPose pose{};
    AnimatorStateCallback onEnter{};
    AnimatorStateCallback onExit{};
};

struct AnimatorCondition {
    std::string parameter{};
    bool value = true;
};

struct AnimatorTransitionDef {
    std::string from{};  // ignored when fromAnyState
    bool fromAnyState = false;
    std::string to{};
    std::vector<AnimatorCondition> conditions{};  // all must hold
    // Normalised time the source state must reach first. For looping states a value below 1
    // means that point of any pass.
    std::optional<float> exitTime{};
};

// Immutable once shared with animators in practice; building errors (unknown names,
// duplicates, non-positive lengths) throw std::invalid_argument naming the culprit.
class AnimatorController {
  public:
    explicit AnimatorController(std::string name = "Controller") : name_(std::move(name)) {}

    // The first state added is the default state until SetDefaultState says otherwise.
    AnimatorController& AddState(AnimatorStateDef state);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    // States and parameters named by the transition must already exist.
    AnimatorController& AddTransition(AnimatorTransitionDef transition);
    AnimatorController& SetDefaultState(std::string_view name);

    const std::string& name() const { return name_; }
    int StateIndex(std::string_view name) const;  // -1 when unknown
    int ParameterIndex(std::string_view name) const;
    int defaultState() const { return defaultState_; }

    struct State {
        AnimatorStateDef def;
        int hash = 0;
    };
    struct Parameter {
        std::string name;
        bool defaultValue = false;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = -1;
        std::vector<std::pair<int, bool>> conditions;
        std::optional<float> exitTime;
    };
    const std::vector<State>& states() const { return states_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<Transition>& transitions() const { return transitions_; }

  private:
    std::string name_;
    std::vector<State> states_;
    std::vector<Parameter> parameters_;
    std::vector<Transition> transitions_;
    int defaultState_ = -1;
};

struct AnimatorStateInfo {
    int shortNameHash = 0;        // 0 when no state runs
    float normalizedTime = 0.0f;  // keeps growing past 1: 2.5 is half way through the third pass
    float length = 0.0f;          // seconds at speed 1
    bool loop = false;
    bool IsName(std::string_view name) const;
};

class Animator : public Component {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Stable across runs and platforms (FNV-1a of the bytes), so hashes may be stored.
    static int StringToHash(std::string_view name);

    // Replaces the controller: parameters back to their defaults, the default state from its
    // start. nullptr stops the animator.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Enters the state at once at the given normalised time (its start by default), also when
    // it is the current state. An unknown name logs a warning and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    bool HasState(std::string_view stateName) const;
    bool HasState(int stateHash) const;

    // Unknown parameters log a warning; GetBool then answers false.
    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;

    AnimatorStateInfo GetCurrentStateInfo() const;
    std::string_view CurrentStateName() const;

    // Multiplies the clock; negative or non-finite speeds count as 0.
    float speed = 1.0f;
    // Run on unscaled time (menus shown while the game is paused).
    bool unscaledTime = false;
    // When false (the default, as in engines), switching the animator or its object off and on
    // again restarts the default state with the parameters at their defaults. States played and
    // bools set while it is off are kept: the restart happens before the first such change, so
    // a script that plays a state when its panel opens does not depend on who is enabled first.
    bool keepStateOnDisable = false;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    // The sphere the cameras must see, in the object's own space (the radius scaled by the
    // largest axis of its world scale); it should hold every pose of every state.
    Vec3 cullingCenter{0.0f, 0.0f, 0.0f};
    float cullingRadius = 1.0f;

    // Every event fired, by name, after the event's own callback.
    std::function<void(std::string_view)> onEvent;
    // Every state begun and ended, by name, after the state's own onEnter / onExit.
    //
    // A state ends when another begins (a transition, or a Play that cuts it short; a Play of
    // the current state ends it and begins it again), when a restart after switching off puts
    // the default state back, and when the controller is replaced. The end comes first, while
    // the animator still reports the old state; then the new state begins. A state only begins
    // while the animator is on: one entered while it is off (or before it first wakes) begins
    // when it is switched on. Switching off or destroying the animator ends nothing by itself.
    // A callback may Play another state: that state wins, and the rest of the change is
    // dropped.
    std::function<void(std::string_view)> onStateEnter;
    std::function<void(std::string_view)> onStateExit;

    // Advances by dt seconds of the animator's clock (before speed): events, transitions, pose.
    // The AnimatorSystem calls it once a frame; tests and tools may call it directly.
    void Tick(float dt);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AnimatorSystem;
    // Tick with the views of this frame's cameras (built on the spot when null).
    void Advance(float dt, const detail::CameraViews* views);
    // Writes the pose the last tick skipped, if the views see the object now (always when null).
    void FlushPose(const detail::CameraViews* views);
    bool Seen(const detail::CameraViews& views) const;
    void Enter(int state, float normalizedTime);
    // Ends the current state, then enters `state`, with the callbacks of both.
    void SwitchTo(int state, float normalizedTime);
    // The exit callbacks of the current state if it had begun; false when one of them played
    // another state.
    bool EndCurrent();
    // The enter callbacks of the current state if it has not begun and the animator is on.
    void BeginCurrent();
    void ResetToDefault();
    void ApplyPendingReset();
    void FireEvents(double from, double to, bool includeFrom);
    bool TryTransition(double before);
    void ApplyPose();
    // The normalised time within one pass that the state's pose is given.
    double PoseTime(const AnimatorController::State& s) const;
    const AnimatorController::State* Current() const;
    std::string Describe() const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<bool> values_;
    int state_ = -1;
    double time_ = 0.0;          // normalised, grows without bound
    bool includeStart_ = false;  // events at the entry point fire on the next tick
    bool begun_ = false;         // the current state's enter callbacks ran
    std::uint64_t serial_ = 0;   // bumps on every state entry, so callbacks can switch states
    bool wasDisabled_ = false;
    bool resetPending_ = false;  // switched off: restart before the next change or enable
    // The pose a culled tick did not write: its state and time.
    int pendingPoseState_ = -1;
    float pendingPoseTime_ = 0.0f;
};

// Ticks every enabled animator once a frame, after routines and before tweens.
class AnimatorSystem final : public EngineSystem {
  public:
    int order() const override { return -100; }
    void AfterRoutines() override;
    // Culled animators whose object came into view while the cameras moved get their pose.
    void AfterLateUpdate() override;
    void Add(Animator& a);
    void Remove(const Animator& a);
    std::size_t Count() const { return animators_.size(); }

  private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animator>> culled_;  // this frame's ticks that skipped their pose
};

}  // namespace engine
