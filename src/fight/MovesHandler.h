#pragma once
// The moves panel: one entry per fighting move with its picture and direction arrow; locked
// moves are greyed with a lock, and the first locked one names the level that unlocks it.
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// One entry of the moves panel.
struct Moves {
    engine::Ref<engine::GameObject> locks;  // the lock icon
    engine::Ref<engine::GameObject> arrow;  // the direction arrow
    engine::Ref<engine::ui::Text> levelNum_Text;
    engine::Ref<engine::ui::Image> moveImage;
    engine::ui::SpritePtr moveSprite;
    int id = 0;        // the move
    int levelNum = 0;  // the unlock level shown
};

class MovesHandler : public engine::Component {
  public:
    std::vector<Moves> moves;
    engine::Color disableColor = engine::Color::Hex(0x5b6170);

    // Shows the entries from the saved unlock flags.
    void Awake() override;
    void Refresh();

    // The label of the first locked entry.
    static std::string LevelLabel(int levelNum);
};
