// Runs the marrow executable as a player or a script would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string out;  // standard output and error together
};

std::string Binary() {
    return MARROW_EXECUTABLE;
}

// In the sanitizer build a window run would report Mesa's and D-Bus's one-time allocations
// as leaks; the headless runs keep leak checking on.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kWindowEnv = "env ASAN_OPTIONS=detect_leaks=0 GALLIUM_DRIVER=softpipe ";
#else
constexpr const char* kWindowEnv = "";
#endif

Result RunMarrow(const std::string& args, const char* prefix = "") {
    Result r;
    const std::string cmd = prefix + Binary() + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("marrow-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string DataDir() const { return "--data-dir " + dir.string(); }
    fs::path dir;
};

// How fast a run goes is for the benchmarks; a hang is caught by the test's time limit.
TEST_F(Cli, HeadlessRunIsQuietAndExitsZero) {
    const Result r = RunMarrow("--headless --frames 300 --seed 1 " + DataDir());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "") << "a clean run prints nothing at the warning level";
    EXPECT_EQ(Count(ReadFile(dir / "analytics.jsonl"), "\"event\":\"Game_Open\""), 1);
}

TEST_F(Cli, FirstStartOfControlVariantShowsIntroOnce) {
    // The intro plays out and the first level begins, which turns "FirstTime" from 1 to 0.
    ASSERT_EQ(RunMarrow("--headless --variant 0 --frames 600 " + DataDir()).code, 0);
    const Result dump = RunMarrow("--dump-prefs " + DataDir());
    EXPECT_EQ(dump.code, 0);
    EXPECT_THAT(dump.out, ::testing::HasSubstr("FirstTime\tint\t0\n"));
    const std::string events = ReadFile(dir / "analytics.jsonl");
    EXPECT_EQ(Count(events, "\"event\":\"Game_Open\""), 1);
    EXPECT_EQ(Count(events, "\"event\":\"Intro_Start\""), 1);

    ASSERT_EQ(RunMarrow("--headless --variant 0 --frames 600 " + DataDir()).code, 0);
    const std::string again = ReadFile(dir / "analytics.jsonl");
    EXPECT_EQ(Count(again, "\"event\":\"Game_Open\""), 2);
    EXPECT_EQ(Count(again, "\"event\":\"Intro_Start\""), 1);
}

TEST_F(Cli, TapVariantHasNoIntro) {
    ASSERT_EQ(RunMarrow("--headless --variant 2 --frames 600 " + DataDir()).code, 0);
    const std::string events = ReadFile(dir / "analytics.jsonl");
    EXPECT_EQ(Count(events, "Game_Open"), 1);
    EXPECT_EQ(Count(events, "Intro_Start"), 0);
    // Straight into the first level, which turns "FirstTime" from 1 to 0.
    EXPECT_THAT(RunMarrow("--dump-prefs " + DataDir()).out,
                ::testing::HasSubstr("FirstTime\tint\t0"));
}

TEST_F(Cli, DumpPrefsNeverWrites) {
    const Result r = RunMarrow("--dump-prefs " + DataDir());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(Cli, BadInputGivesOneLineAndExitTwo) {
    fs::create_directories(dir);
    std::ofstream(dir / "bad.json") << "{\"events\": [{\"frame\": 0}]}";
    struct Case {
        std::string args;
        std::string mentions;
    };
    for (const Case& c :
         {Case{"--bogus", "--bogus"}, Case{"--frames -3", "--frames"},
          Case{"--input " + (dir / "missing.json").string(), "missing.json"},
          Case{"--input " + (dir / "bad.json").string(), "bad.json"},
          Case{"--log-level loud", "--log-level"}, Case{"--window 12by7", "--window"},
          Case{"--ads sometimes", "--ads"}, Case{"--levels 0", "--levels"}}) {
        const Result r = RunMarrow(c.args + " --headless --frames 1 " + DataDir());
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.out;
        EXPECT_EQ(Count(r.out, "\n"), 1) << c.args << ": " << r.out;
        EXPECT_THAT(r.out, ::testing::HasSubstr(c.mentions)) << c.args;
    }
}

// A frame of the loading scene, drawn in a real window on the engine clock: frame 8 is early
// in the bar's fake phase however long the frames take to draw.
TEST_F(Cli, LoadingScreenshotShowsBarAndPercentage) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    const fs::path png = dir / "loading.png";
    const Result r = RunMarrow(
        "--fixed-step --frames 8 --screenshot " + png.string() + " " + DataDir(), kWindowEnv);
    ASSERT_EQ(r.code, 0) << r.out;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    // The bar's fill (gold) and the light percentage text sit in the lower third of the screen.
    int gold = 0, light = 0;
    for (int y = h / 2; y < h * 3 / 4; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 3;
            if (p[0] > 230 && p[1] > 180 && p[1] < 220 && p[2] < 110) ++gold;
            if (p[0] > 220 && p[1] > 215 && p[2] > 190) ++light;
        }
    }
    stbi_image_free(px);
    EXPECT_GT(gold, w * 2) << "no progress bar fill";
    EXPECT_GT(light, 200) << "no percentage text";
}

TEST_F(Cli, HelpListsEveryOption) {
    const Result r = RunMarrow("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* opt :
         {"--headless", "--frames", "--seed", "--data-dir", "--input", "--log-level", "--variant",
          "--dump-prefs", "--import-prefs", "--screenshot", "--window", "--fullscreen", "--demo",
          "--fixed-step", "--levels", "--ads"}) {
        EXPECT_THAT(r.out, ::testing::HasSubstr(opt));
    }
}

// --levels ends a run that completes its levels with exit 0; one whose frames run out first
// still prints its line, and fails.
TEST_F(Cli, LevelsThatDoNotCompleteInTheFramesGivenFail) {
    const Result r = RunMarrow("--headless --frames 5 --levels 2 " + DataDir());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_THAT(r.out, ::testing::HasSubstr("levels 0, game seconds "));
    EXPECT_THAT(r.out, ::testing::HasSubstr("final balance"));
    EXPECT_THAT(r.out, ::testing::HasSubstr("ended after 0 of 2 levels"));
}

}  // namespace
