/*
 * Places the sprite's quad in the world: Basis supplies an origin and two scaled axes, LocalRect
 * the rectangle around the pivot, and WorldCorners combines them.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/scene/GameObject.h"

namespace engine {

Vec4 SpriteRenderer::LocalRect() const {
    // Size (2, 1) with pivot (0.5, 0.5) gives (-1, -0.5, 2, 1).
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void SpriteRenderer::Basis(const Quat& cameraRotation, Vec3& origin, Vec3& axisX,
                           Vec3& axisY) const {
    const Transform& t = transform();
    origin = t.position();
    if (faceCamera) {
        // A billboard takes its rotation from the camera, so only the object's position and scale
        // count here.
        const Vec3 scale = t.lossyScale();
        axisX = Right(cameraRotation) * scale.x;
        axisY = Up(cameraRotation) * scale.y;
    } else {
        const Mat4 m = t.localToWorldMatrix();
        axisX = Vec3(m[0]);
        axisY = Vec3(m[1]);
    }
}

std::array<Vec3, 4> SpriteRenderer::WorldCorners(const Quat& cameraRotation) const {
    Vec3 o, ax, ay;
    Basis(cameraRotation, o, ax, ay);
    const Vec4 r = LocalRect();
    const auto at = [&](float x, float y) { return o + ax * x + ay * y; };
    return {at(r.x, r.y), at(r.x, r.y + r.w), at(r.x + r.z, r.y + r.w), at(r.x + r.z, r.y)};
}

}  // namespace engine
