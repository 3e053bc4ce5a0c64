// Every G-code line sent fits Grbl's 128-byte receive buffer, newline
// included: the blanks and tabs Grbl throws away are not sent, and a line
// that would still not fit (79 characters Grbl keeps and many '/', which
// it ignores) is refused before the run, naming the line. The emulator
// drops what arrives while its buffer is full, as the firmware does.
#include <QBuffer>
#include <QtTest>

#include "PortalTestSupport.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "modules/portal/GrblProtocol.h"

namespace {
// A move to X1 written with `kept` characters (kept >= 6).
QByteArray wordsKeeping(int kept) { return "G1X1." + QByteArray(kept - 5, '0'); }

// `words` with `count` copies of `filler` spread between its characters.
QByteArray spread(const QByteArray &words, int count, char filler)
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
} // namespace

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
        rig.connect();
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

    // A line that cannot fit: no line of the file reaches Grbl, and the
    // user is told which line, in their language.
    void lineThatCannotFitIsRefusedBeforeTheRun_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text"); // %1: the path
        QTest::newRow("English") << "en"
                                 << "Line 2 of the G-code file \"%1\" goes out as 129 bytes besides its comments and "
                                    "blanks; Grbl's receive buffer holds 128.\nNo run was started.";
        QTest::newRow("German") << "de"
                                << "Zeile 2 der G-Code-Datei \"%1\" wird außer Kommentaren und Leerzeichen als 129 "
                                   "Bytes gesendet; der Empfangspuffer von Grbl fasst 128.\nEs wurde kein Lauf "
                                   "gestartet.";
    }
    void lineThatCannotFitIsRefusedBeforeTheRun()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        vxtest::WindowLanguage texts(language);
        QTemporaryDir dir;
        vxtest::PortalRig rig;
        rig.connect();
        vxtest::FeedbackMessages messages(*rig.controller);
        const int logStart = rig.emulator.byteLog().size();
        const QString path = vxtest::writeFile(
            dir, "job.gcode", "G21\n" + spread(spread(wordsKeeping(79), 49, '/'), 20, '\t') + " ; far\nM2\n");
        rig.controller->setSelectedGCodeFileNameNPath(path);
        rig.controller->runOrResume();
        QVERIFY(!rig.controller->isSenderRunning());
        QVERIFY(!rig.controller->getIsRunActive());
        QCOMPARE(messages.all(), QStringList{text.arg(path)});
        QCOMPARE(rig.emulator.byteLog().mid(logStart).replace('?', QByteArray()), QByteArray());
    }

    // A command the program writes itself is held to the same bound.
    void commandThatCannotFitIsNotWritten()
    {
        vxtest::PortalRig rig;
        rig.connect();
        const int logStart = rig.emulator.byteLog().size();
        QVERIFY(!rig.controller->sendCommand("G4P0" + QByteArray(124, '/'), true));
        QVERIFY(rig.controller->sendCommand("G4P0" + QByteArray(123, '/'), true));
        QCOMPARE(rig.emulator.byteLog().mid(logStart).replace('?', QByteArray()), "G4P0" + QByteArray(123, '/') + "\n");
        QCOMPARE(rig.emulator.droppedBytes(), 0);
    }
};

VX_REGISTER_TEST(TestLineFitsGrbl)
#include "tst_linefitsbuffer.moc"
