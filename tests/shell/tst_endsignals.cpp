// The installed program ended by a signal from outside: SIGTERM, SIGHUP
// and SIGINT (Ctrl+C in its terminal) save the layout as Exit does and end
// with status 0, and a further signal at any stage of the end (a session
// manager that sends one more, Ctrl+C pressed again) is taken and left: the
// end goes on whole, also once the program's objects are gone and only the
// settings kept in the process wait to be stored. The tests' own build of
// the program announces each stage of its end and waits there, so the
// further signal comes exactly at the stage the row names.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <csignal>
#include <signal.h>
#include <sys/types.h>

#include "ProgramHome.h"
#include "TestMain.h"
#include "shell/App.h"

namespace {
// The stages of the end after a signal, in order.
const QStringList kStages = {"layout saved",     "event loop ended", "signed out",          "main window deleted",
                             "pipeline deleted", "shut down",        "application deleted", "exit"};
const QByteArray kStagePrefix = "end stage: ";
// A bound only a runaway reaches.
constexpr int kWaitMs = 120000;

const char *signalName(int signalNumber)
{
    return signalNumber == SIGHUP ? "SIGHUP" : signalNumber == SIGINT ? "SIGINT" : "SIGTERM";
}

// The program as a terminal starts it: every signal with its default
// action, whatever this test program was started with (a shell starts a
// background job with SIGINT ignored, and the program keeps it so).
class TerminalProgram : public QProcess {
protected:
    void setupChildProcess() override
    {
        for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT})
            ::signal(signalNumber, SIG_DFL);
    }
};
} // namespace

class TestEndSignals : public QObject {
    Q_OBJECT
private slots:
    void signalEndsAsExit_data();
    void signalEndsAsExit();
    void shippedProgramAnnouncesNoStages();
};

void TestEndSignals::signalEndsAsExit_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second"); // 0: none
    QTest::addColumn<QString>("stage");
    for (const int first : {SIGTERM, SIGHUP, SIGINT})
        QTest::newRow(signalName(first)) << first << 0 << QString();
    // A second SIGTERM, and Ctrl+C pressed twice, at every stage.
    for (const int signalNumber : {SIGTERM, SIGINT})
        for (const QString &stage : kStages)
            QTest::newRow(qPrintable(QString("%1 again at \"%2\"").arg(signalName(signalNumber), stage)))
                << signalNumber << signalNumber << stage;
    QTest::newRow("SIGHUP, then SIGTERM at \"application deleted\"") << int(SIGHUP) << int(SIGTERM)
                                                                      << QString("application deleted");
}

void TestEndSignals::signalEndsAsExit()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, stage);

    const QString program = vxpaths::endStagesProgram();
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    ProgramHome home;
    QVERIFY(home.prepare());
    TerminalProgram velorix;
    home.start(velorix, home.environment(), program);
    QVERIFY2(velorix.waitForStarted(10000), qPrintable(velorix.errorString()));
    QVERIFY2(home.waitForTrace(velorix, kStartTrace), qPrintable(QString::fromLocal8Bit(velorix.readAll())));
    const auto pid = pid_t(velorix.processId());
    QCOMPARE(::kill(pid, first), 0);

    // Each stage is let go once announced; the row's stage after its signal.
    QByteArray output;
    QStringList reached;
    QElapsedTimer clock;
    clock.start();
    while (velorix.state() == QProcess::Running && clock.elapsed() < kWaitMs) {
        velorix.waitForReadyRead(200);
        output += velorix.readAll();
        int end = 0;
        while ((end = output.indexOf('\n')) >= 0) {
            const QByteArray line = output.left(end);
            output.remove(0, end + 1);
            if (!line.startsWith(kStagePrefix))
                continue;
            reached << QString::fromUtf8(line.mid(kStagePrefix.size()));
            if (second && reached.last() == stage)
                QCOMPARE(::kill(pid, second), 0);
            velorix.write("\n");
        }
    }
    if (velorix.state() != QProcess::NotRunning) {
        velorix.kill();
        velorix.waitForFinished(10000);
        QFAIL(qPrintable("still running after the stages " + reached.join(", ")));
    }
    const QString log = readAll(home.logPath());
    QVERIFY2(velorix.exitStatus() == QProcess::NormalExit,
             qPrintable(QString("ended by a signal after the stages %1\n%2").arg(reached.join(", "), log)));
    QCOMPARE(velorix.exitCode(), 0);
    QCOMPARE(reached, kStages);

    // Saved as after Exit, and the settings left whole and unlocked.
    QVERIFY2(log.contains(QString("%1: the main window's layout is saved; the program ends as after Exit")
                              .arg(signalName(first))),
             qPrintable(log));
    const QSettings stored(home.filePath("config/BRELTAQ/Velorix.conf"), QSettings::IniFormat);
    QCOMPARE(stored.status(), QSettings::NoError);
    QCOMPARE(stored.value("lastSavedAppVersion").toString(), App::getVersion());
    QVERIFY(!stored.value("lastViewLayoutWindowState").toByteArray().isEmpty());
    QDirIterator files(home.filePath("config"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QVERIFY2(!file.endsWith(".lock"), qPrintable(file + " is left"));
    }
}

// The installed program has no such stages: whatever its environment holds,
// its end neither announces them nor waits for its terminal.
void TestEndSignals::shippedProgramAnnouncesNoStages()
{
    QVERIFY2(QFileInfo(ProgramHome::program()).isExecutable(), qPrintable(ProgramHome::program()));
    ProgramHome home;
    QVERIFY(home.prepare());
    QProcessEnvironment environment = home.environment();
    environment.insert("VELORIX_END_STAGES", "1");
    TerminalProgram velorix;
    home.start(velorix, environment);
    QVERIFY2(velorix.waitForStarted(10000), qPrintable(velorix.errorString()));
    QVERIFY2(home.waitForTrace(velorix, kStartTrace), qPrintable(QString::fromLocal8Bit(velorix.readAll())));
    QCOMPARE(::kill(pid_t(velorix.processId()), SIGTERM), 0);
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (velorix.state() == QProcess::Running && !output.contains(kStagePrefix) && clock.elapsed() < kWaitMs) {
        velorix.waitForReadyRead(200);
        output += velorix.readAll();
    }
    output += velorix.readAll();
    if (velorix.state() != QProcess::NotRunning) {
        velorix.kill();
        velorix.waitForFinished(10000);
    }
    QVERIFY2(!output.contains(kStagePrefix), output.constData());
    QCOMPARE(velorix.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velorix.exitCode(), 0);
}

VX_REGISTER_TEST(TestEndSignals)
#include "tst_endsignals.moc"
