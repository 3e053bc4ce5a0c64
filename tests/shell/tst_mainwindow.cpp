// The main window with the real pipeline, offscreen: start-up without
// pauses, themes and languages, layout persistence with the version gate,
// the exit confirmation, dock shortcuts choosing layers, opening a picture,
// the view lock while a drawing tool is active, the shut-down order and the
// exit status; and the wiring of the main view as the user drives it: a
// dropped file, the right button, the mouse reaching the drawing tools, and
// an update accepted at start-up.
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

namespace {
QSettings store() { return QSettings(vx::kOrganisation, vx::kApplication); }

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result << action->text();
    return result;
}

using vxtest::Session;
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startUpWithoutPauses();
    void styleSheetPrecedence_data();
    void styleSheetPrecedence();
    void themeMenu();
    void languageMenu();
    void whatsNewOncePerVersion_data();
    void whatsNewOncePerVersion();
    void formStructure();
    void everyControlShowsWhole_data();
    void everyControlShowsWhole();
    void dockTabsFollowTheirRoom();
    void dockShortcutsChooseLayers();
    void rulersFromSettings_data();
    void rulersFromSettings();
    void layoutVersionGate();
    void restoreViewLayoutSyncsCorners();
    void damagedStoredLayoutIsDropped_data();
    void damagedStoredLayoutIsDropped();
    void usersToolBarRowsStay_data();
    void usersToolBarRowsStay();
    void exitConfirmation();
    void exitOnFullDiskKeepsSettings_data();
    void exitOnFullDiskKeepsSettings();
    void closedWindowGoesBeforeThePipeline();
    void storedLayerChoiceWins();
    void openPictureAndStatusText();
    void samplePictureShowsPartAndHoles();
    void dragEnter_data();
    void dragEnter();
    void floatingButtonPosition_data();
    void floatingButtonPosition();
    void viewModeFollowsDrawingTool();
    void splashPixmap();
    void exitStatus_data();
    void exitStatus();
    void droppedFileIsLoaded();
    void rightClickShowsEditorMenu();
    void mouseDrawsRectangle();
    void mouseMoveReachesPolygonTool();
    void releaseWithoutToolReachesEditor();
    void acceptedUpdateEndsBeforeSplash();

private:
    QTemporaryDir m_tree;
    vxtest::MainWindowFixture m_fixture;
    QList<bool> m_updateModes;
};

void TestMainWindow::initTestCase()
{
    // An installation tree: three files of which two are themes; catalogues
    // for de and pt_BR beside a text file and a folder named like a catalogue.
    QVERIFY(m_tree.isValid());
    QDir root(m_tree.path());
    QVERIFY(root.mkpath("themes") && root.mkpath("translations/vx_fr.qm"));
    writeFile(root.filePath("themes/b.thm"), "QWidget{color:#010203}");
    writeFile(root.filePath("themes/a.thm"), "QWidget{color:#0a0b0c}");
    writeFile(root.filePath("themes/notes.txt"), "not a theme");
    const QString qm = vxpaths::shellFixtureDir() + "/vx_de.qm";
    QVERIFY(QFile::copy(qm, root.filePath("translations/vx_de.qm")));
    QVERIFY(QFile::copy(qm, root.filePath("translations/vx_pt_BR.qm")));
    writeFile(root.filePath("translations/vx.txt"), "no catalogue");
    const QByteArray flag = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3\" height=\"2\"/>";
    writeFile(root.filePath("translations/de.svg"), flag);
    writeFile(root.filePath("translations/pt_BR.svg"), flag);
    App::setApplicationDirPath(m_tree.path());
    App::instance()->setUpdateChecker([this](bool interactive) { m_updateModes << interactive; });
}

void TestMainWindow::init()
{
    // What's New has been seen for this version unless a test says otherwise.
    m_fixture.begin();
    m_updateModes.clear();
    qApp->setStyleSheet(QString());
}

void TestMainWindow::cleanup()
{
    const QString unexpected = m_fixture.end();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
}

void TestMainWindow::cleanupTestCase()
{
    App::instance()->setUpdateChecker(nullptr);
    App::setApplicationDirPath(QString());
    qApp->setStyleSheet(QString());
}

void TestMainWindow::startUpWithoutPauses()
{
    QSettings(vx::kOrganisation, "Velorix-WhatsNew").clear();
    {
        Session session(*m_fixture.dialogs, true);
        // The silent check ran, the window is up, maximised, with "fusion".
        QCOMPARE(m_updateModes, QList<bool>({false}));
        QVERIFY(session.window() && session.window()->isVisible());
        QVERIFY(session.window()->windowState() & Qt::WindowMaximized);
        // The style under the tool-tip style sheet.
        QCOMPARE(qApp->styleSheet(), Startup::toolTipStyleSheet());
        qApp->setStyleSheet(QString());
        QCOMPARE(QApplication::style()->metaObject()->className(), "QFusionStyle");
        QCOMPARE(m_fixture.dialogs->count("exec"), 1); // What's New at the first start of a version
        QCOMPARE(session.window()->findChildren<QDockWidget *>().size(), 11);
        // The menu's check asks with reports.
        session.window()->findChild<QAction *>("actionCheck_for_Updates")->trigger();
        QCOMPARE(m_updateModes, QList<bool>({false, true}));
        // Four splash steps, none of which waited.
        QCOMPARE(session.startup.getPausesAsked(), QVector<int>(4, 0));
    }
    // No splash screen or window is left behind.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->metaObject()->className()));
}

