/*
 * Draws the user interface as batches of triangles in screen pixels. Draw walks the collected
 * elements in order, and the Add methods turn each into vertices with the transform and colours
 * already applied. Emit sorts these into batches by texture and shader mode, joining an earlier
 * batch only where the visible order stays the same; EmitFlatBox may also merge a flat box with
 * the flat rectangle beneath it. Draw then copies the batches into one vertex array, uploads it
 * once and issues one draw call per batch. Init must succeed first, and quads_, flat_ and the
 * batches are scratch storage reused between calls.
 */
#include "engine/backend/gl/UiRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticles.h"

namespace engine {
namespace {

constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Atlas picks between these two sizes and PrewarmAtlases builds both, so the two methods must go
// on using the same constants.
constexpr float kSmallAtlasPx = 48.0f;
constexpr float kLargeAtlasPx = 112.0f;

// Positions arrive in pixels with the origin at the bottom left: on a screen 1920 wide, x = 960
// becomes 0 and x = 1920 becomes 1 in clip space. The vertex's mode travels in aShape.w but the
// shaders do not read it; the program is chosen per batch.
constexpr const char* kVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vShape;
out vec4 vColor;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vShape = aShape;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are cut out per pixel from their distance field, with a one-pixel soft edge. One
// program per MODE (0 flat, 1 rounded rectangle, 2 ellipse, 3 glyph, 4 texture): the software
// rasteriser runs every branch of a shader for every pixel, so a flat dim over the whole screen
// would pay for both distance fields and two texture reads.
constexpr const char* kFS = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vShape;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
#if MODE == 1
    vec2 b = vShape.xy;
    float r = min(vShape.z, min(b.x, b.y));
    vec2 q = abs(vLocal) - b + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
#elif MODE == 2
    vec2 b = max(vShape.xy, vec2(0.001));
    float d = (length(vLocal / b) - 1.0) * min(b.x, b.y);
    c.a *= clamp(0.5 - d, 0.0, 1.0);
#elif MODE == 3
    c.a *= texture(uTex, vUv).r;
#elif MODE == 4
    c *= texture(uTex, vUv);
#endif
    if (c.a < 0.002) discard;
    fragColor = c;
}
)";

// Clamping comes first so that out-of-range colours saturate instead of wrapping around: 0.5 gives
// 127.5, rounded to 128, and 1.7 gives 255.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Maps points of a rectangle's local plane to screen pixels.
struct Plane {
    // Maps local units to screen pixels. At drops the depth and the w of the result, so the
    // mapping is treated as affine.
    Mat4 m;
    Vec2 At(float x, float y) const { return Vec2(m * Vec4(x, y, 0.0f, 1.0f)); }
    // Screen pixels per local unit along x (for choosing glyph sizes).
    float PixelsPerUnit() const { return glm::length(Vec2(m[0])); }
};

}  // namespace

UiRenderer::~UiRenderer() {
    Release();
}

// Builds one program per shader mode, the vertex layout and the white texel. Needs a current GL
// context. A repeated call returns at once, and a failed compile releases the programs already
// made, so Init can be tried again.
bool UiRenderer::Init() {
    if (ready_) return true;
    for (int mode = 0; mode < kModes; ++mode) {
        // CompileProgram puts the version line in front of this text, so the MODE define lands
        // after it, where GLSL requires it.
        const std::string body = "#define MODE " + std::to_string(mode) + "\n" + kFS;
        Program& p = programs_[static_cast<std::size_t>(mode)];
        p.id = gl::CompileProgram("ui " + std::to_string(mode), kVS, body.c_str());
        if (!p.id) {
            Release();
            return false;
        }
        p.screenLoc = glGetUniformLocation(p.id, "uScreen");
        p.texLoc = glGetUniformLocation(p.id, "uTex");
    }

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    // glVertexAttribPointer records the buffer that is bound at the time, so the vertex buffer has
    // to exist and be bound before the attributes are described, even with no data in it.
    vbo_.Upload(nullptr, 0);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto attrib = [&](GLuint loc, GLint n, GLenum type, GLboolean norm, std::size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, type, norm, stride, reinterpret_cast<const void*>(offset));
    };
    attrib(0, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, x));
    attrib(1, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, u));
    attrib(2, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, lx));
    // Four floats from hw on: half width, half height, corner radius and mode.
    attrib(3, 4, GL_FLOAT, GL_FALSE, offsetof(Vertex, hw));
    // Normalised bytes, so 255 reaches the shader as 1.0.
    attrib(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, r));
    glBindVertexArray(0);

    // Flat shapes sample a white texel, so every batch binds something valid.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Every atlas the pass can draw with, now, while the window opens: rasterising the fonts
    // and uploading them (with the mipmaps) takes about half a second, which would otherwise
    // fall on the first frames that show each size.
    if (prewarmAtlases) PrewarmAtlases();
    gl::CheckErrors("UiRenderer::Init");
    ready_ = true;
    return true;
}

