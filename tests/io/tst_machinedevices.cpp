// The serial ports a test program may open while the machine's devices are
// switched off: judged by the file a name leads to, not by how it is
// written, so that no detour through the pseudo-terminals' folder and no
// link reaches a port of the machine.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <pty.h>
#include <unistd.h>

#include "TestMain.h"
#include "io/MachineDevices.h"

class TestMachineDevices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCOMPARE(openpty(&m_master, &m_slave, nullptr, nullptr, nullptr), 0);
        char name[256] = {};
        QCOMPARE(ttyname_r(m_slave, name, sizeof name), 0);
        m_pty = name;
        QVERIFY2(m_pty.startsWith("/dev/pts/"), m_pty.constData());
        QVERIFY(QFile::link("/dev/null", m_dir.filePath("device")));
        QVERIFY(QFile::link("/dev/pts/../null", m_dir.filePath("detour")));
        QVERIFY(QFile::link(QString::fromLocal8Bit(m_pty), m_dir.filePath("pty")));
    }
    void cleanupTestCase()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    // Allowed: the tests' own pseudo-terminals, and names that are no device
    // at all (they fail to open as usual). Refused, and counted: everything
    // else under /dev, whether there or not.
    void serialPortByTheFileItLeadsTo_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("allowed");
        const QByteArray dir = QFile::encodeName(m_dir.path());
        const QByteArray ptyNumber = m_pty.mid(int(qstrlen("/dev/pts/")));
        QTest::newRow("port of the machine") << QByteArray("/dev/ttyS0") << false;
        QTest::newRow("out of the pseudo-terminals' folder") << QByteArray("/dev/pts/../ttyS0") << false;
        QTest::newRow("out of it to a device that is there") << QByteArray("/dev/pts/../null") << false;
        QTest::newRow("doubled leading slash") << QByteArray("//dev/ttyS0") << false;
        QTest::newRow("link to a device") << dir + "/device" << false;
        QTest::newRow("link out of the pseudo-terminals' folder") << dir + "/detour" << false;
        QTest::newRow("device not there") << QByteArray("/dev/ttyVX404") << false;
        QTest::newRow("out of it to a device not there") << QByteArray("/dev/pts/../ttyVX404") << false;
        QTest::newRow("doubled slash to a device not there") << QByteArray("//dev//ttyVX404") << false;
        QTest::newRow("pseudo-terminal") << m_pty << true;
        QTest::newRow("pseudo-terminal by a detour") << "/dev/pts/../pts/" + ptyNumber << true;
        QTest::newRow("link to a pseudo-terminal") << dir + "/pty" << true;
        QTest::newRow("pseudo-terminal not there") << QByteArray("/dev/pts/999999") << true;
        QTest::newRow("file not there") << dir + "/missing" << true;
    }
    void serialPortByTheFileItLeadsTo()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, allowed);
        const int refused = vx::refusedMachineDeviceCount();
        QCOMPARE(vx::mayOpenSerialPort(name), allowed);
        QCOMPARE(vx::refusedMachineDeviceCount() - refused, allowed ? 0 : 1);
    }

private:
    QTemporaryDir m_dir;
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_pty;
};

VX_REGISTER_TEST(TestMachineDevices)
#include "tst_machinedevices.moc"