void TestMainWindow::styleSheetPrecedence_data()
{
    QTest::addColumn<QString>("storedTheme");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("no stored theme") << "" << Startup::toolTipStyleSheet();
    QTest::newRow("stored theme") << "themes/b.thm" << "QWidget{color:#010203}";
    QTest::newRow("stored theme deleted") << "themes/gone.thm" << Startup::toolTipStyleSheet();
    QTest::newRow("stored file outside the folder") << "translations/vx.txt" << Startup::toolTipStyleSheet();
}

void TestMainWindow::styleSheetPrecedence()
{
    QFETCH(QString, storedTheme);
    QFETCH(QString, sheet);
    const QString path = storedTheme.isEmpty() ? QString() : QDir(m_tree.path()).filePath(storedTheme);
    store().setValue("currentThemeFile", path);
    {
        Session session(*m_fixture.dialogs);
        QCOMPARE(qApp->styleSheet(), sheet);
    }
    // An unusable stored path is written back unchanged.
    QCOMPARE(store().value("currentThemeFile").toString(), path);
}

void TestMainWindow::themeMenu()
{
    store().setValue("currentThemeFile", QDir(m_tree.path()).filePath("themes/b.thm"));
    {
        Session session(*m_fixture.dialogs);
        QMenu *menu = session.window()->findChild<QAction *>("actionTheme")->menu();
        QVERIFY(menu);
        QCOMPARE(texts(menu->actions()), QStringList({"Default", "a", "b"}));
        QVERIFY(!menu->actions().at(1)->isCheckable());
        menu->actions().at(1)->trigger();
        QCOMPARE(qApp->styleSheet(), QString("QWidget{color:#0a0b0c}"));
        menu->actions().at(0)->trigger();
        QCOMPARE(qApp->styleSheet(), QString());
        QCOMPARE(store().value("currentThemeFile").toString(), QDir(m_tree.path()).filePath("themes/b.thm"));
    }
    QCOMPARE(store().value("currentThemeFile").toString(), QString());
}

void TestMainWindow::languageMenu()
{
    App *app = App::instance();
    const QString before = app->getCurrentLanguageLocale();
    app->setLanguage("de");
    {
        Session session(*m_fixture.dialogs);
        QMenu *menu = session.window()->findChild<QAction *>("actionLanguage")->menu();
        QVERIFY(menu);
        const QList<QAction *> entries = menu->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0]->data().toString(), QString("de"));
        QCOMPARE(entries[1]->data().toString(), QString("pt_BR"));
        QCOMPARE(entries[0]->text(), QLocale("de").nativeLanguageName() + " (" + QLocale("de").nativeCountryName() + ")");
        QVERIFY(entries[0]->isChecked() && !entries[1]->isChecked());
        // Building the menu switched nothing and said nothing.
        QCOMPARE(m_fixture.dialogs->count("information"), 0);

        // The translated window: the German fixture has "Options" in its own context only.
        m_fixture.dialogs->buttons << QMessageBox::Ok;
        entries[1]->trigger();
        QCOMPARE(app->getCurrentLanguageLocale(), QString("pt_BR"));
        QCOMPARE(m_fixture.dialogs->count("information"), 1);
        QCOMPARE(m_fixture.dialogs->calls.last().text, QString("Please restart the application for full translation!"));
        entries[1]->trigger();
        QCOMPARE(m_fixture.dialogs->count("information"), 1);

        // A locale change of the system follows the system's language.
        QEvent localeChange(QEvent::LocaleChange);
        QApplication::sendEvent(session.window(), &localeChange);
        QCOMPARE(app->getCurrentLanguageLocale(), App::languageOfLocaleName(QLocale::system().name()));
    }
    app->setLanguage(before);
}

void TestMainWindow::whatsNewOncePerVersion_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("never stored") << "" << 1;
    QTest::newRow("older version") << "Version 2.10.2" << 1;
    QTest::newRow("running version") << "Version 2.10.3" << 0;
}

void TestMainWindow::whatsNewOncePerVersion()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    QSettings(vx::kOrganisation, "Velorix-WhatsNew").setValue("lastSavedAppVersion", stored);
    // The layout's version in the other store is not the one that counts.
    store().setValue("lastSavedAppVersion", "Version 2.10.3");
    Session session(*m_fixture.dialogs, shown == 1);
    QCOMPARE(m_fixture.dialogs->count("exec"), shown);
    if (shown)
        QCOMPARE(m_fixture.dialogs->calls.first().title, QString("ViewWhatsNewDialog"));
}

