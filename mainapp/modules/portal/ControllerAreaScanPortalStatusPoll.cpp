#include "modules/portal/ControllerAreaScanPortal.h"

// The status poll: a task on the pool that asks the machine for its state
// while connected, and notices a lost port or a device that stopped answering.

#include <QDebug>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include "modules/portal/ControllerAreaScanPortalShared.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblProtocol.h"
#include "modules/portal/GrblSerial.h"

using portalcontroller::kHomeIndex;

namespace {
constexpr int kMaxMissedReplies = 20;
} // namespace

bool ControllerAreaScanPortal::startThread()
{
    try {
        m_runFlag.exchange(true);
        m_pollTask = QtConcurrent::run([this] { pollMachineStatus(); });
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool ControllerAreaScanPortal::stopThread()
{
    try {
        m_runFlag.exchange(false);
        if (m_pollTask.isRunning())
            m_pollTask.waitForFinished();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void ControllerAreaScanPortal::handlePortLost()
{
    // From a task: the GUI thread closes the connection and tells the user.
    emit m_model->on_setStartSerialPortConnection(false);
    emit m_model->on_setFeedBackMessage(
        tr("The connection to the gantry was lost.\nPlease check the cable and connect again."));
}

void ControllerAreaScanPortal::pollMachineStatus()
{
    for (;;) {
        if (!m_runFlag.load())
            return;
        const SerialPortPtr port = m_model->getSerial();
        if (!port || !port->isOpen())
            return;
        if (!m_link->write(QByteArray(1, grbl::kStatusQuery))) {
            if (m_link->isPortLost())
                handlePortLost();
            return;
        }
        QThread::msleep(ulong(m_pollIntervalMs));
        // While a file runs or an exchange reads, the replies are theirs.
        if (m_model->getIsFileRunning() || !m_link->tryLockRead())
            continue;
        // Everything that has arrived: a backlog would show the machine late.
        const bool answered = m_link->readAvailableLines();
        m_link->unlockRead();
        if (m_link->isPortLost()) {
            handlePortLost();
            return;
        }
        if (answered || m_model->getStatusIndex() == kHomeIndex) {
            m_missedReplies = 0;
            continue;
        }
        if (++m_missedReplies > kMaxMissedReplies && m_model->getStatusIndex() == 0) {
            m_missedReplies = 0;
            emit m_model->on_setStartSerialPortConnection(false);
            emit m_model->on_setFeedBackMessage(
                tr("Cannot get connection feedback,\nPlease check if the correct serial port is selected or the "
                   "automated portal is turned on."));
            return;
        }
    }
}

