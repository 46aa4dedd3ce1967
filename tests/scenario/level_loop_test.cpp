// The whole level loop through the executable on a fresh folder: the bot plays twenty levels
// in a row (shop, run, fight, reward meter, the next level loaded), and what was saved agrees
// with what the record and the analytics say happened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/IdleCurrency.h"
#include "core/IdleCurrencyExtension.h"
#include "support/MarrowProcess.h"
#include "support/TraceEvents.h"

namespace {

namespace fs = std::filesystem;
using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;
using nlohmann::json;
using testing_support::CountOf;
using testing_support::ReadBytes;
using testing_support::RunMarrow;

IdleCurrency Parse(const json& text) {
    IdleCurrency c;
    EXPECT_TRUE(IdleCurrencyExtension::TryParseUsable(text.get<std::string>(), c)) << text;
    return c;
}

TEST(LevelLoop, TwentyLevelsOnAFreshFolderSaveTheLevelAndEveryCoinTheRecordShows) {
#if defined(__SANITIZE_ADDRESS__)
    // A sanitized level takes about 20 s; four levels (one robot beaten at seed 1) keep within
    // the test's time limit; the soak script plays the long runs in that build.
    constexpr int kLevels = 4;
#else
    constexpr int kLevels = 20;
#endif
    const fs::path dir = fs::temp_directory_path() / ("marrow-loop-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = dir / "data";
    // --frames only bounds a run that stops making progress.
    const auto run = RunMarrow("--headless --variant 0 --seed 1 --autoplay --levels " +
                               std::to_string(kLevels) + " --frames 400000 --data-dir " +
                               data.string() + " --trace " + (dir / "trace.jsonl").string());
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("levels " + std::to_string(kLevels)), std::string::npos) << run.out;

    const std::vector<json> events = testing_support::ReadTrace(dir / "trace.jsonl");
    std::map<std::string, std::string> prefs;
    std::istringstream dump(RunMarrow("--data-dir " + data.string() + " --dump-prefs").out);
    for (std::string line; std::getline(dump, line);) {
        const auto a = line.find('\t');
        const auto b = line.find('\t', a + 1);
        if (a != std::string::npos && b != std::string::npos)
            prefs[line.substr(0, a)] = line.substr(b + 1);
    }
    const std::string analytics = ReadBytes(data / "analytics.jsonl");
    fs::remove_all(dir);

    EXPECT_EQ(prefs["currentLevel"], std::to_string(kLevels + 1));
    for (int n = 1; n <= kLevels; ++n) {
        EXPECT_EQ(CountOf(analytics, "\"Track_Finish:lvl_" + std::to_string(n) + "\""), 1)
            << "level " << n;
    }
    EXPECT_EQ(CountOf(analytics, "\"Track_Finish:lvl_" + std::to_string(kLevels + 1) + "\""), 0);

    // The saved balance: the fresh install's, plus every traced credit, minus every price paid.
    const char* source = std::getenv("MARROW_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "MARROW_SOURCE_DIR is not set (CTest sets it)";
    const json economy = json::parse(ReadBytes(fs::path(source) / "data/economy.json"));
    IdleCurrency balance = Parse(economy["mainCoins"]);
    double highest = 0.0;
    for (const json& m : economy["rewardMultiplyers"]) highest = std::max(highest, m.get<double>());
    highest = static_cast<float>(highest);  // the meter holds its multipliers as floats
    int levelEnds = 0;
    int won = 0;
    int purchases = 0;
    for (const json& e : events) {
        // Every price and credit is an amount a player reads: no float noise in its digits.
        for (const char* field : {"delta", "price", "amount"}) {
            if (!e.contains(field)) continue;
            const std::string text = e[field].get<std::string>();
            EXPECT_LE(text.find('#'), 9u) << e.dump();
        }
        if (e["event"] == "coins") balance = balance + Parse(e["delta"]);
        if (e["event"] == "purchase") {
            balance = balance - Parse(e["price"]);
            ++purchases;
        }
        // The bot collects with the pointer over the highest zone.
        if (e["event"] == "reward") {
            EXPECT_EQ(e["multiplier"].get<double>(), highest) << e.dump();
        }
        if (e["event"] == "level_end") {
            ++levelEnds;
            won += e["won"].get<bool>();
        }
    }
    ASSERT_TRUE(prefs.count("mainCoins"));
    // The same sums in the same order; the saved text may differ in its last digit only.
    const double saved = Parse(json(prefs["mainCoins"])).RealValue();
    EXPECT_NEAR(saved, balance.RealValue(), 1e-9 * balance.RealValue())
        << prefs["mainCoins"] << " vs " << IdleCurrencyExtension::GetStringForSave(balance);
    EXPECT_EQ(levelEnds, kLevels);
    // The one line of --levels: levels, game seconds, wall seconds, the balance as saved.
    const std::regex line("levels " + std::to_string(kLevels) +
                          ", game seconds [0-9.]+, wall seconds [0-9.]+, final balance [^ ]+ \\(" +
                          std::regex_replace(prefs["mainCoins"], std::regex("\\."), "\\.") +
                          "\\)\n");
    EXPECT_TRUE(std::regex_search(run.out, line)) << run.out;
    EXPECT_GE(won, 1) << "no robot was beaten in " << kLevels << " levels";
    EXPECT_GT(purchases, 0) << "the shop was never used";
}

}  // namespace