// GL objects are deleted only while a context is current, but the names are cleared in either
// case, so a second call deletes nothing twice and Init can start over. The shared atlases keep
// their textures, since other users may hold them; TextAtlas::ReleaseSharedTextures drops those.
void UiRenderer::Release() {
    if (SDL_GL_GetCurrentContext() != nullptr) {
        for (Program& p : programs_)
            if (p.id) glDeleteProgram(p.id);
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (white_) glDeleteTextures(1, &white_);
    }
    for (Program& p : programs_) p = Program{};
    vao_ = 0;
    white_ = 0;
    vbo_.Release();
    ready_ = false;
}

TextAtlas* UiRenderer::Atlas(const char* path, float pixelSize) {
    // Two rasterised sizes: small text from the finer one's mipmaps, large text stays sharp.
    return TextAtlas::Shared(path, pixelSize <= 40.0f ? kSmallAtlasPx : kLargeAtlasPx);
}

// Covers each font and size that Atlas can be asked for here, six atlases in all. A font that
// fails to load is skipped, and drawing with it later tries to build it again.
void UiRenderer::PrewarmAtlases() {
    for (const char* path : {kDefaultFontPath, kBoldFontPath, kIconFontPath}) {
        for (float px : {kSmallAtlasPx, kLargeAtlasPx}) {
            if (TextAtlas* atlas = TextAtlas::Shared(path, px)) atlas->Texture();
        }
    }
}

bool UiRenderer::Batch::Overlaps(const Box& box) const {
    // The bounds of the whole batch give a quick no; only when they touch is each emitted box
    // tested. Boxes stand in for the triangles, so the answer may be yes for shapes that do not
    // really meet, which costs a batch but keeps the order right.
    if (!box.Touches(bounds)) return false;
    for (const Box& b : boxes)
        if (box.Touches(b)) return true;
    return false;
}

// Adds n vertices, which must be whole triangles sharing one texture and one mode, because the
// mode is read from the first vertex alone.
void UiRenderer::Emit(GLuint texture, const Vertex* v, std::size_t n) {
    if (n == 0) return;
    // Anything drawn ends the chance to fold into the last flat rectangle, since that rectangle is
    // no longer the newest thing drawn. EmitFlatBox sets it again after its own call.
    lastFlat_.reset();
    const int mode = static_cast<int>(v[0].mode);
    Box box{Vec2(v[0].x, v[0].y), Vec2(v[0].x, v[0].y)};
    for (std::size_t i = 1; i < n; ++i) {
        box.lo = glm::min(box.lo, Vec2(v[i].x, v[i].y));
        box.hi = glm::max(box.hi, Vec2(v[i].x, v[i].y));
    }
    // Join the latest batch of the same texture and shader unless something drawn after it
    // overlaps these triangles: what they cover is then drawn in the same order as before.
    constexpr std::size_t kLookBack = 16;
    std::size_t target = batchCount_;
    // Without mergeApart only the newest batch may be joined; with it, the search goes back at
    // most 16 batches, which bounds the work per call.
    const std::size_t stop = !settings.mergeApart      ? (batchCount_ > 0 ? batchCount_ - 1 : 0)
                             : batchCount_ > kLookBack ? batchCount_ - kLookBack
                                                       : 0;
    // Searches from the newest batch to the oldest. Say batch 0 is white boxes and batch 1 is
    // text: a new white box clear of the text passes batch 1 and joins batch 0, while one that
    // touches the text stops there and opens batch 2.
    for (std::size_t i = batchCount_; i-- > stop;) {
        const Batch& b = batches_[i];
        if (b.texture == texture && b.mode == mode) {
            target = i;
            break;
        }
        if (b.Overlaps(box)) break;
    }
    if (target == batchCount_) {
        // Entries past batchCount_ are left from earlier frames and are cleared when taken again,
        // so their vectors keep the memory they have grown.
        if (batches_.size() == batchCount_) batches_.emplace_back();
        Batch& b = batches_[batchCount_++];
        b.texture = texture;
        b.mode = mode;
        b.verts.clear();
        b.boxes.clear();
        b.bounds = box;
    }
    Batch& b = batches_[target];
    b.verts.insert(b.verts.end(), v, v + n);
    // One box is kept per call rather than only the union, so that two widely separated pieces do
    // not block what lies between them.
    b.boxes.push_back(box);
    b.bounds = {glm::min(b.bounds.lo, box.lo), glm::max(b.bounds.hi, box.hi)};
    lastBatch_ = target;
}

