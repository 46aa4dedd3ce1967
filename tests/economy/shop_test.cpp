// The upgrade shop in the real game scene: paid and video purchases, the unlock step and its
// clamp, the button looks, the hands, the floating messages, closing the pop-ups without
// touching other objects' tweens, and the level-2 lock that never traps the player.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "core/SceneId.h"
#include "economy/CoinManager.h"
#include "economy/EconomySettings.h"
#include "engine/animation/Tween.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resource/Resources.h"
#include "engine/scene/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/RecordingAds.h"
#include "engine/services/Services.h"
#include "engine/ui/Selectable.h"
#include "flow/AdsManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/EffectManager.h"
#include "runner/PlayerMovemennt.h"
#include "support/EngineFixture.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/UnlockedBones.h"

namespace {

using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

// Drives the shop inside a loaded game scene with preferences, analytics, ads and the trace all
// held in memory. A test calls Shop to load a level, calls the purchase methods directly, advances
// time with Frames, and then compares the live fields with the saved strings, the trace lines and
// the recorded events. Ad results do not come by themselves: the test raises them by hand.
class ShopTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        auto recording = std::make_unique<engine::RecordingAnalytics>();
        // The plain pointer has to be taken before the move, because std::move leaves the
        // unique_ptr empty. The ads recorder below follows the same order.
        analytics = recording.get();
        engine::Services::Install(std::move(recording));
        auto ad = std::make_unique<engine::RecordingAds>();
        ads = ad.get();
        engine::Services::Install(std::move(ad));
        content::RegisterGameContent();
        // These statics outlive a test and a scene load, so each test starts them from known
        // values. A purchase leaves isTutorialEnd true, which would otherwise leak into the next
        // test and its level-2 lock.
        GameManager::currentLevel = 1;
        GameManager::isLevelComplete = false;
        GameManager::isTutorialEnd = false;
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        VantorInit::_gameFeatures = GameFeatureType::None;
        // The ads object outlives scene loads, as the loading scene leaves it.
        engine::GameObject::Create("AdsManager").AddComponent<AdsManager>();
        // The record in memory, not in the shared temp folder, whose disk can fill up.
        GameTrace::OpenInMemory();
    }
    void TearDown() override {
        GameTrace::Close();
        engine::Services::Reset();
        engine::PlayerPrefs::Install(nullptr);
        GameManager::currentLevel = 1;
        GameManager::isTutorialEnd = false;
    }

    // Writes the save first and loads the scene after it, since the shop takes its balance from
    // the saved text. That text is a fraction and a power of ten: "0.1#5" is 0.1 x 100000 = 10000
    // coins. Other saved values, such as unlocked parts and prices, carry over between calls in
    // one test. Each call loads the scene anew, so do not use an earlier shop or GameManager
    // pointer after it.
    CoinManager& Shop(int level, const char* coins) {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(level);
        engine::PlayerPrefs::SetString(Constant::MAIN_COINS, coins);
        world().LoadScene(SceneId::Game);
        Frames(3);
        EXPECT_NE(CoinManager::instance, nullptr);
        return *CoinManager::instance;
    }
    // Needs the object and all its parents active, so a button inside a closed panel counts as
    // hidden. An unset reference also gives false.
    static bool Shown(const engine::Ref<engine::GameObject>& go) {
        return go && go->activeInHierarchy();
    }
    // Reads only the interactable flag; a hidden or covered button can still answer true. An
    // object that is set must carry a Selectable, as the component is used directly.
    static bool Clickable(const engine::Ref<engine::GameObject>& go) {
        return go && go->GetComponent<engine::ui::Selectable>()->interactable;
    }
    // The text form that the preferences and the trace hold, so amounts can be compared with both
    // as strings: 225 becomes "0.225#3".
    static std::string Saved(const IdleCurrency& c) {
        return IdleCurrencyExtension::GetStringForSave(c);
    }
    // Parses the whole record again on each call and keeps its order, so index 0 is the first
    // purchase since SetUp, even across scene loads. A line that is not valid JSON throws and
    // fails the test.
    std::vector<nlohmann::json> Purchases() const {
        std::vector<nlohmann::json> out;
        std::istringstream in(GameTrace::Recorded());
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["event"] == "purchase") out.push_back(j);
        }
        return out;
    }
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : analytics->events) n += e.name == name;
        return n;
    }

    // Borrowed: Services owns both recorders, so these are good only until TearDown resets it.
    engine::RecordingAnalytics* analytics = nullptr;
    engine::RecordingAds* ads = nullptr;
};

