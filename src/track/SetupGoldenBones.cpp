/*
 * Linear searches through a shared mapping in which the first match wins. The returned pointers
 * lead into that mapping's list, so they hold only while the list lives unchanged.
 */
#include "track/SetupGoldenBones.h"

#include "engine/render/Material.h"

SetupGoldenBones::SetupGoldenBones(std::shared_ptr<const GoldenBoneMappingData> mappingData)
    : data_(std::move(mappingData)) {}

const GoldenBoneMappingData::MaterialMapping* SetupGoldenBones::FindMappingByPartMaterial(
    const engine::Material* material) const {
    if (!data_ || !material) return nullptr;
    // Compares identity, so a copied material with the same look finds nothing.
    for (const auto& m : data_->mappings)
        if (m.whiteMaterial.get() == material) return &m;
    return nullptr;
}

const GoldenBoneMappingData::MaterialMapping* SetupGoldenBones::FindMappingByPartId(
    EnumManager::GateBones partId) const {
    if (!data_) return nullptr;
    for (const auto& m : data_->mappings)
        if (m.partId == partId) return &m;
    return nullptr;
}
