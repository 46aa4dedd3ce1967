#pragma once
// Shared pieces of the procedural world: cached materials and meshes, and a batch that merges
// many coloured primitives into one mesh, so static decoration costs one draw per chunk.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content::world {

// One shared material per colour (and unlit share), for the life of the app.
std::shared_ptr<engine::Material> Paint(unsigned rgb, float unlit = 0.0f);
// White: for meshes that carry their colours per vertex.
std::shared_ptr<engine::Material> VertexPaint();
// The two track materials every environment's floor shares; the sky recolours them.
std::shared_ptr<engine::Material> TrackMaterial1();
std::shared_ptr<engine::Material> TrackMaterial2();
// Their colours as built (restored when the app quits).
engine::Color TrackColor1();
engine::Color TrackColor2();

// Cached low-poly primitives: a cone (base radius 0.5 at y = 0, apex at y = 1) and a
// flat-shaded cylinder (radius 0.5, y from -0.5 to 0.5).
std::shared_ptr<engine::Mesh> Cone(int segments = 8);
std::shared_ptr<engine::Mesh> Prism(int segments = 8);

engine::Mat4 TRS(const engine::Vec3& position, const engine::Quat& rotation,
                 const engine::Vec3& scale);
inline engine::Quat Yaw(float degrees) {
    return engine::EulerToQuat({0.0f, degrees, 0.0f});
}

// Accumulates transformed primitives with a colour per vertex.
class MeshBatch {
  public:
    void Add(const engine::Mesh& mesh, const engine::Mat4& transform, engine::Color color);
    void AddBox(const engine::Vec3& centre, const engine::Vec3& size, engine::Color color,
                const engine::Quat& rotation = engine::Quat(1, 0, 0, 0));
    // A quad facing up, corners clockwise seen from above.
    void AddTopQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c,
                    const engine::Vec3& d, engine::Color color);
    bool empty() const { return mesh_.indices.empty(); }
    std::size_t vertexCount() const { return mesh_.positions.size(); }
    // Moves every piece of `other` to the end of this batch; `other` is empty afterwards.
    void Append(MeshBatch& other);
    // Splits the batch by the square cell of side `cellSize` on XZ that holds each piece's
    // centre (a piece, one Add call, stays whole), cells in a fixed order; the batch is empty
    // afterwards. One draw per chunk of a long track holds much that the view never sees:
    // smaller batches let the renderer's view culling drop it.
    std::vector<MeshBatch> SplitByCell(float cellSize);
    // The same for several batches as if appended in order first (without the copy); each is
    // empty afterwards.
    static std::vector<MeshBatch> SplitByCell(std::vector<MeshBatch>& batches, float cellSize);
    // The merged mesh; the batch is empty again afterwards.
    std::shared_ptr<engine::Mesh> Build(std::string name);

  private:
    // Where each piece starts in the arrays (its vertices and indices run to the next one's).
    struct Piece {
        std::uint32_t firstVertex, firstIndex;
    };
    void BeginPiece();
    using Cells = std::map<std::pair<int, int>, MeshBatch>;
    // Moves every piece into the cell of its centre, in order; the batch is empty afterwards.
    void SplitInto(Cells& cells, float cellSize);
    static std::vector<MeshBatch> Collect(Cells& cells);

    engine::Mesh mesh_;
    std::vector<Piece> pieces_;
};

// An object drawing `mesh` with `material` at a local placement.
engine::GameObject& Part(const std::string& name, engine::Transform* parent,
                         std::shared_ptr<engine::Mesh> mesh,
                         std::shared_ptr<engine::Material> material, const engine::Vec3& position,
                         const engine::Vec3& scale, const engine::Vec3& euler = engine::Vec3(0.0f));
// An object drawing `mesh` (a shared one: it is not copied) with `material`, or the vertex
// colour material when none is given; skipped, nullptr, when `mesh` is null.
engine::GameObject* MeshObject(const std::string& name, engine::Transform* parent,
                               std::shared_ptr<engine::Mesh> mesh,
                               std::shared_ptr<engine::Material> material = nullptr);
// An object drawing a merged batch (skipped, nullptr, when the batch is empty).
engine::GameObject* BatchObject(const std::string& name, engine::Transform* parent,
                                MeshBatch& batch,
                                std::shared_ptr<engine::Material> material = nullptr);
// An empty object at a local placement.
engine::GameObject& Node(const std::string& name, engine::Transform* parent,
                         const engine::Vec3& position = engine::Vec3(0.0f),
                         const engine::Quat& rotation = engine::Quat(1, 0, 0, 0));

// Colour helpers.
engine::Color Shade(engine::Color c, float factor);
engine::Color Mix(engine::Color a, engine::Color b, float t);

// A small deterministic generator for content layout (decoration must not draw from the
// game's random streams: a level's layout depends only on the seed and the saved state).
class ContentRandom {
  public:
    explicit ContentRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    float Next();  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    int Range(int lo, int hiExclusive);

  private:
    std::uint64_t state_;
};

}  // namespace content::world
