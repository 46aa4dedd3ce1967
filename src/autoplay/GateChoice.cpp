#include "autoplay/GateChoice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace autoplay {

using EnumManager::checkMathamatics;
using EnumManager::GateType_Child;

namespace {

// Room beyond which more does not matter, and the step of the lines tried.
constexpr float kEnoughRoom = 1.0f;
constexpr float kStep = 0.25f;
// A gate is within reach when the body's centre can be this far inside it.
constexpr float kInside = 0.5f;

// Signed room between a body of half width `half` centred at `x` and a span: negative when
// they overlap, by how much.
float Room(float x, float half, const Span& s) {
    if (x < s.lo) return s.lo - x - half;
    if (x > s.hi) return x - s.hi - half;
    return -std::min(x - s.lo, s.hi - x) - half;
}

}  // namespace

bool Wanted(RunPolicy policy, const GateAhead& gate) {
    const bool organ = gate.kind == GateType_Child::organ;
    switch (policy) {
        case RunPolicy::plus:
            return gate.kind == GateType_Child::skill ||
                   (organ && gate.sign == checkMathamatics::plus);
        case RunPolicy::minus:
            return organ && gate.sign == checkMathamatics::minus;
        case RunPolicy::avoid:
            return false;
    }
    return false;
}

PassLine ChoosePassLine(RunPolicy policy, const Obstruction& next, float body, float halfWidth,
                        Span bounds) {
    std::vector<Span> keepOff;
    if (next.kind == Obstruction::Kind::hazard) {
        keepOff.push_back(next.blocked);
    } else {
        // The wanted gate within reach, aimed at its middle (a swaying gate leaves least to
        // chance there): organs first, then the nearest.
        const GateAhead* best = nullptr;
        float bestLine = 0.0f;
        for (const GateAhead& g : next.gates) {
            if (!Wanted(policy, g)) continue;
            const float line = std::clamp(g.span.centre(), bounds.lo, bounds.hi);
            if (line < g.span.lo + kInside || line > g.span.hi - kInside) continue;  // no reach
            const bool organ = g.kind == GateType_Child::organ;
            const bool bestOrgan = best && best->kind == GateType_Child::organ;
            if (!best || (organ && !bestOrgan) ||
                (organ == bestOrgan && std::fabs(line - body) < std::fabs(bestLine - body))) {
                best = &g;
                bestLine = line;
            }
        }
        if (best) return {bestLine, true};
        for (const GateAhead& g : next.gates)
            if (!Wanted(policy, g)) keepOff.push_back(g.span);
    }
    // The line with the most room (enough is enough), then the nearest.
    float bestLine = std::clamp(body, bounds.lo, bounds.hi);
    float bestScore = -1e9f;
    const auto consider = [&](float x) {
        float room = kEnoughRoom;
        for (const Span& s : keepOff) room = std::min(room, Room(x, halfWidth, s));
        const float score = room - 0.02f * std::fabs(x - body);
        if (score > bestScore) {
            bestScore = score;
            bestLine = x;
        }
    };
    consider(bestLine);
    for (float x = bounds.lo; x <= bounds.hi + 1e-4f; x += kStep) consider(x);
    return {bestLine, false};
}

}  // namespace autoplay
