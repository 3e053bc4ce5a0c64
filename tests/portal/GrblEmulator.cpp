#include "GrblEmulator.h"

#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
const QByteArray kWelcome = "\r\nGrbl 1.1h ['$' for help]";
const auto kEpoch = std::chrono::steady_clock::now();

// Letter-number words of one G-code line (spaces and tabs already removed).
struct Words {
    std::map<char, double> values;
    QList<int> g;
    QList<int> m;
    bool badNumber = false;
};

Words parseWords(const QByteArray &line)
{
    Words words;
    int i = 0;
    while (i < line.size()) {
        const char letter = line.at(i++);
        int start = i;
        while (i < line.size() && (std::isdigit(uchar(line.at(i))) || line.at(i) == '.' || line.at(i) == '-' ||
                                   line.at(i) == '+'))
            ++i;
        const QByteArray number = line.mid(start, i - start);
        bool ok = false;
        const double value = number.toDouble(&ok);
        // Grbl reads no exponent: "1E+06" ends the number at the E.
        if (!ok || (i < line.size() && line.at(i) == 'E' && !number.isEmpty())) {
            words.badNumber = true;
            return words;
        }
        if (letter == 'G')
            words.g << int(std::lround(value * 10));
        else if (letter == 'M')
            words.m << int(value);
        else
            words.values[letter] = value;
    }
    return words;
}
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
    cfmakeraw(&raw);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0)
        return false;
    m_portName = QString::fromLocal8Bit(name);
    // With no slave open the master reports a hang-up: that is how an open is seen.
    ::close(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void GrblEmulator::disappear()
{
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
        if (p.revents & POLLIN) {
            // What was written before a close still counts.
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
                for (ssize_t i = 0; i < n; ++i)
                    onByte(buffer[i], now);
        }
        if (p.revents & POLLHUP) {
            m_slaveOpen = false;
            m_out.clear();
            lock.unlock();
            QThread::msleep(2);
            continue;
        }
        if (!m_slaveOpen) {
            m_slaveOpen = true;
            // The board restarts when the port opens and greets after booting.
            if (m_welcomeOnOpen)
                reply(m_grbl ? kWelcome : QByteArray("start"), now + 60);
        }
        if (m_state == "Hold:1" && now >= m_holdRestMs)
            m_state = "Hold:0";
        if ((m_moving || m_homing) && (m_state == "Run" || m_state == "Home") && now >= m_motionEndMs)
            finishMotion(now);
        while (!m_out.isEmpty() && m_out.first().dueMs <= now)
            writeNow(m_out.takeFirst().bytes);
        m_changed.notify_all();
    }
}

void GrblEmulator::writeNow(const QByteArray &bytes)
{
    int done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            if (errno == EAGAIN) {
                QThread::usleep(200);
                continue;
            }
            return;
        }
        done += int(n);
    }
}

void GrblEmulator::reply(const QByteArray &text, long long now)
{
    if (m_silent)
        return;
    const QByteArray bytes = text + "\r\n";
    long long due = now + m_answerDelayMs;
    if (!m_out.isEmpty())
        due = std::max(due, m_out.last().dueMs);
    if (m_split && bytes.size() > 1) {
        const int half = bytes.size() / 2;
        m_out.append({due, bytes.left(half)});
        m_out.append({due + 15, bytes.mid(half)});
    } else {
        m_out.append({due, bytes});
    }
}

QByteArray GrblEmulator::statusReport() const
{
    int feed = 0;
    if (m_state == "Run" || m_state == "Jog")
        feed = m_feed > 0 ? m_feed : 1000;
    else if (m_state == "Hold:1")
        feed = std::max(1, m_feed / 2);
    const auto n = [](double v) { return QByteArray::number(v, 'f', 3); };
    return "<" + m_state + "|MPos:" + n(m_mpos[0]) + "," + n(m_mpos[1]) + "," + n(m_mpos[2]) +
           "|FS:" + QByteArray::number(feed) + ",0|WCO:" + n(m_wco[0]) + "," + n(m_wco[1]) + "," + n(m_wco[2]) + ">";
}

void GrblEmulator::onByte(char c, long long now)
{
    m_log.append(c);
    switch (c) {
    case '?':
        ++m_realtime[c];
        reply(statusReport(), now);
        return;
    case '!':
        ++m_realtime[c];
        if (m_state == "Run") {
            m_state = "Hold:1";
            m_holdRestMs = now + 40;
            m_holdLeftMs = std::max(0LL, m_motionEndMs - now);
        }
        return;
    case '~':
        ++m_realtime[c];
        if (m_state == "Hold:0" || m_state == "Hold:1") {
            m_state = "Run";
            m_motionEndMs = now + m_holdLeftMs;
        }
        return;
    case 0x18: {
        ++m_realtime[c];
        const bool inMotion = m_state == "Run" || m_state == "Home";
        const bool asleep = m_state == "Sleep";
        m_moving = false;
        m_homing = false;
        m_lineBuffer.clear();
        m_out.clear();
        m_state = (inMotion || asleep) ? "Alarm" : (m_state == "Alarm" ? "Alarm" : "Idle");
        if (inMotion)
            reply("ALARM:3", now);
        reply(m_grbl ? kWelcome : QByteArray("start"), now);
        if (m_state == "Alarm")
            reply("[MSG:'$H'|'$X' to unlock]", now);
        return;
    }
    case '\n':
        onLine(m_lineBuffer, now);
        m_lineBuffer.clear();
        return;
    case '\r':
        return;
    default:
        m_lineBuffer.append(c);
    }
}

