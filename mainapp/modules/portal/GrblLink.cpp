#include "modules/portal/GrblLink.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <limits>

#include "modules/portal/GrblProtocol.h"
#include "modules/portal/GrblSerial.h"
#include "modules/portal/ModelAreaScanPortal.h"

namespace {
constexpr size_t kMaxLine = 65536;
using grbl::MachineState;
// Homing that has not answered after this long has lost its answer: reports count again.
constexpr long long kHomingAnswerMaxMs = 120000;
// Answers owed to earlier lines that have not come while the machine
// rested this long were lost on the wire.
constexpr int kLostAnswerMs = 1000;
// A hold at rest is given this long before the stop's soft reset follows.
constexpr int kHoldSettleMs = 100;
// How often a Stop asks for the state while it waits.
constexpr int kStopQueryMs = 25;
// A Stop writes its feed hold again, at most this often, while reports show
// the machine not held (Idle, Run, Jog).
constexpr int kStopRepeatHoldMs = 200;
// How often the identification asks for the state while "$I" is unanswered.
constexpr int kIdentifyQueryMs = 250;
// A flush waits this long for a reader to finish its line.
constexpr int kFlushLockMs = 200;
// Lines one read takes at most, so that a chatty peer cannot hold the lock for good.
constexpr int kMaxLinesPerRead = 256;

long long steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The number after tag ("error:", "ALARM:"), read from at most maxDigits
// digits; 0 without one (or beyond an int).
int codeAfter(const QByteArray &line, const char *tag, int maxDigits)
{
    const int at = line.indexOf(tag);
    if (at < 0)
        return 0;
    const int start = at + int(qstrlen(tag));
    int end = start;
    while (end < line.size() && end - start < maxDigits && line.at(end) >= '0' && line.at(end) <= '9')
        ++end;
    return line.mid(start, end - start).toInt();
}

int errorNumber(const QByteArray &line) { return codeAfter(line, "error:", 3); }

void logUnreadable(const QByteArray &line)
{
    qWarning().noquote() << "Gantry: a reply that could not be read answers no line:" << line.left(60).trimmed();
}

int alarmNumber(const QByteArray &line) { return codeAfter(line, "ALARM:", std::numeric_limits<int>::max()); }

bool isReported(const GrblReply &reply, MachineState state)
{
    return reply.statusReport && !reply.malformed && reply.machineState == state;
}

} // namespace

thread_local bool GrblLink::s_timedOut = false;

GrblLink::GrblLink(ModelAreaScanPortal *model, const LinkLifecycle *lifecycle)
    : m_model(model), m_lifecycle(lifecycle), m_parser()
{
}

void GrblLink::noteError(const char *where, const std::exception &e)
{
    // A vanished device shows as an I/O error or as readable-without-data.
    if (dynamic_cast<const serial::IOException *>(&e) || dynamic_cast<const serial::SerialException *>(&e)) {
        if (!m_portLost.exchange(true))
            qWarning().noquote() << "Gantry: serial port error in" << where << ":" << e.what();
    }
}

bool GrblLink::write(const QByteArray &bytes)
{
    const SerialPortPtr port = m_model->getSerial();
    if (!port)
        return false;
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_lifecycle && !LinkLifecycle::mayWrite(m_lifecycle->state(), bytes)) {
        qWarning().noquote() << "Gantry: not written while" << LinkLifecycle::name(m_lifecycle->state()) << ":"
                             << bytes.left(40).toPercentEncoding();
        return false;
    }
    try {
        port->write(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    } catch (const std::exception &e) {
        noteError("write", e);
        return false;
    }
    for (const char c : bytes) {
        // Grbl throws its unread lines away on a reset and answers none of them.
        if (c == grbl::kSoftReset)
            m_owed = 0;
        else if (c == '\n')
            ++m_owed;
    }
    return true;
}

bool GrblLink::flushInput()
{
    const SerialPortPtr port = m_model->getSerial();
    if (!port)
        return false;
    // Read under the lock, so that no reader loses half a line to the flush.
    std::unique_lock<std::timed_mutex> lock(m_readLock, std::defer_lock);
    const bool locked = lock.try_lock_for(std::chrono::milliseconds(kFlushLockMs));
    try {
        // Answers that arrived are counted before they are thrown away.
        for (int i = 0; locked && i < kMaxLinesPerRead && port->isOpen() && port->available() > 0; ++i)
            readLine(*port);
        port->flushInput();
        return true;
    } catch (const std::exception &e) {
        noteError("flush", e);
        return false;
    }
}