// The test sets its own price and factor to keep the sums round. The factor is the part added to
// the price, so 0.5 turns 100 into 150. Unlocking starts from 4 parts: two big steps give 8 and
// 12, and the third purchase adds a single part.
TEST_F(ShopTest, HumanUpgradesUnlockFourFourThenOneAndChargeTheOldPrice) {
    CoinManager& shop = Shop(3, "0.1#5");
    shop.humanUpgradeCost = IdleCurrency(100);
    shop.humanUpgradeMultiplyer = 0.5f;
    const IdleCurrency start = shop.mainCoins;
    std::vector<int> unlocked;
    for (int i = 0; i < 3; ++i) {
        shop.UpgradeHumanCost();
        unlocked.push_back(Constant::Get_UpgradeOrgan());
        Frames(100);  // the pop-up runs to its end
    }
    EXPECT_THAT(unlocked, testing::ElementsAre(8, 12, 13));
    EXPECT_EQ(Constant::Get_FirstFiveUpgrade(), 2);
    // 100, then 150, then 225; the price saved is the next one.
    EXPECT_EQ(shop.mainCoins, start - IdleCurrency(475));
    EXPECT_EQ(Saved(shop.humanUpgradeCost), Saved(IdleCurrency(337.5)));
    EXPECT_EQ(Constant::Get_HumanUpgradeCost(), Saved(shop.humanUpgradeCost));
    EXPECT_EQ(Constant::Get_MainCoins(), Saved(shop.mainCoins));
    // The event number is the new unlocked count plus one: 8 parts report level_9 and 13 report
    // level_14.
    EXPECT_EQ(Events("Upgrade:Human:level_9"), 1);
    EXPECT_EQ(Events("Upgrade:Human:level_14"), 1);
    EXPECT_TRUE(GameManager::isTutorialEnd);
    const auto p = Purchases();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0]["kind"], "human");
    // The trace holds the price charged, not the next one: the third line says 225 while the shop
    // already asks 337.5. The balance in the line is the one after paying.
    EXPECT_EQ(p[0]["price"], "0.1#3");
    EXPECT_EQ(p[2]["price"], Saved(IdleCurrency(225)));
    EXPECT_EQ(p[2]["balance"], Saved(shop.mainCoins));
    EXPECT_FALSE(p[2]["by_video"].get<bool>());
    // The runner's body holds the new parts once the level is rebuilt.
    EXPECT_TRUE(GameManager::instance->characterView->GetBone(13).gameObject().activeSelf());
}

TEST_F(ShopTest, ABalanceEqualToThePriceBuysAndOneCoinLessDoesNot) {
    CoinManager& shop = Shop(3, "0.25#3");
    shop.humanUpgradeCost = IdleCurrency(250);
    // Set on the live shop after loading, so the check runs on the balance in memory. 249 against
    // 250 must leave the unlocked count and the trace untouched.
    shop.mainCoins = IdleCurrency(249);
    shop.UpgradeHumanCost();
    EXPECT_EQ(Constant::Get_UpgradeOrgan(), 4);
    EXPECT_EQ(shop.lastMessage, "Not enough coins!");
    EXPECT_TRUE(Purchases().empty());
    shop.mainCoins = IdleCurrency(250);
    shop.UpgradeHumanCost();
    EXPECT_EQ(Constant::Get_UpgradeOrgan(), 8);
    EXPECT_EQ(shop.mainCoins, IdleCurrency(0));
}

