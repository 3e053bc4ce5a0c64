// Roads to the main window's layout besides Exit and the next start: a
// SIGTERM or SIGHUP (a session ended without its session manager) saves it
// as Exit does, without the question; Restore View Layout leaves the
// drawing tool bar to the drawing editor.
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
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"
#include "shell/ViewMainWindow.h"

namespace {
QSettings store() { return QSettings(vx::kOrganisation, vx::kApplication); }
} // namespace

class TestLayoutRoads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { App::instance()->setUpdateChecker([](bool) {}); }
    void init() { m_fixture.begin(); }
    void cleanup()
    {
        const QString unexpected = m_fixture.end();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    }
    void cleanupTestCase() { App::instance()->setUpdateChecker(nullptr); }

    void signalSavesLayoutAsExit_data();
    void signalSavesLayoutAsExit();
    void restoreLeavesDrawingBarToEditor();

private:
    vxtest::MainWindowFixture m_fixture;
};

void TestLayoutRoads::signalSavesLayoutAsExit_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("beforeTheLoop"); // sent before the event loop runs
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM before the event loop runs") << int(SIGTERM) << true;
}

void TestLayoutRoads::signalSavesLayoutAsExit()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, beforeTheLoop);
    const char *name = signalNumber == SIGHUP ? "SIGHUP" : "SIGTERM";
    QTest::ignoreMessage(QtInfoMsg,
                         qPrintable(QString("%1: the main window's layout is saved; the program ends as after Exit")
                                        .arg(name)));
    {
        Startup first(0);
        first.start();
        QPointer<ViewMainWindow> window = first.getControllerMainWindow()->getMainWindow();
        window->findChild<QToolBar *>("toolBarMain")->hide();
        if (beforeTheLoop)
            std::raise(signalNumber);
        else
            QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(60000);
        QCOMPARE(first.run(), 0);
        QVERIFY(window.isNull());
    }
    QVERIFY2(m_fixture.dialogs->calls.isEmpty(), "a signal asks nothing");
    QCOMPARE(store().value("lastSavedAppVersion").toString(), App::getVersion());

    // The next start has the layout the signal saved.
    vxtest::Session session(*m_fixture.dialogs);
    QVERIFY(session.window()->findChild<QToolBar *>("toolBarMain")->isHidden());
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
