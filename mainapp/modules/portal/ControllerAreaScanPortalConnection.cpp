#include "modules/portal/ControllerAreaScanPortal.h"

// Connecting: the port is opened, the device must answer as Grbl (on the
// pool, the window stays responsive), and only then the status poll starts;
// disconnecting ends a run, puts the machine to sleep and closes the port.

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include "modules/portal/ControllerAreaScanPortalShared.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblSerial.h"

void ControllerAreaScanPortal::connectModelSignals()
{
    // Once per connection: a second connect after a failed one must not
    // deliver every value twice.
    if (m_signalsConnected)
        return;
    m_signalsConnected = true;
    connect(m_model, &ModelAreaScanPortal::on_setStatusIndex, this, &ControllerAreaScanPortal::setStatusIndex);
    connect(m_model, &ModelAreaScanPortal::on_setMachinePosXY, this, &ControllerAreaScanPortal::setMachinePosXY);
    connect(m_model, &ModelAreaScanPortal::on_setWorkPosXY, this, &ControllerAreaScanPortal::setWorkPosXY);
    connect(m_model, &ModelAreaScanPortal::on_setFeedRate, this, &ControllerAreaScanPortal::setFeedRate);
    connect(m_model, &ModelAreaScanPortal::on_setFeedBackMessage, this, &ControllerAreaScanPortal::setFeedBackMessage);
    connect(m_model, &ModelAreaScanPortal::on_setStartSerialPortConnection, this,
            &ControllerAreaScanPortal::setStartSerialPortConnection);
    connect(m_model, &ModelAreaScanPortal::on_setIsProcessEnded, this, &ControllerAreaScanPortal::setIsProcessEnded);
}

void ControllerAreaScanPortal::disconnectModelSignals()
{
    if (!m_signalsConnected)
        return;
    m_signalsConnected = false;
    disconnect(m_model, &ModelAreaScanPortal::on_setStatusIndex, this, &ControllerAreaScanPortal::setStatusIndex);
    disconnect(m_model, &ModelAreaScanPortal::on_setMachinePosXY, this, &ControllerAreaScanPortal::setMachinePosXY);
    disconnect(m_model, &ModelAreaScanPortal::on_setWorkPosXY, this, &ControllerAreaScanPortal::setWorkPosXY);
    disconnect(m_model, &ModelAreaScanPortal::on_setFeedRate, this, &ControllerAreaScanPortal::setFeedRate);
    disconnect(m_model, &ModelAreaScanPortal::on_setFeedBackMessage, this,
               &ControllerAreaScanPortal::setFeedBackMessage);
    disconnect(m_model, &ModelAreaScanPortal::on_setStartSerialPortConnection, this,
               &ControllerAreaScanPortal::setStartSerialPortConnection);
    disconnect(m_model, &ModelAreaScanPortal::on_setIsProcessEnded, this, &ControllerAreaScanPortal::setIsProcessEnded);
}

bool ControllerAreaScanPortal::startConnection()
{
    if (m_model->getSerialPortNameList().isEmpty()) {
        setFeedBackMessage(
            tr("Cannot find any serial ports, please check for the serial connection and start the module again."));
        return false;
    }
    // Whatever waits to act on the earlier connection must not act on this one.
    const int connection = ++m_connection;
    // A repeated connect request starts over instead of opening the port twice.
    cancelConnecting();
    // A run must not go on over the new connection, before its device is known.
    endRunForReconnect();
    // A disconnect or another connect came while the run ended: the last request holds.
    if (connection != m_connection || !m_model->getStartSerialPortConnection()) {
        qCInfo(lcPortal) << "Not connected: a later connect or disconnect came while the earlier run ended";
        return false;
    }
    if (m_model->getSerial()) {
        stopThread();
        stopSerialConnection();
    }
    m_link->clearPortLost();
    m_link->clearOwedAnswers();
    m_link->clearNeedsReset();
    m_link->clearReferenced();
    // A stop left pending by an earlier connection must not end the next run.
    m_model->cancelStopQuietly();
    m_missedReplies = 0;
    connectModelSignals();
    // The poll starts once the device has answered as Grbl (finishSerialConnection).
    return startSerialConnection();
}

void ControllerAreaScanPortal::endRunForReconnect()
{
    if (!m_senderTask.isRunning() && !m_model->getIsRunActive())
        return;
    qCInfo(lcPortal) << "Connect during a G-code run: the run is stopped first";
    stop();
    if (!waitForSender(getExchangeTimeoutMs()))
        qCWarning(lcPortal) << "The G-code run did not end before the port was closed";
    // The hold comes to rest and the reset follows, as after Stop.
    if (!waitResponsively([this] { return !m_model->getIsStopping() || !m_model->getSerial(); },
                          getExchangeTimeoutMs()))
        qCWarning(lcPortal) << "The gantry did not come to rest before the port was closed";
    m_model->setIsRunActive(false);
}

