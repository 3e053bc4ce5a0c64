// The main window with the real pipeline, offscreen: start-up without
// pauses, themes and languages, layout persistence with the version gate,
// the exit confirmation, dock shortcuts choosing layers, opening a picture,
// the view lock while a drawing tool is active, and the shut-down order.
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPolygonF>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/AppSettings.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/ViewRulerView.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "editor/OpVecToVecDrawing.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "shell/App.h"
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

// One pipeline with its main window, built and torn down as main does.
struct Session {
    // answerWhatsNew: the What's New dialog is expected and closed.
    explicit Session(ScriptedUserDialogs &dialogs, bool answerWhatsNew = false)
    {
        if (answerWhatsNew)
            dialogs.dialogScripts << [](QDialog *) { return int(QDialog::Accepted); };
        startup.start();
    }
    ~Session() { startup.shutDown(); }
    ControllerMainWindow *controller() const { return startup.getControllerMainWindow(); }
    ViewMainWindow *window() const { return controller()->getMainWindow(); }
    ModelPipeline *model() const { return startup.getModelPipeline(); }
    Startup startup{0};
};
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
    void dockShortcutNumbering_data();
    void dockShortcutNumbering();
    void dockShortcutsChooseLayers();
    void rulersFromSettings_data();
    void rulersFromSettings();
    void layoutVersionGate();
    void restoreViewLayoutSyncsCorners();
    void exitConfirmation();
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
    void exitStatus();

private:
    QTemporaryDir m_tree;
    std::unique_ptr<ScriptedUserDialogs> m_dialogs;
    int m_updateChecks = 0;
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
    const QString qm = QString(VX_SHELL_FIXTURE_DIR) + "/vx_de.qm";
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
    store().clear();
    // What's New has been seen for this version unless a test says otherwise.
    QSettings(vx::kOrganisation, "Velorix-WhatsNew").setValue("lastSavedAppVersion", App::getVersion());
    m_dialogs.reset(new ScriptedUserDialogs);
    m_updateModes.clear();
    qApp->setStyleSheet(QString());
}

void TestMainWindow::cleanup()
{
    QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join("; ")));
    m_dialogs.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    QElapsedTimer timer;
    timer.start();
    {
        Session session(*m_dialogs, true);
        // The silent check ran, the window is up, maximised, with "fusion".
        QCOMPARE(m_updateModes, QList<bool>({false}));
        QVERIFY(session.window() && session.window()->isVisible());
        QVERIFY(session.window()->windowState() & Qt::WindowMaximized);
        // The style under the tool-tip style sheet.
        QCOMPARE(qApp->styleSheet(), Startup::toolTipStyleSheet());
        qApp->setStyleSheet(QString());
        QCOMPARE(QApplication::style()->metaObject()->className(), "QFusionStyle");
        QCOMPARE(m_dialogs->count("exec"), 1); // What's New at the first start of a version
        QCOMPARE(session.window()->findChildren<QDockWidget *>().size(), ControllerPipeline::kDockCount);
        // The menu's check asks with reports.
        session.window()->findChild<QAction *>("actionCheck_for_Updates")->trigger();
        QCOMPARE(m_updateModes, QList<bool>({false, true}));
    }
    QVERIFY2(timer.elapsed() < 4000, "the splash pauses were not shortened");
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
        Session session(*m_dialogs);
        QCOMPARE(qApp->styleSheet(), sheet);
    }
    // An unusable stored path is written back unchanged.
    QCOMPARE(store().value("currentThemeFile").toString(), path);
}

void TestMainWindow::themeMenu()
{
    store().setValue("currentThemeFile", QDir(m_tree.path()).filePath("themes/b.thm"));
    {
        Session session(*m_dialogs);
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
        Session session(*m_dialogs);
        QMenu *menu = session.window()->findChild<QAction *>("actionLanguage")->menu();
        QVERIFY(menu);
        const QList<QAction *> entries = menu->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0]->data().toString(), QString("de"));
        QCOMPARE(entries[1]->data().toString(), QString("pt_BR"));
        QCOMPARE(entries[0]->text(), QLocale("de").nativeLanguageName() + " (" + QLocale("de").nativeCountryName() + ")");
        QVERIFY(entries[0]->isChecked() && !entries[1]->isChecked());
        // Building the menu switched nothing and said nothing.
        QCOMPARE(m_dialogs->count("information"), 0);

        // The translated window: the German fixture has "Options" in its own context only.
        m_dialogs->buttons << QMessageBox::Ok;
        entries[1]->trigger();
        QCOMPARE(app->getCurrentLanguageLocale(), QString("pt_BR"));
        QCOMPARE(m_dialogs->count("information"), 1);
        QCOMPARE(m_dialogs->calls.last().text, QString("Please restart the application for full translation!"));
        entries[1]->trigger();
        QCOMPARE(m_dialogs->count("information"), 1);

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
    Session session(*m_dialogs, shown == 1);
    QCOMPARE(m_dialogs->count("exec"), shown);
    if (shown)
        QCOMPARE(m_dialogs->calls.first().title, QString("ViewWhatsNewDialog"));
}

