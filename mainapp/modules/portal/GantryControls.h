#pragma once
// Which gantry commands a window offers, from the machine's state index
// (0 "Unknown" to 10 "Jog") and whether a G-code file runs. The gantry
// window and the marker stitching window's gantry dock use the same rule.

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

inline GantryControls gantryControls(int status, bool runActive)
{
    GantryControls c;
    switch (status) {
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
        c.resume = c.stop = true;
        break;
    case 6: // Hold:1
        c.resume = true;
        break;
    default:
        break;
    }
    if (runActive) {
        // A file runs: Grbl reports Idle in a dwell or between moves, and a
        // manual command then would be spliced into the program. Only
        // hold, resume and stop act on it; it can always be stopped.
        const bool held = status == 5 || status == 6;
        c = GantryControls();
        c.hold = !held;
        c.resume = held;
        c.stop = true;
    }
    return c;
}

} // namespace vx
