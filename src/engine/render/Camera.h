#pragma once
// A perspective camera. View and projection follow the engine's left-handed convention (glm's
// LH functions, depth -1..1 as OpenGL): view space has +X right, +Y up, +Z forward.
// Viewport points are 0..1 from the bottom left with z the distance along the camera's forward
// axis; screen points are pixels of the Screen size, origin bottom left.
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/PhysicsWorld.h"  // Ray, shared with the ray casts
#include "engine/render/RenderList.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly };

class Camera final : public Component, public RenderList<Camera> {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Cameras draw in increasing depth; a later one draws over an earlier one.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color::Hex(0x31475e);
    // Objects whose layer bit is not in the mask are not drawn by this camera.
    unsigned cullingMask = ~0u;
    // Width over height; 0 takes the target's (the texture's, or the Screen's).
    float aspectOverride = 0.0f;
    // When set, the camera draws into this texture instead of the screen (before the screen
    // cameras), and its pixel size and screen points are the texture's.
    std::shared_ptr<RenderTexture> targetTexture;

    // The enabled camera tagged "MainCamera", else the first enabled one that draws to the
    // screen (else the first enabled one); nullptr if none.
    static Camera* main();
    // Enabled cameras on active objects, sorted by depth (stable).
    static std::vector<Camera*> allCameras();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // From the near plane through the point, away from the camera.
    Ray ViewportPointToRay(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;

    void OnEnable() override { Join(this); }
    void OnDisable() override { Leave(); }
};

}  // namespace engine
