#pragma once
// A self-contained burst of coin icons: after DelayTime, one coin per child of `Positions` (in
// child order, 0.1 s apart) pops up there, flies to `EndPosition` and is gone 0.9 s after it
// appeared; 1.2 s after the last one the whole effect object removes itself. The coins' motions
// ignore the game's time scale. It starts each time its object is enabled (and on
// ShowCoinEffect); the scene places or clones it, no game code enables it.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
}

class CoinEffect_Midpath : public engine::Component {
  public:
    // The last one created.
    static inline CoinEffect_Midpath* Instance = nullptr;

    // The registered name of one coin icon's template.
    std::string CoinImage;
    engine::Ref<engine::GameObject> Positions;
    engine::Ref<engine::GameObject> EndPosition;
    float DelayTime = 0.75f;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void ShowCoinEffect();

    // Coins shown so far by this effect (for tests and the level record).
    int coinsShown() const { return coinsShown_; }

  private:
    engine::Routine CoinBurst();
    int coinsShown_ = 0;
};
