/*
 * Builds and tears down the gantry controller: its model, its Grbl link and the lifecycle the link
 * shares, plus the serial port list and the getters and setters that forward to the model. Every
 * lifecycle change goes through enterState or finishCommand, which make the change inside
 * m_link->whileNoWrite so that it never interleaves with a port write, and then publish it. A
 * command first passes admit, which may block in waitResponsively until whatever is under way has
 * ended. The destructor follows a strict order: end the connection, cancel what is left, wait for
 * every task, drop subscriptions, and only then delete the window, the link and the model.
 */
#include "modules/portal/ControllerAreaScanPortal.h"

// Life cycle, the port list and the plain setters and getters. The rest has a
// file per concern: ControllerAreaScanPortal Connection, StatusPoll, GCodeRun,
// Commands and Window.

#include <QCoreApplication>
#include <QDebug>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <optional>

#include "io/MachineDevices.h"
#include "modules/portal/ControllerAreaScanPortalShared.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblSerial.h"
#include "modules/portal/UserInputGate.h"
#include "modules/portal/ViewAreaScanPortal.h"

// Every log line of the portal controller goes to this category.
Q_LOGGING_CATEGORY(lcPortal, "velorix.portal")

namespace {

// A function-local static holding one lister for all controllers. It stays empty until
// setPortLister fills it, and while it is empty systemPorts is used instead.
ControllerAreaScanPortal::PortLister &portLister()
{
    static ControllerAreaScanPortal::PortLister lister;
    return lister;
}

// Returns an empty list when machineDevicesAllowed refuses, so the ports are never touched then.
QList<ControllerAreaScanPortal::PortInfo> systemPorts()
{
    QList<ControllerAreaScanPortal::PortInfo> ports;
    if (!vx::machineDevicesAllowed("serial port listing"))
        return ports;
    for (const serial::PortInfo &port : serial::list_ports())
        ports.append({QString::fromStdString(port.port), QString::fromStdString(port.description)});
    return ports;
}
} // namespace

// The new lister takes effect at the next listSerialPorts call of any controller.
void ControllerAreaScanPortal::setPortLister(PortLister lister) { portLister() = std::move(lister); }

// m_link receives pointers to m_model and m_life, and both are declared before it, so they are
// initialised first. The model has no parent and is deleted by hand in the destructor.
ControllerAreaScanPortal::ControllerAreaScanPortal(PortalWindowOwner *owner, QObject *parent)
    : QObject(parent), m_model(new ModelAreaScanPortal(nullptr)), m_owner(owner),
      m_link(std::make_unique<GrblLink>(m_model, &m_life))
{
    // The model's port lists are filled before any window subscribes to them.
    listSerialPorts();
    // The Stop completes in its own task (stopMachine), which writes the
    // reset itself: IsStopping only shows the lifecycle.
    m_subscriptions.push_back(m_model->getObservableStartSerialPortConnection().subscribe([this](const bool &start) {
        if (start)
            startConnection();
        else
            stopConnection();
    }));
}

ControllerAreaScanPortal::~ControllerAreaScanPortal()
{
    // A Stop under way ends first, within its limit; then the connection,
    // within the disconnect's. A Connect a callback asks for meanwhile is
    // turned back once, not waited for again and again.
    stopConnection();
    // The second call covers a Connect that a callback started during the first call. It is made
    // only once, so a repeat cannot keep the destructor waiting.
    if (m_life.state() != State::Disconnected)
        stopConnection();
    if (m_life.state() != State::Disconnected) {
        qCWarning(lcPortal) << "The gantry link is still" << LinkLifecycle::name(m_life.state())
                            << "after its limits; its tasks are ended";
        // cancelUnderWay sets only the four cancel flags, so m_runFlag is cleared separately on
        // the next line.
        cancelUnderWay();
        m_runFlag = false;
    }
    // Every task reads the model and the port: they have all ended. Each
    // ends within its own bound once cancelled (a read waits 25 ms at most).
    waitResponsively(
        [this] {
            // This wait has no limit (-1): the destructor blocks until all seven futures report
            // finished.
            return m_senderTask.isFinished() && m_manualTask.isFinished() && m_identifyTask.isFinished() &&
                   m_stopTask.isFinished() && m_farewellTask.isFinished() && m_checkTask.isFinished() &&
                   m_pollTask.isFinished();
        },
        -1);
    // The subscriptions are dropped while the model still exists, so the connection callback
    // cannot run on a half-destroyed controller.
    for (const auto &subscription : m_subscriptions)
        subscription.unsubscribe();
    if (m_window) {
        // The owner normally closes the window first; never leave it with a dead controller.
        m_window->disconnect(this);
        // disconnect(this) cuts the window's connections to this controller before the window is
        // deleted.
        delete m_window;
        m_window = nullptr;
    }
    // The link holds the model pointer, so it is destroyed before the model.
    m_link.reset();
    delete m_model;
}

