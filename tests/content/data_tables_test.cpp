// Every data table has its loader in the one list the fuzz target reads, and loads through it.
#include <gmock/gmock.h>

#include <set>
#include <stdexcept>
#include <string>

#include "content/DataTables.h"
#include "content/EmbeddedData.h"
#include "core/EnemyData.h"
#include "economy/EconomySettings.h"
#include "engine/Engine.h"
#include "engine/resource/Resources.h"
#include "fight/SkillData.h"
#include "fight/UnlockGestureData.h"
#include "runner/RunnerSettings.h"
#include "track/ObstaclesData.h"
#include "track/SkyBoxHandler.h"

namespace {

// Compares the loader list with the embedded files in both directions, so a table added on one
// side alone fails here, then runs each loader on its shipped text.
TEST(DataTables, EveryTableHasOneLoaderAndLoads) {
    std::set<std::string> listed;
    for (const content::DataTable& t : content::DataTables()) {
        // emplace reports false in second when the name is already in the set, which is how a
        // repeat shows.
        EXPECT_TRUE(listed.emplace(t.name).second) << t.name << " is listed twice";
    }
    std::set<std::string> files;
    for (const content::EmbeddedFile& f : content::EmbeddedDataFiles()) {
        files.emplace(f.name);
        EXPECT_TRUE(listed.count(std::string(f.name)))
            << "data/" << f.name << ".json has no loader in content/DataTables.cpp; add one "
            << "(at the end) so the fuzz target covers it, and a seed in "
            << "tests/fuzz/corpus/data_tables/";
    }
    for (const content::DataTable& t : content::DataTables()) {
        EXPECT_TRUE(files.count(std::string(t.name))) << t.name << " has no data file";
        for (const content::EmbeddedFile& f : content::EmbeddedDataFiles()) {
            if (f.name == t.name) {
                EXPECT_NO_THROW(t.load(f.text)) << t.name;
            }
        }
        // Bad text of any kind is an error naming the table's file, never another exception.
        for (const char* bad : {"{", "[1e400]", "{\"x\": -1e999}"}) {
            // The samples are an object cut short and two numbers beyond the range of a double,
            // which ends near 1.8e308. The JSON library's own exceptions do not derive from
            // runtime_error, so a loader that let one through would miss the catch and fail the
            // test.
            try {
                t.load(bad);
                ADD_FAILURE() << t.name << ": " << bad << " was accepted";
            } catch (const std::runtime_error& e) {
                EXPECT_THAT(e.what(),
                            testing::StartsWith("data/" + std::string(t.name) + ".json: "))
                    << bad;
            }
        }
    }
}

// The game's own loads: a table with bad text, or one the build does not hold, names its file.
TEST(DataTables, ABadOrMissingTableNamesItsFileWhereTheGameLoadsIt) {
    engine::Engine eng;
    struct Load {
        const char* table;
        // A plain function pointer is enough because the lambdas capture nothing. They drop the
        // loaded value, as the test looks only at whether the load throws.
        void (*load)();
    };
    const Load loads[] = {
        {"enemies", [] { (void)EnemyData::Load(); }},
        {"obstacles", [] { (void)ObstaclesData::Load(); }},
        {"skies", [] { (void)SkyBoxHandler::Load(); }},
        {"runner", [] { (void)RunnerSettings::Load(); }},
        {"economy", [] { (void)EconomySettings::Load(); }},
        {"skills", [] { (void)SkillTable::Load({}); }},
        {"moves", [] { (void)UnlockGestureData::Load(); }},
    };
    // Puts back the whole set and not just one table, because ClearTexts below drops the others as
    // well.
    const auto restore = [] {
        for (const content::EmbeddedFile& f : content::EmbeddedDataFiles())
            engine::Resources::RegisterText(std::string(f.name), std::string(f.text));
    };
    // The first pass swaps in valid JSON of the wrong shape, the second takes the text away.
    for (const bool missing : {false, true}) {
        restore();
        for (const Load& l : loads) {
            // Loading the good text first also means that a parsed copy kept from it must not hide
            // the bad or missing text that follows.
            EXPECT_NO_THROW(l.load()) << l.table;
            if (missing) {
                engine::Resources::ClearTexts();
            } else {
                engine::Resources::RegisterText(l.table, "{\"not\": \"this table\"}");
            }
            try {
                l.load();
                ADD_FAILURE() << l.table << " loaded";
            } catch (const std::runtime_error& e) {
                const std::string file = "data/" + std::string(l.table) + ".json";
                EXPECT_THAT(e.what(), testing::StartsWith(file + ": ")) << l.table;
                if (missing) {
                    EXPECT_THAT(e.what(), testing::HasSubstr("missing"));
                }
            }
            // The next table in the list must find its own text whole before it is spoiled in
            // turn.
            restore();
        }
    }
}

// The parsed enemy table is kept between loads; a table registered anew is the one read.
TEST(DataTables, TheEnemyTableFollowsItsText) {
    engine::Engine eng;
    const auto shippedText = [] {
        for (const content::EmbeddedFile& f : content::EmbeddedDataFiles())
            if (f.name == std::string_view("enemies"))
                engine::Resources::RegisterText("enemies", std::string(f.text));
    };
    shippedText();
    const std::size_t shipped = EnemyData::Load().enemyInfos.size();
    // With a single shipped enemy, the one-entry table below could not be told from it by size.
    ASSERT_GT(shipped, 1u);
    engine::Resources::RegisterText(
        "enemies", R"({"enemies": [{"enemyType": 0, "enemyName": "Solo", "healthPoints": 7}]})");
    const EnemyData solo = EnemyData::Load();
    ASSERT_EQ(solo.enemyInfos.size(), 1u);
    EXPECT_EQ(solo.enemyInfos[0].enemyName, "Solo");
    EXPECT_EQ(solo.enemyInfos[0].healthPoints, 7);
    // Going back to the shipped text checks that the replacement is not kept either.
    shippedText();
    EXPECT_EQ(EnemyData::Load().enemyInfos.size(), shipped);
}

}  // namespace
