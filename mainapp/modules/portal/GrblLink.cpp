#include "modules/portal/GrblLink.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>

#include "modules/portal/GrblProtocol.h"
#include "modules/portal/GrblSerial.h"
#include "modules/portal/ModelAreaScanPortal.h"

namespace {
constexpr size_t kMaxLine = 65536;
constexpr int kHoldIndex = 5;
constexpr int kIdleIndex = 1;
constexpr int kAlarmIndex = 2;
} // namespace

thread_local bool GrblLink::s_timedOut = false;

GrblLink::GrblLink(ModelAreaScanPortal *model) : m_model(model), m_parser(model->getStatusNameList()) {}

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
    try {
        port->write(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        return true;
    } catch (const std::exception &e) {
        noteError("write", e);
        return false;
    }
}

bool GrblLink::flushInput()
{
    const SerialPortPtr port = m_model->getSerial();
    if (!port)
        return false;
    try {
        port->flushInput();
        return true;
    } catch (const std::exception &e) {
        noteError("flush", e);
        return false;
    }
}

QByteArray GrblLink::readLine()
{
    const SerialPortPtr port = m_model->getSerial();
    if (!port || !port->isOpen())
        return QByteArray();
    const std::string line = port->readline(kMaxLine, "\n");
    return QByteArray(line.data(), int(line.size()));
}

bool GrblLink::sendCommand(QByteArray command, bool appendNewline, int timeoutMs, const std::atomic<bool> *cancel)
{
    s_timedOut = false;
    {
        const SerialPortPtr port = m_model->getSerial();
        if (!port || !port->isOpen())
            return false;
    }
    if (appendNewline)
        command.append('\n');

    QElapsedTimer clock;
    clock.start();
    std::unique_lock<std::timed_mutex> lock(m_readLock, std::defer_lock);
    if (timeoutMs > 0) {
        if (!lock.try_lock_for(std::chrono::milliseconds(timeoutMs))) {
            s_timedOut = true;
            qWarning().noquote() << "Gantry: no answer to" << command.trimmed() << "(the port stayed busy)";
            return false;
        }
    } else {
        lock.lock();
    }

    bool parsedOther = false;
    try {
        if (!write(command))
            return false;
        for (;;) {
            const SerialPortPtr port = m_model->getSerial();
            if (!port || !port->isOpen() || m_model->getIsStopping() || (cancel && cancel->load()))
                break;
            if (timeoutMs > 0 && clock.elapsed() >= timeoutMs) {
                s_timedOut = true;
                qWarning().noquote() << "Gantry: no answer to" << command.trimmed() << "within" << timeoutMs << "ms";
                break;
            }
            const std::string text = port->readline(kMaxLine, "\n");
            if (text.empty())
                continue;
            const QByteArray line(text.data(), int(text.size()));
            if (grbl::isOk(line))
                break;
            if (grbl::isError(line))
                break;
            if (grbl::isEnd(line)) {
                parseFeedBackLine(line);
                break;
            }
            if (!parseFeedBackLine(line))
                break;
            parsedOther = true;
        }
    } catch (const std::exception &e) {
        noteError("exchange", e);
    }
    return parsedOther;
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

bool GrblLink::parseFeedBackLine(const QByteArray &line)
{
    const GrblReply reply = m_parser.parse(line);
    if (reply.processEnded)
        emit m_model->on_setIsProcessEnded(true);
    if (reply.error)
        return true;
    if (reply.alarm) {
        m_model->setAlarmFeedBackMessage(line);
        emit m_model->on_setStatusIndex(kAlarmIndex);
    }
    if (!reply.statusReport)
        return true;
    if (reply.hasMachinePos)
        emit m_model->on_setMachinePosXY(reply.machinePos);
    if (reply.malformed)
        return false;
    if (reply.hasWorkPos)
        emit m_model->on_setWorkPosXY(reply.workPos);
    if (reply.status >= 0 && reply.status != m_model->getStatusIndex())
        emit m_model->on_setStatusIndex(reply.status);
    if (reply.hasFeed)
        emit m_model->on_setFeedRate(reply.feed);

    if (m_model->getIsStopping() && reply.status >= 0) {
        const int feed = reply.hasFeed ? reply.feed : 0;
        if (reply.status == kHoldIndex && feed == 0) {
            // The hold has come to rest: the soft reset now loses no position.
            QThread::msleep(100);
            m_model->setIsStopping(false);
        } else if ((reply.status == kIdleIndex || reply.status == kAlarmIndex) && feed == 0) {
            // Grbl ignores a feed hold while nothing moves: there is nothing
            // left to stop, and a stop left pending would end every later run.
            m_model->cancelStopQuietly();
            qInfo() << "Gantry: stop requested while nothing moved; nothing to stop";
        }
    }
    return true;
}

bool GrblLink::identify(int bootWaitMs, int timeoutMs)
{
    std::unique_lock<std::timed_mutex> lock(m_readLock, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(timeoutMs)))
        return false;
    try {
        QElapsedTimer clock;
        clock.start();
        // The board restarts when the port opens and greets after booting.
        while (clock.elapsed() < bootWaitMs) {
            if (grbl::isGrblIdentification(readLine()))
                return true;
            if (!m_model->getSerial())
                return false;
        }
        if (!write("$I\n"))
            return false;
        clock.restart();
        while (clock.elapsed() < timeoutMs) {
            if (grbl::isGrblIdentification(readLine()))
                return true;
            if (!m_model->getSerial())
                return false;
        }
    } catch (const std::exception &e) {
        noteError("identify", e);
    }
    return false;
}
