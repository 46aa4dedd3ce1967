/*
 * Eases the camera's field of view towards one of two values, depending on whether the runner's
 * root lies in a zone. Start launches a coroutine that gathers markers and hands them to
 * BuildZones, which copies each into an oriented box and sets isReady. Until then Update leaves
 * the camera alone. The boxes are snapshots, so a marker moved later does not move its zone.
 */
#include "runner/CameraFovController.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "runner/RunnerSettings.h"
#include "track/BoxView.h"
#include "track/EnvironmentData.h"

OrientedBox OrientedBox::FromTransform(const engine::Transform& marker) {
    OrientedBox box;
    box.center = marker.position();
    box.axes[0] = marker.right();
    box.axes[1] = marker.up();
    box.axes[2] = marker.forward();
    // A local scale of 2 reaches 2 units each way from the centre, 4 in all. The absolute value
    // matters for mirrored markers, as a negative half-size would contain nothing.
    box.halfSize = glm::abs(marker.localScale());
    return box;
}

bool OrientedBox::Contains(const engine::Vec3& point) const {
    const engine::Vec3 d = point - center;
    for (int i = 0; i < 3; ++i) {
        // The boundary counts as inside: with a half-size of 2, a projection of 2.0 passes and 2.1
        // fails.
        if (std::fabs(glm::dot(d, axes[i])) > halfSize[i]) return false;
    }
    return true;
}

void CameraFovController::Start() {
    StartCoroutine(WaitAndBuild());
}

engine::Routine CameraFovController::WaitAndBuild() {
    for (int i = 0; i < 4; ++i) co_await engine::NextFrame{};
    std::vector<engine::Ref<engine::Transform>> markers;
    for (const auto& m : zoneMarkers) {
        if (m) markers.push_back(m);
    }
    // Unset: the level's environment's zoom markers.
    if (zoneMarkers.empty()) {
        // This fallback is for an empty list only; a list whose entries are all null yields no
        // zones.
        if (const GameManager* gm = GameManager::instance; gm && gm->env_Data) {
            for (const auto& box : gm->env_Data->cameraZoomControlPoints) {
                if (const BoxView* b = box.get()) markers.emplace_back(&b->transform());
            }
        }
    }
    BuildZones(markers);
    // Without a zone the field of view is never touched.
    if (!isReady) engine::Destroy(*this);
}

void CameraFovController::BuildZones(const std::vector<engine::Ref<engine::Transform>>& markers) {
    zones.clear();
    for (const auto& m : markers) {
        if (const engine::Transform* t = m.get()) zones.push_back(OrientedBox::FromTransform(*t));
    }
    if (zones.empty()) return;
    isReady = true;
    targetFov = fovRange.x;
}

void CameraFovController::Update() {
    if (!isReady) return;
    engine::Camera* cam = gameCamera.get();
    if (!cam) return;
    const PlayerMovemennt* who = runner.get();
    if (!who && GameManager::instance) who = GameManager::instance->player.get();
    const engine::Transform* root = nullptr;
    if (who) root = who->movablePlayer ? who->movablePlayer.get() : &who->transform();
    bool inside = false;
    // With no runner the view counts as outside and widens.
    if (root) {
        const engine::Vec3 at = root->position();
        for (const OrientedBox& z : zones) {
            if (z.Contains(at)) {
                inside = true;
                break;
            }
        }
    }
    targetFov = inside ? fovRange.x : fovRange.y;
    // With smooth at 2, a 0.02 second frame closes 4% of the gap, so 60 heading for 50 becomes
    // 59.6. The clamp keeps frames longer than half a second from overshooting.
    cam->fieldOfView +=
        (targetFov - cam->fieldOfView) * engine::Mathf::Clamp01(engine::Time::deltaTime() * smooth);
}

void CameraFovController::Apply(const RunnerSettings& s) {
    fovRange = s.fovRange;
    smooth = s.smooth;
}
