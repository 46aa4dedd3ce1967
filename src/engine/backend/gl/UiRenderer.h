#pragma once
// Draws the UI model over the 3D view: every canvas's images (plain, gradient, rounded or round
// shapes, textures, icon glyphs, with horizontal, vertical or radial fill), texts (colour runs,
// alignment, wrapping, bold, the icon font), raw images and UI particles, in the event system's
// draw order,
// with the canvas groups' alpha. One vertex stream a frame, one draw call per texture change.
//
// Needs a current GL context for every call; the desktop renderer calls Draw after the 3D pass.
#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/gl/GlUtil.h"
#include "engine/backend/gl/PassProfiler.h"
#include "engine/backend/gl/TextAtlas.h"
#include "engine/base/Math.h"

namespace engine {

class World;
class RenderTexture;

namespace ui {
class Image;
class Text;
class RawImage;
class UiParticleSystem;
struct Rect;
struct Sprite;
}  // namespace ui

class UiRenderer {
  public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Compiles the shader and makes the buffers; false (logged) when the driver refuses.
    bool Init();
    // Frees the GL objects (before the context goes).
    void Release();

    // Draws the UI of the running world into the current framebuffer of this size (the
    // canvases' screen, in pixels). Leaves depth test, culling and blending as it found them.
    void Draw(World& world, int screenW, int screenH);

    // Finds the GL texture of a render texture (the desktop backend asks its 3D renderer);
    // raw images showing one draw nothing until it has one.
    std::function<GLuint(const RenderTexture&)> renderTextureLookup;
    // Where the UI pass's costs go when set (see PassProfiler).
    gl::PassProfiler* profiler = nullptr;

    int lastDrawCalls() const { return drawCalls_; }
    std::size_t lastVertexCount() const { return verts_.size(); }

  private:
    struct Vertex {
        float x, y;    // screen pixels
        float u, v;    // texture coordinates
        float lx, ly;  // pixels from the shape's centre (for rounded and round shapes)
        float hw, hh;  // half size of the shape in pixels
        float radius;  // corner radius in pixels
        float mode;    // 0 flat, 1 rounded rectangle, 2 ellipse, 3 glyph, 4 texture
        std::uint8_t r, g, b, a;
    };
    struct Batch {
        GLuint texture;
        GLint first;
        GLsizei count;
    };

    void AddImage(const ui::Image& image, float alpha);
    void AddParticles(const ui::UiParticleSystem& system, float alpha);
    // A sprite (or a plain colour) over rectangle r of a plane mapped to the screen by
    // toScreen, covering the triangle fan `fan` of r's unit square.
    void AddSprite(const Mat4& toScreen, const ui::Rect& r, const ui::Sprite* sp, const Color& base,
                   const std::vector<Vec2>& fan);
    void AddText(const ui::Text& text, float alpha);
    void AddRawImage(const ui::RawImage& image, float alpha);
    void AddIcon(char32_t icon, const Mat4& toScreen, Vec2 center, float em, const Color& color);
    void Emit(GLuint texture, const Vertex* v, std::size_t n);
    TextAtlas* Atlas(const char* path, float pixelSize);

    bool ready_ = false;
    GLuint program_ = 0;
    GLuint vao_ = 0;
    GLuint white_ = 0;
    GLint screenLoc_ = -1;
    GLint texLoc_ = -1;
    gl::StreamBuffer vbo_;
    int drawCalls_ = 0;

    // Scratch, kept between frames.
    std::vector<Vertex> verts_;
    std::vector<Batch> batches_;
    std::vector<GlyphQuad> quads_;
    std::string flat_;
};

}  // namespace engine
