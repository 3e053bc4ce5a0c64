// Under a real window manager: floating docks and tool bars of a restored
// layout stand where the user left them and above their window, in the X
// server's stacking of the root window's children (the manager's frames,
// and the windows that bypass it), after a start and when a module window
// opens again; what a layout stores is where the X server showed them,
// whatever Qt believed, also when a signal ends the program between the
// main window's show and its first expose, and for a floating dock the user
// closed before the end: shown again, it stands where it was closed.
// Without a window manager every window stands where it was mapped and the
// faults cannot show, so this
// class runs only in the CTest entry tst_shell_window_manager, which gives
// it an Xvfb of its own with openbox (cmake/run-under-window-manager.sh).
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <qpa/qwindowsysteminterface.h>
#include <sys/types.h>
#include <xcb/xcb.h>

#include "FloatingDrag.h"
#include "MainWindowSession.h"
#include "ScriptedUserDialogs.h"
#include "StoredDock.h"
#include "XServerView.h"
#include "TestMain.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "settings/AppSettings.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"
#include "shell/ViewMainWindow.h"

namespace {
using namespace vxtest::xserver;

using vxtest::StoredDock;
using vxtest::storedDock;
using vxtest::storedText;

// The shown main windows.
QList<QMainWindow *> shownMainWindows()
{
    QList<QMainWindow *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<QMainWindow *>(widget); window && window->isVisible())
            shown << window;
    return shown;
}

// The module window `open` opens: a shown main window that was not shown
// before (one a failed row left open is not it).
QMainWindow *openedBy(QAction *open)
{
    const QList<QMainWindow *> before = shownMainWindows();
    open->trigger();
    for (QMainWindow *window : shownMainWindows())
        if (!before.contains(window))
            return window;
    return nullptr;
}

// Qt's idea of `widget`'s place as Qt's X11 platform takes it from a
// ConfigureNotify read while the window manager has framed the window but
// not yet placed the frame: the frame's corner, (0, 0) here, kept until the
// window moves again. Under openbox a floated dock gets it in some runs,
// more often on a busy machine; here it gets it every time. The X server
// still shows the window where it stands.
void misplacedInQt(QWidget *widget)
{
    QWindow *window = widget->windowHandle();
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        window, QRect(QPoint(0, 0), window->geometry().size()));
}

// Floats `dock` as the user does: a double click on its title bar, or its
// title bar dragged onto the middle of `over`; dragged so, it keeps its
// docked height and would reach below the screen, and a window manager
// moves a window mapped so onto the screen: it is made half as high.
void floatDock(QDockWidget *dock, bool byDoubleClick, QWidget *over)
{
    if (byDoubleClick) {
        vxtest::doubleClickTitle(dock);
    } else {
        vxtest::dragBy(dock, vxtest::titleGrab(dock), over->mapToGlobal(over->rect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(dock->isFloating() && dock->isVisible(), kWaitMs);
        const QSize smaller(dock->width(), dock->height() / 2);
        dock->resize(smaller);
        QTRY_COMPARE_WITH_TIMEOUT(dock->size(), smaller, kWaitMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(dock->isFloating() && dock->isVisible(), kWaitMs);
}

// The window manager (openbox, whose process the CTest entry names) stopped
// while this lives: windows asked to map meanwhile are neither mapped nor
// exposed.
class WindowManagerStopped {
public:
    WindowManagerStopped() : m_pid(qEnvironmentVariableIntValue("VX_WINDOW_MANAGER_PID"))
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGSTOP);
    }
    ~WindowManagerStopped()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
    }
    WindowManagerStopped(const WindowManagerStopped &) = delete;
    WindowManagerStopped &operator=(const WindowManagerStopped &) = delete;

    // Once the process is stopped (its state in /proc/<pid>/stat).
    bool stopped() const
    {
        return m_pid > 0 && waitFor([this] {
                   QFile stat(QString("/proc/%1/stat").arg(m_pid));
                   if (!stat.open(QIODevice::ReadOnly))
                       return false;
                   const QByteArray text = stat.readAll();
                   const int end = text.lastIndexOf(')');
                   return end > 0 && text.mid(end + 2, 1) == "T";
               });
    }

private:
    pid_t m_pid;
};

// What a window manager sends a window at Alt+F4 (openbox does so for
// _NET_CLOSE_WINDOW too): a WM_PROTOCOLS client message naming
// WM_DELETE_WINDOW (ICCCM), through the X server.
bool sendDeleteWindow(QWidget *widget)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(widget->winId());
    message.type = atomNamed("WM_PROTOCOLS");
    message.data.data32[0] = atomNamed("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    if (message.type == XCB_ATOM_NONE || message.data.data32[0] == XCB_ATOM_NONE)
        return false;
    xcb_send_event(xServer(), 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    // A round trip: the server has passed the message on.
    std::free(xcb_get_input_focus_reply(xServer(), xcb_get_input_focus(xServer()), nullptr));
    return !xcb_connection_has_error(xServer());
}

// Closes a floating dock as the user does: Alt+F4 (the window manager's
// close request) or the close button on its title bar.
void closeDock(QDockWidget *dock, bool byAltF4)
{
    if (byAltF4) {
        QVERIFY(sendDeleteWindow(dock));
    } else {
        auto *button = dock->findChild<QAbstractButton *>("qt_dockwidget_closebutton");
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(dock->isHidden(), kWaitMs);
    QVERIFY(dock->isFloating() && !dock->toggleViewAction()->isChecked());
}

// Counts the close requests the window system sends a widget.
class CloseRequests : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous())
            ++count;
        return false;
    }
};
} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
public:
    static bool runsHere() { return qEnvironmentVariableIsSet("VX_WINDOW_MANAGER"); }

