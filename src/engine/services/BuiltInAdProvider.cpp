/*
 * Plays the part of an ad network with a list of timed tasks and a queue of events. Requests
 * change the state flags and either schedule a task on the provider's own clock or queue an event;
 * Update advances that clock, runs the tasks that are due and then raises what has been queued.
 * Handlers therefore run after the state they report has changed. Init has to succeed before loads
 * are scheduled, and a load has to fill before a show is accepted.
 */
#include "engine/services/BuiltInAdProvider.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/services/AdAppKey.h"

namespace engine {

void BuiltInAdProvider::ValidateIntegration() {
    Log::Info("ads: built-in provider " + std::string(kVersion) + ", integration valid");
}

// Init may be called again after an ill-formed key, because that path leaves both flags false;
// loads asked meanwhile stay remembered.
void BuiltInAdProvider::Init(std::string_view appKey) {
    if (initialized_ || initializing_) {
        Log::Info("ads: already initialised");
        return;
    }
    if (appKey.empty()) {
        Log::Info("ads: no app key set; the built-in provider runs without one");
    } else if (!AdAppKey::IsWellFormed(appKey)) {
        Log::Error("ads: the app key is not 9 hexadecimal characters; ads stay off");
        return;
    } else {
        Log::Info("ads: initialising with app key " + AdAppKey::Masked(appKey));
    }
    initializing_ = true;
    Schedule(Task::Init, settings.initDelaySeconds);
}

// ---- loading -----------------------------------------------------------------------------------

void BuiltInAdProvider::LoadInterstitial() {
    if (!initialized_) {
        wantInterstitial_ = true;
        return;
    }
    // One load at a time: a request while an ad is ready or a load is pending is dropped and
    // raises no event of its own.
    if (interstitialReady_ || Has(Task::LoadInterstitial)) return;
    Schedule(Task::LoadInterstitial, settings.loadDelaySeconds);
}

void BuiltInAdProvider::LoadRewardedVideo() {
    if (!initialized_) {
        wantRewarded_ = true;
        return;
    }
    if (rewardedAvailable_ || Has(Task::LoadRewarded)) return;
    Schedule(Task::LoadRewarded, settings.loadDelaySeconds);
}

// ---- showing -----------------------------------------------------------------------------------

void BuiltInAdProvider::ShowInterstitial() {
    if (showing_ != Showing::None) {
        Queue([this] {
            events.interstitialShowFailed.Raise({kShowInProgress, "an ad is showing"});
        });
        return;
    }
    if (!interstitialReady_) {
        Queue([this] {
            events.interstitialShowFailed.Raise({kNotReady, "no interstitial loaded"});
        });
        return;
    }
    interstitialReady_ = false;
    showing_ = Showing::Interstitial;
    if (onShowCard) onShowCard({AdKind::Interstitial, settings.interstitialSeconds});
    Queue([this] { events.interstitialOpened.Raise(); });
    Queue([this] { events.interstitialShowSucceeded.Raise(); });
    Schedule(Task::EndInterstitial, settings.interstitialSeconds);
}

void BuiltInAdProvider::ShowRewardedVideo() {
    if (showing_ != Showing::None) {
        Queue([this] {
            events.rewardedVideoShowFailed.Raise({kShowInProgress, "an ad is showing"});
        });
        return;
    }
    if (!rewardedAvailable_) {
        Queue([this] {
            events.rewardedVideoShowFailed.Raise({kNotReady, "no rewarded video available"});
        });
        return;
    }
    rewardedAvailable_ = false;
    showing_ = Showing::RewardedVideo;
    if (onShowCard) onShowCard({AdKind::RewardedVideo, settings.videoSeconds});
    Queue([this] { events.rewardedVideoAvailabilityChanged.Raise(false); });
    Queue([this] { events.rewardedVideoOpened.Raise(); });
    Queue([this] { events.rewardedVideoStarted.Raise(); });
    Schedule(Task::EndVideo, settings.videoSeconds);
}

// The pending end task has to go, or it would cut a later show short: a 5-second video closed at 2
// seconds and followed by another at 3 would see that one end at 5 instead of 8.
void BuiltInAdProvider::CloseShownAd() {
    if (showing_ == Showing::None) return;
    Cancel(Task::EndInterstitial);
    Cancel(Task::EndVideo);
    FinishShow(false);
}

void BuiltInAdProvider::FinishShow(bool watched) {
    const Showing was = showing_;
    // Cleared before onHideCard, so the callback already sees IsShowing() return false.
    showing_ = Showing::None;
    if (onHideCard) onHideCard();
    if (was == Showing::Interstitial) {
        Queue([this] { events.interstitialClosed.Raise(); });
        return;
    }
    if (watched) {
        Queue([this] { events.rewardedVideoEnded.Raise(); });
        // The placement as it is when the video ends, not when a later raise runs.
        Queue([this, p = settings.placement] { events.rewardedVideoRewarded.Raise(p); });
    }
    Queue([this] { events.rewardedVideoClosed.Raise(); });
}

// ---- clock -------------------------------------------------------------------------------------

void BuiltInAdProvider::Schedule(Task task, float delay) {
    // Negative delays count as zero, and due times are absolute on clock_, which stands still
    // while paused.
    pending_.push_back({task, clock_ + std::max(0.0, double{delay})});
}

bool BuiltInAdProvider::Has(Task task) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [task](const Pending& p) { return p.task == task; });
}

