#pragma once
// The loading scene (0) and the intro (1).
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"

namespace content {

void BuildLoadingScene();
void BuildIntroScene();

// The intro's captioned cards: each fades in, stays a few seconds (a tap moves on sooner),
// and after the last one the closing fade object is switched on.
class IntroCards : public engine::Component {
  public:
    std::vector<engine::Ref<engine::ui::CanvasGroup>> cards;
    engine::Ref<engine::GameObject> closingFade;
    float secondsPerCard = 3.2f;
    float fadeSeconds = 0.35f;

    void Start() override;
    int currentCard() const { return current_; }

  private:
    engine::Routine Show();
    int current_ = -1;
};

}  // namespace content
