#pragma once
// A Grbl 1.1 controller board of our own behind a pseudo-terminal, for the
// gantry tests. The slave side's name is the port to open. It acts on the
// real-time bytes ?, !, ~ and 0x18 at once, answers each line with ok or
// error:N, moves its position on G0/G1 (G90/G91), sets work offsets on
// G10 L20, homes ($H), unlocks ($X), sleeps ($SLP), identifies itself ($I
// and a welcome line shortly after the port is opened or reset) and reports
// the end of a program (M2/M30). Numbers with an exponent are refused
// (error:2), as Grbl does. Faults can be scripted: silence, an alarm,
// error:N on a given line, replies split across writes, slow answers, a
// port that disappears. Every byte received is logged.

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

class GrblEmulator {
public:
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
    void setSplitReplies(bool split);            // each reply in two writes, 15 ms apart
    void setWelcomeOnOpen(bool welcome);         // greet when the port is opened (default on)
    void setIdentifiesAsGrbl(bool grbl);         // false: answers like another device
    void setMotionMs(int ms);                    // how long each move runs (default 0)
    void failLine(int lineNumber, int errorCode); // answer line N (from 1) with error:code
    void raiseAlarm(int alarm);                  // "ALARM:n", state Alarm
    void setState(const QByteArray &state);      // e.g. "Idle", "Alarm", "Home"
    void sendRaw(const QByteArray &bytes);       // written as is

    // What arrived.
    QByteArray byteLog() const;
    QList<QByteArray> lines() const;             // lines received, without the newline
    int countOf(char realtime) const;            // real-time bytes received
    QByteArray state() const;
    double machineX() const;
    double machineY() const;
    double workX() const;
    double workY() const;
    int linesAnswered() const;
    // Waits until pred() holds (checked on every change), at most timeoutMs.
    bool waitFor(const std::function<bool()> &pred, int timeoutMs) const;

private:
    struct Pending {
        long long dueMs;
        QByteArray bytes;
    };
    void run();
    void onByte(char c, long long now);
    void onLine(const QByteArray &line, long long now);
    QByteArray executeLine(const QByteArray &line, long long now, bool &deferOk);
    void reply(const QByteArray &text, long long now);
    void writeNow(const QByteArray &bytes);
    QByteArray statusReport() const;
    void finishMotion(long long now);
    long long nowMs() const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_master = -1;
    QString m_portName;

    QByteArray m_log;
    QList<QByteArray> m_lines;
    std::map<char, int> m_realtime;
    QByteArray m_lineBuffer;
    QList<Pending> m_out;
    std::map<int, int> m_failLines;
    int m_lineCount = 0;
    int m_answered = 0;

    bool m_silent = false;
    int m_answerDelayMs = 0;
    bool m_split = false;
    bool m_welcomeOnOpen = true;
    bool m_grbl = true;
    int m_motionMs = 0;
    bool m_slaveOpen = false;

    QByteArray m_state = "Idle";
    bool m_absolute = true;
    int m_feed = 0;
    double m_mpos[3] = {0, 0, 0};
    double m_wco[3] = {0, 0, 0};
    // A move under way: target, end time, and the ok it owes.
    bool m_moving = false;
    double m_target[3] = {0, 0, 0};
    long long m_motionEndMs = 0;
    long long m_holdLeftMs = 0;
    long long m_holdRestMs = 0;
    bool m_homing = false;
};
