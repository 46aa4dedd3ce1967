#pragma once
// Scenes for looking at the world outside a level: a camera riding an environment's track, a
// row of templates on a plain floor, the arena from its own camera. The window tests and the
// timing and picture tools build them.
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class BezierPath;
}

namespace content::world {

// Carries its object along a track at running speed, behind and above the runner's spot,
// looking ahead.
class RideAlong final : public engine::Component {
  public:
    std::vector<engine::Vec3> points;
    float distance = 0.0f;
    float speed = 30.0f;
    void Update() override;
    void Place(float d);
};

// An environment (with its water when it is the first, and the arena and a robot at its end)
// under sky `sky` of the sky table, seen from `distance` along the track. Returns the camera's
// rider (speed 0: it stands).
RideAlong& BuildTrackView(const std::string& environment, int sky, float distance,
                          float speed = 0.0f);

// Templates in a row along X on a plain floor, seen from `eye`; robots can take their guard.
void BuildLineup(const std::vector<std::string>& names, float spacing, const engine::Vec3& eye,
                 const engine::Vec3& at, bool guard, bool turnToCamera);

// The arena at the second environment's end with robot `kind`, seen from the arena camera,
// and a runner-sized block at the player's spot.
void BuildArenaView(int kind);

}  // namespace content::world
