// The main window's layout kept in the settings, offscreen with the real
// pipeline: rulers from the settings, the version gate, a stored layout that
// cannot be read, tool bar rows the user broke, and the layout saved on exit
// when the disk is full.
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPolygonF>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "BuildPaths.h"
#include "MainWindowSession.h"
#include "MainWindowTree.h"
#include "ScriptedUserDialogs.h"
#include "StoredLayouts.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "WriteFaults.h"
#include "settings/AppSettings.h"
#include "drawing/MatImage.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/ViewRulerView.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "editor/OpVecToVecDrawing.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "shell/App.h"
#include "shell/CheckForUpdates.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"
#include "shell/ViewMainWindow.h"

using vxtest::Session;
using vxtest::store;

class TestMainWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void rulersFromSettings_data();
    void rulersFromSettings();
    void layoutVersionGate();
    void restoreViewLayoutSyncsCorners();
    void damagedStoredLayoutIsDropped_data();
    void damagedStoredLayoutIsDropped();
    void usersToolBarRowsStay_data();
    void usersToolBarRowsStay();
    void exitOnFullDiskKeepsSettings_data();
    void exitOnFullDiskKeepsSettings();

private:
    QTemporaryDir m_tree;
    vxtest::MainWindowFixture m_fixture;
    QList<bool> m_updateModes;
};

void TestMainWindowLayout::initTestCase() { vxtest::installMainWindowTree(m_tree, &m_updateModes); }

void TestMainWindowLayout::init()
{
    // What's New has been seen for this version unless a test says otherwise.
    m_fixture.begin();
    m_updateModes.clear();
    qApp->setStyleSheet(QString());
}

void TestMainWindowLayout::cleanup()
{
    const QString unexpected = m_fixture.end();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
}

void TestMainWindowLayout::cleanupTestCase() { vxtest::removeMainWindowTree(); }

void TestMainWindowLayout::rulersFromSettings_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<QList<bool>>("present");
    QTest::newRow("first start") << "" << QVariantList() << QList<bool>({true, true, false, false});
    // The rulers are honoured whatever version saved them.
    QTest::newRow("other version") << "Version 2.10.2" << QVariantList({false, true, true, false})
                                   << QList<bool>({false, true, true, false});
    QTest::newRow("all four") << "Version 2.10.3" << QVariantList({true, true, true, true})
                              << QList<bool>({true, true, true, true});
    // What is no flag gives the default, with one warning each, and the
    // cleaned value is written back.
    QTest::newRow("damaged") << "Version 2.10.3" << QVariantList({"off", "1", "on", 2})
                             << QList<bool>({true, true, false, false});
}

void TestMainWindowLayout::rulersFromSettings()
{
    QFETCH(QString, version);
    QFETCH(QVariantList, stored);
    QFETCH(QList<bool>, present);
    if (!version.isEmpty())
        store().setValue("lastSavedAppVersion", version);
    if (!stored.isEmpty()) {
        QSettings settings(vx::kOrganisation, vx::kApplication);
        settings.beginWriteArray("rulerSettings");
        for (int i = 0; i < stored.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue("ruler", stored[i]);
        }
        settings.endArray();
    }
    for (int i = 0; i < stored.size(); ++i) {
        const QString text = stored[i].toString();
        if (text != "true" && text != "false" && text != "1" && text != "0")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString("^Stored setting rulerSettings/%1/ruler=").arg(i + 1)));
    }
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    const char *actions[4] = {"leftRulerAction", "topRulerAction", "rightRulerAction", "bottomRulerAction"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(window->getRuler(i) != nullptr, present[i]);
        QCOMPARE(window->findChild<QAction *>(actions[i])->isChecked(), present[i]);
        if (window->getRuler(i))
            QCOMPARE(window->getRuler(i)->side(), i + 1);
    }
    // Switching the left ruler over and closing with Yes stores the change.
    window->findChild<QAction *>("leftRulerAction")->trigger();
    QCOMPARE(window->getRuler(0) != nullptr, !present[0]);
    m_fixture.dialogs->buttons << QMessageBox::Yes;
    QVERIFY(window->close());
    QSettings settings(vx::kOrganisation, vx::kApplication);
    QCOMPARE(settings.value("rulerSettings/size").toInt(), 4);
    QCOMPARE(settings.value("rulerSettings/1/ruler").toBool(), !present[0]);
    QCOMPARE(settings.value("rulerSettings/3/ruler").toBool(), present[2]);
}

