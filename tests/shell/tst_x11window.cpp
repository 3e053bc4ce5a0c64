// The installed program on a real X server (Xvfb, started and stopped here):
// its main window carries the title in WM_NAME as well as in _NET_WM_NAME,
// so tools and window lists that read only WM_NAME find it.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "BuildPaths.h"
#include "TestMain.h"
#include "shell/App.h"

namespace {
QString run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Ends a process this test started, and waits for it.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
} // namespace

class TestX11Window : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void wmNameIsTheTitle();
};

void TestX11Window::wmNameIsTheTitle()
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString xprop = QStandardPaths::findExecutable("xprop");
    const QString xwininfo = QStandardPaths::findExecutable("xwininfo");
    QVERIFY2(!xvfb.isEmpty() && !xprop.isEmpty() && !xwininfo.isEmpty(),
             "needs Xvfb and x11-utils (scripts/install-deps.sh installs them)");
    const QString program = vxpaths::binDir() + "/Velorix";
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));

    // A display of its own: Xvfb picks a free number and writes it to stdout.
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    QVERIFY2(server.waitForStarted(10000), qPrintable(server.errorString()));
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < 30000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(500);
        number += server.readAllStandardOutput();
    }
    const QString display = ":" + QString::fromLatin1(number).trimmed();
    QVERIFY2(number.contains('\n'), "Xvfb gave no display number");

    // Settings of its own, with What's New already seen for this version.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    {
        QSettings seen(config.filePath("BRELTAQ/Velorix-WhatsNew.conf"), QSettings::IniFormat);
        seen.setValue("lastSavedAppVersion", App::getVersion());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_CONFIG_HOME", config.path());
    environment.insert("VELORIX_STARTUP_PAUSE_MS", "0");
    QProcess velorix;
    velorix.setProcessEnvironment(environment);
    velorix.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    velorix.setStandardOutputFile(QProcess::nullDevice());
    velorix.start(program, QStringList());
    QVERIFY2(velorix.waitForStarted(10000), qPrintable(velorix.errorString()));

    // The main window is the top-level window Qt marks as maximised.
    QString properties;
    clock.restart();
    while (properties.isEmpty() && clock.elapsed() < 90000 && velorix.state() == QProcess::Running) {
        const QString tree = run(xwininfo, {"-root", "-children"}, environment);
        static const QRegularExpression idPattern("^\\s+(0x[0-9a-f]+)", QRegularExpression::MultilineOption);
        QRegularExpressionMatchIterator ids = idPattern.globalMatch(tree);
        while (ids.hasNext() && properties.isEmpty()) {
            const QString id = ids.next().captured(1);
            if (!run(xwininfo, {"-id", id}, environment).contains("IsViewable"))
                continue;
            const QString props = run(xprop, {"-id", id, "WM_CLASS", "WM_NAME", "_NET_WM_NAME", "_NET_WM_STATE"},
                                      environment);
            if (props.contains("\"Velorix\"") && props.contains("_NET_WM_STATE_MAXIMIZED_HORZ"))
                properties = props;
        }
        if (properties.isEmpty())
            QThread::msleep(200);
    }
    stop(velorix);
    stop(server);

    QVERIFY2(!properties.isEmpty(), "no maximised Velorix window appeared");
    QVERIFY2(properties.contains("_NET_WM_NAME(UTF8_STRING) = \"Velorix\""), qPrintable(properties));
    // Qt writes WM_NAME as Latin-1 text, or as compound text where the locale needs it.
    QVERIFY2(QRegularExpression("WM_NAME\\((STRING|COMPOUND_TEXT)\\) = \"Velorix\"").match(properties).hasMatch(),
             qPrintable(properties));
}

VX_REGISTER_TEST(TestX11Window)
#include "tst_x11window.moc"
