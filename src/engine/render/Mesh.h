#pragma once
// Triangle geometry: positions with per-vertex normals, optional colours and texture
// coordinates, and indices in threes. Front faces wind clockwise seen from outside (the usual
// left-handed convention): cross(b - a, c - a) points along the outward normal.
//
// The procedural builders return shared, cached meshes in the engine's usual sizes: box 1x1x1,
// sphere of diameter 1, capsule and cylinder along Y, plane 10x10 on XZ facing up, quad 1x1 on
// XY facing -Z (towards a camera that looks along +Z). Do not edit a cached mesh in place;
// copy it (`std::make_shared<Mesh>(*Mesh::Box())`) and edit the copy. Spheres and capsules
// carry simpler versions with fewer segments for when they are small on screen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

class Mesh;

// A simpler version of a mesh, drawn in its place while one unit of the mesh covers at most
// `maxPixelsPerUnit` pixels on screen (its outline then stays within a fraction of a pixel of
// the full mesh's).
struct MeshLod {
    float maxPixelsPerUnit = 0.0f;
    std::shared_ptr<Mesh> mesh;
};

// The simpler versions of a mesh, coarsest first. A copied mesh starts without any: the copy
// is made to be edited, and they would no longer match it.
class MeshLods {
  public:
    MeshLods() = default;
    MeshLods(const MeshLods& /*other*/) {}
    MeshLods& operator=(const MeshLods& other) {
        if (this != &other) items.clear();
        return *this;
    }
    MeshLods(MeshLods&&) noexcept = default;
    MeshLods& operator=(MeshLods&&) noexcept = default;
    ~MeshLods() = default;

    std::vector<MeshLod> items;
};

class Mesh {
  public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position
    std::vector<Color> colors;  // empty, or one per position (multiplies the material colour)
    std::vector<Vec2> uvs;      // empty, or one per position
    std::vector<std::uint32_t> indices;
    // Set by the procedural builders of round shapes (see MeshLod); empty for other meshes.
    MeshLods lods;

    // Call after editing the arrays so that renderers upload the new data.
    void MarkModified() { ++version_; }
    std::uint64_t version() const { return version_; }

    // The simpler version to draw at this many screen pixels per mesh unit, or null where
    // only this mesh is fine enough.
    const MeshLod* LodFor(float pixelsPerUnit) const;
    // Smooth normals from the triangles, area weighted.
    void RecalculateNormals();
    Bounds bounds() const;
    // Empty when the arrays agree (sizes, index range, triangles); else what is wrong.
    std::string Validate() const;

    static std::shared_ptr<Mesh> Box();
    static std::shared_ptr<Mesh> Sphere(int segments = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f);
    static std::shared_ptr<Mesh> Cylinder(int segments = 16);
    static std::shared_ptr<Mesh> Plane();
    static std::shared_ptr<Mesh> Quad();

  private:
    std::uint64_t version_ = 1;
};

}  // namespace engine
