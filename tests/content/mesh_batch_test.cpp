// The decoration batch split into cells: every triangle kept with its own corners and colours,
// each piece whole in the cell of its centre, and appending keeps the pieces apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "content/world/WorldKit.h"
#include "engine/render/Mesh.h"

namespace {

using engine::Color;
using engine::Vec3;
namespace world = content::world;

// A triangle as its corner positions and colours, comparable across meshes.
using Corner = std::tuple<float, float, float, float, float, float>;
using Triangle = std::array<Corner, 3>;

std::vector<Triangle> Triangles(const engine::Mesh& m) {
    std::vector<Triangle> out;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Triangle t;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t v = m.indices[i + k];
            const Vec3& p = m.positions[v];
            const Color& c = m.colors[v];
            t[k] = {p.x, p.y, p.z, c.r, c.g, c.b};
        }
        out.push_back(t);
    }
    return out;
}

// Two boxes in one cell, one straddling a cell edge (its centre decides), a quad far away; in
// two batches appended into one, as the track's chunks are.
std::vector<world::MeshBatch> Chunks() {
    std::vector<world::MeshBatch> chunks(2);
    world::MeshBatch &first = chunks[0], &second = chunks[1];
    first.AddBox({5, 0, 5}, {2, 2, 2}, Color::Hex(0xff0000));
    first.AddBox({12, 1, 8}, {1, 1, 1}, Color::Hex(0x00ff00));
    second.AddBox({19, 0, 5}, {4, 1, 1}, Color::Hex(0x0000ff));  // x 17..21, centre in cell 0
    second.AddTopQuad({-30, 0, 60}, {-30, 0, 62}, {-28, 0, 62}, {-28, 0, 60}, Color::Hex(0xffff00));
    // Mirrored: its triangles are turned round to keep facing out.
    second.Add(*engine::Mesh::Box(),
               glm::scale(glm::translate(engine::Mat4(1.0f), Vec3(-10, 0, -10)), Vec3(-1, 1, 1)),
               Color::Hex(0x00ffff));
    return chunks;
}

world::MeshBatch Scene() {
    std::vector<world::MeshBatch> chunks = Chunks();
    world::MeshBatch &first = chunks[0], &second = chunks[1];
    world::MeshBatch all;
    all.Append(first);
    all.Append(second);
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    return all;
}

std::vector<Triangle> Sorted(std::vector<Triangle> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(MeshBatchSplit, KeepsEveryTriangleAndPutsEachPieceWholeInTheCellOfItsCentre) {
    world::MeshBatch whole = Scene();
    const std::vector<Triangle> before = Triangles(*whole.Build("whole"));
    ASSERT_EQ(before.size(), 4u * 12 + 2);

    world::MeshBatch split = Scene();
    std::vector<world::MeshBatch> cells = split.SplitByCell(20.0f);
    EXPECT_TRUE(split.empty());
    std::vector<Triangle> after;
    std::vector<std::size_t> perCell;
    for (world::MeshBatch& c : cells) {
        const auto mesh = c.Build("cell");
        EXPECT_EQ(mesh->Validate(), "");
        const std::vector<Triangle> t = Triangles(*mesh);
        perCell.push_back(t.size());
        after.insert(after.end(), t.begin(), t.end());
    }
    // Cell (-2, 3) holds the quad; cell (-1, -1) the mirrored box; cell (0, 0)
    // the other three.
    EXPECT_EQ(perCell, (std::vector<std::size_t>{2, 12, 36}));
    EXPECT_EQ(Sorted(after), Sorted(before));
}

// The track's chunks are split together, without appending them first: the very same cells,
// vertex for vertex.
TEST(MeshBatchSplit, SplittingSeveralBatchesEqualsSplittingThemAppended) {
    world::MeshBatch appended = Scene();
    std::vector<world::MeshBatch> expected = appended.SplitByCell(20.0f);
    std::vector<world::MeshBatch> chunks = Chunks();
    std::vector<world::MeshBatch> cells = world::MeshBatch::SplitByCell(chunks, 20.0f);
    for (const world::MeshBatch& c : chunks) EXPECT_TRUE(c.empty());
    ASSERT_EQ(cells.size(), expected.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto want = expected[i].Build("want");
        const auto got = cells[i].Build("got");
        EXPECT_EQ(got->positions, want->positions);
        EXPECT_EQ(got->normals, want->normals);
        EXPECT_EQ(got->colors, want->colors);
        EXPECT_EQ(got->indices, want->indices);
    }
}

TEST(MeshBatchSplit, EmptyBatchGivesNoCells) {
    world::MeshBatch b;
    EXPECT_TRUE(b.SplitByCell(40.0f).empty());
}

}  // namespace
