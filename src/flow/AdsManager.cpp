/*
 * Connects the game to the ad provider through event handlers that are held while the component is
 * enabled. Start initialises the provider, whose completion event requests the first ads; later
 * closing and failure events request more. A rewarded video's completion waits in onRVDone until
 * the reward event takes it out and runs it. The handlers must be subscribed before Init, or the
 * completion event could pass unheard and the first loads would not be requested.
 */
#include "flow/AdsManager.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/AdAppKey.h"
#include "engine/services/Services.h"

namespace {

// Looked up anew on each call instead of being kept, because the provider can be replaced while
// the game runs.
engine::IAds& Ads() {
    return engine::Services::Ads();
}

std::string Describe(const engine::AdError& e) {
    return "code " + std::to_string(e.code) + ", " + e.description;
}
std::string Describe(const engine::AdPlacement& p) {
    return "placement " + p.name + ", reward " + p.rewardName + " x" + std::to_string(p.amount);
}

}  // namespace

void AdsManager::Awake() {
    singleton_.Claim(*this);
    engine::DontDestroyOnLoad(gameObject());
}

void AdsManager::OnEnable() {
    Subscribe();
}
void AdsManager::OnDisable() {
    Unsubscribe();
}

// Repeating this after OnDisable does no harm, as the list is empty by then. The reward handler
// captures this object, so it must not outlive it.
void AdsManager::OnDestroy() {
    Unsubscribe();
}

void AdsManager::Start() {
    engine::Log::Info("Ads: validating integration");
    Ads().ValidateIntegration();
    engine::Log::Info("Ads: plugin version " + Ads().PluginVersion());
    engine::Log::Info("Ads: initialising with key " + engine::AdAppKey::Masked(appKey));
    // The key is static and has to be set before Start runs.
    Ads().Init(appKey);
}

void AdsManager::OnApplicationPause(bool paused) {
    Ads().OnApplicationPause(paused);
}

void AdsManager::ShowInterstitialAd() {
    if (Ads().IsInterstitialReady()) {
        Ads().ShowInterstitial();
    } else {
        engine::Log::Info("Ads: no interstitial is ready");
    }
}

// With no video available, onDone is dropped without being called, so a caller must not wait for
// it.
void AdsManager::ShowRewardedVideoAd(std::function<void()> onDone) {
    // A new request always drops the completion of an earlier one.
    onRVDone = nullptr;
    if (Ads().IsRewardedVideoAvailable()) {
        // Stored before the show call, so that a reward raised during that call already finds it.
        onRVDone = std::move(onDone);
        Ads().ShowRewardedVideo();
    } else {
        engine::Log::Info("Ads: no rewarded video is available");
    }
}

bool AdsManager::IsRewardedVideoAvailable() {
    return Ads().IsRewardedVideoAvailable();
}

void AdsManager::Subscribe() {
    // Clears earlier handlers first; a second set would log and request loads twice per event.
    Unsubscribe();
    subscribedTo_ = &Ads();
    engine::AdEvents& ev = Ads().events;
    // Subscribes a handler and records how to undo it. The undo step refers to the provider's own
    // signal, so it may run only while that provider exists.
    auto keep = [this](auto& signal, auto handler) {
        const auto id = signal.Subscribe(std::move(handler));
        unsubscribe_.push_back([&signal, id] { signal.Unsubscribe(id); });
    };
    auto log = [](std::string text) { engine::Log::Info("Ads: " + text); };

    keep(ev.initializationCompleted, [log] {
        log("initialisation completed");
        Ads().LoadInterstitial();
        Ads().LoadRewardedVideo();
    });
    keep(ev.interstitialReady, [log] { log("interstitial ready"); });
    keep(ev.interstitialLoadFailed, [log](engine::AdError e) {
        log("interstitial load failed: " + Describe(e));
        Ads().LoadInterstitial();
        Ads().LoadRewardedVideo();
    });
    keep(ev.interstitialShowSucceeded, [log] { log("interstitial shown"); });
    keep(ev.interstitialShowFailed,
         [log](engine::AdError e) { log("interstitial show failed: " + Describe(e)); });
    keep(ev.interstitialClicked, [log] { log("interstitial clicked"); });
    keep(ev.interstitialOpened, [log] { log("interstitial opened"); });
    keep(ev.interstitialClosed, [log] {
        log("interstitial closed");
        Ads().LoadInterstitial();
    });
    keep(ev.rewardedVideoOpened, [log] { log("rewarded video opened"); });
    // onRVDone is left alone here, so a reward event that arrives after the closing still pays.
    keep(ev.rewardedVideoClosed, [log] {
        log("rewarded video closed");
        Ads().LoadRewardedVideo();
    });
    // Only logged: ShowRewardedVideoAd asks the provider itself at the moment of showing.
    keep(ev.rewardedVideoAvailabilityChanged, [log](bool available) {
        log(std::string("rewarded video availability: ") + (available ? "yes" : "no"));
    });
    keep(ev.rewardedVideoStarted, [log] { log("rewarded video started"); });
    keep(ev.rewardedVideoEnded, [log] { log("rewarded video ended"); });
    keep(ev.rewardedVideoRewarded, [this, log](engine::AdPlacement p) {
        log("rewarded video rewarded: " + Describe(p));
        // Taken out first: the completion may ask for the next video.
        auto done = std::move(onRVDone);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly.
        onRVDone = nullptr;
        if (done) done();
    });
    keep(ev.rewardedVideoShowFailed, [log](engine::AdError e) {
        log("rewarded video show failed: " + Describe(e));
        Ads().LoadRewardedVideo();
    });
    keep(ev.rewardedVideoClicked,
         [log](engine::AdPlacement p) { log("rewarded video clicked: " + Describe(p)); });
}

void AdsManager::Unsubscribe() {
    // A provider replaced meanwhile took its handlers with it.
    if (subscribedTo_ == &Ads()) {
        for (auto& u : unsubscribe_) u();
    }
    unsubscribe_.clear();
    subscribedTo_ = nullptr;
}
