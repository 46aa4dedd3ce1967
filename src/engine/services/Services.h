#pragma once
// The platform services the game talks to, installed once by the app (or by a test) and looked
// up here. Until something is installed: analytics that only logs, the built-in ad provider and
// haptics that do nothing. Installing replaces (and destroys) the previous implementation;
// nullptr puts the default back. Hold the reference only as long as nothing installs another.
#include <memory>

#include "engine/Engine.h"
#include "engine/services/Ads.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"

namespace engine {

class Services {
  public:
    static IAnalytics& Analytics();
    // Also hooks the ad clock into the running engine (ServicesSystem), so that delayed ad
    // events arrive without the app having to remember it.
    static IAds& Ads();
    static IHaptics& Haptics();

    static void Install(std::unique_ptr<IAnalytics> analytics);
    static void Install(std::unique_ptr<IAds> ads);
    static void Install(std::unique_ptr<IHaptics> haptics);
    // All three back to their defaults.
    static void Reset();
};

// Drives the installed ad provider once a frame, before Update, on unscaled time.
class ServicesSystem final : public EngineSystem {
  public:
    int order() const override { return -200; }
    void BeforeUpdate() override;
};

}  // namespace engine
