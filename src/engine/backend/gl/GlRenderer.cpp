/*
 * Draws what the cameras see with OpenGL: cameras with a target texture first, then those on the
 * screen. For each camera it clears, then draws opaque meshes, sky, blended meshes, world sprites,
 * trails with particles, and texts, an order that depth testing and blending rely on. Meshes and
 * render textures go to the GPU on first use, are cached by address, checked by a weak owner and a
 * version, and freed some time after their owner is gone. Init must succeed before Render draws.
 * The working lists are members refilled for each camera, so one camera must be finished before
 * the next begins.
 */
#include "engine/backend/gl/GlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/TextAtlas.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// =================================================================================================
// Shaders (GLSL 3.30 core / GLSL ES 3.00 common subset; the version line is added on compile)
// =================================================================================================

// Lit meshes: lighting per vertex keeps the fragment work of a software rasteriser small and
// gives the soft, even shading of a low-poly look; fog per pixel keeps big triangles right.
constexpr const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
out vec4 vColor;
out vec3 vEye;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    float ndl = dot(n, uToLight);
    // Mostly Lambert, with a little wrap so that the shadow side keeps its shape.
    float diffuse = 0.8 * max(ndl, 0.0) + 0.2 * (ndl * 0.5 + 0.5);
    vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y)
                              : mix(uAmbientEquator, uAmbientGround, -n.y);
    vec3 light = ambient + uLightColor * diffuse;
    vec4 base = iColor * aColor;
    vColor = vec4(base.rgb * mix(light, vec3(1.0), iEmission.a) + iEmission.rgb, base.a);
    vEye = world.xyz - uCameraPos;
}
)";

// Goes in front of the fragment shaders that fog. The mode travels as a float, so it is compared
// at half steps. Linear fog from 10 to 50 gives (20 - 10) / 40 = 0.25 at distance 20; the max
// avoids a division by zero when start and end are equal.
constexpr const char* kFogFS = R"(
uniform vec4 uFog;  // mode (0 off, 1 linear, 2 exp, 3 exp2), start, end, density
uniform vec3 uFogColor;
float FogAmount(float d) {
    if (uFog.x < 0.5) return 0.0;
    if (uFog.x < 1.5) return clamp((d - uFog.y) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    float k = uFog.w * d;
    if (uFog.x < 2.5) return 1.0 - exp(-k);
    return 1.0 - exp(-k * k);
}
)";

// Needs kFogFS in front of it. The eye vector is interpolated and its length taken per pixel,
// because a distance interpolated between far-apart vertices would be wrong in the middle of a big
// triangle.
constexpr const char* kMeshFS = R"(
in vec4 vColor;
in vec3 vEye;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vColor.rgb, uFogColor, FogAmount(length(vEye))), vColor.a);
}
)";

// The same where no pixel of the mesh is fogged (see DrawMeshes): a software rasteriser pays for
// the fog's interpolated eye vector and its distance at every pixel, about a quarter of a mesh
// pixel's cost.
constexpr const char* kClearMeshFS = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The sky: the part of the screen above the horizon. The gradient follows the elevation of the
// view ray (the bottom colour at the horizon, the top colour towards the zenith), so the horizon
// stays where the ground ends whatever the camera's pitch; with fog on, the horizon melts into
// the fog colour. Below the horizon the gradient is one colour (see SkyBelowHorizon), which the
// clear already gives. A touch of dither keeps 8-bit colour free of bands.
constexpr const char* kSkyVS = R"(
uniform vec3 uRayRight;    // camera right * tan(fov/2) * aspect
uniform vec3 uRayUp;       // camera up * tan(fov/2)
uniform vec3 uRayForward;  // camera forward
uniform vec2 uCorners[5];  // the polygon drawn, in clip space, as a fan
out vec3 vRay;
void main() {
    vec2 p = uCorners[gl_VertexID];
    vRay = uRayForward + p.x * uRayRight + p.y * uRayUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// e is the sine of the ray's elevation. The gradient reaches the top colour at e = 0.4 and eases
// out: e = 0.2 gives t = 0.5, then 1 - 0.5 * 0.5 = 0.75. The fog's share falls from full at the
// horizon to none at e = 0.09. A change to the colour at e = 0 has to be repeated in
// SkyBelowHorizon, or a seam shows at the horizon.
constexpr const char* kSkyFS = R"(
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec4 uHorizonFog;  // rgb fog colour, a = 1 with fog on
layout(location = 0) out vec4 fragColor;
void main() {
    float e = normalize(vRay).y;
    float t = clamp(e / 0.4, 0.0, 1.0);
    t = 1.0 - (1.0 - t) * (1.0 - t);
    vec3 sky = mix(uBottom, uTop, t);
    sky = mix(sky, uHorizonFog.rgb, uHorizonFog.a * (1.0 - smoothstep(0.0, 0.09, e)));
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    fragColor = vec4(sky + (noise - 0.5) / 255.0, 1.0);
}
)";

// Particles and trails: camera-facing quads; uv (0.5, 0.5) everywhere draws a solid square.
constexpr const char* kSpriteVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec2 vUv;
out vec4 vColor;
out vec3 vEye;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUv = aUv;
    vColor = aColor;
    vEye = aPos - uCameraPos;
}
)";

// r is 0 in the middle of the quad and 1 at the middle of its edges, so a round sprite fades from
// 0.6 outwards and its corners vanish. With uv fixed at 0.5, r stays 0 and the quad is solid.
constexpr const char* kSpriteFS = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vEye;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = vColor.a * (1.0 - smoothstep(0.6, 1.0, r));
    if (a < 0.004) discard;
    fragColor = vec4(mix(vColor.rgb, uFogColor, FogAmount(length(vEye))), a);
}
)";

// Paired with kSpriteVS. The atlas's red channel is the glyph's coverage and scales the alpha; the
// colour comes from the vertex alone.
constexpr const char* kTextFS = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vEye;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
    float a = vColor.a * texture(uAtlas, vUv).r;
    if (a < 0.004) discard;
    fragColor = vec4(mix(vColor.rgb, uFogColor, FogAmount(length(vEye))), a);
}
)";

// World sprites: the UI's shapes in the 3D view. Edges are cut from the distance field with a
// one-pixel soft edge found by screen derivatives (taken outside any branch, where they are
// defined), and fogged like everything else.
constexpr const char* kBillboardVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec2 vUv;
out vec2 vLocal;
out vec4 vShape;
out vec4 vColor;
out vec3 vEye;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUv = aUv;
    vLocal = aLocal;
    vShape = aShape;
    vColor = aColor;
    vEye = aPos - uCameraPos;
}
)";

// vShape carries half width, half height, corner radius and mode: 0 plain, 1 rounded rectangle, 2
// ellipse, 3 glyph coverage, 4 textured. d is negative inside the outline, and dividing it by
// fwidth turns it into pixels, so alpha goes from full to none over one pixel centred on the
// outline. The radius is held to the smaller half side, at which a rectangle's short ends become
// half circles.
constexpr const char* kBillboardFS = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vShape;
in vec4 vColor;
in vec3 vEye;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
    int mode = int(vShape.w + 0.5);
    vec2 b = max(vShape.xy, vec2(1e-5));
    float r = min(vShape.z, min(b.x, b.y));
    vec2 q = abs(vLocal) - b + r;
    float dRound = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float dEllipse = (length(vLocal / b) - 1.0) * min(b.x, b.y);
    float d = mode == 2 ? dEllipse : dRound;
    float edge = clamp(0.5 - d / max(fwidth(d), 1e-6), 0.0, 1.0);
    vec4 t = texture(uTex, vUv);
    vec4 c = vColor;
    if (mode == 1 || mode == 2) {
        c.a *= edge;
    } else if (mode == 3) {
        c.a *= t.r;
    } else if (mode == 4) {
        c *= t;
    }
    if (c.a < 0.004) discard;
    fragColor = vec4(mix(c.rgb, uFogColor, FogAmount(length(vEye))), c.a);
}
)";

// The interleaved layout of a mesh's vertex buffer, 28 bytes a vertex. GlRenderer::Upload hands
// these offsets to attributes 0 to 2, so a change here must be matched there and in kMeshVS.
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    std::uint8_t r, g, b, a;
};

// Clamps before scaling so that an overbright value saturates instead of wrapping round: 0.5 gives
// 128 and 1.7 gives 255.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

// Writes four bytes. Callers mostly pass the address of a vertex's r and count on g, b and a
// following it directly.
void SetColorBytes(std::uint8_t* out, const Color& c) {
    out[0] = ToByte(c.r);
    out[1] = ToByte(c.g);
    out[2] = ToByte(c.b);
    out[3] = ToByte(c.a);
}

