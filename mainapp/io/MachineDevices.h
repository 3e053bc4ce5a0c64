#pragma once
// Whether the program may list and open the devices of the machine it runs
// on: serial ports (the gantry) and cameras. A test run switches them off
// for its whole process with the environment variable
// VELORIX_NO_MACHINE_DEVICES (any value but empty), so that no test lists,
// opens or writes a gantry or a camera of the computer it runs on; the tests
// bring their own (the Grbl emulator behind a pseudo-terminal, video files).
// Each use refused is logged and counted, for the tests to check.

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>

namespace vx {

inline std::atomic<int> &refusedMachineDeviceCount()
{
    static std::atomic<int> count{0};
    return count;
}

// False, logged and counted, while the machine's devices are switched off.
inline bool machineDevicesAllowed(const char *use)
{
    if (qEnvironmentVariableIsEmpty("VELORIX_NO_MACHINE_DEVICES"))
        return true;
    ++refusedMachineDeviceCount();
    qInfo().noquote() << "The machine's devices are switched off (VELORIX_NO_MACHINE_DEVICES): no" << use;
    return false;
}

// Whether the serial port `name` may be opened: any while the machine's
// devices are on; otherwise only a pseudo-terminal (a test's own peer) or a
// name that is no device at all (it fails to open as usual). Judged by the
// file the name leads to: "/dev/pts/../ttyS0", or a link to a port, is that
// port; a name that leads nowhere, by its path without "..".
inline bool mayOpenSerialPort(const QByteArray &name)
{
    const QFileInfo given(QFile::decodeName(name));
    QString path = given.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(given.absoluteFilePath());
    if (path.startsWith(QLatin1String("/dev/pts/")) || !path.startsWith(QLatin1String("/dev/")))
        return true;
    return machineDevicesAllowed("serial port opened");
}

} // namespace vx