void TestMainWindowLayout::layoutVersionGate()
{
    // Run 1: hide the main tool bar and close with Yes.
    {
        Session session(*m_fixture.dialogs);
        session.window()->findChild<QToolBar *>("toolBarMain")->hide();
        m_fixture.dialogs->buttons << QMessageBox::Yes;
        QVERIFY(session.window()->close());
    }
    QCOMPARE(store().value("lastSavedAppVersion").toString(), QString("Version 2.10.3"));
    QVERIFY(!store().value("restoreViewLayoutWindowState").toByteArray().isEmpty());
    // Run 2, same version: the layout comes back.
    {
        Session session(*m_fixture.dialogs);
        QVERIFY(session.window()->findChild<QToolBar *>("toolBarMain")->isHidden());
        // Restore View Layout brings back the layout as built, rulers untouched.
        session.window()->findChild<QAction *>("actionRestore_View_Layout")->trigger();
        QVERIFY(!session.window()->findChild<QToolBar *>("toolBarMain")->isHidden());
        QVERIFY(session.window()->getRuler(0) && session.window()->getRuler(1));
    }
    // Run 3, after an update: the stored layout is ignored.
    store().setValue("lastSavedAppVersion", "Version 2.10.2");
    {
        Session session(*m_fixture.dialogs);
        QVERIFY(!session.window()->findChild<QToolBar *>("toolBarMain")->isHidden());
    }
}

void TestMainWindowLayout::restoreViewLayoutSyncsCorners()
{
    {
        Session session(*m_fixture.dialogs);
        ViewMainWindow *window = session.window();
        QAction *left = window->findChild<QAction *>("cornerActionTopLeftLeftDock");
        QVERIFY(window->findChild<QAction *>("cornerActionTopLeftTopDock")->isChecked());
        left->trigger();
        QCOMPARE(window->corner(Qt::TopLeftCorner), Qt::LeftDockWidgetArea);
        // The layout as built has the top area in that corner again.
        window->findChild<QAction *>("actionRestore_View_Layout")->trigger();
        QCOMPARE(window->corner(Qt::TopLeftCorner), Qt::TopDockWidgetArea);
        QVERIFY(window->findChild<QAction *>("cornerActionTopLeftTopDock")->isChecked());
        left->trigger();
        m_fixture.dialogs->buttons << QMessageBox::Yes;
        QVERIFY(window->close());
    }
    Session session(*m_fixture.dialogs);
    QCOMPARE(session.window()->corner(Qt::TopLeftCorner), Qt::LeftDockWidgetArea);
    QVERIFY(session.window()->findChild<QAction *>("cornerActionTopLeftLeftDock")->isChecked());
}

// A stored layout that Qt cannot read (its first dock area numbered beyond
// the four there are made QMainWindow::restoreState read past its array
// at every start) is dropped with one warning; the window opens with its
// layout as built, or keeps the one it has.
void TestMainWindowLayout::damagedStoredLayoutIsDropped_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("byRestoreAction");
    QTest::addColumn<bool>("mainBarHidden"); // hidden in the last session's layout
    QTest::addColumn<int>("offset");         // of the changed field; none: a dock area beyond the four
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("unshowable"); // a geometry no window opens visibly on, instead

    QTest::newRow("last layout's state at start") << "lastViewLayoutWindowState" << false << false << -1 << 0u
                                                  << QString();
    // The state beside it is sound and restored.
    QTest::newRow("last layout's geometry at start")
        << "lastViewLayoutGeometry" << false << true << 16 << 0x7fffffffu << QString();
    // The normal rectangle's bottom: a window 32,767 px tall, black.
    QTest::newRow("last layout's geometry far beyond the screen")
        << "lastViewLayoutGeometry" << false << true << 36 << 65535u << QString();
    for (const QString &kind : vxtest::unshowableGeometryKinds())
        QTest::addRow("last layout's geometry %s", qPrintable(kind))
            << "lastViewLayoutGeometry" << false << true << 0 << 0u << kind;
    QTest::newRow("built layout's state by Restore View Layout")
        << "restoreViewLayoutWindowState" << true << true << -1 << 0u << QString();
}