// A name the linked program does not use gives -1, which the glUniform calls ignore without an
// error.
GLint Loc(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

// Like the other uniform setters here, this acts on the program in use, so glUseProgram(program)
// must come first.
void SetVec3(GLuint program, const char* name, const Vec3& v) {
    glUniform3f(Loc(program, name), v.x, v.y, v.z);
}
void SetColor3(GLuint program, const char* name, const Color& c, float k = 1.0f) {
    glUniform3f(Loc(program, name), c.r * k, c.g * k, c.b * k);
}

// Layer 3 passes when the mask has the bit of value 8. The range is tested first because shifting
// by a negative amount or by 32 and more is undefined.
bool InMask(unsigned mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

// Frustum planes (inward normals) from a view-projection matrix with -w..w clip space.
struct Frustum {
    // For a plane p, dot(p.xyz, point) + p.w is the signed distance of the point, positive on the
    // inner side.
    Vec4 planes[6];
    // glm indexes a matrix by column first, so r0 to r3 gather its rows. A point is inside the
    // left edge when -w <= x in clip space, which is dot(r3 + r0, point) >= 0; the other five
    // planes follow in the same way.
    explicit Frustum(const Mat4& m) {
        const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        // Dividing by the normal's length makes the distances world units, so they can be compared
        // with a radius. The lower bound avoids dividing by zero when a normal vanishes.
        for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-12f);
    }
    // Errs on the side of drawing: a sphere beyond a corner of the view may not lie wholly behind
    // any single plane, and is then kept.
    bool Outside(const Vec3& c, float radius) const {
        for (const Vec4& p : planes) {
            if (glm::dot(Vec3(p), c) + p.w < -radius) return true;
        }
        return false;
    }
    // A box given by its centre and its three half axes (world units): outside when it lies
    // wholly behind one plane. Tighter than the sphere around it for flat or long boxes.
    bool Outside(const Vec3& c, const glm::mat3& halfAxes) const {
        for (const Vec4& p : planes) {
            const Vec3 n(p);
            // How far the box extends along the normal is the sum of its projected half axes. Half
            // axes (2, 0, 0), (0, 1, 0) and (0, 0, 3) reach 1 along a normal of (0, 1, 0), where
            // the sphere around the box reaches about 3.74.
            const float reach = std::abs(glm::dot(n, halfAxes[0])) +
                                std::abs(glm::dot(n, halfAxes[1])) +
                                std::abs(glm::dot(n, halfAxes[2]));
            if (glm::dot(n, c) + p.w < -reach) return true;
        }
        return false;
    }
};

// Two triangles per quad of four vertices; the array object must be bound.
void UploadQuadIndices(gl::StreamBuffer& buffer, std::size_t quads) {
    // Quad 1 owns vertices 4 to 7 and gives 4, 5, 6, 4, 6, 7. The pattern depends on nothing but
    // the quad's number, so indices made for many quads also serve a smaller count.
    std::vector<std::uint32_t> idx;
    idx.reserve(quads * 6);
    for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(quads); ++q) {
        const std::uint32_t b = q * 4;
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    buffer.Upload(idx.data(), idx.size() * sizeof(std::uint32_t));
}

// The sky's colour wherever the view ray points at or below the horizon (kSkyFS with e <= 0,
// without its dither).
Color SkyBelowHorizon() {
    // At or below the horizon the shader mixes the fog in fully, so with fog on the skybox's
    // bottom colour does not show at all.
    const Color bottom =
        RenderSettings::skybox ? RenderSettings::skybox->bottomColor : Color::Black();
    const Color c = RenderSettings::fog ? RenderSettings::fogColor : bottom;
    return {c.r, c.g, c.b, 1.0f};
}

// The screen ([-1, 1] squared) cut to where a*x + b*y + c >= 0, as a convex polygon of at
// most five corners in order; empty where nothing of the screen is left.
std::vector<Vec2> ClipScreen(float a, float b, float c) {
    // Clips the square against one line by walking its edges. With a = 0, b = 1, c = 0 the upper
    // half remains: (1, 0), (1, 1), (-1, 1), (-1, 0).
    const Vec2 quad[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<Vec2> out;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = quad[i], q = quad[(i + 1) % 4];
        const float dp = a * p.x + b * p.y + c, dq = a * q.x + b * q.y + c;
        if (dp >= 0.0f) out.push_back(p);
        // An edge whose ends lie on different sides gets a corner at the crossing. One of dp and
        // dq is negative and the other is not, so their difference cannot be zero.
        if ((dp >= 0.0f) != (dq >= 0.0f)) out.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    // Fewer than three corners enclose no area; the empty result tells DrawSky to skip its draw.
    if (out.size() < 3) out.clear();
    return out;
}

// Opaque meshes whose bounding sphere is wider than this share of the far plane distance draw
// last (see DrawMeshes), ordered among themselves by their near side.
constexpr float kBackdropShareOfFar = 0.25f;
// Added to a backdrop's near depth to sort it last, so it must stay above the near depth an
// ordinary mesh can have.
constexpr float kBackdropOrder = 1e9f;

}  // namespace

// =================================================================================================
// Set-up
// =================================================================================================

GlRenderer::~GlRenderer() {
    // Most GL objects are deleted only while a context is current, so the renderer should be
    // destroyed before its context.
    Release();
}

// Needs a current GL context. A program that fails to compile comes back as 0; everything made so
// far is then released, and ready_ stays false, which keeps Render from drawing.
bool GlRenderer::Init() {
    const std::string fog = kFogFS;
    // The joined source is a temporary string, which lives until the end of this statement and so
    // through the whole compile call.
    meshProgram_ = gl::CompileProgram("mesh", kMeshVS, (fog + kMeshFS).c_str());
    clearMeshProgram_ = gl::CompileProgram("mesh without fog", kMeshVS, kClearMeshFS);
    skyProgram_ = gl::CompileProgram("sky", kSkyVS, kSkyFS);
    spriteProgram_ = gl::CompileProgram("sprite", kSpriteVS, (fog + kSpriteFS).c_str());
    textProgram_ = gl::CompileProgram("text", kSpriteVS, (fog + kTextFS).c_str());
    billboardProgram_ =
        gl::CompileProgram("world sprite", kBillboardVS, (fog + kBillboardFS).c_str());
    if (!meshProgram_ || !clearMeshProgram_ || !skyProgram_ || !spriteProgram_ || !textProgram_ ||
        !billboardProgram_) {
        Release();
        return false;
    }
    // A core profile refuses to draw without a vertex array bound. The sky takes its corners from
    // a uniform by gl_VertexID, so its array has no attributes.
    glGenVertexArrays(1, &emptyVao_);

    // Sprite and text vertices share one layout; each has its own array and buffers.
    auto makeQuadVao = [](GLuint& vao, gl::StreamBuffer& vbo, gl::StreamBuffer& ibo) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        // The attribute pointers below record whichever array buffer is bound at that moment, so
        // this upload, which is relied on to bind vbo, has to come before them.
        vbo.Upload(nullptr, 0);
        const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SpriteVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SpriteVertex, u)));
        glEnableVertexAttribArray(2);
        // Normalised, so the bytes 0 to 255 reach the shader as 0 to 1.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(SpriteVertex, r)));
        // The element buffer binding is stored in the vertex array, so the index buffer is
        // uploaded while the array is still bound.
        ibo.Upload(nullptr, 0);
        glBindVertexArray(0);
    };
    makeQuadVao(spriteVao_, spriteBuffer_, spriteIndexBuffer_);
    makeQuadVao(textVao_, textBuffer_, textIndexBuffer_);

    // World sprites have no index buffer: a quad is written out as six vertices, so that a batch
    // is a plain range for glDrawArrays.
    glGenVertexArrays(1, &billboardVao_);
    glBindVertexArray(billboardVao_);
    billboardBuffer_.Upload(nullptr, 0);
    {
        const auto stride = static_cast<GLsizei>(sizeof(BillboardVertex));
        auto attrib = [&](GLuint loc, GLint n, GLenum type, GLboolean norm, std::size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, type, norm, stride,
                                  reinterpret_cast<const void*>(offset));
        };
        attrib(0, 3, GL_FLOAT, GL_FALSE, offsetof(BillboardVertex, x));
        attrib(1, 2, GL_FLOAT, GL_FALSE, offsetof(BillboardVertex, u));
        attrib(2, 2, GL_FLOAT, GL_FALSE, offsetof(BillboardVertex, lx));
        // Reads four floats starting at hw: half width, half height, radius and mode. They must
        // stay next to each other, in this order, to match aShape.
        attrib(3, 4, GL_FLOAT, GL_FALSE, offsetof(BillboardVertex, hw));
        attrib(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(BillboardVertex, r));
    }
    glBindVertexArray(0);
    // Flat shapes sample a white texel, so every batch binds something valid.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without them the texture would be incomplete
    // and read as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    instanceBuffer_.Upload(nullptr, 0);
    gl::CheckErrors("renderer init");
    ready_ = true;
    return true;
}