void TestMainWindow::formStructure()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->minimumSize(), QSize(1024, 768));

    // Saved layouts find tool bars by these names.
    QStringList bars;
    for (const QToolBar *bar : window->findChildren<QToolBar *>())
        bars << bar->objectName() + "=" + bar->windowTitle();
    for (const QString &expected : QStringList{"toolBarMain=Menu ToolBar", "toolBarLayer=Layer ToolBar",
                                               "toolBarView=View ToolBar", "toolBarScalefactor=Scale factor Toolbar",
                                               "toolBarOpDrawing=Drawing ToolBar"})
        QVERIFY2(bars.contains(expected), qPrintable(expected));
    QCOMPARE(window->toolBarArea(window->findChild<QToolBar *>("toolBarOpDrawing")), Qt::BottomToolBarArea);

    // Modules: four entries, the overview stitching hidden.
    const QList<QAction *> modules = window->findChild<QMenu *>("menuModules")->actions();
    QCOMPARE(modules.size(), 4);
    int visible = 0;
    for (const QAction *action : modules)
        visible += action->isVisible();
    QCOMPARE(visible, 3);
    QVERIFY(!window->findChild<QAction *>("actionImage_Stitching")->isVisible());

    // View: restore, separator, eleven dock toggles, separator, the two submenus.
    const QList<QAction *> view = window->findChild<QMenu *>("menuView")->actions();
    QCOMPARE(view.size(), 1 + 1 + 11 + 1 + 2);
    QCOMPARE(view[0]->objectName(), QString("actionRestore_View_Layout"));
    QVERIFY(view[1]->isSeparator() && view[13]->isSeparator());
    QCOMPARE(view[2], session.startup.getControllerPipeline()->getDockWidgets().first()->toggleViewAction());
    QCOMPARE(view[14]->menu()->objectName(), QString("cornerLayoutMenu"));
    QCOMPARE(view[14]->text(), QString("Corner Layout"));
    QCOMPARE(view[15]->menu()->objectName(), QString("rulerLayoutMenu"));
    QCOMPARE(texts(view[15]->menu()->actions()),
             QStringList({"Left Ruler", "Top Ruler", "Right Ruler", "Bottom Ruler"}));

    const QAction *open = window->findChild<QAction *>("actionOpenImage");
    QCOMPARE(open->text(), QString("&Open ..."));
    QCOMPARE(open->shortcut(), QKeySequence("Ctrl+O"));
    QVERIFY(!open->icon().isNull());
    QCOMPARE(window->findChild<QAction *>("actionReload")->shortcut(), QKeySequence("Ctrl+R"));
    QCOMPARE(window->findChild<QAction *>("actionSaveImage")->toolTip(), QString("Export DXF or Save Image (Ctrl+S)"));
    QCOMPARE(window->findChild<QToolBar *>("toolBarLayer")->actions().size(), 4);
}

void TestMainWindow::everyControlShowsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("smallest");

    // Maximised on a 1920 x 1080 screen, at the first size, and as small as
    // the window goes, where the eleven dock tabs need more height than the
    // dock area has: their bar scrolls.
    for (const QString &language : QStringList{"en", "de"}) {
        QTest::addRow("%s, maximised", qPrintable(language)) << language << QSize(1920, 1050) << false;
        QTest::addRow("%s, first size", qPrintable(language)) << language << QSize(1024, 899) << false;
        QTest::addRow("%s, smallest", qPrintable(language)) << language << QSize(1024, 768) << true;
    }
}

void TestMainWindow::everyControlShowsWhole()
{
    QFETCH(QString, language);
    QFETCH(QSize, size);
    QFETCH(bool, smallest);

    vxtest::WindowLanguage texts(language);
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    window->setWindowState(Qt::WindowNoState);
    // Tool bars laid out in one row, as on a screen far wider than this one.
    window->resize(3000, size.height());
    for (QToolBar *bar : window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        window->removeToolBarBreak(bar);
    window->resize(size);
    QCOMPARE(window->size(), size);
    QStringList faults = vxtest::layoutFaults(window);
    // The dock tabs fit in the window's own font where there is room for it
    // (maximised in English), else in a smaller one, never below seven tenths.
    int dockTabBars = 0;
    for (QTabBar *bar : window->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible())
            continue;
        ++dockTabBars;
        const qreal full = window->font().pointSizeF();
        if (language == "en" && size.width() >= 1920)
            QCOMPARE(bar->font().pointSizeF(), full);
        QVERIFY2(bar->font().pointSizeF() >= 0.7 * full - 0.05, qPrintable(QString::number(bar->font().pointSizeF())));
    }
    QCOMPARE(dockTabBars, 1);
    // The drawing tool bar's fifty actions cannot all fit 1024 pixels.
    if (size.width() <= 1024)
        faults.removeAll("tool bar toolBarOpDrawing overflows");
    // The drawing editor's counts are longer than a window 1024 pixels wide.
    if (size.width() <= 1024)
        for (const QString &fault : faults.filter(QRegularExpression("^statusText .* cut$")))
            faults.removeAll(fault);
    if (smallest)
        for (const QString &fault : faults.filter(QRegularExpression("^tab (bar of )?\".*\" (out of view|scrolls)$")))
            faults.removeAll(fault);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

// The dock tabs' font follows the room beside the dock area: smaller when
// the window is made small, the window's own again when it is made large.
void TestMainWindow::dockTabsFollowTheirRoom()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    window->setWindowState(Qt::WindowNoState);
    QTabBar *bar = nullptr;
    for (QTabBar *candidate : window->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
        if (candidate->isVisible())
            bar = candidate;
    QVERIFY(bar);
    const qreal full = window->font().pointSizeF();
    window->resize(1920, 1050);
    QTRY_COMPARE(bar->font().pointSizeF(), full);
    window->resize(1024, 768);
    QTRY_VERIFY2(bar->font().pointSizeF() < full, qPrintable(QString::number(bar->font().pointSizeF())));
    window->resize(1920, 1050);
    QTRY_COMPARE(bar->font().pointSizeF(), full);
}

void TestMainWindow::dockShortcutsChooseLayers()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    QStringList keys;
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>(QString(), Qt::FindDirectChildrenOnly))
        keys << shortcut->key().toString();
    QCOMPARE(keys, QStringList({"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6", "Ctrl+7", "Ctrl+8",
                                "Shift+1", "Shift+2", "Shift+3"}));

    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    ModelPipeline *model = session.model();
    QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier); // Mask
    QTRY_COMPARE(model->getImageInViewIndex(), 3);
    QTest::keyClick(window, Qt::Key_1, Qt::ShiftModifier); // Detect
    QTRY_COMPARE(model->getVectorInViewIndex(), 1);
    QTest::keyClick(window, Qt::Key_8, Qt::ControlModifier); // Edge
    QTRY_COMPARE(model->getImageInViewIndex(), 8);
    QCOMPARE(model->getVectorInViewIndex(), 1);
}

