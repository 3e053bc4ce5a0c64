// Every G-code line sent fits Grbl's 128-byte receive buffer, newline
// included: the blanks and tabs Grbl throws away are not sent, and a line
// that would still not fit (79 characters Grbl keeps and many '/', which
// it ignores) is refused before the run (the file check's tests). The emulator
// drops what arrives while its buffer is full, as the firmware does.
#include <QBuffer>
#include <QtTest>

#include "PortalTestSupport.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "modules/portal/GrblProtocol.h"

using vxtest::spread;
using vxtest::wordsKeeping;

class TestLineFitsGrbl : public QObject {
    Q_OBJECT
private slots:
    // What the check counts is what goes out: the prepared line and its newline.
    void checkCountsTheBytesSent_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("bytes"); // of a refused line
        using Verdict = grbl::FileCheck::Verdict;
        const QByteArray kept79 = wordsKeeping(79);
        QTest::newRow("70 tabs among 79 characters") << spread(kept79, 70, '\t') << int(Verdict::Runs) << 0;
        QTest::newRow("spaces and tabs around comments")
            << "\t(a)\t" + spread(kept79, 60, ' ') + " \t(b)\t" << int(Verdict::Runs) << 0;
        QTest::newRow("48 '/': 128 bytes, the buffer full") << spread(kept79, 48, '/') << int(Verdict::Runs) << 0;
        QTest::newRow("49 '/': 129 bytes") << spread(kept79, 49, '/') << int(Verdict::LineTooLarge) << 129;
        QTest::newRow("49 '/' and tabs: 129 bytes")
            << spread(spread(kept79, 49, '/'), 30, '\t') << int(Verdict::LineTooLarge) << 129;
    }
    void checkCountsTheBytesSent()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, verdict);
        QFETCH(int, bytes);
        QByteArray content = "G21\n" + line + "\nM2\n";
        for (int chunk : {1, 7, 65536}) {
            QBuffer buffer(&content);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            const grbl::FileCheck check = grbl::checkGCodeFile(&buffer, chunk);
            QCOMPARE(int(check.verdict), verdict);
            QCOMPARE(check.line, bytes > 0 ? 2 : 0);
            QCOMPARE(check.bytes, bytes);
        }
        const auto prepared = grbl::prepareGCodeLine(line);
        QVERIFY(prepared.has_value());
        QVERIFY(!prepared->contains('\t') && !prepared->contains(' '));
        if (bytes > 0)
            QCOMPARE(prepared->size() + 1, bytes);
    }

    // Through the emulator's 128-byte buffer: the line arrives whole, as
    // Grbl keeps it, and the run reaches its end.
    void lineGoesOutWhole_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("sent");
        const QByteArray kept79 = wordsKeeping(79);
        QTest::newRow("70 tabs among 79 characters: 80 bytes") << spread(kept79, 70, '\t') << kept79;
        QTest::newRow("48 '/' and 40 tabs: 128 bytes")
            << spread(spread(kept79, 48, '/'), 40, '\t') << spread(kept79, 48, '/');
    }
    void lineGoesOutWhole()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, sent);
        QTemporaryDir dir;
        vxtest::PortalRig rig;
        QVERIFY(rig.connect());
        vxtest::FeedbackMessages messages(*rig.controller);
        const int before = rig.emulator.lines().size();
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "job.gcode", "G21\n" + line + "\nM2\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QCOMPARE(messages.all(), QStringList());
        QCOMPARE(rig.emulator.lines().mid(before), (QList<QByteArray>{"G21", sent, "M2"}));
        QCOMPARE(rig.emulator.droppedBytes(), 0);
        QCOMPARE(rig.emulator.machineX(), 1.0);
        QVERIFY(rig.controller->getIsProcessEnded());
    }

    // A command the program writes itself is held to the same bound.
    void commandThatCannotFitIsNotWritten()
    {
        vxtest::PortalRig rig;
        QVERIFY(rig.connect());
        const int logStart = rig.emulator.byteLog().size();
        QVERIFY(!rig.controller->sendCommand("G4P0" + QByteArray(124, '/'), true));
        QVERIFY(rig.controller->sendCommand("G4P0" + QByteArray(123, '/'), true));
        QCOMPARE(rig.emulator.byteLog().mid(logStart).replace('?', QByteArray()), "G4P0" + QByteArray(123, '/') + "\n");
        QCOMPARE(rig.emulator.droppedBytes(), 0);
    }
};

VX_REGISTER_TEST(TestLineFitsGrbl)
#include "tst_linefitsbuffer.moc"
