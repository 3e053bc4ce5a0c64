#include "modules/portal/GrblMachineState.h"

namespace grbl {
namespace {
constexpr unsigned kAll = OfferHold | OfferResume | OfferStop | OfferHome | OfferSoftReset | OfferZero | OfferMoves;

// A Disconnect, a window's close and the program's end go the Stop's way
// first, then put Grbl to sleep and reset it (see GrblLink::farewell).
const MachineStateRow kRows[kMachineStateCount] = {
    // state, name, status index, Stop, rests, suspended, takes "!", offered
    {MachineState::Silent, "", 0, StopStep::AwaitAnswer, false, false, true, OfferStop},
    // A state we cannot read may be motion: held again and waited for.
    {MachineState::Unknown, "", 0, StopStep::HoldAgain, false, false, true, OfferStop},
    // "!" in Idle holds at rest (Hold:0): a report of Idle was written before it.
    {MachineState::Idle, "Idle", 1, StopStep::HoldAgain, true, false, true, kAll},
    {MachineState::Run, "Run", 3, StopStep::HoldAgain, false, false, true, OfferHold | OfferStop},
    // Rest is the name's: a hold completed at a block's boundary reports
    // the next block's speed in "FS:" for as long as it holds.
    {MachineState::Hold0, "Hold:0", 5, StopStep::ResetAtRest, true, true, true, OfferResume | OfferStop},
    {MachineState::Hold1, "Hold:1", 6, StopStep::AwaitRest, false, true, true, OfferResume | OfferStop},
    // "!" cancels a jog: it slows down to Idle, and the next "!" holds that.
    {MachineState::Jog, "Jog", 10, StopStep::HoldAgain, false, false, true, OfferStop},
    // Grbl ignores "!" while it homes and ends homing only on a reset
    // (ALARM:6); the machine was not referenced yet, so nothing is lost.
    {MachineState::Home, "Home", 4, StopStep::ResetNow, false, false, false, OfferStop},
    {MachineState::Alarm, "Alarm", 2, StopStep::ResetNow, true, false, false, OfferSoftReset | OfferHome},
    // The door's states drop "!". At rest (Door:0, Door:1) a reset loses nothing.
    {MachineState::Door0, "Door:0", 0, StopStep::ResetNow, true, true, false, OfferStop},
    {MachineState::Door1, "Door:1", 0, StopStep::ResetNow, true, true, false, OfferStop},
    // A reset while the door's hold or parking moves loses the position.
    {MachineState::Door2, "Door:2", 0, StopStep::AwaitRest, false, true, false, OfferStop},
    // Restoring the spindle (seconds) and the park, then Grbl resumes the
    // cycle by itself: the safety door command ends the restore, and the
    // door's rest (Door:0 or Door:1) follows.
    {MachineState::Door3, "Door:3", 0, StopStep::DoorAgain, false, true, false, OfferStop},
    {MachineState::Check, "Check", 8, StopStep::ResetNow, true, false, false, 0},
    {MachineState::Sleep, "Sleep", 0, StopStep::ResetNow, true, false, false, 0},
    {MachineState::Queue, "Queue", 7, StopStep::AwaitRest, false, false, true, OfferStop},
    // Read as before it had a row: a state that may be motion.
    {MachineState::Door, "Door", 9, StopStep::HoldAgain, false, false, true, OfferStop},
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

MachineState machineStateOfStatus(int statusIndex)
{
    if (statusIndex <= 0)
        return MachineState::Unknown;
    for (const MachineStateRow &row : kRows)
        if (row.statusIndex == statusIndex)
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
