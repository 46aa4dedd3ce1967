/*
 * Picks the camera to use and converts points between world, viewport and screen space. World
 * points go through the view and projection matrices to viewport coordinates, which the pixel size
 * scales to screen points. The way back skips the matrices and rebuilds the point from field of
 * view, aspect and distance, so both directions must clamp the field of view alike. Rays build on
 * that reverse path.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace engine {

Camera* Camera::main() {
    const auto& cams = Active();
    for (Camera* c : cams) {
        if (c->gameObject().CompareTag("MainCamera")) return c;
    }
    for (Camera* c : cams) {
        if (!c->targetTexture) return c;
    }
    return cams.empty() ? nullptr : cams.front();
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cams = Active();
    // Sorts a copy, so the order main() scans stays unchanged.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cams;
}

float Camera::aspect() const {
    if (aspectOverride > 0.0f) return aspectOverride;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

int Camera::pixelWidth() const {
    // At least one pixel, so a zero-sized screen cannot make aspect() or ScreenToViewportPoint
    // divide by zero.
    return targetTexture ? targetTexture->width() : std::max(Screen::width(), 1);
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : std::max(Screen::height(), 1);
}

Mat4 Camera::worldToCameraMatrix() const {
    // Rigid inverse of the camera's placement; its scale never distorts the view.
    const Transform& t = transform();
    const glm::mat3 r = glm::mat3_cast(t.rotation());
    const glm::mat3 rt = glm::transpose(r);
    Mat4 m(rt);
    // Moves the camera to the origin: unrotated at (0, 0, -10), it sees the world origin at view z
    // = 10.
    m[3] = Vec4(-(rt * t.position()), 1.0f);
    return m;
}

Mat4 Camera::projectionMatrix() const {
    const float n = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near, since equal planes would divide by zero: near 0.3 with far 0.1 gives
    // 0.3003.
    const float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f)), aspect(),
                                 n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    // clip.w equals view.z here, so a point level with the camera has no projection and gets the
    // viewport centre.
    if (std::fabs(clip.w) < 1e-12f) return {0.5f, 0.5f, view.z};
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, view.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
    // The inverse of the perspective divide, done directly: exact for any distance.
    const float tanHalf = std::tan(glm::radians(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
    const float d = vp.z;
    // With a 90 degree field of view and aspect 1, viewport (1, 0.5, 10) becomes local (10, 0,
    // 10).
    const Vec3 local((vp.x * 2.0f - 1.0f) * tanHalf * aspect() * d,
                     (vp.y * 2.0f - 1.0f) * tanHalf * d, d);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vec3& vp) const {
    // The caller's z is ignored; the near distance, clamped as in projectionMatrix, replaces it.
    const Vec3 onNear = ViewportToWorldPoint({vp.x, vp.y, std::max(nearClipPlane, 1e-4f)});
    const Vec3 dir = onNear - transform().position();
    const float len = glm::length(dir);
    return {onNear, len > 0.0f ? dir / len : transform().forward()};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
