/*
 * Makes coloured low-poly geometry and turns it into drawable objects. Primitive meshes and
 * materials sit in function-local caches until exit, so callers share the same instances. A
 * MeshBatch bakes placement and colour into its vertex arrays and records where each piece starts.
 * It can then be appended to another batch, split by ground cell or built into one mesh, and each
 * of these empties the source. The object helpers wrap a finished mesh in a game object with a
 * renderer.
 */
#include "content/world/WorldKit.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <map>
#include <utility>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace content::world {

using namespace engine;

// The key rounds `unlit` to hundredths, so 0.251 and 0.254 both map to 25 and share the material
// made first, with that call's value. The result is shared: changing it changes everything painted
// with it.
std::shared_ptr<Material> Paint(unsigned rgb, float unlit) {
    static std::map<std::pair<unsigned, int>, std::shared_ptr<Material>> cache;
    auto& slot = cache[{rgb, static_cast<int>(std::lround(unlit * 100.0f))}];
    if (!slot) {
        slot = Material::Create("Paint_" + std::to_string(rgb), Color::Hex(rgb));
        slot->unlit = unlit;
    }
    return slot;
}

std::shared_ptr<Material> VertexPaint() {
    static const std::shared_ptr<Material> m = Material::Create("VertexPaint", Color::White());
    return m;
}

Color TrackColor1() {
    return Color::Hex(0xd9dde4);
}
Color TrackColor2() {
    return Color::Hex(0x9aa6b8);
}

std::shared_ptr<Material> TrackMaterial1() {
    static const std::shared_ptr<Material> m = Material::Create("track_1", TrackColor1());
    return m;
}

std::shared_ptr<Material> TrackMaterial2() {
    static const std::shared_ptr<Material> m = Material::Create("track_2", TrackColor2());
    return m;
}

namespace {

// Every triangle gets three vertices of its own, so its face normal is not averaged with its
// neighbours' and the shading stays flat. The normal follows the corner order: swapping two
// corners flips it. The corners must not lie on one line, as a zero cross product cannot be
// normalized.
void AddTri(Mesh& m, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (const Vec3& p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Angles run from +Z towards +X: with 4 segments, i = 1 gives (radius, y, 0). i = segments comes
// back to the start, up to rounding, which closes the loop for callers that ask for i + 1.
Vec3 Ring(int i, int segments, float radius, float y) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    return {radius * std::sin(a), y, radius * std::cos(a)};
}

}  // namespace

std::shared_ptr<Mesh> Cone(int segments) {
    static std::map<int, std::shared_ptr<Mesh>> cache;
    // A reference into the map, so the assignment below fills the cache itself.
    auto& slot = cache[segments];
    if (!slot) {
        auto m = std::make_shared<Mesh>();
        m->name = "Cone";
        const Vec3 apex(0, 1, 0), centre(0, 0, 0);
        // Each segment adds a side and a slice of the base: 8 segments give 16 triangles and 48
        // vertices.
        for (int i = 0; i < segments; ++i) {
            const Vec3 a = Ring(i, segments, 0.5f, 0), b = Ring(i + 1, segments, 0.5f, 0);
            AddTri(*m, a, apex, b);
            AddTri(*m, b, centre, a);
        }
        slot = m;
    }
    return slot;
}

std::shared_ptr<Mesh> Prism(int segments) {
    static std::map<int, std::shared_ptr<Mesh>> cache;
    auto& slot = cache[segments];
    if (!slot) {
        auto m = std::make_shared<Mesh>();
        m->name = "Prism";
        const Vec3 top(0, 0.5f, 0), bottom(0, -0.5f, 0);
        // Each segment adds two triangles for the side and one for each cap, so 8 segments give 32
        // triangles.
        for (int i = 0; i < segments; ++i) {
            const Vec3 a0 = Ring(i, segments, 0.5f, -0.5f), b0 = Ring(i + 1, segments, 0.5f, -0.5f);
            const Vec3 a1 = Ring(i, segments, 0.5f, 0.5f), b1 = Ring(i + 1, segments, 0.5f, 0.5f);
            AddTri(*m, a0, a1, b1);
            AddTri(*m, a0, b1, b0);
            AddTri(*m, a1, top, b1);
            AddTri(*m, b0, bottom, a0);
        }
        slot = m;
    }
    return slot;
}

// Applies scale first, then rotation, then translation: with no rotation, x = 0.5 scaled by 4 and
// moved by 10 lands at 12.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

// Must run before the piece's vertices and indices are added: the current array sizes become its
// start, and a piece's end is known only from the next one's start.
void MeshBatch::BeginPiece() {
    pieces_.push_back({static_cast<std::uint32_t>(mesh_.positions.size()),
                       static_cast<std::uint32_t>(mesh_.indices.size())});
}

// `mesh` needs a normal for every position, and either no colours or one for every position.
void MeshBatch::Add(const Mesh& mesh, const Mat4& transform, Color color) {
    BeginPiece();
    const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: scale
    // (2, 1, 1) turns normal (1, 1, 0) towards (0.5, 1, 0). No scale axis may be zero, since such
    // a matrix has no inverse.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    // A negative determinant, such as from scale -1 on one axis, means the transform reverses the
    // winding of the triangles.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    // The arrays grow once per piece (as push_back would, geometrically), then are written.
    const std::size_t n = mesh.positions.size();
    mesh_.positions.resize(base + n);
    mesh_.normals.resize(base + n);
    mesh_.colors.resize(base + n);
    for (std::size_t i = 0; i < n; ++i) {
        mesh_.positions[base + i] = Vec3(transform * Vec4(mesh.positions[i], 1.0f));
        const Vec3 nrm = normalMatrix * mesh.normals[i];
        const float len = glm::length(nrm);
        // A zero-length normal falls back to straight up instead of dividing by zero.
        mesh_.normals[base + i] = len > 0.0f ? nrm / len : Vec3(0, 1, 0);
        // The mesh's own colours are tinted by `color`: red 0.5 under a tint of 0.8 becomes 0.4.
        // Alpha comes from the tint alone.
        mesh_.colors[base + i] = mesh.colors.empty()
                                     ? color
                                     : Color{color.r * mesh.colors[i].r, color.g * mesh.colors[i].g,
                                             color.b * mesh.colors[i].b, color.a};
    }
    // Rounds down, so leftover indices that form no whole triangle are dropped, in step with the
    // loop's bound: 7 indices give 2 triangles.
    const std::size_t triangles = mesh.indices.size() / 3;
    const std::size_t first = mesh_.indices.size();
    mesh_.indices.resize(first + 3 * triangles);
    std::uint32_t* out = mesh_.indices.data() + first;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3, out += 3) {
        const std::uint32_t a = base + mesh.indices[i], b = base + mesh.indices[i + 1],
                            c = base + mesh.indices[i + 2];
        out[0] = a;
        // Swapping two corners undoes the reversal, so mirrored pieces face the same way as the
        // rest.
        out[1] = mirrored ? c : b;
        out[2] = mirrored ? b : c;
    }
}

