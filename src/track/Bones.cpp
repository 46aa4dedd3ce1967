/*
 * Has the figure's CharacterView refresh its coverage whenever a part is shown or hidden.
 */
#include "track/Bones.h"

#include "engine/scene/GameObject.h"
#include "track/CharacterView.h"

bool Bones::shown() const {
    return gameObject().activeSelf();
}

CharacterView* Bones::View() const {
    return gameObject().GetComponentInParent<CharacterView>();
}

void Bones::OnEnable() {
    // While this is set, OnDisable returns early, so hiding the skin during the refresh starts no
    // second one.
    if (isSkin) isSkinJustGet = true;
    if (CharacterView* view = View()) view->RefreshCoverage();
    isSkinJustGet = false;
}

void Bones::OnDisable() {
    // A figure being torn down has nothing left to show.
    if (gameObject().destroyed() || isSkinJustGet) return;
    if (CharacterView* view = View()) {
        if (!view->gameObject().destroyed()) view->RefreshCoverage();
    }
}
