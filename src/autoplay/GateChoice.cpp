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
// A row this close behind a hazard (near edge to far edge, along the path) is too close to
// steer for after the hazard: the hazard is passed on its line.
constexpr float kCloseBehind = 30.0f;
// Units across the track the body makes per unit along it, steering hard (about half its
// forward speed, with the finger's lag).
constexpr float kSteerSlope = 0.5f;

// Signed room between a body of half width `half` centred at `x` and a span: negative when
// they overlap, by how much.
float Room(float x, float half, const Span& s) {
    if (x < s.lo) return s.lo - x - half;
    if (x > s.hi) return x - s.hi - half;
    return -std::min(x - s.lo, s.hi - x) - half;
}

struct ClearLine {
    float lateral = 0.0f;
    float room = 0.0f;  // < 0: every line touches something
};

// The line with the most room from the spans (enough is enough), then the nearest to `near`.
ClearLine ClearestLine(const std::vector<Span>& keepOff, float near, float halfWidth, Span bounds) {
    ClearLine best{std::clamp(near, bounds.lo, bounds.hi), -1e9f};
    float bestScore = -1e9f;
    const auto consider = [&](float x) {
        float room = kEnoughRoom;
        for (const Span& s : keepOff) room = std::min(room, Room(x, halfWidth, s));
        const float score = room - 0.02f * std::fabs(x - near);
        if (score > bestScore) {
            bestScore = score;
            best = {x, room};
        }
    };
    consider(best.lateral);
    for (float x = bounds.lo; x <= bounds.hi + 1e-4f; x += kStep) consider(x);
    return best;
}

// Squarely through one gate of a row with no clear line, so that exactly that gate counts: a
// skill gate (it adds a use and costs nothing) before an organ gate, then the nearer, then
// the left lane.
PassLine LeastBadGate(const Obstruction& row, float body, Span bounds) {
    const GateAhead* pick = nullptr;
    float pickLine = 0.0f;
    for (const GateAhead& g : row.gates) {
        const float line = std::clamp(g.span.centre(), bounds.lo, bounds.hi);
        if (!pick) {
            pick = &g;
            pickLine = line;
            continue;
        }
        const bool skill = g.kind == GateType_Child::skill;
        const bool pickSkill = pick->kind == GateType_Child::skill;
        const float d = std::fabs(line - body), pickD = std::fabs(pickLine - body);
        const bool better = skill != pickSkill             ? skill
                            : std::fabs(d - pickD) > 1e-3f ? d < pickD
                                                           : g.lane < pick->lane;
        if (better) {
            pick = &g;
            pickLine = line;
        }
    }
    if (!pick) return {std::clamp(body, bounds.lo, bounds.hi), false};
    return {pickLine, false, true};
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
        if (best) return {bestLine, true, false, best->raised};
        for (const GateAhead& g : next.gates)
            if (!Wanted(policy, g) && !g.raised) keepOff.push_back(g.span);
    }
    const ClearLine clear = ClearestLine(keepOff, body, halfWidth, bounds);
    if (clear.room >= 0.0f || next.kind != Obstruction::Kind::row) return {clear.lateral, false};
    return LeastBadGate(next, body, bounds);
}

PassLine PlanPassLine(RunPolicy policy, const std::vector<Obstruction>& ahead, float body,
                      float halfWidth, Span bounds) {
    const Obstruction* next = nullptr;
    const Obstruction* after = nullptr;
    for (const Obstruction& o : ahead) {
        if (o.kind == Obstruction::Kind::trampoline) continue;
        if (!next) {
            next = &o;
        } else {
            after = &o;
            break;
        }
    }
    if (!next) return {std::clamp(0.0f, bounds.lo, bounds.hi), false};
    if (next->kind != Obstruction::Kind::hazard || !after ||
        after->kind != Obstruction::Kind::row ||
        after->ahead - (next->ahead + next->depth) > kCloseBehind) {
        PassLine line = ChoosePassLine(policy, *next, body, halfWidth, bounds);
        line.ahead = next->ahead;
        return line;
    }
    // The row behind decides the side: a clear line nearest to where the row is passed.
    const PassLine then = ChoosePassLine(policy, *after, body, halfWidth, bounds);
    const ClearLine clear = ClearestLine({next->blocked}, then.lateral, halfWidth, bounds);
    const float gap = std::max(0.0f, after->ahead - (next->ahead + next->depth));
    const bool reaches = clear.room >= 0.0f &&
                         std::fabs(clear.lateral - then.lateral) <= gap * kSteerSlope + kInside;
    if (then.through && !reaches) {
        PassLine gate = then;  // the gate comes first
        gate.jump = false;     // the hazard is met first
        gate.ahead = next->ahead;
        return gate;
    }
    return {clear.lateral, false, false, false, next->ahead};
}

}  // namespace autoplay