void ControllerAreaScanPortal::stopConnection()
{
    // Commands waiting meanwhile see the disconnect and do not act on what follows it.
    ++m_connection;
    const bool nested = m_disconnecting;
    m_disconnecting = true;
    cancelConnecting();
    // Manual lines still waiting for their answers end without them.
    m_manualCancel = true;
    awaitManualLines();
    stopThread();
    if (m_senderTask.isRunning()) {
        // Without a port the run cannot go on; it must not use the port while it closes.
        m_runCancelled = true;
        if (!waitForSender(getExchangeTimeoutMs()))
            qCWarning(lcPortal) << "The G-code run did not end before the port was closed";
    }
    flushAndSetToAlarm();
    stopSerialConnection();
    resetDetails();
    disconnectModelSignals();
    m_disconnecting = nested;
}

void ControllerAreaScanPortal::resetDetails()
{
    m_model->setStatusIndex(0);
    m_model->setWorkPosXY(QPointF(0, 0));
    m_model->setMachinePosXY(QPointF(0, 0));
}

bool ControllerAreaScanPortal::startSerialConnection()
{
    const QStringList names = m_model->getSerialPortNameList();
    const int index = m_model->getSelectedSerialPortIndex();
    if (index < 0 || index >= names.size())
        return false;
    m_identified = false;
    const int attempt = ++m_connectAttempt;
    try {
        const uint32_t timeout = uint32_t(m_pollIntervalMs);
        auto port = std::make_shared<serial::Serial>(names.at(index).toStdString(), m_model->getBaudRate(),
                                                     serial::Timeout(serial::Timeout::max(), timeout, 0, timeout, 0),
                                                     serial::eightbits, serial::parity_none, serial::stopbits_one,
                                                     serial::flowcontrol_none);
        m_model->setSerial(port);
        port->flushInput();
        // Nothing that moves goes to a device that has not answered as Grbl.
        // The boot wait and the version question take seconds: they run on the
        // pool, and the answer comes back to this thread.
        m_model->setIsConnecting(true);
        m_identifyCancel = false;
        const QString name = names.at(index);
        const int bootWaitMs = m_bootWaitMs;
        const int timeoutMs = getExchangeTimeoutMs();
        m_identifyTask = QtConcurrent::run([this, attempt, name, bootWaitMs, timeoutMs] {
            const bool grbl = m_link->identify(bootWaitMs, timeoutMs, &m_identifyCancel);
            QMetaObject::invokeMethod(
                this, [this, attempt, grbl, name] { finishSerialConnection(attempt, grbl, name); },
                Qt::QueuedConnection);
        });
        return true;
    } catch (const serial::IOException &e) {
        qCWarning(lcPortal) << "Cannot open" << names.at(index) << ":" << e.what();
        setFeedBackMessage(tr("Cannot open serial port"));
    } catch (const std::exception &e) {
        qCWarning(lcPortal) << "Cannot open" << names.at(index) << ":" << e.what();
    }
    return false;
}

void ControllerAreaScanPortal::finishSerialConnection(int attempt, bool grbl, const QString &portName)
{
    // A disconnect or a new attempt came first: this answer is stale.
    if (attempt != m_connectAttempt)
        return;
    m_model->setIsConnecting(false);
    const SerialPortPtr port = m_model->getSerial();
    if (!port)
        return;
    if (!grbl) {
        qCWarning(lcPortal) << "The device on" << portName << "did not answer as Grbl";
        stopSerialConnection();
        setFeedBackMessage(tr("The device on the selected serial port did not answer as Grbl.\nPlease check if "
                              "the correct serial port is selected."));
        return;
    }
    m_identified = true;
    m_model->setIsSerialPortOpen(port->isOpen());
    startThread();
}

void ControllerAreaScanPortal::cancelConnecting()
{
    ++m_connectAttempt;
    if (m_identifyTask.isRunning()) {
        m_identifyCancel = true;
        waitResponsively([this] { return m_identifyTask.isFinished(); }, -1);
    }
    m_model->setIsConnecting(false);
}

bool ControllerAreaScanPortal::stopSerialConnection()
{
    m_identified = false;
    const SerialPortPtr port = m_model->getSerial();
    if (!port)
        return false;
    bool closed = false;
    try {
        port->close();
        closed = !port->isOpen();
    } catch (const std::exception &e) {
        qCWarning(lcPortal) << "Closing the serial port failed:" << e.what();
    }
    m_model->setIsSerialPortOpen(port->isOpen());
    m_model->setSerial(nullptr);
    return closed;
}