QByteArray GrblLink::readLine(serial::Serial &port)
{
    const std::string text = port.readline(kMaxLine, "\n");
    const QByteArray line(text.data(), int(text.size()));
    if (!line.isEmpty())
        m_heardAtMs = steadyMs();
    // A welcome line means Grbl was reset (a failed homing resets it too):
    // it answers none of the lines it had, so nothing is owed any more.
    if (line.size() <= GrblReplyParser::kMaxReplyLength && grbl::isWelcome(line)) {
        m_owed = 0;
    } else if (line.size() <= GrblReplyParser::kMaxReplyLength && (grbl::isOk(line) || grbl::isError(line))) {
        int owed = m_owed.load();
        while (owed > 0 && !m_owed.compare_exchange_weak(owed, owed - 1)) {
        }
    }
    return line;
}

QByteArray GrblLink::readLine()
{
    const SerialPortPtr port = m_model->getSerial();
    if (!port || !port->isOpen())
        return QByteArray();
    return readLine(*port);
}

bool GrblLink::sendCommand(QByteArray command, bool appendNewline, int timeoutMs, const std::atomic<bool> *cancel)
{
    Options options;
    options.timeoutMs = timeoutMs;
    options.cancel = cancel;
    return exchange(std::move(command), appendNewline, options).parsedOther;
}

GrblLink::Result GrblLink::exchange(QByteArray command, bool appendNewline, const Options &options)
{
    s_timedOut = false;
    Result result;
    {
        const SerialPortPtr port = m_model->getSerial();
        if (!port || !port->isOpen())
            return result;
    }
    // Only the line's own ending may be a control character: any other byte
    // Grbl acts on wherever it stands would hold, reset or override the machine.
    const int commandByte = grbl::commandByteIn(command.endsWith('\n') && !appendNewline ? command.chopped(1) : command);
    if (commandByte >= 0) {
        result.ending = Ending::Refused;
        qWarning().noquote() << "Gantry: not sent, it holds a byte Grbl takes as a command:" << command.toPercentEncoding();
        return result;
    }
    if (appendNewline)
        command.append('\n');
    // Bytes beyond what the buffer holds are lost while Grbl is busy: a cut line moves the machine wrongly.
    if (command.size() > grbl::kReceiveBufferBytes) {
        result.ending = Ending::TooLarge;
        qWarning().noquote() << "Gantry: not sent, its" << command.size()
                             << "bytes do not fit Grbl's receive buffer:" << command.trimmed();
        return result;
    }

    QElapsedTimer clock;
    clock.start();
    std::unique_lock<std::timed_mutex> lock(m_readLock, std::defer_lock);
    if (options.timeoutMs > 0) {
        if (!lock.try_lock_for(std::chrono::milliseconds(options.timeoutMs))) {
            s_timedOut = true;
            result.ending = Ending::TimedOut;
            qWarning().noquote() << "Gantry: no answer to" << command.trimmed() << "(the port stayed busy)";
            return result;
        }
    } else {
        lock.lock();
    }

    try {
        // The command is written once every earlier line has been answered.
        bool written = false;
        qint64 writtenAt = 0;
        qint64 idleSince = -1;
        qint64 busyAt = 0; // the last report of a machine in Run or Jog
        qint64 heardAt = 0;
        for (;;) {
            const SerialPortPtr port = m_model->getSerial();
            if (!port || !port->isOpen()) {
                result.ending = Ending::PortGone;
                break;
            }
            if (m_model->getIsStopping() || (options.cancel && options.cancel->load())) {
                result.ending = Ending::Stopped;
                break;
            }
            const qint64 now = clock.elapsed();
            if (options.silenceMs > 0 && now - heardAt >= options.silenceMs) {
                result.ending = Ending::Silent;
                qWarning().noquote() << "Gantry: nothing heard for" << options.silenceMs << "ms while waiting for"
                                     << command.trimmed();
                break;
            }
            if (options.timeoutMs > 0 && now - busyAt >= options.timeoutMs) {
                s_timedOut = true;
                result.ending = Ending::TimedOut;
                qWarning().noquote() << "Gantry: no answer to" << command.trimmed() << "within" << options.timeoutMs
                                     << "ms" << (written ? "" : "(earlier lines were not answered)");
                break;
            }
            if (!written) {
                const int lostAfterMs = options.stallMs > 0 ? options.stallMs : kLostAnswerMs;
                if (m_owed.load() > 0 && idleSince >= 0 && now - idleSince >= lostAfterMs) {
                    qWarning().noquote() << "Gantry:" << m_owed.load()
                                         << "answer(s) to earlier lines never came; taken as lost";
                    m_owed = 0;
                }
                if (m_owed.load() <= 0) {
                    if (!write(command))
                        break;
                    written = true;
                    writtenAt = clock.elapsed();
                    idleSince = -1;
                    continue;
                }
            } else if (options.stallMs > 0 && idleSince >= 0 && now - writtenAt >= options.stallMs &&
                       now - idleSince >= options.stallMs) {
                result.ending = Ending::Stalled;
                // Lost on the wire: nothing waits for it any more.
                m_owed = 0;
                qWarning().noquote() << "Gantry: the machine rests and" << command.trimmed() << "was not answered within"
                                     << options.stallMs << "ms";
                break;
            }
            const QByteArray line = readLine(*port);
            if (line.isEmpty())
                continue;
            heardAt = clock.elapsed();
            if (line.size() > GrblReplyParser::kMaxReplyLength) {
                // Refused and logged; the line's own answer is still to come.
                parseLine(line, options.runLine, nullptr);
                continue;
            }
            if (!written && (grbl::isOk(line) || grbl::isError(line))) {
                // An earlier line's answer (read and counted by readLine).
                noteAnswer(line);
                continue;
            }
            if (grbl::isOk(line)) {
                noteAnswer(line);
                result.ending = Ending::Answered;
                break;
            }
            if (grbl::isError(line)) {
                noteAnswer(line);
                result.ending = Ending::Error;
                result.errorCode = errorNumber(line);
                break;
            }
            GrblReply reply;
            if (!parseLine(line, options.runLine, &reply)) {
                logUnreadable(line);
                continue;
            }
            result.parsedOther = true;
            if (options.endOnAlarm && (reply.alarm || isReported(reply, MachineState::Alarm))) {
                result.ending = Ending::Alarm;
                break;
            }
            if (reply.statusReport && !reply.malformed) {
                idleSince = reply.machineState == MachineState::Idle ? (idleSince < 0 ? clock.elapsed() : idleSince)
                                                                     : -1;
                // A full planner holds the answer back while the machine works it off.
                if (reply.machineState == MachineState::Run || reply.machineState == MachineState::Jog)
                    busyAt = clock.elapsed();
            }
        }
    } catch (const std::exception &e) {
        noteError("exchange", e);
        result.ending = Ending::PortGone;
    }
    return result;
}

