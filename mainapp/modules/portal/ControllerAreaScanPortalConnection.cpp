#include "modules/portal/ControllerAreaScanPortal.h"

// Connecting: the port is opened, the device must answer as Grbl (on the
// pool, the window stays responsive), and only then the status poll starts;
// disconnecting ends every task, puts the machine to sleep and closes the
// port. Both go on in tasks whose ends come back to this thread, so that a
// command asked for meanwhile, however deeply nested, only asks the state.

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include "io/MachineDevices.h"
#include "modules/portal/ControllerAreaScanPortalShared.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblProtocol.h"
#include "modules/portal/GrblSerial.h"

namespace {
// How long Grbl may take to answer "$SLP" before the reset goes anyway.
constexpr int kSleepAnswerMs = 1000;
} // namespace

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
    if (!admit(Command::Connect))
        return false;
    switch (m_life.state()) {
    case State::Disconnected:
        return startSerialConnection();
    case State::Disconnecting:
        // The port is opened once the disconnect under way has closed it.
        m_life.retarget(State::Reconnecting);
        publishState();
        return true;
    default:
        break;
    }
    // Connected: the connection starts over. A run must not go on over the
    // new connection, before its device is known: it ends as a disconnect ends it.
    qCInfo(lcPortal) << "Connect while connected: the connection starts over";
    beginDisconnect();
    m_life.retarget(State::Reconnecting);
    publishState();
    waitResponsively([this] { return m_life.state() != State::Reconnecting; }, -1);
    return m_life.state() == State::Connecting || m_life.state() == State::Idle;
}

void ControllerAreaScanPortal::stopConnection()
{
    // A Stop goes on until Grbl has been reset (within its limit); the disconnect follows.
    if (m_life.state() == State::Stopping &&
        !waitResponsively([this] { return m_life.state() != State::Stopping; }, stopLimitMs() + 1000))
        qCWarning(lcPortal) << "The Stop did not end within its limit; disconnecting";
    switch (m_life.state()) {
    case State::Disconnected:
        resetDetails();
        disconnectModelSignals();
        return;
    case State::Reconnecting:
        // The later request holds: the port stays closed.
        m_life.retarget(State::Disconnecting);
        publishState();
        break;
    case State::Disconnecting:
        break;
    default:
        beginDisconnect();
        break;
    }
    // A Connect asked for meanwhile turns it into Reconnecting: it holds then.
    if (!waitResponsively([this] { return m_life.state() != State::Disconnecting; }, disconnectLimitMs()))
        qCWarning(lcPortal) << "The disconnect did not end within" << disconnectLimitMs() << "ms";
}

void ControllerAreaScanPortal::beginDisconnect(bool farewell)
{
    const State before = m_life.state();
    const Ticket ticket = enterState(State::Disconnecting);
    // Only a device known to be Grbl is held, put to sleep and reset.
    farewell = farewell && before != State::Connecting && before != State::Disconnected;
    // Held first, always, before anything is known: a Grbl that has not
    // answered for a while may be moving.
    if (farewell)
        m_link->write(QByteArray(1, grbl::kFeedHold));
    cancelUnderWay();
    m_runFlag = false;
    // Every task reads the port: all end before the farewell's bytes go and the port closes.
    const QList<QFuture<void>> tasks{m_pollTask,  m_senderTask, m_manualTask,
                                     m_identifyTask, m_stopTask, QFuture<void>(m_checkTask)};
    const int silenceMs = getExchangeTimeoutMs();
    const int limitMs = stopLimitMs();
    m_farewellTask = QtConcurrent::run([this, ticket, farewell, tasks, silenceMs, limitMs] {
        for (QFuture<void> task : tasks)
            task.waitForFinished();
        int ending = int(GrblLink::StopEnding::Reset);
        if (farewell && !m_link->isPortLost()) {
            // The Stop's way first: a reset in motion loses the position
            // (ALARM:3), and "$SLP" is taken only in Idle or Alarm.
            ending = int(m_link->stopMachine(silenceMs, limitMs));
            if (GrblLink::StopEnding(ending) == GrblLink::StopEnding::Reset) {
                m_link->flushInput();
                note("disconnect: before sleep");
                // A reset pre-empts a "$SLP" that Grbl has not acted on yet: it waits for the answer.
                if (!m_link->sleepMachine(kSleepAnswerMs))
                    qCWarning(lcPortal) << "The gantry did not confirm that it sleeps";
                m_link->write(QByteArray("\x18\n", 2));
            } else {
                qCWarning(lcPortal) << "The gantry was not reset before the port closed:" << ending;
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, ticket, ending] {
                const GrblLink::StopEnding ended = GrblLink::StopEnding(ending);
                if (ended != GrblLink::StopEnding::Reset && ended != GrblLink::StopEnding::PortGone &&
                    m_life.holds(ticket)) {
                    m_model->setStatusIndex(0);
                    setFeedBackMessage(unknownStateText(ending, true));
                }
                finishDisconnect(ticket);
            },
            Qt::QueuedConnection);
    });
}

