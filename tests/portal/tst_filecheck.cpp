// A G-code file that Grbl would refuse is refused before the run, so that
// no line of it moves the machine: a line longer than Grbl's line buffer
// (counted as Grbl counts: comments, blanks and '/' left out), one that
// would not fit its receive buffer as sent, a character
// Grbl would act on (a no-break space named as U+00A0). A line holding only
// the tape marker "%" is left out, and the run goes through.
#include <QtTest>

#include "PortalTestSupport.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"

using vxtest::spread;
using vxtest::wordsKeeping;

class TestFileCheck : public QObject {
    Q_OBJECT
private slots:
    // The model stores its time limit and positions when it goes: each
    // function starts from an empty settings store.
    void init() { vxtest::clearSettingsStore(); }
    void refusedBeforeTheRun_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text"); // %1: the path
        const QByteArray before = "G21\nG1 X1 ; start\n";
        QTest::newRow("80 characters in line 3")
            << "en" << before + wordsKeeping(80) + "\nM2\n"
            << "Line 3 of the G-code file \"%1\" holds 80 characters besides its comments and blanks; Grbl reads "
               "at most 79.\nNo run was started.";
        QTest::newRow("80 characters among comments, blanks and '/'")
            << "en" << before + "(a) " + wordsKeeping(40) + " /(b) " + wordsKeeping(40) + " ; c\n"
            << "Line 3 of the G-code file \"%1\" holds 80 characters besides its comments and blanks; Grbl reads "
               "at most 79.\nNo run was started.";
        QTest::newRow("German") << "de" << before + wordsKeeping(120) + "\n"
                                << "Zeile 3 der G-Code-Datei \"%1\" enthält außer Kommentaren und Leerzeichen 120 "
                                   "Zeichen; Grbl liest höchstens 79.\nEs wurde kein Lauf gestartet.";
        // 79 kept characters, 49 '/' and 20 tabs: the tabs are not sent, the
        // '/' are, and the line still does not fit Grbl's receive buffer.
        const QByteArray tooLarge = "G21\n" + spread(spread(wordsKeeping(79), 49, '/'), 20, '\t') + " ; far\nM2\n";
        QTest::newRow("129 bytes sent") << "en" << tooLarge
                                        << "Line 2 of the G-code file \"%1\" goes out as 129 bytes besides its comments "
                                           "and blanks; Grbl's receive buffer holds 128.\nNo run was started.";
        QTest::newRow("129 bytes sent, German")
            << "de" << tooLarge
            << "Zeile 2 der G-Code-Datei \"%1\" wird außer Kommentaren und Leerzeichen als 129 Bytes gesendet; der "
               "Empfangspuffer von Grbl fasst 128.\nEs wurde kein Lauf gestartet.";
        QTest::newRow("no-break space")
            << "en" << QByteArray("G1 X1\xC2\xA0Y2\n")
            << "Line 1 of the G-code file \"%1\" holds \"U+00A0\", which Grbl would take as a command.\nNo run was "
               "started.";
    }
    void refusedBeforeTheRun()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        vxtest::WindowLanguage texts(language);
        QTemporaryDir dir;
        vxtest::PortalRig rig;
        QVERIFY(rig.connect());
        vxtest::FeedbackMessages messages(*rig.controller);
        const int logStart = rig.emulator.byteLog().size();
        const QString path = vxtest::writeFile(dir, "job.gcode", content);
        rig.controller->setSelectedGCodeFileNameNPath(path);
        rig.controller->runOrResume();
        QVERIFY(!rig.controller->isSenderRunning());
        QVERIFY(!rig.controller->getIsRunActive());
        QCOMPARE(messages.all(), QStringList{text.arg(path)});
        QCOMPARE(rig.emulator.byteLog().mid(logStart).replace('?', QByteArray()), QByteArray());
    }

    // As Grbl counts: 79 characters kept run; comments, blanks and '/' do
    // not count. The emulator reads the line as Grbl does and answers it.
    void longestLineRuns()
    {
        QTemporaryDir dir;
        vxtest::PortalRig rig;
        QVERIFY(rig.connect());
        vxtest::FeedbackMessages messages(*rig.controller);
        const QByteArray longest = wordsKeeping(79);
        const int before = rig.emulator.lines().size();
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(
            dir, "job.gcode", "(first) " + longest.left(40) + "  / " + longest.mid(40) + " (last)\nM2\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(20000));
        QCOMPARE(messages.all(), QStringList());
        QCOMPARE(rig.emulator.lines().mid(before), (QList<QByteArray>{longest.left(40) + "/" + longest.mid(40), "M2"}));
        QVERIFY(rig.controller->getIsProcessEnded());
    }

    // The tape marker first and last, as CAM programs write it: left out;
    // the run reaches its end.
    void tapeMarkerIsLeftOut()
    {
        QTemporaryDir dir;
        vxtest::PortalRig rig;
        rig.emulator.setMotionMs(15);
        QVERIFY(rig.connect());
        vxtest::FeedbackMessages messages(*rig.controller);
        const int before = rig.emulator.lines().size();
        rig.controller->setSelectedGCodeFileNameNPath(
            vxtest::writeFile(dir, "job.gcode", "%\r\n(part 1000)\r\nG1 X5 F600\r\n % ; tape\r\nG1 Y5\r\nM2\r\n%\r\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(20000));
        QCOMPARE(messages.all(), QStringList());
        QCOMPARE(rig.emulator.lines().mid(before), (QList<QByteArray>{"G1X5F600", "G1Y5", "M2"}));
        QCOMPARE(rig.emulator.machineX(), 5.0);
        QCOMPARE(rig.emulator.machineY(), 5.0);
        QVERIFY(rig.controller->getIsProcessEnded());
    }
};

VX_REGISTER_TEST(TestFileCheck)
#include "tst_filecheck.moc"
