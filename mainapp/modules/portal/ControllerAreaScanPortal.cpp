#include "modules/portal/ControllerAreaScanPortal.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include "drawing/UserDialogs.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblProtocol.h"
#include "modules/portal/GrblSerial.h"
#include "modules/portal/PortalWindowOwner.h"
#include "modules/portal/ViewAreaScanPortal.h"

Q_LOGGING_CATEGORY(lcPortal, "velorix.portal")

namespace {
constexpr int kHomeIndex = 4;
constexpr int kHoldIndexes[] = {5, 6};
constexpr int kMaxMissedReplies = 20;

ControllerAreaScanPortal::PortLister &portLister()
{
    static ControllerAreaScanPortal::PortLister lister;
    return lister;
}

QList<ControllerAreaScanPortal::PortInfo> systemPorts()
{
    QList<ControllerAreaScanPortal::PortInfo> ports;
    for (const serial::PortInfo &port : serial::list_ports())
        ports.append({QString::fromStdString(port.port), QString::fromStdString(port.description)});
    return ports;
}
} // namespace

void ControllerAreaScanPortal::setPortLister(PortLister lister) { portLister() = std::move(lister); }

ControllerAreaScanPortal::ControllerAreaScanPortal(PortalWindowOwner *owner, QObject *parent)
    : QObject(parent), m_model(new ModelAreaScanPortal(nullptr)), m_owner(owner),
      m_link(std::make_unique<GrblLink>(m_model))
{
    listSerialPorts();
    m_subscriptions.push_back(m_model->getObservableStartSerialPortConnection().subscribe([this](const bool &start) {
        if (start)
            startConnection();
        else
            stopConnection();
    }));
    m_subscriptions.push_back(m_model->getObservableIsStopping().subscribe([this](const bool &stopping) {
        if (!stopping)
            softReset();
    }));
}

ControllerAreaScanPortal::~ControllerAreaScanPortal()
{
    cancelConnecting();
    m_runCancelled = true;
    m_model->setIsStopping(true);
    stopConnection();
    // A run still going reads the model and the port: it ends at its next read.
    m_senderTask.waitForFinished();
    for (const auto &subscription : m_subscriptions)
        subscription.unsubscribe();
    if (m_window) {
        // The owner normally closes the window first; never leave it with a dead controller.
        m_window->disconnect(this);
        delete m_window;
        m_window = nullptr;
    }
    m_link.reset();
    delete m_model;
}

void ControllerAreaScanPortal::listSerialPorts()
{
    QStringList names;
    QStringList descriptions;
    try {
        for (const PortInfo &port : portLister() ? portLister()() : systemPorts()) {
            names << port.name;
            descriptions << portDescription(port.description);
        }
    } catch (const std::exception &e) {
        qCWarning(lcPortal) << "Cannot list the serial ports:" << e.what();
    }
    m_model->setSerialPortNameList(names);
    m_model->setSerialPortDescriptionList(descriptions);
    // The remembered port wins over the stored index, which changes when devices come and go.
    const int remembered = names.indexOf(m_model->getSelectedSerialPortName());
    if (remembered >= 0)
        m_model->setSelectedSerialPortIndex(remembered);
}

// Observables -----------------------------------------------------------------

