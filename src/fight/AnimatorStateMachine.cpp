/*
 * Update compares the animator's current state with the last watched one and, on a change to
 * another watched state, runs the enter and exit handlers that switch the runner's collider. Awake
 * must run first, as it fills the hashes and the starting state.
 */
#include "fight/AnimatorStateMachine.h"

#include "engine/scene/GameObject.h"
#include "runner/PlayerMovemennt.h"

void AnimatorStateMachine::Awake() {
    animator_ = GetComponent<engine::Animator>();
    states_.clear();
    for (const std::string& state : stateNames)
        states_.push_back({state, engine::Animator::StringToHash(state)});
    if (const engine::Animator* a = animator_.get()) current_ = a->GetCurrentStateInfo();
    // Starting equal means the initial state fires no enter, even if it is the jump.
    previous_ = current_;
}

void AnimatorStateMachine::Update() {
    const engine::Animator* a = animator_.get();
    if (!a) return;
    current_ = a->GetCurrentStateInfo();
    if (current_.shortNameHash == previous_.shortNameHash) return;
    // previous_ stays as it was, so going from the jump through an unwatched state to a watched
    // one still leaves the jump, only later.
    if (!IsWatched(current_.shortNameHash)) return;
    OnStateEnter(current_);
    OnStateExit(previous_);
    previous_ = current_;
}

void AnimatorStateMachine::OnStateEnter(const engine::AnimatorStateInfo& state) {
    if (!IsRunJump(state)) return;
    if (PlayerMovemennt* p = Runner()) p->SetCollider();
}

void AnimatorStateMachine::OnStateExit(const engine::AnimatorStateInfo& state) {
    if (IsRunJump(state)) ResetCollider();
}

void AnimatorStateMachine::ResetCollider() {
    if (PlayerMovemennt* p = Runner()) p->ResetCollider();
}

bool AnimatorStateMachine::IsWatched(int hash) const {
    for (const StateInfoInternal& s : states_)
        if (s.stateHash == hash) return true;
    return false;
}

bool AnimatorStateMachine::IsRunJump(const engine::AnimatorStateInfo& state) const {
    // Only a watched jump state counts, as the watcher knows states by their records.
    return state.shortNameHash != 0 && state.IsName(RunJump) && IsWatched(state.shortNameHash);
}

PlayerMovemennt* AnimatorStateMachine::Runner() {
    if (!player) player = gameObject().GetComponentInParent<PlayerMovemennt>();
    return player.get();
}
