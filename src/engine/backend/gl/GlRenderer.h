#pragma once
// Draws the world's render components with OpenGL 3.3 core (shaders kept to what OpenGL ES
// 3.0 also accepts). Cameras with a target texture draw first, each into its own framebuffer;
// then the screen cameras. Per camera, in depth order: the clear colour, opaque
// meshes instanced per mesh, the sky where they left the view empty, blended meshes back to
// front, world sprites, trails, particles and world texts.
// Lighting is per vertex (one directional light plus ambient), fog per pixel.
//
// Needs a current GL context for every call. Meshes are uploaded once per Mesh version and kept
// while the mesh lives.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/gl/GlUtil.h"
#include "engine/backend/gl/PassProfiler.h"
#include "engine/backend/gl/TextAtlas.h"
#include "engine/base/Math.h"

namespace engine {

class World;
class Camera;
class Mesh;
class TextMesh;
class TextAtlas;
class RenderTexture;
class SpriteRenderer;

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int culled = 0;
    int simplified = 0;  // mesh instances drawn as a simpler version (see MeshLod)
    int particles = 0;
    int glyphs = 0;
    int sprites = 0;  // world sprites drawn
};

class GlRenderer {
  public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the buffers; false (logged) when the driver refuses.
    bool Init();
    // Frees every GL object (before the context goes).
    void Release();

    // Draws every enabled camera: those with a target texture into it, the others into the
    // current framebuffer of this size.
    void Render(World& world, int width, int height);
    const RenderStats& stats() const { return stats_; }
    // Per-pass costs, off unless enabled (see PassProfiler).
    gl::PassProfiler& profiler() { return profiler_; }
    // The colour texture of what a camera drew into this render texture: the frame before's
    // picture while the camera draws every frame, else the last one; 0 before any camera did.
    // Rows run bottom-up, as GL draws them.
    GLuint TextureOf(const RenderTexture& texture) const;

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::uint64_t version = 0;
        std::weak_ptr<Mesh> owner;
        Vec3 center{0, 0, 0};  // bounding box and sphere in mesh space
        Vec3 extents{0, 0, 0};
        float radius = 0.0f;
    };
    // What one mesh instance needs from the CPU each frame.
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emission[4];  // rgb emission, a = unlit amount
    };
    struct Draw {
        GpuMesh* mesh;
        bool mirrored;
        bool fogged;      // some pixel may be fogged (else drawn by the program without fog)
        float depth;      // of the centre along the view, for blended instances
        float nearDepth;  // of the bounding sphere's near side, for opaque ordering
        float radius;     // of the bounding sphere in the world
        std::size_t instance;
    };
    struct Run {
        std::size_t begin, end;
        float nearest;
    };
    struct SpriteVertex {
        float x, y, z;
        float u, v;
        std::uint8_t r, g, b, a;
    };
    // A world sprite's vertex: the UI's shapes (distance-field edges, glyphs, textures) in 3D.
    struct BillboardVertex {
        float x, y, z;
        float u, v;
        float lx, ly;  // local units from the shape's centre
        float hw, hh;  // half size in local units
        float radius;  // corner radius in local units
        float mode;    // 0 flat, 1 rounded rectangle, 2 ellipse, 3 glyph, 4 texture
        std::uint8_t r, g, b, a;
    };
    struct BillboardBatch {
        GLuint texture;
        GLint first;
        GLsizei count;
    };
    struct ParticleDraw {
        Vec3 pos;
        float size;
        float rotation;
        Color color;
        bool round;
        float depth;
    };

    // The two framebuffers of a render texture (drawn in turn, see TextureOf), made or resized
    // as needed; null when the driver refuses them.
    struct GpuTarget {
        struct Buffer {
            GLuint fbo = 0, color = 0, depth = 0;
        };
        std::array<Buffer, 2> buffers;
        std::array<std::uint64_t, 2> drawnAt{0, 0};  // frame_ of each buffer's picture, 0 none
        std::uint64_t version = 0;
        std::weak_ptr<RenderTexture> owner;
        bool failed = false;
    };
    GpuTarget* Target(const std::shared_ptr<RenderTexture>& texture);
    void FreeTarget(GpuTarget& t);

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    void PurgeMeshes();
    void DrawCamera(const Camera& cam, bool first, int width, int height);
    void DrawSky(const Camera* cam);
    // `height`: of the target in pixels (simpler meshes are chosen by their size on it).
    void DrawMeshes(const Camera& cam, const Mat4& viewProj, bool sky, int height);
    void DrawBillboards(const Camera& cam, const Mat4& viewProj);
    void EmitBillboard(GLuint texture, const BillboardVertex* v, std::size_t n);
    void DrawSprites(const Camera& cam, const Mat4& viewProj);
    void DrawTexts(const Camera& cam, const Mat4& viewProj);
    void SetFogUniforms(GLuint program, const Vec3& cameraPos);
    void BindInstanceAttributes(std::size_t firstInstance);

    bool ready_ = false;
    GLuint meshProgram_ = 0, skyProgram_ = 0, spriteProgram_ = 0, textProgram_ = 0;
    GLuint clearMeshProgram_ = 0;  // meshes with no fogged pixel
    GLuint billboardProgram_ = 0;
    GLuint emptyVao_ = 0, spriteVao_ = 0, textVao_ = 0, billboardVao_ = 0;
    GLuint whiteTexture_ = 0;
    gl::StreamBuffer billboardBuffer_;
    gl::StreamBuffer instanceBuffer_;
    gl::StreamBuffer spriteBuffer_;
    gl::StreamBuffer spriteIndexBuffer_{GL_ELEMENT_ARRAY_BUFFER};
    gl::StreamBuffer textBuffer_;
    gl::StreamBuffer textIndexBuffer_{GL_ELEMENT_ARRAY_BUFFER};
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const RenderTexture*, GpuTarget> targets_;
    long framesSincePurge_ = 0;
    std::uint64_t frame_ = 0;  // Render calls so far
    TextAtlas* font_ = nullptr;
    bool fontTried_ = false;
    TextAtlas* iconFont_ = nullptr;
    bool iconFontTried_ = false;

    // Scratch, kept between frames so that steady frames allocate nothing.
    std::vector<Instance> instances_, orderedInstances_;
    std::vector<Draw> opaque_, blended_;
    std::vector<Run> runs_;
    std::vector<SpriteVertex> sprites_;
    std::vector<ParticleDraw> particleDraws_;
    std::vector<Vec3> trailPoints_;
    std::vector<float> trailFractions_;
    std::vector<std::pair<float, const TextMesh*>> textOrder_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<BillboardVertex> billboardVerts_;
    std::vector<BillboardBatch> billboardBatches_;
    std::vector<std::pair<float, const SpriteRenderer*>> billboardOrder_;
    std::size_t spriteIndexCapacity_ = 0;  // quads the index buffer covers
    std::size_t textIndexCapacity_ = 0;
    RenderStats stats_;
    gl::PassProfiler profiler_;
};

}  // namespace engine
