/*
 * Turns the JSON text of the skill table into a SkillTable and stops at the first fault with an
 * exception that names the entry. Load gets the text through DataFile and hands it to FromJson,
 * which reads the table-wide values, then the tiers, then the skills. Each skill adds one entry to
 * every per-id list in the same pass, and this keeps the lists equally long and lets one id index
 * them all. Pictures come from the drawer passed in, or from PlainSprite when there is none.
 */
#include "fight/SkillData.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

#include "core/DataFile.h"
#include "core/IdleCurrencyExtension.h"
#include "engine/resource/Resources.h"

namespace {

using nlohmann::json;

// Being noreturn, it lets callers go on after a failed check without an else. A message reads
// like: skills: skill 3: missing "icon".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("skills: " + where + ": " + what);
}

// The result refers into o, so o has to outlive it. A key that holds null passes here and is
// refused by Get as the wrong type.
const json& Need(const json& o, const char* key, const std::string& where) {
    if (!o.contains(key)) Fail(where, std::string("missing \"") + key + "\"");
    return o.at(key);
}

template <class T>
T Get(const json& o, const char* key, const std::string& where) {
    const json& v = Need(o, key, where);
    if constexpr (std::is_arithmetic_v<T>) {
        // A number the field's type cannot hold would convert without any error.
        const double d = v.is_number() ? v.get<double>() : 0.0;
        // For an int field 3000000000 is above 2147483647 and fails here. The lower bound is
        // lowest() and not min(), because min() of a float is its smallest positive normal value
        // and would refuse negative numbers.
        if (v.is_number() && !(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                               d <= static_cast<double>(std::numeric_limits<T>::max())))
            Fail(where, std::string("\"") + key + "\" is out of range");
    }
    // The library's type error becomes a message with the key and the entry, which the original
    // exception does not know.
    try {
        return v.get<T>();
    } catch (const json::exception&) {
        Fail(where, std::string("\"") + key + "\" has the wrong type");
    }
}

// "#rrggbb" into a colour.
engine::Color ParseColor(const json& o, const char* key, const std::string& where) {
    const auto text = Get<std::string>(o, key, where);
    if (text.size() != 7 || text[0] != '#')
        Fail(where, std::string("\"") + key + "\" is not #rrggbb");
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text.c_str() + 1, &end, 16);
    // strtoul stops at the first character that is not a hex digit, so "#12g456" leaves end before
    // the terminator and is refused. "#3366ff" is read whole as 0x3366FF.
    if (!end || *end != '\0') Fail(where, std::string("\"") + key + "\" is not #rrggbb");
    return engine::Color::Hex(static_cast<unsigned>(rgb));
}

char32_t ParseIcon(const json& o, const std::string& where) {
    const auto text = Get<std::string>(o, "icon", where);
    char* end = nullptr;
    // The code is hex text, so "f015" becomes 0xF015. A number too long for the type comes back as
    // the largest unsigned long, which the range test below refuses.
    const unsigned long code = std::strtoul(text.c_str(), &end, 16);
    if (text.empty() || !end || *end != '\0' || code < 0xF000 || code > 0xF2FF)
        Fail(where, "\"icon\" must be an icon code point between f000 and f2ff");
    return static_cast<char32_t>(code);
}

const char* UseSuffix(SkillSpriteUse use) {
    switch (use) {
        case SkillSpriteUse::Icon:
            // The icon has no suffix, so its sprite name is the bare base name that SpriteIndex is
            // asked for.
            return "";
        case SkillSpriteUse::Gate:
            return "_Gate";
        case SkillSpriteUse::Unlock:
            return "_Unlock";
        case SkillSpriteUse::EndRobot:
            return "_EndRobot";
    }
    return "";
}

}  // namespace

int SkillData::ClipIndex(std::string_view clip) const {
    // The match is exact and case-sensitive. FromJson also calls this while the list is still
    // growing, and there -1 means that the clip is new.
    for (std::size_t i = 0; i < skillsClip.size(); ++i)
        if (skillsClip[i] == clip) return static_cast<int>(i);
    return -1;
}

int SkillData::SpriteIndex(std::string_view spriteName) const {
    for (std::size_t i = 0; i < skillsSprite.size(); ++i)
        if (skillsSprite[i] && skillsSprite[i]->name == spriteName) return static_cast<int>(i);
    return -1;
}

// The use is ignored, so the four pictures of a skill differ in name alone.
engine::ui::SpritePtr SkillData::PlainSprite(const SkillLook& look, SkillSpriteUse /*use*/,
                                             const std::string& name) {
    auto s = std::make_shared<engine::ui::Sprite>();
    s->name = name;
    s->shape = engine::ui::Sprite::Shape::RoundedRectangle;
    s->cornerRadius = 22.0f;
    s->color = look.color;
    s->bottomColor = look.color2;
    s->icon = look.icon;
    s->size = {160.0f, 160.0f};
    return s;
}

