// Under a real window manager: floating docks and tool bars of a restored
// layout stand where they were and above their window, in the X server's
// stacking of the root window's children (the manager's frames, and the
// windows that bypass it), after a start and when a module window opens again. Without a
// window manager every window stands where it was mapped and the fault
// cannot show, so this class runs only in the CTest entry
// tst_shell_window_manager, which gives it an Xvfb of its own with openbox
// (cmake/run-under-window-manager.sh).
#include <QApplication>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <functional>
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

namespace {
// A bound only a runaway reaches. The window manager answers within
// milliseconds on an idle machine; on one far busier than its cores, it, the
// X server and every look at the stacking (a few programs each) wait their
// turn, and one look can take seconds.
constexpr int kWaitMs = 120000;

QString run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), arguments);
    if (!process.waitForFinished(kWaitMs))
        return QString();
    return QString::fromLatin1(process.readAllStandardOutput());
}

bool windowManagerRuns() { return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id #"); }

WId idAfter(const QString &text, const QString &label)
{
    const QRegularExpression pattern(QRegularExpression::escape(label) + "\\s*(0x[0-9a-fA-F]+)");
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? WId(match.captured(1).toULongLong(nullptr, 16)) : 0;
}

// The child of the root window that holds `id`: the window manager's frame
// of a managed window, the window itself when it bypasses the manager (a
// floating tool bar restored from a layout does). 0 while not known.
WId rootChildOf(WId id)
{
    for (int depth = 0; depth < 16 && id; ++depth) {
        const QString text = run("xwininfo", {"-tree", "-id", QString("0x%1").arg(id, 0, 16)});
        const WId root = idAfter(text, "Root window id:");
        const WId parent = idAfter(text, "Parent window id:");
        if (!root || !parent)
            return 0;
        if (parent == root)
            return id;
        id = parent;
    }
    return 0;
}

// The children of the root window as the X server stacks them, bottom first:
// what the user sees, for managed and unmanaged windows alike.
QList<WId> stackingOrder()
{
    const QString text = run("xwininfo", {"-root", "-children"});
    QList<WId> order;
    static const QRegularExpression child("^\\s+(0x[0-9a-fA-F]+) ", QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator children = child.globalMatch(text.mid(text.indexOf("children")));
    while (children.hasNext())
        order.prepend(WId(children.next().captured(1).toULongLong(nullptr, 16)));
    return order;
}

// Whether the window manager has taken `widget` (a frame of its own
// around it), or the widget bypasses it.
WId shownTopLevel(QWidget *widget)
{
    const WId top = rootChildOf(widget->winId());
    const bool managed = top && top != widget->winId();
    return managed || (top && widget->windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) ? top : 0;
}

// Whether the X server stacks `floating` above `window`, once the window
// manager has taken `window`.
bool standsAbove(QWidget *floating, QWidget *window)
{
    const WId below = shownTopLevel(window);
    const WId above = shownTopLevel(floating);
    const QList<WId> order = stackingOrder();
    return below && above && order.indexOf(above) > order.indexOf(below) && order.indexOf(below) >= 0;
}

// Until `condition` holds or kWaitMs have passed. Each look at the stacking
// runs a few programs, so QTRY's count of its own steps would wait far longer.
bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(kWaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

QString stackingText(const QList<QWidget *> &known)
{
    QStringList names;
    QList<QPair<WId, QString>> tops;
    for (QWidget *widget : known)
        tops << qMakePair(rootChildOf(widget->winId()), widget->windowTitle());
    for (WId id : stackingOrder())
        for (const auto &top : tops)
            if (top.first == id)
                names << QString("%1 (0x%2)").arg(top.second).arg(id, 0, 16);
    return "stacking, bottom first: " + names.join(", ");
}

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
} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
public:
    static bool runsHere() { return qEnvironmentVariableIsSet("VX_WINDOW_MANAGER"); }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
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

    void mainWindowsFloatingAboveAfterStart();
    void moduleWindowsFloatingAboveWhenOpenedAgain_data();
    void moduleWindowsFloatingAboveWhenOpenedAgain();

private:
    vxtest::MainWindowFixture m_fixture;
};

void TestWindowManager::mainWindowsFloatingAboveAfterStart()
{
    QRect dockLeft;
    QRect barLeft;
    // The first run: the user drags the "Original" dock and the main tool
    // bar out and leaves by File > Exit, "Yes".
    Startup first(0);
    first.start();
    QPointer<ViewMainWindow> window = first.getControllerMainWindow()->getMainWindow();
    bool exited = false;
    QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(window, kWaitMs));
        QDockWidget *dock = vxtest::dockTitled(window, "Original");
        auto *bar = window->findChild<QToolBar *>("toolBarMain");
        QVERIFY(dock && bar);
        QWidget *viewport = window->getGraphicsView()->viewport();
        const QPoint middle = viewport->mapToGlobal(viewport->rect().center());
        vxtest::dragBy(dock, QPoint(dock->width() / 3, dock->fontMetrics().height() / 2 + 2), middle);
        const int handle = bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar);
        const QPoint barGrab(handle / 2, bar->height() / 2);
        vxtest::dragBy(bar, barGrab, middle + QPoint(300, 200) + barGrab);
        QTRY_VERIFY_WITH_TIMEOUT(dock->isFloating() && dock->isVisible(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isWindow() && bar->isVisible(), kWaitMs);
        // Floated at its docked height it would reach below the screen, and
        // the window manager moves a window mapped so onto the screen.
        const QSize smaller(dock->width(), dock->height() / 2);
        dock->resize(smaller);
        QTRY_COMPARE_WITH_TIMEOUT(dock->size(), smaller, kWaitMs);
        // Mapped while the main window is shown: above it.
        QVERIFY2(waitFor([&] { return standsAbove(dock, window) && standsAbove(bar, window); }), qPrintable(stackingText({window, dock, bar})));
        dockLeft = dock->geometry();
        barLeft = bar->geometry();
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

    // The next start: both float where they were, above the main window.
    vxtest::Session session(*m_fixture.dialogs);
    window = session.window();
    QVERIFY(QTest::qWaitForWindowExposed(window, kWaitMs));
    QDockWidget *dock = vxtest::dockTitled(window, "Original");
    auto *bar = window->findChild<QToolBar *>("toolBarMain");
    QVERIFY2(waitFor([&] { return standsAbove(dock, window) && standsAbove(bar, window); }), qPrintable(stackingText({window, dock, bar})));
    QVERIFY(dock->isFloating() && dock->isVisible() && dock->toggleViewAction()->isChecked());
    QVERIFY(bar->isWindow() && bar->isVisible());
    QCOMPARE(vxtest::toText(dock->geometry()), vxtest::toText(dockLeft));
    QCOMPARE(bar->geometry().topLeft(), barLeft.topLeft());

    // Restore View Layout docks them again, where the layout as built has them.
    window->findChild<QAction *>("actionRestore_View_Layout")->trigger();
    QVERIFY(!dock->isFloating() && !bar->isWindow());
    QVERIFY(dock->isVisibleTo(window) && bar->isVisibleTo(window));
}

