// Roads to the main window's layout besides Exit and the next start: a
// SIGTERM or SIGHUP (a session ended without its session manager) or a
// SIGINT (Ctrl+C in the terminal) saves it as Exit does, without the
// question, also while What's New is open at the start; a further one while
// the program ends leaves the end whole (tst_endsignals.cpp follows the
// installed program's end to its last stage); every module window open
// at a signal ends as its own close ends it, without a question: its
// layout and its module's settings come back at the next start;
// Restore View Layout leaves the drawing tool bar to the drawing editor.
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <csignal>
#include <optional>

#include "MainWindowSession.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "modules/markers/ControllerArucoMarkerIS.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"
#include "shell/ViewMainWindow.h"

namespace {
QSettings store() { return QSettings(vx::kOrganisation, vx::kApplication); }

// Runs the program's loop; one that has not ended after a minute ends with 99, so a hang fails the row.
int runGuarded(Startup &program)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    return program.run();
}
} // namespace

class TestLayoutRoads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        App::instance()->setUpdateChecker([](bool) {});
        // As a program started from a terminal has it, whatever this one
        // was started with: a shell starts a background job with SIGINT
        // ignored, and the program then leaves it so.
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        ::sigaction(SIGINT, &byDefault, &m_interruptBefore);
    }
    void init() { m_fixture.begin(); }
    void cleanup()
    {
        ControllerArucoMarkerIS::setTemplateLoader({});
        const QString unexpected = m_fixture.end();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    }
    void cleanupTestCase()
    {
        ::sigaction(SIGINT, &m_interruptBefore, nullptr);
        App::instance()->setUpdateChecker(nullptr);
    }

    void signalSavesLayoutAsExit_data();
    void signalSavesLayoutAsExit();
    void signalDuringTheSplashEndsTheStart();
    void signalWhileEndingIsTakenAndLeft_data();
    void signalWhileEndingIsTakenAndLeft();
    void interruptIgnoredAtStartStaysIgnored();
    void signalEndsModuleWindows_data();
    void signalEndsModuleWindows();
    void restoreLeavesDrawingBarToEditor();

private:
    vxtest::MainWindowFixture m_fixture;
    struct sigaction m_interruptBefore {};
};

void TestLayoutRoads::signalSavesLayoutAsExit_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("when");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "in the event loop";
    QTest::newRow("SIGHUP") << int(SIGHUP) << "in the event loop";
    QTest::newRow("SIGINT") << int(SIGINT) << "in the event loop";
    QTest::newRow("SIGTERM before the event loop runs") << int(SIGTERM) << "before the event loop";
    // The main window stands; its controller is still being built.
    QTest::newRow("SIGTERM while What's New is open") << int(SIGTERM) << "in What's New";
}

void TestLayoutRoads::signalSavesLayoutAsExit()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, when);
    const char *name = signalNumber == SIGHUP ? "SIGHUP" : signalNumber == SIGINT ? "SIGINT" : "SIGTERM";
    QTest::ignoreMessage(QtInfoMsg,
                         qPrintable(QString("%1: the main window's layout is saved; the program ends as after Exit")
                                        .arg(name)));
    const auto hideMainBar = [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<ViewMainWindow *>(widget))
                window->findChild<QToolBar *>("toolBarMain")->hide();
    };
    if (when == "in What's New") {
        QSettings(vx::kOrganisation, "Velorix-WhatsNew").remove("lastSavedAppVersion");
        // The dialog's own loop takes the signal, which ends it.
        m_fixture.dialogs->dialogScripts << [signalNumber, hideMainBar](QDialog *) {
            hideMainBar();
            std::raise(signalNumber);
            QEventLoop loop;
            QTimer::singleShot(60000, &loop, [&loop] { loop.exit(99); });
            loop.exec();
            return int(QDialog::Rejected);
        };
    }
    {
        Startup first(0);
        first.start();
        QPointer<ViewMainWindow> window = first.getControllerMainWindow()->getMainWindow();
        hideMainBar();
        if (when == "before the event loop")
            std::raise(signalNumber);
        else if (when == "in the event loop")
            QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
        QCOMPARE(runGuarded(first), 0);
        QVERIFY(window.isNull());
    }
    QVERIFY2(m_fixture.dialogs->count("question") == 0, "a signal asks nothing");
    QCOMPARE(store().value("lastSavedAppVersion").toString(), App::getVersion());

    // The next start has the layout the signal saved (What's New seen).
    QSettings(vx::kOrganisation, "Velorix-WhatsNew").setValue("lastSavedAppVersion", App::getVersion());
    vxtest::Session session(*m_fixture.dialogs);
    QVERIFY(session.window()->findChild<QToolBar *>("toolBarMain")->isHidden());
}