GrblLink::Ending GrblLink::waitUntilIdle(const Options &options)
{
    std::lock_guard<std::timed_mutex> lock(m_readLock);
    int idleReports = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 heardAt = 0;
    try {
        for (;;) {
            const SerialPortPtr port = m_model->getSerial();
            if (!port || !port->isOpen())
                return Ending::PortGone;
            if (m_model->getIsStopping() || (options.cancel && options.cancel->load()))
                return Ending::Stopped;
            if (options.silenceMs > 0 && clock.elapsed() - heardAt >= options.silenceMs)
                return Ending::Silent;
            const QByteArray line = readLine(*port);
            if (line.isEmpty())
                continue;
            heardAt = clock.elapsed();
            // Answers left over (the "ok" after a program's end) belong to nobody.
            if (line.size() <= GrblReplyParser::kMaxReplyLength && (grbl::isOk(line) || grbl::isError(line)))
                continue;
            GrblReply reply;
            if (!parseLine(line, options.runLine, &reply))
                continue;
            if (options.endOnAlarm && (reply.alarm || isReported(reply, MachineState::Alarm)))
                return Ending::Alarm;
            if (reply.statusReport && !reply.malformed) {
                // Two reports, so that a block planned but not yet started is not taken for rest.
                idleReports = reply.machineState == MachineState::Idle ? idleReports + 1 : 0;
                if (idleReports >= 2)
                    return Ending::Answered;
            }
        }
    } catch (const std::exception &e) {
        noteError("run end", e);
    }
    return Ending::PortGone;
}