TEST_F(ShopTest, TheUnlockStepStopsAtTheLastPartAndThenTheButtonIsMaxed) {
    // Saved before the load so that the shop comes up with 78 parts. The step of 4 would reach 82
    // and is cut to 80.
    Constant::Set_UpgradeOrgan(78);
    CoinManager& shop = Shop(3, "0.1#7");
    shop.UpgradeHumanCost();  // a big step of 4 from 78
    EXPECT_EQ(Constant::Get_UpgradeOrgan(), 80);
    Frames(100);
    EXPECT_EQ(shop.panelHumanAmount->text, "MAXED");
    EXPECT_FALSE(shop.IsOrganHandEnable());
    const IdleCurrency before = shop.mainCoins;
    // The limit is tested before any payment: the balance stays the same, and the trace still
    // holds just the first purchase.
    shop.UpgradeHumanCost();
    EXPECT_EQ(Constant::Get_UpgradeOrgan(), 80);
    EXPECT_EQ(shop.mainCoins, before);
    EXPECT_EQ(shop.lastMessage, "Max upgrade!!");
    EXPECT_EQ(Purchases().size(), 1u);
}

TEST_F(ShopTest, TheUnlockPopUpShowsTheFigureWithTheNewPartAndClosesBackToTheStartScreen) {
    CoinManager& shop = Shop(3, "0.1#5");
    shop.UpgradeHumanCost();
    GameManager& gm = *GameManager::instance;
    // The runner is hidden and the fight button blocked within the purchase call itself, before
    // the pop-up's delay has passed, so neither is available while the pop-up is pending.
    EXPECT_FALSE(gm.player->gameObject().activeSelf());
    EXPECT_FALSE(Clickable(gm.EnemyButton));
    Frames(9);  // past the 0.25 s delay
    ASSERT_TRUE(Shown(shop.upgradeOrgan_Panel));
    EXPECT_TRUE(Shown(shop.unlockedCharacter));
    // The name comes from the new unlocked count, here 8, the same index as the part that drops
    // in. Parts below it are shown from the start and part 9 stays hidden.
    EXPECT_EQ(shop.unlockOrganName->text, shop.organNames[8]);
    auto partShown = [&](int n) {
        return shop.unlockedCharacterParts[static_cast<std::size_t>(n)]->gameObject().activeSelf();
    };
    EXPECT_TRUE(partShown(7));
    EXPECT_FALSE(partShown(8));  // still dropping in
    EXPECT_FALSE(partShown(9));
    Frames(25);
    EXPECT_TRUE(partShown(8));
    EXPECT_TRUE(Shown(shop.upgradeOrgan_PanelGlow));
    Frames(90);
    EXPECT_FALSE(Shown(shop.unlockedCharacter));
    // Closing shrinks the panel to scale zero, so the scale is what tells that it is closed.
    EXPECT_EQ(shop.upgradePanel->transform().localScale(), engine::Vec3(0.0f));
    EXPECT_TRUE(gm.player->gameObject().activeSelf());
    EXPECT_TRUE(Clickable(gm.EnemyButton));
    EXPECT_EQ(shop.organButton->transform().localScale(), engine::Vec3(1.0f));
}

