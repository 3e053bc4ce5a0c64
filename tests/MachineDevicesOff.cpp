// A test program switches the machine's devices off by itself, whoever
// starts it (CTest's script or a developer by hand), for itself and for the
// programs it starts. Built into a program of each kind of main; CTest also
// runs it without the script's environment (tests/CMakeLists.txt).
#include <QProcessEnvironment>
#include <QtTest>
#include <algorithm>
#include <opencv2/videoio.hpp>
#include <opencv2/videoio/registry.hpp>

#include "TestMain.h"
#include "io/MachineDevices.h"

class TestMachineDevicesOff : public QObject {
    Q_OBJECT
private slots:
    void switchedOffForTheWholeProcess()
    {
        QVERIFY(!vx::machineDevicesAllowed("serial port or camera listed"));
        // What the programs it starts inherit.
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QVERIFY(!environment.value("VELORIX_NO_MACHINE_DEVICES").isEmpty());
        QCOMPARE(environment.value("OPENCV_VIDEOIO_PRIORITY_GPHOTO2"), QString("0"));
        // A video opened by name with CAP_ANY reaches no camera backend that
        // looks for a camera of that name among the machine's devices.
        QStringList names;
        for (const cv::VideoCaptureAPIs backend : cv::videoio_registry::getStreamBackends())
            names << QString::fromStdString(cv::videoio_registry::getBackendName(backend));
        QVERIFY2(!names.contains("GPHOTO2"), qPrintable(names.join(", ")));
    }
};

VX_REGISTER_TEST(TestMachineDevicesOff)
#include "MachineDevicesOff.moc"
