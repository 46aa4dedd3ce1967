#pragma once
// The mid-track robot's skill panel. Opening it (enabling its object) fills the buttons with
// the run's skill uses in collection order and shows one button: the first skill that has a
// use left and a button to go with it. More skills than buttons: the extra skills wait for a
// later robot. Nothing to offer: the panel closes and the robot strikes as without a skill.
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::ui {
class GridLayoutGroup;
}
class MidPathRobotButtonManager;

class MidPathRobotPanel : public engine::Component {
  public:
    // The last one created.
    static inline MidPathRobotPanel* instance = nullptr;

    engine::Ref<engine::ui::GridLayoutGroup> gridLayoutGroup;
    std::vector<engine::Ref<MidPathRobotButtonManager>> sd;  // the buttons, in slot order
    // (skill id, uses) of the run, in collection order; filled when the panel opens.
    std::vector<std::pair<int, int>> skillDic;

    // The panel is hidden when created.
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnCloned(const engine::CloneMap& map) override;

    // The slot the panel would show for the run's uses now, or -1.
    int ButtonToShow() const;
    // The button showing now, or null.
    MidPathRobotButtonManager* shownButton() const;
    // Every button hidden, and the panel.
    void HideAll();

    // The level's panel: the level controller's midPathRobotPanel object, else the instance.
    static MidPathRobotPanel* Find();

  private:
    void Open();
};
