// The main window's floating docks and tool bars come back as the user
// left them: dragged out of the window by the mouse, they float, shown and
// where they were dropped, after Exit with "Yes" and the next start. A
// floating dock is never stored over the main window's menu bar, where it
// would hide the menus at the next start: the last place it was seen at
// clear of them is stored instead, or one just below them.
#include <QDockWidget>
#include <QMenuBar>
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
#include "StoredDock.h"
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
    void dockNeverStoredOverMenuBar_data();
    void dockNeverStoredOverMenuBar();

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

void TestFloatingLayout::dockNeverStoredOverMenuBar_data()
{
    QTest::addColumn<QString>("how");
    // Floated and seen clear of the menus, then moved over them: the place
    // seen before is stored, whether the dock is still shown or was closed.
    QTest::newRow("shown over the menu bar") << "shown";
    QTest::newRow("closed over the menu bar") << "closed";
    // Floated while hidden, over the menus, and never shown: no place seen.
    QTest::newRow("never shown, over the menu bar") << "never shown";
}

void TestFloatingLayout::dockNeverStoredOverMenuBar()
{
    QFETCH(QString, how);
    QRect menu;
    QRect expected;
    QString dockName;
    Startup first(0);
    first.start();
    QPointer<ViewMainWindow> window = first.getControllerMainWindow()->getMainWindow();
    QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QDockWidget *dock = dockTitled(window, "Original");
        QVERIFY(dock);
        dockName = dock->objectName();
        menu = QRect(window->menuBar()->mapToGlobal(QPoint(0, 0)), window->menuBar()->size());
        QVERIFY(!menu.isEmpty());
        if (how == "never shown") {
            dock->hide();
            dock->setFloating(true);
            dock->move(menu.topLeft() + QPoint(40, 0));
            QVERIFY(dock->isFloating() && dock->isHidden());
            expected = QRect(dock->geometry().x(), menu.bottom() + 1, dock->width(), dock->height());
        } else {
            vxtest::doubleClickTitle(dock);
            QTRY_VERIFY(dock->isFloating() && dock->isVisible());
            dock->move(menu.bottomLeft() + QPoint(150, 100));
            expected = dock->geometry();
            dock->move(menu.topLeft() + QPoint(40, 0));
            QVERIFY(dock->geometry().intersects(menu));
            if (how == "closed") {
                dock->close();
                QVERIFY(dock->isHidden());
            }
        }
        m_fixture.dialogs->buttons << QMessageBox::Yes;
        window->findChild<QAction *>("actionExit")->trigger();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    QCOMPARE(first.run(), 0);

    const vxtest::StoredDock stored = vxtest::storedDock(vx::kApplication, dockName);
    QVERIFY2(stored.floating, qPrintable(vxtest::storedText(stored)));
    QCOMPARE(stored.shown, how == "shown");
    QVERIFY2(!stored.place.intersects(menu),
             qPrintable(vxtest::storedText(stored) + " covers the menu bar at " + toText(menu)));
    QCOMPARE(toText(stored.place), toText(expected));
}

VX_REGISTER_TEST(TestFloatingLayout)
#include "tst_floatinglayout.moc"
