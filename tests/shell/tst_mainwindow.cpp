// The main window with the real pipeline, offscreen: start-up without
// pauses, themes and languages, the form's structure, dock shortcuts choosing
// layers, the exit confirmation, opening a picture, the shut-down order and
// the exit status, and an update accepted at start-up.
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

namespace {
QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result << action->text();
    return result;
}
} // namespace

using vxtest::Session;
using vxtest::store;
using vxtest::writeFile;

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
    void exitConfirmation();
    void closedWindowGoesBeforeThePipeline();
    void storedLayerChoiceWins();
    void openPictureAndStatusText();
    void samplePictureShowsPartAndHoles();
    void splashPixmap();
    void exitStatus_data();
    void exitStatus();
    void acceptedUpdateEndsBeforeSplash();

private:
    QTemporaryDir m_tree;
    vxtest::MainWindowFixture m_fixture;
    QList<bool> m_updateModes;
};

void TestMainWindow::initTestCase() { vxtest::installMainWindowTree(m_tree, &m_updateModes); }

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

void TestMainWindow::cleanupTestCase() { vxtest::removeMainWindowTree(); }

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

VX_REGISTER_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
