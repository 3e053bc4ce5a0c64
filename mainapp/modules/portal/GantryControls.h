#pragma once
// Which gantry commands a window offers, from the machine's state (its row
// in the state table) and the link's lifecycle state. The gantry window and
// the marker stitching window's gantry dock use the same rule.

#include "modules/portal/GrblMachineState.h"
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

inline GantryControls gantryControls(grbl::MachineState state, LinkLifecycle::State link)
{
    using State = LinkLifecycle::State;
    const grbl::MachineStateRow &row = grbl::machineStateRow(state);
    const bool grblHeld = state == grbl::MachineState::Hold0 || state == grbl::MachineState::Hold1;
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
    c.hold = row.offers & grbl::OfferHold;
    c.resume = row.offers & grbl::OfferResume;
    // A state the windows cannot name is known only from a connection.
    c.stop = (row.offers & grbl::OfferStop) && (row.statusIndex != 0 || link != State::Disconnected);
    c.home = row.offers & grbl::OfferHome;
    c.softReset = row.offers & grbl::OfferSoftReset;
    c.resetZero = row.offers & grbl::OfferZero;
    c.moves = row.offers & grbl::OfferMoves;
    return c;
}

} // namespace vx
