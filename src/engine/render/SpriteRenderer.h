#pragma once
// A picture in the world (a skill picture on a gate, a marker over a head): a UI sprite (shape,
// colours, icon glyph, texture) on a quad of `size` world units at the object's position. By
// default a billboard that turns to face each camera as it draws; with faceCamera off it lies
// in the object's XY plane and reads correctly from the -Z side, like a sign (both faces show).
// Drawn with the blended objects: depth tested, fogged, behind nearer solids, not hiding what
// is drawn after it.
#include <array>

#include "engine/base/Math.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteRenderer final : public Component, public RenderList<SpriteRenderer> {
  public:
    ui::SpritePtr sprite;          // null draws a plain rectangle of `color`
    Color color = Color::White();  // tints the sprite
    Vec2 size{1.0f, 1.0f};         // world units, before the object's scale
    Vec2 pivot{0.5f, 0.5f};        // the point of the quad that sits on the object's position
    bool faceCamera = true;

    // The local rectangle of the quad (x, y, width, height) around the pivot.
    Vec4 LocalRect() const;
    // The quad's world corners for a camera of this rotation: bottom left, top left, top right,
    // bottom right (as seen facing the picture).
    std::array<Vec3, 4> WorldCorners(const Quat& cameraRotation) const;
    // The world vectors of one local unit along the quad's x and y, and its origin (the pivot).
    void Basis(const Quat& cameraRotation, Vec3& origin, Vec3& axisX, Vec3& axisY) const;

    void OnEnable() override { Join(this); }
    void OnDisable() override { Leave(); }
};

}  // namespace engine