// Each module window whose form has docks restores its layout through the
// same helper as the main window.
void TestWindowManager::moduleWindowsFloatingAboveWhenOpenedAgain_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dockName");
    // Whether closing the window asks first ("Yes" answers it).
    QTest::addColumn<bool>("asksToClose");
    QTest::newRow("image vectorizer") << "actionImage_Vectorizer" << "dockWidgetImageVectorizer" << false;
    QTest::newRow("camera calibration") << "actionCamera_Calibration" << "dockWidgetCameraCalibration" << false;
    QTest::newRow("position markers") << "actionImage_Stitching_With_Position_Markers"
                                      << "dockWidget_general_options" << true;
}

void TestWindowManager::moduleWindowsFloatingAboveWhenOpenedAgain()
{
    QFETCH(QString, action);
    QFETCH(QString, dockName);
    QFETCH(bool, asksToClose);
    vxtest::Session session(*m_fixture.dialogs);
    ViewMainWindow *main = session.window();
    QVERIFY(QTest::qWaitForWindowExposed(main, kWaitMs));
    QAction *open = main->findChild<QAction *>(action);
    QVERIFY(open);

    // Opened, its dock floated by its title bar onto the main window, closed.
    QPointer<QMainWindow> module = openedBy(open);
    QVERIFY(module);
    QVERIFY(QTest::qWaitForWindowExposed(module, kWaitMs));
    auto *dock = module->findChild<QDockWidget *>(dockName);
    QVERIFY(dock && dock->isVisible());
    QWidget *viewport = main->getGraphicsView()->viewport();
    vxtest::dragBy(dock, QPoint(dock->width() / 3, dock->fontMetrics().height() / 2 + 2),
                   viewport->mapToGlobal(viewport->rect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(dock->isFloating() && dock->isVisible(), kWaitMs);
    const QSize smaller(dock->width(), dock->height() / 2);
    dock->resize(smaller);
    QTRY_COMPARE_WITH_TIMEOUT(dock->size(), smaller, kWaitMs);
    QVERIFY2(waitFor([&] { return standsAbove(dock, module); }), qPrintable(stackingText({main, module, dock})));
    const QRect dockLeft = dock->geometry();
    if (asksToClose)
        m_fixture.dialogs->buttons << QMessageBox::Yes;
    QVERIFY(module->close());
    QTRY_VERIFY_WITH_TIMEOUT(module.isNull(), kWaitMs);

    // Opened again: the dock floats where it was, above its window.
    module = openedBy(open);
    QVERIFY(module);
    QVERIFY(QTest::qWaitForWindowExposed(module, kWaitMs));
    dock = module->findChild<QDockWidget *>(dockName);
    QVERIFY2(waitFor([&] { return standsAbove(dock, module); }), qPrintable(stackingText({main, module, dock})));
    QVERIFY(dock->isFloating() && dock->isVisible());
    QCOMPARE(vxtest::toText(dock->geometry()), vxtest::toText(dockLeft));
    if (asksToClose)
        m_fixture.dialogs->buttons << QMessageBox::Yes;
    QVERIFY(module->close());
    QTRY_VERIFY_WITH_TIMEOUT(module.isNull(), kWaitMs);
}

VX_REGISTER_TEST(TestWindowManager)
#include "tst_windowmanager.moc"