rx::Observable<QStringList> ControllerAreaScanPortal::getObservableSerialPortDescriptionList() const
{
    return m_model->getObservableSerialPortDescriptionList();
}
rx::Observable<int> ControllerAreaScanPortal::getObservableSelectedSerialPortIndex() const
{
    return m_model->getObservableSelectedSerialPortIndex();
}
rx::Observable<bool> ControllerAreaScanPortal::getObservableIsSerialPortOpen() const
{
    return m_model->getObservableIsSerialPortOpen();
}
rx::Observable<int> ControllerAreaScanPortal::getObservableStatusIndex() const { return m_model->getObservableStatusIndex(); }
rx::Observable<QPointF> ControllerAreaScanPortal::getObservableMachinePosXY() const
{
    return m_model->getObservableMachinePosXY();
}
rx::Observable<QPointF> ControllerAreaScanPortal::getObservableWorkPosXY() const { return m_model->getObservableWorkPosXY(); }
rx::Observable<int> ControllerAreaScanPortal::getObservableFeedRate() const { return m_model->getObservableFeedRate(); }
rx::Observable<QString> ControllerAreaScanPortal::getObservableFeedBackMessage() const
{
    return m_model->getObservableFeedBackMessage();
}
rx::Observable<QString> ControllerAreaScanPortal::getObservableSelectedGCodeFileNameNPath() const
{
    return m_model->getObservableSelectedGCodeFileNameNPath();
}
rx::Observable<int> ControllerAreaScanPortal::getObservableManualMovementFeedRate() const
{
    return m_model->getObservableManualMovementFeedRate();
}
rx::Observable<float> ControllerAreaScanPortal::getObservableAbsolutePositionX() const
{
    return m_model->getObservableAbsolutePositionX();
}
rx::Observable<float> ControllerAreaScanPortal::getObservableAbsolutePositionY() const
{
    return m_model->getObservableAbsolutePositionY();
}
rx::Observable<float> ControllerAreaScanPortal::getObservableRelativeDistance() const
{
    return m_model->getObservableRelativeDistance();
}
rx::Observable<float> ControllerAreaScanPortal::getObservableResetZeroPositionX() const
{
    return m_model->getObservableResetZeroPositionX();
}
rx::Observable<float> ControllerAreaScanPortal::getObservableResetZeroPositionY() const
{
    return m_model->getObservableResetZeroPositionY();
}
rx::Observable<bool> ControllerAreaScanPortal::getObservableIsConnecting() const
{
    return m_model->getObservableIsConnecting();
}
bool ControllerAreaScanPortal::getIsConnecting() const { return m_model->getIsConnecting(); }
bool ControllerAreaScanPortal::getIsMachineReferenced() const { return m_link->isReferenced(); }

void ControllerAreaScanPortal::setExchangeTimeoutMs(int ms)
{
    if (ms > 0)
        m_model->setExchangeTimeoutMs(ms);
}
int ControllerAreaScanPortal::getExchangeTimeoutMs() const { return m_model->getExchangeTimeoutMs(); }

// Setters and getters -----------------------------------------------------------

