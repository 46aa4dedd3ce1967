#include "autoplay/Strategies.h"

#include "autoplay/PromptStrategy.h"
#include "autoplay/RunStrategy.h"

namespace autoplay {

std::vector<std::unique_ptr<Strategy>> StandardStrategies(const AutoplaySettings& settings) {
    (void)settings;
    std::vector<std::unique_ptr<Strategy>> list;
    list.push_back(std::make_unique<RunStrategy>());
    list.push_back(std::make_unique<PromptStrategy>());
    return list;
}

}  // namespace autoplay