bool GrblLink::sleepMachine(int timeoutMs)
{
    std::unique_lock<std::timed_mutex> lock(m_readLock, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(timeoutMs)))
        return false;
    QElapsedTimer clock;
    clock.start();
    try {
        // Grbl answers in order: an answer homing still owes comes before
        // the one to "$SLP", which Grbl reads only once homing has ended.
        bool homingOwes = isAwaitingHomingAnswer();
        if (!write("$SLP\n"))
            return false;
        while (clock.elapsed() < timeoutMs) {
            const QByteArray line = readLine();
            if (line.isEmpty() || line.size() > GrblReplyParser::kMaxReplyLength)
                continue;
            if (homingOwes && (grbl::isOk(line) || grbl::isError(line))) {
                homingOwes = false;
                noteAnswer(line);
                continue;
            }
            // Grbl sets its sleep going before it answers: either line means it sleeps.
            if (line.contains("[MSG:Sleeping]") || grbl::isOk(line))
                return true;
            if (grbl::isError(line)) {
                qWarning().noquote() << "Gantry: Grbl refused to sleep:" << line.trimmed();
                return false;
            }
            parseLine(line, 0, nullptr);
        }
    } catch (const std::exception &e) {
        noteError("sleep", e);
    }
    return false;
}

GrblLink::StopEnding GrblLink::stopMachine(int silenceMs, int limitMs, const std::function<void()> &beforeReset)
{
    // The readers under way end at their next read: the Stop cancelled them.
    std::unique_lock<std::timed_mutex> lock(m_readLock, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(limitMs)))
        return StopEnding::NotAtRest;
    enum class Phase { Holding, Reset, Greeted } phase = Phase::Holding;
    QElapsedTimer clock;
    clock.start();
    qint64 lastHeard = 0;
    qint64 askedAt = -kStopQueryMs;
    qint64 heldAt = 0;
    qint64 doorAt = -kStopRepeatHoldMs;
    const auto reset = [&] {
        if (beforeReset)
            beforeReset();
        write(QByteArray(1, grbl::kSoftReset));
        phase = Phase::Reset;
    };
    try {
        // Homing (Grbl reports nothing meanwhile and ignores "!") and a Grbl
        // locked by a limit alarm (it answers nothing until reset) are known
        // before any report: a reset loses nothing there.
        if (isAwaitingHomingAnswer() || m_needsReset.load()) {
            qInfo().noquote() << "Gantry: reset at once while"
                              << (m_needsReset.load() ? "locked by an alarm" : "homing");
            reset();
        }
        for (;;) {
            const SerialPortPtr port = m_model->getSerial();
            if (!port || !port->isOpen() || m_portLost.load())
                return StopEnding::PortGone;
            const qint64 now = clock.elapsed();
            if (now >= limitMs)
                return phase == Phase::Holding ? StopEnding::NotAtRest : StopEnding::Unconfirmed;
            if (now - askedAt >= kStopQueryMs) {
                write(QByteArray(1, grbl::kStatusQuery));
                askedAt = now;
            }
            const QByteArray line = readLine(*port);
            if (line.isEmpty()) {
                // Silence: the reset waits (the machine may be moving), up to the bound.
                if (clock.elapsed() - lastHeard > silenceMs)
                    return phase == Phase::Holding ? StopEnding::NoAnswer : StopEnding::Unconfirmed;
                continue;
            }
            lastHeard = clock.elapsed();
            if (line.size() <= GrblReplyParser::kMaxReplyLength && (grbl::isOk(line) || grbl::isError(line))) {
                noteAnswer(line);
                continue;
            }
            GrblReply reply;
            parseLine(line, 0, &reply);
            if (phase == Phase::Reset) {
                // Reports written before the reset still show the state before it.
                if (grbl::isWelcome(line))
                    phase = Phase::Greeted;
                continue;
            }
            if (phase == Phase::Greeted) {
                // Grbl boots into whatever holds: Idle, Alarm, or the door's
                // state when the door is open; each is rest.
                if (reply.statusReport && !reply.malformed && grbl::machineStateRow(reply.machineState).rests)
                    return StopEnding::Reset;
                continue;
            }
            // An alarm: nothing moves, Grbl's planner is gone.
            if (reply.alarm) {
                reset();
                continue;
            }
            if (!reply.statusReport || reply.malformed)
                continue;
            switch (grbl::machineStateRow(reply.machineState).stop) {
            case grbl::StopStep::ResetNow:
                qInfo().noquote() << "Gantry: reset at once in" << grbl::machineStateName(reply.machineState);
                reset();
                break;
            case grbl::StopStep::ResetAtRest:
                // At rest by the state's name, whatever "FS:" says: a hold
                // completed at a block's boundary reports the next block's
                // speed for good. The reset now loses no position.
                if (m_rest)
                    m_rest(kHoldSettleMs);
                else
                    QThread::msleep(kHoldSettleMs);
                reset();
                break;
            case grbl::StopStep::HoldAgain:
                if (clock.elapsed() - heldAt >= kStopRepeatHoldMs) {
                    write(QByteArray(1, grbl::kFeedHold));
                    heldAt = clock.elapsed();
                }
                break;
            case grbl::StopStep::DoorAgain:
                // Grbl would resume by itself once restored; the door command
                // ends the restore (a report older than it may come first).
                if (clock.elapsed() - doorAt >= kStopRepeatHoldMs) {
                    qInfo().noquote() << "Gantry: safety door command while restoring";
                    write(QByteArray(1, grbl::kSafetyDoor));
                    doorAt = clock.elapsed();
                }
                break;
            case grbl::StopStep::AwaitRest:
            case grbl::StopStep::AwaitAnswer:
                break;
            }
        }
    } catch (const std::exception &e) {
        noteError("stop", e);
    }
    return StopEnding::PortGone;
}

