#pragma once
// Shared by the gantry tests: a controller connected to our Grbl emulator,
// G-code files in a temporary folder, and a capture of the module's log.
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "GrblEmulator.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "modules/portal/ModelAreaScanPortal.h"

namespace vxtest {

struct PortalRig {
    GrblEmulator emulator;
    std::unique_ptr<ControllerAreaScanPortal> controller;

    // Starts the emulator and a controller whose only port is the emulator's.
    // The controller starts from the program's own time limit: one that an
    // earlier test stored never reaches it (each test starts from an empty
    // settings store, SettingsStore.h).
    void create()
    {
        QVERIFY(emulator.start());
        controller = std::make_unique<ControllerAreaScanPortal>();
        QCOMPARE(controller->getExchangeTimeoutMs(), ModelAreaScanPortal::kDefaultExchangeTimeoutMs);
        controller->setSerialPortNameList({emulator.portName()});
        controller->setSerialPortDescriptionList({"Emulated Grbl"});
        controller->setSelectedSerialPortIndex(0);
        controller->setBootWaitMs(1000);
    }
    // Connects and waits for the first status report (Idle).
    void connect()
    {
        create();
        open();
        QTRY_COMPARE_WITH_TIMEOUT(controller->getStatusIndex(), 1, 30000);
    }
    // Connects to a Grbl with homing enabled that starts in its alarm (not
    // homed) and waits for that state; a homing cycle lasts homingMs.
    void connectUnhomed(int homingMs)
    {
        emulator.setHomingEnabled(true);
        emulator.setState("Alarm");
        emulator.setMotionMs(homingMs);
        create();
        open();
        QTRY_COMPARE_WITH_TIMEOUT(controller->getStatusIndex(), 2, 30000);
    }
    // Asks for the connection and waits until the device answered as Grbl.
    void open()
    {
        controller->setStartSerialPortConnection(true);
        QTRY_VERIFY_WITH_TIMEOUT(controller->getIsSerialPortOpen(), 30000);
        QVERIFY(controller->getIsDeviceIdentified());
    }
    ~PortalRig()
    {
        controller.reset();
        emulator.disappear();
    }
};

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
