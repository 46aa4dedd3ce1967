/*
 * Turns the move table's JSON text into checked moves and unlock rows, and ties those rows to the
 * saved unlock flags. FromJson reads the moves before the unlocks, because each unlock row takes
 * its display name and swipe from the move it refers to. The first bad entry ends the parse with a
 * std::runtime_error, so a caller gets a complete table or none. After a fight,
 * RobotManager::UnlockGestureAnimation looks up the row of the current level and sets the flag
 * that IsMoveUnlocked reads.
 */
#include "fight/UnlockGestureData.h"

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <type_traits>

#include "core/Constant.h"
#include "core/DataFile.h"
#include "engine/resource/Resources.h"
#include "fight/RobotManager.h"
#include "flow/GameManager.h"

namespace {

using nlohmann::json;

// ParseSwipe casts the position of a name straight to SwipeTypes, so this order must follow the
// enum's numbering. An entry inserted in the middle would shift the swipe of the names after it.
constexpr std::array<std::string_view, 8> kSwipeNames = {
    "LeftSwipe",     "RightSwipe",  "UpSwipe",      "DownSwipe_Doague",
    "DownLeftSwipe", "LeftUpSwipe", "UpRightSwipe", "RightDownSwipe"};

// Attack moves and the dodge; the two hit reactions are not moves of the panel.
constexpr int kLastMoveId =
    static_cast<int>(EnumManager::AnimationTypeForParticularSwipe::DodgeAnimation);

// Being noreturn, it lets Get and ParseSwipe end in a call to it without returning a value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("moves: " + where + ": " + what);
}

// The reference points into the parsed document and lives only as long as that does. The object
// check comes first so that a row of the wrong kind is not reported as a missing key.
const json& Need(const json& o, const char* key, const std::string& where) {
    if (!o.is_object()) Fail(where, "must be an object");
    if (!o.contains(key)) Fail(where, std::string("missing \"") + key + "\"");
    return o.at(key);
}

// Numbers are read as double and range-checked before the cast, because casting an out-of-range
// double to int is undefined. For an int, 3000000000 therefore fails with a message.
template <class T>
T Get(const json& o, const char* key, const std::string& where) {
    const json& v = Need(o, key, where);
    if constexpr (std::is_arithmetic_v<T>) {
        if (!v.is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
            d > static_cast<double>(std::numeric_limits<T>::max()))
            Fail(where, std::string("\"") + key + "\" is out of range");
        if constexpr (std::is_integral_v<T>) {
            // A number written as 2.0 is refused just like 2.5, since the JSON library keeps both
            // as floating point.
            if (!v.is_number_integer()) Fail(where, std::string("\"") + key + "\" must be whole");
        }
        return static_cast<T>(d);
    } else {
        try {
            return v.get<T>();
        } catch (const json::exception&) {
            Fail(where, std::string("\"") + key + "\" has the wrong type");
        }
    }
}

// The name must match exactly, including case; UpSwipe has index 2 and becomes the enum value 2.
EnumManager::SwipeTypes ParseSwipe(const json& o, const std::string& where) {
    const auto name = Get<std::string>(o, "swipeType", where);
    for (std::size_t i = 0; i < kSwipeNames.size(); ++i)
        if (kSwipeNames[i] == name) return static_cast<EnumManager::SwipeTypes>(i);
    Fail(where, "unknown swipe type \"" + name + "\"");
}

// An empty list passes, and the loop over it then adds nothing.
const json& NeedArray(const json& doc, const char* key) {
    const json& a = Need(doc, key, "table");
    if (!a.is_array()) Fail("table", std::string("\"") + key + "\" must be a list");
    return a;
}

}  // namespace

// The pointer leads into unlockGestureInfos and is valid only while that vector is unchanged.
const UnlockGestureData::UnlockGestureInfo* UnlockGestureData::UnlockOf(int animationId) const {
    for (const UnlockGestureInfo& info : unlockGestureInfos)
        if (info.animationId == animationId) return &info;
    return nullptr;
}

