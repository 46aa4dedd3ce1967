#include "autoplay/Strategies.h"

#include "autoplay/EncounterStrategy.h"
#include "autoplay/FightStrategy.h"
#include "autoplay/GalleryStrategy.h"
#include "autoplay/PromptStrategy.h"
#include "autoplay/RewardMeterStrategy.h"
#include "autoplay/RunStrategy.h"
#include "autoplay/ShopStrategy.h"

namespace autoplay {

// The order is what covers what on the screen:
//  - the robot gallery after a win (it covers the start screen until PLAY),
//  - the start screen's shop (its buttons sit over the surface whose press starts the run),
//  - a mid-track encounter and the fight (they hold the runner, so the run does not want the
//    finger then, but their panels must win over the prompts),
//  - the level-end reward meter,
//  - the run,
//  - the prompts ("tap to continue", "swipe to continue"), last: a hint over a screen another
//    strategy plays must not take the finger from it.
// Each of them is a Strategy in its own file; the FIGHT policy is in BotContext::settings.
std::vector<std::unique_ptr<Strategy>> StandardStrategies(const AutoplaySettings& settings) {
    (void)settings;
    std::vector<std::unique_ptr<Strategy>> list;
    list.push_back(std::make_unique<GalleryStrategy>());
    list.push_back(std::make_unique<ShopStrategy>());
    // A mid-track robot's panel takes the finger from the run while it is open.
    list.push_back(std::make_unique<EncounterStrategy>());
    list.push_back(std::make_unique<FightStrategy>());
    list.push_back(std::make_unique<RewardMeterStrategy>());
    list.push_back(std::make_unique<RunStrategy>());
    list.push_back(std::make_unique<PromptStrategy>());
    return list;
}

}  // namespace autoplay