void ControllerAreaScanPortal::setSerial(const SerialPortPtr &serial) { m_model->setSerial(serial); }
void ControllerAreaScanPortal::setBaudRate(std::uint32_t baudRate) { m_model->setBaudRate(baudRate); }
void ControllerAreaScanPortal::setSerialPortNameList(const QStringList &names)
{
    m_model->setSerialPortNameList(names);
    const int remembered = names.indexOf(m_model->getSelectedSerialPortName());
    if (remembered >= 0)
        m_model->setSelectedSerialPortIndex(remembered);
}
void ControllerAreaScanPortal::setSerialPortDescriptionList(const QStringList &descriptions)
{
    m_model->setSerialPortDescriptionList(descriptions);
}
void ControllerAreaScanPortal::setSelectedSerialPortIndex(int index)
{
    m_model->setSelectedSerialPortIndex(index);
    const QStringList names = m_model->getSerialPortNameList();
    if (index >= 0 && index < names.size())
        m_model->setSelectedSerialPortName(names.at(index));
}
void ControllerAreaScanPortal::setIsSerialPortOpen(bool open) { m_model->setIsSerialPortOpen(open); }
void ControllerAreaScanPortal::setStatusIndex(int index) { m_model->setStatusIndex(index); }
void ControllerAreaScanPortal::setMachinePosXY(QPointF position) { m_model->setMachinePosXY(position); }
void ControllerAreaScanPortal::setWorkPosXY(QPointF position) { m_model->setWorkPosXY(position); }
void ControllerAreaScanPortal::setFeedRate(int feedRate) { m_model->setFeedRate(feedRate); }
void ControllerAreaScanPortal::setFeedBackMessage(QString message) { m_model->setFeedBackMessage(message); }
void ControllerAreaScanPortal::setSelectedGCodeFileNameNPath(const QString &path)
{
    m_model->setSelectedGCodeFileNameNPath(path);
}
void ControllerAreaScanPortal::setLastGcodeFileLoadPath(const QString &path) { m_model->setLastGcodeFileLoadPath(path); }
void ControllerAreaScanPortal::setStartSerialPortConnection(bool start) { m_model->setStartSerialPortConnection(start); }
void ControllerAreaScanPortal::setIsStopping(bool stopping) { m_model->setIsStopping(stopping); }
void ControllerAreaScanPortal::setIsFileRunning(bool running) { m_model->setIsFileRunning(running); }
void ControllerAreaScanPortal::setIsProcessEnded(bool ended) { m_model->setIsProcessEnded(ended); }
void ControllerAreaScanPortal::setManualMovementFeedRate(int feedRate) { m_model->setManualMovementFeedRate(feedRate); }
void ControllerAreaScanPortal::setAbsolutePositionX(float x) { m_model->setAbsolutePositionX(x); }
void ControllerAreaScanPortal::setAbsolutePositionY(float y) { m_model->setAbsolutePositionY(y); }
void ControllerAreaScanPortal::setRelativeDistance(float distance) { m_model->setRelativeDistance(distance); }
void ControllerAreaScanPortal::setResetZeroPositionX(float x) { m_model->setResetZeroPositionX(x); }
void ControllerAreaScanPortal::setResetZeroPositionY(float y) { m_model->setResetZeroPositionY(y); }

SerialPortPtr ControllerAreaScanPortal::getSerial() const { return m_model->getSerial(); }
std::uint32_t ControllerAreaScanPortal::getBaudRate() const { return m_model->getBaudRate(); }
QStringList ControllerAreaScanPortal::getSerialPortNameList() const { return m_model->getSerialPortNameList(); }
int ControllerAreaScanPortal::getSelectedSerialPortIndex() const { return m_model->getSelectedSerialPortIndex(); }
bool ControllerAreaScanPortal::getIsSerialPortOpen() const { return m_model->getIsSerialPortOpen(); }
int ControllerAreaScanPortal::getStatusIndex() const { return m_model->getStatusIndex(); }
QString ControllerAreaScanPortal::getSelectedGCodeFileNameNPath() const { return m_model->getSelectedGCodeFileNameNPath(); }
QString ControllerAreaScanPortal::getLastGcodeFileLoadPath() const { return m_model->getLastGcodeFileLoadPath(); }
bool ControllerAreaScanPortal::getStartSerialPortConnection() const { return m_model->getStartSerialPortConnection(); }
bool ControllerAreaScanPortal::getIsStopping() const { return m_model->getIsStopping(); }
bool ControllerAreaScanPortal::getIsFileRunning() const { return m_model->getIsFileRunning(); }
bool ControllerAreaScanPortal::getIsProcessEnded() const { return m_model->getIsProcessEnded(); }
int ControllerAreaScanPortal::getManualMovementFeedRate() const { return m_model->getManualMovementFeedRate(); }
float ControllerAreaScanPortal::getAbsolutePositionX() const { return m_model->getAbsolutePositionX(); }
float ControllerAreaScanPortal::getAbsolutePositionY() const { return m_model->getAbsolutePositionY(); }
float ControllerAreaScanPortal::getRelativeDistance() const { return m_model->getRelativeDistance(); }
float ControllerAreaScanPortal::getResetZeroPositionX() const { return m_model->getResetZeroPositionX(); }
float ControllerAreaScanPortal::getResetZeroPositionY() const { return m_model->getResetZeroPositionY(); }

