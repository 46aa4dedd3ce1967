#pragma once
// One icon of the run's upper panel: a collected skill and how many uses of it the run holds.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class SkillArrangement : public engine::Component {
  public:
    int skillId = -1;
    int skillCounter = 0;
    engine::Ref<engine::ui::Text> counterValue;
    engine::Ref<engine::ui::Image> skillImage;

    // Stores the skill and its count, shows the skill's gate picture and the count.
    void skillDataArrangement(int id, int counter);
    void OnCloned(const engine::CloneMap& map) override;
};