namespace {

// One straight "over" blend of `top` on what `under` left: the colour of blending under, then
// top, in a single step (blend factors: source alpha, one minus source alpha).
Color Over(const Color& top, const Color& under) {
    // A white top of alpha 0.5 over a black under of alpha 0.5 gives alpha 0.75 and grey 0.5 /
    // 0.75 = 0.667. Blended once on a background D this is 0.5 + 0.25 D, the same as the two
    // blends in turn.
    const float a = top.a + (1.0f - top.a) * under.a;
    // Both colours are fully transparent here, and the division below would be by zero.
    if (a <= 0.0f) return top;
    const float wu = (1.0f - top.a) * under.a;
    return {(top.r * top.a + under.r * wu) / a, (top.g * top.a + under.g * wu) / a,
            (top.b * top.a + under.b * wu) / a, a};
}

}  // namespace

// Takes the corners from the bottom left, counter-clockwise, and emits them as a flat
// white-texture box. If the previous emission was a flat rectangle that contains this one, the
// covered part is removed from it and its colour is mixed into this box, so those pixels are
// blended once instead of twice.
void UiRenderer::EmitFlatBox(Vertex a, Vertex b, Vertex c, Vertex d) {
    // Screen-aligned: the corners share their x and y exactly, so pieces cut around the box
    // meet its edges without a gap or a pixel drawn twice.
    const bool aligned = a.x == d.x && b.x == c.x && a.y == b.y && c.y == d.y;
    // The minimum and maximum of two opposite corners also serve a mirrored box, whose first
    // corner is not the lowest.
    const Vec2 lo(std::min(a.x, c.x), std::min(a.y, c.y));
    const Vec2 hi(std::max(a.x, c.x), std::max(a.y, c.y));
    const auto colorOf = [](const Vertex& v) {
        return Color{v.r / 255.0f, v.g / 255.0f, v.b / 255.0f, v.a / 255.0f};
    };
    const auto setColor = [](Vertex& v, const Color& col) {
        v.r = ToByte(col.r);
        v.g = ToByte(col.g);
        v.b = ToByte(col.b);
        v.a = ToByte(col.a);
    };
    if (settings.foldUnderlays && aligned && lastFlat_ && lastFlat_->lo.x <= lo.x &&
        lastFlat_->lo.y <= lo.y && hi.x <= lastFlat_->hi.x && hi.y <= lastFlat_->hi.y) {
        // The flat rectangle drawn just before lies under the whole box (a dim under a panel):
        // it keeps only what is around the box, and the box takes both colours in one blend.
        const FlatRect under = *lastFlat_;
        // The rectangle's six vertices are still the last ones in its batch, because any emission
        // since would have reset lastFlat_. That is what makes it right to cut them off the end.
        std::vector<Vertex>& tail = batches_[under.batch].verts;
        tail.resize(tail.size() - 6);
        const auto piece = [&](float x0, float y0, float x1, float y1) {
            // A side where the box reaches the rectangle's edge leaves no strip. If it covers the
            // rectangle entirely, all four are dropped.
            if (x1 <= x0 || y1 <= y0) return;
            // One vertex can stand for all corners because lastFlat_ is only recorded for a single
            // colour, and the flat shader uses nothing else but the position.
            Vertex q[4] = {under.proto, under.proto, under.proto, under.proto};
            q[0].x = x0, q[0].y = y0, q[1].x = x1, q[1].y = y0;
            q[2].x = x1, q[2].y = y1, q[3].x = x0, q[3].y = y1;
            const Vertex tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
            tail.insert(tail.end(), tri, tri + 6);
        };
        // Strips below and above over the full width, then left and right between them. For a dim
        // of 1920 by 1080 and a box from (660, 390) to (1260, 690), the strips end at y 390 and
        // start at y 690, and the side ones end at x 660 and start at x 1260.
        piece(under.lo.x, under.lo.y, under.hi.x, lo.y);
        piece(under.lo.x, hi.y, under.hi.x, under.hi.y);
        piece(under.lo.x, lo.y, lo.x, hi.y);
        piece(hi.x, lo.y, under.hi.x, hi.y);
        const Color uc = colorOf(under.proto);
        // Mixed per corner, so a box with a vertical gradient keeps its own colour at each corner.
        for (Vertex* v : {&a, &b, &c, &d}) setColor(*v, Over(colorOf(*v), uc));
    }
    const Vertex tri[6] = {a, b, c, a, c, d};
    Emit(white_, tri, 6);
    // Only an aligned, single-coloured box of some area can be cut into strips later, so only such
    // a box is remembered for the next call.
    const bool oneColor = a.r == b.r && a.r == c.r && a.r == d.r && a.g == b.g && a.g == c.g &&
                          a.g == d.g && a.b == b.b && a.b == c.b && a.b == d.b && a.a == b.a &&
                          a.a == c.a && a.a == d.a;
    if (aligned && oneColor && lo.x < hi.x && lo.y < hi.y)
        lastFlat_ = FlatRect{lastBatch_, lo, hi, a};
}

