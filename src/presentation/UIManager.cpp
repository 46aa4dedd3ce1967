/*
 * Claims the scene's UIManager slot for this component as it awakes.
 */
#include "presentation/UIManager.h"

void UIManager::Awake() {
    singleton_.Claim(*this);
}
