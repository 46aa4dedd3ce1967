#pragma once
// The built-in ad provider's full-screen card: what an ad looks like on this platform. It
// shows the kind of ad and a countdown; a rewarded video's close button ends it early (and so
// pays nothing).
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {
class BuiltInAdProvider;
}

namespace content {

class AdCardView : public engine::Component {
  public:
    engine::Ref<engine::GameObject> card;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> countdown;
    engine::Ref<engine::GameObject> closeButton;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Builds the card's canvas under `parent` and returns the view.
    static AdCardView& Build(engine::GameObject& parent);

    void CloseClicked();

  private:
    engine::BuiltInAdProvider* provider_ = nullptr;
    float remaining_ = 0.0f;
};

}  // namespace content
