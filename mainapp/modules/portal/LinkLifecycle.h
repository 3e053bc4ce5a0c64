#pragma once
// The one state of the gantry link. Every command of the gantry window, the
// marker stitching window and the automated scan asks it at its start
// (`verdict`) and again after every wait; nothing else decides whether a
// command may act. Owned by ControllerAreaScanPortal, which changes it only
// on the GUI thread; tasks and the link read it from any thread.
//
// Each change issues a new ticket. A command that waited acts only while the
// ticket it saw (or entered with) is still the current one, so a Stop, a
// Disconnect or a run that came and went meanwhile is noticed however short
// it was. A Hold keeps the ticket of what it held: Resume gives it back.
//
// Also the rule of what may be written while the machine is being stopped or
// disconnected (`mayWrite`): from the Stop until Grbl has been reset only the
// Stop's own bytes reach it. Knows no port and no window.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>

class LinkLifecycle {
public:
    enum class State {
        Disconnected,  // no port
        Connecting,    // a port is open and the device is asked whether it is Grbl
        Idle,          // connected; nothing of ours under way
        ManualLine,    // a manual command (jog, move, zero, origin, home, unlock) is under way
        RunRequested,  // a run was asked for; it waits for the lines ahead of it and its file's check
        Running,       // a G-code file is streamed
        Held,          // held by the user's Hold; Resume goes back to what was held
        Stopping,      // from Stop until Grbl has been reset and reports Idle or Alarm, or, silent
                       // or not at rest within the Stop's limit, until the port closes with it held
        Disconnecting, // the machine is held, put to sleep and reset; then the port closes
        Reconnecting,  // disconnecting as above, then connecting again
    };
    enum class Command {
        Connect,
        Disconnect,
        Run,
        Resume,
        Hold,
        Stop,
        Home,
        Unlock,
        Jog,
        MoveTo,
        Zero,
        SetOrigin,
        SoftReset
    };
    enum class Verdict {
        Act,    // acts now
        Wait,   // waits until the state changes, then asks again
        Refuse, // not done; the user is told why (refusalText)
        Ignore, // nothing to do; only logged
    };
    using Ticket = std::uint64_t;

    // What `command` does in `state`. Every pair has its answer.
    static Verdict verdict(State state, Command command);
    // Why a command is refused in a state (translated), for the user.
    static QString refusalText(State state, Command command);
    static const char *name(State state);
    static const char *name(Command command);
    // Whether bytes may be written in a state: while Grbl is stopped only the
    // status query, the feed hold, the safety door command and the soft
    // reset; while it is put to sleep
    // also "$SLP" and a bare line end.
    static bool mayWrite(State state, const QByteArray &bytes);

    State state() const { return m_state.load(); }
    Ticket ticket() const { return m_ticket.load(); }
    bool holds(Ticket ticket) const { return m_ticket.load() == ticket; }
    // The state and ticket a Hold keeps for Resume.
    State heldState() const { return m_heldState; }
    // A G-code run is under way, or held.
    bool isRunActive() const;

    // The changes; GUI thread only. Each returns the new ticket.
    Ticket enter(State state);
    // Disconnecting and Reconnecting into each other, keeping the ticket of the disconnect under way.
    void retarget(State state);
    // Held: keeps what was under way (state and ticket) for resume().
    Ticket hold();
    // Back to what the Hold kept; its ticket is current again.
    Ticket resume();
    // The command of `ticket` ended: Idle when its state is still current;
    // under a Hold of it, the Hold's Resume then goes back to Idle.
    void finish(Ticket ticket);

private:
    std::atomic<State> m_state{State::Disconnected};
    std::atomic<Ticket> m_ticket{1};
    Ticket m_next = 2;
    State m_heldState = State::Idle;
    Ticket m_heldTicket = 0;
};