// ---- images ------------------------------------------------------------------------------------

void UiRenderer::AddImage(const ui::Image& image, float alpha) {
    // The element's own colour and its tint multiply, and the alpha handed down from the UI
    // collection fades the result.
    Color base = Mul(image.color, image.tint);
    base.a *= alpha;
    AddSprite(image.transform().localToWorldMatrix(), image.DrawRect(), image.sprite.get(), base,
              image.FillFan());
}

void UiRenderer::AddParticles(const ui::UiParticleSystem& system, float alpha) {
    // Each particle is a square sprite about its own centre, turned by its rotation.
    static const std::vector<Vec2> kWhole = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Mat4 toScreen = system.transform().localToWorldMatrix();
    const Color tint = system.tint;
    for (const ui::UiParticle& p : system.particles()) {
        const float size = system.SizeOf(p);
        if (size <= 0.0f) continue;
        Color c = Mul(system.ColorOf(p), tint);
        c.a *= alpha;
        // The particle is moved first and then turned in the system's local plane, so it spins
        // about its own centre and still follows the system's transform.
        const Mat4 m = glm::rotate(glm::translate(toScreen, Vec3(p.position, 0.0f)),
                                   glm::radians(p.rotation), Vec3(0, 0, 1));
        AddSprite(m, {-0.5f * size, -0.5f * size, size, size}, system.sprite.get(), c, kWhole);
    }
}