private slots:
    void initTestCase()
    {
        // SIGINT as a program started from a terminal has it (a shell
        // starts a background job with it ignored, and the program then
        // leaves it so).
        ::signal(SIGINT, SIG_DFL);
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QVERIFY2(!xcb_connection_has_error(xServer()), "the X server cannot be reached");
        QVERIFY2(windowManagerRuns(), "no window manager on this display: nothing here would be tested");
        App::instance()->setUpdateChecker([](bool) {});
    }
    void init() { m_fixture.begin(); }
    void cleanup()
    {
        const QString unexpected = m_fixture.end();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    }
    void cleanupTestCase() { App::instance()->setUpdateChecker(nullptr); }

    void mainWindowsFloatingAboveAfterStart_data();
    void mainWindowsFloatingAboveAfterStart();
    void signalBeforeFirstExposeKeepsFloatingDocks_data();
    void signalBeforeFirstExposeKeepsFloatingDocks();
    void moduleWindowsFloatingAboveWhenOpenedAgain_data();
    void moduleWindowsFloatingAboveWhenOpenedAgain();
    void closeRequestLeavesFixedDockFloating();
    void closedDockComesBackWhereItWas_data();
    void closedDockComesBackWhereItWas();
    void closedModuleDockComesBackWhereItWas_data();
    void closedModuleDockComesBackWhereItWas();

private:
    vxtest::MainWindowFixture m_fixture;
};

void TestWindowManager::mainWindowsFloatingAboveAfterStart_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::newRow("dock floated by a double click") << true;
    QTest::newRow("dock dragged out") << false;
}

