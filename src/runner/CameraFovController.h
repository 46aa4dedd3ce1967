#pragma once
// Narrows the camera's field of view while the runner is inside a zoom zone of the environment
// and widens it outside. Zones are oriented boxes built from the environment's BoxView markers
// four frames after start; with no marker the component removes itself.
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
struct RunnerSettings;
class PlayerMovemennt;

// A box with its own axes: centre, unit right/up/forward axes and half-sizes along them.
struct OrientedBox {
    engine::Vec3 center{0.0f};
    engine::Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    engine::Vec3 halfSize{0.5f};

    // Centre = position, axes = right, up, forward, half-sizes = local scale.
    static OrientedBox FromTransform(const engine::Transform& marker);
    // Inside when every projection of (point - centre) lies within the matching half-size.
    bool Contains(const engine::Vec3& point) const;
};

class CameraFovController : public engine::Component {
  public:
    bool isReady = false;
    std::vector<OrientedBox> zones;
    engine::Ref<engine::Camera> gameCamera;
    engine::Vec2 fovRange{50.0f, 60.0f};  // x inside a zone, y outside
    float targetFov = 60.0f;
    float smooth = 2.0f;  // approach rate per second
    // The environment's zoom markers (BoxView objects); the level build fills it.
    std::vector<engine::Ref<engine::Transform>> zoneMarkers;
    // The runner whose root is tested; the level's runner (GameManager::player) when unset.
    engine::Ref<PlayerMovemennt> runner;

    void Start() override;
    void Update() override;
    void Apply(const RunnerSettings& settings);
    // Builds the zones from the markers now (Start does it after four frames).
    void BuildZones(const std::vector<engine::Ref<engine::Transform>>& markers);

  private:
    engine::Routine WaitAndBuild();
};
