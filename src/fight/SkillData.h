#pragma once
// The skill table (data/skills.json): per skill id its pictures, clip names, name and damage,
// and the training values of the ladder. A skill id indexes every per-id list; the count of
// skills is the number of entries of skillsSprite.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/IdleCurrency.h"
#include "engine/base/Math.h"
#include "engine/ui/Sprite.h"

// How a skill's pictures look; content draws the sprites from it.
struct SkillLook {
    char32_t icon = 0;  // icon font code point
    engine::Color color = engine::Color::White();
    engine::Color color2 = engine::Color::White();  // gradient bottom
};

// Which of the skill's pictures a sprite is.
enum class SkillSpriteUse { Icon, Gate, Unlock, EndRobot };

class SkillData {
  public:
    std::vector<engine::ui::SpritePtr> skillsSprite;
    std::vector<engine::ui::SpritePtr> newSpritesAsGate;
    std::vector<engine::ui::SpritePtr> skillsSprite_Unlock;
    std::vector<engine::ui::SpritePtr> skillsSprite_EndRobot;
    std::vector<std::string> skillsClip;        // the gate's display clip; names a gate's skill
    std::vector<std::string> skillsClipPlayer;  // the player's attack clip
    std::vector<std::string> skillNames;
    std::vector<float> damageValuesForIndividualSkills;
    std::vector<float> damageValuesForIndividualSkills_TapVariant;
    int counterAfterWhichNextSkillUnlocked = 0;
    MyCurrency::IdleCurrency costForInitialSkill;
    float costAddition = 0.0f;
    std::vector<SkillLook> looks;

    int count() const { return static_cast<int>(skillsSprite.size()); }
    // The first id whose gate clip is `clip`, or -1.
    int ClipIndex(std::string_view clip) const;
    // The first id whose icon sprite has the name `spriteName`, or -1.
    int SpriteIndex(std::string_view spriteName) const;

    // Draws one picture of a skill; `name` is unique per skill and use.
    using SpriteDrawer = std::function<engine::ui::SpritePtr(const SkillLook&, SkillSpriteUse,
                                                             const std::string& name)>;
    // A plain rounded square in the skill's colour with its icon.
    static engine::ui::SpritePtr PlainSprite(const SkillLook& look, SkillSpriteUse use,
                                             const std::string& name);
};

// The skill controller's editor values, kept in the same table.
struct SkillSettings {
    int maxSkillShown = 3;
    int skillMultiplyer = 15;
    // Tier limits of the upgrade panel's backgrounds: id i takes the first tier k with i <
    // limit k.
    std::vector<int> skillBgInSkillPanelNumbers;
    std::vector<engine::Color> tierColors;
};

struct SkillTable {
    SkillData data;
    SkillSettings settings;

    // Parses the table; std::runtime_error naming "skills" and the entry at fault.
    static SkillTable FromJson(std::string_view json, const SkillData::SpriteDrawer& draw = {});
    // The compiled-in table ("skills").
    static SkillTable Load(const SkillData::SpriteDrawer& draw = {});
};
