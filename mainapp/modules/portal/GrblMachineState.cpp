#include "modules/portal/GrblMachineState.h"

namespace grbl {
namespace {
// A Disconnect, a window's close and the program's end go the Stop's way
// first, then put Grbl to sleep and reset it (see GrblLink::farewell).
const MachineStateRow kRows[kMachineStateCount] = {
    {MachineState::Silent, "", StopStep::AwaitAnswer, true},
    // A state we cannot read may be motion: held again and waited for.
    {MachineState::Unknown, "", StopStep::HoldAgain, true},
    // "!" in Idle holds at rest (Hold:0): a report of Idle was written before it.
    {MachineState::Idle, "Idle", StopStep::HoldAgain, true},
    {MachineState::Run, "Run", StopStep::HoldAgain, true},
    {MachineState::Hold0, "Hold:0", StopStep::ResetAtRest, true},
    {MachineState::Hold1, "Hold:1", StopStep::AwaitRest, true},
    // "!" cancels a jog: it slows down to Idle, and the next "!" holds that.
    {MachineState::Jog, "Jog", StopStep::HoldAgain, true},
    // Grbl ignores "!" while it homes and ends homing only on a reset
    // (ALARM:6); the machine was not referenced yet, so nothing is lost.
    {MachineState::Home, "Home", StopStep::ResetNow, true},
    {MachineState::Alarm, "Alarm", StopStep::ResetNow, false},
    {MachineState::Door0, "Door:0", StopStep::ResetNow, true},
    {MachineState::Door1, "Door:1", StopStep::ResetNow, true},
    // A reset while the door's hold or parking moves loses the position.
    {MachineState::Door2, "Door:2", StopStep::AwaitRest, true},
    {MachineState::Door3, "Door:3", StopStep::AwaitRest, true},
    {MachineState::Check, "Check", StopStep::ResetNow, false},
    {MachineState::Sleep, "Sleep", StopStep::ResetNow, false},
    {MachineState::Queue, "Queue", StopStep::AwaitRest, true},
};
} // namespace

const MachineStateRow &machineStateRow(MachineState state)
{
    const int index = int(state);
    return kRows[index >= 0 && index < kMachineStateCount ? index : int(MachineState::Unknown)];
}

MachineState machineStateFromName(const QByteArray &name)
{
    if (name.isEmpty())
        return MachineState::Unknown;
    for (const MachineStateRow &row : kRows)
        if (row.name[0] != '\0' && name == row.name)
            return row.state;
    return MachineState::Unknown;
}

const char *machineStateName(MachineState state)
{
    switch (state) {
    case MachineState::Silent:
        return "silent";
    case MachineState::Unknown:
        return "unknown";
    default:
        return machineStateRow(state).name;
    }
}

} // namespace grbl
