#pragma once
// The common base of the full-screen views (a tally, a progress screen): nothing of its own, it
// lets a flow hold "a screen" without knowing which.
#include "engine/scene/Component.h"

class UIBaseScreen : public engine::Component {
  protected:
    UIBaseScreen() = default;
};