void ControllerAreaScanPortal::finishDisconnect(Ticket ticket)
{
    if (!m_life.holds(ticket))
        return;
    const bool reconnect = m_life.state() == State::Reconnecting;
    // No task reads the port any more.
    closePort();
    resetDetails();
    disconnectModelSignals();
    enterState(State::Disconnected);
    if (reconnect)
        startSerialConnection();
}

void ControllerAreaScanPortal::resetDetails()
{
    m_model->setStatusIndex(0);
    m_model->setWorkPosXY(QPointF(0, 0));
    m_model->setMachinePosXY(QPointF(0, 0));
}

bool ControllerAreaScanPortal::startSerialConnection()
{
    // The port is opened only from Disconnected, never under a task that reads one.
    if (m_life.state() != State::Disconnected)
        return false;
    const QStringList names = m_model->getSerialPortNameList();
    const int index = m_model->getSelectedSerialPortIndex();
    if (index < 0 || index >= names.size())
        return false;
    m_link->clearPortLost();
    m_link->clearOwedAnswers();
    m_link->clearNeedsReset();
    m_link->clearReferenced();
    m_missedReplies = 0;
    connectModelSignals();
    if (!vx::mayOpenSerialPort(names.at(index).toLocal8Bit())) {
        setFeedBackMessage(tr("Cannot open serial port"));
        return false;
    }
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
        const Ticket ticket = enterState(State::Connecting);
        m_identifyCancel = false;
        const QString name = names.at(index);
        const int bootWaitMs = m_bootWaitMs;
        const int timeoutMs = getExchangeTimeoutMs();
        m_identifyTask = QtConcurrent::run([this, ticket, name, bootWaitMs, timeoutMs] {
            grbl::MachineState suspendedIn = grbl::MachineState::Unknown;
            const GrblLink::Identity identity = m_link->identify(bootWaitMs, timeoutMs, &m_identifyCancel, &suspendedIn);
            QMetaObject::invokeMethod(
                this,
                [this, ticket, identity, suspendedIn, name] {
                    finishSerialConnection(ticket, int(identity), suspendedIn, name);
                },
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

void ControllerAreaScanPortal::finishSerialConnection(Ticket ticket, int identity, grbl::MachineState suspendedIn,
                                                      const QString &portName)
{
    // A disconnect came first: it closes the port.
    if (!m_life.holds(ticket))
        return;
    const SerialPortPtr port = m_model->getSerial();
    if (GrblLink::Identity(identity) == GrblLink::Identity::None || !port) {
        qCWarning(lcPortal) << "The device on" << portName << "did not answer as Grbl";
        // The identification has ended: nothing reads the port.
        closePort();
        enterState(State::Disconnected);
        setFeedBackMessage(tr("The device on the selected serial port did not answer as Grbl.\nPlease check if "
                              "the correct serial port is selected."));
        return;
    }
    m_model->setIsSerialPortOpen(port->isOpen());
    enterState(State::Idle);
    startThread();
    if (GrblLink::Identity(identity) == GrblLink::Identity::Suspended) {
        // Connected, and the user learns what brings Grbl back: the window
        // offers Stop (a reset once at rest) and, for a hold, Resume.
        qCInfo(lcPortal) << "Grbl on" << portName << "is suspended:" << grbl::machineStateName(suspendedIn);
        setFeedBackMessage(suspendedStateText(suspendedIn));
    }
}

QString ControllerAreaScanPortal::suspendedStateText(grbl::MachineState state)
{
    const QString name = QString::fromLatin1(grbl::machineStateName(state));
    if (state == grbl::MachineState::Hold0 || state == grbl::MachineState::Hold1)
        return tr("The gantry is held (Grbl reports \"%1\"): it takes no command until it is resumed or reset.\n"
                  "Click Stop to reset it once it rests, or Run or Resume to go on with what it holds.")
            .arg(name);
    return tr("The gantry waits at its safety door (Grbl reports \"%1\"): it takes no command until it is reset.\n"
              "Click Stop to reset it once it rests.")
        .arg(name);
}

bool ControllerAreaScanPortal::stopSerialConnection()
{
    // Tasks may read an open port: it closes as a disconnect closes it.
    if (m_life.state() != State::Disconnected) {
        stopConnection();
        return !m_model->getSerial();
    }
    return closePort();
}

bool ControllerAreaScanPortal::closePort()
{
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
