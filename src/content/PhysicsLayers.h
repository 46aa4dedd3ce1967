#pragma once
// The physics layers of the game's colliders beyond "Default", and the pairs of them that never
// touch. The golden bones sway in groups, overlapping each other and, near the edges, the
// boundary walls; only the runner's body acts on them, so those pairs are left out of the step.
#include "engine/physics/PhysicsWorld.h"

namespace content {

inline constexpr int kGoldBoneLayer = 9;
inline constexpr int kBoundaryLayer = 10;

// Idempotent; each builder of such a collider calls it, so the matrix holds wherever one exists.
inline void KeepGoldBonesApart() {
    engine::Physics::IgnoreLayerCollision(kGoldBoneLayer, kGoldBoneLayer);
    engine::Physics::IgnoreLayerCollision(kGoldBoneLayer, kBoundaryLayer);
}

}  // namespace content