void TestMainWindow::rulersFromSettings_data()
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

void TestMainWindow::rulersFromSettings()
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

void TestMainWindow::layoutVersionGate()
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

void TestMainWindow::restoreViewLayoutSyncsCorners()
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
void TestMainWindow::damagedStoredLayoutIsDropped_data()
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

void TestMainWindow::damagedStoredLayoutIsDropped()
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
void TestMainWindow::usersToolBarRowsStay_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("width change") << false;
    QTest::newRow("next start") << true;
}

void TestMainWindow::usersToolBarRowsStay()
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

void TestMainWindow::exitConfirmation()
{
    Session session(*m_fixture.dialogs);
    QPointer<ViewMainWindow> window = session.window();
    const QString file = store().fileName();
    store().sync();
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();
    before.close();

    m_fixture.dialogs->buttons << QMessageBox::No;
    window->findChild<QAction *>("actionExit")->trigger();
    QCOMPARE(m_fixture.dialogs->calls.last().title, QString("Velorix - Exit"));
    QCOMPARE(m_fixture.dialogs->calls.last().text, QString("Are you sure you want to exit?"));
    QVERIFY(window && window->isVisible());
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), content);

    m_fixture.dialogs->buttons << QMessageBox::Yes;
    window->findChild<QAction *>("actionExit")->trigger();
    QVERIFY(!window->isVisible());
    QCOMPARE(store().value("lastSavedAppVersion").toString(), QString("Version 2.10.3"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    QVERIFY(!session.controller()->getMainWindow());
}

void TestMainWindow::closedWindowGoesBeforeThePipeline()
{
    // The window was closed but its deferred delete has not run when main
    // tears down: it must die before the pipeline it follows.
    store().setValue("rulerSettings/size", 4);
    for (int i = 1; i <= 4; ++i)
        store().setValue(QString("rulerSettings/%1/ruler").arg(i), true);
    QPointer<ViewMainWindow> window;
    {
        Session session(*m_fixture.dialogs);
        window = session.window();
        QVERIFY(window->getRuler(3));
        m_fixture.dialogs->buttons << QMessageBox::Yes;
        QVERIFY(window->close());
        QVERIFY(!window.isNull());
    }
    QVERIFY(window.isNull());
}

void TestMainWindow::storedLayerChoiceWins()
{
    // The window sets the original picture while both layers are at nothing;
    // the stored choice, loaded afterwards, replaces it.
    store().setValue("setImageInViewIndex", 4);
    store().setValue("setVectorInViewIndex", 2);
    {
        Session session(*m_fixture.dialogs);
        QCOMPARE(session.model()->getImageInViewIndex(), 4);
        QCOMPARE(session.model()->getVectorInViewIndex(), 2);
    }
    store().clear();
    Session session(*m_fixture.dialogs);
    QCOMPARE(session.model()->getImageInViewIndex(), 0);
    QCOMPARE(session.model()->getVectorInViewIndex(), 0);
}

void TestMainWindow::openPictureAndStatusText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("part.png");
    cv::Mat picture(120, 160, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(picture, cv::Rect(30, 30, 60, 40), cv::Scalar(0, 0, 0), cv::FILLED);
    cv::circle(picture, cv::Point(125, 85), 18, cv::Scalar(0, 0, 0), cv::FILLED);
    QVERIFY(cv::imwrite(path.toStdString(), picture));

    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    OpInpToRasImage *input = session.model()->getOpInpToRasImage();
    // The last publisher wins the status bar; with the editor off that is the detection.
    session.model()->getOpVecToVecDrawing()->setActive(false);

    // Cancelled: nothing loaded; with no folder stored the dialog starts at home.
    m_fixture.dialogs->fileNames << QString();
    window->findChild<QAction *>("actionOpenImage")->trigger();
    QCOMPARE(m_fixture.dialogs->calls.last().kind, QString("getOpenFileName"));
    QCOMPARE(m_fixture.dialogs->calls.last().title, QString("Open Input Image"));
    QCOMPARE(m_fixture.dialogs->calls.last().text, "Images (" + vx::readablePicturePatterns() + ")");
    QVERIFY(input->getImagePath().isEmpty());

    m_fixture.dialogs->fileNames << path;
    window->findChild<QAction *>("actionOpenImage")->trigger();
    QCOMPARE(input->getImagePath(), path);
    // Both layers were at nothing: the original picture is shown.
    QCOMPARE(session.model()->getImageInViewIndex(), 1);
    const QString status = window->getStatusText();
    QVERIFY2(status.startsWith(" Polygons in Detection: "), qPrintable(status));
    QVERIFY2(status.mid(QString(" Polygons in Detection: ").size()).toInt() > 0, qPrintable(status));

    // The pointer over a menu entry: its status tip covers the counts for
    // that long; once the pointer leaves (an empty tip), they show again.
    auto *shown = window->statusBar()->findChild<QLabel *>("statusText");
    QVERIFY(shown && shown->isVisible());
    QAction *open = window->findChild<QAction *>("actionOpenImage");
    open->setStatusTip("Opens a picture");
    auto *file = window->findChild<QMenu *>("menuFile");
    file->popup(window->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    file->setActiveAction(open);
    QCOMPARE(window->statusBar()->currentMessage(), QString("Opens a picture"));
    file->hide();
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(window, &leave);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->text(), status);
    QCOMPARE(window->getStatusText(), status);
}

// The sample picture installed beside the program, opened through File -> Open
// with the default chain: the plate's outline and its six openings (four
// holes, the centre hole, the slot) and nothing from the uneven background.
void TestMainWindow::samplePictureShowsPartAndHoles()
{
    const QString sample = vxpaths::samplePicture();
    QVERIFY2(QFileInfo(sample).isFile(), qPrintable(sample));

    Session session(*m_fixture.dialogs);
    m_fixture.dialogs->fileNames << sample;
    session.window()->findChild<QAction *>("actionOpenImage")->trigger();
    QCOMPARE(session.model()->getOpInpToRasImage()->getImagePath(), sample);

    const VxGraphicsElementSet detected = session.model()->getOpRasToVecFindAndApproxContours()->getOutput();
    QList<QRectF> outlines;
    for (const VxGraphicsElement *element : detected) {
        if (!element || element->getElementType() != VxGraphicsElement::PolygonType)
            continue;
        QPolygonF vertices;
        for (const QUuid &id : static_cast<const VxGraphicsElementPolygon *>(element)->getPointIds())
            if (const auto *point = dynamic_cast<const VxGraphicsElementPoint *>(detected.value(id, nullptr)))
                vertices << point->getPosition();
        outlines << vertices.boundingRect();
    }
    std::sort(outlines.begin(), outlines.end(),
              [](const QRectF &a, const QRectF &b) { return a.width() * a.height() > b.width() * b.height(); });
    QString found;
    for (const QRectF &r : outlines)
        found += QString(" [%1,%2 %3x%4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    QVERIFY2(outlines.size() == 7, qPrintable(found));
    // The plate spans about (140..525, 100..380) of the 640 x 480 picture.
    const QRectF plate = outlines.first();
    QVERIFY2(plate.contains(QRectF(150, 110, 360, 260)) && QRectF(120, 80, 420, 320).contains(plate),
             qPrintable(found));
    for (int i = 1; i < outlines.size(); ++i)
        QVERIFY2(plate.contains(outlines[i]) && outlines[i].width() > 20 && outlines[i].width() < 150,
                 qPrintable(found));
}

void TestMainWindow::dragEnter_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("upper-case JPG") << QList<QUrl>({QUrl("file:///t/Photo.JPG")}) << true;
    QTest::newRow("jpeg") << QList<QUrl>({QUrl("file:///t/a.jpeg")}) << true;
    QTest::newRow("bmp") << QList<QUrl>({QUrl("file:///t/a.bmp")}) << true;
    QTest::newRow("two files") << QList<QUrl>({QUrl("file:///t/a.png"), QUrl("file:///t/b.png")}) << false;
    QTest::newRow("tiff") << QList<QUrl>({QUrl("file:///t/x.tiff")}) << false;
    QTest::newRow("web address") << QList<QUrl>({QUrl("http://h/x.jpg")}) << false;
    QTest::newRow("text only") << QList<QUrl>() << false;
}

void TestMainWindow::dragEnter()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);
    QCOMPARE(ControllerMainWindow::isAcceptedImageDrag(urls), accepted);
}

