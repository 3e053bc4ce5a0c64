// The last guard of the event loop: an error that leaves a slot (a writer
// or run that nothing nearer caught) is said, naming the action, and the
// program and its windows go on.
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <new>
#include <opencv2/core.hpp>
#include <stdexcept>

#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "shell/GuardedApplication.h"

namespace {
// What the slot throws.
[[noreturn]] void fail(const QString &kind)
{
    if (kind == "no memory")
        throw std::bad_alloc();
    if (kind == "no memory in OpenCV")
        CV_Error(cv::Error::StsNoMem, "Failed to allocate 4294967296 bytes");
    if (kind == "library error")
        throw std::runtime_error("the board has no markers");
    throw 42; // no exception class at all
}
} // namespace

class TestEventLoopGuard : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void errorLeavingASlotIsSaid_data();
    void errorLeavingASlotIsSaid();
};

void TestEventLoopGuard::errorLeavingASlotIsSaid_data()
{
    QTest::addColumn<QString>("how");   // how the user starts the action
    QTest::addColumn<QString>("error"); // what its slot throws
    QTest::addColumn<QString>("said");  // the message's first line
    QTest::newRow("tool button, memory") << "tool button" << "no memory"
                                         << "Save Board failed: there is not enough memory.";
    QTest::newRow("menu item, OpenCV's memory") << "menu item" << "no memory in OpenCV"
                                                << "Save Board failed: there is not enough memory.";
    QTest::newRow("shortcut, library error") << "shortcut" << "library error"
                                             << "Save Board failed: the board has no markers";
    QTest::newRow("push button, no exception class") << "push button" << "other"
                                                     << "Apply failed: an unexpected error occurred.";
    QTest::newRow("timer, no action to name") << "timer" << "library error"
                                              << "An operation failed: the board has no markers";
}

void TestEventLoopGuard::errorLeavingASlotIsSaid()
{
    QFETCH(QString, how);
    QFETCH(QString, error);
    QFETCH(QString, said);
    QVERIFY(qobject_cast<GuardedApplication *>(qApp));
    ScriptedUserDialogs dialogs;
    dialogs.buttons << QMessageBox::Ok << QMessageBox::Ok;

    // A window holding the user's work, with the action in its menu and
    // tool bar and a button of its own.
    QMainWindow window;
    window.setWindowTitle("Board");
    auto *work = new QLabel("the user's stitched board", &window);
    window.setCentralWidget(work);
    QMenu *file = window.menuBar()->addMenu("&File");
    QAction *save = file->addAction("&Save Board...");
    save->setShortcut(QKeySequence("Ctrl+B"));
    QToolBar *bar = window.addToolBar("Tools");
    bar->addAction(save);
    auto *apply = new QPushButton("&Apply", &window);
    bar->addWidget(apply);
    int started = 0;
    connect(save, &QAction::triggered, [&] {
        ++started;
        fail(error);
    });
    connect(apply, &QPushButton::clicked, [&] {
        ++started;
        fail(error);
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());

    const auto start = [&] {
        if (how == "tool button") {
            QTest::mouseClick(qobject_cast<QToolButton *>(bar->widgetForAction(save)), Qt::LeftButton);
        } else if (how == "menu item") {
            file->popup(window.mapToGlobal(QPoint(10, 10)));
            QVERIFY(QTest::qWaitForWindowExposed(file));
            QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(save).center());
        } else if (how == "shortcut") {
            QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier);
        } else if (how == "push button") {
            QTest::mouseClick(apply, Qt::LeftButton);
        } else {
            QTimer::singleShot(0, &window, [&] {
                ++started;
                fail(error);
            });
        }
    };
    // Logged with what the library said, and the program goes on.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Uncaught error .*the program goes on$"));
    start();
    QTRY_COMPARE(dialogs.count("critical"), 1);
    QCOMPARE(started, 1);
    const ScriptedUserDialogs::Call call = dialogs.calls.last();
    QCOMPARE(call.title, QString("Velorix"));
    QCOMPARE(call.text.section('\n', 0, 0), said);
    QVERIFY2(call.text.section('\n', 1).contains("you can go on working"), qPrintable(call.text));

    // The window and the work in it are as they were, and the action works
    // again (and fails again, said again).
    QVERIFY(window.isVisible());
    QCOMPARE(work->text(), QString("the user's stitched board"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Uncaught error .*the program goes on$"));
    start();
    QTRY_COMPARE(dialogs.count("critical"), 2);
    QCOMPARE(started, 2);
    QVERIFY(dialogs.unexpected.isEmpty());
}

VX_REGISTER_TEST(TestEventLoopGuard)
#include "tst_eventloopguard.moc"
