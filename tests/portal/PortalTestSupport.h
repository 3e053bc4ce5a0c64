#pragma once
// Shared by the gantry tests: a controller connected to our Grbl emulator,
// G-code files in a temporary folder, and a capture of the module's log.
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

#include "GrblEmulator.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "modules/portal/ModelAreaScanPortal.h"

// Test rows take the link's states as they are.
Q_DECLARE_METATYPE(LinkLifecycle::State)

namespace vxtest {

// A controller whose only port is the emulator's. Every step says whether
// it worked, for the test to check (QVERIFY(rig.connect())): a check that
// fails inside a helper only returns from the helper, and the test would go
// on without a rig. The emulator's port is listed to the controller before
// the controller is built, so that it never lists the machine's own.
struct PortalRig {
    GrblEmulator emulator;
    std::unique_ptr<ControllerAreaScanPortal> controller;
    // The port listings the controller asked for (each lists the emulator's port only).
    int listings = 0;
    // The time limit the controller must start from: the program's own, never
    // one an earlier test stored (each test starts from an empty settings
    // store, SettingsStore.h).
    int expectedTimeoutMs = ModelAreaScanPortal::kDefaultExchangeTimeoutMs;

    // Starts the emulator and a controller whose only port is the emulator's.
    [[nodiscard]] bool create()
    {
        if (!emulator.start()) {
            qWarning("PortalRig: the emulator did not start");
            return false;
        }
        const QString port = emulator.portName();
        ControllerAreaScanPortal::setPortLister([this, port] {
            ++listings;
            return QList<ControllerAreaScanPortal::PortInfo>{{port, "Emulated Grbl"}};
        });
        controller = std::make_unique<ControllerAreaScanPortal>();
        if (controller->getExchangeTimeoutMs() != expectedTimeoutMs) {
            qWarning("PortalRig: the controller starts with a time limit of %d ms, not %d ms",
                     controller->getExchangeTimeoutMs(), expectedTimeoutMs);
            return false;
        }
        controller->setSelectedSerialPortIndex(0);
        controller->setBootWaitMs(1000);
        return true;
    }
    // Connects and waits for the first status report (Idle).
    [[nodiscard]] bool connect() { return create() && open() && statusBecomes(1); }
    // Connects to a Grbl with homing enabled that starts in its alarm (not
    // homed) and waits for that state; a homing cycle lasts homingMs.
    [[nodiscard]] bool connectUnhomed(int homingMs)
    {
        emulator.setHomingEnabled(true);
        emulator.setState("Alarm");
        emulator.setMotionMs(homingMs);
        return create() && open() && statusBecomes(2);
    }
    // Asks for the connection and waits until the device answered as Grbl.
    [[nodiscard]] bool open()
    {
        controller->setStartSerialPortConnection(true);
        if (!QTest::qWaitFor([this] { return controller->getIsSerialPortOpen(); }, 30000)) {
            qWarning("PortalRig: the connection did not open");
            return false;
        }
        return controller->getIsDeviceIdentified();
    }
    [[nodiscard]] bool statusBecomes(int status)
    {
        if (QTest::qWaitFor([this, status] { return controller->getStatusIndex() == status; }, 30000))
            return true;
        qWarning("PortalRig: the gantry reports status %d, not %d", controller->getStatusIndex(), status);
        return false;
    }
    ~PortalRig()
    {
        controller.reset();
        ControllerAreaScanPortal::setPortLister({});
        emulator.disappear();
    }
};

// Calls act() once from the event loop, as a scan timer or a click does, as
// soon as when() holds; inside() while act() runs (and waits).
class CallWhen {
public:
    CallWhen(std::function<bool()> when, std::function<void()> act) : m_when(std::move(when)), m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_state != State::Before || !m_when())
                return;
            m_state = State::Inside;
            m_act();
            m_state = State::Done;
        });
        m_timer.start(5);
    }
    bool inside() const { return m_state == State::Inside; }
    bool done() const { return m_state == State::Done; }

