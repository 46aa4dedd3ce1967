/*
 * Checks the skill feature from the bottom up: the shared shuffle, the loading and validation of
 * the skill table, the controller that keeps the ladder and the collected uses, and the training
 * damage bonus. The table feeds the controller tests: the fixture loads the compiled table once
 * per test, applies it to a controller that is still asleep, and then wakes it. Ladder progress
 * and the upgrade price live in the saved preferences, so the order of wake, first frame and check
 * matters. The shuffle and table tests need no scene and run on a bare engine of their own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/IdleCurrencyExtension.h"
#include "engine/prefs/Preferences.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "fight/SkillArrangement.h"
#include "fight/SkillData.h"
#include "fight/SkillManager.h"
#include "support/EngineFixture.h"
#include "track/SuffleClass.h"

using engine::PlayerPrefs;
using testing_support::EngineTest;

namespace {

// ---- the shared shuffle -------------------------------------------------------------------------

TEST(SuffleClassTest, KeepsTheHeadAndPermutesTheRest) {
    // There is no fixture here, so the test makes its own engine before it seeds the random
    // streams.
    engine::Engine e;
    engine::Random::SeedStreams(7);
    // Whole vectors are stored, but the first two items are fixed, so the size of the set counts
    // distinct orders of the last four.
    std::set<std::vector<int>> tails;
    // With an even draw, 200 runs miss at least one of the 24 orders about once in 200 seeds (24 *
    // (23/24)^200 is roughly 0.005). The fixed seed makes the outcome the same on each run.
    for (int run = 0; run < 200; ++run) {
        std::vector<int> v{0, 1, 2, 3, 4, 5};
        SuffleClass::Shuffle(v, 2);
        EXPECT_EQ(v[0], 0);
        EXPECT_EQ(v[1], 1);
        // Sorting a copy and comparing it with the start values shows that no item was lost or
        // doubled; v itself must keep its shuffled order for the set.
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        tails.insert(v);
    }
    // Every arrangement of the four shuffled items turns up (4! = 24), so the draw spans i..n-1.
    EXPECT_EQ(tails.size(), 24u);

    // Start 5 leaves a single item to shuffle, 6 equals the size and 40 lies past the end; each
    // must leave the list as it was and must not read outside it.
    for (int start : {5, 6, 40}) {
        std::vector<int> v{0, 1, 2, 3, 4, 5};
        SuffleClass::Shuffle(v, start);
        EXPECT_EQ(v, (std::vector<int>{0, 1, 2, 3, 4, 5})) << start;
    }
}

TEST(SuffleClassTest, SameSeedSameOrder) {
    engine::Engine e;
    // The lambda seeds again on each call, so both calls draw from the same point of the stream.
    // Seeding once outside would let the second call continue where the first stopped.
    auto shuffled = [] {
        engine::Random::SeedStreams(42);
        std::vector<int> v(20);
        for (int i = 0; i < 20; ++i) v[static_cast<std::size_t>(i)] = i;
        return SuffleClass::Shuffle(v, 0);
    };
    EXPECT_EQ(shuffled(), shuffled());
}

// ---- the skill table ----------------------------------------------------------------------------

TEST(SkillTableTest, CompiledTableIsAUsableLadder) {
    engine::Engine e;
    content::RegisterResources();
    const SkillTable t = SkillTable::Load();
    const SkillData& d = t.data;
    ASSERT_GE(d.count(), 9);  // the debug gift draws ids 0..8
    // The lists run in parallel with the skill id as index, so each needs exactly one entry per
    // skill.
    EXPECT_EQ(d.skillsClip.size(), static_cast<std::size_t>(d.count()));
    EXPECT_EQ(d.newSpritesAsGate.size(), static_cast<std::size_t>(d.count()));
    EXPECT_EQ(d.damageValuesForIndividualSkills_TapVariant.size(),
              static_cast<std::size_t>(d.count()));
    std::set<std::string> names;
    for (int id = 0; id < d.count(); ++id) {
        const auto i = static_cast<std::size_t>(id);
        // Looking up a clip or sprite must lead back to the id it came from. Two skills sharing
        // one would fail here, since a lookup can give just one of the two ids.
        EXPECT_EQ(d.ClipIndex(d.skillsClip[i]), id);
        EXPECT_EQ(d.SpriteIndex(d.skillsSprite[i]->name), id);
        names.insert(d.skillsSprite[i]->name);
        names.insert(d.newSpritesAsGate[i]->name);
        EXPECT_GT(d.damageValuesForIndividualSkills[i], 0.0f);
        // Damage must rise strictly from each skill to the next; id 0 has no predecessor to
        // compare with.
        if (id > 0) {
            EXPECT_GT(d.damageValuesForIndividualSkills[i],
                      d.damageValuesForIndividualSkills[i - 1]);
        }
    }
    // Each skill adds two names, its own sprite and its gate sprite, so nine skills must give 18
    // different names. One shared name makes the set smaller.
    EXPECT_EQ(names.size(), 2u * static_cast<std::size_t>(d.count()));
    EXPECT_GT(d.counterAfterWhichNextSkillUnlocked, 0);
    EXPECT_GT(d.costForInitialSkill, MyCurrency::IdleCurrency(0));
    // A fresh install already offers skills 1 and 0, so a limit below two would hide one of them.
    EXPECT_GE(t.settings.maxSkillShown, 2);
}

TEST(SkillTableTest, BadTablesNameTheTableAndTheEntry) {
    // A valid entry that the cases below copy and spoil in one place, so that each error can be
    // traced to a single change.
    const std::string skill =
        R"({"name": "A", "clip": "Gate_A", "playerClip": "A", "damage": 1, "damageTap": 1,
            "icon": "f0e7", "color": "#112233", "color2": "#445566"})";
    // Wraps skill entries in an otherwise valid table. The extra text lands between two members,
    // so it has to bring its own leading comma.
    auto table = [&](const std::string& skills, const std::string& extra = "") {
        return R"({"counterAfterWhichNextSkillUnlocked": 4, "costForInitialSkill": "0.1#3",
                   "maxSkillShown": 3, "skillMultiplyer": 15)" +
               extra + R"(, "skills": [)" + skills + "]}";
    };
    // The second skill differs from the first in its clip alone, because a repeated clip is itself
    // an error and would hide the one a case is after.
    const std::string second = std::string(skill).replace(skill.find("Gate_A"), 6, "Gate_B");
    struct Case {
        std::string json;
        std::string expect;
    };
    // Each case pairs a spoiled table with the text its error must contain. In the last one the
    // offset of the cost is found in an empty table; it fits the full table too, because the
    // skills come after the cost.
    const Case cases[] = {
        {"{", "skills: not valid JSON"},
        {table(""), "skills: table: \"skills\" must be a non-empty list"},
        {table(skill), "skills: table: the ladder needs at least two skills"},
        {table(skill + "," + skill), "skills: skill 1: \"clip\" Gate_A is used twice"},
        {table(skill + "," + std::string(second).replace(second.find("#445566"), 7, "red")),
         "skills: skill 1: \"color2\" is not #rrggbb"},
        {table(skill + "," + std::string(second).replace(second.find("f0e7"), 4, "41")),
         "skills: skill 1: \"icon\" must be an icon code point"},
        {table(skill + "," + second, R"(, "tiers": [{"limit": "x", "color": "#000000"}])"),
         "skills: tier 0: \"limit\" has the wrong type"},
        {std::string(table(skill + "," + second)).replace(table("").find("0.1#3"), 5, "lots"),
         "skills: table: \"costForInitialSkill\" is not a saved coin text"},
    };
    for (const Case& c : cases) {
        try {
            SkillTable::FromJson(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error& e) {
            // A substring match leaves room for more detail in the message, while the expected
            // part still pins the table, the entry and the member.
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos)
                << e.what() << "\nexpected: " << c.expect;
        }
    }
    // The same two entries load when nothing is spoiled, so the refusals above come from the
    // changes and not from the template. It also shows that the tiers may be left out.
    EXPECT_EQ(SkillTable::FromJson(table(skill + "," + second)).data.count(), 2);
}

// ---- the skill controller -----------------------------------------------------------------------

class SkillManagerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::Install(nullptr);
        content::RegisterResources();
        table = SkillTable::Load();
        // The controller creates its icons by template name, so a small stand-alone icon is
        // registered with the two parts it writes to, the count text and the image.
        engine::Templates::Register("TestSkillIcon", []() -> engine::GameObject& {
            auto& go = engine::GameObject::Create("SkillIcon");
            go.AddComponent<engine::ui::RectTransform>();
            auto& icon = go.AddComponent<SkillArrangement>();
            auto& text = engine::GameObject::Create("Count", &go.transform());
            text.AddComponent<engine::ui::RectTransform>();
            icon.counterValue = text.AddComponent<engine::ui::Text>();
            icon.skillImage = go.AddComponent<engine::ui::Image>();
            return go;
        });
    }
    void TearDown() override {
        engine::Templates::Clear();
        PlayerPrefs::Install(nullptr);
    }

    // Returns a controller that is awake but not yet started. The root stays inactive until the
    // table, the icon parent and the template name are set, because waking already uses them;
    // Start follows with the first frame the test runs.
    SkillManager& Build() {
        auto& root = engine::GameObject::Create("SkillManager");
        root.SetActive(false);
        auto& sm = root.AddComponent<SkillManager>();
        sm.ApplyTable(table);
        auto& panel = engine::GameObject::Create("SkillUpperPanel");
        sm.skillArrangementParent = panel.transform();
        sm.skillArrangementTemplate = "TestSkillIcon";
        root.SetActive(true);
        return sm;
    }

    // Lists id and count text of the icons in child order, which is the order on screen. An icon
    // marked as destroyed may still hang under the parent and is left out.
    std::vector<std::pair<int, std::string>> Icons(const SkillManager& sm) {
        std::vector<std::pair<int, std::string>> out;
        for (engine::Transform* t : sm.skillArrangementParent->children()) {
            if (t->gameObject().destroyed()) continue;
            const auto* icon = t->gameObject().GetComponent<SkillArrangement>();
            out.emplace_back(icon->skillId, icon->counterValue->text);
        }
        return out;
    }

    SkillTable table;
};

TEST_F(SkillManagerTest, FreshInstallDefaultsAreWrittenWhenCreated) {
    ASSERT_FALSE(Constant::HasKey_Skill());
    SkillManager& sm = Build();
    // Written on wake, before any Start: the level's first layout runs in the controller's Start.
    EXPECT_EQ(Constant::Get_Skill(0), 2);
    EXPECT_EQ(Constant::Get_Skill(1), 1);
    // The price is saved later than the skills: waking leaves it unset, and the first frame below
    // writes the initial cost.
    EXPECT_FALSE(Constant::HasKey_NewValueForNewUpgrade());
    EXPECT_EQ(sm.OfferableSkills(), (std::vector<int>{1, 0}));
    Frames(1);
    EXPECT_EQ(sm.CheckSkill(), 1);
    EXPECT_EQ(sm.currentSkillId, 1);
    EXPECT_EQ(Constant::Get_NewValueForNewUpgrade(),
              MyCurrency::IdleCurrencyExtension::GetStringForSave(table.data.costForInitialSkill));

    // A saved ladder is left alone.
    Constant::Set_Skill(0, 2);
    // Skills 0 to 3 are now owned and 4 is in training. If the defaults were written again, skill
    // 1 would fall back from 2 to 1.
    Constant::Set_Skill(1, 2);
    Constant::Set_Skill(2, 2);
    Constant::Set_Skill(3, 2);
    Constant::Set_Skill(4, 1);
    SkillManager::EnsureSavedDefaults();
    EXPECT_EQ(Constant::Get_Skill(1), 2);
    // Highest ids first, at most maxSkillShown of them.
    std::vector<int> expect;
    // Builds the expectation from the controller's own limit, so the test survives a change of the
    // table. A limit of 3 gives 4, 3, 2.
    for (int id = 4; id >= 0 && static_cast<int>(expect.size()) < sm.maxSkillShown; --id)
        expect.push_back(id);
    EXPECT_EQ(sm.OfferableSkills(), expect);
}

TEST_F(SkillManagerTest, UsesAreCountedInFirstCollectionOrderWithOneIconEach) {
    SkillManager& sm = Build();
    // Skill 3 is taken first and again after skill 1. The repeat raises its count to 2 and keeps
    // its place, so the pairs of id and count read {3, 2}, {1, 1}.
    sm.SetSkillData(3);
    sm.SetSkillData(1);
    sm.SetSkillData(3);
    sm.SetSkillData(99);  // not a skill: refused, nothing changes
    EXPECT_EQ(sm.skillManagement, (std::vector<std::pair<int, int>>{{3, 2}, {1, 1}}));
    EXPECT_EQ(Icons(sm), (std::vector<std::pair<int, std::string>>{{3, "2"}, {1, "1"}}));
    // The icon shows the gate sprite of the skill, not the one from the ladder's own sprite list.
    EXPECT_EQ(sm.IconOf(3)->skillImage->sprite, table.data.newSpritesAsGate[3]);

    // Using up the last use of skill 1 removes both its entry and its icon.
    sm.RemoveSkillWhenCollidingToRobot(1, {0, 0, 0});
    sm.RemoveSkillWhenCollidingToRobot(7, {0, 0, 0});  // not held: nothing happens
    Frames(1);
    EXPECT_EQ(sm.skillManagement, (std::vector<std::pair<int, int>>{{3, 2}}));
    EXPECT_EQ(Icons(sm), (std::vector<std::pair<int, std::string>>{{3, "2"}}));
    // One of two uses is spent, so the icon stays and its count drops to 1.
    sm.RemoveSkillWhenCollidingToRobot(3, {0, 0, 0});
    EXPECT_EQ(Icons(sm), (std::vector<std::pair<int, std::string>>{{3, "1"}}));
}

TEST(SkillDamageTest, TrainingBonusByTier) {
    struct Case {
        int skill, steps, bonus;
    };
    // The cases fix the bonus per training step: 1 for skills 0 and 1, 2 for skills 2 and 5, and 5
    // for skill 6, where two steps give 10. No steps give no bonus.
    for (const Case& c : {Case{0, 3, 3}, Case{1, 4, 4}, Case{2, 3, 6}, Case{5, 1, 2},
                          Case{6, 2, 10}, Case{8, 0, 0}})
        EXPECT_EQ(SkillManager::DamageBonus(c.skill, c.steps), c.bonus)
            << c.skill << " " << c.steps;
}

}  // namespace