void BuiltInAdProvider::Cancel(Task task) {
    std::erase_if(pending_, [task](const Pending& p) { return p.task == task; });
}

void BuiltInAdProvider::Run(Task task) {
    switch (task) {
        case Task::Init:
            initializing_ = false;
            initialized_ = true;
            Queue([this] { events.initializationCompleted.Raise(); });
            // initialized_ must be true by now, or these calls would only set the want flags
            // again. With a 1-second load delay and Init run at clock 0.5, the load falls due at
            // 1.5.
            if (std::exchange(wantInterstitial_, false)) LoadInterstitial();
            if (std::exchange(wantRewarded_, false)) LoadRewardedVideo();
            break;
        case Task::LoadInterstitial:
            if (settings.interstitialsAvailable) {
                interstitialReady_ = true;
                Queue([this] { events.interstitialReady.Raise(); });
            } else {
                Queue([this] {
                    events.interstitialLoadFailed.Raise({kNoFill, "no interstitial to show now"});
                });
            }
            break;
        case Task::LoadRewarded:
            // A mediation SDK keeps looking for a video on its own until one fills.
            if (settings.rewardedAvailable) {
                rewardedAvailable_ = true;
                Queue([this] { events.rewardedVideoAvailabilityChanged.Raise(true); });
            } else {
                // No failure event here: the task renews itself, and while it waits Has() makes
                // further LoadRewardedVideo calls do nothing.
                Schedule(Task::LoadRewarded, settings.loadDelaySeconds);
            }
            break;
        case Task::EndInterstitial:
            FinishShow(false);
            break;
        case Task::EndVideo:
            FinishShow(settings.outcome == RewardedOutcome::Watched);
            break;
    }
}

void BuiltInAdProvider::Update(float unscaledDt) {
    // A pause also holds back events already queued; a zero or negative step only stops the clock,
    // and queued events still go out.
    if (paused_) return;
    if (unscaledDt > 0.0f) clock_ += unscaledDt;
    // Only tasks due now, in due order; tasks they schedule wait for the next Update even when
    // already due, so a zero delay cannot spin within one frame.
    std::vector<Pending> due;
    // Due tasks leave pending_ before any of them runs, since Run may push to it and would
    // invalidate the iterators.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= clock_) {
            due.push_back(*it);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // After a long frame several tasks can be due together; those with equal times keep the order
    // they were scheduled in.
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (const Pending& p : due) Run(p.task);

    // Swapped out first because a handler may call back in and queue more; those events wait for
    // the next Update, while ones queued by the tasks above go out now.
    std::vector<std::function<void()>> raise;
    raise.swap(queued_);
    for (auto& r : raise) r();
}

}  // namespace engine
