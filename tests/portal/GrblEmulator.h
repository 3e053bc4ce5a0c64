#pragma once
// A Grbl 1.1h controller board of our own behind a pseudo-terminal, for the
// gantry tests. The slave side's name is the port to open. It speaks as the
// real firmware does where the program depends on it:
// - real-time bytes are taken out of the stream wherever they stand, in a
//   line or a comment, and act at once: ?, !, ~ and 0x18; "!" holds in Idle
//   too (Hold:0) and is dropped in alarm, while homing and in the door's
//   states; "~" resumes only a hold at rest (Hold:0); a reset empties the
//   planner and the receive buffer, returns to Idle, or Alarm when homing is
//   enabled or it was in alarm, or, the door switch open, the door's state
//   ("[MSG:Check Door]", Door:1), and raises ALARM:3 when it came in motion
//   (a hold still slowing down, Hold:1, is motion; one at rest is not);
// - the safety door: 0x84 (or its switch opening) starts the door's hold
//   ("[MSG:Check Door]"): motion slows down in Door:2, then rests in Door:1
//   while the switch is open, Door:0 once it is closed; "~" in Door:0
//   restores (Door:3: the spindle, when M3/M4 had it on, takes 4 s) and
//   then resumes the cycle by itself; 0x84 while restoring ends the restore
//   (back to Door:0 or Door:1, nothing resumed);
// - a hold's or the door's suspend reads no line ("$I" waits) but answers
//   "?"; a hold at rest reports "FS:0" unless it came to rest at a block's
//   boundary (setHoldRestsAtBlockBoundary): then the next block's speed;
// - 0x85 and "!" cancel a jog (to Idle), 0x90 to 0x9D set the feed, rapid
//   and spindle overrides, 0xA0 and 0xA1 switch the coolant; any other byte
//   from 0x80 up is dropped;
// - control characters, blanks and '/' in a line are thrown away; a line
//   keeping more than 79 characters overflows the line buffer (error:11);
//   a word without a letter ("%") is refused with error:1;
// - CR and LF each end a line, an empty line is answered "ok"; "( )"
//   comments (a ';' inside is comment text) and ';' comments are dropped;
//   a line holding two motion modes or a word twice (what lines merged by
//   lost bytes look like) is refused with error:24 or error:25;
// - lines are read in order; motion lines are planned (up to 15 blocks)
//   and answered "ok" at once, a full planner holds the next line back;
//   G10, G4 and M2/M30 wait for the motion to end, M2/M30 then report
//   "[MSG:Pgm End]"; the position moves block by block in real time (or as
//   the test steps it);
// - "$" commands other than $X refuse to run outside Idle and Alarm
//   (error:8), $H with homing disabled answers error:5;
// - a limit alarm (1 or 2) locks it until a reset: it reads no line and
//   answers nothing, not even "?";
// - no status reports while homing, and homing ignores "!": it ends only by
//   itself or on a reset (ALARM:6);
// - "$C" switches check mode on from Idle (lines are answered, nothing
//   moves, "!" is ignored) and off by a reset ("[MSG:Disabled]");
// - "$SLP" takes a moment: "ok" and "[MSG:Sleeping]" come once it sleeps,
//   and a reset before that pre-empts it;
// - a soft limit hit in motion makes the reset that ends it raise ALARM:3;
// - the receive buffer holds 128 bytes; bytes that arrive while it is full
//   are dropped (real-time bytes never enter it);
// - status reports carry WCO: and Ov: now and then, as Grbl does, and Pn:
//   while a limit switch is pressed;
// - the welcome line comes after a reset (and, as a board does, when the
//   port is opened, unless switched off).
// Faults can be scripted: silence, error:N, a lost or a corrupted answer,
// damaged status reports, an alarm when a given line arrives, a status
// report held back until a given line has arrived, replies split across writes, slow answers, one line's answer
// late while status reports go on, a failing homing, a port that disappears. Every byte received and sent is logged.

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

class GrblEmulator {
public:
    static constexpr int kPlannerBlocks = 15;

    GrblEmulator();
    ~GrblEmulator();

    // Opens the pseudo-terminal and starts answering; false when it cannot.
    bool start();
    QString portName() const { return m_portName; }
    // Closes the master side: the port disappears under its user.
    void disappear();

