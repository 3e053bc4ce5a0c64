// The main view of the main window as the user drives it, offscreen with the
// real pipeline: what a drag may drop, the floating button, the view lock
// while a drawing tool is active, a dropped file, the right button and the
// mouse reaching the drawing tools.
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
using vxtest::writeFile;

// Each test slot builds a Session from the fixture's scripted dialogs, so any message box a step
// opens is answered from queued buttons and counted instead of blocking; init and cleanup bracket
// every slot with the fixture's begin and end.
class TestMainView : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any slot: installs the main window tree into m_tree and hands it the
    // address of m_updateModes.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void dragEnter_data();
    void dragEnter();
    void floatingButtonPosition_data();
    void floatingButtonPosition();
    void viewModeFollowsDrawingTool();
    void droppedFileIsLoaded();
    void rightClickShowsEditorMenu();
    void mouseDrawsRectangle();
    void mouseMoveReachesPolygonTool();
    void releaseWithoutToolReachesEditor();

private:
    // Lives for the whole test case, because the tree installed into it must outlast every slot.
    QTemporaryDir m_tree;
    vxtest::MainWindowFixture m_fixture;
    // Passed by address to installMainWindowTree; init empties it, so each test sees only what
    // happened during its own run.
    QList<bool> m_updateModes;
};

void TestMainView::initTestCase() { vxtest::installMainWindowTree(m_tree, &m_updateModes); }

void TestMainView::init()
{
    // What's New has been seen for this version unless a test says otherwise.
    m_fixture.begin();
    m_updateModes.clear();
    // An empty style sheet, so a style left by one test cannot change widget sizes or looks in the
    // next.
    qApp->setStyleSheet(QString());
}

void TestMainView::cleanup()
{
    // end() returns a description of anything left unexpected, such as an unanswered dialog. An
    // empty string means the test left nothing behind.
    const QString unexpected = m_fixture.end();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
}

// Removes the tree that initTestCase installed.
void TestMainView::cleanupTestCase() { vxtest::removeMainWindowTree(); }

// The rows cover extension case, the number of URLs and the scheme. Upper-case "JPG" is accepted,
// two PNGs are refused together, and an http URL is refused even with an accepted extension.
void TestMainView::dragEnter_data()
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

void TestMainView::dragEnter()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);
    // The static check is called directly, so no window is built for these rows.
    QCOMPARE(ControllerMainWindow::isAcceptedImageDrag(urls), accepted);
}

// Worked numbers for a 50 × 50 button: 800 − 50 − 10 = 740 and 60 − 50 − 10 = 0 both put it 10 px
// from the right edge and 10 px from the top. An invalid (−1, −1) viewport gives (10, 10).
void TestMainView::floatingButtonPosition_data()
{
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("800 wide") << QSize(800, 600) << QPoint(740, 10);
    QTest::newRow("no size yet") << QSize(-1, -1) << QPoint(10, 10);
    QTest::newRow("narrow") << QSize(60, 60) << QPoint(0, 10);
}

void TestMainView::floatingButtonPosition()
{
    QFETCH(QSize, viewport);
    QFETCH(QPoint, topLeft);
    QCOMPARE(ViewMainWindow::drawingButtonPosition(viewport, QSize(50, 50)), topLeft);
}

void TestMainView::viewModeFollowsDrawingTool()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    OpVecToVecDrawing *drawing = session.model()->getOpVecToVecDrawing();
    const QList<QAction *> modes = window->getGraphicsView()->getActions();
    // Looks only at the first four view actions and returns the index of the first checked one, or
    // −1 if none is checked.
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
    // With a tool active, select mode (index 0) is forced, the view tool bar is disabled and the
    // floating button is shown.
    QCOMPARE(checked(), 0);
    QVERIFY(!viewBar->isEnabled());
    QVERIFY(!window->getDrawingButton()->isHidden());
    drawing->setDrawShapeActive(false);
    // Turning the tool off restores the mode held before it, here drag (index 2).
    QCOMPARE(checked(), 2);
    QVERIFY(viewBar->isEnabled());
    QVERIFY(window->getDrawingButton()->isHidden());

    // A repeated false (an editor reset) leaves the user's new mode alone.
    modes[1]->trigger();
    drawing->setDrawShapeActive(false);
    QCOMPARE(checked(), 1);

    // The floating button ends the tool.
    drawing->setDrawShapeActive(true);
    // A real click on the floating button. Afterwards mode 1, the one chosen before the tool
    // started, is back.
    QTest::mouseClick(window->getDrawingButton(), Qt::LeftButton);
    QVERIFY(!drawing->isDrawShapeActive());
    QCOMPARE(checked(), 1);
}


