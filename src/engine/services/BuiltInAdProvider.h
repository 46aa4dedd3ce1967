#pragma once
// An ad provider that works on this machine without a network: loads complete after a delay,
// shows are a short full-screen card drawn by the game's UI through onShowCard/onHideCard, and
// a rewarded video pays only when watched to the end. Everything it does is a setting, so tests
// and the soak runs script it. Events are raised from Update, never from inside the call that
// asked; state (ready, available, showing) changes at once. Loads asked before initialisation
// completes start when it does; with an ill-formed app key it never does.
//
// Rewarded video shown: availability false, opened, started; after videoSeconds either ended,
// rewarded, closed (Watched) or closed alone (ClosedEarly, or CloseShownAd from the card).
// Interstitial shown: opened, show succeeded; after interstitialSeconds closed.
#include <functional>
#include <string>
#include <vector>

#include "engine/services/Ads.h"

namespace engine {

enum class RewardedOutcome { Watched, ClosedEarly };

struct BuiltInAdSettings {
    bool interstitialsAvailable = true;  // loads fill (otherwise they fail with kNoFill)
    bool rewardedAvailable = true;       // loads fill (otherwise the load keeps waiting)
    float loadDelaySeconds = 1.0f;
    float initDelaySeconds = 0.0f;
    float interstitialSeconds = 2.0f;
    float videoSeconds = 5.0f;
    RewardedOutcome outcome = RewardedOutcome::Watched;
    AdPlacement placement{.name = "DefaultRewardedVideo", .rewardName = "Reward", .amount = 1};
};

enum class AdKind { Interstitial, RewardedVideo };

// What the card on screen should show.
struct AdCard {
    AdKind kind = AdKind::Interstitial;
    float seconds = 0.0f;
};

class BuiltInAdProvider final : public IAds {
  public:
    static constexpr int kNoFill = 509;    // nothing to load right now
    static constexpr int kNotReady = 520;  // show asked with nothing loaded
    static constexpr int kShowInProgress = 521;
    static constexpr std::string_view kVersion = "marrow-builtin-1.0";

    explicit BuiltInAdProvider(BuiltInAdSettings s = {}) : settings(std::move(s)) {}

    void ValidateIntegration() override;
    std::string PluginVersion() const override { return std::string(kVersion); }
    void Init(std::string_view appKey) override;
    bool IsInterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial() override;
    void LoadInterstitial() override;
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable_; }
    void ShowRewardedVideo() override;
    void LoadRewardedVideo() override;
    // While paused nothing advances (a video shown stays on screen).
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    void Update(float unscaledDt) override;

    // The card's close button: a rewarded video closed this way pays nothing.
    void CloseShownAd();
    bool IsShowing() const { return showing_ != Showing::None; }
    bool initialized() const { return initialized_; }

    BuiltInAdSettings settings;
    std::function<void(const AdCard&)> onShowCard;
    std::function<void()> onHideCard;

  private:
    enum class Task { Init, LoadInterstitial, LoadRewarded, EndInterstitial, EndVideo };
    enum class Showing { None, Interstitial, RewardedVideo };
    struct Pending {
        Task task;
        double due;
    };
    void Schedule(Task task, float delay);
    bool Has(Task task) const;
    void Cancel(Task task);
    void Run(Task task);
    void FinishShow(bool watched);
    void Queue(std::function<void()> raise) { queued_.push_back(std::move(raise)); }

    std::vector<Pending> pending_;
    std::vector<std::function<void()>> queued_;  // events raised at the next Update
    bool wantInterstitial_ = false;              // loads asked before initialisation completed
    bool wantRewarded_ = false;
    bool initializing_ = false;
    double clock_ = 0.0;
    bool paused_ = false;
    bool initialized_ = false;
    bool interstitialReady_ = false;
    bool rewardedAvailable_ = false;
    Showing showing_ = Showing::None;
};

}  // namespace engine
