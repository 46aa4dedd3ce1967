#pragma once
// The run policy: where across the track the body passes the next row or hazard. `plus` goes
// through a plus organ gate or a skill gate when it can reach one (an organ before a skill),
// `minus` through a minus gate, `avoid` through none; otherwise, and at every wall and
// obstacle, the body takes the line with the most room, nearest to where it is. A row that
// leaves no clear line (two gates side by side are closer together than the body is wide) is
// passed squarely through one gate, the least bad: a skill gate before an organ gate, then the
// nearer, then the left. A hazard right before a wanted gate is passed on the gate's side, and
// when no clear line leads there the gate keeps its priority. A raised gate is passed under
// unless it is wanted; then it is jumped through.
#include <vector>

#include "autoplay/AutoplaySettings.h"
#include "autoplay/TrackAhead.h"

namespace autoplay {

// Whether the policy wants to pass through this gate.
bool Wanted(RunPolicy policy, const GateAhead& gate);

struct PassLine {
    float lateral = 0.0f;  // where the body's centre should be
    bool through = false;  // through a wanted gate
    bool forced = false;   // through an unwanted gate: the row leaves no clear line
    bool jump = false;     // the wanted gate hangs high: jumped through
    float ahead = 0.0f;    // of the row or hazard passed (PlanPassLine)
};

// `body` is the body's lateral centre, `halfWidth` its half width, `bounds` where its centre
// may go.
PassLine ChoosePassLine(RunPolicy policy, const Obstruction& next, float body, float halfWidth,
                        Span bounds);

// The line for the first row or hazard of `ahead` (nearest first; trampolines are passed over
// whatever the line), minding the row right after a hazard. Nothing ahead: the middle.
PassLine PlanPassLine(RunPolicy policy, const std::vector<Obstruction>& ahead, float body,
                      float halfWidth, Span bounds);

}  // namespace autoplay