// Draws a sprite on rectangle r. The fan lists the corners of the visible part in fractions of r,
// (0, 0) at the bottom left and (1, 1) at the top right, so a partly filled image passes a smaller
// or clipped polygon.
void UiRenderer::AddSprite(const Mat4& toScreen, const ui::Rect& r, const ui::Sprite* sp,
                           const Color& base, const std::vector<Vec2>& fan) {
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const Plane plane{toScreen};
    const Vec2 o = plane.At(r.x, r.y);
    // ex and ey are the rectangle's edges as screen vectors, so a point at fractions (u, v) lies
    // at o + ex * u + ey * v, also when the element is rotated.
    const Vec2 ex = plane.At(r.xMax(), r.y) - o;
    const Vec2 ey = plane.At(r.x, r.yMax()) - o;
    const float wPx = glm::length(ex), hPx = glm::length(ey);
    if (wPx <= 0.0f || hPx <= 0.0f) return;
    if (base.a <= 0.0f) return;
    // A sprite without a bottom colour uses its main colour at both ends, which makes the gradient
    // a plain fill.
    const Color top = sp ? Mul(base, sp->color) : base;
    const Color bottom = sp ? Mul(base, sp->bottomColor.value_or(sp->color)) : base;

    float mode = 0.0f, radius = 0.0f;
    GLuint tex = white_;
    Vec4 uvRect(0, 0, 1, 1);
    if (sp) {
        if (sp->shape == ui::Sprite::Shape::RoundedRectangle) {
            mode = 1.0f;
            // The radius is in local units and the shader works in pixels: 12 on a rectangle 100
            // wide that covers 150 pixels becomes 18.
            radius = sp->cornerRadius * wPx / r.width;
        } else if (sp->shape == ui::Sprite::Shape::Circle) {
            mode = 2.0f;
        }
        // Only a live texture of this context counts; anything else draws as its colours.
        if (sp->textureId > 0 && glIsTexture(static_cast<GLuint>(sp->textureId))) {
            tex = static_cast<GLuint>(sp->textureId);
            uvRect = sp->uvRect;
            // A sprite with one of the shapes above keeps its shape program, which takes colour
            // from the vertices and reads no texture.
            if (mode == 0.0f) mode = 4.0f;
        }
    }

    // Two points span no area. A shape that is transparent at both ends is skipped here too, but
    // its icon below is still drawn.
    if (fan.size() >= 3 && (top.a > 0.0f || bottom.a > 0.0f)) {
        // Builds the vertex at fractions u of the rectangle. The local position and half sizes
        // refer to the whole rectangle even for a partial fill, so the rounded corners stay where
        // they belong and are not redrawn around the filled part.
        auto vertex = [&](Vec2 u) {
            const Vec2 p = o + ex * u.x + ey * u.y;
            const Color c = Lerp(bottom, top, u.y);
            // Texture rows count from the top of the picture.
            return Vertex{p.x,
                          p.y,
                          uvRect.x + u.x * uvRect.z,
                          uvRect.y + (1.0f - u.y) * uvRect.w,
                          (u.x - 0.5f) * wPx,
                          (u.y - 0.5f) * hPx,
                          wPx * 0.5f,
                          hPx * 0.5f,
                          radius,
                          mode,
                          ToByte(c.r),
                          ToByte(c.g),
                          ToByte(c.b),
                          ToByte(c.a)};
        };
        // FillFan's rectangles: four corners from the bottom left, counter-clockwise.
        const bool box = fan.size() == 4;
        // Emits the part of the rectangle between two corners with the given mode, which replaces
        // the one that vertex() stamped. Colours depend linearly on the height, so neighbouring
        // pieces agree along their shared edges and a gradient shows no step.
        const auto emitBox = [&](GLuint t, float m, float x0, float y0, float x1, float y1) {
            if (x1 <= x0 || y1 <= y0) return;
            Vertex q[4] = {vertex({x0, y0}), vertex({x1, y0}), vertex({x1, y1}), vertex({x0, y1})};
            for (Vertex& v : q) v.mode = m;
            if (m == 0.0f) {
                EmitFlatBox(q[0], q[1], q[2], q[3]);
            } else {
                const Vertex tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
                Emit(t, tri, 6);
            }
        };
        const float fx0 = fan[0].x, fy0 = fan[0].y;
        const float fx1 = box ? fan[2].x : 0.0f, fy1 = box ? fan[2].y : 0.0f;
        // A rounded rectangle is fully covered (distance a pixel inside or more) in the box
        // whose corners touch the corner circles at 45 degrees, pulled in by a pixel: that box
        // is drawn with the flat shader, only the rim around it with the shape's. (0.7 for
        // 1/sqrt 2 keeps a margin.)
        const float corner = std::min(radius, 0.5f * std::min(wPx, hPx));
        // For a corner of 20 pixels the rim is 20 - 19 * 0.7 = 6.7 pixels. Without rounding the
        // formula gives 0.7, and the maximum raises it to the one pixel that the soft edge needs.
        const float rim = std::max(corner - (corner - 1.0f) * 0.7f, 1.0f);
        // The rim turned into fractions, then limited to the filled part: on 200 pixels a rim of
        // 6.7 leaves 0.0335 to 0.9665.
        const float cx0 = std::max(fx0, rim / wPx), cx1 = std::min(fx1, 1.0f - rim / wPx);
        const float cy0 = std::max(fy0, rim / hPx), cy1 = std::min(fy1, 1.0f - rim / hPx);
        constexpr float kMinInterior = 8.0f;  // pixels a side; smaller is not worth the split
        if (box && mode == 1.0f && settings.flatInteriors && (cx1 - cx0) * wPx >= kMinInterior &&
            (cy1 - cy0) * hPx >= kMinInterior) {
            // The interior goes first on purpose: a dim drawn just before is then still in
            // lastFlat_ and can be folded into it, whereas emitting a rim piece would reset
            // lastFlat_.
            emitBox(white_, 0.0f, cx0, cy0, cx1, cy1);
            // The rim in four pieces that do not overlap: bottom and top over the full width, then
            // left and right between them. An overlap would blend translucent pixels twice.
            emitBox(tex, 1.0f, fx0, fy0, fx1, cy0);
            emitBox(tex, 1.0f, fx0, cy1, fx1, fy1);
            emitBox(tex, 1.0f, fx0, cy0, cx0, cy1);
            emitBox(tex, 1.0f, cx1, cy0, fx1, cy1);
        } else if (box && mode == 0.0f) {
            emitBox(white_, 0.0f, fx0, fy0, fx1, fy1);
        } else {
            // Other polygons, and boxes with a texture or an uncut shape, become triangles around
            // the first corner: n corners give n - 2 triangles. This relies on the polygon being
            // visible in full from that corner.
            for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
                const Vertex tri[3] = {vertex(fan[0]), vertex(fan[i]), vertex(fan[i + 1])};
                Emit(tex, tri, 3);
            }
        }
    }
    // The icon is sized by the shorter side and centred on the whole rectangle, not on the filled
    // part. An empty fan hides it as well.
    if (sp && sp->icon != 0 && !fan.empty()) {
        AddIcon(sp->icon, toScreen, r.center(), sp->iconScale * std::min(r.width, r.height),
                Mul(base, sp->iconColor));
    }
}

