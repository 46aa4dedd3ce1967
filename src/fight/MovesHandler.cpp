/*
 * Fills the moves panel from the unlock state in one pass over the entries, on Awake and again
 * whenever Refresh is called.
 */
#include "fight/MovesHandler.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "fight/UnlockGestureData.h"

void MovesHandler::Awake() {
    Refresh();
}

std::string MovesHandler::LevelLabel(int levelNum) {
    return "Lvl. " + std::to_string(levelNum);
}

void MovesHandler::Refresh() {
    // Cleared by the first locked entry in list order, which alone shows its label. With levels 2,
    // 5 and 8 and just the first move unlocked, the second entry reads "Lvl. 5" and the other two
    // labels are hidden.
    bool firstLocked = true;
    for (Moves& m : moves) {
        engine::ui::Image* image = m.moveImage.get();
        if (image) image->sprite = m.moveSprite;
        const bool unlocked = IsMoveUnlocked(m.id);
        SetShown(m.arrow, unlocked);
        SetShown(m.locks, !unlocked);
        if (image) image->color = unlocked ? engine::Color::White() : disableColor;
        engine::ui::Text* label = m.levelNum_Text.get();
        if (!unlocked && firstLocked) {
            firstLocked = false;
            if (label) {
                label->text = LevelLabel(m.levelNum);
                label->gameObject().SetActive(true);
            }
        } else if (label) {
            label->gameObject().SetActive(false);
        }
    }
}
