#include "runner/PassEvent.h"

#include "flow/GameManager.h"

void PassEvent::OnPointerDown(engine::ui::PointerEventData& eventData) {
    if (GameManager* gm = GameManager::instance) gm->DisableAll();
    // The surface was just shown by DisableAll: it takes this press, and its release too.
    engine::GameObject* handler =
        engine::ui::FindEventHandler<engine::ui::IPointerDownHandler>(target.get());
    if (!handler) return;
    for (const auto& c : handler->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<engine::ui::IPointerDownHandler*>(c.get())) {
            h->OnPointerDown(eventData);
            eventData.pointerPress = handler;
            return;
        }
    }
}
