#pragma once
// The move table (data/moves.json): the fighting moves of the moves panel, one per swipe
// direction, and the unlock table, which move unlocks at the completion of which level and
// how its unlock is presented.
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumManager.h"

class UnlockGestureData {
  public:
    struct UnlockGestureInfo {
        int levelNum = 0;               // the level at whose completion the move unlocks
        int startingLevel = 0;          // first level of the move's unlock progress
        int partsOfTotal = 1;           // levels over which the progress fills; above 0
        int animationId = 0;            // the move that unlocks (AnimationTypeForParticularSwipe)
        float zRotationOfAngle = 0.0f;  // degrees: the presentation's arrow
        float zRotationOfAngle_Hand = 0.0f;  // degrees: the presentation's hand
        std::string animationClip;           // the stick figure's demonstration state
        std::string animationClip_Hand;      // the arrow's state
        std::string animationName;           // the move's display name
        EnumManager::SwipeTypes swipeType = EnumManager::SwipeTypes::None;
    };
    std::vector<UnlockGestureInfo> unlockGestureInfos;

    // A move of the moves panel, in panel order.
    struct Move {
        int id = 0;  // AnimationTypeForParticularSwipe
        std::string name;
        EnumManager::SwipeTypes swipeType = EnumManager::SwipeTypes::None;
    };
    std::vector<Move> moves;

    // The unlock entry of a move, or null when the move is not in the unlock table.
    const UnlockGestureInfo* UnlockOf(int animationId) const;
    // The first entry whose levelNum is `level`, or null.
    const UnlockGestureInfo* UnlockAtLevel(int level) const;

    // Parses the table; std::runtime_error naming "moves" and the entry at fault. An unlock
    // row needs partsOfTotal above 0 (the reward screen divides by it), a level at or after
    // its starting level, and a move of the panel.
    static UnlockGestureData FromJson(std::string_view json);
    // The compiled-in table ("moves").
    static UnlockGestureData Load();
};

// The saved unlock flag of a move (Constant's "UnlockGesture_<id>"): 1 = unlocked.
bool IsMoveUnlocked(int animationId);
