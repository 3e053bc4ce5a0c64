#pragma once
// The command and reply layer over the serial port held by the gantry
// model: writes without answer, the exchange that writes one command and
// reads Grbl's replies until it is answered (sendCommand), the read of one
// reply line (readSerialLine), the parse that hands Grbl's values to the
// model's signals, and the check that the device on the port is Grbl. One
// read lock gives the replies of an exchange to one reader. Every line
// written is counted until its answer ("ok" or "error:N") has been read, by
// whichever reader reads it; an exchange reads the answers still owed to
// earlier lines before it writes, so an answer is never taken for another
// line's and Grbl never holds more than one unanswered line. The port is
// fetched from the model at each use, so a closed connection is seen at
// once. Serial errors are caught here; an I/O error marks the port lost.
// What is written passes the link's lifecycle (LinkLifecycle::mayWrite): a
// state change and a write never interleave.

#include <QByteArray>
#include <atomic>
#include <functional>
#include <mutex>

#include "modules/portal/GrblMachineState.h"
#include "modules/portal/GrblReplyParser.h"
#include "modules/portal/LinkLifecycle.h"

class ModelAreaScanPortal;
namespace serial {
class Serial;
}

class GrblLink {
public:
    // How an exchange (or the wait at the end of a run) ended.
    enum class Ending {
        Answered,   // "ok", or the machine came to rest (waitUntilIdle)
        Error,      // "error:N"
        Stopped,    // stop requested or cancelled
        PortGone,   // no port, a closed one, or a serial error
        TimedOut,   // the exchange's time limit
        Stalled,    // the machine rested without answering (see stallMs)
        Silent,     // no line from Grbl for silenceMs
        Alarm,      // an alarm (a locked Grbl answers nothing more)
        Refused,    // the command holds a byte Grbl would act on at once: not written
        TooLarge    // the command would not fit Grbl's receive buffer: not written
    };
    struct Options {
        // Whole exchange, lock wait included; 0: none. Reports of a machine
        // in Run or Jog are no silence: the limit counts from the last one.
        int timeoutMs = 0;
        const std::atomic<bool> *cancel = nullptr;
        // A G-code run's watchdog: the exchange ends Stalled once the machine
        // has reported Idle, and no answer has come, for this long (0: off).
        int stallMs = 0;
        // Ends Silent once no line has come from Grbl for this long (0: off);
        // the status poll asks for a report every 25 ms meanwhile.
        int silenceMs = 0;
        bool endOnAlarm = false;
        // The G-code file line under way, named in an alarm's message (0: none).
        int runLine = 0;
    };
    struct Result {
        Ending ending = Ending::PortGone;
        bool parsedOther = false; // a line other than the answer was parsed
        int errorCode = 0;        // N of "error:N" (Ending::Error), 0 when unreadable
    };

    // How a Stop ended (stopMachine).
    enum class StopEnding {
        Reset,       // reset at rest (or where a reset loses nothing); Grbl then greeted and reported a state of rest
        NoAnswer,    // silent for the silence bound before the reset: nothing was reset, the machine is held
        NotAtRest,   // no rest within the limit: nothing was reset, the machine is held
        Unconfirmed, // reset, but Grbl did not greet and report its state within the bounds
        PortGone
    };

    // lifecycle: whose state decides what may be written (none: everything).
    explicit GrblLink(ModelAreaScanPortal *model, const LinkLifecycle *lifecycle = nullptr);

