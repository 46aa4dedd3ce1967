#pragma once
// The level controller's statics, which carry state from one level to the next. The
// controller component itself arrives with the game scene; these live here so that the
// boot, analytics and fight code can already read them.
#include "flow/VantorInit.h"

class GameManager {
  public:
    static inline int currentLevel = 1;
    static inline bool isLevelComplete = false;
    static inline bool isTutorialEnd = false;
    static VarientTypes variantType() { return VantorInit::variantType; }
};