    // Scripting (any time, from the test thread).
    void setSilent(bool silent);                 // answers nothing at all
    void setAnswerDelayMs(int ms);               // each answer written this much later
    // Reads and answers nothing for `ms` from now, then everything at once,
    // as a computer too busy to run its reader; the machine moves on meanwhile.
    void stallFor(int ms);
    void setSplitReplies(bool split);            // each reply in two writes, 15 ms apart
    void setWelcomeOnOpen(bool welcome);         // greet when the port is opened (default on)
    void setIdentifiesAsGrbl(bool grbl);         // false: answers like another device
    void setMotionMs(int ms);                    // how long each planned block runs (default 0)
    // Planned blocks and dwells (G4) move on only as the test steps them (by
    // stepMotion's milliseconds), not with real time: how far the machine
    // gets follows what the test counted, however slow the computer.
    // Switched off, a running block goes on in real time from where it stands.
    void setSteppedMotion(bool stepped);
    void stepMotion(int ms);
    void setHomingEnabled(bool enabled);         // $22: $H allowed, a reset ends in Alarm
    void setHomingFails(int alarm);              // the next homing ends in ALARM:alarm (0: succeeds)
    void failLine(int lineNumber, int errorCode); // answer line N (from 1) with error:code
    void dropAnswer(int lineNumber);             // line N's "ok" is lost on the wire
    // Line N's answer (and every one after it) comes ms later; status reports
    // meanwhile go out at once, so Idle may be reported before it.
    void delayAnswer(int lineNumber, int ms);
    void replaceNextReport(const QByteArray &line); // the next status report is this line instead
    void damageEveryNthReport(int n);            // every n-th status report unreadable (0: none)
    // The next status report (the state when it was asked for) is written only
    // once `line` has arrived: a report still on its way when that line came.
    void holdNextReportUntilLine(const QByteArray &line);
    bool isHoldingReport() const;                // a held report waits for its line
    void alarmOnLine(int lineNumber, int alarm); // raiseAlarm as line N (from 1) arrives
    void setReceiveBufferBytes(int bytes);       // default 128; 0: unbounded
    void raiseAlarm(int alarm);                  // "ALARM:n"; 1 and 2 lock it until a reset
    void setState(const QByteArray &state);      // e.g. "Idle", "Alarm", "Hold:1"; a hold set so stays
    // A Hold:1 (or Door:2) set with setState comes to rest (Hold:0, Door:1) ms from now.
    void restAfter(int ms);
    void openDoor();                             // the safety door switch opens (and 0x84 acts)
    void closeDoor();                            // the switch closes: a door at rest may be resumed (Door:0)
    void pressCycleStart();                      // the board's cycle start button, as "~" does
    // The next hold comes to rest at a block's boundary: its reports carry
    // the next block's speed in "FS:" for as long as it holds.
    void setHoldRestsAtBlockBoundary(bool boundary);
    // The spindle's restore in Door:3 ends after this (ms, motion clock; default 4000).
    void setSpindleRestoreMs(int ms);
    void sendRaw(const QByteArray &bytes);       // written as is

    // What arrived and what was said.
    QByteArray byteLog() const;
    QByteArray output() const;                   // every byte written to the port
    QList<int> alarmsRaised() const;             // every alarm, also one the port closed on
    QList<QByteArray> lines() const;             // lines received, without the newline
    int countOf(char realtime) const;            // real-time bytes received
    // Feed, rapid and spindle override in percent.
    QList<int> overrides() const;
    // The feed (override applied) of each G1 move, as it was planned.
    QList<int> feedMoves() const;
    QByteArray state() const;
    bool isLocked() const;
    // The port is open on the program's side; once it is seen closed, every
    // byte written before the close has been read.
    bool isPortOpen() const;
    bool isRelative() const;                     // G91 in force
    int plannedBlocks() const;
    double machineX() const;
    double machineY() const;
    double workX() const;
    double workY() const;
    int linesAnswered() const;
    // The most lines that were ever received and not yet answered on the wire.
    int maxLinesInFlight() const;
    void resetMaxLinesInFlight();                // counts again from here
    int droppedBytes() const;                    // lost to a full receive buffer
    int damagedReports() const;
    // Waits until pred() holds (checked on every change), at most timeoutMs.
    bool waitFor(const std::function<bool()> &pred, int timeoutMs) const;

private:
    struct Pending {
        long long dueMs;
        QByteArray bytes;
        int answers = 0; // line answers these bytes carry
        bool late = false;
    };
    struct Block {
        double target[3];
    };
    void run();
    void onByte(char c, long long now);
    void processLines(long long now);
    // False when the line must wait (planner full, motion to finish first).
    bool executeLine(const QByteArray &line, int number, long long now);
    void answer(int number, const QByteArray &text, long long now);
    // lateMs: an answer delayed on purpose (see delayAnswer).
    void reply(const QByteArray &text, long long now, int answers = 0, int lateMs = 0);
    // A status report: it passes answers held back by delayAnswer.
    void report(const QByteArray &text, long long now);
    void realtime(uchar c, long long now);
    int bufferedBytes() const;
    void writeNow(const QByteArray &bytes);
    QByteArray statusReport();
    void advanceMotion(long long now);
    // Holds coming to rest, the door's retract and restore.
    void advanceSuspend(long long now);
    bool isSuspended() const;
    // The door's rest once its hold or retract is done: Door:1 ajar, Door:0 closed.
    QByteArray doorRest() const;
    void startBlock(long long now);
    // A held or restored cycle goes on with the block it stopped in.
    void resumeCycle(long long now);
    void currentPosition(long long now, double out[3]) const;
    void resetController(long long now);
    void enterAlarm(int alarm, long long now);
    bool idleForSystemCommand() const;
    long long nowMs() const;
    long long motionNow(long long now) const; // the planned blocks' clock

