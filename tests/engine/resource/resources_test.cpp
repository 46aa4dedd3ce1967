/*
 * Checks that texts and templates are found by registered name alone and that each failure names
 * what was asked for. The fixture gives every test its own temporary data folder, points Resources
 * at it and registers one template, "Robot"; the tests add the texts they need. File-backed texts
 * are followed from registration to the read on disk. Texts and templates are registered through
 * static calls, so TearDown empties both before the folder is removed.
 */
#include "engine/resource/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::Resources;
namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("marrow_resources_" + std::to_string(::getpid()) + "_" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run could bear the same name, and its files would make a
        // missing-file check pass or fail wrongly.
        fs::remove_all(dir);
        fs::create_directories(dir / "tables");
        Resources::SetDataFolder(dir);
        engine::Templates::Register(
            "Robot", []() -> engine::GameObject& { return engine::GameObject::Create("Robot"); });
    }
    void TearDown() override {
        Resources::ClearTexts();
        engine::Templates::Clear();
        fs::remove_all(dir);
    }
    // The message of the exception `fn` throws as E, or "" when it throws nothing.
    template <class E, class Fn>
    static std::string ErrorOf(Fn&& fn) {
        // Only E is caught; another exception type leaves this helper and fails the test. The ""
        // for no exception also fails the callers, since their search for a quoted name then finds
        // nothing.
        try {
            fn();
        } catch (const E& e) {
            return e.what();
        }
        return "";
    }
    engine::Engine eng;
    fs::path dir;
};

TEST_F(ResourcesTest, UnknownNamesFailWithTheNameAndNeverReachTheDisk) {
    // A file of that name exists in the data folder: it must not be found through the name.
    std::ofstream(dir / "secret_level") << "x";
    const std::string msg =
        ErrorOf<std::out_of_range>([] { (void)Resources::LoadText("secret_level"); });
    EXPECT_NE(msg.find("\"secret_level\""), std::string::npos) << msg;
    // The Try form reports an unknown name through an empty optional and an error in the log,
    // where LoadText throws.
    EXPECT_FALSE(Resources::TryLoadText("../etc/passwd").has_value());
    EXPECT_TRUE(engine::Log::Contains("\"../etc/passwd\"", engine::LogLevel::Error));

    const std::string tmsg =
        ErrorOf<std::out_of_range>([] { Resources::Instantiate("Environment_99"); });
    EXPECT_NE(tmsg.find("\"Environment_99\""), std::string::npos) << tmsg;
}

TEST_F(ResourcesTest, LookupsAreTyped) {
    Resources::RegisterText("build_number", "build:42");
    EXPECT_EQ(Resources::LoadText("build_number"), "build:42");
    EXPECT_TRUE(Resources::HasText("build_number"));
    EXPECT_FALSE(Resources::HasTemplate("build_number"));

    engine::GameObject& robot = Resources::Instantiate("Robot");
    EXPECT_EQ(robot.name, "Robot");

    // Each kind's lookup refuses the other kind's name and says why.
    const std::string asText =
        ErrorOf<std::out_of_range>([] { (void)Resources::LoadText("Robot"); });
    EXPECT_NE(asText.find("\"Robot\""), std::string::npos);
    EXPECT_NE(asText.find("template"), std::string::npos) << asText;
    const std::string asTemplate =
        ErrorOf<std::out_of_range>([] { Resources::Instantiate("build_number"); });
    EXPECT_NE(asTemplate.find("\"build_number\""), std::string::npos);
    EXPECT_NE(asTemplate.find("text"), std::string::npos) << asTemplate;

    Resources::RegisterText("build_number", "build:43");  // replaces
    EXPECT_EQ(Resources::LoadText("build_number"), "build:43");
}

TEST_F(ResourcesTest, RegisteredFilesAreReadFromTheDataFolderOnly) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadText opens it.
    std::ofstream(dir / "tables" / "enemies.json") << R"({"robots": 7})";
    Resources::RegisterTextFile("enemies", "tables/enemies.json");
    EXPECT_EQ(Resources::LoadText("enemies"), R"({"robots": 7})");

    // Opening the stream is enough to create a file of zero bytes, whose text is a valid "" and
    // not a failure.
    std::ofstream(dir / "empty.json");
    Resources::RegisterTextFile("empty", "empty.json");
    EXPECT_EQ(Resources::LoadText("empty"), "");

    // Registered but missing on disk: a clear error naming both, not an empty text.
    Resources::RegisterTextFile("skies", "tables/skies.json");
    // The missing file shows up at load, not at registration, and as runtime_error; out_of_range
    // is kept for names that were never registered.
    const std::string msg = ErrorOf<std::runtime_error>([] { (void)Resources::LoadText("skies"); });
    EXPECT_NE(msg.find("\"skies\""), std::string::npos) << msg;
    EXPECT_NE(msg.find("skies.json"), std::string::npos) << msg;
    EXPECT_FALSE(Resources::TryLoadText("skies").has_value());

    // The third path starts inside the folder: "tables/.." cancels out and the second ".." climbs
    // above it, so looking only at the start of a path would miss it.
    for (const char* bad : {"/etc/passwd", "../outside.json", "tables/../../outside.json", ""}) {
        EXPECT_THROW(Resources::RegisterTextFile("bad", bad), std::invalid_argument) << bad;
    }
    // A refused registration leaves no entry behind under its name.
    EXPECT_FALSE(Resources::HasText("bad"));
}

}  // namespace