void MeshBatch::AddBox(const Vec3& centre, const Vec3& size, Color color, const Quat& rotation) {
    Add(*Mesh::Box(), TRS(centre, rotation, size), color);
}

// The normals are straight up whatever the corners' heights, so a sloping quad is lit as if level.
void MeshBatch::AddTopQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                           Color color) {
    BeginPiece();
    const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    for (const Vec3& p : {a, b, c, d}) {
        mesh_.positions.push_back(p);
        mesh_.normals.emplace_back(0, 1, 0);
        mesh_.colors.push_back(color);
    }
    // Both triangles share the diagonal from a to c, so the corners must be given in order around
    // the quad.
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// `other` must be a different batch, because its arrays are read while this one's grow.
void MeshBatch::Append(MeshBatch& other) {
    // Taken before anything is copied, as the offset for all that follows: with 24 vertices here,
    // index 3 of `other` becomes 27.
    const auto vertexBase = static_cast<std::uint32_t>(mesh_.positions.size());
    const auto indexBase = static_cast<std::uint32_t>(mesh_.indices.size());
    for (const Piece& p : other.pieces_)
        pieces_.push_back({p.firstVertex + vertexBase, p.firstIndex + indexBase});
    Mesh& o = other.mesh_;
    mesh_.positions.insert(mesh_.positions.end(), o.positions.begin(), o.positions.end());
    mesh_.normals.insert(mesh_.normals.end(), o.normals.begin(), o.normals.end());
    mesh_.colors.insert(mesh_.colors.end(), o.colors.begin(), o.colors.end());
    for (std::uint32_t i : o.indices) mesh_.indices.push_back(i + vertexBase);
    other.mesh_ = Mesh{};
    other.pieces_.clear();
}

std::vector<MeshBatch> MeshBatch::SplitByCell(float cellSize) {
    Cells cells;
    SplitInto(cells, cellSize);
    return Collect(cells);
}

// All batches feed one set of cells, so pieces from different batches that fall in the same cell
// end up in one result.
std::vector<MeshBatch> MeshBatch::SplitByCell(std::vector<MeshBatch>& batches, float cellSize) {
    Cells cells;
    for (MeshBatch& b : batches) b.SplitInto(cells, cellSize);
    return Collect(cells);
}

void MeshBatch::SplitInto(Cells& cells, float cellSize) {
    // Keeps the divisions below defined for a zero or negative cell size.
    const float size = std::max(cellSize, 1e-3f);
    const auto vertexEnd = static_cast<std::uint32_t>(mesh_.positions.size());
    const auto indexEnd = static_cast<std::uint32_t>(mesh_.indices.size());
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        const Piece& p = pieces_[k];
        // The last piece has no successor, so it runs to the end of the arrays.
        const bool last = k + 1 == pieces_.size();
        const std::uint32_t v1 = last ? vertexEnd : pieces_[k + 1].firstVertex;
        const std::uint32_t i1 = last ? indexEnd : pieces_[k + 1].firstIndex;
        // A piece without vertices has no bounds to place it by and is dropped.
        if (v1 == p.firstVertex) continue;
        Vec3 lo = mesh_.positions[p.firstVertex], hi = lo;
        for (std::uint32_t v = p.firstVertex; v < v1; ++v) {
            lo = glm::min(lo, mesh_.positions[v]);
            hi = glm::max(hi, mesh_.positions[v]);
        }
        const Vec3 centre = 0.5f * (lo + hi);
        // Floor, not a cast, which would round towards zero: with side 40, x = -5 gives cell -1
        // and x = 5 gives cell 0, where truncation would put both in 0. Height plays no part.
        MeshBatch& cell = cells[{static_cast<int>(std::floor(centre.x / size)),
                                 static_cast<int>(std::floor(centre.z / size))}];
        // Records the piece in its cell too, so the result can be appended or split again.
        cell.BeginPiece();
        Mesh& out = cell.mesh_;
        const auto base = static_cast<std::uint32_t>(out.positions.size());
        out.positions.insert(out.positions.end(), mesh_.positions.begin() + p.firstVertex,
                             mesh_.positions.begin() + v1);
        out.normals.insert(out.normals.end(), mesh_.normals.begin() + p.firstVertex,
                           mesh_.normals.begin() + v1);
        out.colors.insert(out.colors.end(), mesh_.colors.begin() + p.firstVertex,
                          mesh_.colors.begin() + v1);
        const std::size_t at = out.indices.size();
        out.indices.resize(at + (i1 - p.firstIndex));
        // Indices are made relative to the piece, then to the cell: index 103 of a piece starting
        // at vertex 100 becomes 27 in a cell that held 24 vertices.
        for (std::uint32_t i = p.firstIndex; i < i1; ++i)
            out.indices[at + (i - p.firstIndex)] = mesh_.indices[i] - p.firstVertex + base;
    }
    mesh_ = Mesh{};
    pieces_.clear();
}

