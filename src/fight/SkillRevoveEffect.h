#pragma once
// The picture of a skill use taken away by a mid-track robot: it rises and shrinks away.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SpriteRenderer;
}

class SkillRevoveEffect : public engine::Component {
  public:
    engine::Ref<engine::SpriteRenderer> image;  // a world sprite
    void OnCloned(const engine::CloneMap& map) override;
};
