#pragma once
// The run policy: where across the track the body passes the next row or hazard. `plus` goes
// through a plus organ gate or a skill gate when it can reach one (an organ before a skill),
// `minus` through a minus gate, `avoid` through none; otherwise, and at every wall and
// obstacle, the body takes the line with the most room, nearest to where it is.
#include "autoplay/AutoplaySettings.h"
#include "autoplay/TrackAhead.h"

namespace autoplay {

// Whether the policy wants to pass through this gate.
bool Wanted(RunPolicy policy, const GateAhead& gate);

struct PassLine {
    float lateral = 0.0f;  // where the body's centre should be
    bool through = false;  // through a wanted gate
};

// `body` is the body's lateral centre, `halfWidth` its half width, `bounds` where its centre
// may go.
PassLine ChoosePassLine(RunPolicy policy, const Obstruction& next, float body, float halfWidth,
                        Span bounds);

}  // namespace autoplay
