/*
 * Turns the JSON text of the enemy table into EnemyInfo entries and checks ids against them. Load
 * fetches the text and hands it through DataFile::Parse to FromJson, which fills each entry by way
 * of ParseType and Field. Bad content is reported as std::runtime_error, the type DataFile::Parse
 * catches to put the file path in front.
 */
#include "core/EnemyData.h"

#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/Constant.h"
#include "core/DataFile.h"
#include "engine/base/Log.h"
#include "engine/resource/Resources.h"

EnumManager::EnemyTypes EnemyData::GetEnemyType(int enemyId) const {
    // A negative id becomes a huge size_t in the cast, so at() rejects -1 just as it rejects an id
    // past the end.
    return enemyInfos.at(static_cast<std::size_t>(enemyId)).enemyType;
}

int EnemyData::CurrentEnemyId() const {
    const int saved = Constant::Get_CurrentPlayerId();
    if (saved >= 0 && saved < static_cast<int>(enemyInfos.size())) return saved;
    engine::Log::Error("Saved currentPlayerId " + std::to_string(saved) +
                       " is outside the enemy table (" + std::to_string(enemyInfos.size()) +
                       " robots); using robot 0");
    Constant::Set_CurrentPlayerId(0);
    return 0;
}

EnemyData EnemyData::Load() {
    // Several builders read the table on each environment rebuild. The text is the key, so a
    // table registered anew (a test's, a data folder's) is parsed anew.
    static std::mutex mutex;
    static std::optional<std::pair<std::string, EnemyData>> parsed;
    std::string text = DataFile::Load("enemies");
    const std::lock_guard lock(mutex);
    if (!parsed || parsed->first != text) {
        // Built in a local first: if parsing throws, the cached pair stays as it was and the next
        // call tries again.
        EnemyData data =
            DataFile::Parse("enemies", text, [](std::string_view t) { return FromJson(t); });
        parsed.emplace(std::move(text), std::move(data));
    }
    // The returned copy is made before the lock is released, so another thread cannot replace the
    // pair halfway through it.
    return parsed->second;
}

namespace {

// Takes the kind as its number or its exact name: 3 and "Rock_Man" give the same value, while 7,
// 3.0 and "rock_man" throw.
EnumManager::EnemyTypes ParseType(const nlohmann::json& v, const std::string& where) {
    if (v.is_number_integer()) {
        const int i = v.get<int>();
        if (i >= 0 && i < static_cast<int>(EnumManager::kEnemyTypeNames.size()))
            return static_cast<EnumManager::EnemyTypes>(i);
    } else if (v.is_string()) {
        const auto s = v.get<std::string>();
        for (std::size_t i = 0; i < EnumManager::kEnemyTypeNames.size(); ++i) {
            if (s == EnumManager::kEnemyTypeNames[i])
                return static_cast<EnumManager::EnemyTypes>(i);
        }
    }
    throw std::runtime_error(where + ": enemyType must be one of the robot kinds");
}

template <class T>
T Field(const nlohmann::json& e, const char* name, const std::string& where, T fallback) {
    // The fallback covers an absent key only; a key present with null reaches get and throws as a
    // wrong type.
    if (!e.contains(name)) return fallback;
    const nlohmann::json& v = e.at(name);
    if constexpr (std::is_arithmetic_v<T>) {
        // A number the field's type cannot hold would be converted without any error.
        const double d = v.is_number() ? v.get<double>() : 0.0;
        // For an int field 3000000000 throws here, while 2.7 is in range and get cuts it to 2.
        if (v.is_number() && !(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                               d <= static_cast<double>(std::numeric_limits<T>::max()))) {
            throw std::runtime_error(where + ": field " + name + " is out of range");
        }
    }
    try {
        return v.get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error(where + ": field " + name + " has the wrong type");
    }
}

}  // namespace

EnemyData EnemyData::FromJson(std::string_view json) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        // The library's exceptions do not derive from std::runtime_error, so without this
        // conversion DataFile::Parse would let them through without the file name.
        throw std::runtime_error(std::string("enemy table is not valid JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("enemies") || !doc["enemies"].is_array())
        throw std::runtime_error("enemy table needs an \"enemies\" list");
    EnemyData data;
    int n = 0;
    for (const auto& e : doc["enemies"]) {
        // Entries count from 0 in messages, so the third one at fault reads "enemy 2: ...".
        const std::string where = "enemy " + std::to_string(n);
        if (!e.is_object()) throw std::runtime_error(where + " must be an object");
        EnemyInfo info;
        info.enemyType = ParseType(e.value("enemyType", nlohmann::json(0)), where);
        info.enemyName = Field<std::string>(e, "enemyName", where, "");
        // Without an explicit index the entry takes its position in the list.
        info.index = Field<int>(e, "index", where, n);
        info.healthPoints = Field<int>(e, "healthPoints", where, 0);
        info.healthPoints_2 = Field<int>(e, "healthPoints_2", where, 0);
        info.healthPoints_Swipe = Field<int>(e, "healthPoints_Swipe", where, 0);
        info.healthPoints_2_Swipe = Field<int>(e, "healthPoints_2_Swipe", where, 0);
        info.hitPointsPerPunch = Field<float>(e, "hitPointsPerPunch", where, 0.0f);
        info.faceSprite = Field<std::string>(e, "faceSprite", where, "");
        info.faceSprite_JumpVariant = Field<std::string>(e, "faceSprite_JumpVariant", where, "");
        info.levelEndSprite = Field<std::string>(e, "levelEndSprite", where, "");
        info.levelEndEnemyNameSprite = Field<std::string>(e, "levelEndEnemyNameSprite", where, "");
        info.midPathEnemyTemplate = Field<std::string>(e, "midPathEnemyTemplate", where, "");
        info.minPosibleValue = Field<int>(e, "minPosibleValue", where, 0);
        info.maxPosibleValue = Field<int>(e, "maxPosibleValue", where, 0);
        // enemySoundClipsWhenHit is not read from the table and stays empty here.
        data.enemyInfos.push_back(std::move(info));
        ++n;
    }
    return data;
}
