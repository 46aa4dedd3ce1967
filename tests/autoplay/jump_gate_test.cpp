// The bot in the jump style (variant 2) on the real game scene: a wanted gate that hangs high
// is jumped through with a swipe up just before it; one it does not want is passed under.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "autoplay/AutoplaySettings.h"
#include "autoplay/PlayerBot.h"
#include "core/Constant.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/World.h"
#include "support/GameLevel.h"
#include "track/ChallengeCard.h"
#include "track/GamePlayHandler.h"

namespace {

using nlohmann::json;

// Where the raised gates hang here: above the standing body's collider (0 to 7) and within
// the jumping one's (7.6 to 10.3), so only a jump passes them.
constexpr float kWithinAJump = 8.0f;

void HangRaisedGatesWithinAJump() {
    for (ChallengeCard* card : engine::World::Current().FindObjectsOfType<ChallengeCard>(true)) {
        card->settings.raisedHeight = kWithinAJump;  // rows laid out again hang there too
        for (const auto& ref : card->childrenOfGamePlay) {
            GamePlayHandler* gate = ref.get();
            if (!gate) continue;
            engine::Transform& t = gate->transform();
            if (t.localPosition().y > kWithinAJump + 1.0f)
                t.SetLocalPosition({t.localPosition().x, kWithinAJump, t.localPosition().z});
        }
    }
}

TEST(BotJump, AWantedRaisedGateIsJumpedThroughAndAnUnwantedOnePassedUnder) {
    testing_support::GameLevel level(
        1,
        [] {
            Constant::Set_FirstTime(0);
            Constant::Set_Tutorial_JumpVariant(1);
            // Nothing to buy: the shop would lay the rows out again before the run.
            engine::PlayerPrefs::SetString(Constant::MAIN_COINS, "0#0");
        },
        2);
    HangRaisedGatesWithinAJump();
    const auto bot = autoplay::MakePlayerBot({}, 1);
    bot->Install();
    for (int i = 0; i < 60 && level.Events("run_end").empty(); ++i) level.Frames(30);
    bot->Uninstall();
    ASSERT_EQ(level.Events("run_end").size(), 1u);

    // The rows as last laid out while they still showed gates (a row behind the runner is
    // described empty), and what was passed.
    std::map<int, json> rows;
    for (const json& e : level.Events()) {
        if (e["event"] != "level_start" && e["event"] != "layout") continue;
        for (const json& row : e["rows"])
            if (!row["collected"].get<bool>() && !row["gates"].empty())
                rows[row["index"].get<int>()] = row["gates"];
    }
    std::map<int, json> passed;
    for (const json& g : level.Events("gate")) passed[g["row"].get<int>()] = g;
    int raisedWanted = 0, raisedPassed = 0;
    for (const auto& [row, gates] : rows) {
        for (const json& g : gates) {
            const bool raised = g["position"][1].get<double>() > 1.0;
            const bool plus = g["kind"] == "organ" && g["sign"] == "plus";
            if (!raised) continue;
            const bool took = passed.count(row) && passed[row]["lane"] == g["lane"];
            if (plus) {
                ++raisedWanted;
                raisedPassed += took ? 1 : 0;
                EXPECT_TRUE(took) << "raised plus gate of row " << row << " missed";
            } else {
                EXPECT_FALSE(took) << "raised minus gate of row " << row << " taken";
            }
        }
    }
    EXPECT_GE(raisedWanted, 3);
    EXPECT_EQ(raisedPassed, raisedWanted);
}

}  // namespace