void TestMainWindow::floatingButtonPosition_data()
{
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("800 wide") << QSize(800, 600) << QPoint(740, 10);
    QTest::newRow("no size yet") << QSize(-1, -1) << QPoint(10, 10);
    QTest::newRow("narrow") << QSize(60, 60) << QPoint(0, 10);
}

void TestMainWindow::floatingButtonPosition()
{
    QFETCH(QSize, viewport);
    QFETCH(QPoint, topLeft);
    QCOMPARE(ViewMainWindow::drawingButtonPosition(viewport, QSize(50, 50)), topLeft);
}

void TestMainWindow::viewModeFollowsDrawingTool()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    OpVecToVecDrawing *drawing = session.model()->getOpVecToVecDrawing();
    const QList<QAction *> modes = window->getGraphicsView()->getActions();
    const auto checked = [&] {
        for (int i = 0; i < 4; ++i)
            if (modes[i]->isChecked())
                return i;
        return -1;
    };
    QToolBar *viewBar = window->findChild<QToolBar *>("toolBarView");

    // Drag mode: a tool locks the view in select mode and gives drag back.
    modes[2]->trigger();
    drawing->setDrawShapeActive(true);
    QCOMPARE(checked(), 0);
    QVERIFY(!viewBar->isEnabled());
    QVERIFY(!window->getDrawingButton()->isHidden());
    drawing->setDrawShapeActive(false);
    QCOMPARE(checked(), 2);
    QVERIFY(viewBar->isEnabled());
    QVERIFY(window->getDrawingButton()->isHidden());

    // A repeated false (an editor reset) leaves the user's new mode alone.
    modes[1]->trigger();
    drawing->setDrawShapeActive(false);
    QCOMPARE(checked(), 1);

    // The floating button ends the tool.
    drawing->setDrawShapeActive(true);
    QTest::mouseClick(window->getDrawingButton(), Qt::LeftButton);
    QVERIFY(!drawing->isDrawShapeActive());
    QCOMPARE(checked(), 1);
}

