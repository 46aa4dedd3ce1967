#pragma once
// Draws the UI model over the 3D view: every canvas's images (plain, gradient, rounded or round
// shapes, textures, icon glyphs, with horizontal, vertical or radial fill), texts (colour runs,
// alignment, wrapping, bold, the icon font), raw images and UI particles, in the event system's
// draw order,
// with the canvas groups' alpha. One vertex stream a frame, one draw call per change of texture or shape kind.
//
// Needs a current GL context for every call; the desktop renderer calls Draw after the 3D pass.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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

    // Compiles the shaders, makes the buffers and, with prewarmAtlases, builds and uploads the
    // text atlases; false (logged) when the driver refuses.
    bool Init();
    // Build every text atlas at Init (about half a second) rather than at the first frame that
    // shows each size: for a player's window, not for a short-lived one.
    bool prewarmAtlases = false;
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

    // What the pass may do to draw the same picture with less work; all on by default (off
    // draws every shape as given, for comparison).
    struct Settings {
        // A draw joins an earlier batch of its texture and shader when nothing drawn in
        // between overlaps it.
        bool mergeApart = true;
        // A rounded rectangle's inside (a corner radius from its edges) is drawn flat.
        bool flatInteriors = true;
        // A flat rectangle wholly under the next flat one is cut out beneath it and the two
        // colours go in one blend (the same colour to a level per channel).
        bool foldUnderlays = true;
    };
    Settings settings;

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
    struct Box {
        Vec2 lo, hi;
        // Touching counts: the test only has to be safe, not tight.
        bool Touches(const Box& o) const {
            return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y;
        }
    };
    struct Batch {
        GLuint texture = 0;
        int mode = 0;  // the vertices' mode: each has its own program
        std::vector<Vertex> verts;
        std::vector<Box> boxes;  // screen box of each draw added
        Box bounds{};            // of them all
        GLint first = 0;         // where the batch starts in the frame's vertex stream
        bool Overlaps(const Box& box) const;
    };
    // The last triangles emitted, when they were a flat, one-colour, screen-aligned rectangle
    // (its 6 vertices end batches_[batch]).
    struct FlatRect {
        std::size_t batch;
        Vec2 lo, hi;
        Vertex proto;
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
    // A flat quad (corners from the bottom left, counter-clockwise); folds in the flat
    // rectangle drawn just before when it lies under the whole quad.
    void EmitFlatBox(Vertex a, Vertex b, Vertex c, Vertex d);
    TextAtlas* Atlas(const char* path, float pixelSize);
    void PrewarmAtlases();

    static constexpr int kModes = 5;
    struct Program {
        GLuint id = 0;
        GLint screenLoc = -1;
        GLint texLoc = -1;
    };

    bool ready_ = false;
    std::array<Program, kModes> programs_{};
    GLuint vao_ = 0;
    GLuint white_ = 0;
    gl::StreamBuffer vbo_;
    int drawCalls_ = 0;

    // Scratch, kept between frames.
    std::vector<Vertex> verts_;
    std::vector<Batch> batches_;  // the first batchCount_ are this frame's
    std::size_t batchCount_ = 0;
    std::size_t lastBatch_ = 0;
    std::optional<FlatRect> lastFlat_;
    std::vector<GlyphQuad> quads_;
    std::string flat_;
};

}  // namespace engine
