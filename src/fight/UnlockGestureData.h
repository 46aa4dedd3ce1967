#pragma once
// The move-unlock table: which swipe move unlocks at the completion of which level. The moves
// issue fills it from its table and adds the presentation fields.
#include <vector>

class UnlockGestureData {
  public:
    struct UnlockGestureInfo {
        int levelNum = 0;     // the level at whose completion the move unlocks
        int animationId = 0;  // the move that unlocks
    };
    std::vector<UnlockGestureInfo> unlockGestureInfos;
};
