#include "engine/render/TextMesh.h"

namespace engine {

Vec2 TextMesh::anchorPivot() const {
    const int i = static_cast<int>(anchor);
    // x: 0 left .. 1 right; y: 0 top .. 1 bottom.
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace engine
