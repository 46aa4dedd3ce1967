#pragma once
// What the player bot plays for: --autoplay RUN[,FIGHT].
#include <string>
#include <string_view>

namespace autoplay {

// Which gates the run goes through: every plus or skill gate it can reach, the minus gates, or
// none (between and around them).
enum class RunPolicy { plus, minus, avoid };
// Where a fight's meters are stopped: on the strongest segment, on the miss segment, anywhere.
enum class FightPolicy { best, miss, random };

struct AutoplaySettings {
    RunPolicy run = RunPolicy::plus;
    FightPolicy fight = FightPolicy::best;
};

// Reads "RUN" or "RUN,FIGHT" (names in lower case); an empty text means the defaults. False,
// with `error` naming what is wrong, for anything else.
bool ParseAutoplay(std::string_view text, AutoplaySettings& out, std::string& error);

std::string_view NameOf(RunPolicy policy);
std::string_view NameOf(FightPolicy policy);

}  // namespace autoplay
