#pragma once
// The ads wrapper: initialises the ad provider, keeps interstitials and rewarded videos loaded,
// and pays a rewarded video's completion only on the provider's reward event.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneSingleton.h"

class AdsManager : public engine::Component {
  public:
    // The one AdsManager; it survives scene loads (see engine::SceneSingleton).
    static inline AdsManager* instance = nullptr;
    // The build's application key (9 hex characters), set by the app from its settings.
    static inline std::string appKey;

    // The completion of the rewarded video being shown, or none.
    std::function<void()> onRVDone;

    void ShowInterstitialAd();
    void ShowRewardedVideoAd(std::function<void()> onDone);
    // Asked directly by the shops before offering a video alternative.
    static bool IsRewardedVideoAvailable();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    engine::SceneSingleton<AdsManager> singleton_{instance, "AdsManager"};
    void Subscribe();
    void Unsubscribe();
    std::vector<std::function<void()>> unsubscribe_;
    const void* subscribedTo_ = nullptr;  // the provider the handlers belong to
};
