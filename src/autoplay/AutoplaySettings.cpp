/*
 * Turns the bot's policy text into settings and policies back into names. Two tables pair each
 * name with its value, and both directions read them, so an entry added there is accepted by the
 * parser, listed in its error message and returned by NameOf.
 */
#include "autoplay/AutoplaySettings.h"

#include <array>
#include <utility>

namespace autoplay {

namespace {

constexpr std::array<std::pair<std::string_view, RunPolicy>, 3> kRun{{
    {"plus", RunPolicy::plus},
    {"minus", RunPolicy::minus},
    {"avoid", RunPolicy::avoid},
}};
constexpr std::array<std::pair<std::string_view, FightPolicy>, 3> kFight{{
    {"best", FightPolicy::best},
    {"miss", FightPolicy::miss},
    {"random", FightPolicy::random},
}};

template <class Table, class T>
bool Lookup(const Table& table, std::string_view name, T& out) {
    for (const auto& [n, value] : table) {
        if (n == name) {
            out = value;
            return true;
        }
    }
    return false;
}

template <class Table>
std::string Choices(const Table& table) {
    std::string s;
    for (const auto& entry : table) {
        if (!s.empty()) s += ", ";
        s += entry.first;
    }
    return s;
}

}  // namespace

bool ParseAutoplay(std::string_view text, AutoplaySettings& out, std::string& error) {
    // Filled apart from `out` and copied only at the end, so a failed parse leaves the caller's
    // settings as they were.
    AutoplaySettings parsed;
    if (!text.empty()) {
        const std::size_t comma = text.find(',');
        // Without a comma, `comma` is npos and this takes the whole text: "minus" keeps the
        // default fight policy. "minus," has an empty fight name, which matches no entry and
        // fails.
        const std::string_view run = text.substr(0, comma);
        if (!Lookup(kRun, run, parsed.run)) {
            error = "the run policy must be one of " + Choices(kRun) + ", got \"" +
                    std::string(run.substr(0, 24)) + "\"";
            return false;
        }
        if (comma != std::string_view::npos) {
            const std::string_view fight = text.substr(comma + 1);
            if (!Lookup(kFight, fight, parsed.fight)) {
                error = "the fight policy must be one of " + Choices(kFight) + ", got \"" +
                        std::string(fight.substr(0, 24)) + "\"";
                return false;
            }
        }
    }
    out = parsed;
    return true;
}

std::string_view NameOf(RunPolicy policy) {
    for (const auto& [n, value] : kRun)
        if (value == policy) return n;
    // Reached only by a value that has no entry in the table.
    return "plus";
}

std::string_view NameOf(FightPolicy policy) {
    for (const auto& [n, value] : kFight)
        if (value == policy) return n;
    return "best";
}

}  // namespace autoplay