// Also runs after a failed Init, when some names are still 0, hence the checks. The names are
// zeroed and the maps cleared at the end, so a second call finds nothing left to delete. Without a
// context the names are just forgotten, since no GL call can be made.
void GlRenderer::Release() {
    const bool haveContext = SDL_GL_GetCurrentContext() != nullptr;
    if (haveContext) {
        // A mesh refused by GlRenderer::Upload may have a vertex array but no buffers;
        // glDeleteBuffers ignores the zeros.
        for (auto& [key, g] : meshes_) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
        for (GLuint* p : {&meshProgram_, &clearMeshProgram_, &skyProgram_, &spriteProgram_,
                          &textProgram_, &billboardProgram_}) {
            if (*p) glDeleteProgram(*p);
        }
        for (GLuint* v : {&emptyVao_, &spriteVao_, &textVao_, &billboardVao_}) {
            if (*v) glDeleteVertexArrays(1, v);
        }
        if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    }
    if (haveContext) {
        for (auto& [key, t] : targets_) FreeTarget(t);
    }
    targets_.clear();
    meshes_.clear();
    meshProgram_ = clearMeshProgram_ = skyProgram_ = spriteProgram_ = textProgram_ = 0;
    billboardProgram_ = 0;
    emptyVao_ = spriteVao_ = textVao_ = billboardVao_ = 0;
    whiteTexture_ = 0;
    billboardBuffer_.Release();
    instanceBuffer_.Release();
    profiler_.Release();
    spriteBuffer_.Release();
    spriteIndexBuffer_.Release();
    textBuffer_.Release();
    textIndexBuffer_.Release();
    ready_ = false;
}

// =================================================================================================
// Meshes on the GPU
// =================================================================================================

GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    // A mesh not seen before gets a blank entry here, whose vao of 0 fails the test below. The
    // weak owner catches a new mesh allocated at a dead one's address, and the version catches an
    // edit to the same mesh.
    GpuMesh& g = meshes_[mesh.get()];
    if (g.vao != 0 && g.owner.lock() == mesh && g.version == mesh->version()) {
        // A mesh that was refused or has no indices is remembered with a count of 0 and gives
        // null, which makes the caller skip it.
        return g.indexCount > 0 ? &g : nullptr;
    }
    // Recorded before the check, so that a faulty mesh matches its entry next time and is not
    // validated again each frame.
    g.owner = mesh;
    g.version = mesh->version();
    const std::string problem = mesh->Validate();
    if (!problem.empty()) {
        // Logged once per version; the mesh is skipped until it is fixed.
        Log::Error("mesh '" + mesh->name + "' is not drawn: " + problem);
        g.indexCount = 0;
        // Needed even for a refused mesh: with vao still 0 the test at the top would fail and the
        // error would be logged every frame.
        if (g.vao == 0) glGenVertexArrays(1, &g.vao);
        return nullptr;
    }
    if (g.vao == 0) glGenVertexArrays(1, &g.vao);
    if (g.vbo == 0) glGenBuffers(1, &g.vbo);
    if (g.ibo == 0) glGenBuffers(1, &g.ibo);

    // Normals, and colours where present, are read at each position's index, so this relies on
    // Validate to refuse lists of unequal length.
    std::vector<MeshVertex> verts(mesh->positions.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const Vec3& p = mesh->positions[i];
        const Vec3& n = mesh->normals[i];
        // White is the neutral default, because the shader multiplies the vertex colour by the
        // material's.
        verts[i] = {p.x, p.y, p.z, n.x, n.y, n.z, 255, 255, 255, 255};
        if (!mesh->colors.empty()) SetColorBytes(&verts[i].r, mesh->colors[i]);
    }
    const Bounds b = mesh->bounds();
    g.center = b.center;
    g.extents = b.extents;
    // The half diagonal of the box: extents (3, 4, 0) give 5. This is in mesh units; DrawMeshes
    // multiplies it by the object's scale.
    g.radius = glm::length(b.extents);
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());

    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)),
                 verts.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, r)));
    // Attributes 3 to 11 advance once per instance instead of once per vertex. Their pointers are
    // not set here but by BindInstanceAttributes before each draw, because the starting instance
    // differs.
    for (GLuint a = 3; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Bound while the vertex array is, so that the array remembers it and a draw needs to bind
    // nothing but the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return g.indexCount > 0 ? &g : nullptr;
}

// =================================================================================================
// Render textures
// =================================================================================================

GlRenderer::GpuTarget* GlRenderer::Target(const std::shared_ptr<RenderTexture>& texture) {
    // For a new entry the owner is empty and so differs from the texture; the branch below then
    // sets it up, and FreeTarget finds only zero names.
    GpuTarget& t = targets_[texture.get()];
    if (t.owner.lock() != texture) {
        // A new texture (or a new one at a freed one's address).
        FreeTarget(t);
        t = GpuTarget{};
        t.owner = texture;
    }
    // With the version unchanged, either the storage is ready or an earlier attempt failed and is
    // not repeated. A fresh entry whose version happens to match has no framebuffer yet and goes
    // on to be built.
    if (t.version == texture->version()) {
        if (t.failed) return nullptr;
        if (t.buffers[0].fbo != 0) return &t;
    }
    t.failed = false;
    t.drawnAt = {0, 0};  // new storage holds no picture yet
    const GLsizei w = texture->width(), h = texture->height();
    GLenum status = GL_FRAMEBUFFER_COMPLETE;
    // There are two buffers so that the UI can show one picture while the next is drawn into the
    // other (see TextureOf).
    for (GpuTarget::Buffer& b : t.buffers) {
        if (b.fbo == 0) {
            glGenFramebuffers(1, &b.fbo);
            glGenTextures(1, &b.color);
            glGenRenderbuffers(1, &b.depth);
        }
        glBindTexture(GL_TEXTURE_2D, b.color);
        // After a change of size the names are kept and their storage is replaced, so this path
        // serves both creation and resizing.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamped, so that linear filtering at the border does not blend in the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
        const GLenum st = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Keeps a failure of either buffer, even if the other is complete, because frames
        // alternate between them.
        if (st != GL_FRAMEBUFFER_COMPLETE) status = st;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    t.version = texture->version();
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Logged once; the camera draws nothing until the texture changes size.
        Log::Error("render texture '" + texture->name + "' (" + std::to_string(w) + "x" +
                   std::to_string(h) + ") cannot be drawn into: framebuffer status " +
                   std::to_string(status));
        FreeTarget(t);
        // With the flag set and the version recorded, later calls return null near the top until
        // the texture's version changes.
        t.failed = true;
        t.version = texture->version();
        return nullptr;
    }
    return &t;
}

// Needs a current context. Names are reset to zero, so freeing twice does nothing the second time.
// The owner, version and failed flag are left to the caller.
void GlRenderer::FreeTarget(GpuTarget& t) {
    for (GpuTarget::Buffer& b : t.buffers) {
        if (b.fbo) glDeleteFramebuffers(1, &b.fbo);
        if (b.color) glDeleteTextures(1, &b.color);
        if (b.depth) glDeleteRenderbuffers(1, &b.depth);
        b = GpuTarget::Buffer{};
    }
    t.drawnAt = {0, 0};
}

GLuint GlRenderer::TextureOf(const RenderTexture& texture) const {
    // Looks the texture up without adding an entry. An entry left by a dead texture at the same
    // address fails the owner test. A result of 0 means that there is no picture to show.
    const auto it = targets_.find(&texture);
    if (it == targets_.end() || it->second.owner.lock().get() != &texture) return 0;
    const GpuTarget& t = it->second;
    // drawnAt holds frame numbers, with 0 for not drawn yet. {7, 8} makes buffer 1 the latest and
    // buffer 0 the one of the frame before, so buffer 0 is shown. {3, 8} means that the camera
    // paused in between, so buffer 1 is shown.
    const int last = t.drawnAt[0] >= t.drawnAt[1] ? 0 : 1;
    if (t.drawnAt[last] == 0) return 0;
    // The picture of the frame before, while the camera draws every frame: showing it never
    // waits for this frame's drawing (a software renderer would finish that first). Else the
    // picture just drawn, never one left from an earlier showing.
    const int before = 1 - last;
    if (t.drawnAt[before] != 0 && t.drawnAt[before] + 1 == t.drawnAt[last])
        return t.buffers[static_cast<std::size_t>(before)].color;
    return t.buffers[static_cast<std::size_t>(last)].color;
}

