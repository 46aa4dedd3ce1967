/*
 * Finds body parts and their loose twins by number, switches them on and off, and decides which
 * meshes draw. Lookups go through two maps built from the structure lists, so a part dropped from
 * mainStructure after the build is still found by number, while the active and disabled lists see
 * only what mainStructure holds at that moment. ShowPart and HidePart do the switching and
 * tracing; LosePart builds on HidePart, and WinPart hands the work to the twin when there is one.
 * RefreshCoverage works from the shown flags alone, so the order in which parts changed doesn't
 * affect its result.
 */
#include "track/CharacterView.h"

#include <set>
#include <stdexcept>
#include <string>

#include "core/GameTrace.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/TemporaryBones.h"

void CharacterView::Awake() {
    if (!mapsBuilt_) BuildMaps();
}

void CharacterView::BuildMaps() {
    // Emptied first, so a repeated build keeps nothing from earlier lists. When two entries share
    // a number, the later one replaces the earlier.
    _temporaryBonesMap.clear();
    _bonesMap.clear();
    for (const auto& twin : tempBoneList) {
        if (twin) _temporaryBonesMap[twin->boneNum] = twin;
    }
    for (const auto& part : mainStructure) {
        if (part) _bonesMap[part->boneNumber] = part;
    }
    // Must be set before the call below, because RefreshCoverage returns at once while the flag is
    // false.
    mapsBuilt_ = true;
    RefreshCoverage();
}

std::vector<engine::Ref<Bones>> CharacterView::GetActiveBoneList() const {
    std::vector<engine::Ref<Bones>> out;
    for (const auto& part : mainStructure) {
        if (part && part->shown()) out.push_back(part);
    }
    return out;
}

std::vector<engine::Ref<Bones>> CharacterView::GetDisableBoneList() const {
    std::vector<engine::Ref<Bones>> out;
    for (const auto& part : mainStructure) {
        if (part && !part->shown()) out.push_back(part);
    }
    return out;
}

Bones* CharacterView::FindBone(int boneId) const {
    auto it = _bonesMap.find(boneId);
    return it == _bonesMap.end() ? nullptr : it->second.get();
}

TemporaryBones* CharacterView::FindTempBone(int boneId) const {
    auto it = _temporaryBonesMap.find(boneId);
    return it == _temporaryBonesMap.end() ? nullptr : it->second.get();
}

Bones& CharacterView::GetBone(int boneId) const {
    if (Bones* b = FindBone(boneId)) return *b;
    throw std::out_of_range("no body part numbered " + std::to_string(boneId));
}

TemporaryBones& CharacterView::GetTempBone(int boneId) const {
    if (TemporaryBones* t = FindTempBone(boneId)) return *t;
    throw std::out_of_range("no loose twin for body part " + std::to_string(boneId));
}

std::vector<engine::Ref<Bones>> CharacterView::AllBones() const {
    std::vector<engine::Ref<Bones>> out;
    for (const auto& [number, part] : _bonesMap) {
        if (part) out.push_back(part);
    }
    return out;
}

std::vector<int> CharacterView::ShownPartNumbers() const {
    std::vector<int> out;
    for (const auto& [number, part] : _bonesMap) {
        if (part && part->shown()) out.push_back(number);
    }
    return out;
}

namespace {
void TracePart(const char* event, int part, std::string_view cause) {
    nlohmann::ordered_json fields;
    fields["part"] = part;
    fields["cause"] = std::string(cause);
    GameTrace::Write(event, fields);
}
}  // namespace

bool CharacterView::isRunning() {
    return PlayerMovemennt::GameRunning;
}

bool CharacterView::ShowPart(int boneId, std::string_view cause) {
    Bones* part = FindBone(boneId);
    if (!part) {
        engine::Log::Error("ShowPart: no body part numbered " + std::to_string(boneId));
        return false;
    }
    if (part->shown()) return false;
    part->gameObject().SetActive(true);
    TracePart("part_on", boneId, cause);
    return true;
}

bool CharacterView::HidePart(int boneId, std::string_view cause) {
    Bones* part = FindBone(boneId);
    if (!part) {
        engine::Log::Error("HidePart: no body part numbered " + std::to_string(boneId));
        return false;
    }
    if (!part->shown()) return false;
    part->gameObject().SetActive(false);
    TracePart("part_off", boneId, cause);
    return true;
}

bool CharacterView::LosePart(int boneId, std::string_view cause) {
    // An unknown or already hidden part stops here, so one loss can't drop the twin twice.
    if (!HidePart(boneId, cause)) return false;
    if (TemporaryBones* twin = FindTempBone(boneId)) {
        twin->gameObject().SetActive(true);
        twin->CheckPlusMinus(twin->gameObject(), EnumManager::checkMathamatics::minus, cause);
    }
    return true;
}

void CharacterView::WinPart(int boneId, engine::GameObject& gateModel, std::string_view cause) {
    TemporaryBones* twin = FindTempBone(boneId);
    if (!twin) {
        // No twin to fly: the part comes on at once.
        ShowPart(boneId, cause);
        return;
    }
    twin->CheckPlusMinus(gateModel, EnumManager::checkMathamatics::plus, cause);
}

void CharacterView::RefreshCoverage() {
    if (!mapsBuilt_) return;
    // Meshes covered by a shown part; a part never covers its own (the skin's lists name its
    // own segments as well as what it hides).
    std::set<std::pair<std::uint32_t, std::uint32_t>> own, covered;
    // The covered set is completed before any renderer is touched, since a part late in the map
    // may cover a mesh of an earlier one.
    for (const auto& [number, ref] : _bonesMap) {
        Bones* part = ref.get();
        if (!part || !part->shown()) continue;
        // Shorts cover other meshes only while the part numbered one lower is shown. Shorts
        // numbered 8 look at part 7; with 7 hidden they add nothing to the covered set, yet their
        // own meshes can still draw in the second pass.
        if (part->isShorts) {
            // Looked up in the whole body, so an unlocked T-shirt counts too.
            Bones* below = FindBone(number - 1);
            if (!below || !below->shown()) continue;
        }
        own.clear();
        for (const auto& mesh : part->meshes) own.insert({mesh.id().index, mesh.id().generation});
        for (const auto& mesh : part->disableParts) {
            const std::pair<std::uint32_t, std::uint32_t> key{mesh.id().index,
                                                              mesh.id().generation};
            // The exemption holds for this part's own list only: a mesh skipped here is still
            // covered if another shown part names it.
            if (!own.count(key)) covered.insert(key);
        }
    }
    for (const auto& [number, ref] : _bonesMap) {
        Bones* part = ref.get();
        if (!part) continue;
        const bool shown = part->shown();
        for (const auto& mesh : part->meshes) {
            if (engine::MeshRenderer* r = mesh.get()) {
                // Meshes of hidden parts are switched off here too, whether or not something
                // covers them.
                const bool draw = shown && !covered.count({mesh.id().index, mesh.id().generation});
                if (r->enabled() != draw) r->SetEnabled(draw);
            }
        }
    }
}
