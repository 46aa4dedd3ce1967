#pragma once
// The level-opening and fight-side panels of the game scene: the robot gallery with its
// showroom, the moves panel's entries, and the shop's unlock preview figure.
//
//   EnemyGallary (EnemyView, NamePlate/EnemyName, LockedEnemy, Defeated, UnlockNewEnemy,
//   LeftArrow, RightArrow, HealthBar/HealthText, PlayButton), and far below the track the
//   GalleryShowroom with the seven robots around the GalleryCamera; GestureUnlockStickman
//   (StickManView, Arrow, Hand, MoveName, GestureUnlockOkButton) with its StickManStage.
#include <functional>

#include "content/GameUi.h"
#include "engine/scene/GameObject.h"

class EnemyGallary;
class GestureUnlockStickman;
class MovesHandler;
class UnlockCharacterView;

namespace content {

// Where the showroom stands: far below the track, out of every other camera's reach.
inline constexpr float kShowroomDepth = -2000.0f;

// The gallery on the canvas (hidden; the level controller and the enemy button open it) and
// its showroom.
EnemyGallary& BuildEnemyGallary(const GameUi& ui);

// Fills the moves panel with one entry per move of the move table.
MovesHandler& FillMovesPanel(engine::GameObject& movesPanel);

// The new-move presentation (hidden, named "GestureUnlockStickman"): a stick figure seen
// through a camera view plays the move, an arrow and a hand show its swipe; its OK button calls
// `onOkay`.
GestureUnlockStickman& BuildGestureUnlockStickman(engine::Transform& parent,
                                                  std::function<void()> onOkay);

// The unlock preview figure with its parts listed by number, under `parent`.
UnlockCharacterView& BuildUnlockCharacterView(engine::Transform* parent);

}  // namespace content