void TestMainWindowLayout::damagedStoredLayoutIsDropped()
{
    QFETCH(QString, key);
    QFETCH(bool, byRestoreAction);
    QFETCH(bool, mainBarHidden);
    QFETCH(int, offset);
    QFETCH(quint32, value);
    QFETCH(QString, unshowable);
    const auto damage = [&] {
        const QByteArray stored = store().value(key).toByteArray();
        QVERIFY(!stored.isEmpty());
        if (!unshowable.isEmpty())
            store().setValue(key, vxtest::unshowableGeometry(unshowable, stored,
                                                             QGuiApplication::primaryScreen()->virtualGeometry()));
        else
            store().setValue(key, offset < 0 ? vxtest::withDockAreaBeyondTheAreas(stored)
                                             : vxtest::withField(stored, offset, value));
    };
    {
        Session session(*m_fixture.dialogs);
        session.window()->findChild<QToolBar *>("toolBarMain")->hide();
        m_fixture.dialogs->buttons << QMessageBox::Yes;
        QVERIFY(session.window()->close());
    }
    if (!byRestoreAction) {
        damage();
        QTest::ignoreMessage(QtWarningMsg, vxtest::droppedLayoutWarning(key));
    }
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    QVERIFY(window);
    if (byRestoreAction) {
        damage();
        QTest::ignoreMessage(QtWarningMsg, vxtest::droppedLayoutWarning(key));
        window->findChild<QAction *>("actionRestore_View_Layout")->trigger();
    }
    QCOMPARE(window->findChild<QToolBar *>("toolBarMain")->isHidden(), mainBarHidden);
    QCOMPARE(window->findChildren<QDockWidget *>().size(), 11);
    QCOMPARE(window->dockWidgetArea(window->findChildren<QDockWidget *>().first()), Qt::LeftDockWidgetArea);
    QVERIFY(!store().contains(key));
    // Opened as built: no taller than the window's own least height, and
    // on the screen.
    QVERIFY2(window->normalGeometry().height() <= window->minimumHeight() + 200,
             qPrintable(QString::number(window->normalGeometry().height())));
    QVERIFY(window->frameGeometry().intersects(QGuiApplication::primaryScreen()->geometry()));
    QVERIFY(window->normalGeometry().intersects(QGuiApplication::primaryScreen()->geometry()));
}

// A row of tool bars the user broke stays broken while the bars fit, after
// a width change and at the next start; rows the window broke itself to
// fit a narrower width are joined again.
void TestMainWindowLayout::usersToolBarRowsStay_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("width change") << false;
    QTest::newRow("next start") << true;
}

void TestMainWindowLayout::usersToolBarRowsStay()
{
    QFETCH(bool, restart);
    const auto topBars = [](ViewMainWindow *window) {
        QList<QToolBar *> bars;
        for (QToolBar *bar : window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
            if (window->toolBarArea(bar) == Qt::TopToolBarArea)
                bars << bar;
        return bars;
    };
    // Broken rows, from the second bar on: the bars that start a row.
    const auto breaks = [&topBars](ViewMainWindow *window) {
        QStringList broken;
        for (QToolBar *bar : topBars(window))
            if (window->toolBarBreak(bar))
                broken << bar->objectName();
        return broken;
    };
    auto session = std::make_unique<Session>(*m_fixture.dialogs);
    ViewMainWindow *window = session->window();
    window->setWindowState(Qt::WindowNoState);
    // Far wider than the four bars in one row.
    window->resize(4000, 900);
    QCOMPARE(breaks(window), QStringList());
    window->insertToolBarBreak(window->findChild<QToolBar *>("toolBarLayer"));
    // Narrow: the window breaks rows of its own besides the user's.
    window->resize(1024, 900);
    QVERIFY(breaks(window).contains("toolBarLayer"));
    QVERIFY2(breaks(window).size() > 1, qPrintable(breaks(window).join(' ')));
    if (restart) {
        m_fixture.dialogs->buttons << QMessageBox::Yes;
        QVERIFY(window->close());
        session.reset();
        session = std::make_unique<Session>(*m_fixture.dialogs);
        window = session->window();
        window->setWindowState(Qt::WindowNoState);
        QVERIFY(breaks(window).contains("toolBarLayer"));
    }
    window->resize(4000, 900);
    QCOMPARE(breaks(window), QStringList({"toolBarLayer"}));
}


// The layout saved on exit cannot reach the disk: the settings file as it
// was stays whole, and the user is told why before the window goes. Where
// Qt cannot even make its lock file (no free page, a folder that takes no
// new file, a read-only mount) the save at start fails before anything is
// written; Qt keeps those keys, the save at Exit meets the same failure
// first, and the window once closed without a word.
void TestMainWindowLayout::exitOnFullDiskKeepsSettings_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("reason");
    // A file-size limit fails writes as a full disk does (writefaults).
    const QString noSpace = writefaults::reason("no space");
    QTest::newRow("room for the lock file only") << "room for the lock" << "en" << noSpace;
    QTest::newRow("no room for the lock file")
        << "no room" << "en" << "its lock file cannot be made: " + noSpace;
    QTest::newRow("no room for the lock file, German")
        << "no room" << "de" << "die Sperrdatei kann nicht angelegt werden: " + noSpace;
    QTest::newRow("settings folder takes no new file")
        << "unwritable folder" << "en" << "its lock file cannot be made: Permission denied";
    QTest::newRow("read-only mount") << "read-only mount" << "en" << "Read-only file system";
}