private:
    enum class State { Before, Inside, Done };
    std::function<bool()> m_when;
    std::function<void()> m_act;
    State m_state = State::Before;
    QTimer m_timer;
};

// Jogs of 5 mm at F600 until Grbl's planner is full; false when it did not
// fill. With the emulator's motion stepped (or slow), the next jog then
// waits for its answer until the machine moves on.
[[nodiscard]] inline bool fillPlanner(PortalRig &rig)
{
    rig.controller->setRelativeDistance(5.0f);
    rig.controller->setManualMovementFeedRate(600);
    for (int jogs = 0; rig.emulator.plannedBlocks() < GrblEmulator::kPlannerBlocks && jogs < 40; ++jogs)
        rig.controller->moveToRelativeCordinates(3);
    return rig.emulator.plannedBlocks() == GrblEmulator::kPlannerBlocks;
}

// Connects to a machine that moves only as the test steps it.
[[nodiscard]] inline bool connectHeld(PortalRig &rig)
{
    rig.emulator.setSteppedMotion(true);
    rig.emulator.setMotionMs(1000);
    return rig.connect();
}

// Lets the machine go: it works its planner off at once.
inline void releaseMachine(GrblEmulator &emulator)
{
    emulator.setMotionMs(1);
    emulator.setSteppedMotion(false);
}

// A byte Grbl drops (from 0x80 up, no command): the fence below.
constexpr char kFence = '\xFE';

// Written to the port from outside the controller: once it has arrived at
// the emulator, everything the controller wrote before it has arrived too.
// The controller's flush of its port (after a reset) may discard a fence on
// its way: it is written again until one arrives.
[[nodiscard]] inline bool fence(GrblEmulator &emulator)
{
    const int before = emulator.countOf(kFence);
    for (int attempt = 0; attempt < 60; ++attempt) {
        const int fd = ::open(qPrintable(emulator.portName()), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, &kFence, 1) == 1;
        ::close(fd);
        if (written && emulator.waitFor([&] { return emulator.countOf(kFence) > before; }, 500))
            return true;
    }
    return false;
}

// What was written, without the status queries and fences.
inline QByteArray withoutQueries(QByteArray bytes)
{
    bytes.replace('?', QByteArray());
    bytes.replace(kFence, QByteArray());
    return bytes;
}

// A move to X1 written with `kept` characters Grbl keeps (kept >= 6).
inline QByteArray wordsKeeping(int kept) { return "G1X1." + QByteArray(kept - 5, '0'); }

// `words` with `count` copies of `filler` spread between its characters.
inline QByteArray spread(const QByteArray &words, int count, char filler)
{
    QByteArray line;
    for (int i = 0; i < words.size(); ++i) {
        line += words.at(i);
        const int before = count * i / words.size();
        const int after = count * (i + 1) / words.size();
        line += QByteArray(after - before, filler);
    }
    return line;
}

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

// The feedback messages the controller publishes while this lives (not the
// one it holds already).
class FeedbackMessages {
public:
    explicit FeedbackMessages(ControllerAreaScanPortal &controller)
        : m_subscription(controller.getObservableFeedBackMessage().subscribe(
              [this](const QString &message) { m_messages << message; }))
    {
        m_messages.clear();
    }
    ~FeedbackMessages() { m_subscription.unsubscribe(); }
    FeedbackMessages(const FeedbackMessages &) = delete;
    FeedbackMessages &operator=(const FeedbackMessages &) = delete;
    QStringList all() const { return m_messages; }

private:
    QStringList m_messages;
    rx::Subscription m_subscription;
};

// Records the module's log lines ("velorix.portal") while it lives.
class PortalLog {
public:
    PortalLog()
    {
        current() = this;
        m_previous = qInstallMessageHandler(&PortalLog::handler);
    }
    ~PortalLog()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    static PortalLog *&current()
    {
        static PortalLog *log = nullptr;
        return log;
    }
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        PortalLog *log = current();
        if (log && context.category && QByteArray(context.category) == "velorix.portal") {
            QMutexLocker lock(&log->m_mutex);
            log->m_lines << message;
        }
    }
    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace vxtest