void TestWindowManager::mainWindowsFloatingAboveAfterStart()
{
    QFETCH(bool, byDoubleClick);
    std::optional<QPoint> dockLeft;
    std::optional<QPoint> barLeft;
    QSize barSize;
    QRect menuShown;
    QString dockName;
    // The first run: the user floats the "Original" dock, drags the main
    // tool bar out and leaves by File > Exit, "Yes".
    Startup first(0);
    first.start();
    QPointer<ViewMainWindow> window = first.getControllerMainWindow()->getMainWindow();
    bool exited = false;
    QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(window, kWaitMs));
        QDockWidget *dock = vxtest::dockTitled(window, "Original");
        auto *bar = window->findChild<QToolBar *>("toolBarMain");
        QVERIFY(dock && bar);
        dockName = dock->objectName();
        QWidget *viewport = window->getGraphicsView()->viewport();
        floatDock(dock, byDoubleClick, viewport);
        if (QTest::currentTestFailed())
            return;
        const int handle = bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar);
        const QPoint barGrab(handle / 2, bar->height() / 2);
        vxtest::dragBy(bar, barGrab, viewport->mapToGlobal(viewport->rect().center()) + QPoint(300, 200) + barGrab);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isWindow() && bar->isVisible(), kWaitMs);
        // Mapped while the main window is shown: above it.
        dockLeft = placedAbove(dock, window);
        barLeft = placedAbove(bar, window);
        QVERIFY2(dockLeft && barLeft, qPrintable(stackingText({window, dock, bar})));
        barSize = bar->size();
        misplacedInQt(dock);
        QCOMPARE(dock->pos(), QPoint(0, 0));
        const std::optional<QPoint> windowShown = shownPlace(window);
        QVERIFY(windowShown);
        menuShown = window->menuBar()->geometry().translated(*windowShown);
        m_fixture.dialogs->buttons << QMessageBox::Yes;
        window->findChild<QAction *>("actionExit")->trigger();
        exited = true;
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(2 * kWaitMs);
    QCOMPARE(first.run(), 0);
    QVERIFY(exited);

    // Stored where the X server showed it, whatever Qt believed: never
    // over the menus it did not cover.
    const StoredDock stored = storedDock(vx::kApplication, dockName);
    QVERIFY2(stored.floating && stored.shown, qPrintable(storedText(stored)));
    QCOMPARE(placeText(stored.place.topLeft()), placeText(dockLeft));
    QVERIFY2(!stored.place.intersects(menuShown),
             qPrintable(storedText(stored) + " covers the menu bar at " + vxtest::toText(menuShown)));

    // The next start: both float where they were, above the main window.
    vxtest::Session session(*m_fixture.dialogs);
    window = session.window();
    QVERIFY(QTest::qWaitForWindowExposed(window, kWaitMs));
    QDockWidget *dock = vxtest::dockTitled(window, "Original");
    auto *bar = window->findChild<QToolBar *>("toolBarMain");
    const std::optional<QPoint> dockAgain = placedAbove(dock, window);
    const std::optional<QPoint> barAgain = placedAbove(bar, window);
    QVERIFY2(dockAgain && barAgain, qPrintable(stackingText({window, dock, bar})));
    QVERIFY(dock->isFloating() && dock->isVisible() && dock->toggleViewAction()->isChecked());
    QVERIFY(bar->isWindow() && bar->isVisible());
    QCOMPARE(placeText(dockAgain), placeText(dockLeft));
    // On a busy machine Qt sometimes moves a dropped tool bar back to where
    // it stood in the window, over the menus (its place taken from the
    // window manager's framing, as for a dock): stored so, it would hide
    // them at the next start, so the place it was seen at clear of them is
    // stored instead.
    if (QRect(*barLeft, barSize).intersects(menuShown))
        QVERIFY2(!QRect(*barAgain, bar->size()).intersects(menuShown),
                 qPrintable("tool bar at " + placeText(barAgain) + " over the menu bar at " +
                            vxtest::toText(menuShown)));
    else
        QCOMPARE(placeText(barAgain), placeText(barLeft));

    // Restore View Layout docks them again, where the layout as built has them.
    window->findChild<QAction *>("actionRestore_View_Layout")->trigger();
    QVERIFY(!dock->isFloating() && !bar->isWindow());
    QVERIFY(dock->isVisibleTo(window) && bar->isVisibleTo(window));
}

// A signal between the main window's show and its first expose (a session
// ending as the program starts; on a loaded machine the gap lasts seconds):
// the floating docks the restore holds back until the expose are the
// user's, stored shown where they were. The window manager is stopped
// meanwhile, so the expose cannot come first.
void TestWindowManager::signalBeforeFirstExposeKeepsFloatingDocks_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestWindowManager::signalBeforeFirstExposeKeepsFloatingDocks()
{
    QFETCH(int, signalNumber);
    QString dockName;
    {
        vxtest::Session session(*m_fixture.dialogs);
        ViewMainWindow *window = session.window();
        QVERIFY(QTest::qWaitForWindowExposed(window, kWaitMs));
        QDockWidget *dock = vxtest::dockTitled(window, "Original");
        QVERIFY(dock);
        dockName = dock->objectName();
        floatDock(dock, true, window);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(placedAbove(dock, window), qPrintable(stackingText({window, dock})));
        m_fixture.dialogs->buttons << QMessageBox::Yes;
        window->findChild<QAction *>("actionExit")->trigger();
    }
    const StoredDock left = storedDock(vx::kApplication, dockName);
    QVERIFY2(left.floating && left.shown, qPrintable(storedText(left)));

    {
        const WindowManagerStopped manager;
        QVERIFY2(manager.stopped(), "the window manager's process is not known or did not stop");
        Startup next(0);
        next.start();
        ViewMainWindow *window = next.getControllerMainWindow()->getMainWindow();
        QDockWidget *dock = window->findChild<QDockWidget *>(dockName);
        QVERIFY(window->isVisible() && window->windowHandle() && !window->windowHandle()->isExposed());
        QVERIFY2(dock->isFloating() && dock->isHidden(), "the restore holds the dock back until the expose");
        QTest::ignoreMessage(QtInfoMsg,
                             qPrintable(QString("%1: the main window's layout is saved; the program ends as after Exit")
                                            .arg(signalNumber == SIGHUP ? "SIGHUP" : "SIGTERM")));
        std::raise(signalNumber);
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(kWaitMs);
        QCOMPARE(next.run(), 0);
    }
    const StoredDock saved = storedDock(vx::kApplication, dockName);
    QCOMPARE(storedText(saved), storedText(left));

    vxtest::Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    QVERIFY(QTest::qWaitForWindowExposed(window, kWaitMs));
    QDockWidget *dock = window->findChild<QDockWidget *>(dockName);
    const std::optional<QPoint> place = placedAbove(dock, window);
    QVERIFY2(place, qPrintable(stackingText({window, dock})));
    QVERIFY(dock->isFloating() && dock->toggleViewAction()->isChecked());
    QCOMPARE(placeText(place), placeText(left.place.topLeft()));
}