// Frees render targets as well as meshes whose owners are gone; until it runs they keep their GPU
// memory. erase returns the next entry, so the iterator is advanced by hand only where nothing is
// erased.
void GlRenderer::PurgeMeshes() {
    framesSincePurge_ = 0;
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.owner.expired()) {
            FreeTarget(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            if (it->second.vbo) glDeleteBuffers(1, &it->second.vbo);
            if (it->second.ibo) glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Points the instance attributes at instance number first. Moving the pointers does the work of a
// base instance, which contexts at the level of these shaders do not offer. The mesh's vertex
// array must be bound, as the pointers are stored in it.
void GlRenderer::BindInstanceAttributes(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    // A mat4 takes four attribute slots, one per column: column 2 starts 2 * 4 * 4 = 32 bytes into
    // model and goes to location 5.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + i * 4 * sizeof(float)));
    // The normal matrix has three columns of three packed floats, 12 bytes apart.
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(7 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normal) + i * 3 * sizeof(float)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
}

// =================================================================================================
// Frame
// =================================================================================================

void GlRenderer::Render(World& /*world*/, int width, int height) {
    // Cleared before the ready test, so a renderer that cannot draw reports zeros. The counts then
    // add up over the frame's cameras.
    stats_ = {};
    if (!ready_) return;
    // Raised before any target is stamped, because a stamp of 0 means that a buffer has not been
    // drawn.
    ++frame_;
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the engine's meshes wind clockwise seen from the front
    glCullFace(GL_BACK);

    const std::vector<Camera*> cams = Camera::allCameras();
    // Pictures first, so that the UI of this frame has one to show (see TextureOf).
    bool onScreen = false;
    for (const Camera* cam : cams) {
        if (!cam->targetTexture) {
            onScreen = true;
            continue;
        }
        GpuTarget* target = Target(cam->targetTexture);
        if (!target) continue;
        // Into the buffer holding the older picture (a second camera on the same texture in
        // this frame draws over the first's, as one buffer did).
        std::size_t into = target->drawnAt[0] <= target->drawnAt[1] ? 0 : 1;
        // With {7, 8} in frame 9 the first camera takes buffer 0. A second one on the same texture
        // then sees {9, 8} and would pick buffer 1 as the older, but finds buffer 0 stamped with
        // this frame and returns to it.
        if (target->drawnAt[1 - into] == frame_) into = 1 - into;
        target->drawnAt[into] = frame_;
        glBindFramebuffer(GL_FRAMEBUFFER, target->buffers[into].fbo);
        glViewport(0, 0, cam->targetTexture->width(), cam->targetTexture->height());
        profiler_.Begin("pictures");
        // Passing true for first makes a camera with a target texture clear the colour even when
        // its flag is DepthOnly.
        DrawCamera(*cam, true, cam->targetTexture->width(), cam->targetTexture->height());
        profiler_.End();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The viewport is global GL state, so it goes back to the screen's size before anything
        // else draws.
        glViewport(0, 0, width, height);
    }
    if (!onScreen) {
        // Nothing looks at the world: show the sky (or black) rather than stale pixels.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The sky is drawn at depth 1, equal to what the clear left, and so covers the whole
        // screen.
        if (RenderSettings::skybox) DrawSky(nullptr);
    }
    bool first = true;
    for (const Camera* cam : cams) {
        if (cam->targetTexture) continue;
        DrawCamera(*cam, first, width, height);
        // From here on a DepthOnly camera keeps the colours beneath it, as an overlay needs.
        first = false;
    }
    // Puts back the state changed during the pass, including GL's default counter-clockwise front
    // face, so that drawing which follows does not inherit it.
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    profiler_.CountFrame();
    // Entries of dead meshes and textures linger for up to 300 rendered frames; the owner checks
    // keep them from being used in the meantime.
    if (++framesSincePurge_ >= 300) PurgeMeshes();
    gl::CheckErrors("render");
}

void GlRenderer::DrawCamera(const Camera& cam, bool first, int /*width*/, int height) {
    // glClear respects the depth mask: with depth writes off, the clear below would leave the old
    // depth in place.
    glDepthMask(GL_TRUE);
    // Without a skybox set, a Skybox camera falls back to its own background colour.
    const bool sky = cam.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox;
    // The first camera clears the colour even with DepthOnly, or the previous frame would show
    // through.
    if (cam.clearFlags == CameraClearFlags::DepthOnly && !first) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        // A picture keeps the background's alpha, so that a clear background lets the UI
        // behind the view show around the models; the screen is always opaque.
        // Under a sky, the clear gives its colour below the horizon (see DrawSky).
        const Color bg = sky ? SkyBelowHorizon() : cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, cam.targetTexture ? bg.a : 1.0f);
        profiler_.Begin("clear");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        profiler_.End();
    }
    // The sky goes after the opaque meshes, depth-tested at the far plane, so that only the
    // pixels left uncovered pay for it (a software rasteriser counts every pixel).
    const Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    // Gets the sky flag because the sky has to be drawn between the opaque and the blended meshes.
    DrawMeshes(cam, viewProj, sky, height);
    // World sprites, particles and texts are tested against the depth of the opaque meshes but
    // write none themselves. Between these groups the later one therefore covers the earlier,
    // whatever their distances.
    profiler_.Begin("world sprites");
    DrawBillboards(cam, viewProj);
    profiler_.End();
    profiler_.Begin("particles");
    DrawSprites(cam, viewProj);
    profiler_.End();
    profiler_.Begin("world texts");
    DrawTexts(cam, viewProj);
    profiler_.End();
}

