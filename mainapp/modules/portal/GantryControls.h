#pragma once
// Which gantry commands a window offers, from the machine's state index
// (0 "Unknown" to 10 "Jog") and the link's lifecycle state. The gantry
// window and the marker stitching window's gantry dock use the same rule.

#include "modules/portal/LinkLifecycle.h"

namespace vx {

struct GantryControls {
    bool hold = false;
    bool resume = false;
    bool stop = false;
    bool home = false;
    bool softReset = false;
    bool resetZero = false; // Reset Zero and Set Origin
    bool moves = false;     // jog buttons and Move To
};

// Whether the link leaves the manual commands (Home, Unlock, zeroing) to the
// connection and Grbl's state: not while a run, a hold of the user's, a
// Stop or a connection change is under way.
inline bool leavesManualCommands(LinkLifecycle::State link)
{
    using State = LinkLifecycle::State;
    return link == State::Disconnected || link == State::Idle || link == State::ManualLine;
}

inline GantryControls gantryControls(int status, LinkLifecycle::State link)
{
    using State = LinkLifecycle::State;
    const bool grblHeld = status == 5 || status == 6;
    GantryControls c;
    switch (link) {
    case State::Disconnected:
    case State::Idle:
    case State::ManualLine:
        // As Grbl reports the machine.
        break;
    case State::RunRequested:
    case State::Running:
        // A file runs: Grbl reports Idle in a dwell or between moves, and a
        // manual command then would be spliced into the program. Only
        // hold, resume and stop act on it; it can always be stopped.
        c.hold = !grblHeld;
        c.resume = grblHeld;
        c.stop = true;
        return c;
    case State::Held:
        // The user's hold: Resume goes on with what it held. Stop is taken
        // also while the machine still slows down (Hold:1): its reset waits for rest.
        c.resume = true;
        c.stop = true;
        return c;
    case State::Connecting:
    case State::Stopping:
    case State::Disconnecting:
    case State::Reconnecting:
        // Nothing is taken meanwhile: above all no Resume of the Stop's hold.
        return c;
    }
    switch (status) {
    case 0: // Unknown: the door's states among others; what cannot be read may be moving
        c.stop = link != State::Disconnected;
        break;
    case 1: // Idle
        c.hold = c.resume = c.stop = c.home = c.softReset = c.resetZero = c.moves = true;
        break;
    case 2: // Alarm
        c.softReset = c.home = true;
        break;
    case 3: // Run
        c.hold = c.stop = true;
        break;
    case 5: // Hold:0
    case 6: // Hold:1
        c.resume = c.stop = true;
        break;
    case 4:  // Home: Grbl ignores a hold while it homes; the Stop's reset ends homing
    case 7:  // Queue
    case 9:  // Door
    case 10: // Jog
        // Stop is offered whenever the machine can move.
        c.stop = true;
        break;
    default:
        break;
    }
    return c;
}

} // namespace vx