// Each module window whose form has docks restores and stores its layout
// through the same helpers as the main window.
void TestWindowManager::moduleWindowsFloatingAboveWhenOpenedAgain_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dockName");
    QTest::addColumn<QString>("application"); // where the window keeps its layout
    // Whether closing the window asks first ("Yes" answers it).
    QTest::addColumn<bool>("asksToClose");
    QTest::addColumn<bool>("byDoubleClick");
    const struct {
        const char *name;
        const char *action;
        const char *dock;
        const char *application;
        bool asks;
    } modules[] = {
        {"image vectorizer", "actionImage_Vectorizer", "dockWidgetImageVectorizer", "Velorix-ImageVectorizer", false},
        {"camera calibration", "actionCamera_Calibration", "dockWidgetCameraCalibration", "Velorix-CameraCalibration",
         false},
        {"position markers", "actionImage_Stitching_With_Position_Markers", "dockWidget_general_options",
         "Velorix-AMIS", true},
    };
    for (const auto &module : modules)
        for (const bool byDoubleClick : {false, true})
            QTest::newRow(qPrintable(QString("%1, %2").arg(module.name, byDoubleClick ? "double click" : "drag")))
                << module.action << module.dock << module.application << module.asks << byDoubleClick;
}

void TestWindowManager::moduleWindowsFloatingAboveWhenOpenedAgain()
{
    QFETCH(QString, action);
    QFETCH(QString, dockName);
    QFETCH(QString, application);
    QFETCH(bool, asksToClose);
    QFETCH(bool, byDoubleClick);
    vxtest::Session session(*m_fixture.dialogs);
    ViewMainWindow *main = session.window();
    QVERIFY(QTest::qWaitForWindowExposed(main, kWaitMs));
    QAction *open = main->findChild<QAction *>(action);
    QVERIFY(open);

    // Opened, its dock floated, closed.
    QPointer<QMainWindow> module = openedBy(open);
    QVERIFY(module);
    QVERIFY(QTest::qWaitForWindowExposed(module, kWaitMs));
    auto *dock = module->findChild<QDockWidget *>(dockName);
    QVERIFY(dock && dock->isVisible());
    floatDock(dock, byDoubleClick, main->getGraphicsView()->viewport());
    if (QTest::currentTestFailed())
        return;
    const std::optional<QPoint> dockLeft = placedAbove(dock, module);
    QVERIFY2(dockLeft, qPrintable(stackingText({main, module, dock})));
    misplacedInQt(dock);
    QCOMPARE(dock->pos(), QPoint(0, 0));
    if (asksToClose)
        m_fixture.dialogs->buttons << QMessageBox::Yes;
    QVERIFY(module->close());
    QTRY_VERIFY_WITH_TIMEOUT(module.isNull(), kWaitMs);
    const StoredDock stored = storedDock(application, dockName);
    QVERIFY2(stored.floating && stored.shown, qPrintable(storedText(stored)));
    QCOMPARE(placeText(stored.place.topLeft()), placeText(dockLeft));

    // Opened again: the dock floats where it was, above its window.
    module = openedBy(open);
    QVERIFY(module);
    QVERIFY(QTest::qWaitForWindowExposed(module, kWaitMs));
    dock = module->findChild<QDockWidget *>(dockName);
    const std::optional<QPoint> dockAgain = placedAbove(dock, module);
    QVERIFY2(dockAgain, qPrintable(stackingText({main, module, dock})));
    QVERIFY(dock->isFloating() && dock->isVisible());
    QCOMPARE(placeText(dockAgain), placeText(dockLeft));
    if (asksToClose)
        m_fixture.dialogs->buttons << QMessageBox::Yes;
    QVERIFY(module->close());
    QTRY_VERIFY_WITH_TIMEOUT(module.isNull(), kWaitMs);
}