void GlRenderer::DrawSky(const Camera* cam) {
    // At the far plane: drawn where the depth buffer still holds its cleared value.
    glEnable(GL_DEPTH_TEST);
    // kSkyVS sets z equal to w, which is depth 1, the cleared value. A strict less-than test would
    // reject the sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram_);
    // Without a camera: a level view with a 60 degree field.
    Vec3 right(0.577f, 0, 0), up(0, 0.577f, 0), fwd(0, 0, 1);
    if (cam) {
        // The clamp keeps the tangent finite and above zero: it grows without limit as the field
        // nears 180 degrees.
        const float tanHalf =
            std::tan(glm::radians(Mathf::Clamp(cam->fieldOfView, 1e-3f, 179.0f)) * 0.5f);
        // The axes are scaled so that a screen point p in -1..1 has the ray fwd + p.x * right +
        // p.y * up, which is how kSkyVS combines them.
        right = cam->transform().right() * (tanHalf * cam->aspect());
        up = cam->transform().up() * tanHalf;
        fwd = cam->transform().forward();
    }
    // Only the screen above the horizon (where the ray's y is positive) differs from the colour
    // the clear left; without a camera, the whole screen.
    const std::vector<Vec2> corners =
        cam ? ClipScreen(right.y, up.y, fwd.y) : ClipScreen(0.0f, 0.0f, 1.0f);
    // The ray's y at a screen point is p.x * right.y + p.y * up.y + fwd.y, the line the screen was
    // clipped to. A camera looking steeply down has no horizon in view and nothing to draw, but
    // the depth writes turned off above must still come back on.
    if (corners.empty()) {
        glDepthMask(GL_TRUE);
        return;
    }
    SetVec3(skyProgram_, "uRayRight", right);
    SetVec3(skyProgram_, "uRayUp", up);
    SetVec3(skyProgram_, "uRayForward", fwd);
    // The corners are packed pairs of floats, so the address of the first x serves for the whole
    // array. uCorners has room for the five that ClipScreen can return.
    glUniform2fv(Loc(skyProgram_, "uCorners"), static_cast<GLsizei>(corners.size()), &corners[0].x);
    // Callers test that a skybox is set before they ask for the sky; there is no check here.
    SetColor3(skyProgram_, "uTop", RenderSettings::skybox->topColor);
    SetColor3(skyProgram_, "uBottom", RenderSettings::skybox->bottomColor);
    const Color& f = RenderSettings::fogColor;
    glUniform4f(Loc(skyProgram_, "uHorizonFog"), f.r, f.g, f.b, RenderSettings::fog ? 1.0f : 0.0f);
    // The corners form a convex polygon in order, so a fan from the first one fills it without
    // gaps or overlap.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(corners.size()));
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

// The program must already be in use, because glUniform calls act on the current one.
void GlRenderer::SetFogUniforms(GLuint program, const Vec3& cameraPos) {
    float mode = 0.0f;
    if (RenderSettings::fog) {
        // These numbers must agree with the thresholds in kFogFS, where for instance 1.0 falls
        // between 0.5 and 1.5 and selects linear fog.
        mode = RenderSettings::fogMode == FogMode::Linear        ? 1.0f
               : RenderSettings::fogMode == FogMode::Exponential ? 2.0f
                                                                 : 3.0f;
    }
    glUniform4f(Loc(program, "uFog"), mode, RenderSettings::fogStartDistance,
                RenderSettings::fogEndDistance, RenderSettings::fogDensity);
    SetColor3(program, "uFogColor", RenderSettings::fogColor);
    SetVec3(program, "uCameraPos", cameraPos);
}

// ---- meshes ------------------------------------------------------------------------------------

void GlRenderer::DrawMeshes(const Camera& cam, const Mat4& viewProj, bool sky, int height) {
    const Frustum frustum(viewProj);
    // Screen pixels covered by one world unit at unit depth, for choosing simpler meshes.
    const float tanHalf =
        std::tan(glm::radians(Mathf::Clamp(cam.fieldOfView, 1e-3f, 179.0f)) * 0.5f);
    // A height of 1280 and a 60 degree field give 640 / 0.577, about 1109 pixels. Dividing by a
    // depth gives the size there: about 111 pixels at depth 10.
    const float pixelsAtUnitDepth = 0.5f * static_cast<float>(height) / tanHalf;
    // Used as a divisor's lower limit below, so it must stay above zero even if the camera's own
    // value is 0.
    const float nearPlane = std::max(cam.nearClipPlane, 1e-3f);
    const Vec3 camPos = cam.transform().position();
    const Vec3 camFwd = cam.transform().forward();
    // Linear fog starts at a distance: a mesh wholly nearer (its bounding sphere's far side,
    // with a margin for rounding) has a fog amount of exactly 0 at every pixel and is drawn
    // without fog, the same picture for less. Without fog every mesh is.
    const bool fogOn = RenderSettings::fog;
    // A start of 20 gives 20 * 0.999 - 0.01 = 19.97. The -1 lies below any distance, so with
    // exponential fog no mesh counts as clear of it.
    const float clearUpTo = fogOn && RenderSettings::fogMode == FogMode::Linear
                                ? RenderSettings::fogStartDistance * 0.999f - 0.01f
                                : -1.0f;
    instances_.clear();
    opaque_.clear();
    blended_.clear();
    profiler_.Begin("mesh list");

    for (MeshRenderer* r : MeshRenderer::Active()) {
        if (!r->mesh || !r->sharedMaterial) continue;
        if (!InMask(cam.cullingMask, r->gameObject().layer)) continue;
        // Comes before culling because the bounds tested below are stored with the GPU mesh.
        GpuMesh* g = Upload(r->mesh);
        if (!g) continue;
        const Mat4 m = r->transform().localToWorldMatrix();
        const glm::mat3 m3(m);
        // The largest axis scale keeps the sphere around the mesh when the axes differ: a scale of
        // (1, 3, 1) triples the radius.
        const float scale = std::max({glm::length(m3[0]), glm::length(m3[1]), glm::length(m3[2])});
        const Vec3 centre = Vec3(m * Vec4(g->center, 1.0f));
        // The cheap sphere test goes first; the tighter box test is worked out only for what
        // passes it.
        if (frustum.Outside(centre, g->radius * scale) ||
            frustum.Outside(centre, glm::mat3(m3[0] * g->extents.x, m3[1] * g->extents.y,
                                              m3[2] * g->extents.z))) {
            ++stats_.culled;
            continue;
        }
        const float depth = glm::dot(centre - camPos, camFwd);
        // Measured at the bounding sphere's near side, so a simpler mesh is never chosen for
        // a shape larger on screen than its outline allows.
        if (!r->mesh->lods.items.empty()) {
            // The near side falls to zero or below when the camera is close to the sphere or
            // inside it, so it is held at the near plane before dividing.
            const float nearSide = std::max(depth - g->radius * scale, nearPlane);
            // The argument is the number of pixels one mesh unit covers at the near side: a scale
            // of 2 with 1109 pixels at unit depth and a near side of 20 gives about 111.
            if (const MeshLod* lod = r->mesh->LodFor(scale * pixelsAtUnitDepth / nearSide)) {
                // If the simpler mesh cannot be drawn, the full one stays in place.
                if (GpuMesh* simpler = Upload(lod->mesh)) g = simpler;
                ++stats_.simplified;
            }
        }
        const Material& mat = *r->sharedMaterial;
        Instance inst{};
        std::copy_n(glm::value_ptr(m), 16, inst.model);
        // Under uneven scale, the model matrix itself would tilt normals off the surface; its
        // inverse transpose keeps them perpendicular. The shader normalises the result.
        const glm::mat3 nm = glm::inverseTranspose(m3);
        std::copy_n(glm::value_ptr(nm), 9, inst.normal);
        inst.color[0] = mat.color.r;
        inst.color[1] = mat.color.g;
        inst.color[2] = mat.color.b;
        inst.color[3] = mat.color.a;
        inst.emission[0] = mat.emission.r;
        inst.emission[1] = mat.emission.g;
        inst.emission[2] = mat.emission.b;
        // The unlit share travels in the emission's alpha: kMeshVS mixes the light towards white
        // by it, so 1 shows the base colour unshaded and 0 lights it fully.
        inst.emission[3] = Mathf::Clamp01(mat.unlit);
        // Measured as a distance from the camera, not as depth along the view, because the shader
        // fogs by the length of the eye vector.
        const bool fogged = fogOn && glm::length(centre - camPos) + g->radius * scale > clearUpTo;
        // Keeps a pointer into meshes_ while later uploads may add entries, so that container must
        // keep its elements in place on insertion. A negative determinant means a mirrored object,
        // whose triangles wind the other way.
        const Draw d{g,
                     glm::determinant(m3) < 0.0f,
                     fogged,
                     depth,
                     depth - g->radius * scale,
                     g->radius * scale,
                     instances_.size()};
        // The draw above took the list's size as its index, so the instance has to be added after
        // it. An index stays right when the list grows and moves.
        instances_.push_back(inst);
        (mat.transparent() ? blended_ : opaque_).push_back(d);
    }
    stats_.meshInstances += static_cast<int>(instances_.size());
    profiler_.End();
    // With no mesh in view the sky is still due, as the clear gave just the colour below the
    // horizon.
    if (instances_.empty()) {
        if (sky) DrawSky(&cam);
        return;
    }

    // Opaque grouped by mesh (one instanced draw each), blended back to front.
    std::sort(opaque_.begin(), opaque_.end(), [](const Draw& a, const Draw& b) {
        // Ordering by address has no meaning of its own; it brings equal meshes together. Mirrored
        // and fogged objects are kept apart because they need another winding or another program,
        // which cannot change within one draw.
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.mirrored != b.mirrored ? a.mirrored < b.mirrored : a.fogged < b.fogged;
    });
    // Sorted by the depth of the centre, since blending gives the right picture only when farther
    // surfaces are drawn first.
    std::sort(blended_.begin(), blended_.end(),
              [](const Draw& a, const Draw& b) { return a.depth > b.depth; });
    // Instances are copied in drawing order, opaque before blended, so a run of draws is an
    // unbroken range of the buffer. The blended part starts at opaque_.size(), the offset passed
    // to drawRuns.
    std::vector<Instance>& ordered = orderedInstances_;
    ordered.clear();
    for (const Draw& d : opaque_) ordered.push_back(instances_[d.instance]);
    for (const Draw& d : blended_) ordered.push_back(instances_[d.instance]);
    instanceBuffer_.Upload(ordered.data(), ordered.size() * sizeof(Instance));

    // Both mesh programs get the camera and the light; the fogged one also the fog.
    const Light* sun = Light::main();
    const float ai = RenderSettings::ambientIntensity;
    for (const GLuint program : {clearMeshProgram_, meshProgram_}) {
        glUseProgram(program);
        glUniformMatrix4fv(Loc(program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        // The shader wants the direction towards the light, hence the minus sign. Without a light
        // the direction is just a valid unit vector, as the light's colour is then zero.
        SetVec3(program, "uToLight", sun ? -sun->direction() : Vec3(0, 1, 0));
        SetColor3(program, "uLightColor", sun ? sun->color : Color::Black(),
                  sun ? sun->intensity : 0.0f);
        if (RenderSettings::ambientMode == AmbientMode::Trilight) {
            SetColor3(program, "uAmbientSky", RenderSettings::ambientSkyColor, ai);
            SetColor3(program, "uAmbientEquator", RenderSettings::ambientEquatorColor, ai);
            SetColor3(program, "uAmbientGround", RenderSettings::ambientGroundColor, ai);
        } else {
            // One flat ambient colour is given as sky, equator and ground alike, so the shader's
            // mix by the normal changes nothing.
            for (const char* n : {"uAmbientSky", "uAmbientEquator", "uAmbientGround"})
                SetColor3(program, n, RenderSettings::ambientLight, ai);
        }
    }
    // Works because meshProgram_ comes last in the list above and is therefore still in use;
    // reordering that list would send the fog to the wrong program.
    SetFogUniforms(meshProgram_, camPos);
    GLuint bound = meshProgram_;

    // Runs of one mesh become one instanced draw. Opaque runs go nearest first so that depth
    // testing spares the pixels hidden behind them; blended ones keep their back-to-front order.
    // Backdrops (ground, terrain: a bounding sphere of a large part of the view's depth) go
    // after everything else: their near side is always close, yet most of what stands on them
    // is in front of most of their pixels. A software rasteriser then shades about 40% fewer
    // opaque pixels in a level.
    const float backdropRadius = kBackdropShareOfFar * cam.farClipPlane;
    const auto order = [&](const Draw& d) {
        return d.radius > backdropRadius ? kBackdropOrder + d.nearDepth : d.nearDepth;
    };
    // Cuts a sorted list into runs of neighbours that can share a draw, then draws them; offset is
    // where the list starts in the instance buffer. Only neighbours are joined: blended meshes A,
    // A, B, A make three runs, which preserves their order by depth.
    auto drawRuns = [&](const std::vector<Draw>& draws, std::size_t offset, bool nearFirst) {
        runs_.clear();
        for (std::size_t i = 0; i < draws.size();) {
            std::size_t j = i + 1;
            float nearest = order(draws[i]);
            while (j < draws.size() && draws[j].mesh == draws[i].mesh &&
                   draws[j].mirrored == draws[i].mirrored && draws[j].fogged == draws[i].fogged) {
                // A run is placed by its nearest member, so a mesh used both near and far is drawn
                // early.
                nearest = std::min(nearest, order(draws[j]));
                ++j;
            }
            runs_.push_back({i, j, nearest});
            i = j;
        }
        if (nearFirst) {
            std::sort(runs_.begin(), runs_.end(),
                      [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
        }
        const bool perDraw = profiler_.perDraw();
        for (const Run& r : runs_) {
            // The members of a run agree in mesh, winding and fog, so the first one speaks for the
            // rest.
            const Draw& d = draws[r.begin];
            if (perDraw) {
                const std::shared_ptr<Mesh> m = d.mesh->owner.lock();
                profiler_.Begin((nearFirst ? "o " : "b ") + (m ? m->name : std::string("?")) +
                                (d.fogged ? "" : " (no fog)"));
            }
            const GLuint program = d.fogged ? meshProgram_ : clearMeshProgram_;
            // bound outlives a single call of this lambda and must match the program really in
            // use, so code that switches programs in between has to restore it.
            if (program != bound) {
                glUseProgram(program);
                bound = program;
            }
            glBindVertexArray(d.mesh->vao);
            // Comes after binding the vertex array, which stores these pointers, and starts at the
            // run's first instance.
            BindInstanceAttributes(offset + r.begin);
            // Mirroring reverses the winding; without the switch, culling would remove the front
            // faces and show the insides.
            glFrontFace(d.mirrored ? GL_CCW : GL_CW);
            glDrawElementsInstanced(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(r.end - r.begin));
            ++stats_.drawCalls;
            if (perDraw) profiler_.End();
        }
    };
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // With timing per draw each run opens its own section in drawRuns, so the section for the
    // whole pass is left out.
    if (!profiler_.perDraw()) profiler_.Begin("opaque");
    drawRuns(opaque_, 0, true);
    if (!profiler_.perDraw()) profiler_.End();
    // The opaque pixels are most of a frame's fragment work: a software rasteriser starts on
    // them now, while the rest of the frame is set up, instead of at the buffer swap.
    glFlush();
    // ClipScreen returns its corners counter-clockwise while front faces are clockwise at this
    // point, so culling would remove the sky.
    glDisable(GL_CULL_FACE);
    profiler_.Begin("sky");
    if (sky) DrawSky(&cam);
    profiler_.End();
    // DrawSky leaves its own program in use. bound still names a mesh program, and drawRuns would
    // skip the switch for a run that matches it.
    glUseProgram(bound);
    if (!blended_.empty()) {
        if (!profiler_.perDraw()) profiler_.Begin("blended");
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended meshes are hidden by opaque ones in front of them but must not hide each other,
        // so they test depth without writing it.
        glDepthMask(GL_FALSE);
        drawRuns(blended_, opaque_.size(), false);
        glDepthMask(GL_TRUE);
        if (!profiler_.perDraw()) profiler_.End();
    }
    // The last run may have been mirrored and left the winding reversed.
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
}

// ---- world sprites -----------------------------------------------------------------------------

void GlRenderer::EmitBillboard(GLuint texture, const BillboardVertex* v, std::size_t n) {
    // Extends the last batch while the texture stays the same. Textures A, A, B, A make three
    // batches: joining the last A to the first two would break the back-to-front order.
    if (billboardBatches_.empty() || billboardBatches_.back().texture != texture) {
        // The batch begins at the current end of the vertex list, so this must come before the
        // insertion below.
        billboardBatches_.push_back({texture, static_cast<GLint>(billboardVerts_.size()), 0});
    }
    billboardVerts_.insert(billboardVerts_.end(), v, v + n);
    billboardBatches_.back().count += static_cast<GLsizei>(n);
}

void GlRenderer::DrawBillboards(const Camera& cam, const Mat4& viewProj) {
    if (SpriteRenderer::Active().empty()) return;
    const Vec3 camPos = cam.transform().position();
    const Vec3 camFwd = cam.transform().forward();
    const Quat camRot = cam.transform().rotation();
    billboardOrder_.clear();
    for (const SpriteRenderer* s : SpriteRenderer::Active()) {
        if (!InMask(cam.cullingMask, s->gameObject().layer) || s->color.a <= 0.0f) continue;
        const float depth = glm::dot(s->transform().position() - camPos, camFwd);
        // Judged by the sprite's position alone: once that is nearer than the near plane, the
        // whole sprite is dropped.
        if (depth < cam.nearClipPlane) continue;
        billboardOrder_.push_back({depth, s});
    }
    // No depth is written for sprites, so this farthest-first order alone decides which one covers
    // another.
    std::sort(billboardOrder_.begin(), billboardOrder_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    billboardVerts_.clear();
    billboardBatches_.clear();
    for (const auto& [depth, s] : billboardOrder_) {
        Vec3 o, ax, ay;
        s->Basis(camRot, o, ax, ay);
        // x and y are the rectangle's lower left corner in the plane of ax and ay, z and w its
        // width and height.
        const Vec4 r = s->LocalRect();
        const float w = r.z, h = r.w;
        if (w <= 0.0f || h <= 0.0f) continue;
        const ui::Sprite* sp = s->sprite.get();
        const Color base = s->color;
        const Color top = sp ? Color{base.r * sp->color.r, base.g * sp->color.g,
                                     base.b * sp->color.b, base.a * sp->color.a}
                             : base;
        // Without a bottom colour of its own a sprite uses its main colour at both ends, and the
        // gradient is flat.
        const Color low = sp ? sp->bottomColor.value_or(sp->color) : Color::White();
        const Color bottom =
            sp ? Color{base.r * low.r, base.g * low.g, base.b * low.b, base.a * low.a} : base;
        // The mode numbers are those read by kBillboardFS; 0 draws the plain quad.
        float mode = 0.0f, radius = 0.0f;
        GLuint tex = whiteTexture_;
        Vec4 uv(0, 0, 1, 1);
        if (sp) {
            if (sp->shape == ui::Sprite::Shape::RoundedRectangle) {
                // For example, a radius of 10 on a sprite 100 wide, drawn 2 units wide, becomes 10
                // * 2 / 100 = 0.2 units.
                mode = 1.0f;
                // Corner radii are given at the sprite's natural size.
                radius = sp->cornerRadius * w / std::max(sp->size.x, 1e-3f);
            } else if (sp->shape == ui::Sprite::Shape::Circle) {
                mode = 2.0f;
            }
            // glIsTexture turns down an id that no longer names a texture; the sprite then keeps
            // the white texel and its flat colour.
            if (sp->textureId > 0 && glIsTexture(static_cast<GLuint>(sp->textureId))) {
                tex = static_cast<GLuint>(sp->textureId);
                uv = sp->uvRect;
                // Mode 4 multiplies the colour by the texel. A rounded or round shape keeps the
                // mode it already has.
                if (mode == 0.0f) mode = 4.0f;
            }
        }
        // ux and uy run from 0 at the lower left to 1 at the upper right. The texture's v is
        // flipped, so uy = 1 reads the rectangle's first row. The local coordinates are measured
        // from the centre, as the shader's distance field expects.
        auto vertex = [&](float ux, float uy) {
            const Vec3 p = o + ax * (r.x + ux * w) + ay * (r.y + uy * h);
            const Color c = Lerp(bottom, top, uy);
            BillboardVertex v{p.x,
                              p.y,
                              p.z,
                              uv.x + ux * uv.z,
                              uv.y + (1.0f - uy) * uv.w,
                              (ux - 0.5f) * w,
                              (uy - 0.5f) * h,
                              w * 0.5f,
                              h * 0.5f,
                              radius,
                              mode,
                              0,
                              0,
                              0,
                              0};
            SetColorBytes(&v.r, c);
            return v;
        };
        const BillboardVertex quad[6] = {vertex(0, 0), vertex(1, 0), vertex(1, 1),
                                         vertex(0, 0), vertex(1, 1), vertex(0, 1)};
        EmitBillboard(tex, quad, 6);
        ++stats_.sprites;

        // The icon's vertices follow their own sprite's, so it blends over that sprite, while a
        // nearer sprite, added later, still covers both.
        if (!sp || sp->icon == 0) continue;
        if (!iconFont_ && !iconFontTried_) {
            iconFontTried_ = true;  // a missing font is logged once, not every frame
            iconFont_ = TextAtlas::Shared(kIconFontPath, 64.0f);
        }
        if (!iconFont_ || !iconFont_->Texture()) continue;
        // The icon's UTF-8 (icons sit in the BMP).
        std::string text;
        const auto cp = static_cast<std::uint32_t>(sp->icon);
        // Code points below 0x80 take one byte, below 0x800 two, and others three: 0xE123 becomes
        // EE 84 A3.
        if (cp < 0x80) {
            text += static_cast<char>(cp);
        } else if (cp < 0x800) {
            text += static_cast<char>(0xC0 | (cp >> 6));
            text += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (cp >> 12));
            text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (cp & 0x3F));
        }
        const float em = sp->iconScale * std::min(w, h);
        TextLayoutSettings ls;
        // Converts atlas pixels to world units: an em of 0.5 with a pixel height of 64 gives about
        // 0.0078 units per pixel.
        ls.scale = em / iconFont_->pixelHeight();
        glyphs_.clear();
        iconFont_->Layout(text, ls, glyphs_);
        if (glyphs_.empty()) continue;
        // Centre the glyph's own box on the quad's centre.
        Vec2 lo(glyphs_[0].x0, glyphs_[0].y0), hi(glyphs_[0].x1, glyphs_[0].y1);
        for (const GlyphQuad& g : glyphs_) {
            lo = glm::min(lo, Vec2(g.x0, g.y0));
            hi = glm::max(hi, Vec2(g.x1, g.y1));
        }
        const Vec2 shift = Vec2(r.x + w * 0.5f, r.y + h * 0.5f) - (lo + hi) * 0.5f;
        // Tinted by the renderer's colour and alpha too, so the icon fades together with its
        // sprite.
        const Color ic{base.r * sp->iconColor.r, base.g * sp->iconColor.g, base.b * sp->iconColor.b,
                       base.a * sp->iconColor.a};
        for (const GlyphQuad& g : glyphs_) {
            auto gv = [&](float x, float y, float u, float v) {
                const Vec3 p = o + ax * (x + shift.x) + ay * (y + shift.y);
                // Mode 3 takes coverage from the font atlas. The shape sizes can stay 0, because
                // that mode ignores the distance to an outline.
                BillboardVertex bv{p.x, p.y, p.z, u, v, 0, 0, 0, 0, 0, 3.0f, 0, 0, 0, 0};
                SetColorBytes(&bv.r, ic);
                return bv;
            };
            const BillboardVertex glyph[6] = {
                gv(g.x0, g.y0, g.u0, g.v1), gv(g.x1, g.y0, g.u1, g.v1), gv(g.x1, g.y1, g.u1, g.v0),
                gv(g.x0, g.y0, g.u0, g.v1), gv(g.x1, g.y1, g.u1, g.v0), gv(g.x0, g.y1, g.u0, g.v0)};
            EmitBillboard(iconFont_->Texture(), glyph, 6);
        }
    }
    // Happens when the sprites were all masked out, transparent, behind the near plane or without
    // size.
    if (billboardVerts_.empty()) return;

    glBindVertexArray(billboardVao_);
    billboardBuffer_.Upload(billboardVerts_.data(),
                            billboardVerts_.size() * sizeof(BillboardVertex));
    glUseProgram(billboardProgram_);
    glUniformMatrix4fv(Loc(billboardProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    SetFogUniforms(billboardProgram_, camPos);
    glUniform1i(Loc(billboardProgram_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // signs show from both sides
    // The batches are drawn in the order they were made, which is the back-to-front order of the
    // sprites.
    for (const BillboardBatch& b : billboardBatches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// ---- particles and trails ----------------------------------------------------------------------

void GlRenderer::DrawSprites(const Camera& cam, const Mat4& viewProj) {
    const Vec3 camPos = cam.transform().position();
    const Vec3 camFwd = cam.transform().forward();
    const Vec3 camRight = cam.transform().right();
    const Vec3 camUp = cam.transform().up();
    // DrawTexts fills this same list later, so each of the two starts by emptying it and uploads
    // to a buffer of its own.
    sprites_.clear();

    // The corners go round the quad, as UploadQuadIndices expects. a and d take the first colour,
    // b and c the second, which lets a trail segment fade along its length.
    auto quad = [&](const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& ca,
                    const Color& cb, bool round) {
        const float u0 = round ? 0.0f : 0.5f, u1 = round ? 1.0f : 0.5f;
        SpriteVertex v[4] = {{a.x, a.y, a.z, u0, u0, 0, 0, 0, 0},
                             {b.x, b.y, b.z, u0, u1, 0, 0, 0, 0},
                             {c.x, c.y, c.z, u1, u1, 0, 0, 0, 0},
                             {d.x, d.y, d.z, u1, u0, 0, 0, 0, 0}};
        SetColorBytes(&v[0].r, ca);
        SetColorBytes(&v[1].r, cb);
        SetColorBytes(&v[2].r, cb);
        SetColorBytes(&v[3].r, ca);
        sprites_.insert(sprites_.end(), v, v + 4);
    };

    // Trails: a strip from the oldest point to the object's position now.
    for (const TrailRenderer* t : TrailRenderer::Active()) {
        if (!InMask(cam.cullingMask, t->gameObject().layer) || t->points().empty()) continue;
        trailPoints_.clear();
        trailFractions_.clear();
        for (const TrailPoint& p : t->points()) {
            trailPoints_.push_back(p.position);
            trailFractions_.push_back(t->AgeFraction(p));
        }
        // The object's own position closes the strip with an age fraction of 0, so the trail has
        // its start width and colour at the object.
        trailPoints_.push_back(t->transform().position());
        trailFractions_.push_back(0.0f);
        const std::size_t n = trailPoints_.size();
        // Half the trail's width at point i, at right angles to both the trail and the line of
        // sight, so the strip faces the camera. The direction is taken across both neighbours, so
        // two segments meeting at a point share the same edge; at the ends the point stands in for
        // its missing neighbour.
        auto side = [&](std::size_t i) {
            const Vec3 dir =
                trailPoints_[std::min(i + 1, n - 1)] - trailPoints_[i == 0 ? 0 : i - 1];
            Vec3 s = glm::cross(dir, trailPoints_[i] - camPos);
            const float len = glm::length(s);
            // Points that coincide, or a trail seen end on, give a cross product of zero length,
            // which cannot be normalised.
            s = len > 1e-6f ? s / len : camRight;
            const float f = trailFractions_[i];
            return s * (Mathf::LerpUnclamped(t->startWidth, t->endWidth, f) * 0.5f);
        };
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const Vec3 sa = side(i), sb = side(i + 1);
            const Color ca = Lerp(t->startColor, t->endColor, trailFractions_[i]);
            const Color cb = Lerp(t->startColor, t->endColor, trailFractions_[i + 1]);
            // Alternating ends and sides in this order walks round the segment; false keeps it
            // solid instead of round.
            quad(trailPoints_[i] - sa, trailPoints_[i + 1] - sb, trailPoints_[i + 1] + sb,
                 trailPoints_[i] + sa, ca, cb, false);
        }
    }

    // Particles, sorted back to front over all systems.
    particleDraws_.clear();
    for (const ParticleSystem* ps : ParticleSystem::Active()) {
        if (!InMask(cam.cullingMask, ps->gameObject().layer) || ps->particles().empty()) continue;
        const bool local = ps->simulationSpace == ParticleSpace::Local;
        // Particles simulated in world space already hold world positions and need no matrix.
        const Mat4 m = local ? ps->transform().localToWorldMatrix() : Mat4(1.0f);
        const bool round = ps->sprite == ParticleSprite::Circle;
        for (const Particle& p : ps->particles()) {
            const Vec3 pos = local ? Vec3(m * Vec4(p.position, 1.0f)) : p.position;
            // Collected from the systems into one list, because sorting within a system could not
            // order overlapping clouds.
            particleDraws_.push_back({pos, ps->SizeOf(p), p.rotation, ps->ColorOf(p), round,
                                      glm::dot(pos - camPos, camFwd)});
        }
    }
    std::sort(particleDraws_.begin(), particleDraws_.end(),
              [](const ParticleDraw& a, const ParticleDraw& b) { return a.depth > b.depth; });
    for (const ParticleDraw& p : particleDraws_) {
        // Particles nearer than the near plane are skipped here, after the sort, and still count
        // in stats_.particles.
        if (p.depth < cam.nearClipPlane) continue;
        const float rad = glm::radians(p.rotation);
        const float c = std::cos(rad), s = std::sin(rad);
        // Turns the camera's axes by the particle's angle: at 90 degrees r points along the
        // camera's up and u along its left.
        const Vec3 r = (camRight * c + camUp * s) * (p.size * 0.5f);
        const Vec3 u = (camUp * c - camRight * s) * (p.size * 0.5f);
        quad(p.pos - r - u, p.pos - r + u, p.pos + r + u, p.pos + r - u, p.color, p.color, p.round);
    }
    stats_.particles += static_cast<int>(particleDraws_.size());
    if (sprites_.empty()) return;

    const std::size_t quads = sprites_.size() / 4;
    glBindVertexArray(spriteVao_);
    // The indices are rebuilt only when there are too few, and then for twice the need: 300 quads
    // make room for 600. The vertex array is bound first because it records the index buffer.
    if (spriteIndexCapacity_ < quads) {
        spriteIndexCapacity_ = std::max<std::size_t>(quads * 2, 256);
        UploadQuadIndices(spriteIndexBuffer_, spriteIndexCapacity_);
    }
    spriteBuffer_.Upload(sprites_.data(), sprites_.size() * sizeof(SpriteVertex));
    glUseProgram(spriteProgram_);
    glUniformMatrix4fv(Loc(spriteProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    SetFogUniforms(spriteProgram_, camPos);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // One draw takes the quads in the order of the list, so particles blend over trails even where
    // a trail is nearer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// ---- world texts -------------------------------------------------------------------------------

void GlRenderer::DrawTexts(const Camera& cam, const Mat4& viewProj) {
    if (TextMesh::Active().empty()) return;
    if (!font_ && !fontTried_) {
        fontTried_ = true;  // a missing font is logged once, not every frame
        font_ = TextAtlas::Shared(kDefaultFontPath, 64.0f);
    }
    // Without a font the texts are skipped and the rest of the frame is unaffected.
    if (!font_) return;
    const Vec3 camPos = cam.transform().position();
    const Vec3 camFwd = cam.transform().forward();

    textOrder_.clear();
    for (const TextMesh* t : TextMesh::Active()) {
        if (t->text.empty() || !InMask(cam.cullingMask, t->gameObject().layer)) continue;
        const float depth = glm::dot(t->transform().position() - camPos, camFwd);
        // As with world sprites, the test uses the text's position, so a text is kept or dropped
        // as a whole.
        if (depth < cam.nearClipPlane) continue;
        textOrder_.push_back({depth, t});
    }
    std::sort(textOrder_.begin(), textOrder_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    sprites_.clear();
    for (const auto& [depth, t] : textOrder_) {
        // Measured and laid out in atlas pixels at scale 1; k below converts the result to world
        // units.
        const Vec2 size = font_->Measure(t->text, 1.0f, 0.0f, t->lineSpacing);
        const Vec2 pivot = t->anchorPivot();
        glyphs_.clear();
        // The pivot shifts the block's starting point: a size of 200 by 64 with a pivot of (0.5,
        // 0.5) starts at (-100, 32).
        font_->Layout(t->text,
                      {.x = -size.x * pivot.x,
                       .y = size.y * pivot.y,
                       .align = t->alignmentFactor(),
                       .boxWidth = size.x,
                       .lineSpacing = t->lineSpacing},
                      glyphs_);
        const Vec3 scale = t->transform().lossyScale();
        // World units per atlas pixel: an em height of 0.64 with a pixel height of 64 gives 0.01.
        const float k = t->emHeight() / font_->pixelHeight();
        // A text facing the camera borrows the camera's axes but keeps the scale of its own
        // object.
        const Vec3 right =
            (t->faceCamera ? cam.transform().right() : t->transform().right()) * (k * scale.x);
        const Vec3 up =
            (t->faceCamera ? cam.transform().up() : t->transform().up()) * (k * scale.y);
        const Vec3 o = t->transform().position();
        // Adds the glyphs already laid out once more at the given origin, so the shadow and the
        // text share one layout.
        auto emit = [&](const Vec3& origin, const Color& color) {
            std::uint8_t rgba[4];
            SetColorBytes(rgba, color);
            for (const GlyphQuad& q : glyphs_) {
                const Vec3 a = origin + right * q.x0 + up * q.y0;  // bottom left
                const Vec3 b = origin + right * q.x0 + up * q.y1;  // top left
                const Vec3 c = origin + right * q.x1 + up * q.y1;
                const Vec3 d = origin + right * q.x1 + up * q.y0;
                const SpriteVertex v[4] = {
                    {a.x, a.y, a.z, q.u0, q.v1, rgba[0], rgba[1], rgba[2], rgba[3]},
                    {b.x, b.y, b.z, q.u0, q.v0, rgba[0], rgba[1], rgba[2], rgba[3]},
                    {c.x, c.y, c.z, q.u1, q.v0, rgba[0], rgba[1], rgba[2], rgba[3]},
                    {d.x, d.y, d.z, q.u1, q.v1, rgba[0], rgba[1], rgba[2], rgba[3]}};
                // Four vertices a glyph in the order UploadQuadIndices counts on: bottom left, top
                // left, top right, bottom right.
                sprites_.insert(sprites_.end(), v, v + 4);
            }
        };
        if (t->shadowColor.a > 0.0f) {
            // Offset in ems, pushed a hair behind the text so the two never fight for depth.
            const float em = font_->pixelHeight();
            const Vec3 back = (t->faceCamera ? camFwd : t->transform().forward()) * 0.002f;
            emit(o + right * (t->shadowOffset.x * em) + up * (t->shadowOffset.y * em) + back,
                 t->shadowColor);
        }
        // Added after the shadow, so the text blends over it within the same draw.
        emit(o, t->color);
    }
    if (sprites_.empty()) return;
    const std::size_t quads = sprites_.size() / 4;
    // Counts the quads drawn, so a glyph with a shadow counts twice.
    stats_.glyphs += static_cast<int>(quads);

    glBindVertexArray(textVao_);
    // Grows as the sprite indices do, but in a buffer of its own, since it belongs to textVao_.
    if (textIndexCapacity_ < quads) {
        textIndexCapacity_ = std::max<std::size_t>(quads * 2, 256);
        UploadQuadIndices(textIndexBuffer_, textIndexCapacity_);
    }
    textBuffer_.Upload(sprites_.data(), sprites_.size() * sizeof(SpriteVertex));
    glUseProgram(textProgram_);
    glUniformMatrix4fv(Loc(textProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    SetFogUniforms(textProgram_, camPos);
    glActiveTexture(GL_TEXTURE0);
    // The texts share one font atlas, so a single texture and a single draw serve them all.
    glBindTexture(GL_TEXTURE_2D, font_->Texture());
    glUniform1i(Loc(textProgram_, "uAtlas"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine
