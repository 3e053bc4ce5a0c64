// Where the program's message log goes: debug and info lines into the log
// file only, warnings into the file and onto the terminal, everything onto
// the terminal with VELORIX_VERBOSE; the installed program does the same
// with its start-up traces.
#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "ProgramHome.h"
#include "TestMain.h"
#include "shell/App.h"
#include "shell/DiagnosticsLog.h"

namespace {

QString readAll(std::FILE *stream)
{
    // Flushes pending writes and rewinds, so the whole stream is read from its start, in 4 KiB
    // chunks decoded as UTF-8.
    std::fflush(stream);
    std::rewind(stream);
    QByteArray bytes;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        bytes.append(buffer, int(n));
    return QString::fromUtf8(bytes);
}

} // namespace

class TestDiagnosticsLog : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    // Removed after every test, even a failed one, so a handler never outlives its test.
    void cleanup() { DiagnosticsLog::uninstall(); }

    void routesByType_data();
    void routesByType();
    void previousRunIsKept();
    void runningInstancesKeepTheirOwnFiles();
    void programKeepsTracesOffTheTerminal_data();
    void programKeepsTracesOffTheTerminal();
};

void TestDiagnosticsLog::routesByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<bool>("onTerminal");

    // Without verbose, only warnings and criticals reach the terminal; verbose adds debug and
    // info. Every row expects the text in the log file.
    QTest::newRow("debug") << int(QtDebugMsg) << false << false;
    QTest::newRow("info") << int(QtInfoMsg) << false << false;
    QTest::newRow("warning") << int(QtWarningMsg) << false << true;
    QTest::newRow("critical") << int(QtCriticalMsg) << false << true;
    QTest::newRow("debug, verbose") << int(QtDebugMsg) << true << true;
    QTest::newRow("info, verbose") << int(QtInfoMsg) << true << true;
}

void TestDiagnosticsLog::routesByType()
{
    QFETCH(int, type);
    QFETCH(bool, verbose);
    QFETCH(bool, onTerminal);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The "sub" directory does not exist yet, so install must create it.
    const QString logPath = dir.filePath("sub/Velorix.log");
    // A temporary file stands as the terminal so its output can be read back.
    std::FILE *terminal = std::tmpfile();
    QVERIFY(terminal);
    DiagnosticsLog::install(logPath, terminal, verbose);
    const QString text = "trace 42";
    switch (QtMsgType(type)) {
    case QtDebugMsg:
        qDebug().noquote() << text;
        break;
    case QtInfoMsg:
        qInfo().noquote() << text;
        break;
    case QtWarningMsg:
        qWarning().noquote() << text;
        break;
    default:
        qCritical().noquote() << text;
        break;
    }
    // Uninstalled before the reads, so the file is checked once the handler is gone.
    DiagnosticsLog::uninstall();

    QVERIFY2(readAll(logPath).contains(text), qPrintable(readAll(logPath)));
    const QString shown = readAll(terminal);
    std::fclose(terminal);
    QCOMPARE(shown.contains(text), onTerminal);
}

void TestDiagnosticsLog::previousRunIsKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString logPath = dir.filePath("Velorix.log");
    std::FILE *terminal = std::tmpfile();
    QVERIFY(terminal);
    DiagnosticsLog::install(logPath, terminal, false);
    qInfo("first run");
    // A second install on the same path moves the earlier file to ".1", so each file holds one
    // run.
    DiagnosticsLog::install(logPath, terminal, false);
    qInfo("second run");
    DiagnosticsLog::uninstall();
    std::fclose(terminal);

    QVERIFY(readAll(logPath).contains("second run"));
    QVERIFY(!readAll(logPath).contains("first run"));
    QVERIFY(readAll(logPath + ".1").contains("first run"));
}

void TestDiagnosticsLog::runningInstancesKeepTheirOwnFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString logPath = dir.filePath("Velorix.log");
    std::FILE *terminal = std::tmpfile();
    QVERIFY(terminal);
    // Another instance is running and writing Velorix.log.
    QLockFile first(logPath + ".lock");
    // tryLock(0) takes the lock without waiting, as the running first instance would.
    QVERIFY(first.tryLock(0));
    QFile firstLog(logPath);
    QVERIFY(firstLog.open(QIODevice::WriteOnly));
    firstLog.write("first instance\n");
    firstLog.flush();

    // With the lock held elsewhere, the log goes to "Velorix-2.log". Its second run moves that
    // file to "Velorix-2.log.1".
    DiagnosticsLog::install(logPath, terminal, false);
    qInfo("second instance");
    DiagnosticsLog::uninstall();
    DiagnosticsLog::install(logPath, terminal, false);
    qInfo("second instance, next run");
    DiagnosticsLog::uninstall();
    firstLog.write("first instance goes on\n");
    firstLog.close();
    first.unlock();
    // The first instance has ended: the next run takes its file.
    DiagnosticsLog::install(logPath, terminal, false);
    qInfo("third run");
    DiagnosticsLog::uninstall();
    std::fclose(terminal);

    const QString secondPath = dir.filePath("Velorix-2.log");
    QCOMPARE(readAll(logPath + ".1"), QString("first instance\nfirst instance goes on\n"));
    QVERIFY(readAll(logPath).contains("third run"));
    QVERIFY(readAll(secondPath).contains("second instance, next run"));
    QVERIFY(readAll(secondPath + ".1").contains("second instance"));
    QVERIFY(!readAll(secondPath + ".1").contains("next run"));
}

void TestDiagnosticsLog::programKeepsTracesOffTheTerminal_data()
{
    QTest::addColumn<QString>("verbose"); // VELORIX_VERBOSE, empty: unset
    QTest::addColumn<bool>("onTerminal");

    QTest::newRow("quiet") << QString() << false;
    QTest::newRow("verbose") << "1" << true;
}

void TestDiagnosticsLog::programKeepsTracesOffTheTerminal()
{
    QFETCH(QString, verbose);
    QFETCH(bool, onTerminal);

    QVERIFY2(QFileInfo(ProgramHome::program()).isExecutable(), qPrintable(ProgramHome::program()));
    ProgramHome home;
    QVERIFY(home.prepare());
    QProcessEnvironment environment = home.environment();
    // Drops any inherited value, so the quiet row really runs with the variable unset.
    environment.remove(DiagnosticsLog::kVerboseEnv);
    if (!verbose.isEmpty())
        environment.insert(DiagnosticsLog::kVerboseEnv, verbose);

    QProcess velorix;
    home.start(velorix, environment);
    QVERIFY2(velorix.waitForStarted(10000), qPrintable(velorix.errorString()));
    const QString logPath = home.logPath();
    // Each message goes to the log and then, when it goes there at all, to
    // the terminal, under one lock: once a later line stands in the log, the
    // start trace has reached the terminal if it ever will.
    const auto traceAndLaterLine = [&logPath] {
        const QString log = readAll(logPath);
        const int at = log.indexOf(kStartTrace);
        // The trace must be followed by a newline and at least one more character. For example, a
        // log ending "trace\n" gives false, while "trace\nx" gives true.
        return at >= 0 && log.indexOf('\n', at) >= 0 && log.indexOf('\n', at) + 1 < log.size();
    };
    QByteArray terminal;
    QElapsedTimer clock;
    clock.start();
    // Collects the process's output in waits of up to 200 ms. It stops once a later log line
    // exists, after 60 seconds, or when the process ends.
    while (!traceAndLaterLine() && clock.elapsed() < 60000 && velorix.state() == QProcess::Running) {
        if (velorix.waitForReadyRead(200))
            terminal += velorix.readAll();
    }
    QVERIFY2(traceAndLaterLine(), qPrintable(readAll(logPath)));
    // Killed rather than ended cleanly, since what the terminal got is already settled.
    velorix.kill();
    QVERIFY(velorix.waitForFinished(5000));
    // The rest of what the terminal got before the end.
    terminal += velorix.readAll();
    const QString shown = QString::fromLocal8Bit(terminal);
    // The trace must be on the terminal exactly when the row expects it.
    QVERIFY2(shown.contains(kStartTrace) == onTerminal, qPrintable(shown));
}

VX_REGISTER_TEST(TestDiagnosticsLog)
#include "tst_diagnosticslog.moc"