// A module's dock without a close button stays when the window system asks
// it to close (Alt+F4 while it floats): hidden, nothing would bring it back.
void TestWindowManager::closeRequestLeavesFixedDockFloating()
{
    vxtest::Session session(*m_fixture.dialogs);
    ViewMainWindow *main = session.window();
    QVERIFY(QTest::qWaitForWindowExposed(main, kWaitMs));
    QPointer<QMainWindow> module = openedBy(main->findChild<QAction *>("actionImage_Vectorizer"));
    QVERIFY(module);
    QVERIFY(QTest::qWaitForWindowExposed(module, kWaitMs));
    auto *dock = module->findChild<QDockWidget *>("dockWidgetImageVectorizer");
    QVERIFY(dock && !dock->features().testFlag(QDockWidget::DockWidgetClosable));
    floatDock(dock, true, module);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(placedAbove(dock, module), qPrintable(stackingText({main, module, dock})));

    CloseRequests requests;
    dock->installEventFilter(&requests);
    QVERIFY(sendDeleteWindow(dock));
    QTRY_VERIFY_WITH_TIMEOUT(requests.count > 0, kWaitMs);
    QVERIFY(dock->isFloating() && dock->isVisible());
    dock->removeEventFilter(&requests);
    QVERIFY(module->close());
    QTRY_VERIFY_WITH_TIMEOUT(module.isNull(), kWaitMs);
}

// A floated dock the user closed (Alt+F4 or its close button) before the
// program ended, by Exit or a signal: shown again at the next start (View >
// its name), it stands where it was closed, whatever Qt believed of its
// place; never over the main window's menus. Hidden, its place can no
// longer be asked of the X server.
void TestWindowManager::closedDockComesBackWhereItWas_data()
{
    QTest::addColumn<bool>("byAltF4");
    QTest::addColumn<int>("signalNumber"); // 0: File > Exit, "Yes"
    for (const bool byAltF4 : {true, false})
        for (const auto &way : {QPair<QString, int>("Exit", 0), QPair<QString, int>("SIGTERM", SIGTERM),
                                QPair<QString, int>("SIGHUP", SIGHUP), QPair<QString, int>("SIGINT", SIGINT)})
            QTest::newRow(qPrintable(QString("%1, then %2").arg(byAltF4 ? "Alt+F4" : "close button", way.first)))
                << byAltF4 << way.second;
}

void TestWindowManager::closedDockComesBackWhereItWas()
{
    QFETCH(bool, byAltF4);
    QFETCH(int, signalNumber);
    std::optional<QPoint> dockLeft;
    QRect menuShown;
    QString dockName;
    Startup first(0);
    first.start();
    QPointer<ViewMainWindow> window = first.getControllerMainWindow()->getMainWindow();
    bool ended = false;
    QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(window, kWaitMs));
        QDockWidget *dock = vxtest::dockTitled(window, "Original");
        QVERIFY(dock);
        dockName = dock->objectName();
        floatDock(dock, true, window);
        if (QTest::currentTestFailed())
            return;
        dockLeft = placedAbove(dock, window);
        QVERIFY2(dockLeft, qPrintable(stackingText({window, dock})));
        misplacedInQt(dock);
        QCOMPARE(dock->pos(), QPoint(0, 0));
        const std::optional<QPoint> windowShown = shownPlace(window);
        QVERIFY(windowShown);
        menuShown = window->menuBar()->geometry().translated(*windowShown);
        closeDock(dock, byAltF4);
        if (QTest::currentTestFailed())
            return;
        ended = true;
        if (signalNumber) {
            QTest::ignoreMessage(QtInfoMsg,
                                 qPrintable(QString("%1: the main window's layout is saved; the program ends as "
                                                    "after Exit")
                                                .arg(signalNumber == SIGHUP   ? "SIGHUP"
                                                     : signalNumber == SIGINT ? "SIGINT"
                                                                              : "SIGTERM")));
            std::raise(signalNumber);
        } else {
            m_fixture.dialogs->buttons << QMessageBox::Yes;
            window->findChild<QAction *>("actionExit")->trigger();
        }
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(2 * kWaitMs);
    QCOMPARE(first.run(), 0);
    QVERIFY(ended);

    const StoredDock stored = storedDock(vx::kApplication, dockName);
    QVERIFY2(stored.floating && !stored.shown, qPrintable(storedText(stored)));
    QCOMPARE(placeText(stored.place.topLeft()), placeText(dockLeft));
    QVERIFY2(!stored.place.intersects(menuShown),
             qPrintable(storedText(stored) + " covers the menu bar at " + vxtest::toText(menuShown)));

    // The next start: still closed; View > Original shows it where it was.
    vxtest::Session session(*m_fixture.dialogs);
    window = session.window();
    QVERIFY(QTest::qWaitForWindowExposed(window, kWaitMs));
    QDockWidget *dock = window->findChild<QDockWidget *>(dockName);
    QVERIFY(dock && dock->isFloating() && dock->isHidden());
    dock->toggleViewAction()->trigger();
    const std::optional<QPoint> dockAgain = placedAbove(dock, window);
    QVERIFY2(dockAgain, qPrintable(stackingText({window, dock})));
    QCOMPARE(placeText(dockAgain), placeText(dockLeft));
}