// The map yields cells by x, then z, so the order does not depend on which piece came first. Cells
// that received no piece have no entry.
std::vector<MeshBatch> MeshBatch::Collect(Cells& cells) {
    std::vector<MeshBatch> result;
    result.reserve(cells.size());
    for (auto& [key, cell] : cells) result.push_back(std::move(cell));
    return result;
}

std::shared_ptr<Mesh> MeshBatch::Build(std::string name) {
    auto m = std::make_shared<Mesh>(std::move(mesh_));
    m->name = std::move(name);
    // A moved-from mesh is not guaranteed to be empty, so it is reset before the batch is used
    // again.
    mesh_ = Mesh{};
    pieces_.clear();
    return m;
}

GameObject& Part(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, const Vec3& position, const Vec3& scale,
                 const Vec3& euler) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalEulerAngles(euler);
    go.transform().SetLocalScale(scale);
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return go;
}

// Sets no placement, since the vertices of a merged batch already carry theirs.
GameObject* MeshObject(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                       std::shared_ptr<Material> material) {
    if (!mesh) return nullptr;
    GameObject& go = GameObject::Create(name, parent);
    go.AddComponent<MeshRenderer>(std::move(mesh), material ? std::move(material) : VertexPaint());
    return &go;
}

GameObject* BatchObject(const std::string& name, Transform* parent, MeshBatch& batch,
                        std::shared_ptr<Material> material) {
    if (batch.empty()) return nullptr;
    return MeshObject(name, parent, batch.Build(name), std::move(material));
}

GameObject& Node(const std::string& name, Transform* parent, const Vec3& position,
                 const Quat& rotation) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalRotation(rotation);
    return go;
}

// Channels are capped one by one: at factor 1.5, 0.4 becomes 0.6 but 0.8 stops at 1, so strong
// brightening can shift the hue. Alpha is kept.
Color Shade(Color c, float factor) {
    return {std::min(1.0f, c.r * factor), std::min(1.0f, c.g * factor),
            std::min(1.0f, c.b * factor), c.a};
}

Color Mix(Color a, Color b, float t) {
    return engine::Lerp(a, b, t);
}

// Depends on a non-zero state, since shifts and xors would keep zero at zero for good.
float ContentRandom::Next() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The product only scrambles the output; it is not written back to the state.
    const std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    // Keeps the top 24 bits, which a float holds exactly, so the largest result stays just below
    // 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

int ContentRandom::Range(int lo, int hiExclusive) {
    // An empty range draws no number, so the sequence does not advance.
    if (hiExclusive <= lo) return lo;
    const int span = hiExclusive - lo;
    // For Range(2, 5), a draw of 0.9 gives 2.7, cut to 2, so 4. The cap keeps the upper bound
    // excluded even if the product rounds up to the span.
    return lo + std::min(span - 1, static_cast<int>(Next() * static_cast<float>(span)));
}

}  // namespace content::world