namespace {
// A mouse event as the window system hands it to the main view, at a scene position.
void sendMouse(ViewGraphicsViewVX *view, QEvent::Type type, QPointF scenePos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // Scene position to viewport coordinates. The global position is derived from the viewport, as
    // a real event's would be.
    const QPoint p = view->mapFromScene(scenePos);
    QMouseEvent event(type, p, view->viewport()->mapToGlobal(p), button, buttons, Qt::NoModifier);
    // Sent to the viewport rather than the view, because a QGraphicsView receives mouse input
    // through its viewport.
    QApplication::sendEvent(view->viewport(), &event);
}

// The scene position a click at this scene position really lands on.
QPointF onPixel(ViewGraphicsViewVX *view, QPointF scenePos) { return view->mapToScene(view->mapFromScene(scenePos)); }

// Corners of the drawing's polygons, each sorted.
QList<QList<QPointF>> polygonCorners(const VxGraphicsElementSet &set)
{
    QList<QList<QPointF>> result;
    for (const VxGraphicsElement *element : set) {
        // Null entries and anything that is not a polygon are skipped, so points and arcs in the
        // set add no rows.
        if (!element || element->getElementType() != VxGraphicsElement::PolygonType)
            continue;
        QList<QPointF> corners;
        // Corner ids are looked up in the same set. An id that is missing, or that names a
        // non-point, is dropped without error.
        for (const QUuid &id : static_cast<const VxGraphicsElementPolygon *>(element)->getPointIds())
            if (const auto *point = dynamic_cast<const VxGraphicsElementPoint *>(set.value(id, nullptr)))
                corners << point->getPosition();
        // Sorted by x, then y, so the result does not depend on the order the tool stored the
        // corners. Example: a rectangle from (20,30) to (120,90) gives (20,30), (20,90), (120,30),
        // (120,90).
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
    // Every path item with a dashed pen is counted; the polygon test expects exactly one of them.
    for (QGraphicsItem *item : scene->items())
        if (auto *path = qgraphicsitem_cast<QGraphicsPathItem *>(item))
            if (path->pen().style() == Qt::DashLine)
                result << path;
    return result;
}

// The main window with the drawing shown as the vector layer, exposed.
void showDrawing(ViewMainWindow *window, ModelPipeline *model)
{
    // The editor is switched on and the drawing shown as vector layer 2 before the window is
    // awaited, so mouse events reach a laid-out, visible view.
    model->getOpVecToVecDrawing()->setActive(true);
    model->setVectorInViewIndex(2);
    QVERIFY(QTest::qWaitForWindowExposed(window));
}
} // namespace

void TestMainView::droppedFileIsLoaded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Dropped.PNG");
    // A picture 100 wide and 80 tall, so cols == 100 later proves that this very file was decoded.
    cv::Mat picture(80, 100, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(picture, cv::Rect(20, 20, 40, 30), cv::Scalar(0, 0, 0), cv::FILLED);
    QVERIFY(cv::imwrite(dir.filePath("x.png").toStdString(), picture));
    // Written under a lower-case name, then renamed, so the dropped file carries the upper-case
    // ".PNG" extension the drag check must accept.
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
    // Cleared before sending, so an accepted state can only come from the view's own handler.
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
    // The loaded picture becomes the image in view, at index 1.
    QCOMPARE(session.model()->getImageInViewIndex(), 1);

    // A damaged picture is not loaded silently: a box names the file and the
    // reason, and the picture already open stays.
    QFile source(path);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QString damaged = dir.filePath("Damaged.png");
    // Only the first 60 bytes of the good PNG: the file is truncated and cannot be decoded.
    writeFile(damaged, source.read(60));
    // Queued to answer the warning box the failed load opens.
    m_fixture.dialogs->buttons << QMessageBox::Ok;
    QMimeData bad;
    bad.setUrls({QUrl::fromLocalFile(damaged)});
    QDragEnterEvent badEnter(at, Qt::CopyAction, &bad, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &badEnter);
    QDropEvent badDrop(at, Qt::CopyAction, &bad, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &badDrop);
    // Exactly one warning, titled like the open action, naming the file and the word "damaged".
    QCOMPARE(m_fixture.dialogs->count("warning"), 1);
    QCOMPARE(m_fixture.dialogs->calls.last().title, QStringLiteral("Open Input Image"));
    QVERIFY2(m_fixture.dialogs->calls.last().text.contains(damaged), qPrintable(m_fixture.dialogs->calls.last().text));
    QVERIFY2(m_fixture.dialogs->calls.last().text.contains("damaged"), qPrintable(m_fixture.dialogs->calls.last().text));
    // The earlier picture, path and width both, survives the failed drop.
    QCOMPARE(input->getImagePath(), path);
    QCOMPARE(input->getOutputImage().cols, 100);
}

void TestMainView::rightClickShowsEditorMenu()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    showDrawing(window, session.model());
    ViewGraphicsViewVX *view = window->getGraphicsView();
    OpVecToVecDrawing *drawing = session.model()->getOpVecToVecDrawing();

    // Whatever popup the click opens is read and closed, which ends its exec.
    const auto rightClick = [&](QPointF scenePos) {
        QStringList shown;
        // Queued before the press. If the click opens a popup, the zero timer fires inside that
        // popup's own loop, so the actions are read while it is open.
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
        // When no menu opens, the timer fires here instead, so shown stays empty and nothing runs
        // after the lambda returns.
        QCoreApplication::processEvents();
        return shown;
    };