void UiRenderer::AddIcon(char32_t icon, const Mat4& toScreen, Vec2 center, float em,
                         const Color& color) {
    const Plane plane{toScreen};
    // The atlas is chosen by the size on screen, while the layout stays in local units and the
    // plane does the scaling.
    TextAtlas* atlas = Atlas(kIconFontPath, em * plane.PixelsPerUnit());
    if (!atlas || em <= 0.0f || color.a <= 0.0f) return;
    // UTF-8 of the code point (icons sit in the BMP private area).
    std::string s;
    const auto cp = static_cast<std::uint32_t>(icon);
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes carry 4, 6 and 6 bits: U+F015 becomes EF 80 95.
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    quads_.clear();
    TextLayoutSettings ls;
    ls.scale = em / atlas->pixelHeight();
    atlas->Layout(s, ls, quads_);
    // An icon the atlas lacks falls back to the blank space, which makes no quad.
    if (quads_.empty()) return;
    // Centre the glyph's own box, not its line box: icon fonts sit glyphs unevenly on the line.
    Vec2 lo(quads_[0].x0, quads_[0].y0), hi(quads_[0].x1, quads_[0].y1);
    for (const GlyphQuad& q : quads_) {
        lo = glm::min(lo, Vec2(q.x0, q.y0));
        hi = glm::max(hi, Vec2(q.x1, q.y1));
    }
    // The layout started at the origin, so this one offset places the glyph's centre on the wanted
    // point.
    const Vec2 shift = center - (lo + hi) * 0.5f;
    const GLuint tex = atlas->Texture();
    if (!tex) return;
    const std::uint8_t cr = ToByte(color.r), cg = ToByte(color.g), cb = ToByte(color.b),
                       ca = ToByte(color.a);
    for (const GlyphQuad& q : quads_) {
        const Vec2 a = plane.At(q.x0 + shift.x, q.y0 + shift.y);
        const Vec2 b = plane.At(q.x1 + shift.x, q.y0 + shift.y);
        const Vec2 c = plane.At(q.x1 + shift.x, q.y1 + shift.y);
        const Vec2 d = plane.At(q.x0 + shift.x, q.y1 + shift.y);
        // The quad's bottom corners take v1 and the top ones v0, because texture rows count
        // downwards. The local position and shape stay zero; the glyph program does not read them.
        const Vertex v[6] = {
            {a.x, a.y, q.u0, q.v1, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
            {b.x, b.y, q.u1, q.v1, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
            {c.x, c.y, q.u1, q.v0, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
            {a.x, a.y, q.u0, q.v1, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
            {c.x, c.y, q.u1, q.v0, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
            {d.x, d.y, q.u0, q.v0, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
        };
        Emit(tex, v, 6);
    }
}

void UiRenderer::AddRawImage(const ui::RawImage& image, float alpha) {
    const ui::Rect r = image.rectTransform().rect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    Color c = Mul(image.color, image.tint);
    c.a *= alpha;
    if (c.a <= 0.0f) return;
    const Plane plane{image.transform().localToWorldMatrix()};
    GLuint tex = white_;
    bool textured = false;
    // A render texture's rows run bottom-up, the other way round from a picture's.
    bool bottomUp = false;
    if (image.texture) {
        // A render texture takes precedence over a plain texture name, and without a lookup
        // function it cannot be resolved, so nothing is drawn.
        tex = renderTextureLookup ? renderTextureLookup(*image.texture) : 0;
        if (tex == 0) return;  // not drawn into yet
        textured = bottomUp = true;
    } else if (image.textureId > 0 && glIsTexture(static_cast<GLuint>(image.textureId))) {
        tex = static_cast<GLuint>(image.textureId);
        textured = true;
    }
    const float mode = textured ? 4.0f : 0.0f;
    const Vec4 uv = image.uvRect;
    const std::uint8_t cr = ToByte(c.r), cg = ToByte(c.g), cb = ToByte(c.b), ca = ToByte(c.a);
    auto vtx = [&](float ux, float uy) {
        const Vec2 p = plane.At(r.x + ux * r.width, r.y + uy * r.height);
        // At the top edge, uy = 1, a picture reads its first row at uv.y, while a render texture
        // reads uv.y + uv.w.
        const float v = bottomUp ? uv.y + uy * uv.w : uv.y + (1.0f - uy) * uv.w;
        return Vertex{p.x, p.y, uv.x + ux * uv.z, v, 0, 0, 0, 0, 0, mode, cr, cg, cb, ca};
    };
    const Vertex v[6] = {vtx(0, 0), vtx(1, 0), vtx(1, 1), vtx(0, 0), vtx(1, 1), vtx(0, 1)};
    Emit(tex, v, 6);
}

// ---- texts -------------------------------------------------------------------------------------

void UiRenderer::AddText(const ui::Text& text, float alpha) {
    if (text.text.empty() || text.fontSize <= 0) return;
    const std::vector<ui::TextRun> runs = text.Runs();
    if (runs.empty()) return;
    flat_.clear();
    std::vector<std::pair<std::size_t, Color>> starts;  // byte offset of each run
    starts.reserve(runs.size());
    for (const ui::TextRun& run : runs) {
        starts.emplace_back(flat_.size(), run.color);
        flat_ += run.text;
    }

    const Plane plane{text.transform().localToWorldMatrix()};
    const auto fontSize = static_cast<float>(text.fontSize);
    const char* path = text.font == ui::Text::Font::Icons ? kIconFontPath
                       : text.bold                        ? kBoldFontPath
                                                          : kDefaultFontPath;
    TextAtlas* atlas = Atlas(path, fontSize * plane.PixelsPerUnit());
    if (!atlas) return;
    const GLuint tex = atlas->Texture();
    if (!tex) return;

    const ui::Rect r = text.rectTransform().rect();
    const Vec2 align = ui::AnchorFraction(text.alignment);
    TextLayoutSettings ls;
    ls.scale = fontSize / atlas->pixelHeight();
    ls.lineSpacing = text.lineSpacing;
    // A rectangle without width has nothing to wrap against, and 0 turns wrapping off.
    ls.maxWidth = text.wrap && r.width > 0.0f ? r.width : 0.0f;
    ls.align = align.x;
    if (r.width > 0.0f) {
        ls.x = r.x;
        ls.boxWidth = r.width;
    } else {
        // With boxWidth left at 0, Layout aligns each line around this x instead of inside a box.
        ls.x = r.x + r.width * align.x;
    }
    const Vec2 size = atlas->Measure(flat_, ls.scale, ls.maxWidth, ls.lineSpacing);
    // Layout wants the top of the text. In a rectangle 100 high with text 40 high, align.y = 0.5
    // gives 50 + 20 = 70 above the bottom edge, leaving 30 free on either side; 1 puts the text at
    // the top and 0 at the bottom.
    ls.y = r.y + r.height * align.y + size.y * (1.0f - align.y);
    quads_.clear();
    atlas->Layout(flat_, ls, quads_);

    const Color tint = text.tint;
    // Quads come in the order of their bytes, so the run index only moves forward. For runs "ab"
    // and "cd" the starts are 0 and 2, and the glyph at byte 2 moves on to the second run.
    std::size_t run = 0;
    for (const GlyphQuad& q : quads_) {
        while (run + 1 < starts.size() && starts[run + 1].first <= q.byteIndex) ++run;
        Color c = Mul(starts[run].second, tint);
        c.a *= alpha;
        if (c.a <= 0.0f) continue;
        const std::uint8_t cr = ToByte(c.r), cg = ToByte(c.g), cb = ToByte(c.b), ca = ToByte(c.a);
        const Vec2 a = plane.At(q.x0, q.y0);
        const Vec2 b = plane.At(q.x1, q.y0);
        const Vec2 cc = plane.At(q.x1, q.y1);
        const Vec2 d = plane.At(q.x0, q.y1);
        const Vertex v[6] = {
            {a.x, a.y, q.u0, q.v1, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
            {b.x, b.y, q.u1, q.v1, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
            {cc.x, cc.y, q.u1, q.v0, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
            {a.x, a.y, q.u0, q.v1, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
            {cc.x, cc.y, q.u1, q.v0, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
            {d.x, d.y, q.u0, q.v0, 0, 0, 0, 0, 0, 3, cr, cg, cb, ca},
        };
        Emit(tex, v, 6);
    }
}

// ---- frame -------------------------------------------------------------------------------------

void UiRenderer::Draw(World& /*world: the canvases register themselves*/, int screenW,
                      int screenH) {
    // The per-frame state is reset before the early return, so a frame that cannot draw reports no
    // draw calls rather than those of the previous one.
    drawCalls_ = 0;
    verts_.clear();
    batchCount_ = 0;
    lastFlat_.reset();
    if (!ready_ || screenW <= 0 || screenH <= 0) return;
    if (profiler) profiler->Begin("ui list");
    // The order of this list is the drawing order, later elements on top. A graphic of none of the
    // four kinds is passed over.
    for (const ui::UiElement& e : ui::CollectUi()) {
        if (e.alpha <= 0.0f) continue;
        if (const auto* img = dynamic_cast<const ui::Image*>(e.graphic)) {
            AddImage(*img, e.alpha);
        } else if (const auto* txt = dynamic_cast<const ui::Text*>(e.graphic)) {
            AddText(*txt, e.alpha);
        } else if (const auto* raw = dynamic_cast<const ui::RawImage*>(e.graphic)) {
            AddRawImage(*raw, e.alpha);
        } else if (const auto* ps = dynamic_cast<const ui::UiParticleSystem*>(e.graphic)) {
            AddParticles(*ps, e.alpha);
        }
    }
    for (std::size_t i = 0; i < batchCount_; ++i) {
        Batch& b = batches_[i];
        // Each batch remembers where its vertices start in the joined array, so one upload serves
        // all the draw calls.
        b.first = static_cast<GLint>(verts_.size());
        verts_.insert(verts_.end(), b.verts.begin(), b.verts.end());
    }
    if (profiler) profiler->End();
    if (verts_.empty()) return;

    // These three switches are put back at the end. The viewport, blend function, program and
    // bound texture are left as set here, so a later pass has to set its own.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    glViewport(0, 0, screenW, screenH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The alpha channel uses a source factor of one, so drawing on an opaque target leaves it
    // opaque: 0.5 + 1 * 0.5 = 1, where source alpha would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    for (const Program& p : programs_) {
        glUseProgram(p.id);
        glUniform2f(p.screenLoc, static_cast<float>(screenW), static_cast<float>(screenH));
        // Programs that sample nothing may have no uTex, and GL ignores a uniform set at location
        // -1.
        glUniform1i(p.texLoc, 0);
    }
    glBindVertexArray(vao_);
    vbo_.Upload(verts_.data(), verts_.size() * sizeof(Vertex));
    glActiveTexture(GL_TEXTURE0);
    // Either one pass for everything or one per batch: the profiler counts a nested pass in the
    // outer one, so opening "ui" as well would swallow the separate lines.
    const bool perDraw = profiler && profiler->perDraw();
    if (profiler && !perDraw) profiler->Begin("ui");
    // No batch has mode -1, so the first one drawn selects its program; after that only changes
    // are sent to GL.
    int mode = -1;
    GLuint texture = 0;
    for (std::size_t i = 0; i < batchCount_; ++i) {
        const Batch& b = batches_[i];
        if (b.verts.empty()) continue;
        if (perDraw) {
            profiler->Begin("ui mode " + std::to_string(b.mode) + " texture " +
                            std::to_string(b.texture));
        }
        if (b.mode != mode) {
            mode = b.mode;
            glUseProgram(programs_[static_cast<std::size_t>(mode)].id);
        }
        if (b.texture != texture) {
            texture = b.texture;
            glBindTexture(GL_TEXTURE_2D, b.texture);
        }
        glDrawArrays(GL_TRIANGLES, b.first, static_cast<GLsizei>(b.verts.size()));
        ++drawCalls_;
        if (perDraw) profiler->End();
    }
    if (profiler && !perDraw) profiler->End();
    glBindVertexArray(0);

    // Depth test and culling were switched off above and blending on, so each needs a call only if
    // it was the other way before.
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    gl::CheckErrors("UiRenderer::Draw");
}

}  // namespace engine
