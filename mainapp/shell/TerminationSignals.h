#pragma once
// SIGTERM, SIGHUP (a session ended without its session manager, a `kill`)
// and SIGINT (Ctrl+C in the terminal that started the program) reach the
// event loop as the signal `received`: the handler only writes the signal's
// number to a pipe, which the loop reads. Qt may not be called from a
// signal handler. A SIGINT ignored when the program started (a background
// job of a shell script) stays ignored. One object at a time (a second one
// watches nothing); the destructor puts back the handlers that were in
// force before, unless the signals were left taken until the process exits.

#include <QObject>
#include <csignal>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // "SIGTERM", "SIGHUP", "SIGINT".
    static const char *nameOf(int signalNumber);

    // From now on until the process exits, each of the signals is taken
    // and left (ignored): the program is ending, and ended at once it would
    // lose what it still stores. No moment passes with the default action
    // in force.
    void takeAndLeaveUntilExit();

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previousTerm {};
    struct sigaction m_previousHangUp {};
    struct sigaction m_previousInterrupt {};
    bool m_installed = false;
    bool m_interruptTaken = false;
    bool m_leftUntilExit = false;
};