// A signal while the splash shows (it lets events through): the start ends
// there, before a main window is built; no layout is saved, since the user
// had none yet.
void TestLayoutRoads::signalDuringTheSplashEndsTheStart()
{
    QTest::ignoreMessage(QtInfoMsg, "SIGTERM: the main window is not shown yet; the program ends as after Exit");
    // The silent update check runs just before the splash.
    App::instance()->setUpdateChecker([](bool) { std::raise(SIGTERM); });
    {
        Startup first(0);
        first.start();
        App::instance()->setUpdateChecker([](bool) {});
        QVERIFY(!first.getControllerMainWindow());
        QCOMPARE(first.run(), 0);
    }
    QVERIFY(store().value("lastSavedAppVersion").toString().isEmpty());
}

namespace {
// Records the signals that reach the handler in force before the program's.
volatile std::sig_atomic_t g_signalsAfterTheProgram = 0;
extern "C" void countSignal(int) { g_signalsAfterTheProgram = g_signalsAfterTheProgram + 1; }
} // namespace

// A second signal while the program ends (a session manager that sends one
// more, Ctrl+C pressed twice): ended at once, the program would leave its
// settings locked. It is taken and left; in the test, the handler in force
// before the program's, which stands for the default end, never sees it.
void TestLayoutRoads::signalWhileEndingIsTakenAndLeft_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestLayoutRoads::signalWhileEndingIsTakenAndLeft()
{
    QFETCH(int, signalNumber);
    struct sigaction counting {};
    counting.sa_handler = countSignal;
    sigemptyset(&counting.sa_mask);
    struct sigaction before {};
    ::sigaction(signalNumber, &counting, &before);
    g_signalsAfterTheProgram = 0;
    QTest::ignoreMessage(QtInfoMsg,
                         qPrintable(QString("%1: the main window's layout is saved; the program ends as after Exit")
                                        .arg(signalNumber == SIGINT ? "SIGINT" : "SIGTERM")));
    {
        Startup first(0);
        first.start();
        ViewMainWindow *window = first.getControllerMainWindow()->getMainWindow();
        // The next one comes while the end deletes the main window.
        connect(window, &QObject::destroyed, [signalNumber] { std::raise(signalNumber); });
        QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
        QCOMPARE(runGuarded(first), 0);
    }
    const int after = g_signalsAfterTheProgram;
    ::sigaction(signalNumber, &before, nullptr);
    QCOMPARE(after, 0);
    const QString file = store().fileName();
    QVERIFY2(!QFileInfo::exists(file + ".lock"), qPrintable(file + ".lock is left"));
    QCOMPARE(store().value("lastSavedAppVersion").toString(), App::getVersion());
}

// Started as a shell starts a background job, with SIGINT ignored: Ctrl+C
// meant for the script that started it leaves the program running. The
// SIGTERM raised after it is the first the program takes.
void TestLayoutRoads::interruptIgnoredAtStartStaysIgnored()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    ::sigaction(SIGINT, &ignore, &before);
    QTest::ignoreMessage(QtInfoMsg, "SIGTERM: the main window's layout is saved; the program ends as after Exit");
    {
        Startup first(0);
        first.start();
        QTimer::singleShot(0, [] {
            std::raise(SIGINT);
            std::raise(SIGTERM);
        });
        QCOMPARE(runGuarded(first), 0);
    }
    struct sigaction after {};
    ::sigaction(SIGINT, &before, &after);
    QVERIFY(after.sa_handler == SIG_IGN);
}

namespace {
// The module window `action` of the main window opens.
QMainWindow *openModule(ViewMainWindow *main, const char *action)
{
    QList<QWidget *> before = QApplication::topLevelWidgets();
    main->findChild<QAction *>(action)->trigger();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<QMainWindow *>(widget);
            window && window != main && window->isVisible() && !before.contains(widget))
            return window;
    return nullptr;
}