// Connection ------------------------------------------------------------------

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
    // A repeated connect request starts over instead of opening the port twice.
    cancelConnecting();
    if (m_model->getSerial()) {
        stopThread();
        stopSerialConnection();
    }
    m_link->clearPortLost();
    m_link->clearNeedsReset();
    m_link->clearReferenced();
    // A stop left pending by an earlier connection must not end the next run.
    m_model->cancelStopQuietly();
    m_missedReplies = 0;
    connectModelSignals();
    // The poll starts once the device has answered as Grbl (finishSerialConnection).
    return startSerialConnection();
}

void ControllerAreaScanPortal::stopConnection()
{
    cancelConnecting();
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
        m_identifyTask.waitForFinished();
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
        const bool answered = m_link->readSerialLine();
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

// G-code runs -------------------------------------------------------------------

bool ControllerAreaScanPortal::isSenderRunning() const { return m_senderTask.isRunning(); }

bool ControllerAreaScanPortal::waitForSender(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_senderTask.isRunning() && !deadline.hasExpired())
        QThread::msleep(5);
    return !m_senderTask.isRunning();
}

void ControllerAreaScanPortal::runGCodeSender()
{
    const SerialPortPtr port = m_model->getSerial();
    if (!port || !port->isOpen())
        return;
    m_model->setIsFileRunning(true);
    try {
        sendGCodeFile(m_model->getSelectedGCodeFileNameNPath());
    } catch (const std::exception &e) {
        qCWarning(lcPortal) << "The G-code run ended on an error:" << e.what();
    }
    m_model->setIsFileRunning(false);
    qCInfo(lcPortal) << "Finish running runGCodeSender()";
}

void ControllerAreaScanPortal::sendGCodeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    GrblLink::Options options;
    options.cancel = &m_runCancelled;
    options.endOnAlarm = true;
    int count = 0;
    int fileLine = 0;
    bool sent = false;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        ++fileLine;
        if (raw.endsWith('\n'))
            raw.chop(1);
        const std::optional<QByteArray> line = grbl::prepareGCodeLine(raw);
        if (!line)
            continue;
        if (m_model->getIsStopping() || m_runCancelled.load() || m_link->isPortLost())
            return;
        ++count;
        qCInfo(lcPortal).noquote() << QStringLiteral("file Line (%1):").arg(count) + QString::fromLatin1(*line);
        options.runLine = fileLine;
        // A dwell keeps Grbl resting without an answer for as long as it lasts.
        options.stallMs = m_answerWatchdogMs + grbl::dwellMs(*line);
        const GrblLink::Ending ending = m_link->exchange(*line, true, options).ending;
        sent = true;
        if (ending == GrblLink::Ending::Stalled) {
            // An answer was lost on the line: without this the run would wait for good.
            qCWarning(lcPortal) << "The gantry stopped answering at line" << fileLine << "of" << path;
            emit m_model->on_setFeedBackMessage(
                tr("The gantry stopped answering at line %1 of the G-code file.\nThe run was ended.").arg(fileLine));
            return;
        }
        if (ending == GrblLink::Ending::Alarm) {
            // A locked Grbl reads no further line; its message names this line.
            qCWarning(lcPortal) << "An alarm ended the G-code run at line" << fileLine;
            return;
        }
    }
    // Grbl answers a line once it is planned: the run is over when the
    // machine has worked off its planner and rests.
    if (sent && m_link->waitUntilIdle(options) == GrblLink::Ending::Alarm)
        qCWarning(lcPortal) << "An alarm ended the G-code run after its last line";
}

void ControllerAreaScanPortal::runInSeperateThread()
{
    if (m_model->getSelectedGCodeFileNameNPath().isEmpty()) {
        UserDialogs::instance()->warning(m_window, tr("No Gcode File Selected"),
                                         tr("Please select a gcode file to continue!"), QMessageBox::Ok);
        return;
    }
    // Two senders would interleave their lines on one port.
    if (m_senderTask.isRunning() || m_model->getIsFileRunning()) {
        qCWarning(lcPortal) << "A G-code run is already under way";
        return;
    }
    if (!canMove("run a G-code file"))
        return;
    m_runCancelled = false;
    m_model->cancelStopQuietly();
    m_senderTask = QtConcurrent::run([this] { runGCodeSender(); });
}

