// The emulator's pseudo-terminal: opening it, the thread that reads what
// the program writes and writes the board's replies when they are due.
#include "GrblEmulator.h"
#include "GrblWelcome.h"

#include <QThread>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
// One steady-clock origin shared by every emulator in the process; nowMs counts milliseconds from
// it, so due times stay small and never jump when the wall clock is changed.
const auto kEpoch = std::chrono::steady_clock::now();
} // namespace

GrblEmulator::GrblEmulator() = default;

GrblEmulator::~GrblEmulator() { disappear(); }

long long GrblEmulator::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kEpoch).count();
}

bool GrblEmulator::start()
{
    int master = -1;
    int slave = -1;
    char name[128] = {0};
    termios raw{};
    // Raw mode from the start: no echo, line editing or CR/LF translation alters the bytes going
    // either way.
    cfmakeraw(&raw);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0)
        return false;
    // The slave's device path, the port a test hands to the program.
    m_portName = QString::fromLocal8Bit(name);
    // With no slave open the master reports a hang-up: that is how an open is seen.
    ::close(slave);
    // Non-blocking, so the loop in run can drain the master until read finds nothing, instead of
    // blocking while it holds the lock.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void GrblEmulator::disappear()
{
    // Stop and join the thread before closing, so nothing polls or writes m_master after it is
    // closed; a second call (the destructor's) finds no thread to join and no descriptor to close.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

void GrblEmulator::run()
{
    while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        ::poll(&p, 1, 2);
        std::unique_lock<std::mutex> lock(m_mutex);
        const long long now = nowMs();
        // While stalled nothing is read or written: the program's bytes wait in the pty's queue
        // and are all read on the first pass after the stall, while positions taken from the clock
        // have moved on.
        if (now < m_stallUntilMs) {
            lock.unlock();
            QThread::msleep(2);
            continue;
        }
        if (p.revents & POLLIN) {
            // What was written before a close still counts.
            char buffer[4096];
            ssize_t n = 0;
            // Every byte of one pass gets the same timestamp; the loop ends when read returns 0 or
            // -1 (EAGAIN once the master is drained).
            while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
                for (ssize_t i = 0; i < n; ++i)
                    onByte(buffer[i], now);
        }
        // No slave open: replies still queued are dropped, so a program opening the port later
        // sees none of them. Input read just above has already gone through onByte.
        if (p.revents & POLLHUP) {
            m_slaveOpen = false;
            m_out.clear();
            lock.unlock();
            QThread::msleep(2);
            continue;
        }
        // The first pass without a hang-up after one: the port has just been opened. The counters
        // restart so the first reports follow the same WCO:/Ov: pattern as after a boot.
        if (!m_slaveOpen) {
            m_slaveOpen = true;
            m_wcoCounter = 0;
            m_ovrCounter = 0;
            // The board restarts when the port opens and greets after booting.
            if (m_welcomeOnOpen)
                reply(m_grbl ? grblemu::kWelcome : QByteArray("start"), now + 60);
        }
        // Suspends and motion move on before lines are taken, so a line waiting for planner room
        // or for motion to end sees the current state; due replies go out last, in queue order.
        advanceSuspend(now);
        advanceMotion(now);
        processLines(now);
        while (!m_out.isEmpty() && m_out.first().dueMs <= now) {
            const Pending pending = m_out.takeFirst();
            m_answersSent += pending.answers;
            writeNow(pending.bytes);
        }
    }
}

void GrblEmulator::writeNow(const QByteArray &bytes)
{
    // Logged before writing, so output() holds bytes even when the write fails.
    m_output.append(bytes);
    int done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            // The pty's queue is full while the program isn't reading: retry after 200 µs, lock
            // held; any other failure gives up the rest of these bytes.
            if (errno == EAGAIN) {
                QThread::usleep(200);
                continue;
            }
            return;
        }
        done += int(n);
    }
}

void GrblEmulator::reply(const QByteArray &text, long long now, int answers, int lateMs)
{
    // Silent: the line answers count as sent, so in-flight counting goes on, but nothing is
    // queued.
    if (m_silent) {
        m_answersSent += answers;
        return;
    }
    const QByteArray bytes = text + "\r\n";
    long long due = now + m_answerDelayMs + lateMs;
    // Never due before the last queued reply, which keeps replies in order: last due at 1000, now
    // 900 and no delay gives 1000.
    if (!m_out.isEmpty())
        due = std::max(due, m_out.last().dueMs);
    // The answer count rides on the second half, 15 ms later, so an answer counts as sent only
    // once complete; "ok\r\n" goes out as "ok", then "\r\n".
    if (m_split && bytes.size() > 1) {
        const int half = bytes.size() / 2;
        m_out.append({due, bytes.left(half), 0});
        m_out.append({due + 15, bytes.mid(half), answers});
    } else {
        m_out.append({due, bytes, answers, lateMs > 0});
    }
}

bool GrblEmulator::waitFor(const std::function<bool()> &pred, int timeoutMs) const
{
    // Polls every 2 ms without the emulator's lock; pred reads through the locking accessors.
    const long long end = nowMs() + timeoutMs;
    while (!pred()) {
        if (nowMs() >= end)
            return false;
        QThread::msleep(2);
    }
    return true;
}