    // Bytes written without waiting; each line in them is owed an answer,
    // a soft reset (0x18) cancels what was owed. False without a port
    // object, on an error, or when the lifecycle's state does not let them
    // through.
    bool write(const QByteArray &bytes);
    // Runs change() while no write is under way: bytes written afterwards
    // see what it changed (a state change before the first byte of a Stop).
    void whileNoWrite(const std::function<void()> &change)
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        change();
    }
    // Throws away what has arrived; answers among it are still counted.
    bool flushInput();
    // Lines written whose answer has not been read yet.
    int owedAnswers() const { return m_owed.load(); }
    // A new connection owes nothing.
    void clearOwedAnswers() { m_owed = 0; }

    // Writes one command and reads until a line holds "ok" or "error", or one
    // of the other endings of Options happens. A command holding a command
    // byte (grbl::commandByteIn; a newline at its end aside), or larger than
    // Grbl's receive buffer, is not written. A reply that cannot be read,
    // and the program end message, answer no line: reading goes on.
    Result exchange(QByteArray command, bool appendNewline, const Options &options);
    // The exchange as the rest of the program knows it: true when a line
    // other than the answer was parsed.
    bool sendCommand(QByteArray command, bool appendNewline, int timeoutMs = 0,
                     const std::atomic<bool> *cancel = nullptr);
    // Whether the calling thread's last exchange ended on its time limit.
    static bool lastExchangeTimedOut() { return s_timedOut; }

    // After a run's last answer: reads until the machine reports Idle twice
    // in a row (nothing left in its planner), an alarm, a stop or the port's end.
    Ending waitUntilIdle(const Options &options);
    // Writes "$SLP" and waits (at most timeoutMs) for "[MSG:Sleeping]" or
    // its "ok"; false when Grbl refused or did not answer in time.
    bool sleepMachine(int timeoutMs);
    // The rest of a Stop, its feed hold written (and of a Disconnect, which
    // begins as a Stop): reads, holding the read lock, and acts on each
    // report as the state's row says (grbl::machineStateRow): "!" again while
    // the machine is not held, the reset once it rests held (after
    // kHoldSettleMs), at once where Grbl cannot move on by itself (homing,
    // which reports nothing, an alarm, the door at rest, check mode, sleep),
    // and the safety door command where Grbl drops "!" but would move on by
    // itself (the door's restore); then reads on until Grbl has greeted and
    // reported the state it booted into (Idle, Alarm, the door's, ...).
    // Nothing is reset while Grbl is silent: after silenceMs without a line,
    // or limitMs in all, it ends without a reset. beforeReset, when set, is
    // called on this thread before the reset goes.
    StopEnding stopMachine(int silenceMs, int limitMs, const std::function<void()> &beforeReset = {});
    // The state Grbl last reported; Home while homing has not answered;
    // Silent when nothing was heard for silenceMs (or ever).
    grbl::MachineState machineState(int silenceMs) const;
    // Milliseconds since the last line from Grbl; -1: none yet.
    long long silentForMs() const;

    // After "$H": status reports asked for before it still show the state
    // before homing, and Grbl sends none while it homes, so none counts
    // until homing has answered ("ok", "error:N" or an alarm).
    void expectHomingAnswer();
    bool isAwaitingHomingAnswer() const;

    // While set, an alarm's text is not published (its state still is); the
    // last alarm number read stays in lastAlarm.
    void setAlarmsQuiet(bool quiet) { m_alarmsQuiet = quiet; }
    int alarmCount() const { return m_alarmCount.load(); }
    int lastAlarm() const { return m_lastAlarm.load(); }

    // Reads and parses one line; the caller holds the read lock.
    bool readSerialLine();
    // readSerialLine, then every further line that has already arrived, so
    // that nothing waits for the next poll. True when a line was parsed.
    bool readAvailableLines();
    bool tryLockRead() { return m_readLock.try_lock(); }
    void unlockRead() { m_readLock.unlock(); }

    // Parses one reply line and emits the model's signals. False when the
    // line was malformed (or too long, which is logged).
    bool parseFeedBackLine(const QByteArray &line, int runLine = 0);
    // How the link rests for a while, the settling of a stop's hold before
    // its reset (QThread::msleep when none is set); tests see the rests it takes.
    void setRest(std::function<void(int ms)> rest) { m_rest = std::move(rest); }

    enum class Identity {
        None,      // not Grbl, or no answer
        Grbl,      // its welcome line, or the reply to "$I"
        Suspended, // a status report of a hold or the door's state: Grbl, reading no line until reset or resumed
    };
    // Whether the device answered as Grbl: its welcome line within
    // bootWaitMs, else the reply to "$I" or a suspended state's report
    // (*suspendedIn) within timeoutMs. Ends early when *cancel is set or
    // the port is gone.
    Identity identify(int bootWaitMs, int timeoutMs, const std::atomic<bool> *cancel = nullptr,
                      grbl::MachineState *suspendedIn = nullptr);

    // An I/O error showed that the port went away (cleared on each connection).
    bool isPortLost() const { return m_portLost.load(); }
    void clearPortLost() { m_portLost = false; }

    // A limit alarm left Grbl waiting for a reset: it reads no line and
    // answers nothing until then. Cleared by its welcome line after a reset.
    bool needsReset() const { return m_needsReset.load(); }
    void clearNeedsReset() { m_needsReset = false; }

    // The machine came to Idle from a homing cycle it reported, and no
    // alarm has come since: its position is referenced.
    bool isReferenced() const { return m_referenced.load(); }
    void clearReferenced()
    {
        m_referenced = false;
        m_homingSeen = false;
        m_homingSince = -1;
    }

private:
    QByteArray readLine();
    QByteArray readLine(serial::Serial &port);
    void noteError(const char *where, const std::exception &e);
    bool parseLine(const QByteArray &line, int runLine, GrblReply *reply);
    // An "ok" or "error:N" read: it ends the wait for homing's answer; a
    // refusal of homing is published as a message.
    void noteAnswer(const QByteArray &line);

    ModelAreaScanPortal *m_model;
    const LinkLifecycle *m_lifecycle;
    GrblReplyParser m_parser;
    std::timed_mutex m_readLock;
    std::mutex m_writeMutex;
    static thread_local bool s_timedOut;
    std::atomic<bool> m_portLost{false};
    std::atomic<int> m_owed{0};
    std::atomic<bool> m_needsReset{false};
    std::atomic<bool> m_referenced{false};
    std::atomic<long long> m_homingSince{-1}; // ms on the steady clock, -1: not homing
    std::atomic<bool> m_alarmsQuiet{false};
    std::atomic<int> m_alarmCount{0};
    std::atomic<int> m_lastAlarm{0};
    std::atomic<int> m_machineState{int(grbl::MachineState::Unknown)};
    std::atomic<long long> m_heardAtMs{-1};
    bool m_homingSeen = false; // touched by the parsing thread only
    std::function<void(int ms)> m_rest;
};