void ControllerAreaScanPortal::runOrResume()
{
    const int status = m_model->getStatusIndex();
    for (int hold : kHoldIndexes) {
        if (status == hold) {
            resume();
            return;
        }
    }
    runInSeperateThread();
}

// Machine commands -------------------------------------------------------------

bool ControllerAreaScanPortal::canMove(const char *what) const
{
    if (!m_model->getSerial())
        return false;
    if (!m_identified.load()) {
        qCWarning(lcPortal) << "Not sent, the device has not answered as Grbl:" << what;
        return false;
    }
    return true;
}

bool ControllerAreaScanPortal::sendCommand(const QByteArray &command, bool appendNewline)
{
    const bool onGuiThread = QThread::currentThread() == thread();
    const bool result = m_link->sendCommand(command, appendNewline, onGuiThread ? getExchangeTimeoutMs() : 0);
    if (m_link->lastExchangeTimedOut())
        handleExchangeTimeout(command);
    return result;
}

void ControllerAreaScanPortal::handleExchangeTimeout(const QByteArray &command)
{
    qCWarning(lcPortal).noquote() << "No answer from the gantry to" << command.trimmed();
    m_model->setStatusIndex(0);
    setFeedBackMessage(tr("The gantry did not answer within %1 seconds.").arg(getExchangeTimeoutMs() / 1000.0));
}

void ControllerAreaScanPortal::resetWhenLocked()
{
    if (!m_link->needsReset())
        return;
    qCInfo(lcPortal) << "Resetting Grbl, locked by a limit alarm";
    softReset();
    // The poll reads the welcome line that ends the lock; lines written
    // before it are thrown away by the reset.
    QDeadlineTimer deadline(getExchangeTimeoutMs());
    while (m_link->needsReset() && !deadline.hasExpired() && m_model->getSerial())
        QThread::msleep(5);
    m_link->clearNeedsReset();
}

void ControllerAreaScanPortal::home()
{
    m_model->setStatusIndex(kHomeIndex);
    if (!canMove("home"))
        return;
    resetWhenLocked();
    flush();
    m_link->write("$H\n");
    qCInfo(lcPortal) << "Homming";
}

void ControllerAreaScanPortal::hold()
{
    if (m_model->getSerial())
        m_link->write(QByteArray(1, grbl::kFeedHold));
}

void ControllerAreaScanPortal::resume()
{
    if (canMove("resume"))
        m_link->write(QByteArray(1, grbl::kCycleStart));
}

void ControllerAreaScanPortal::softReset()
{
    if (m_model->getSerial())
        m_link->write(QByteArray(1, grbl::kSoftReset));
}

void ControllerAreaScanPortal::stop()
{
    hold();
    m_runCancelled = true;
    m_model->setIsStopping(true);
}

void ControllerAreaScanPortal::unlock()
{
    if (!canMove("unlock"))
        return;
    resetWhenLocked();
    m_link->write("$X\n");
}

void ControllerAreaScanPortal::flush()
{
    if (!m_model->getSerial())
        return;
    m_link->flushInput();
    qCInfo(lcPortal) << "Flushing";
}

void ControllerAreaScanPortal::flushAndSetToAlarm()
{
    // Only a device known to be Grbl is put to sleep and reset.
    if (!m_model->getSerial() || !m_identified.load())
        return;
    // A reset in motion loses the position (ALARM:3): a moving machine is
    // held first, and reset once it rests.
    if (!m_link->holdUntilAtRest(getExchangeTimeoutMs()))
        qCWarning(lcPortal) << "The gantry was not seen at rest before it was put to sleep";
    m_link->flushInput();
    m_link->write("$SLP\n");
    m_link->write(QByteArray("\x18\n", 2));
}

