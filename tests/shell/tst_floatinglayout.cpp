// The main window's floating docks and tool bars come back as the user
// left them: dragged out of the window by the mouse, they float, shown and
// where they were dropped, after Exit with "Yes" and the next start.
#include <QDockWidget>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <optional>

#include "FloatingDrag.h"
#include "MainWindowSession.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "settings/AppSettings.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"
#include "shell/ViewMainWindow.h"

using vxtest::dockTitled;
using vxtest::dragBy;
using vxtest::toText;

class TestFloatingLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The silent check at every start asks no tool.
        App::instance()->setUpdateChecker([](bool) {});
    }
    void init() { m_fixture.begin(); }
    void cleanup()
    {
        const QString unexpected = m_fixture.end();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    }
    void cleanupTestCase() { App::instance()->setUpdateChecker(nullptr); }

    void floatingDockAndBarSurviveExit();

private:
    vxtest::MainWindowFixture m_fixture;
};

void TestFloatingLayout::floatingDockAndBarSurviveExit()
{
    QRect dockLeft;
    QRect barLeft;
    // The first run, as main runs it: the user drags the dock and the bar
    // out inside the event loop and leaves by File > Exit, "Yes".
    Startup first(0);
    first.start();
    QPointer<ViewMainWindow> window = first.getControllerMainWindow()->getMainWindow();
    bool exited = false;
    QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QDockWidget *dock = dockTitled(window, "Original");
        auto *bar = window->findChild<QToolBar *>("toolBarMain");
        QVERIFY(dock && bar);
        QVERIFY(dock->isVisible() && !dock->isFloating() && bar->isVisible() && !bar->isWindow());

        // Dropped over the picture, far from every dock and tool bar area:
        // no place takes them there. The dock by its title bar, the bar by
        // its handle.
        QWidget *viewport = window->getGraphicsView()->viewport();
        const QPoint middle = viewport->mapToGlobal(viewport->rect().center());
        dragBy(dock, vxtest::titleGrab(dock), middle - QPoint(60, 80));
        const int handle = bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar);
        const QPoint barGrab(handle / 2, bar->height() / 2);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        dragBy(bar, barGrab, QPoint(screen.right() - bar->width() - 50, middle.y() + 60) + barGrab);
        QTRY_VERIFY(dock->isFloating() && dock->isVisible());
        QTRY_VERIFY(bar->isWindow() && bar->isVisible());
        // Floating, the dock keeps its docked size; the window manager moves
        // it by its frame to where it fits the screen (800 x 600 px here),
        // as Qt leaves only such a window where it was.
        dock->move(screen.topLeft() + QPoint(150, 100));
        QVERIFY2(screen.contains(dock->geometry()) && screen.contains(bar->geometry()),
                 qPrintable(QString("dock %1, bar %2").arg(toText(dock->geometry()), toText(bar->geometry()))));
        dockLeft = dock->geometry();
        barLeft = bar->geometry();

        m_fixture.dialogs->buttons << QMessageBox::Yes;
        window->findChild<QAction *>("actionExit")->trigger();
        exited = true;
    });
    // A loop that never ends fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    QCOMPARE(first.run(), 0);
    QVERIFY(exited);
    QVERIFY(window.isNull());
    QCOMPARE(m_fixture.dialogs->calls.size(), 1);
    QCOMPARE(m_fixture.dialogs->calls.last().text, QString("Are you sure you want to exit?"));

    // The next start.
    vxtest::Session session(*m_fixture.dialogs);
    window = session.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QDockWidget *dock = dockTitled(window, "Original");
    auto *bar = window->findChild<QToolBar *>("toolBarMain");
    QTRY_VERIFY(dock->isVisible());
    QVERIFY(dock->isFloating());
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(bar->isWindow());
    QCOMPARE(dock->geometry(), dockLeft);
    // Its size follows its buttons.
    QCOMPARE(bar->geometry().topLeft(), barLeft.topLeft());
}

VX_REGISTER_TEST(TestFloatingLayout)
#include "tst_floatinglayout.moc"