void TestMainWindowLayout::exitOnFullDiskKeepsSettings()
{
    QFETCH(QString, fault);
    QFETCH(QString, language);
    QFETCH(QString, reason);
    const QString file = store().fileName();
    {
        QSettings earlier(vx::kOrganisation, vx::kApplication);
        earlier.setValue("cloudUrl", "https://backend.example/parse");
        earlier.setValue("lastViewLayoutGeometry", QByteArray(600, '\x11'));
    }
    const QString folder = QFileInfo(file).absolutePath();

    // The fault holds from the start but for the first row; it is lifted
    // before the session ends, which saves again.
    std::optional<Session> session;
    std::unique_ptr<writefaults::FileSizeLimit> limit;
    std::unique_ptr<writefaults::UnwritableFolder> unwritable;
    std::unique_ptr<writefaults::ReadOnlyMount> readOnly;
    QString cannot;
    if (fault == "no room") {
        limit = std::make_unique<writefaults::FileSizeLimit>(0);
        if (!limit->isActive())
            cannot = "no file-size limit";
    } else if (fault == "unwritable folder") {
        unwritable = std::make_unique<writefaults::UnwritableFolder>(folder);
        if (!unwritable->isActive())
            cannot = "the settings folder still takes new files";
    } else if (fault == "read-only mount") {
        readOnly = std::make_unique<writefaults::ReadOnlyMount>(folder);
        cannot = readOnly->problem();
    }
    if (!cannot.isEmpty())
        QSKIP(qPrintable("this machine cannot make the fault: " + cannot));
    vxtest::WindowLanguage texts(language);
    session.emplace(*m_fixture.dialogs);
    const QByteArray content = writefaults::readAll(file);
    QVERIFY(content.size() > 600);

    m_fixture.dialogs->buttons << QMessageBox::Yes << QMessageBox::Ok;
    {
        // Room for Qt's lock file, not for the settings.
        std::unique_ptr<writefaults::FileSizeLimit> atExit;
        if (fault == "room for the lock")
            atExit = std::make_unique<writefaults::FileSizeLimit>(256);
        session->window()->findChild<QAction *>("actionExit")->trigger();
        QVERIFY(!atExit || atExit->isActive());
    }
    QCOMPARE(writefaults::readAll(file), content);
    QVERIFY(!m_fixture.dialogs->calls.isEmpty());
    QCOMPARE(m_fixture.dialogs->calls.last().kind, QString("warning"));
    if (language == "de") {
        QCOMPARE(m_fixture.dialogs->calls.last().title, QString("Velorix - Beenden"));
        QCOMPARE(m_fixture.dialogs->calls.last().text,
                 QString("Die Einstellungen konnten nicht in \"%1\" gespeichert werden: %2\n"
                         "Die bisherigen Einstellungen bleiben erhalten.")
                     .arg(file, reason));
    } else {
        QCOMPARE(m_fixture.dialogs->calls.last().title, QString("Velorix - Exit"));
        QCOMPARE(m_fixture.dialogs->calls.last().text,
                 QString("The settings could not be saved in \"%1\": %2\nThe earlier settings are kept.")
                     .arg(file, reason));
    }
}

VX_REGISTER_TEST(TestMainWindowLayout)
#include "tst_mainwindowlayout.moc"
