/*
 * Fills a GameManager's configuration from the text of level.json and refuses bad values with an
 * error that names the entry. Entries are optional: one that is absent leaves the field as it was,
 * and unknown names are ignored. Fields are written one after another as they are checked, so an
 * exception leaves the earlier ones already changed; the caller should not go on with that
 * GameManager.
 */
#include "flow/LevelConfiguration.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "core/IdleCurrencyExtension.h"
#include "flow/GameManager.h"

namespace {

using nlohmann::json;

// Never returns, so the checks below can rely on their condition once they are past it. A message
// reads like "level.json: numberInt: has the wrong type".
[[noreturn]] void Fail(const std::string& entry, const std::string& what) {
    throw std::runtime_error("level.json: " + entry + ": " + what);
}

// The value is converted before it is assigned, so a wrong type leaves `out` untouched. An
// explicit null counts as a wrong type, not as absent. A fraction read into an int is cut, not
// refused: 3.7 gives 3.
template <class T>
void Read(const json& doc, const char* name, T& out) {
    if (!doc.contains(name)) return;
    try {
        out = doc.at(name).get<T>();
    } catch (const json::exception&) {
        Fail(name, "has the wrong type");
    }
}

}  // namespace

void ApplyLevelConfiguration(GameManager& gm, std::string_view text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("level.json: not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error("level.json: must be a JSON object");

    Read(doc, "initiallyUnlockedBoneNumber", gm.initiallyUnlockedBoneNumber);
    // Range checks look at the field, not the document, so they also cover a value that was there
    // before.
    if (gm.initiallyUnlockedBoneNumber < 0) Fail("initiallyUnlockedBoneNumber", "is negative");
    Read(doc, "allEnvironmentNames", gm.allEnvironmentNames);
    // The list starts out empty in GameManager, which makes this entry required in practice for a
    // fresh one.
    if (gm.allEnvironmentNames.empty()) Fail("allEnvironmentNames", "needs at least one name");
    for (const std::string& n : gm.allEnvironmentNames) {
        if (n.empty()) Fail("allEnvironmentNames", "holds an empty name");
    }
    Read(doc, "isTestModeOn", gm.isTestModeOn);
    Read(doc, "testTrackName", gm.testTrackName);
    if (doc.contains("obstacleDisplayOnTrackRange")) {
        const json& r = doc.at("obstacleDisplayOnTrackRange");
        // Checked by hand because Read would cut fractions; here even 3.0 is refused, as JSON
        // parsing makes it a floating-point number.
        if (!r.is_array() || r.size() != 2 || !r[0].is_number_integer() ||
            !r[1].is_number_integer())
            Fail("obstacleDisplayOnTrackRange", "must be two whole numbers [min, max)");
        gm.obstacleDisplayOnTrackRange = {r[0].get<int>(), r[1].get<int>()};
        // Equal bounds pass, so [4, 4] is accepted, while [5, 3] and [-1, 3] are not.
        if (gm.obstacleDisplayOnTrackRange.x < 0 ||
            gm.obstacleDisplayOnTrackRange.y < gm.obstacleDisplayOnTrackRange.x)
            Fail("obstacleDisplayOnTrackRange", "must satisfy 0 <= min <= max");
    }
    Read(doc, "obstacleDisplayOnTrack", gm.obstacleDisplayOnTrack);
    Read(doc, "skillPercentage", gm.skillPercentage);
    if (gm.skillPercentage < 0 || gm.skillPercentage > 100)
        Fail("skillPercentage", "must be a percentage from 0 to 100");
    Read(doc, "numberInt", gm.numberInt);
    if (doc.contains("skillBeforeMidPathRobot_SmallTracks")) {
        const json& list = doc.at("skillBeforeMidPathRobot_SmallTracks");
        if (!list.is_array()) Fail("skillBeforeMidPathRobot_SmallTracks", "must be a list");
        // A list in the document replaces the old one instead of adding to it; without the entry
        // the old list stays.
        gm.skillBeforeMidPathRobot_SmallTracks.clear();
        int n = 0;
        for (const json& e : list) {
            // Positions in messages count from 0, so an error in the second element names [1].
            const std::string where =
                "skillBeforeMidPathRobot_SmallTracks[" + std::to_string(n++) + "]";
            if (!e.is_object()) Fail(where, "must be an object");
            SkillBeforeMidPathRobot entry;
            try {
                // A missing field takes the default given here, environment index 0 or no
                // positions; a field of the wrong type throws and is reported below.
                entry.levelNumber = e.value("levelNumber", 0);
                entry.robotBeforeSkillsPositionNumber =
                    e.value("robotBeforeSkillsPositionNumber", std::vector<int>{});
            } catch (const json::exception&) {
                Fail(where, "has a field of the wrong type");
            }
            gm.skillBeforeMidPathRobot_SmallTracks.push_back(std::move(entry));
        }
    }
    Read(doc, "isRV", gm.isRV);
    if (doc.contains("additionalValue")) {
        const json& v = doc.at("additionalValue");
        if (!v.is_string())
            Fail("additionalValue", "must be a saved currency text such as \"0.1#5\"");
        // Handed to the parser as its fallback value. Negative amounts are refused anyway, so -1
        // cannot be mistaken for a valid one.
        const MyCurrency::IdleCurrency none(-1.0, 0);
        const auto parsed =
            MyCurrency::IdleCurrencyExtension::SetValueFromString(v.get<std::string>(), none);
        if (parsed.Equals(none) || parsed.Value() < 0.0)
            Fail("additionalValue", "is not a saved currency text");
        gm.additionalValue = parsed;
    }
    Read(doc, "totalCounterOfGoldBones", gm.totalCounterOfGoldBones);
    if (gm.totalCounterOfGoldBones < 0) Fail("totalCounterOfGoldBones", "is negative");
    Read(doc, "leftPos", gm.leftPos);
    Read(doc, "rightPos", gm.rightPos);
    Read(doc, "mainYPos", gm.mainYPos);
    if (doc.contains("numberOfSkillsPos")) {
        const json& list = doc.at("numberOfSkillsPos");
        if (!list.is_array()) Fail("numberOfSkillsPos", "must be a list of [width, height]");
        // Order matters: the element at index n - 1 is the cell size for n skills, each as width,
        // then height.
        gm.numberOfSkillsPos.clear();
        for (const json& e : list) {
            if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number())
                Fail("numberOfSkillsPos", "must be a list of [width, height]");
            gm.numberOfSkillsPos.emplace_back(e[0].get<float>(), e[1].get<float>());
        }
    }
    Read(doc, "animatorSpeed", gm.animatorSpeed);
    // Coins of a hit on a mid-track robot.
    Read(doc, "midPathRobotHitValue", gm.midPathRobotHitValue);
    if (gm.midPathRobotHitValue < 0) Fail("midPathRobotHitValue", "is negative");
}
