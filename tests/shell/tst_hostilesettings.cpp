// Settings files that a damaged disk, another editor or another system can
// leave behind: the installed program starts with each of them, shows its
// main window and says in its log what it set aside. A list claiming a
// billion entries written with lone carriage returns, or with a quote left
// open across a line end, once ended every start before any window; a pipe
// in place of the settings file blocked it for ever; a long section name
// over many keys took more memory than there is.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "ProgramHome.h"
#include "StoredLayouts.h"
#include "TestMain.h"
#include "shell/App.h"

namespace {
const QByteArray kBillionList = R"(@Variant(\0\0\0\x9@\x18\0\0))";
} // namespace

class TestHostileSettings : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void programStarts_data();
    void programStarts();
    void storedLayoutCannotEndTheStart_data();
    void storedLayoutCannotEndTheStart();
};

void TestHostileSettings::programStarts_data()
{
    QTest::addColumn<QString>("file"); // below the configuration folder
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("logged");

    QTest::newRow("lone CR after a section") << "BRELTAQ/Velorix.conf"
                                             << "[General]\rbillionList=" + kBillionList + "\r" << "dropped from";
    QTest::newRow("quote open across the line end")
        << "BRELTAQ/Velorix.conf" << "billionList=\"x\n\", " + kBillionList + "\n" << "dropped from";
    QTest::newRow("organisation's fallback file")
        << "BRELTAQ.conf" << "[General]\rbillionList=" + kBillionList + "\r" << "dropped from";
    QTest::newRow("pipe in place of the settings file") << "BRELTAQ/Velorix.conf" << QByteArray() << "set aside";
    // Every key is kept with its section's name: gigabytes for this quarter
    // megabyte, once every start ended out of memory.
    QByteArray longSection = '[' + QByteArray(131072, 'a') + "]\n";
    for (int k = 0; k < 16000; ++k)
        longSection += 'k' + QByteArray::number(k) + "=\n";
    QTest::newRow("long section name over many keys")
        << "BRELTAQ/Velorix.conf" << longSection << "its keys are too long for its size - it is set aside";
}

void TestHostileSettings::programStarts()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, logged);

    QVERIFY2(QFileInfo(ProgramHome::program()).isExecutable(), qPrintable(ProgramHome::program()));
    ProgramHome home;
    QVERIFY(home.prepare());
    const QString path = home.filePath("config/" + file);
    if (content.isEmpty()) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    QProcess velorix;
    home.start(velorix, home.environment());
    QVERIFY2(velorix.waitForStarted(10000), qPrintable(velorix.errorString()));
    const QString logPath = home.logPath();
    const bool running = home.waitForTrace(velorix, kStartTrace);
    velorix.kill();
    velorix.waitForFinished(5000);
    const QString shown = QString::fromLocal8Bit(velorix.readAll());

    QVERIFY2(running, qPrintable(shown));
    QVERIFY2(readAll(logPath).contains(kStartTrace), qPrintable(shown));
    QVERIFY2(readAll(logPath).contains(logged), qPrintable(readAll(logPath)));
    QVERIFY(QFileInfo::exists(path + ".damaged"));
}

// A window layout of this version that the reader rightly takes (a sound
// @ByteArray) but Qt cannot: its first dock area numbered beyond the four
// there are once ended every start inside QMainWindow::restoreState. The
// program starts, says what it dropped, and does so only once.
void TestHostileSettings::storedLayoutCannotEndTheStart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    vxtest::LayoutWindow window;
    QTest::newRow("main window's state")
        << "lastViewLayoutWindowState"
        << vxtest::withDockAreaBeyondTheAreas(window.saveState(0));
    QTest::newRow("main window's geometry")
        << "lastViewLayoutGeometry" << vxtest::withField(window.saveGeometry(), 16, 0x7fffffff);
    // Sound in shape, but its normal rectangle 65,536 px tall: the window
    // came up 32,767 px tall, black, and was saved so again at every exit.
    QTest::newRow("main window's geometry far beyond the screen")
        << "lastViewLayoutGeometry" << vxtest::withField(window.saveGeometry(), 36, 65535);
}

void TestHostileSettings::storedLayoutCannotEndTheStart()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);

    ProgramHome home;
    QVERIFY(home.prepare());
    const QString path = home.filePath("config/BRELTAQ/Velorix.conf");
    {
        QSettings stored(path, QSettings::IniFormat);
        stored.setValue("lastSavedAppVersion", App::getVersion());
        stored.setValue(key, value);
    }
    const QString warning = QString("Stored setting %1=@ByteArray(").arg(key);
    // Written once the main window, whose layout is restored while it is
    // built, follows the picture: it sets the first raster layer.
    const QString windowTrace = "getObservableImageInViewIndex() index : 1";
    for (int start = 0; start < 2; ++start) {
        // Only this start's log is waited on.
        QFile::remove(home.logPath());
        QProcess velorix;
        home.start(velorix, home.environment());
        QVERIFY2(velorix.waitForStarted(10000), qPrintable(velorix.errorString()));
        const bool running = home.waitForTrace(velorix, windowTrace);
        velorix.kill();
        velorix.waitForFinished(5000);
        const QString log = readAll(home.logPath());
        QVERIFY2(running, qPrintable(QString::fromLocal8Bit(velorix.readAll()) + log));
        QVERIFY2(log.contains(windowTrace), qPrintable(log));
        // The first start drops the value; the next (its own log) finds
        // nothing to say.
        QCOMPARE(log.count(warning), start == 0 ? 1 : 0);
        QVERIFY(!QSettings(path, QSettings::IniFormat).contains(key));
    }
}

VX_REGISTER_TEST(TestHostileSettings)
#include "tst_hostilesettings.moc"
