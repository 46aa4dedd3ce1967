#pragma once
// Which material of a body part turns into which golden material once the golden human is
// unlocked. Shared read-only data (built by the content with the figure's materials).
#include <memory>
#include <vector>

#include "core/EnumManager.h"

namespace engine {
class Material;
}

class GoldenBoneMappingData {
  public:
    struct MaterialMapping {
        EnumManager::GateBones partId{};
        std::shared_ptr<engine::Material> whiteMaterial;   // the part's normal material
        std::shared_ptr<engine::Material> goldenMaterial;  // what replaces it
    };
    std::vector<MaterialMapping> mappings;
};
