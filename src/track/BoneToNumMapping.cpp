/*
 * Builds two opposite maps on the first lookup and then only reads them. Lookups use find, so an
 * unknown key adds nothing.
 */
#include "track/BoneToNumMapping.h"

const BoneToNumMapping::Tables& BoneToNumMapping::Get() {
    static const Tables tables = [] {
        Tables t;
        for (int i = 0; i < EnumManager::kBodyPartCount; ++i) {
            const auto part = static_cast<EnumManager::GateBones>(i);
            t.toNum[part] = i;
            t.toPart[i] = part;
        }
        // The sentinel follows the parts in the enumeration.
        t.toNum[EnumManager::GateBones::DefaultActiveBoneId] = EnumManager::kBodyPartCount;
        t.toPart[EnumManager::kBodyPartCount] = EnumManager::GateBones::DefaultActiveBoneId;
        return t;
    }();
    return tables;
}

// The sentinel is in the map too, so it is found and gives kBodyPartCount, one past the last part;
// exclude it before using num as a part index.
bool BoneToNumMapping::GetBoneNum(EnumManager::GateBones part, int& num) {
    const auto& t = Get().toNum;
    auto it = t.find(part);
    num = it == t.end() ? -1 : it->second;
    return it != t.end();
}

bool BoneToNumMapping::GetBoneType(int num, EnumManager::GateBones& part) {
    const auto& t = Get().toPart;
    auto it = t.find(num);
    if (it == t.end()) return false;
    part = it->second;
    return true;
}
