#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace engine {
namespace {

constexpr float kPi = Mathf::PI;

// Appends a quad a-b-c-d given clockwise seen from its front.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (const Vec3& p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.uvs.insert(m.uvs.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A ring-based surface of revolution around Y: `profile` lists (radius, y, normal radial
// part, normal y part) from the bottom up; consecutive rows are joined by quads.
struct ProfilePoint {
    float radius, y, nr, ny;
};

void AddRevolution(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t row = 0; row < profile.size(); ++row) {
        const ProfilePoint& p = profile[row];
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::sin(a), cz = std::cos(a);
            m.positions.emplace_back(p.radius * cx, p.y, p.radius * cz);
            m.normals.push_back(glm::normalize(Vec3(p.nr * cx, p.ny, p.nr * cz)));
            m.uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                               static_cast<float>(row) / static_cast<float>(profile.size() - 1));
        }
    }
    for (std::uint32_t row = 0; row + 1 < profile.size(); ++row) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = base + row * ring + s;        // bottom, this angle
            const std::uint32_t b = base + (row + 1) * ring + s;  // top, this angle
            const std::uint32_t c = b + 1, d = a + 1;
            // Angle grows from +Z towards +X: seen from outside, bottom-next-top is clockwise.
            const bool bottomPole = profile[row].radius == 0.0f;
            const bool topPole = profile[row + 1].radius == 0.0f;
            if (!bottomPole) m.indices.insert(m.indices.end(), {a, d, b});
            if (!topPole) m.indices.insert(m.indices.end(), {b, d, c});
        }
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void AddCap(Mesh& m, float radius, float y, float facing, int segments) {
    const auto centre = static_cast<std::uint32_t>(m.positions.size());
    const Vec3 n(0, facing, 0);
    m.positions.emplace_back(0, y, 0);
    m.normals.push_back(n);
    m.uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.emplace_back(radius * std::sin(a), y, radius * std::cos(a));
        m.normals.push_back(n);
        m.uvs.emplace_back(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a));
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = centre + 1 + s, b = a + 1;
        // From above, angle runs clockwise (+Z to +X), so centre-a-b is clockwise facing up.
        if (facing > 0)
            m.indices.insert(m.indices.end(), {centre, a, b});
        else
            m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

std::shared_ptr<Mesh> Finish(Mesh&& m) {
    return std::make_shared<Mesh>(std::move(m));
}

// How far the outline of a round shape with `segments` sides may stray from the full mesh's, in
// pixels. Edges are not anti-aliased on a software renderer, so this is below what a pixel's
// rounding already moves them.
constexpr float kLodOutlineError = 0.75f;

// The largest pixels per mesh unit at which `segments` sides keep a circle of `radius` mesh
// units within kLodOutlineError of the true circle (a chord's sagitta is r (1 - cos(pi / n))).
float MaxPixelsPerUnit(int segments, float radius) {
    const float sagitta = radius * (1.0f - std::cos(kPi / static_cast<float>(segments)));
    return kLodOutlineError / std::max(sagitta, 1e-6f);
}

}  // namespace

// =================================================================================================
// Editing helpers
// =================================================================================================

const MeshLod* Mesh::LodFor(float pixelsPerUnit) const {
    for (const MeshLod& lod : lods.items) {
        if (lod.mesh && pixelsPerUnit <= lod.maxPixelsPerUnit) return &lod;
    }
    return nullptr;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
    MarkModified();
}

Bounds Mesh::bounds() const {
    if (positions.empty()) return {};
    Vec3 lo = positions.front(), hi = positions.front();
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

std::string Mesh::Validate() const {
    if (normals.size() != positions.size()) return "normals do not match positions";
    if (!colors.empty() && colors.size() != positions.size()) return "colours do not match";
    if (!uvs.empty() && uvs.size() != positions.size()) return "uvs do not match positions";
    if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
    for (std::uint32_t i : indices) {
        if (i >= positions.size()) return "index out of range";
    }
    return {};
}

// =================================================================================================
// Procedural primitives (cached)
// =================================================================================================

std::shared_ptr<Mesh> Mesh::Box() {
    static const std::shared_ptr<Mesh> cached = [] {
        Mesh m;
        m.name = "Box";
        const float h = 0.5f;
        // Each face: corners clockwise seen from outside.
        AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});  // back (-Z)
        AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});       // front (+Z)
        AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});  // left
        AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});       // right
        AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});       // top
        AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});  // bottom
        return Finish(std::move(m));
    }();
    return cached;
}