    mutable std::mutex m_mutex;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_master = -1;
    QString m_portName;

    QByteArray m_log;
    QByteArray m_output;
    QList<QByteArray> m_lines;
    std::map<char, int> m_realtime;
    int m_feedOverride = 100;
    int m_rapidOverride = 100;
    int m_spindleOverride = 100;
    bool m_rapidMode = false; // G0 in force
    bool m_flood = false;
    bool m_mist = false;
    QList<int> m_feedMoves;
    QByteArray m_lineBuffer;
    QList<QPair<int, QByteArray>> m_inbox; // lines read but not yet executed, with their numbers
    QList<Pending> m_out;
    QList<int> m_alarms;
    std::map<int, int> m_failLines;
    std::set<int> m_dropAnswers;
    std::map<int, int> m_lateAnswers;
    QByteArray m_nextReport;
    QByteArray m_releaseLine; // the line that lets the held report go
    QByteArray m_heldReport;
    int m_lineCount = 0;
    int m_answered = 0;
    int m_answersSent = 0;
    int m_maxInFlight = 0;
    int m_damageEvery = 0;
    int m_reportCount = 0;
    int m_damaged = 0;
    std::map<int, int> m_alarmLines;
    int m_rxCapacity = 128;
    int m_dropped = 0;
    long long m_sleepAtMs = -1;
    int m_sleepLine = 0;
    bool m_resetLosesPosition = false;

    bool m_silent = false;
    int m_answerDelayMs = 0;
    long long m_stallUntilMs = 0;
    bool m_split = false;
    bool m_welcomeOnOpen = true;
    bool m_grbl = true;
    int m_motionMs = 0;
    bool m_steppedMotion = false;
    long long m_motionClockMs = 0;
    bool m_homingEnabled = false;
    int m_homingFails = 0;
    bool m_slaveOpen = false;

    QByteArray m_state = "Idle";
    bool m_locked = false;
    QByteArray m_pins;
    bool m_absolute = true;
    int m_feed = 0;
    double m_mpos[3] = {0, 0, 0};
    double m_wco[3] = {0, 0, 0};
    double m_plannedEnd[3] = {0, 0, 0}; // where the planned blocks end
    // The planner; its first block runs (or is held) while the state is Run or Hold.
    QList<Block> m_planner;
    double m_blockStart[3] = {0, 0, 0};
    long long m_blockStartMs = 0;
    long long m_blockDoneMs = 0;  // time the running block has already run before a hold
    bool m_blockRunning = false;
    long long m_holdRestMs = 0;   // Hold:1 turns Hold:0 then
    bool m_doorOpen = false;      // the safety door's switch
    bool m_spindleOn = false;     // M3/M4 in force
    int m_spindleRestoreMs = 4000;
    long long m_restoredAtMs = -1; // Door:3 resumes then (motion clock)
    bool m_holdAtBoundary = false;
    int m_holdReportFeed = 0;     // FS: of a hold at rest
    long long m_dwellUntilMs = -1;
    int m_dwellLine = 0;
    long long m_homeEndMs = -1;
    int m_homingLine = 0;
    int m_wcoCounter = 0;
    int m_ovrCounter = 0;
};
