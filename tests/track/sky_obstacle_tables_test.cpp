// The sky list and the obstacle list: the shipped tables, the pick by robot kind and its
// fallback, and tables that cannot be used.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "content/GameContent.h"
#include "content/world/Hazards.h"
#include "content/world/WorldNames.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "track/ObstaclesData.h"
#include "track/SkyBoxHandler.h"

namespace {

using EnumManager::EnemyTypes;

// Runs the engine fixture's setup before registering content, so every test here starts with
// resources registered. World templates are not part of it, and the one test that needs them
// registers them itself.
class WorldTables : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterResources();
    }
};

TEST_F(WorldTables, SixSkiesOfSixKindsCoverEveryRobot) {
    const SkyBoxHandler skies = SkyBoxHandler::Load();
    ASSERT_EQ(skies.skyboxInfos.size(), 6u);
    // Sets collapse repeats. Six kinds from six entries means no two skies share a kind, while the
    // robots set is the union of the lists, so one robot may appear under several skies.
    std::set<int> kinds, robots;
    for (const auto& d : skies.skyboxInfos) {
        kinds.insert(static_cast<int>(d.skyBoxTypes));
        for (EnemyTypes t : d.enemies) robots.insert(static_cast<int>(t));
        // Asserted rather than expected, because the next two lines dereference the material.
        ASSERT_TRUE(d.skyBoxmat);
        EXPECT_EQ(d.skyBoxmat->name, d.skyboxName);
        EXPECT_NE(d.skyBoxmat->topColor, d.skyBoxmat->bottomColor);
        EXPECT_NE(d.track_1_color, d.track_2_color);
    }
    EXPECT_EQ(kinds.size(), 6u);
    EXPECT_EQ(robots.size(), 7u);
}

TEST_F(WorldTables, TheSkyIsDrawnAmongThoseListingTheRobot) {
    const SkyBoxHandler skies = SkyBoxHandler::Load();
    for (int kind = 0; kind < 7; ++kind) {
        std::set<std::string> listing, seen;
        for (const auto& d : skies.skyboxInfos)
            for (EnemyTypes t : d.enemies)
                if (static_cast<int>(t) == kind) listing.insert(d.skyboxName);
        // Reseeding before each pick makes the draws repeatable. Comparing whole sets checks both
        // directions: a sky that doesn't list the robot must not turn up, and each one that does
        // must turn up within 200 seeds.
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            engine::Random::SeedStreams(seed);
            seen.insert(skies.GetSkyBoxBasedOnEnemy(static_cast<EnemyTypes>(kind)).skyboxName);
        }
        EXPECT_EQ(seen, listing) << "robot kind " << kind;
    }
    // The fallback logs this text, so its absence shows that none of the 7 x 200 picks above came
    // from the fallback.
    EXPECT_FALSE(engine::Log::Contains("No sky lists"));
}

TEST_F(WorldTables, NoSkyListingTheRobotFallsBackToTheFirstAndLogs) {
    SkyBoxHandler skies = SkyBoxHandler::Load();
    // Edits only this test's loaded copy, leaving no sky that lists the Zombie.
    for (auto& d : skies.skyboxInfos) std::erase(d.enemies, EnemyTypes::Zombie);
    // Addresses are compared, so the handler must return a reference into its own table; an equal
    // copy would fail.
    EXPECT_EQ(&skies.GetSkyBoxBasedOnEnemy(EnemyTypes::Zombie), &skies.skyboxInfos.front());
    EXPECT_TRUE(engine::Log::Contains("No sky lists robot kind Zombie", engine::LogLevel::Error));
    // The loop index wraps in both directions. With six skies, 7 gives entry 1 and -1 gives the
    // last entry, where a plain C++ remainder would stay at -1.
    EXPECT_EQ(&skies.GetSkyBoxInLoop(7), &skies.skyboxInfos[1]);
    EXPECT_EQ(&skies.GetSkyBoxInLoop(-1), &skies.skyboxInfos.back());
    // An empty table has no first entry to fall back to, so the pick throws.
    EXPECT_THROW(SkyBoxHandler{}.GetSkyBoxBasedOnEnemy(EnemyTypes::Alien), std::logic_error);
}

TEST_F(WorldTables, UnusableTablesNameTheirFaults) {
    struct Case {
        const char* json;
        const char* fault;
    };
    // Each fault is a fragment that the exception's message must contain. The Mars entry also
    // lacks its colours and enemies yet must be reported for its kind, so the order in which
    // fields are checked matters. The last entry is complete except for an unknown robot name.
    const std::array<Case, 5> skies = {{
        {"{", "skies: not valid JSON"},
        {R"({"skies": []})", "non-empty"},
        {R"({"skies": [{"skyBoxTypes": "Mars", "skyboxName": "x"}]})", "entry 0: skyBoxTypes"},
        {R"({"skies": [{"skyBoxTypes": "Inside_space", "skyboxName": "x", "track_1_color": "red"}]})",
         "entry 0: track_1_color"},
        {R"({"skies": [{"skyBoxTypes": "Inside_space", "skyboxName": "x", "track_1_color": "#000000",
            "track_2_color": "#000000", "fog_color": "#000000", "topColor": "#000000",
            "bottomColor": "#000000", "enemies": ["Robot"]}]})",
         "entry 0: enemies"},
    }};
    for (const Case& c : skies) {
        try {
            SkyBoxHandler::FromJson(c.json);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::runtime_error& e) {
            // Only runtime_error is caught, so another exception type would leave the loop and
            // fail the test.
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ObstaclesData::FromJson(R"({"obstacles": ["a", 3]})"), std::runtime_error);
    EXPECT_THROW(ObstaclesData::FromJson(R"({"list": []})"), std::runtime_error);
    // Unlike the sky table, an empty obstacle list is accepted.
    EXPECT_TRUE(ObstaclesData::FromJson(R"({"obstacles": []})").empty());
}

TEST_F(WorldTables, TheObstacleListNamesRegisteredTemplatesOfEveryKind) {
    content::world::RegisterWorldTemplates();
    const ObstaclesData data = ObstaclesData::Load();
    std::set<std::string> names(data.obstacleViewData.begin(), data.obstacleViewData.end());
    // Starts at 1, so the list need not hold a template for entry 0 of the names.
    for (std::size_t k = 1; k < EnumManager::kObstacleNames.size(); ++k)
        EXPECT_TRUE(names.count(
            content::world::ObstacleTemplateName(static_cast<EnumManager::Obstacles>(k))))
            << EnumManager::kObstacleNames[k];
    EXPECT_TRUE(names.count(content::world::kSpiderTemplate));
    for (const std::string& n : data.obstacleViewData) {
        // Stops before instantiating a name that has no template. The built object must carry the
        // template's name unchanged, with no suffix.
        ASSERT_TRUE(engine::Templates::Has(n)) << n;
        EXPECT_EQ(engine::Templates::Instantiate(n).name, n);
    }
    EXPECT_EQ(data.GetObstacleInLoop(-1), data.obstacleViewData.back());
    // out_of_range derives from logic_error, so this is a narrower demand than the one made of an
    // empty sky table.
    EXPECT_THROW(ObstaclesData{}.GetObstacleInLoop(0), std::out_of_range);
}

}  // namespace