const QPoint kDockPlace(160, 220);
} // namespace

// A module window open when a signal comes: its dock floated and moved, a
// setting of its module changed. The signal ends it as its own close does,
// without a question, and the next start has both back.
void TestLayoutRoads::signalEndsModuleWindows_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("signalNumber");
    for (const char *module : {"vectorizer", "calibration", "position markers"})
        for (const int signalNumber : {int(SIGTERM), int(SIGHUP), int(SIGINT)})
            QTest::addRow("%s, %s", module,
                          signalNumber == SIGHUP ? "SIGHUP" : signalNumber == SIGINT ? "SIGINT" : "SIGTERM")
                << QString(module) << signalNumber;
}

void TestLayoutRoads::signalEndsModuleWindows()
{
    QFETCH(QString, module);
    QFETCH(int, signalNumber);
    const struct {
        const char *action;
        const char *dock;
    } windows[] = {{"actionImage_Vectorizer", "dockWidgetImageVectorizer"},
                   {"actionCamera_Calibration", "dockWidgetCameraCalibration"},
                   {"actionImage_Stitching_With_Position_Markers", "dockWidget_general_options"}};
    const int index = module == "vectorizer" ? 0 : module == "calibration" ? 1 : 2;
    const char *action = windows[index].action;
    const char *dockName = windows[index].dock;
    // No backend here: no templates.
    ControllerArucoMarkerIS::setTemplateLoader([] { return QVector<ModelArucoMarkerTemplate>(); });
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    const QString picture = pictures.filePath("board.jpg");
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QVERIFY(image.save(picture, "JPG"));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(": the module window \".*\" is ended$"));
    {
        Startup first(0);
        first.start();
        ViewMainWindow *main = first.getControllerMainWindow()->getMainWindow();
        QPointer<QMainWindow> window = openModule(main, action);
        QVERIFY(window);
        auto *dock = window->findChild<QDockWidget *>(dockName);
        QVERIFY(dock);
        dock->setFloating(true);
        dock->move(kDockPlace);
        if (module == "vectorizer") {
            window->findChild<QRadioButton *>("radioButtonClusteringBlackNWhite")->click();
            window->findChild<QSpinBox *>("spinBoxFilterSpeckle")->setValue(9);
        } else if (module == "calibration") {
            m_fixture.dialogs->fileNameLists << QStringList{picture};
            window->findChild<QAction *>("actionAdd_New_Images")->trigger();
        } else {
            window->findChild<QSpinBox *>("spinBox_video_frame_skip_by")->setValue(7);
        }
        QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
        QCOMPARE(runGuarded(first), 0);
        QVERIFY(window.isNull());
    }
    QCOMPARE(m_fixture.dialogs->count("question"), 0);

    vxtest::Session session(*m_fixture.dialogs);
    QPointer<QMainWindow> window = openModule(session.window(), action);
    QVERIFY(window);
    auto *dock = window->findChild<QDockWidget *>(dockName);
    QVERIFY(dock && dock->isFloating());
    // The store keeps a floating dock whole on the screen: its height moves it up.
    QCOMPARE(dock->x(), kDockPlace.x());
    if (module == "vectorizer") {
        QVERIFY(window->findChild<QRadioButton *>("radioButtonClusteringBlackNWhite")->isChecked());
        QCOMPARE(window->findChild<QSpinBox *>("spinBoxFilterSpeckle")->value(), 9);
    } else if (module == "calibration") {
        QCOMPARE(store().value("lastOpendPathOfModelCalibrationPictures").toString(), pictures.path());
    } else {
        QCOMPARE(window->findChild<QSpinBox *>("spinBox_video_frame_skip_by")->value(), 7);
        m_fixture.dialogs->buttons << QMessageBox::Yes;
    }
    QVERIFY(window->close());
}

void TestLayoutRoads::restoreLeavesDrawingBarToEditor()
{
    vxtest::Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    auto *bar = window->findChild<QToolBar *>("toolBarOpDrawing");
    QAction *restore = window->findChild<QAction *>("actionRestore_View_Layout");
    QVERIFY(bar && restore);
    QVERIFY(bar->isHidden());
    restore->trigger();
    QVERIFY2(bar->isHidden(), "drawing is off");
}

VX_REGISTER_TEST(TestLayoutRoads)
#include "tst_layoutroads.moc"
