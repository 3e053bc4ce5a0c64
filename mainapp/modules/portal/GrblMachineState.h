#pragma once
// What Grbl says it is doing, as its status reports name it ("Idle",
// "Hold:1", "Door:2", ...), silence included, and the one table that says
// for each state what Grbl 1.1h does in it and what ending the machine's
// work does there: a Stop, and a Disconnect, a window's close or the
// program's end, which begin as a Stop does. Whatever decides on Grbl's
// state reads it here: the link, the run's watchdog, the Stop, the offered
// commands and the automated scan. Knows no port, no model and no window.

#include <QByteArray>

namespace grbl {

enum class MachineState {
    Silent,  // nothing heard from Grbl within the bound
    Unknown, // a state name this program does not know
    Idle,
    Run,
    Hold0, // held at rest; "~" resumes
    Hold1, // held, still slowing down
    Jog,
    Home,  // homing; Grbl ignores "!" and reports nothing meanwhile
    Alarm,
    Door0, // door closed, ready to resume
    Door1, // stopped, door ajar
    Door2, // door opened, hold or parking retract in motion
    Door3, // door closed, restoring from park, then resumes by itself
    Check, // $C: lines are checked, nothing moves
    Sleep,
    Queue, // Grbl 0.9's queued hold
    Door,  // Grbl 0.9's safety door
};
constexpr int kMachineStateCount = 17;

// What a Stop does on a report of a state, its feed hold ("!") written.
enum class StopStep {
    HoldAgain,   // not (yet) held: a report older than "!", or a jog the hold cancelled; "!" goes again
    AwaitRest,   // in motion: the reset waits for a report of rest
    ResetAtRest, // held at rest: the reset follows once the hold has settled
    ResetNow,    // Grbl cannot move on by itself and a reset loses nothing
    DoorAgain,   // Grbl drops "!" here and moves on by itself: the safety door command ends that, then rest
    AwaitAnswer, // silent: nothing is reset; at the bound the port is closed with the machine held
};

// The commands a window offers in a state (the link's own state aside).
enum Offer : unsigned {
    OfferHold = 1u << 0,
    OfferResume = 1u << 1,
    OfferStop = 1u << 2,
    OfferHome = 1u << 3,
    OfferSoftReset = 1u << 4,
    OfferZero = 1u << 5,  // Reset Zero and Set Origin
    OfferMoves = 1u << 6, // jog buttons and Move To
};

struct MachineStateRow {
    MachineState state;
    const char *name; // as Grbl reports it; empty for Silent and Unknown
    int statusIndex;  // the windows' state (0 "Unknown" to 10 "Jog"): name and colours
    StopStep stop;
    // The name itself means the machine rests, whatever the feed field says
    // (Grbl reports the prepared segment's speed in a hold). After a reset
    // Grbl reports one of these (Idle, Alarm, the door's, ...).
    bool rests;
    // A hold's or the door's suspend: Grbl answers "?" and real-time bytes
    // but reads no line, "$I" included, until it is resumed or reset.
    bool suspended;
    bool takesHold; // "!" holds here (or cancels a jog)
    unsigned offers;
};

// The row of a state; every state has one.
const MachineStateRow &machineStateRow(MachineState state);
// The state a report's state field names (without '<').
MachineState machineStateFromName(const QByteArray &name);
// The state a window's status index stands for where only that is known;
// Unknown for 0 and what is out of range.
MachineState machineStateOfStatus(int statusIndex);
// For logs and test names.
const char *machineStateName(MachineState state);

} // namespace grbl
