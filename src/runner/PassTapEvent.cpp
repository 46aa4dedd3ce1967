/*
 * Calls the surface's GameplayInput directly and claims the press only when that component exists;
 * otherwise the event is left unchanged.
 */
#include "runner/PassTapEvent.h"

#include "runner/GameplayInput.h"

void PassTapEvent::OnPointerDown(engine::ui::PointerEventData& eventData) {
    engine::GameObject* surface = target.get();
    if (!surface) return;
    if (auto* input = surface->GetComponent<GameplayInput>()) {
        input->OnPointerDown(eventData);
        // The release goes to the surface too.
        eventData.pointerPress = surface;
    }
}
