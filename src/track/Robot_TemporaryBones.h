#pragma once
// A robot part's loose twin: hidden one frame after it starts, shown and pushed away when its
// part breaks.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Rigidbody;
}

class Robot_TemporaryBones final : public engine::Component {
  public:
    int boneNum = 0;
    engine::Ref<engine::Rigidbody> rb;
    // Used when rb is absent (a twin made of several bodies).
    std::vector<engine::Ref<engine::Rigidbody>> rb_FirstRobot;

    void Start() override;
    // An impulse along forward + down on rb, or on each body of rb_FirstRobot.
    void EnableObjectForFall();
    void OnCloned(const engine::CloneMap& map) override;

  private:
    engine::Routine HideNextFrame();
};