grbl::MachineState GrblLink::machineState(int silenceMs) const
{
    if (isAwaitingHomingAnswer())
        return grbl::MachineState::Home;
    const long long heard = m_heardAtMs.load();
    if (heard < 0 || steadyMs() - heard > silenceMs)
        return grbl::MachineState::Silent;
    return grbl::MachineState(m_machineState.load());
}

long long GrblLink::silentForMs() const
{
    const long long heard = m_heardAtMs.load();
    return heard < 0 ? -1 : steadyMs() - heard;
}

void GrblLink::expectHomingAnswer() { m_homingSince = steadyMs(); }

bool GrblLink::isAwaitingHomingAnswer() const
{
    const long long since = m_homingSince.load();
    return since >= 0 && steadyMs() - since < kHomingAnswerMaxMs;
}

void GrblLink::noteAnswer(const QByteArray &line)
{
    if (m_homingSince.exchange(-1) < 0)
        return;
    // Homing answers "ok" once the machine has found its switches.
    if (grbl::isOk(line)) {
        m_referenced = true;
        m_homingSeen = false;
        return;
    }
    // Refused (error:8 while queued moves still run): the machine was not
    // homed, and the user, who asked for it, is told.
    const int code = errorNumber(line);
    qWarning().noquote() << "Gantry: Grbl refused homing:" << line.trimmed();
    emit m_model->on_setFeedBackMessage(
        QCoreApplication::translate("ControllerAreaScanPortal", "Grbl refused homing (error %1):\n%2\nThe gantry was "
                                                                "not homed.")
            .arg(code)
            .arg(ModelAreaScanPortal::errorText(code)));
}

bool GrblLink::readSerialLine()
{
    try {
        const QByteArray line = readLine();
        if (line.isEmpty())
            return false;
        return parseFeedBackLine(line);
    } catch (const std::exception &e) {
        noteError("read", e);
        return false;
    }
}

bool GrblLink::readAvailableLines()
{
    bool parsed = readSerialLine();
    try {
        for (int i = 1; i < kMaxLinesPerRead; ++i) {
            const SerialPortPtr port = m_model->getSerial();
            if (!port || !port->isOpen() || port->available() == 0)
                break;
            parsed = readSerialLine() || parsed;
        }
    } catch (const std::exception &e) {
        noteError("read", e);
    }
    return parsed;
}

bool GrblLink::parseFeedBackLine(const QByteArray &line, int runLine) { return parseLine(line, runLine, nullptr); }

