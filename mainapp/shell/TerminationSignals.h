#pragma once
// SIGTERM and SIGHUP (a session ended without its session manager, a
// `kill`) reach the event loop as the signal `received`: the handler only
// writes the signal's number to a pipe, which the loop reads. Qt may not be
// called from a signal handler. One object at a time (a second one watches nothing); the
// destructor puts back the handlers that were in force before.

#include <QObject>
#include <csignal>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previousTerm {};
    struct sigaction m_previousHangUp {};
    bool m_installed = false;
};
