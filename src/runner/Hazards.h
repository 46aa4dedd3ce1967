#pragma once
// What every track trigger asks of a contact: is it the runner's body collider (tagged
// "Player", not the runner's extra collider), and which runner is it.
namespace engine {
class Collider;
}
class PlayerMovemennt;

namespace hazards {

// The runner above the collider (its root is the collider's grandparent in the game's
// hierarchy; any ancestor is accepted), or the level's runner; null when the contact does not
// count: not tagged "Player", or the runner's extra collider.
PlayerMovemennt* RunnerOf(engine::Collider& other);

}  // namespace hazards