void TestMainWindow::splashPixmap()
{
    const QPixmap pixmap = Startup::paintSplashPixmap();
    QCOMPARE(pixmap.size(), QSize(1260, 709));
    const QImage image = pixmap.toImage();
    bool painted = false;
    for (int y = 556; y < 596 && !painted; ++y)
        for (int x = 700; x < 900 && !painted; ++x)
            painted = image.pixelColor(x, y) == QColor(81, 81, 81);
    QVERIFY(painted);
}

void TestMainWindow::exitStatus_data()
{
    QTest::addColumn<int>("loopCode"); // -1: the user closes the window with Yes
    QTest::addColumn<int>("status");
    QTest::newRow("window closed") << -1 << 0;
    QTest::newRow("loop ended with 3") << 3 << 1;
    QTest::newRow("loop ended with -1") << -2 << 1;
}

// The event loop as main runs it: the status follows the loop's result,
// and the shut-down deletes the window's controller afterwards.
void TestMainWindow::exitStatus()
{
    QFETCH(int, loopCode);
    QFETCH(int, status);
    Startup startup(0);
    startup.start();
    QPointer<ViewMainWindow> window = startup.getControllerMainWindow()->getMainWindow();
    QTimer::singleShot(0, [&] {
        if (loopCode == -1) {
            m_fixture.dialogs->buttons << QMessageBox::Yes;
            window->close();
        } else {
            QCoreApplication::exit(loopCode == -2 ? -1 : loopCode);
        }
    });
    // A loop that never ends fails instead of hanging; the timer dies with the test.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    QCOMPARE(startup.run(), status);
    QVERIFY(!startup.getControllerMainWindow() && !startup.getModelPipeline());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
}