// The two factors work differently. The earning is multiplied by its factor, 20 x 2 x 2 = 80,
// while the price grows by its factor, 100 to 150 to 225. The charge is therefore 100 + 150 = 250.
// No frames pass between the purchases, so the second one meets the first pop-up still pending.
TEST_F(ShopTest, EarningUpgradesMultiplyTheEarningAndCountForTheEvent) {
    CoinManager& shop = Shop(3, "0.1#5");
    shop.organCollectionValue = IdleCurrency(20);
    shop.organCollectionMultiplyer = 2.0f;
    shop.upgradeOrganCollectionValue = IdleCurrency(100);
    shop.upgradeOrganCollectionValueMultiplyer = 0.5f;
    shop.UpgradeOrganCollectionEarning();
    shop.UpgradeOrganCollectionEarning();
    EXPECT_EQ(Saved(shop.organCollectionValue), Saved(IdleCurrency(80)));
    EXPECT_EQ(Saved(shop.upgradeOrganCollectionValue), Saved(IdleCurrency(225)));
    EXPECT_EQ(Saved(shop.mainCoins), Saved(IdleCurrency(10000 - 250)));
    EXPECT_EQ(Events("Upgrade:Coins:level_1"), 1);
    EXPECT_EQ(Events("Upgrade:Coins:level_2"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("coin_upgrade_counter"), 2);
    EXPECT_EQ(Constant::Get_OrganCollectionValue(), Saved(IdleCurrency(80)));
    // The second purchase cut the first pop-up short and opens its own.
    Frames(9);
    EXPECT_TRUE(Shown(shop.upgradeEarning_Panel));
    EXPECT_EQ(shop.unlockEarningValue->text, IdleCurrency(80).ToString());
}

TEST_F(ShopTest, UnaffordableButtonsOfferAVideoThatGrantsOneFreeUpgradeOnlyWhenWatched) {
    // Set before the load, so the buttons come up already offering the video in place of the
    // price.
    ads->rewardedAvailable = true;
    CoinManager& shop = Shop(3, "0#0");
    EXPECT_TRUE(Shown(shop.organRvButton));
    EXPECT_TRUE(Shown(shop.earningRvButton));
    EXPECT_FALSE(Shown(shop.organButtons[1]));
    const IdleCurrency price = shop.humanUpgradeCost;

    // Closed before the end: nothing.
    shop.UpgradeHumanCost();
    // With too few coins the purchase call shows the ad and grants nothing yet; the outcome waits
    // for the ad's events.
    EXPECT_EQ(ads->showRewardedCalls, 1);
    ads->events.rewardedVideoClosed.Raise();
    Frames(2);
    EXPECT_EQ(Constant::Get_UpgradeOrgan(), 4);

    // Watched: one free upgrade at the same price, the balance untouched.
    shop.UpgradeHumanCost();
    // The grant happens while the event is raised, so no frame is needed before the checks. The
    // close that follows must not grant again.
    ads->events.rewardedVideoRewarded.Raise({});
    ads->events.rewardedVideoClosed.Raise();
    EXPECT_EQ(Constant::Get_UpgradeOrgan(), 8);
    EXPECT_EQ(shop.humanUpgradeCost, price);
    EXPECT_EQ(shop.mainCoins, IdleCurrency(0));

    shop.UpgradeOrganCollectionEarning();
    // No close event is raised here, yet the counter is already 1: the reward event alone grants
    // the upgrade.
    ads->events.rewardedVideoRewarded.Raise({});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("coin_upgrade_counter"), 1);
    const auto p = Purchases();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(p[0]["by_video"].get<bool>());
    // A video purchase is recorded at price zero, because nothing was charged, even though the
    // shop's own price is unchanged.
    EXPECT_EQ(p[0]["price"], "0#0");
    EXPECT_EQ(p[1]["kind"], "earning");
    EXPECT_TRUE(p[1]["by_video"].get<bool>());
}

TEST_F(ShopTest, WithoutAVideoUnaffordableButtonsKeepTheirPriceAndAnswerWithAMessage) {
    CoinManager& shop = Shop(3, "0#0");
    EXPECT_FALSE(Shown(shop.organRvButton));
    EXPECT_TRUE(Shown(shop.organButtons[1]));
    EXPECT_EQ(shop.organButtons[0]->GetComponent<engine::ui::Image>()->sprite,
              GameManager::instance->disableSprite);
    // The button looks disabled but stays interactable; otherwise the click could not answer with
    // the message.
    EXPECT_TRUE(Clickable(shop.organButtons[0]));
    shop.UpgradeOrganCollectionEarning();
    EXPECT_EQ(ads->showRewardedCalls, 0);
    EXPECT_EQ(shop.lastMessage, "Not enough coins!");
    // The message floats up over the button and goes.
    auto messages = [&] {
        int n = 0;
        // Counts the canvas's direct children by name whatever their active state, so a message
        // that was merely hidden would still be counted and fail the last check.
        for (int i = 0; i < shop.mainCanvas->childCount(); ++i)
            n += shop.mainCanvas->GetChild(i)->gameObject().name == "NotEnoughCoinMessage";
        return n;
    };
    Frames(1);
    EXPECT_EQ(messages(), 1);
    Frames(40);
    EXPECT_EQ(messages(), 0);
}