SkillTable SkillTable::FromJson(std::string_view text, const SkillData::SpriteDrawer& drawer) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("skills: not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) Fail("table", "must be an object");
    // An empty std::function tests as false, so a caller that passes no drawer gets the plain
    // squares.
    const SkillData::SpriteDrawer draw = drawer ? drawer : SkillData::PlainSprite;

    SkillTable table;
    SkillData& d = table.data;
    d.counterAfterWhichNextSkillUnlocked =
        Get<int>(doc, "counterAfterWhichNextSkillUnlocked", "table");
    if (d.counterAfterWhichNextSkillUnlocked < 0)
        Fail("table", "\"counterAfterWhichNextSkillUnlocked\" must not be negative");
    const auto cost = Get<std::string>(doc, "costForInitialSkill", "table");
    // This value is the fallback for the conversion, and getting it back is read as a failed
    // parse. A text that itself means -1 is therefore refused too.
    const MyCurrency::IdleCurrency none(-1.0, 0);
    const auto parsed = MyCurrency::IdleCurrencyExtension::ConvertStringToIdleCurrency(cost, none);
    if (parsed.Equals(none)) Fail("table", "\"costForInitialSkill\" is not a saved coin text");
    d.costForInitialSkill = parsed;
    d.costAddition = doc.contains("costAddition") ? Get<float>(doc, "costAddition", "table") : 0.0f;

    SkillSettings& s = table.settings;
    s.maxSkillShown = Get<int>(doc, "maxSkillShown", "table");
    s.skillMultiplyer = Get<int>(doc, "skillMultiplyer", "table");
    // Tiers are optional; without them both lists stay empty.
    if (doc.contains("tiers")) {
        const json& tiers = doc.at("tiers");
        if (!tiers.is_array()) Fail("table", "\"tiers\" must be a list");
        for (std::size_t k = 0; k < tiers.size(); ++k) {
            const std::string where = "tier " + std::to_string(k);
            if (!tiers[k].is_object()) Fail(where, "must be an object");
            // Limit and colour are pushed together, so index k means the same tier in both lists.
            // With limits 3 and 6, ids 0 to 2 take tier 0 and ids 3 to 5 take tier 1. File order
            // is kept, so a limit that is not above an earlier one is never the first match.
            s.skillBgInSkillPanelNumbers.push_back(Get<int>(tiers[k], "limit", where));
            s.tierColors.push_back(ParseColor(tiers[k], "color", where));
        }
    }

    const json& skills = Need(doc, "skills", "table");
    if (!skills.is_array() || skills.empty()) Fail("table", "\"skills\" must be a non-empty list");
    for (std::size_t i = 0; i < skills.size(); ++i) {
        const json& e = skills[i];
        // The number in the message is the skill id, counted from 0.
        const std::string where = "skill " + std::to_string(i);
        if (!e.is_object()) Fail(where, "must be an object");
        SkillLook look;
        look.icon = ParseIcon(e, where);
        look.color = ParseColor(e, "color", where);
        look.color2 = ParseColor(e, "color2", where);
        const auto clip = Get<std::string>(e, "clip", where);
        if (clip.empty()) Fail(where, "\"clip\" must not be empty");
        // The check comes before the push, or the clip would find itself and count as a duplicate.
        if (d.ClipIndex(clip) >= 0) Fail(where, "\"clip\" " + clip + " is used twice");
        d.skillsClip.push_back(clip);
        d.skillsClipPlayer.push_back(Get<std::string>(e, "playerClip", where));
        d.skillNames.push_back(Get<std::string>(e, "name", where));
        d.damageValuesForIndividualSkills.push_back(Get<float>(e, "damage", where));
        d.damageValuesForIndividualSkills_TapVariant.push_back(Get<float>(e, "damageTap", where));
        d.looks.push_back(look);
        // Sprite names are unique per skill: gates find a skill's id by its icon's name.
        const std::string base = "Skill_" + clip.substr(clip.find('_') + 1);
        // The base drops everything up to the first underscore: a clip "Show_Kick" gives
        // "Skill_Kick" here and "Skill_Kick_Gate" for the gate. Without an underscore find returns
        // npos, npos + 1 wraps to 0, and the whole clip name is used.
        d.skillsSprite.push_back(
            draw(look, SkillSpriteUse::Icon, base + UseSuffix(SkillSpriteUse::Icon)));
        d.newSpritesAsGate.push_back(
            draw(look, SkillSpriteUse::Gate, base + UseSuffix(SkillSpriteUse::Gate)));
        d.skillsSprite_Unlock.push_back(
            draw(look, SkillSpriteUse::Unlock, base + UseSuffix(SkillSpriteUse::Unlock)));
        d.skillsSprite_EndRobot.push_back(
            draw(look, SkillSpriteUse::EndRobot, base + UseSuffix(SkillSpriteUse::EndRobot)));
    }
    // An empty list was refused earlier, so this catches a table with a single skill.
    if (d.count() < 2) Fail("table", "the ladder needs at least two skills");
    return table;
}

SkillTable SkillTable::Load(const SkillData::SpriteDrawer& draw) {
    // The drawer is captured by reference, so the lambda is valid only during this call and must
    // not be stored.
    return DataFile::LoadAndParse("skills",
                                  [&draw](std::string_view t) { return FromJson(t, draw); });
}
