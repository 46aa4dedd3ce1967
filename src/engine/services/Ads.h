#pragma once
// Ads: interstitials and rewarded videos from a mediation provider. The operations are those the
// game's ads wrapper uses; results arrive later through the events, raised on the main thread
// from the engine frame (see Services), never from inside the operation that asked.
#include <string>
#include <string_view>

#include "engine/base/Signal.h"

namespace engine {

struct AdError {
    int code = 0;
    std::string description{};
};

// What a rewarded video pays; the game decides what the reward means.
struct AdPlacement {
    std::string name{};
    std::string rewardName{};
    int amount = 0;
};

struct AdEvents {
    Signal<> initializationCompleted;

    Signal<> interstitialReady;
    Signal<AdError> interstitialLoadFailed;
    Signal<> interstitialShowSucceeded;
    Signal<AdError> interstitialShowFailed;
    Signal<> interstitialClicked;
    Signal<> interstitialOpened;
    Signal<> interstitialClosed;

    Signal<> rewardedVideoOpened;
    Signal<> rewardedVideoClosed;
    Signal<bool> rewardedVideoAvailabilityChanged;
    Signal<> rewardedVideoStarted;
    Signal<> rewardedVideoEnded;
    // Raised only for a video watched to the end; the reward must be granted here and only here.
    Signal<AdPlacement> rewardedVideoRewarded;
    Signal<AdError> rewardedVideoShowFailed;
    Signal<AdPlacement> rewardedVideoClicked;
};

class IAds {
  public:
    virtual ~IAds() = default;

    virtual void ValidateIntegration() = 0;
    virtual std::string PluginVersion() const = 0;
    // appKey: the application key of the build's ad account (see AdAppKey.h); never logged.
    virtual void Init(std::string_view appKey) = 0;

    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadInterstitial() = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void LoadRewardedVideo() = 0;

    virtual void OnApplicationPause(bool paused) = 0;

    // Advances providers that deliver their events later; called once a frame with unscaled
    // seconds, so ads keep loading while the game is paused.
    virtual void Update(float /*unscaledDt*/) {}

    AdEvents events;
};

}  // namespace engine