namespace {

std::shared_ptr<Mesh> BuildSphere(int segments, int rings) {
    Mesh m;
    m.name = "Sphere";
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float phi = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
        const float cr = r == 0 || r == rings ? 0.0f : std::cos(phi);
        profile.push_back({0.5f * cr, 0.5f * std::sin(phi), cr, std::sin(phi)});
    }
    AddRevolution(m, profile, segments);
    return Finish(std::move(m));
}

std::shared_ptr<Mesh> BuildCapsule(float radius, float height, int segments) {
    Mesh m;
    m.name = "Capsule";
    const int capRings = std::max(2, segments / 4);
    const float half = height * 0.5f - radius;  // centre of each hemisphere
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= capRings; ++r) {  // bottom hemisphere, pole first
        const float phi = -kPi / 2 + kPi / 2 * static_cast<float>(r) / static_cast<float>(capRings);
        const float cr = r == 0 ? 0.0f : std::cos(phi);
        profile.push_back({radius * cr, -half + radius * std::sin(phi), cr, std::sin(phi)});
    }
    for (int r = 0; r <= capRings; ++r) {  // top hemisphere, equator first
        const float phi = kPi / 2 * static_cast<float>(r) / static_cast<float>(capRings);
        const float cr = r == capRings ? 0.0f : std::cos(phi);
        profile.push_back({radius * cr, half + radius * std::sin(phi), cr, std::sin(phi)});
    }
    AddRevolution(m, profile, segments);
    return Finish(std::move(m));
}

// The simpler versions of a round mesh of `segments` sides and outline `radius`: 6, 8 and 12
// sides, those below `segments`.
template <typename Build>
void AddRoundLods(Mesh& full, int segments, float radius, Build build) {
    for (int n : {6, 8, 12}) {
        if (n >= segments) break;
        full.lods.items.push_back({MaxPixelsPerUnit(n, radius), build(n)});
    }
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Sphere(int segments) {
    static std::map<int, std::shared_ptr<Mesh>> cache;
    segments = std::clamp(segments, 4, 128);
    auto& slot = cache[segments];
    if (!slot) {
        slot = BuildSphere(segments, std::max(2, segments / 2));
        // An even number of rings keeps a ring on the equator, so the outline seen from the
        // side stays as wide as the full sphere's.
        AddRoundLods(*slot, segments, 0.5f,
                     [](int n) { return BuildSphere(n, std::max(2, (n / 2 + 1) / 2 * 2)); });
    }
    return slot;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height) {
    static std::map<std::pair<float, float>, std::shared_ptr<Mesh>> cache;
    radius = std::max(radius, 1e-3f);
    height = std::max(height, 2.0f * radius);
    auto& slot = cache[{radius, height}];
    if (!slot) {
        const int segments = 16;
        slot = BuildCapsule(radius, height, segments);
        AddRoundLods(*slot, segments, radius,
                     [&](int n) { return BuildCapsule(radius, height, n); });
    }
    return slot;
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
    static std::map<int, std::shared_ptr<Mesh>> cache;
    segments = std::clamp(segments, 3, 128);
    auto& slot = cache[segments];
    if (!slot) {
        Mesh m;
        m.name = "Cylinder";
        AddRevolution(m, {{0.5f, -1.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f}}, segments);
        AddCap(m, 0.5f, 1.0f, 1.0f, segments);
        AddCap(m, 0.5f, -1.0f, -1.0f, segments);
        slot = Finish(std::move(m));
    }
    return slot;
}

std::shared_ptr<Mesh> Mesh::Plane() {
    static const std::shared_ptr<Mesh> cached = [] {
        // 10 x 10 cells so that per-vertex lighting has vertices to work with.
        Mesh m;
        m.name = "Plane";
        const int n = 10;
        for (int z = 0; z <= n; ++z) {
            for (int x = 0; x <= n; ++x) {
                m.positions.emplace_back(-5.0f + static_cast<float>(x), 0.0f,
                                         -5.0f + static_cast<float>(z));
                m.normals.emplace_back(0, 1, 0);
                m.uvs.emplace_back(static_cast<float>(x) / n, static_cast<float>(z) / n);
            }
        }
        for (std::uint32_t z = 0; z < n; ++z) {
            for (std::uint32_t x = 0; x < n; ++x) {
                const std::uint32_t a = z * (n + 1) + x, b = a + (n + 1), c = b + 1, d = a + 1;
                // From above with +Z up the page, a(-x,-z) b(-x,+z) c(+x,+z) is clockwise.
                m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
            }
        }
        return Finish(std::move(m));
    }();
    return cached;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    static const std::shared_ptr<Mesh> cached = [] {
        Mesh m;
        m.name = "Quad";
        AddQuad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0},
                {0, 0, -1});
        return Finish(std::move(m));
    }();
    return cached;
}

}  // namespace engine