TEST_F(ShopTest, ClosingThePopUpsCancelsOnlyTheShopsOwnTimingAndNotOtherLoops) {
    CoinManager& shop = Shop(3, "0.1#5");
    engine::GameObject& other = engine::GameObject::Create("Decoration");
    // A loop count of -1 never ends by itself, so if this tween stops, the shop's cleanup has
    // stopped it.
    engine::Tweens::Scale(other.transform(), 2.0f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
    shop.UpgradeHumanCost();
    shop.DisableEverything();  // the first touch of the run
    EXPECT_TRUE(engine::Tweens::IsTweening(other.transform()));
    // Well past the 9 frames after which an uncancelled pop-up is open. If you change the count,
    // avoid a moment when the yoyo is back at scale 1, or the last check fails although the loop
    // still runs.
    Frames(20);
    EXPECT_FALSE(Shown(shop.upgradeOrgan_Panel)) << "the pending pop-up was cancelled";
    EXPECT_EQ(shop.organButton->transform().localScale(), engine::Vec3(1.0f));
    EXPECT_NE(other.transform().localScale(), engine::Vec3(1.0f));
}

TEST_F(ShopTest, HandsPointOnlyOnTheFirstFourLevels) {
    // Levels 4 and 5 stand on either side of the limit. The tutorial flag set in the loop is
    // static, so it is still true for the level-2 load below.
    for (int level : {1, 4, 5}) {
        CoinManager& shop = Shop(level, "0.1#5");
        GameManager::isTutorialEnd = true;
        EXPECT_EQ(Shown(shop.organButtonHand), level <= 4) << level;
        EXPECT_FALSE(Shown(shop.skillButtonHand)) << "not against the first robot";
    }
    // Only the earning upgrade affordable: its hand.
    CoinManager& shop = Shop(2, "0.13#3");
    EXPECT_FALSE(Shown(shop.organButtonHand));
    EXPECT_TRUE(Shown(shop.earningButtonHand));
}

TEST_F(ShopTest, TheLevelTwoLockHoldsWhileTheHumanUpgradeCanBeBoughtAndLetsGoOtherwise) {
    // Affordable: only the human upgrade, until it is bought.
    CoinManager& locked = Shop(2, "0.1#5");
    GameManager* gm = GameManager::instance;
    EXPECT_TRUE(locked.tutorialLocked());
    // The lock works by switching off the surface that takes the gameplay input.
    EXPECT_FALSE(Shown(gm->gameplayInputSurface));
    locked.UpgradeHumanCost();
    EXPECT_FALSE(locked.tutorialLocked());
    // Buying frees the other buttons at once, but the input surface comes back only after the
    // pop-up has finished.
    EXPECT_TRUE(Clickable(locked.earningButtons[0]));
    Frames(100);
    EXPECT_TRUE(Shown(GameManager::instance->gameplayInputSurface));

    // Neither paid nor watched: the level is given back at once.
    GameManager::isTutorialEnd = false;
    CoinManager& poor = Shop(2, "0#0");
    gm = GameManager::instance;
    EXPECT_FALSE(poor.tutorialLocked());
    EXPECT_TRUE(Shown(gm->gameplayInputSurface));
    EXPECT_TRUE(Clickable(gm->EnemyButton));
    EXPECT_TRUE(Clickable(poor.earningButtons[0]));

    // A video on offer keeps the lock until the video is closed without its reward.
    ads->rewardedAvailable = true;
    CoinManager& watching = Shop(2, "0#0");
    EXPECT_TRUE(watching.tutorialLocked());
    watching.UpgradeHumanCost();
    ads->events.rewardedVideoClosed.Raise();
    EXPECT_FALSE(watching.tutorialLocked());
    EXPECT_TRUE(Shown(GameManager::instance->gameplayInputSurface));
}

TEST_F(ShopTest, TheEconomyTableLoadsAndBadEntriesNameThemselves) {
    const EconomySettings s = EconomySettings::Load();
    EXPECT_GE(s.rewardMultiplyers.size(), 3u);
    EXPECT_EQ(s.skinId, 80);
    // Generous first levels: the first human upgrade costs less than the start balance plus one
    // level's reward at the lowest zone for ten gates.
    EXPECT_LE(s.humanUpgradeCost,
              s.mainCoins + s.organCollectionValue * 10 * s.rewardMultiplyers[0]);
    // Each case starts from the real table and spoils one key, so an error can come from that key
    // alone.
    const nlohmann::json good = nlohmann::json::parse(engine::Resources::LoadText("economy"));
    struct Case {
        const char* key;
        nlohmann::json value;
    };
    // The cases cover a number where amount text is needed, a negative amount, an exponent that is
    // not a number, a factor given as text, a negative factor, a part index out of range or not
    // whole, too few zones, and text among the zone factors.
    for (const Case& c :
         {Case{"mainCoins", 500}, Case{"mainCoins", "-0.5#3"}, Case{"humanUpgradeCost", "0.5#x"},
          Case{"humanUpgradeMultiplyer", "1"}, Case{"organCollectionMultiplyer", -1},
          Case{"skinId", 81}, Case{"skinId", 2.5}, Case{"rewardMultiplyers", {1, 2}},
          Case{"rewardMultiplyers", {1, "2", 3}}}) {
        nlohmann::json j = good;
        j[c.key] = c.value;
        try {
            (void)EconomySettings::FromJson(j.dump());
            ADD_FAILURE() << c.key << " = " << c.value.dump() << " was accepted";
        } catch (const std::runtime_error& e) {
            // Checking the text, not just the type, makes sure that the message names the key at
            // fault.
            EXPECT_THAT(e.what(), testing::HasSubstr(std::string("economy.json: ") + c.key));
        }
    }
    nlohmann::json missing = good;
    missing.erase("skinId");
    // A missing key is an error too; no default takes its place.
    EXPECT_THROW((void)EconomySettings::FromJson(missing.dump()), std::runtime_error);
}

TEST_F(ShopTest, NewPricesAndEarningsAreTheAmountsShownWithoutFloatNoise) {
    // The table's start values and factors: 250 at 30 %, 120 at 45 %, 20 coins a part at 1.3.
    CoinManager& shop = Shop(3, "0.1#5");
    std::vector<std::string> human, earningPrice, earning;
    for (int i = 0; i < 4; ++i) {
        shop.UpgradeHumanCost();
        human.push_back(Constant::Get_HumanUpgradeCost());
        shop.UpgradeOrganCollectionEarning();
        earningPrice.push_back(Constant::Get_UpgradeOrganCollectionValue());
        earning.push_back(Constant::Get_OrganCollectionValue());
        Frames(100);
    }
    // The last step shows the rounding: 549.25 x 1.3 = 714.025 is saved as 714.03.
    EXPECT_EQ(human, (std::vector<std::string>{"0.325#3", "0.4225#3", "0.54925#3", "0.71403#3"}));
    // 365.835 shows as 365.84, and that is the price.
    EXPECT_EQ(earningPrice,
              (std::vector<std::string>{"0.174#3", "0.2523#3", "0.36584#3", "0.53047#3"}));
    // Each new price is built on the rounded one before it: 365.84 x 1.45 = 530.468 gives 530.47,
    // while the unrounded 365.835 would give 530.46. Earnings round the same way, 43.94 x 1.3 =
    // 57.122 to 57.12.
    EXPECT_EQ(earning, (std::vector<std::string>{"0.26#2", "0.338#2", "0.4394#2", "0.5712#2"}));
    // The balance is the start less what the labels showed.
    EXPECT_EQ(Constant::Get_MainCoins(),
              Saved(IdleCurrency(10000) - IdleCurrency(250 + 325 + 422.5 + 549.25) -
                    IdleCurrency(120 + 174 + 252.3 + 365.84)));
}

TEST_F(ShopTest, PricesSavedWithFloatNoiseStillLoadToTheSameAmount) {
    // What saves held before prices were clean.
    engine::PlayerPrefs::SetString(Constant::HUMAN_UPGRADE_COST, "0.325000002980232#3");
    engine::PlayerPrefs::SetString(Constant::ORGAN_COLLECTION_VALUE, "0.260000004768372#2");
    engine::PlayerPrefs::SetString(Constant::UPGRADE_ORGAN_COLLECTION_VALUE, "0.174000000745058#3");
    CoinManager& shop = Shop(3, "0.999999925494194#3");
    // The expected values carry the same noise as the saves, so loading has to keep the amount as
    // it was. The label still reads 325, as it shows the rounded figure.
    EXPECT_TRUE(shop.humanUpgradeCost.Equals(IdleCurrency(0.325000002980232, 3)));
    EXPECT_TRUE(shop.organCollectionValue.Equals(IdleCurrency(0.260000004768372, 2)));
    EXPECT_TRUE(shop.upgradeOrganCollectionValue.Equals(IdleCurrency(0.174000000745058, 3)));
    EXPECT_TRUE(shop.mainCoins.Equals(IdleCurrency(0.999999925494194, 3)));
    EXPECT_EQ(shop.panelHumanAmount->text, "325");
    // Nothing is rewritten by loading; the next purchase charges the amount held and saves a
    // clean next price.
    EXPECT_EQ(Constant::Get_HumanUpgradeCost(), "0.325000002980232#3");
    shop.UpgradeHumanCost();
    // 325.000002980232 x 1.3 is about 422.500004, and rounding the new price drops the noise.
    EXPECT_EQ(Constant::Get_HumanUpgradeCost(), "0.4225#3");
    EXPECT_EQ(Constant::Get_MainCoins(),
              Saved(IdleCurrency(0.999999925494194, 3) - IdleCurrency(0.325000002980232, 3)));
    const auto p = Purchases();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0]["price"], "0.325000002980232#3");
}