void ControllerAreaScanPortal::listSerialPorts()
{
    QStringList names;
    QStringList descriptions;
    try {
        // Uses the installed lister if there is one, otherwise the system listing. If the listing
        // throws, the names gathered so far (none, when the listing itself threw) are still
        // published below.
        for (const PortInfo &port : portLister() ? portLister()() : systemPorts()) {
            names << port.name;
            // For example, "Arduino Uno (COM3)" is listed as "Area Scan Portal (COM3)".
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
bool ControllerAreaScanPortal::getIsConnecting() const { return m_model->getIsConnecting(); }
bool ControllerAreaScanPortal::getIsMachineReferenced() const { return m_link->isReferenced(); }

grbl::MachineState ControllerAreaScanPortal::getMachineState() const
{
    // Reports Unknown without asking the link when disconnected or when there is no port object.
    if (m_life.state() == State::Disconnected || !m_model->getSerial())
        return grbl::MachineState::Unknown;
    // The link's query is bounded by the exchange limit; the header says Silent is reported when
    // nothing arrives within it.
    return m_link->machineState(getExchangeTimeoutMs());
}

grbl::MachineState ControllerAreaScanPortal::getMachineStateShown(int statusIndex) const
{
    const grbl::MachineState reported = getMachineState();
    // Several states share status index 0, so the reported state is kept when its row maps to the
    // shown index. Otherwise the window gets the state of the index it shows, and its buttons
    // match what it displays.
    return grbl::machineStateRow(reported).statusIndex == statusIndex ? reported
                                                                      : grbl::machineStateOfStatus(statusIndex);
}

bool ControllerAreaScanPortal::getIsDeviceIdentified() const
{
    const State state = m_life.state();
    // A device counts as identified in every state past Connecting, which means Grbl answered.
    return state != State::Disconnected && state != State::Connecting;
}

rx::Observable<int> ControllerAreaScanPortal::getObservableLinkState() const
{
    return m_model->getObservableLinkState();
}

ControllerAreaScanPortal::Ticket ControllerAreaScanPortal::enterState(State state)
{
    Ticket ticket = 0;
    // The lambda captures ticket by reference, so the ticket from enter is the one returned.
    // finishCommand needs that ticket later.
    m_link->whileNoWrite([&] { ticket = m_life.enter(state); });
    qCInfo(lcPortal) << "Gantry link:" << LinkLifecycle::name(state);
    publishState();
    return ticket;
}

void ControllerAreaScanPortal::finishCommand(Ticket ticket)
{
    const State before = m_life.state();
    m_link->whileNoWrite([&] { m_life.finish(ticket); });
    // The log line is written only when finishing the ticket actually changed the state.
    if (m_life.state() != before)
        qCInfo(lcPortal) << "Gantry link:" << LinkLifecycle::name(m_life.state());
    publishState();
}

void ControllerAreaScanPortal::publishState()
{
    const State state = m_life.state();
    // All three model values come from a single state read, so IsStopping, IsConnecting and
    // LinkState cannot disagree.
    m_model->setIsStopping(state == State::Stopping);
    m_model->setIsConnecting(state == State::Connecting);
    m_model->setLinkState(int(state));
}

bool ControllerAreaScanPortal::admit(Command command)
{
    for (;;) {
        const State state = m_life.state();
        switch (LinkLifecycle::verdict(state, command)) {
        case LinkLifecycle::Verdict::Act:
            return true;
        case LinkLifecycle::Verdict::Wait: {
            // Until what is under way has ended; then asked afresh.
            const Ticket seen = m_life.ticket();
            waitResponsively([this, seen] { return !m_life.holds(seen); }, -1);
            continue;
        }
        case LinkLifecycle::Verdict::Refuse:
            qCWarning(lcPortal) << "Refused while" << LinkLifecycle::name(state) << ":" << LinkLifecycle::name(command);
            setFeedBackMessage(LinkLifecycle::refusalText(state, command));
            return false;
        // Ignore declines silently: it is logged, but the user sees no message.
        case LinkLifecycle::Verdict::Ignore:
            qCInfo(lcPortal) << "Not done while" << LinkLifecycle::name(state) << ":" << LinkLifecycle::name(command);
            return false;
        }
    }
}

void ControllerAreaScanPortal::cancelUnderWay()
{
    // Only the flags are set. Each task checks its own flag and ends itself; the state is not
    // changed here.
    m_runCancel = true;
    m_manualCancel = true;
    m_checkCancel = true;
    m_identifyCancel = true;
}

bool ControllerAreaScanPortal::waitResponsively(const std::function<bool()> &done, int timeoutMs)
{
    // A negative timeout becomes -1, a deadline that never expires.
    const QDeadlineTimer deadline(qint64(timeoutMs < 0 ? -1 : timeoutMs));
    QCoreApplication *app = QCoreApplication::instance();
    // With no application object the caller is treated as a worker thread and sleeps instead.
    const bool onGuiThread = app && QThread::currentThread() == app->thread();
    // Stop, Hold, Resume and Disconnect are taken at once; other clicks would
    // start new commands halfway through this one and are refused, visibly.
    std::optional<UserInputGate::Scope> gate;
    // The input gate lasts for the whole wait and is released when the function returns.
    if (onGuiThread)
        gate.emplace();
    // done() is checked before the deadline, so a condition that already holds returns true even
    // when timeoutMs is 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        if (onGuiThread) {
            QEventLoop loop;
            // A nested event loop that quits after 5 ms keeps painting and timers running between
            // checks on the GUI thread.
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            QThread::msleep(5);
        }
    }
    return true;
}

void ControllerAreaScanPortal::setExchangeTimeoutMs(int ms)
{
    // Zero or negative values are ignored and the previous limit stays.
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
    // As in listSerialPorts, the remembered name decides the index when it appears in the new
    // list.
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
    // An out-of-range index, such as -1 for no selection, is stored but keeps the remembered name.
    if (index >= 0 && index < names.size())
        m_model->setSelectedSerialPortName(names.at(index));
}
void ControllerAreaScanPortal::setIsSerialPortOpen(bool open) { m_model->setIsSerialPortOpen(open); }
void ControllerAreaScanPortal::setStatusIndex(int index)
{
    // Delivered late from a report read before homing answered: it shows the machine before homing.
    if (m_link && m_link->isAwaitingHomingAnswer())
        return;
    // An alarm ends a hold: Grbl threw away what was held.
    if (index == portalcontroller::kAlarmIndex && m_life.state() == State::Held)
        enterState(State::Idle);
    m_model->setStatusIndex(index);
}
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
// IsStopping shows the lifecycle: asking for it is asking for a Stop, which nothing cancels.
void ControllerAreaScanPortal::setIsStopping(bool stopping)
{
    // false is ignored: the state leaves Stopping only when the Stop's task finishes.
    if (stopping)
        stop();
}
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
// This is read from the lifecycle, not from the model's IsStopping value.
bool ControllerAreaScanPortal::getIsStopping() const { return m_life.state() == State::Stopping; }
bool ControllerAreaScanPortal::getIsFileRunning() const { return m_model->getIsFileRunning(); }
bool ControllerAreaScanPortal::getIsProcessEnded() const { return m_model->getIsProcessEnded(); }
int ControllerAreaScanPortal::getManualMovementFeedRate() const { return m_model->getManualMovementFeedRate(); }
float ControllerAreaScanPortal::getAbsolutePositionX() const { return m_model->getAbsolutePositionX(); }
float ControllerAreaScanPortal::getAbsolutePositionY() const { return m_model->getAbsolutePositionY(); }
float ControllerAreaScanPortal::getRelativeDistance() const { return m_model->getRelativeDistance(); }
float ControllerAreaScanPortal::getResetZeroPositionX() const { return m_model->getResetZeroPositionX(); }
float ControllerAreaScanPortal::getResetZeroPositionY() const { return m_model->getResetZeroPositionY(); }