bool GrblLink::parseLine(const QByteArray &line, int runLine, GrblReply *out)
{
    const GrblReply reply = m_parser.parse(line);
    if (out)
        *out = reply;
    if (reply.tooLong) {
        qWarning().noquote() << "Gantry: refused a reply of" << line.size() << "bytes, longer than Grbl sends:"
                             << line.left(40);
        return false;
    }
    if (grbl::isWelcome(line)) {
        m_needsReset = false;
        m_homingSince = -1;
    } else if (line.contains("Reset to continue")) {
        m_needsReset = true;
    } else if (line.size() <= GrblReplyParser::kMaxReplyLength && (grbl::isOk(line) || grbl::isError(line))) {
        noteAnswer(line);
    }
    if (reply.processEnded)
        emit m_model->on_setIsProcessEnded(true);
    if (reply.error)
        return true;
    if (reply.alarm) {
        // Limit alarms: Grbl stops reading until it is reset.
        const int alarm = alarmNumber(line);
        if (alarm == 1 || alarm == 2)
            m_needsReset = true;
        clearReferenced();
        m_homingSince = -1;
        m_lastAlarm = alarm;
        ++m_alarmCount;
        m_machineState = int(grbl::MachineState::Alarm);
        // Quiet: whoever asked for it tells the user what the alarm means now.
        if (!m_alarmsQuiet && runLine > 0)
            emit m_model->on_setFeedBackMessage(
                ModelAreaScanPortal::alarmText(line) + "\n" +
                QCoreApplication::translate("ControllerAreaScanPortal", "The G-code run was ended at line %1.")
                    .arg(runLine));
        else if (!m_alarmsQuiet)
            m_model->setAlarmFeedBackMessage(line);
        emit m_model->on_setStatusIndex(grbl::machineStateRow(MachineState::Alarm).statusIndex);
    }
    if (!reply.statusReport)
        return true;
    if (!reply.malformed)
        m_machineState = int(reply.machineState);
    if (reply.hasMachinePos)
        emit m_model->on_setMachinePosXY(reply.machinePos);
    if (reply.malformed)
        return false;
    if (reply.hasWorkPos)
        emit m_model->on_setWorkPosXY(reply.workPos);
    if (isAwaitingHomingAnswer()) {
        // Asked for before "$H": it shows the machine as it was before homing.
        if (reply.hasFeed)
            emit m_model->on_setFeedRate(reply.feed);
        return true;
    }
    if (reply.status >= 0 && reply.status != m_model->getStatusIndex())
        emit m_model->on_setStatusIndex(reply.status);
    if (reply.machineState == MachineState::Home) {
        m_homingSeen = true;
    } else if (reply.machineState == MachineState::Idle && m_homingSeen) {
        m_homingSeen = false;
        m_referenced = true;
    } else if (reply.machineState == MachineState::Alarm) {
        clearReferenced();
    }
    if (reply.hasFeed)
        emit m_model->on_setFeedRate(reply.feed);

    return true;
}

GrblLink::Identity GrblLink::identify(int bootWaitMs, int timeoutMs, const std::atomic<bool> *cancel,
                                      grbl::MachineState *suspendedIn)
{
    std::unique_lock<std::timed_mutex> lock(m_readLock, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(timeoutMs)))
        return Identity::None;
    const auto abandoned = [&] { return !m_model->getSerial() || (cancel && cancel->load()); };
    try {
        QElapsedTimer clock;
        clock.start();
        // The board restarts when the port opens and greets after booting.
        while (clock.elapsed() < bootWaitMs) {
            if (grbl::isGrblIdentification(readLine()))
                return Identity::Grbl;
            if (abandoned())
                return Identity::None;
        }
        if (!write("$I\n"))
            return Identity::None;
        clock.restart();
        qint64 askedAt = -kIdentifyQueryMs;
        while (clock.elapsed() < timeoutMs) {
            // A held Grbl, or one at its door, reads no line ("$I" waits) but
            // answers a status query.
            if (clock.elapsed() - askedAt >= kIdentifyQueryMs) {
                write(QByteArray(1, grbl::kStatusQuery));
                askedAt = clock.elapsed();
            }
            const QByteArray line = readLine();
            if (grbl::isGrblIdentification(line))
                return Identity::Grbl;
            if (line.startsWith('<') && line.size() <= GrblReplyParser::kMaxReplyLength) {
                GrblReply reply;
                if (parseLine(line, 0, &reply) && grbl::machineStateRow(reply.machineState).suspended) {
                    if (suspendedIn)
                        *suspendedIn = reply.machineState;
                    return Identity::Suspended;
                }
            }
            if (abandoned())
                return Identity::None;
        }
    } catch (const std::exception &e) {
        noteError("identify", e);
    }
    return Identity::None;
}