TEST_F(ShopTest, TheSkillButtonWithoutATrainingOnlyTellsToDefeatTheFirstRobot) {
    CoinManager& shop = Shop(3, "0.1#4");
    // The 1000 coins at hand do not matter here: without a training the click ends in the message
    // and records no purchase.
    shop.SkillButtonClicked();
    EXPECT_EQ(shop.lastMessage, "Defeat first enemy!!");
    EXPECT_TRUE(Purchases().empty());
}

}  // namespace

TEST_F(ShopTest, PaidUpgradesRainTheirOwnCoinsForTwoSecondsWithoutAnError) {
    CoinManager& shop = Shop(3, "0.1#5");
    ASSERT_NE(EffectManager::instance, nullptr);
    // The rains are switched off, so they are reached through the manager, not by name.
    const auto rain = [](int i) -> engine::GameObject* {
        // An index past the end gives null, so the ASSERT below stops the test instead of reading
        // outside the list.
        const auto& rains = EffectManager::instance->CoinFallingEffect;
        return i < static_cast<int>(rains.size()) ? rains[static_cast<std::size_t>(i)].get()
                                                  : nullptr;
    };
    ASSERT_NE(rain(0), nullptr);
    EXPECT_FALSE(rain(0)->activeSelf());
    shop.UpgradeHumanCost();
    EXPECT_TRUE(rain(0)->activeSelf());
    EXPECT_FALSE(rain(1)->activeSelf());
    Frames(30);
    EXPECT_GT(rain(0)->GetComponent<engine::ParticleSystem>()->particleCount(), 0);
    // 65 frames after the purchase the two seconds are over and the rain has been switched off
    // again.
    Frames(35);
    EXPECT_FALSE(rain(0)->activeSelf());
    shop.UpgradeOrganCollectionEarning();
    EXPECT_TRUE(rain(1)->activeSelf());
    // Lets the second rain run its full time as well, so that an error logged when it ends is also
    // caught by the check below.
    Frames(70);
    EXPECT_FALSE(engine::Log::Contains("EffectManager", engine::LogLevel::Error));
    // The trampoline's take-off burst is a real template too.
    EXPECT_NE(EffectManager::instance->PlayParticleEffect(EffectManager::instance->TrampolineJump,
                                                          {0.0f, 0.0f, 0.0f}),
              nullptr);
    // The log is searched again because playing the burst may have added an error since the check
    // above.
    EXPECT_FALSE(engine::Log::Contains("EffectManager", engine::LogLevel::Error));
}
