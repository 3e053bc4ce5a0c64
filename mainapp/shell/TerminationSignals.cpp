#include "shell/TerminationSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// [0] written by the handler, [1] read by the event loop.
int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char number = static_cast<char>(signalNumber);
    // Async-signal-safe; a full pipe already holds a signal to act on.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
    errno = savedErrno;
}

bool ignoredAtStart(int signalNumber)
{
    struct sigaction current {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}
} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // A watcher already in force keeps the signals.
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        qWarning("SIGTERM, SIGHUP and SIGINT: no pipe to the event loop (%s); they end the program at once",
                 qPrintable(qt_error_string(errno)));
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &m_previousTerm);
    ::sigaction(SIGHUP, &action, &m_previousHangUp);
    // A shell starts a background job with SIGINT ignored, so that Ctrl+C
    // meant for the script leaves the job running.
    m_interruptTaken = !ignoredAtStart(SIGINT);
    if (m_interruptTaken)
        ::sigaction(SIGINT, &action, &m_previousInterrupt);
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed)
        return;
    delete m_notifier;
    // Left taken: the handler may still be running on another thread, so
    // the pipe stays open until the process exits.
    if (m_leftUntilExit)
        return;
    ::sigaction(SIGTERM, &m_previousTerm, nullptr);
    ::sigaction(SIGHUP, &m_previousHangUp, nullptr);
    if (m_interruptTaken)
        ::sigaction(SIGINT, &m_previousInterrupt, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

const char *TerminationSignals::nameOf(int signalNumber)
{
    switch (signalNumber) {
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    default:
        return "SIGTERM";
    }
}

void TerminationSignals::takeAndLeaveUntilExit()
{
    if (!m_installed || m_leftUntilExit)
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Each change is whole: the handler until it, ignored after it.
    ::sigaction(SIGTERM, &ignore, nullptr);
    ::sigaction(SIGHUP, &ignore, nullptr);
    if (m_interruptTaken)
        ::sigaction(SIGINT, &ignore, nullptr);
    m_leftUntilExit = true;
}

void TerminationSignals::readPipe()
{
    char number = 0;
    if (::read(g_pipe[1], &number, 1) == 1)
        emit received(number);
}