void TestMainWindow::formStructure()
{
    Session session(*m_dialogs);
    ViewMainWindow *window = session.window();
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->minimumSize(), QSize(1024, 768));

    // Saved layouts find tool bars by these names.
    QStringList bars;
    for (const QToolBar *bar : window->findChildren<QToolBar *>())
        bars << bar->objectName() + "=" + bar->windowTitle();
    for (const QString &expected : {"toolBarMain=Menu ToolBar", "toolBarLayer=Layer ToolBar",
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
    QCOMPARE(view.size(), 1 + 1 + ControllerPipeline::kDockCount + 1 + 2);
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

void TestMainWindow::dockShortcutNumbering_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("key");
    QTest::newRow("first") << 1 << "Ctrl+1";
    QTest::newRow("eighth") << 8 << "Ctrl+8";
    QTest::newRow("ninth") << 9 << "Shift+1";
    QTest::newRow("eleventh") << 11 << "Shift+3";
    QTest::newRow("twelfth") << 12 << "Shift+4";
}

void TestMainWindow::dockShortcutNumbering()
{
    QFETCH(int, n);
    QFETCH(QString, key);
    QCOMPARE(ViewMainWindow::dockShortcut(n), key);
}

void TestMainWindow::dockShortcutsChooseLayers()
{
    Session session(*m_dialogs);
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
    Session session(*m_dialogs);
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
    m_dialogs->buttons << QMessageBox::Yes;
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
        Session session(*m_dialogs);
        session.window()->findChild<QToolBar *>("toolBarMain")->hide();
        m_dialogs->buttons << QMessageBox::Yes;
        QVERIFY(session.window()->close());
    }
    QCOMPARE(store().value("lastSavedAppVersion").toString(), QString("Version 2.10.3"));
    QVERIFY(!store().value("restoreViewLayoutWindowState").toByteArray().isEmpty());
    // Run 2, same version: the layout comes back.
    {
        Session session(*m_dialogs);
        QVERIFY(session.window()->findChild<QToolBar *>("toolBarMain")->isHidden());
        // Restore View Layout brings back the layout as built, rulers untouched.
        session.window()->findChild<QAction *>("actionRestore_View_Layout")->trigger();
        QVERIFY(!session.window()->findChild<QToolBar *>("toolBarMain")->isHidden());
        QVERIFY(session.window()->getRuler(0) && session.window()->getRuler(1));
    }
    // Run 3, after an update: the stored layout is ignored.
    store().setValue("lastSavedAppVersion", "Version 2.10.2");
    {
        Session session(*m_dialogs);
        QVERIFY(!session.window()->findChild<QToolBar *>("toolBarMain")->isHidden());
    }
}

void TestMainWindow::restoreViewLayoutSyncsCorners()
{
    {
        Session session(*m_dialogs);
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
        m_dialogs->buttons << QMessageBox::Yes;
        QVERIFY(window->close());
    }
    Session session(*m_dialogs);
    QCOMPARE(session.window()->corner(Qt::TopLeftCorner), Qt::LeftDockWidgetArea);
    QVERIFY(session.window()->findChild<QAction *>("cornerActionTopLeftLeftDock")->isChecked());
}

void TestMainWindow::exitConfirmation()
{
    Session session(*m_dialogs);
    QPointer<ViewMainWindow> window = session.window();
    const QString file = store().fileName();
    store().sync();
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();
    before.close();

    m_dialogs->buttons << QMessageBox::No;
    window->findChild<QAction *>("actionExit")->trigger();
    QCOMPARE(m_dialogs->calls.last().title, QString("Velorix - Exit"));
    QCOMPARE(m_dialogs->calls.last().text, QString("Are you sure you want to exit?"));
    QVERIFY(window && window->isVisible());
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), content);

    m_dialogs->buttons << QMessageBox::Yes;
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
        Session session(*m_dialogs);
        window = session.window();
        QVERIFY(window->getRuler(3));
        m_dialogs->buttons << QMessageBox::Yes;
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
        Session session(*m_dialogs);
        QCOMPARE(session.model()->getImageInViewIndex(), 4);
        QCOMPARE(session.model()->getVectorInViewIndex(), 2);
    }
    store().clear();
    Session session(*m_dialogs);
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

    Session session(*m_dialogs);
    ViewMainWindow *window = session.window();
    OpInpToRasImage *input = session.model()->getOpInpToRasImage();
    // The last publisher wins the status bar; with the editor off that is the detection.
    session.model()->getOpVecToVecDrawing()->setActive(false);

    // Cancelled: nothing loaded; with no folder stored the dialog starts at home.
    m_dialogs->fileNames << QString();
    window->findChild<QAction *>("actionOpenImage")->trigger();
    QCOMPARE(m_dialogs->calls.last().kind, QString("getOpenFileName"));
    QCOMPARE(m_dialogs->calls.last().title, QString("Open Input Image"));
    QCOMPARE(m_dialogs->calls.last().text, QString("Images (*.jpg *.jpeg *.bmp *.png)"));
    QVERIFY(input->getImagePath().isEmpty());

    m_dialogs->fileNames << path;
    window->findChild<QAction *>("actionOpenImage")->trigger();
    QCOMPARE(input->getImagePath(), path);
    // Both layers were at nothing: the original picture is shown.
    QCOMPARE(session.model()->getImageInViewIndex(), 1);
    const QString status = window->statusBar()->currentMessage();
    QVERIFY2(status.startsWith(" Polygons in Detection: "), qPrintable(status));
    QVERIFY2(status.mid(QString(" Polygons in Detection: ").size()).toInt() > 0, qPrintable(status));
}

// The sample picture installed beside the program, opened through File -> Open
// with the default chain: the plate's outline and its six openings (four
// holes, the centre hole, the slot) and nothing from the uneven background.
void TestMainWindow::samplePictureShowsPartAndHoles()
{
    const QString sample = VX_SAMPLE_PICTURE;
    QVERIFY2(QFileInfo(sample).isFile(), qPrintable(sample));

    Session session(*m_dialogs);
    m_dialogs->fileNames << sample;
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
    Session session(*m_dialogs);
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

void TestMainWindow::exitStatus()
{
    QCOMPARE(Startup::exitStatus(0), 0);
    QCOMPARE(Startup::exitStatus(3), 1);
    QCOMPARE(Startup::exitStatus(-1), 1);
}

VX_REGISTER_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