void GrblEmulator::onLine(const QByteArray &line, long long now)
{
    m_lines.append(line);
    ++m_lineCount;
    const auto failure = m_failLines.find(m_lineCount);
    if (failure != m_failLines.end()) {
        ++m_answered;
        reply("error:" + QByteArray::number(failure->second), now);
        return;
    }
    bool deferOk = false;
    const QByteArray answer = executeLine(line, now, deferOk);
    if (!deferOk) {
        ++m_answered;
        reply(answer, now);
    }
}

QByteArray GrblEmulator::executeLine(const QByteArray &original, long long now, bool &deferOk)
{
    QByteArray line = original.toUpper();
    line.replace(' ', QByteArray());
    line.replace('\t', QByteArray());
    if (line.isEmpty())
        return "ok";
    if (!m_grbl)
        return "echo:Unknown command: \"" + line + "\"\r\nok";
    if (line == "$I")
        return "[VER:1.1h.20190825:]\r\n[OPT:V,15,128]\r\nok";
    if (line == "$X") {
        if (m_state == "Alarm") {
            m_state = "Idle";
            return "[MSG:Caution: Unlocked]\r\nok";
        }
        return "ok";
    }
    if (line == "$H") {
        m_state = "Home";
        m_homing = true;
        m_target[0] = m_target[1] = m_target[2] = 0;
        m_motionEndMs = now + std::max(m_motionMs, 50);
        deferOk = true;
        return QByteArray();
    }
    if (line == "$SLP") {
        m_state = "Sleep";
        return "ok";
    }
    if (line.startsWith('$'))
        return "ok";
    if (m_state == "Alarm" || m_state == "Sleep")
        return "error:9";
    if (m_moving || m_homing)
        return "error:8"; // the sender waits for each answer: a busy board is a test fault

    const Words words = parseWords(line);
    if (words.badNumber)
        return "error:2";
    if (words.values.count('F'))
        m_feed = int(words.values.at('F'));
    bool motion = false;
    for (int g : words.g) {
        if (g == 900)
            m_absolute = true;
        else if (g == 910)
            m_absolute = false;
        else if (g == 0 || g == 10)
            motion = true;
        else if (g == 100 && words.values.count('L') && int(words.values.at('L')) == 20) {
            const char axes[] = {'X', 'Y', 'Z'};
            for (int a = 0; a < 3; ++a)
                if (words.values.count(axes[a]))
                    m_wco[a] = m_mpos[a] - words.values.at(axes[a]);
        }
    }
    for (int m : words.m)
        if (m == 2 || m == 30)
            return "[MSG:Pgm End]\r\nok";
    if (!motion)
        return "ok";
    const char axes[] = {'X', 'Y', 'Z'};
    for (int a = 0; a < 3; ++a) {
        m_target[a] = m_mpos[a];
        if (words.values.count(axes[a]))
            m_target[a] = m_absolute ? words.values.at(axes[a]) + m_wco[a] : m_mpos[a] + words.values.at(axes[a]);
    }
    if (m_motionMs <= 0) {
        std::copy(m_target, m_target + 3, m_mpos);
        return "ok";
    }
    m_state = "Run";
    m_moving = true;
    m_motionEndMs = now + m_motionMs;
    deferOk = true;
    return QByteArray();
}

void GrblEmulator::finishMotion(long long now)
{
    std::copy(m_target, m_target + 3, m_mpos);
    m_moving = false;
    m_homing = false;
    m_state = "Idle";
    ++m_answered;
    reply("ok", now);
}

void GrblEmulator::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
    if (silent)
        m_out.clear();
}
void GrblEmulator::setAnswerDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerDelayMs = ms;
}
void GrblEmulator::setSplitReplies(bool split)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_split = split;
}
void GrblEmulator::setWelcomeOnOpen(bool welcome)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_welcomeOnOpen = welcome;
}
void GrblEmulator::setIdentifiesAsGrbl(bool grbl)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_grbl = grbl;
}
void GrblEmulator::setMotionMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_motionMs = ms;
}
void GrblEmulator::failLine(int lineNumber, int errorCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failLines[lineNumber] = errorCode;
}
void GrblEmulator::raiseAlarm(int alarm)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = "Alarm";
    m_moving = false;
    reply("ALARM:" + QByteArray::number(alarm), nowMs());
}
void GrblEmulator::setState(const QByteArray &state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = state;
    // A hold set from outside stays until resumed.
    m_holdRestMs = std::numeric_limits<long long>::max();
}
void GrblEmulator::sendRaw(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_out.append({nowMs(), bytes});
}

QByteArray GrblEmulator::byteLog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}
QList<QByteArray> GrblEmulator::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}
int GrblEmulator::countOf(char realtime) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_realtime.find(realtime);
    return found == m_realtime.end() ? 0 : found->second;
}
QByteArray GrblEmulator::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}
double GrblEmulator::machineX() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mpos[0];
}
double GrblEmulator::machineY() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mpos[1];
}
double GrblEmulator::workX() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mpos[0] - m_wco[0];
}
double GrblEmulator::workY() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mpos[1] - m_wco[1];
}
int GrblEmulator::linesAnswered() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answered;
}

bool GrblEmulator::waitFor(const std::function<bool()> &pred, int timeoutMs) const
{
    const long long end = nowMs() + timeoutMs;
    while (!pred()) {
        if (nowMs() >= end)
            return false;
        QThread::msleep(2);
    }
    return true;
}
