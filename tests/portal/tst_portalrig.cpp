// The gantry tests' rig never reaches a device of the machine the tests run
// on: the emulator's port is listed to the controller before the controller
// is built, the program's own listing and opening of the machine's serial
// ports and cameras are switched off for every test program, and a rig
// whose set-up failed says so, for its test to stop there.
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include "PortalTestSupport.h"
#include "TestMain.h"
#include "io/MachineDevices.h"

namespace {
// The machine's serial ports and cameras this process holds open (a
// pseudo-terminal, the tests' own peer, is none of them).
QStringList machineDevicesOpen()
{
    QStringList open;
    const QDir fds("/proc/self/fd");
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if ((target.startsWith("/dev/tty") && target != "/dev/tty") || target.startsWith("/dev/video"))
            open << target;
    }
    return open;
}
} // namespace

class TestPortalRig : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    // Every test program runs with the machine's devices switched off.
    void machineDevicesAreOffInTests()
    {
        QVERIFY(!qEnvironmentVariableIsEmpty("VELORIX_NO_MACHINE_DEVICES"));
        const int refused = vx::refusedMachineDeviceCount();
        ControllerAreaScanPortal::setPortLister({});
        {
            ControllerAreaScanPortal controller;
            QVERIFY(controller.getSerialPortNameList().isEmpty());
            // A listed name of a device of the machine is not opened either.
            controller.setSerialPortNameList({"/dev/ttyS0"});
            controller.setSelectedSerialPortIndex(0);
            controller.setStartSerialPortConnection(true);
            QVERIFY(!controller.getSerial());
            controller.setStartSerialPortConnection(false);
        }
        QCOMPARE(vx::refusedMachineDeviceCount() - refused, 2);
        QCOMPARE(machineDevicesOpen(), QStringList());
    }

    // The rig's check made to fail on purpose: the set-up says so, and the
    // test stops there. No connection is asked for, no port opened, nothing
    // written; the controller listed the emulator's port only, never the
    // machine's.
    void failedSetUpReachesNoDevice()
    {
        const int refused = vx::refusedMachineDeviceCount();
        vxtest::PortalRig rig;
        rig.expectedTimeoutMs = ModelAreaScanPortal::kDefaultExchangeTimeoutMs + 1;
        QVERIFY(!rig.connect());
        // No listing of the machine's ports was even attempted.
        QCOMPARE(vx::refusedMachineDeviceCount(), refused);
        QCOMPARE(rig.listings, 1);
        QCOMPARE(rig.controller->getSerialPortNameList(), QStringList{rig.emulator.portName()});
        QVERIFY(!rig.controller->getStartSerialPortConnection());
        QVERIFY(!rig.controller->getSerial());
        QCOMPARE(rig.controller->getLinkState(), LinkLifecycle::State::Disconnected);
        QVERIFY(!rig.emulator.isPortOpen());
        QVERIFY(rig.emulator.byteLog().isEmpty());
        QCOMPARE(machineDevicesOpen(), QStringList());
    }
};

VX_REGISTER_TEST(TestPortalRig)
#include "tst_portalrig.moc"
