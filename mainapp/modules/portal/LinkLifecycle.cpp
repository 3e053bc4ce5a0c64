/*
 * Answers, from fixed tables, what each command does in each link state, the refusal text shown to
 * the user, the untranslated names of states and commands, and which bytes may be written while
 * stopping or disconnecting. The instance part keeps the current state and ticket as atomics,
 * beside the state and ticket a Hold saved. Every `enter` draws a fresh ticket from `m_next`, so a
 * waiter comparing its ticket with `holds()` notices any change. `hold()` saves and `resume()`
 * restores without a new ticket. `finish()` either returns to Idle or, under a Hold of its
 * command, rewrites what Resume will restore.
 */
#include "modules/portal/LinkLifecycle.h"

#include <QCoreApplication>

#include "modules/portal/GrblProtocol.h"

using State = LinkLifecycle::State;
using Command = LinkLifecycle::Command;
using Verdict = LinkLifecycle::Verdict;

namespace {
// The commands that send a manual line, treated as one group: Wait under ManualLine, Ignore while
// a run is requested or running, and Refuse while connecting, held, stopping or disconnecting.
bool isManual(Command command)
{
    switch (command) {
    case Command::Home:
    case Command::Unlock:
    case Command::Jog:
    case Command::MoveTo:
    case Command::Zero:
    case Command::SetOrigin:
        return true;
    default:
        return false;
    }
}

// The name of what the user clicked.
QString commandText(Command command)
{
    switch (command) {
    case Command::Connect:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Connect");
    case Command::Disconnect:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Disconnect");
    // Run and Resume share one label, so a refusal of either names both.
    case Command::Run:
    case Command::Resume:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Run or Resume");
    case Command::Hold:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Hold");
    case Command::Stop:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Stop");
    case Command::Home:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Home");
    case Command::Unlock:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Unlock");
    case Command::Jog:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Move relative to current position");
    case Command::MoveTo:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Move to absolute position");
    case Command::Zero:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Reset Zero");
    case Command::SetOrigin:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Set origin");
    case Command::SoftReset:
        return QCoreApplication::translate("ControllerAreaScanPortal", "Soft Reset");
    }
    // Reached only by a value outside the enum, since the switch returns for every Command.
    return QString();
}
} // namespace

// Each state's case returns its answer. For example, Held with Jog is not among the four commands
// that act, and isManual(Jog) is true, so the answer is Refuse.
Verdict LinkLifecycle::verdict(State state, Command command)
{
    switch (state) {
    case State::Disconnected:
        // Anything but Connect, Stop included, is Ignore: no port is open, so there is nothing for
        // it to act on.
        return command == Command::Connect ? Verdict::Act : Verdict::Ignore;
    case State::Connecting:
        // A repeated Connect lets the attempt under way go on.
        if (command == Command::Disconnect)
            return Verdict::Act;
        if (command == Command::Run || isManual(command))
            return Verdict::Refuse;
        return Verdict::Ignore;
    case State::Idle:
        // Resume acts only on a hold Grbl reports (the caller looks).
        return Verdict::Act;
    case State::ManualLine:
        // A manual command goes on once the one under way has ended; a run
        // claims its turn now and sends its file after the lines under way.
        if (isManual(command))
            return Verdict::Wait;
        // Hold, Stop, Disconnect, Connect, Resume and Run get Act; only SoftReset is Ignore.
        return command == Command::SoftReset ? Verdict::Ignore : Verdict::Act;
    case State::RunRequested:
    case State::Running:
        // One file, one sender; a manual line would land between the file's.
        if (command == Command::Run || command == Command::SoftReset || isManual(command))
            return Verdict::Ignore;
        // Hold, Stop, Disconnect, Connect and Resume still act during a run.
        return Verdict::Act;
    case State::Held:
        if (command == Command::Connect || command == Command::Disconnect || command == Command::Resume ||
            command == Command::Stop)
            return Verdict::Act;
        if (command == Command::Run || isManual(command))
            return Verdict::Refuse;
        // Hold and SoftReset are Ignore in Held.
        return Verdict::Ignore;
    case State::Stopping:
        // Final: nothing but the Stop's own bytes until Grbl has been reset.
        // Disconnect goes on from the state the Stop ends in.
        if (command == Command::Disconnect)
            return Verdict::Wait;
        if (command == Command::Connect || command == Command::Run || command == Command::Resume || isManual(command))
            return Verdict::Refuse;
        // Hold, Stop and SoftReset are Ignore: the Stop under way already covers them.
        return Verdict::Ignore;
    case State::Disconnecting:
    case State::Reconnecting:
        // Connect while disconnecting connects once the port has closed;
        // Disconnect while reconnecting keeps it closed.
        if (command == Command::Connect)
            return state == State::Disconnecting ? Verdict::Act : Verdict::Ignore;
        if (command == Command::Disconnect)
            return state == State::Reconnecting ? Verdict::Act : Verdict::Wait;
        if (command == Command::Run || command == Command::Resume || isManual(command))
            return Verdict::Refuse;
        return Verdict::Ignore;
    }
    // Reached only by a state value outside the enum.
    return Verdict::Ignore;
}

