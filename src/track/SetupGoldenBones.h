#pragma once
// Look-ups in a golden-bone mapping: by a part's normal material or by the part.
#include <memory>

#include "core/EnumManager.h"
#include "track/GoldenBoneMappingData.h"

class SetupGoldenBones {
  public:
    // A missing mapping finds nothing.
    explicit SetupGoldenBones(std::shared_ptr<const GoldenBoneMappingData> mappingData);

    // The first mapping whose white material is `material`, or nullptr (also for a null one).
    const GoldenBoneMappingData::MaterialMapping* FindMappingByPartMaterial(
        const engine::Material* material) const;
    // The first mapping of `partId`, or nullptr.
    const GoldenBoneMappingData::MaterialMapping* FindMappingByPartId(
        EnumManager::GateBones partId) const;

  private:
    std::shared_ptr<const GoldenBoneMappingData> data_;
};