namespace {
// A mouse event as the window system hands it to the main view, at a scene position.
void sendMouse(ViewGraphicsViewVX *view, QEvent::Type type, QPointF scenePos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPoint p = view->mapFromScene(scenePos);
    QMouseEvent event(type, p, view->viewport()->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

// The scene position a click at this scene position really lands on.
QPointF onPixel(ViewGraphicsViewVX *view, QPointF scenePos) { return view->mapToScene(view->mapFromScene(scenePos)); }

// Corners of the drawing's polygons, each sorted.
QList<QList<QPointF>> polygonCorners(const VxGraphicsElementSet &set)
{
    QList<QList<QPointF>> result;
    for (const VxGraphicsElement *element : set) {
        if (!element || element->getElementType() != VxGraphicsElement::PolygonType)
            continue;
        QList<QPointF> corners;
        for (const QUuid &id : static_cast<const VxGraphicsElementPolygon *>(element)->getPointIds())
            if (const auto *point = dynamic_cast<const VxGraphicsElementPoint *>(set.value(id, nullptr)))
                corners << point->getPosition();
        std::sort(corners.begin(), corners.end(),
                  [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
        result << corners;
    }
    return result;
}

// The editor's dashed preview paths in the main scene.
QList<QGraphicsPathItem *> dashedPreviews(QGraphicsScene *scene)
{
    QList<QGraphicsPathItem *> result;
    for (QGraphicsItem *item : scene->items())
        if (auto *path = qgraphicsitem_cast<QGraphicsPathItem *>(item))
            if (path->pen().style() == Qt::DashLine)
                result << path;
    return result;
}

// The main window with the drawing shown as the vector layer, exposed.
void showDrawing(ViewMainWindow *window, ModelPipeline *model)
{
    model->getOpVecToVecDrawing()->setActive(true);
    model->setVectorInViewIndex(2);
    QVERIFY(QTest::qWaitForWindowExposed(window));
}
} // namespace

void TestMainWindow::droppedFileIsLoaded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Dropped.PNG");
    cv::Mat picture(80, 100, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(picture, cv::Rect(20, 20, 40, 30), cv::Scalar(0, 0, 0), cv::FILLED);
    QVERIFY(cv::imwrite(dir.filePath("x.png").toStdString(), picture));
    QVERIFY(QFile::rename(dir.filePath("x.png"), path));

    Session session(*m_fixture.dialogs);
    ViewGraphicsViewVX *view = session.window()->getGraphicsView();
    QWidget *target = view->viewport();
    QVERIFY(view->acceptDrops());
    const QPoint at = target->rect().center();

    // A TIFF is refused on entering and nothing loads.
    QMimeData tiff;
    tiff.setUrls({QUrl::fromLocalFile(dir.filePath("scan.tiff"))});
    QDragEnterEvent refused(at, Qt::CopyAction, &tiff, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(target, &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData png;
    png.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(at, Qt::CopyAction, &png, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &png, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    OpInpToRasImage *input = session.model()->getOpInpToRasImage();
    QCOMPARE(input->getImagePath(), path);
    QCOMPARE(input->getOutputImage().cols, 100);
    QCOMPARE(session.model()->getImageInViewIndex(), 1);

    // A damaged picture is not loaded silently: a box names the file and the
    // reason, and the picture already open stays.
    QFile source(path);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QString damaged = dir.filePath("Damaged.png");
    writeFile(damaged, source.read(60));
    m_fixture.dialogs->buttons << QMessageBox::Ok;
    QMimeData bad;
    bad.setUrls({QUrl::fromLocalFile(damaged)});
    QDragEnterEvent badEnter(at, Qt::CopyAction, &bad, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &badEnter);
    QDropEvent badDrop(at, Qt::CopyAction, &bad, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &badDrop);
    QCOMPARE(m_fixture.dialogs->count("warning"), 1);
    QCOMPARE(m_fixture.dialogs->calls.last().title, QStringLiteral("Open Input Image"));
    QVERIFY2(m_fixture.dialogs->calls.last().text.contains(damaged), qPrintable(m_fixture.dialogs->calls.last().text));
    QVERIFY2(m_fixture.dialogs->calls.last().text.contains("damaged"), qPrintable(m_fixture.dialogs->calls.last().text));
    QCOMPARE(input->getImagePath(), path);
    QCOMPARE(input->getOutputImage().cols, 100);
}

void TestMainWindow::rightClickShowsEditorMenu()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    showDrawing(window, session.model());
    ViewGraphicsViewVX *view = window->getGraphicsView();
    OpVecToVecDrawing *drawing = session.model()->getOpVecToVecDrawing();

    // Whatever popup the click opens is read and closed, which ends its exec.
    const auto rightClick = [&](QPointF scenePos) {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    if (!action->isSeparator())
                        shown << action->text();
                menu->close();
            }
        });
        sendMouse(view, QEvent::MouseButtonPress, scenePos, Qt::RightButton, Qt::RightButton);
        sendMouse(view, QEvent::MouseButtonRelease, scenePos, Qt::RightButton, Qt::NoButton);
        QCoreApplication::processEvents();
        return shown;
    };

    // The menu holds the editor's enabled tool-bar actions.
    const QPointF at(40, 30);
    QStringList expected;
    for (const QAction *action : drawing->getContextMenuActions())
        if (!action->isSeparator())
            expected << action->text();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(rightClick(at), expected);

    // With the editor off the right button shows nothing.
    drawing->setActive(false);
    QVERIFY(rightClick(at).isEmpty());
}

void TestMainWindow::mouseDrawsRectangle()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    showDrawing(window, session.model());
    ViewGraphicsViewVX *view = window->getGraphicsView();
    OpVecToVecDrawing *drawing = session.model()->getOpVecToVecDrawing();
    drawing->getActionDrawRectangularPolygons()->trigger();
    QVERIFY(drawing->isDrawShapeActive());

    const QPointF from = onPixel(view, QPointF(20, 30));
    const QPointF to = onPixel(view, QPointF(120, 90));
    sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // The rubber rectangle follows the drag.
    bool rubber = false;
    for (QGraphicsItem *item : session.model()->getScene()->items())
        if (auto *rect = qgraphicsitem_cast<QGraphicsRectItem *>(item))
            rubber = rubber || rect->rect() == QRectF(from, to);
    QVERIFY(rubber);
    sendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);

    const QList<QList<QPointF>> polygons = polygonCorners(drawing->getOutputElements());
    QCOMPARE(polygons.size(), 1);
    QCOMPARE(polygons.first(), QList<QPointF>({from, QPointF(from.x(), to.y()), QPointF(to.x(), from.y()), to}));

    // Without a tool the same drag draws nothing.
    drawing->setDrawShapeActive(false);
    sendMouse(view, QEvent::MouseButtonPress, onPixel(view, QPointF(200, 200)), Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, onPixel(view, QPointF(300, 260)), Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, onPixel(view, QPointF(300, 260)), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(polygonCorners(drawing->getOutputElements()).size(), 1);
}

void TestMainWindow::mouseMoveReachesPolygonTool()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    showDrawing(window, session.model());
    ViewGraphicsViewVX *view = window->getGraphicsView();
    OpVecToVecDrawing *drawing = session.model()->getOpVecToVecDrawing();
    drawing->getActionDrawPolygons()->trigger();
    QVERIFY(drawing->isDrawShapeActive());

    const QPointF first = onPixel(view, QPointF(30, 40));
    sendMouse(view, QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, first, Qt::LeftButton, Qt::NoButton);
    // The open edge follows the mouse with no button held.
    for (QPointF to : {QPointF(80, 50), QPointF(150, 110)}) {
        const QPointF at = onPixel(view, to);
        sendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        const QList<QGraphicsPathItem *> previews = dashedPreviews(session.model()->getScene());
        QCOMPARE(previews.size(), 1);
        const QPainterPath path = previews.first()->path();
        QCOMPARE(QPointF(path.elementAt(0)), first);
        QCOMPARE(QPointF(path.elementAt(path.elementCount() - 1)), at);
    }
}

// A release reaches the editor with no tool active: it keeps a dragged arc
// end on its circle.
void TestMainWindow::releaseWithoutToolReachesEditor()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    ModelPipeline *model = session.model();
    OpVecToVecDrawing *drawing = model->getOpVecToVecDrawing();
    const QPointF centre(200, 150);
    const double radius = 100;
    VxGraphicsElementSet input;
    const auto point = [&](QPointF p) {
        auto *e = new VxGraphicsElementPoint(p);
        input.insert(e->getId(), e);
        return e;
    };
    auto *arc = new VxGraphicsElementArc(point(centre), point(centre + QPointF(radius, 0)),
                                         point(centre - QPointF(radius, 0)), radius, false, true, Qt::black, 1.0,
                                         QString(), QString());
    input.insert(arc->getId(), arc);
    drawing->setInput(input);
    showDrawing(window, model);
    ViewGraphicsViewVX *view = window->getGraphicsView();
    QVERIFY(!drawing->isDrawShapeActive());

