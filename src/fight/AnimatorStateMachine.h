#pragma once
// Watches the runner's animator for a few named states and switches the body's collider for the
// running jump: the jump collider while the jump state runs, the normal one once a watched
// state follows it. States that are not watched are passed over, so the names must include
// every state the jump hands over to.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class PlayerMovemennt;

class AnimatorStateMachine : public engine::Component {
  public:
    struct StateInfoInternal {
        std::string stateName;
        int stateHash = 0;
    };

    // The watched states of layer 0.
    std::vector<std::string> stateNames;
    // The running jump's state name.
    std::string RunJump = "Run_Jump";
    // The runner whose collider switches; the nearest one above this object when unset.
    engine::Ref<PlayerMovemennt> player;

    // Takes the animator of this object, hashes the watched names and reads the current state.
    void Awake() override;
    // A change to a watched state: enter it, then leave the previous watched state.
    void Update() override;

    void OnStateEnter(const engine::AnimatorStateInfo& state);
    void OnStateExit(const engine::AnimatorStateInfo& state);
    void ResetCollider();

    const std::vector<StateInfoInternal>& watched() const { return states_; }

  private:
    bool IsWatched(int hash) const;
    bool IsRunJump(const engine::AnimatorStateInfo& state) const;
    PlayerMovemennt* Runner();

    std::vector<StateInfoInternal> states_;
    engine::Ref<engine::Animator> animator_;
    engine::AnimatorStateInfo current_;
    engine::AnimatorStateInfo previous_;
};