    // The menu holds the editor's enabled tool-bar actions.
    const QPointF at(40, 30);
    QStringList expected;
    // Built from the editor's context actions with separators dropped; order counts, as
    // QStringList equality compares position by position.
    for (const QAction *action : drawing->getContextMenuActions())
        if (!action->isSeparator())
            expected << action->text();
    // Guards the comparison, since two empty lists would also be equal.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(rightClick(at), expected);

    // With the editor off the right button shows nothing.
    drawing->setActive(false);
    QVERIFY(rightClick(at).isEmpty());
}

void TestMainView::mouseDrawsRectangle()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    showDrawing(window, session.model());
    ViewGraphicsViewVX *view = window->getGraphicsView();
    OpVecToVecDrawing *drawing = session.model()->getOpVecToVecDrawing();
    drawing->getActionDrawRectangularPolygons()->trigger();
    QVERIFY(drawing->isDrawShapeActive());

    // Snapped to a scene position that a pixel really maps to, so exact QPointF comparisons with
    // the stored corners hold.
    const QPointF from = onPixel(view, QPointF(20, 30));
    const QPointF to = onPixel(view, QPointF(120, 90));
    sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Move events carry LeftButton among the held buttons and NoButton as the cause, as the window
    // system reports a drag.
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
    // The sorted corners of the one drawn rectangle: two taken from the press and release, two
    // mixed from their coordinates.
    QCOMPARE(polygons.first(), QList<QPointF>({from, QPointF(from.x(), to.y()), QPointF(to.x(), from.y()), to}));

    // Without a tool the same drag draws nothing.
    drawing->setDrawShapeActive(false);
    sendMouse(view, QEvent::MouseButtonPress, onPixel(view, QPointF(200, 200)), Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, onPixel(view, QPointF(300, 260)), Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, onPixel(view, QPointF(300, 260)), Qt::LeftButton, Qt::NoButton);
    // Still one polygon: with no tool, the second drag added nothing.
    QCOMPARE(polygonCorners(drawing->getOutputElements()).size(), 1);
}

void TestMainView::mouseMoveReachesPolygonTool()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    showDrawing(window, session.model());
    ViewGraphicsViewVX *view = window->getGraphicsView();
    OpVecToVecDrawing *drawing = session.model()->getOpVecToVecDrawing();
    drawing->getActionDrawPolygons()->trigger();
    QVERIFY(drawing->isDrawShapeActive());

    const QPointF first = onPixel(view, QPointF(30, 40));
    // A single click places the polygon's first corner and leaves the edge open.
    sendMouse(view, QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, first, Qt::LeftButton, Qt::NoButton);
    // The open edge follows the mouse with no button held.
    for (QPointF to : {QPointF(80, 50), QPointF(150, 110)}) {
        const QPointF at = onPixel(view, to);
        // A move with no button held must still reach the tool.
        sendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        const QList<QGraphicsPathItem *> previews = dashedPreviews(session.model()->getScene());
        QCOMPARE(previews.size(), 1);
        const QPainterPath path = previews.first()->path();
        // The preview path runs from the first corner to the current mouse position.
        QCOMPARE(QPointF(path.elementAt(0)), first);
        QCOMPARE(QPointF(path.elementAt(path.elementCount() - 1)), at);
    }
}

// A release reaches the editor with no tool active: it keeps a dragged arc
// end on its circle.
void TestMainView::releaseWithoutToolReachesEditor()
{
    Session session(*m_fixture.dialogs);
    ViewMainWindow *window = session.window();
    ModelPipeline *model = session.model();
    OpVecToVecDrawing *drawing = model->getOpVecToVecDrawing();
    // A circle centred at (200, 150) with radius 100. The start point dragged below sits at (300,
    // 150).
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
    // The arc and its three points are given to the editor before it is shown, so they appear as
    // items in the scene.
    drawing->setInput(input);
    showDrawing(window, model);
    ViewGraphicsViewVX *view = window->getGraphicsView();
    QVERIFY(!drawing->isDrawShapeActive());

    // Drag the arc's start point inwards and let go.
    const QPointF start = onPixel(view, centre + QPointF(radius, 0));
    // The drop point is (250, 180), offset (50, 30) from the centre: about 58.3 px from it, inside
    // the circle.
    const QPointF inside = onPixel(view, centre + QPointF(50, 30));
    sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, (start + inside) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, inside, Qt::NoButton, Qt::LeftButton);
    QGraphicsItem *moved = nullptr;
    // Every point item under the drop position is scanned, and the last one found is kept as the
    // dragged one.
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
    // The editor is switched off before the elements it was given are deleted.
    drawing->setActive(false);
    vx::deleteElementSet(input);
}

VX_REGISTER_TEST(TestMainView)
#include "tst_mainview.moc"