    // Drag the arc's start point inwards and let go.
    const QPointF start = onPixel(view, centre + QPointF(radius, 0));
    const QPointF inside = onPixel(view, centre + QPointF(50, 30));
    sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, (start + inside) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, inside, Qt::NoButton, Qt::LeftButton);
    QGraphicsItem *moved = nullptr;
    for (QGraphicsItem *item : model->getScene()->items(inside))
        if (item->type() == VxGraphicsItemPoint::Type)
            moved = item;
    QVERIFY2(moved, "the point did not follow the drag");
    sendMouse(view, QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);

    // Back on the circle, along the direction it was dragged to.
    const QPointF offset = moved->pos() - centre;
    const QPointF expected = inside - centre;
    QVERIFY2(std::abs(std::hypot(offset.x(), offset.y()) - radius) < 0.5,
             qPrintable(QString("%1, %2").arg(moved->pos().x()).arg(moved->pos().y())));
    QVERIFY(std::abs(std::atan2(offset.y(), offset.x()) - std::atan2(expected.y(), expected.x())) < 0.01);
    drawing->setActive(false);
    vx::deleteElementSet(input);
}

// An update accepted at start-up starts the updater and ends the program
// before the splash screen or any window is shown.
void TestMainWindow::acceptedUpdateEndsBeforeSplash()
{
    QTemporaryDir dir;
    const QString tool = dir.filePath(CheckForUpdates::kToolName);
    writeFile(tool, "#!/bin/sh\n"
                    "case \"$1\" in\n"
                    "  --checkupdates) echo '<updates><update name=\"Velorix\"/></updates>' ;;\n"
                    "  --updater) touch \"$(dirname \"$0\")/updater-started\" ;;\n"
                    "esac\n");
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // Every window shown from here on is noted.
    QStringList shown;
    struct ShowSpy : QObject {
        QStringList *shown;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Show && object->isWidgetType() && static_cast<QWidget *>(object)->isWindow())
                *shown << object->metaObject()->className();
            return false;
        }
    } spy;
    spy.shown = &shown;
    qApp->installEventFilter(&spy);

    struct Ended {
        int status;
    };
    int ended = -1;
    QStringList shownWhenEnded;
    App::instance()->setUpdateChecker([&](bool interactive) {
        CheckForUpdates checker;
        checker.setApplicationDirPath(dir.path());
        checker.setTerminate([&](int status) {
            ended = status;
            shownWhenEnded = shown;
            // exit() never returns: neither does this.
            throw Ended{status};
        });
        checker.check(interactive);
    });
    m_fixture.dialogs->buttons << QMessageBox::Yes;
    Startup startup(0);
    bool threw = false;
    try {
        startup.start();
    } catch (const Ended &) {
        threw = true;
    }
    qApp->removeEventFilter(&spy);
    App::instance()->setUpdateChecker([this](bool interactive) { m_updateModes << interactive; });

    QVERIFY(threw);
    QCOMPARE(ended, 0);
    QCOMPARE(m_fixture.dialogs->calls.size(), 1);
    QCOMPARE(m_fixture.dialogs->calls.first().kind, QString("question"));
    QVERIFY(shownWhenEnded.isEmpty());
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(", ")));
    QVERIFY(!startup.getModelPipeline() && !startup.getControllerMainWindow());
    QTRY_VERIFY(QFileInfo::exists(dir.filePath("updater-started")));
}

// The layout saved on exit cannot reach the disk: the settings file as it
// was stays whole, and the user is told why before the window goes. Where
// Qt cannot even make its lock file (no free page, a folder that takes no
// new file, a read-only mount) the save at start fails before anything is
// written; Qt keeps those keys, the save at Exit meets the same failure
// first, and the window once closed without a word.
void TestMainWindow::exitOnFullDiskKeepsSettings_data()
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

void TestMainWindow::exitOnFullDiskKeepsSettings()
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

VX_REGISTER_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
