/*
 * Checks how level configuration text in JSON is written onto a GameManager. One test applies the
 * shipped table, one a tiny table that leaves nearly everything out, and the last feeds in broken
 * tables and looks at the error text. The GameManager objects are plain locals, so no scene is
 * loaded and no configuration carries over from one case to the next.
 */
#include <gmock/gmock.h>

#include <stdexcept>
#include <string>

#include "content/GameContent.h"
#include "engine/resource/Resources.h"
#include "flow/GameManager.h"
#include "flow/LevelConfiguration.h"
#include "support/EngineFixture.h"

using ::testing::HasSubstr;

namespace {

class LevelConfigurationTest : public testing_support::EngineTest {};

TEST_F(LevelConfigurationTest, ShippedTableSetsTheControllersConfiguration) {
    content::RegisterResources();
    GameManager gm;
    ApplyLevelConfiguration(gm, engine::Resources::LoadText("level"));
    EXPECT_EQ(gm.allEnvironmentNames.size(), 3u);
    EXPECT_EQ(gm.obstacleDisplayOnTrackRange, glm::ivec2(3, 5));
    EXPECT_FALSE(gm.isTestModeOn);
    // From here on mostly signs and emptiness are checked, so the shipped numbers can be tuned
    // without changing this test.
    EXPECT_GT(gm.skillPercentage, 0);
    EXPECT_LT(gm.leftPos, 0.0f);
    EXPECT_GT(gm.rightPos, 0.0f);
    EXPECT_GT(gm.totalCounterOfGoldBones, 0);
    EXPECT_FALSE(gm.numberOfSkillsPos.empty());
    EXPECT_GT(gm.additionalValue.Value(), 0.0);
}

TEST_F(LevelConfigurationTest, LeftOutFieldsKeepTheirDefaults) {
    GameManager gm;
    // The list of names is the one field that must be there. The fields not given here are
    // expected to hold what a new GameManager starts with.
    ApplyLevelConfiguration(gm, R"({"allEnvironmentNames": ["A"], "skillPercentage": 40})");
    EXPECT_EQ(gm.allEnvironmentNames, std::vector<std::string>{"A"});
    EXPECT_EQ(gm.skillPercentage, 40);
    EXPECT_EQ(gm.obstacleDisplayOnTrackRange, glm::ivec2(3, 5));
    EXPECT_EQ(gm.obstacleDisplayOnTrack, 3);
    EXPECT_TRUE(gm.isRV);
}

TEST_F(LevelConfigurationTest, UnusableEntriesNameTheFileAndTheEntry) {
    struct Case {
        const char* json;
        const char* entry;
    };
    // The second group of rows puts this valid list in front, so that a row fails on its own entry
    // and not on missing names.
    const std::string names = R"("allEnvironmentNames": ["A"])";
    // These rows are whole documents: text that does not parse, a wrong top level, and names that
    // are missing, empty or of the wrong type.
    for (const Case& c : {
             Case{"not json", "not valid JSON"},
             Case{"[1, 2]", "JSON object"},
             Case{"{}", "allEnvironmentNames"},
             Case{R"({"allEnvironmentNames": []})", "allEnvironmentNames"},
             Case{R"({"allEnvironmentNames": ["A", ""]})", "allEnvironmentNames"},
             Case{R"({"allEnvironmentNames": "A"})", "allEnvironmentNames"},
         }) {
        GameManager gm;
        try {
            ApplyLevelConfiguration(gm, c.json);
            // Records the failure and goes on, so one accepted row does not hide the rows after
            // it.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("level.json")) << c.json;
            EXPECT_THAT(e.what(), HasSubstr(c.entry)) << c.json;
        }
    }
    // These rows are single fields with a wrong type, a value out of range, a reversed pair or too
    // few numbers. For a list of objects the error must also give the index, as in [0].
    for (const Case& c : {
             Case{R"("initiallyUnlockedBoneNumber": "four")", "initiallyUnlockedBoneNumber"},
             Case{R"("initiallyUnlockedBoneNumber": -1)", "initiallyUnlockedBoneNumber"},
             Case{R"("obstacleDisplayOnTrackRange": [5, 3])", "obstacleDisplayOnTrackRange"},
             Case{R"("obstacleDisplayOnTrackRange": [3])", "obstacleDisplayOnTrackRange"},
             Case{R"("skillPercentage": 120)", "skillPercentage"},
             Case{R"("additionalValue": "lots")", "additionalValue"},
             Case{R"("additionalValue": 5)", "additionalValue"},
             Case{R"("skillBeforeMidPathRobot_SmallTracks": [{"levelNumber": "x"}])",
                  "skillBeforeMidPathRobot_SmallTracks[0]"},
             Case{R"("numberOfSkillsPos": [[1]])", "numberOfSkillsPos"},
             Case{R"("leftPos": "left")", "leftPos"},
         }) {
        GameManager gm;
        // Gives, for example, {"allEnvironmentNames": ["A"], "skillPercentage": 120}, which is
        // valid JSON with one bad value.
        const std::string json = "{" + names + ", " + c.json + "}";
        try {
            ApplyLevelConfiguration(gm, json);
            ADD_FAILURE() << json << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("level.json: ")) << json;
            EXPECT_THAT(e.what(), HasSubstr(c.entry)) << json;
        }
    }
}

}  // namespace
