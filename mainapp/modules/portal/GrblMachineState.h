#pragma once
// What Grbl says it is doing, as its status reports name it ("Idle",
// "Hold:1", "Door:2", ...), silence included, and the one table that says
// for each state what ending the machine's work does: a Stop, and a
// Disconnect, a window's close or the program's end, which begin as a Stop
// does. Whatever reads Grbl's state to decide what to write reads it here.
// Knows no port, no model and no window.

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
};
constexpr int kMachineStateCount = 16;

// What a Stop does on a report of a state, its feed hold ("!") written.
enum class StopStep {
    HoldAgain,   // not (yet) held: a report older than "!", or a jog the hold cancelled; "!" goes again
    AwaitRest,   // in motion: the reset waits for a report of rest
    ResetAtRest, // held at rest: the reset follows once the hold has settled
    ResetNow,    // Grbl cannot move on by itself and a reset loses nothing
    AwaitAnswer, // silent: nothing is reset; at the bound the port is closed with the machine held
};

struct MachineStateRow {
    MachineState state;
    const char *name;  // as Grbl reports it; empty for Silent and Unknown
    StopStep stop;
    bool stopOffered;  // the machine can move (or be resumed): Stop is offered
};

// The row of a state; every state has one.
const MachineStateRow &machineStateRow(MachineState state);
// The state a report's state field names (without '<').
MachineState machineStateFromName(const QByteArray &name);
// For logs and test names.
const char *machineStateName(MachineState state);

} // namespace grbl