void ControllerAreaScanPortal::goToAbsolutePosition()
{
    if (!canMove("move"))
        return;
    m_link->write("G90\n");
    m_link->write("F" + QByteArray::number(m_model->getManualMovementFeedRate()) + "\n");
    sendCommand(" G1 X" + grbl::formatNumber(double(m_model->getAbsolutePositionX())) + " Y" +
                    grbl::formatNumber(double(m_model->getAbsolutePositionY())) + "\n",
                false);
}

void ControllerAreaScanPortal::moveToRelativeCordinates(int direction)
{
    if (!canMove("jog"))
        return;
    m_link->write("G91\n");
    m_link->write("F" + QByteArray::number(m_model->getManualMovementFeedRate()) + "\n");
    const QByteArray d = grbl::formatNumber(double(m_model->getRelativeDistance()));
    switch (direction) {
    case 1:
        m_link->write("G1 X-" + d + "\n");
        break;
    case 2:
        m_link->write("G1 Y" + d + "\n");
        break;
    case 3:
        m_link->write("G1 X" + d + "\n");
        break;
    case 4:
        m_link->write("G1 Y-" + d + "\n");
        break;
    default:
        break;
    }
    // A G-code file run next must not start relative to wherever the jog ended.
    m_link->write("G90\n");
}

void ControllerAreaScanPortal::resetZeroToCurrentPosition()
{
    if (canMove("zero"))
        sendCommand("G10 L20 P1 X0 Y0 Z0", true);
}

void ControllerAreaScanPortal::resetZeroToGivenPosition()
{
    const auto answer = UserDialogs::instance()->question(
        nullptr, tr("Set origin"),
        tr("Are you sure you want to set the current working position to the specified position?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::No)
        return;
    if (canMove("set origin"))
        sendCommand("G10 P0 L20 X" + grbl::formatNumber(double(m_model->getResetZeroPositionX())) + " Y" +
                        grbl::formatNumber(double(m_model->getResetZeroPositionY())) + " Z0",
                    true);
}

bool ControllerAreaScanPortal::selectGCodeFile()
{
    const QString path = UserDialogs::instance()->getOpenFileName(
        m_window, tr("Open G-code File"), m_model->getLastGcodeFileLoadPath(), tr("GCode") + "(*.gcode)");
    if (path.isEmpty())
        return false;
    m_model->setSelectedGCodeFileNameNPath(path);
    m_model->setLastGcodeFileLoadPath(QFileInfo(path).absolutePath());
    return true;
}

// Window ------------------------------------------------------------------------

PortalWindowOwner *ControllerAreaScanPortal::getControllerArucoMarkerIS() const { return m_owner; }

void ControllerAreaScanPortal::showViewASP()
{
    if (m_window)
        return;
    m_window = new ViewAreaScanPortal(this, nullptr);
    m_window->show();
    connect(m_window, &ViewAreaScanPortal::viewClosed, this, &ControllerAreaScanPortal::handleViewClosed);
}

void ControllerAreaScanPortal::closeViewASP()
{
    if (m_window)
        m_window->close();
}

bool ControllerAreaScanPortal::closeViewRequest()
{
    if (m_owner && m_owner->getIsClosingPortalWindow()) {
        m_owner->setOnOffAutomatedPortalWindow(false);
        return true;
    }
    const auto answer = UserDialogs::instance()->question(m_window, tr("Close Module"),
                                                          tr("Are you sure you want to close the module?"),
                                                          QMessageBox::Yes | QMessageBox::No);
    const bool close = answer == QMessageBox::Yes;
    if (m_owner)
        m_owner->setOnOffAutomatedPortalWindow(!close);
    return close;
}

void ControllerAreaScanPortal::handleViewClosed()
{
    if (m_window)
        m_window->deleteLater();
    m_window = nullptr;
}
