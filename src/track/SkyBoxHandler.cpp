/*
 * Parses the sky table and picks a sky from it, either at random among those fitting a robot kind
 * or by a wrapping index. FromJson builds each sky's gradient material while reading, and one bad
 * entry rejects the whole table. Both getters return references into skyboxInfos, so changing that
 * list can leave them dangling.
 */
#include "track/SkyBoxHandler.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/DataFile.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Material.h"
#include "engine/resource/Resources.h"

const SkyBoxHandler::SkyBoxData& SkyBoxHandler::GetSkyBoxBasedOnEnemy(
    EnumManager::EnemyTypes enemyTypes) const {
    if (skyboxInfos.empty()) throw std::logic_error("SkyBoxHandler: the sky list is empty");
    std::vector<const SkyBoxData*> fitting;
    for (const SkyBoxData& d : skyboxInfos) {
        for (EnumManager::EnemyTypes t : d.enemies) {
            if (t == enemyTypes) {
                fitting.push_back(&d);
                // One match is enough. A sky naming the kind twice would otherwise go in twice and
                // be picked more often.
                break;
            }
        }
    }
    // Returns before the draw below, so the fallback takes no number from the random stream.
    if (fitting.empty()) {
        const auto i = static_cast<std::size_t>(enemyTypes);
        // A value beyond the name table is logged as its number instead of reading past the end.
        const std::string kind = i < EnumManager::kEnemyTypeNames.size()
                                     ? std::string(EnumManager::kEnemyTypeNames[i])
                                     : std::to_string(i);
        engine::Log::Error("No sky lists robot kind " + kind + "; using sky 0 (" +
                           skyboxInfos.front().skyboxName + ")");
        return skyboxInfos.front();
    }
    // The upper bound is exclusive. A single fitting sky still goes through the draw.
    return *fitting[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(fitting.size())))];
}

const SkyBoxHandler::SkyBoxData& SkyBoxHandler::GetSkyBoxInLoop(int index) const {
    if (skyboxInfos.empty()) throw std::logic_error("SkyBoxHandler: the sky list is empty");
    const int n = static_cast<int>(skyboxInfos.size());
    // With 4 skies, -1 gives (-1 + 4) % 4 = 3 and 9 gives 1.
    return skyboxInfos[static_cast<std::size_t>(((index % n) + n) % n)];
}

namespace {

// Builds texts such as "skies: entry 2: skyboxName missing". It returns the exception, and the
// caller throws it.
std::runtime_error Bad(const std::string& where, const std::string& what) {
    return std::runtime_error("skies: " + where + ": " + what);
}

engine::Color ParseColor(const nlohmann::json& e, const char* field, const std::string& where) {
    if (!e.contains(field) || !e[field].is_string())
        throw Bad(where, std::string(field) + " missing");
    const std::string s = e[field].get<std::string>();
    // Exactly six digits after the sign: short forms and an alpha part are refused.
    if (s.size() != 7 || s[0] != '#') throw Bad(where, std::string(field) + " must be #rrggbb");
    unsigned v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = s[i];
        unsigned d = 0;
        if (c >= '0' && c <= '9') {
            d = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            d = static_cast<unsigned>(c - 'A' + 10);
        } else {
            throw Bad(where, std::string(field) + " must be #rrggbb");
        }
        // Each digit moves the earlier ones up by four bits, so "#ff8000" becomes 0xff8000. Six
        // digits fill 24 bits and cannot overflow.
        v = v * 16 + d;
    }
    return engine::Color::Hex(v);
}

// Returns the position of the name, which the callers cast straight to the enum, so the name
// tables must keep the enum's order. The match is exact, including upper and lower case.
template <std::size_t N>
int ParseName(const nlohmann::json& v, const std::array<std::string_view, N>& names,
              const std::string& where, const char* what) {
    if (v.is_string()) {
        const auto s = v.get<std::string>();
        for (std::size_t i = 0; i < N; ++i)
            if (s == names[i]) return static_cast<int>(i);
    }
    throw Bad(where, std::string(what) + " must be one of its names");
}

}  // namespace

SkyBoxHandler SkyBoxHandler::FromJson(std::string_view json) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("skies: not valid JSON: ") + e.what());
    }
    // An empty list is refused here because both getters need at least one sky, and the robot
    // look-up falls back on entry 0.
    if (!doc.is_object() || !doc.contains("skies") || !doc["skies"].is_array() ||
        doc["skies"].empty())
        throw std::runtime_error("skies: needs a non-empty \"skies\" list");
    SkyBoxHandler h;
    int n = 0;
    for (const auto& e : doc["skies"]) {
        const std::string where = "entry " + std::to_string(n);
        if (!e.is_object()) throw Bad(where, "must be an object");
        SkyBoxData d;
        // A missing field becomes a null value, which ParseName rejects with the same message as
        // an unknown name.
        d.skyBoxTypes = static_cast<EnumManager::SkyBoxTypes>(
            ParseName(e.value("skyBoxTypes", nlohmann::json()), EnumManager::kSkyBoxTypeNames,
                      where, "skyBoxTypes"));
        if (!e.contains("skyboxName") || !e["skyboxName"].is_string())
            throw Bad(where, "skyboxName missing");
        d.skyboxName = e["skyboxName"].get<std::string>();
        // The position in the list, so GetSkyBoxInLoop(index) leads back to this sky.
        d.index = n;
        d.track_1_color = ParseColor(e, "track_1_color", where);
        d.track_2_color = ParseColor(e, "track_2_color", where);
        d.fog_color = ParseColor(e, "fog_color", where);
        // The two gradient colours go only into the material and are not kept in the entry.
        d.skyBoxmat = engine::Material::CreateSky(d.skyboxName, ParseColor(e, "topColor", where),
                                                  ParseColor(e, "bottomColor", where));
        if (!e.contains("enemies") || !e["enemies"].is_array())
            throw Bad(where, "enemies must be a list of robot kinds");
        // The list may be empty. Such a sky is never picked for a robot kind, but it can still
        // come up by index or, as entry 0, as the fallback.
        for (const auto& k : e["enemies"])
            d.enemies.push_back(static_cast<EnumManager::EnemyTypes>(
                ParseName(k, EnumManager::kEnemyTypeNames, where, "enemies")));
        h.skyboxInfos.push_back(std::move(d));
        ++n;
    }
    return h;
}

SkyBoxHandler SkyBoxHandler::Load() {
    return DataFile::LoadAndParse("skies", [](std::string_view t) { return FromJson(t); });
}
