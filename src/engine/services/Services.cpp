/*
 * Holds one implementation of each platform service in a single static and hands out references to
 * it. Install fills in a default for nullptr, so the getters dereference without a check. The ad
 * provider also needs time to pass, and ServicesSystem gives it each frame's unscaled step.
 */
#include "engine/services/Services.h"

#include "engine/base/Time.h"
#include "engine/services/BuiltInAdProvider.h"

namespace engine {
namespace {
struct Installed {
    std::unique_ptr<IAnalytics> analytics = std::make_unique<LogAnalytics>();
    std::unique_ptr<IAds> ads = std::make_unique<BuiltInAdProvider>();
    std::unique_ptr<IHaptics> haptics = std::make_unique<NoHaptics>();
};
Installed& S() {
    static Installed s;
    return s;
}
}  // namespace

IAnalytics& Services::Analytics() {
    return *S().analytics;
}

IAds& Services::Ads() {
    // Without a current engine the hook is skipped and left to a later call.
    if (Engine::HasCurrent()) Engine::Current().GetOrAddSystem<ServicesSystem>();
    return *S().ads;
}

IHaptics& Services::Haptics() {
    return *S().haptics;
}

void Services::Install(std::unique_ptr<IAnalytics> analytics) {
    S().analytics = analytics ? std::move(analytics) : std::make_unique<LogAnalytics>();
}

void Services::Install(std::unique_ptr<IAds> ads) {
    S().ads = ads ? std::move(ads) : std::make_unique<BuiltInAdProvider>();
}

void Services::Install(std::unique_ptr<IHaptics> haptics) {
    S().haptics = haptics ? std::move(haptics) : std::make_unique<NoHaptics>();
}

void Services::Reset() {
    S() = Installed{};
}

void ServicesSystem::BeforeUpdate() {
    // Read through S() each frame, so a newly installed provider is driven without hooking again.
    S().ads->Update(Time::unscaledDeltaTime());
}

}  // namespace engine