// Picks a template by state and fills %1 with the command's label. For example, Held with Jog
// reads "The gantry is held: "Move relative to current position" was not carried out." followed by
// the hint to resume or stop. States for which verdict never answers Refuse fall to the plain
// default text.
QString LinkLifecycle::refusalText(State state, Command command)
{
    QString text;
    switch (state) {
    case State::Stopping:
        text = QCoreApplication::translate("ControllerAreaScanPortal",
                                           "The gantry is being stopped: \"%1\" was not carried out.\nNothing "
                                           "reaches the gantry until Grbl has been reset; try again once it is idle.");
        break;
    case State::Disconnecting:
    case State::Reconnecting:
        text = QCoreApplication::translate("ControllerAreaScanPortal",
                                           "The gantry is being disconnected: \"%1\" was not carried out.");
        break;
    case State::Connecting:
        text = QCoreApplication::translate("ControllerAreaScanPortal",
                                           "The gantry is still connecting: \"%1\" was not carried out.");
        break;
    case State::Held:
        text = QCoreApplication::translate("ControllerAreaScanPortal",
                                           "The gantry is held: \"%1\" was not carried out.\nResume or stop it first.");
        break;
    default:
        text = QCoreApplication::translate("ControllerAreaScanPortal", "\"%1\" was not carried out.");
        break;
    }
    return text.arg(commandText(command));
}

const char *LinkLifecycle::name(State state)
{
    switch (state) {
    case State::Disconnected:
        return "disconnected";
    case State::Connecting:
        return "connecting";
    case State::Idle:
        return "idle";
    case State::ManualLine:
        return "manual command under way";
    case State::RunRequested:
        return "run requested";
    case State::Running:
        return "running";
    case State::Held:
        return "held";
    case State::Stopping:
        return "stopping";
    case State::Disconnecting:
        return "disconnecting";
    case State::Reconnecting:
        return "reconnecting";
    }
    return "?";
}

const char *LinkLifecycle::name(Command command)
{
    switch (command) {
    case Command::Connect:
        return "connect";
    case Command::Disconnect:
        return "disconnect";
    case Command::Run:
        return "run";
    case Command::Resume:
        return "resume";
    case Command::Hold:
        return "hold";
    case Command::Stop:
        return "stop";
    case Command::Home:
        return "home";
    case Command::Unlock:
        return "unlock";
    case Command::Jog:
        return "jog";
    case Command::MoveTo:
        return "move to";
    case Command::Zero:
        return "zero";
    case Command::SetOrigin:
        return "set origin";
    case Command::SoftReset:
        return "soft reset";
    }
    return "?";
}

// `onlyOf` is true when every byte of `bytes` is in `allowed`, so any mix or repeat of allowed
// bytes passes, and an empty array passes too. For example, while Stopping a lone soft reset byte
// passes, but "G0X1\n" fails at 'G'.
bool LinkLifecycle::mayWrite(State state, const QByteArray &bytes)
{
    const auto onlyOf = [&bytes](const QByteArray &allowed) {
        for (const char c : bytes)
            if (!allowed.contains(c))
                return false;
        return true;
    };
    QByteArray stopBytes;
    stopBytes.append(grbl::kStatusQuery).append(grbl::kFeedHold).append(grbl::kSoftReset).append(grbl::kSafetyDoor);
    switch (state) {
    case State::Stopping:
        return onlyOf(stopBytes);
    case State::Disconnecting:
    case State::Reconnecting:
        // The single bytes plus '\n' let a bare line end through byte by byte; "$SLP\n" is allowed
        // only as the whole array.
        return onlyOf(stopBytes + '\n') || bytes == "$SLP\n";
    default:
        return true;
    }
}

bool LinkLifecycle::isRunActive() const
{
    // The state is read once so that both comparisons see the same value; `m_heldState` is a plain
    // field written on the GUI thread.
    const State now = m_state.load();
    return now == State::Running || (now == State::Held && m_heldState == State::Running);
}

LinkLifecycle::Ticket LinkLifecycle::enter(State state)
{
    // Post-increment: with `m_ticket` starting at 1 and `m_next` at 2, the first enter hands out
    // 2, and later tickets keep counting up.
    const Ticket ticket = m_next++;
    m_state = state;
    m_ticket = ticket;
    return ticket;
}

// No new ticket is drawn, so a waiter that saw the disconnect's ticket still holds it after
// switching between Disconnecting and Reconnecting.
void LinkLifecycle::retarget(State state) { m_state = state; }

LinkLifecycle::Ticket LinkLifecycle::hold()
{
    // Saved before `enter` overwrites them. For example, Running with ticket 7 saves Running and
    // 7, then Held gets ticket 8.
    m_heldState = m_state.load();
    m_heldTicket = m_ticket.load();
    return enter(State::Held);
}

LinkLifecycle::Ticket LinkLifecycle::resume()
{
    // The saved ticket is made current again without drawing a new one, so a run waiting on 7 goes
    // on, and ticket 8 stops being current.
    m_state = m_heldState;
    m_ticket = m_heldTicket;
    return m_heldTicket;
}

// For example, with a run on ticket 7 held under ticket 8, `finish(7)` fails `holds`, matches
// `m_heldTicket`, stores Idle with a fresh ticket, and a later Resume lands in Idle with a ticket
// no waiter has. When neither branch matches, as after a Stop replaced the ticket, nothing
// changes.
void LinkLifecycle::finish(Ticket ticket)
{
    if (holds(ticket)) {
        enter(State::Idle);
    } else if (m_state.load() == State::Held && m_heldTicket == ticket) {
        m_heldState = State::Idle;
        m_heldTicket = m_next++;
    }
}
