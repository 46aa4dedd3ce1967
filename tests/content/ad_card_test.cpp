/*
 * Checks that the ad card follows the built-in ad provider, coming up while an ad plays and going
 * away when it ends or is closed. SetUp installs the provider, builds the card, then loads both
 * kinds of ad and runs enough frames to outlast the 0.1 s load delay. The tests then start an ad
 * through the provider and read the outcome from the card's objects.
 */
#include "content/AdCardView.h"
#include "engine/services/BuiltInAdProvider.h"
#include "engine/services/Services.h"
#include "support/EngineFixture.h"

namespace {

class AdCardTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::BuiltInAdSettings s;
        s.loadDelaySeconds = 0.1f;
        s.interstitialSeconds = 1.0f;
        s.videoSeconds = 2.0f;
        auto p = std::make_unique<engine::BuiltInAdProvider>(s);
        provider = p.get();
        engine::Services::Install(std::move(p));
        auto& host = engine::GameObject::Create("ads");
        view = &content::AdCardView::Build(host);
        provider->Init("");
        provider->LoadInterstitial();
        provider->LoadRewardedVideo();
        Frames(10);
    }
    void TearDown() override { engine::Services::Reset(); }
    engine::BuiltInAdProvider* provider = nullptr;
    content::AdCardView* view = nullptr;
};

TEST_F(AdCardTest, InterstitialCardShowsThenHides) {
    ASSERT_TRUE(provider->IsInterstitialReady());
    provider->ShowInterstitial();
    Frames(1);
    EXPECT_TRUE(view->card->activeSelf());
    EXPECT_FALSE(view->closeButton->activeSelf());
    // With the frame above this is 41 frames, about 1.4 s at 30 a second, past the 1 s
    // interstitial.
    Frames(40);
    EXPECT_FALSE(view->card->activeSelf());
}

TEST_F(AdCardTest, ClosingARewardedVideoEarlyPaysNothing) {
    int rewards = 0;
    provider->events.rewardedVideoRewarded.Subscribe([&](engine::AdPlacement) { ++rewards; });
    ASSERT_TRUE(provider->IsRewardedVideoAvailable());
    provider->ShowRewardedVideo();
    Frames(3);
    ASSERT_TRUE(view->card->activeSelf());
    EXPECT_TRUE(view->closeButton->activeSelf());
    EXPECT_EQ(view->countdown->text, "2");
    view->CloseClicked();
    Frames(3);
    EXPECT_FALSE(view->card->activeSelf());
    EXPECT_EQ(rewards, 0);
}

}  // namespace