// FromJson accepts several rows with the same levelNum. The earliest one wins here, so row order
// matters.
const UnlockGestureData::UnlockGestureInfo* UnlockGestureData::UnlockAtLevel(int level) const {
    for (const UnlockGestureInfo& info : unlockGestureInfos)
        if (info.levelNum == level) return &info;
    return nullptr;
}

UnlockGestureData UnlockGestureData::FromJson(std::string_view text) {
    json doc;
    try {
        // The library's exceptions do not derive from std::runtime_error, so they are translated
        // to keep the promised error type.
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("moves: not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) Fail("table", "must be an object");

    UnlockGestureData data;
    std::set<int> panelIds;
    const json& moves = NeedArray(doc, "moves");
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::string where = "move " + std::to_string(i);
        Move m;
        m.id = Get<int>(moves[i], "id", where);
        if (m.id < 0 || m.id > kLastMoveId)
            Fail(where, "\"id\" must name a move (0 to " + std::to_string(kLastMoveId) + ")");
        // The insert reports false for an id already seen. Unique ids let the unlock rows below
        // find one definite move.
        if (!panelIds.insert(m.id).second) Fail(where, "move " + std::to_string(m.id) + " twice");
        m.name = Get<std::string>(moves[i], "name", where);
        m.swipeType = ParseSwipe(moves[i], where);
        data.moves.push_back(std::move(m));
    }

    const json& unlocks = NeedArray(doc, "unlocks");
    for (std::size_t i = 0; i < unlocks.size(); ++i) {
        const std::string where = "unlock " + std::to_string(i);
        const json& row = unlocks[i];
        UnlockGestureInfo u;
        u.levelNum = Get<int>(row, "levelNum", where);
        u.startingLevel = Get<int>(row, "startingLevel", where);
        u.partsOfTotal = Get<int>(row, "partsOfTotal", where);
        u.animationId = Get<int>(row, "animationId", where);
        u.zRotationOfAngle = Get<float>(row, "zRotationOfAngle", where);
        u.zRotationOfAngle_Hand = Get<float>(row, "zRotationOfAngle_Hand", where);
        u.animationClip = Get<std::string>(row, "animationClip", where);
        u.animationClip_Hand = Get<std::string>(row, "animationClip_Hand", where);
        // The reward screen's progress divides by it.
        if (u.partsOfTotal <= 0) Fail(where, "\"partsOfTotal\" must be above 0");
        if (u.startingLevel < 1) Fail(where, "\"startingLevel\" must be 1 or more");
        // Equal levels are allowed: a move may start and unlock at level 3, but not start at 4 and
        // unlock at 3.
        if (u.levelNum < u.startingLevel)
            Fail(where, "\"levelNum\" must not come before \"startingLevel\"");
        const Move* move = nullptr;
        // The search has no early exit, which changes nothing because the ids are unique. The
        // pointer stays valid because no more moves are added by now.
        for (const Move& m : data.moves)
            if (m.id == u.animationId) move = &m;
        if (!move) Fail(where, "move " + std::to_string(u.animationId) + " is not in \"moves\"");
        u.animationName = move->name;
        u.swipeType = move->swipeType;
        data.unlockGestureInfos.push_back(std::move(u));
    }
    return data;
}

UnlockGestureData UnlockGestureData::Load() {
    return DataFile::LoadAndParse("moves", [](std::string_view t) { return FromJson(t); });
}

// A stored value other than 1 counts as locked.
bool IsMoveUnlocked(int animationId) {
    return Constant::Get_Gesture(animationId) == 1;
}

// The unlock rule: the first table entry of the level just completed.
void RobotManager::UnlockGestureAnimation() {
    // Without a table the saved flags stay as they are.
    if (!unlockGestureData) return;
    // GameManager::CompleteLevel calls this while currentLevel is still the level just won. A
    // level without a row changes nothing, and winning a level again just writes the same 1.
    if (const auto* info = unlockGestureData->UnlockAtLevel(GameManager::currentLevel))
        Constant::Set_Gesture(info->animationId, 1);
}
