#pragma once
// Ads for tests: counts every call, answers readiness from its flags, and raises nothing on its
// own; tests raise the events through `events` as the provider would.
#include <string>

#include "engine/services/Ads.h"

namespace engine {

class RecordingAds final : public IAds {
  public:
    void ValidateIntegration() override { ++validateCalls; }
    std::string PluginVersion() const override { return version; }
    void Init(std::string_view appKey) override {
        ++initCalls;
        lastAppKey = std::string(appKey);
    }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override { ++showInterstitialCalls; }
    void LoadInterstitial() override { ++loadInterstitialCalls; }
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    void ShowRewardedVideo() override { ++showRewardedCalls; }
    void LoadRewardedVideo() override { ++loadRewardedCalls; }
    void OnApplicationPause(bool paused) override {
        ++pauseCalls;
        lastPaused = paused;
    }

    bool interstitialReady = false;
    bool rewardedAvailable = false;
    std::string version = "recording-1";

    int validateCalls = 0;
    int initCalls = 0;
    std::string lastAppKey;
    int showInterstitialCalls = 0;
    int loadInterstitialCalls = 0;
    int showRewardedCalls = 0;
    int loadRewardedCalls = 0;
    int pauseCalls = 0;
    bool lastPaused = false;
};

}  // namespace engine