// The same in a module window whose dock can be closed: closed, then the
// window closed; opened again and the dock shown, it stands where it was.
void TestWindowManager::closedModuleDockComesBackWhereItWas_data()
{
    QTest::addColumn<bool>("byAltF4");
    QTest::newRow("camera calibration, Alt+F4") << true;
    QTest::newRow("camera calibration, close button") << false;
}

void TestWindowManager::closedModuleDockComesBackWhereItWas()
{
    QFETCH(bool, byAltF4);
    const QString dockName = "dockWidgetCameraCalibration";
    vxtest::Session session(*m_fixture.dialogs);
    ViewMainWindow *main = session.window();
    QVERIFY(QTest::qWaitForWindowExposed(main, kWaitMs));
    QAction *open = main->findChild<QAction *>("actionCamera_Calibration");
    QVERIFY(open);

    QPointer<QMainWindow> module = openedBy(open);
    QVERIFY(module);
    QVERIFY(QTest::qWaitForWindowExposed(module, kWaitMs));
    auto *dock = module->findChild<QDockWidget *>(dockName);
    QVERIFY(dock && dock->isVisible() && dock->features().testFlag(QDockWidget::DockWidgetClosable));
    floatDock(dock, true, module);
    if (QTest::currentTestFailed())
        return;
    const std::optional<QPoint> dockLeft = placedAbove(dock, module);
    QVERIFY2(dockLeft, qPrintable(stackingText({main, module, dock})));
    misplacedInQt(dock);
    const std::optional<QPoint> moduleShown = shownPlace(module);
    QVERIFY(moduleShown);
    const QRect menuShown = module->menuBar()->geometry().translated(*moduleShown);
    closeDock(dock, byAltF4);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(module->close());
    QTRY_VERIFY_WITH_TIMEOUT(module.isNull(), kWaitMs);
    const StoredDock stored = storedDock("Velorix-CameraCalibration", dockName);
    QVERIFY2(stored.floating && !stored.shown, qPrintable(storedText(stored)));
    QCOMPARE(placeText(stored.place.topLeft()), placeText(dockLeft));
    QVERIFY2(!stored.place.intersects(menuShown),
             qPrintable(storedText(stored) + " covers the menu bar at " + vxtest::toText(menuShown)));

    module = openedBy(open);
    QVERIFY(module);
    QVERIFY(QTest::qWaitForWindowExposed(module, kWaitMs));
    dock = module->findChild<QDockWidget *>(dockName);
    QVERIFY(dock && dock->isFloating() && dock->isHidden());
    dock->toggleViewAction()->trigger();
    const std::optional<QPoint> dockAgain = placedAbove(dock, module);
    QVERIFY2(dockAgain, qPrintable(stackingText({main, module, dock})));
    QCOMPARE(placeText(dockAgain), placeText(dockLeft));
    QVERIFY(module->close());
    QTRY_VERIFY_WITH_TIMEOUT(module.isNull(), kWaitMs);
}

VX_REGISTER_TEST(TestWindowManager)
#include "tst_windowmanager.moc"
