// Graphics view: construction and call-backs, modes, persisted settings,
// wheel and drag zoom, pan, overlays and their lifetime against every order
// in which scene, controller and view die, published positions, and the
// two-point measurement driven in scene coordinates.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <cmath>
#include <memory>

#include "ScriptedUserDialogs.h"
#include "EventLoopIdle.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "drawing/ControllerGraphicsViewVX.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "options/ControllerOptions.h"

namespace {

// Records every call; redraws like the main window (deletes every item) or
// like a module (takes every item out).
class FakeController final : public ControllerGraphicsViewVX {
public:
    // Nothing leaves the scene untouched. DeleteAll calls QGraphicsScene::clear, which deletes
    // every item, view overlays included. TakeOut hands the scene to redrawModuleScene with an
    // empty image and false, which moduleRedrawTakesItemsOut shows removing every item without
    // deleting it.
    enum class Redraw { Nothing, DeleteAll, TakeOut };

    // The controller owns the scene it creates. Tests that delete the scene themselves set the
    // pointer to nullptr, so the destructor's delete does nothing.
    FakeController() : scene(new QGraphicsScene) {}
    ~FakeController() { delete scene; }

    // Counts every drag entry but accepts the proposed action only when acceptDrags is set, so one
    // test can check both a refused and an accepted entry.
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        ++dragEnters;
        if (acceptDrags)
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *) override { ++drops; }
    // Stores the scene position and how many items were selected at that moment. The count proves
    // the item's own release handler ran before the controller was called.
    void rightMouseClickReleaseEvent(QMouseEvent *, QPointF scenePos) override
    {
        rightClicks.append(scenePos);
        selectedAtRightClick = scene ? scene->selectedItems().size() : -1;
    }
    // Counts every call whatever the mode. DeleteAll skips a null scene, while TakeOut passes even
    // a null scene on; redrawModuleScene then only logs an info message.
    void redrawGraphicsScene() override
    {
        ++redraws;
        if (redraw == Redraw::DeleteAll && scene)
            scene->clear();
        else if (redraw == Redraw::TakeOut)
            redrawModuleScene(scene, &pixmapItem, QImage(), false);
    }
    // Counted so construction can be checked to ask for the scene exactly once.
    QGraphicsScene *getGraphicsScene() override
    {
        ++sceneRequests;
        return scene;
    }

    using ControllerGraphicsViewVX::logRightClickNotHandled;
    using ControllerGraphicsViewVX::redrawModuleScene;

    QGraphicsScene *scene;
    // A plain member, so the controller, not the scene, owns it. It must leave the scene before
    // the scene is deleted, because a QGraphicsScene deletes every item it still holds.
    QGraphicsPixmapItem pixmapItem;
    Redraw redraw = Redraw::Nothing;
    bool acceptDrags = false;
    int sceneRequests = 0;
    int redraws = 0;
    int dragEnters = 0;
    int drops = 0;
    // Stays -1 until a right-button release arrives.
    int selectedAtRightClick = -1;
    QList<QPointF> rightClicks;
};

// Selects itself when the right button is released on it.
class RightSelectingItem : public QGraphicsRectItem {
public:
    using QGraphicsRectItem::QGraphicsRectItem;

protected:
    // Accepting the press makes this item the mouse grabber, so the scene delivers the following
    // release to it rather than to whatever lies beneath.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton)
            setSelected(true);
    }
};

// The four booleans follow the view constructor's flag order. The name prefixes every stored
// settings key, as in "MainWindow_toggleGridView".
struct ViewFlags {
    QString name;
    bool scaleFactor;
    bool crossHairs;
    bool grid;
    bool rotate;
};
// The main window enables only the scale factor; the preview enables every overlay and rotation.
const ViewFlags kMainWindow{"MainWindow", true, false, false, false};
const ViewFlags kPreview{"ImagePreviewWindow", true, true, true, true};

// A controller, its scale factor and a shown 800×600 view.
struct Fixture {
    // Controller and scale factor exist before the view, because its constructor takes their raw
    // pointers and already asks for the scene. The redraw mode is set first, so any redraw during
    // construction uses it. Members die in reverse order, so by default the view goes first.
    explicit Fixture(const ViewFlags &flags = kMainWindow, FakeController::Redraw redraw = FakeController::Redraw::Nothing)
        : controller(std::make_unique<FakeController>()), scaleFactor(std::make_unique<ModelScaleFactor>("Test"))
    {
        controller->redraw = redraw;
        view = std::make_unique<ViewGraphicsViewVX>(controller.get(), scaleFactor.get(), flags.name, flags.scaleFactor,
                                                    flags.crossHairs, flags.grid, flags.rotate);
        // At 800×600, viewport points such as (400, 300) lie near the centre of the view.
        view->resize(800, 600);
    }
    // QVERIFY inside a helper leaves only the helper when it fails. The failure is still recorded
    // for the running test.
    void show()
    {
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    // Matches on the exact visible text and returns nullptr when nothing matches. Callers
    // dereference the result directly.
    QAction *action(const QString &text) const
    {
        for (QAction *a : view->getActions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // repaint paints synchronously, so grid and cross-hair lines are laid out against the current
    // content before the caller inspects them.
    void paint() { view->viewport()->repaint(); }

    // Mouse events at scene points, as the user's clicks map to the viewport.
    void mouse(QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // mapFromScene rounds to whole viewport pixels, so under zoom the delivered point may sit
        // slightly off scenePos.
        mouseAt(type, view->mapFromScene(scenePos), button, buttons, modifiers);
    }
    void mouseAt(QEvent::Type type, const QPoint &viewportPos, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The global position is derived from the same viewport point, so handlers see matching
        // coordinates. sendEvent delivers at once, bypassing the event queue, so every effect is
        // visible when this returns.
        QMouseEvent event(type, viewportPos, view->viewport()->mapToGlobal(viewportPos), button, buttons, modifiers);
        QApplication::sendEvent(view->viewport(), &event);
    }
    // The press carries the button in its button state; the release reports no buttons held, as a
    // real click does.
    void click(const QPointF &scenePos, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, scenePos, button, button);
        mouse(QEvent::MouseButtonRelease, scenePos, button, Qt::NoButton);
    }

    std::unique_ptr<FakeController> controller;
    std::unique_ptr<ModelScaleFactor> scaleFactor;
    std::unique_ptr<ViewGraphicsViewVX> view;
};

// Keeps only the view's own overlay line type, so content items are never counted, then filters by
// pen colour. The tests use green for grid and cross hairs and red for measuring marks.
QList<QGraphicsLineItem *> viewLines(QGraphicsScene *scene, const QColor &color)
{
    QList<QGraphicsLineItem *> lines;
    for (QGraphicsItem *item : scene->items())
        if (item->type() == ViewGraphicsViewVX::OverlayLineType) {
            auto *line = static_cast<QGraphicsLineItem *>(item);
            if (line->pen().color() == color)
                lines.append(line);
        }
    return lines;
}

// Takes the list by value and sorts the copy, because the order of scene->items() means nothing to
// the comparisons.
QList<double> sorted(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// Separators become "|", so one string list checks both the texts and where the separators sit.
QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *action : actions)
        texts.append(action->isSeparator() ? QString("|") : action->text());
    return texts;
}

} // namespace

class TestGraphicsView : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and data row, so no run sees another's stored mode, toggles
    // or rotation. cleanup resets the shared ControllerOptions instance that wheelZoom changes.
    void init() { vxtest::clearSettingsStore(); }
    void cleanup() { ControllerOptions::instance()->setInvertMouseZoomScroll(false); }

    void constructionAsksSceneOnceAndRedraws_data();
    void constructionAsksSceneOnceAndRedraws();
    void defaultsAndPersistence();
    void rotationPersistsAndWraps();
    void nonFiniteStoredRotationFallsBack();
    void storedModeCleaned_data();
    void storedModeCleaned();
    void actionLists_data();
    void actionLists();
    void modes_data();
    void modes();
    void wheelZoom_data();
    void wheelZoom();
    void zoomDrag();
    void middleButtonPanRestoresMode_data();
    void middleButtonPanRestoresMode();
    void zoomToFitFramesContent();
    void gridLines();
    void crossHairs();
    void overlaysFollowContent();
    void overlayLifetime_data();
    void overlayLifetime();
    void pressAndDragPublishing_data();
    void pressAndDragPublishing();
    void rightReleaseGoesToControllerAfterSelection();
    void dragsAndDropsGoToController();
    void viewportSizeAndVisibleRect();
    void measurementFlow();
    void uncheckingAfterOnePointRemovesMarks_data();
    void uncheckingAfterOnePointRemovesMarks();
    void measureMarksKeepScreenSize_data();
    void measureMarksKeepScreenSize();
    void moduleRedrawTakesItemsOut();
};

// An enabled scale factor means one redraw at construction and a start in rubber-band mode.
// Without it nothing is redrawn and there is no drag mode.
void TestGraphicsView::constructionAsksSceneOnceAndRedraws_data()
{
    QTest::addColumn<bool>("scaleFactorEnabled");
    QTest::addColumn<int>("redraws");
    QTest::addColumn<int>("dragMode");
    QTest::newRow("scale factor enabled") << true << 1 << int(QGraphicsView::RubberBandDrag);
    QTest::newRow("scale factor disabled") << false << 0 << int(QGraphicsView::NoDrag);
}

void TestGraphicsView::constructionAsksSceneOnceAndRedraws()
{
    QFETCH(bool, scaleFactorEnabled);
    QFETCH(int, redraws);
    QFETCH(int, dragMode);
    // The three false flags leave out cross hairs, grid and rotation.
    Fixture f({"MainWindow", scaleFactorEnabled, false, false, false});
    QCOMPARE(f.controller->sceneRequests, 1);
    QCOMPARE(f.view->scene(), f.controller->scene);
    QCOMPARE(f.controller->redraws, redraws);
    QCOMPARE(int(f.view->dragMode()), dragMode);
    QCOMPARE(f.view->isScaleFactorEnabled(), scaleFactorEnabled);
    QCOMPARE(f.view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.view->viewportUpdateMode(), QGraphicsView::BoundingRectViewportUpdate);
    QCOMPARE(f.view->transformationAnchor(), QGraphicsView::AnchorUnderMouse);
    QVERIFY(f.view->acceptDrops());
    QVERIFY(f.view->renderHints().testFlag(QPainter::LosslessImageRendering));
}

void TestGraphicsView::defaultsAndPersistence()
{
    {
        // The inner block ends this view's life before the settings are read back below.
        Fixture f;
        QVERIFY(f.action("Select with rectangle field")->isChecked());
        QCOMPARE(f.view->dragMode(), QGraphicsView::RubberBandDrag);
        f.controller->scene->addRect(0, 0, 100, 100);
        f.show();
        f.paint();
        // With grid and cross hairs off, painting adds no green overlay.
        QVERIFY(viewLines(f.controller->scene, Qt::green).isEmpty());
        f.action("Moving the view with the left mouse button")->trigger();
    }
    QSettings settings(vx::kOrganisation, vx::kApplication);
    // 2 is the position of the drag-view action among the four modes: 0 click select, 1 rubber
    // band, 2 drag view, 3 zoom.
    QCOMPARE(settings.value("MainWindow_defautActionIndex").toInt(), 2);
    QCOMPARE(settings.value("MainWindow_toggleCrossHair").toBool(), false);
    QCOMPARE(settings.value("MainWindow_toggleDiagonalCrossHair").toBool(), false);
    QCOMPARE(settings.value("MainWindow_toggleGridView").toBool(), false);
    QCOMPARE(settings.value("MainWindow_currentRotation").toDouble(), 0.0);

    // A fresh view with the same name restores the stored drag mode and checks the matching
    // action.
    Fixture again;
    QCOMPARE(again.view->dragMode(), QGraphicsView::ScrollHandDrag);
    QVERIFY(again.action("Moving the view with the left mouse button")->isChecked());
    // Another view name keeps its own settings.
    Fixture other({"CameraCalibration", true, false, false, false});
    QCOMPARE(other.view->dragMode(), QGraphicsView::RubberBandDrag);
}

// The first three rows are out of range high, out of range low, and not numeric; each falls back
// to 1. The last two are valid and are kept.
void TestGraphicsView::storedModeCleaned_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("warned");

    QTest::newRow("17") << "17" << 1 << "Select with rectangle field" << true;
    QTest::newRow("negative") << "-1" << 1 << "Select with rectangle field" << true;
    QTest::newRow("not a number") << "zoom" << 1 << "Select with rectangle field" << true;
    QTest::newRow("zoom kept") << "3" << 3 << "Zoom in/out with left mouse button" << false;
    QTest::newRow("select kept") << "0" << 0 << "Select with left mouse click" << false;
}

// A mode index outside the four modes falls back to the rubber band with one
// warning; the cleaned index is what the view writes back.
void TestGraphicsView::storedModeCleaned()
{
    QFETCH(QString, stored);
    QFETCH(int, mode);
    QFETCH(QString, checked);
    QFETCH(bool, warned);
    // Stored as text, so even the valid rows go through parsing of a string into a number.
    QSettings(vx::kOrganisation, vx::kApplication).setValue("MainWindow_defautActionIndex", stored);
    // ignoreMessage both hides the warning and makes its absence fail the test, so only the
    // invalid rows may warn.
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QString("Stored setting MainWindow_defautActionIndex=%1 is not a "
                                                              "whole number within 0..3; using 1")
                                                          .arg(stored)));
    {
        Fixture f;
        QVERIFY(f.action(checked)->isChecked());
    }
    // Read after the view is gone: the cleaned index has replaced the stored text, so "zoom" comes
    // back as 1.
    QCOMPARE(QSettings(vx::kOrganisation, vx::kApplication).value("MainWindow_defautActionIndex").toInt(), mode);
}

// m11 holds the cosine and m12 the sine of the angle, each times the zoom. Four quarter turns
// bring m12 back to 0, and a fifth turn gives 90°.
void TestGraphicsView::rotationPersistsAndWraps()
{
    {
        Fixture f(kPreview);
        f.controller->scene->addRect(0, 0, 200, 100);
        for (int i = 0; i < 4; ++i)
            f.view->rotateView();
        QCOMPARE(f.view->transform().m12(), 0.0);
        f.view->rotateView();
        // Turned by 90°: the first row of the transform is (0, zoom).
        QCOMPARE(f.view->transform().m11(), 0.0);
        QVERIFY(f.view->transform().m12() > 0);
    }
    // The stored angle is 90, not 450, so the rotation wraps at a full turn.
    QCOMPARE(QSettings(vx::kOrganisation, vx::kApplication).value("ImagePreviewWindow_currentRotation").toDouble(),
             90.0);
    {
        Fixture f(kPreview);
        f.controller->scene->addRect(0, 0, 200, 100);
        // Loaded, it shows at the next zoom to fit.
        QCOMPARE(f.view->transform().m12(), 0.0);
        f.view->zoomToFit();
        QVERIFY(f.view->transform().m12() > 0);
        // 90 plus three quarter turns is 360, which is stored as 0.
        for (int i = 0; i < 3; ++i)
            f.view->rotateView();
    }
    QCOMPARE(QSettings(vx::kOrganisation, vx::kApplication).value("ImagePreviewWindow_currentRotation").toDouble(),
             0.0);
}

void TestGraphicsView::nonFiniteStoredRotationFallsBack()
{
    // The view warns and falls back. After zoomToFit, m11 is finite and positive, which rules out
    // a stored half or quarter turn being applied.
    QSettings(vx::kOrganisation, vx::kApplication).setValue("MainWindow_currentRotation", "nan");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stored rotation is not a number"));
    Fixture f;
    f.controller->scene->addRect(0, 0, 200, 100);
    f.view->zoomToFit();
    QVERIFY(std::isfinite(f.view->transform().m11()));
    QVERIFY(f.view->transform().m11() > 0);
}

void TestGraphicsView::actionLists_data()
{
    QTest::addColumn<bool>("crossHairs");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<QStringList>("texts");
    const QStringList modes{"Select with left mouse click", "Select with rectangle field",
                            "Moving the view with the left mouse button", "Zoom in/out with left mouse button"};
    // The main window's list ends with a separator even though nothing follows it.
    QTest::newRow("main window") << false << false << false << (modes + QStringList{"|", "Zoom to fit", "|"});
    QTest::newRow("camera preview") << true << true << true
                                    << (modes + QStringList{"|", "Zoom to fit", "Rotate view", "|", "Toggle cross hair",
                                                            "Toggle diagonal cross hair", "Toggle grid view"});
    QTest::newRow("grid only") << false << true << false
                               << (modes + QStringList{"|", "Zoom to fit", "|", "Toggle grid view"});
}

void TestGraphicsView::actionLists()
{
    QFETCH(bool, crossHairs);
    QFETCH(bool, grid);
    QFETCH(bool, rotate);
    QFETCH(QStringList, texts);
    Fixture f({"Lists", true, crossHairs, grid, rotate});
    const QList<QAction *> actions = f.view->getActions();
    QCOMPARE(actionTexts(actions), texts);
    // One separator object, twice: a tool bar shows it once.
    QCOMPARE(actions.at(4), actions.at(texts.indexOf("|", 5)));

    QAction *fit = f.action("Zoom to fit");
    QCOMPARE(fit->toolTip(), QString("Zoom to fit all elements in graphics view (CTRL+F)"));
    QCOMPARE(fit->shortcut(), QKeySequence("Ctrl+F"));
    QVERIFY(!fit->isCheckable());
    // Every real action needs an icon; the message names the action that lacks one.
    for (QAction *action : actions)
        if (!action->isSeparator())
            QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
}

void TestGraphicsView::modes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("dragMode");
    QTest::addColumn<int>("cursor");
    QTest::newRow("select by click") << "Select with left mouse click" << 0 << int(QGraphicsView::NoDrag)
                                     << int(Qt::ArrowCursor);
    QTest::newRow("rubber band") << "Select with rectangle field" << 1 << int(QGraphicsView::RubberBandDrag)
                                 << int(Qt::ArrowCursor);
    QTest::newRow("drag view") << "Moving the view with the left mouse button" << 2
                               << int(QGraphicsView::ScrollHandDrag) << int(Qt::OpenHandCursor);
    // BitmapCursor is what a cursor built from a pixmap reports, so zoom mode shows a custom
    // cursor.
    QTest::newRow("zoom") << "Zoom in/out with left mouse button" << 3 << int(QGraphicsView::NoDrag)
                          << int(Qt::BitmapCursor);
}

void TestGraphicsView::modes()
{
    QFETCH(QString, action);
    QFETCH(int, mode);
    QFETCH(int, dragMode);
    QFETCH(int, cursor);
    {
        Fixture f;
        // Start from another mode, so each row really changes something.
        f.action(mode == 3 ? "Select with left mouse click" : "Zoom in/out with left mouse button")->trigger();
        f.action(action)->trigger();
        QVERIFY(f.action(action)->isChecked());
        QCOMPARE(int(f.view->dragMode()), dragMode);
        QCOMPARE(int(f.view->viewport()->cursor().shape()), cursor);
    }
    // The index is read after the view is gone, then a second view must restore the same mode and
    // cursor.
    QCOMPARE(QSettings(vx::kOrganisation, vx::kApplication).value("MainWindow_defautActionIndex").toInt(), mode);
    Fixture reloaded;
    QVERIFY(reloaded.action(action)->isChecked());
    QCOMPARE(int(reloaded.view->dragMode()), dragMode);
    QCOMPARE(int(reloaded.view->viewport()->cursor().shape()), cursor);
}

void TestGraphicsView::wheelZoom_data()
{
    QTest::addColumn<QPoint>("angleDelta");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<double>("factor");
    // One 120 notch. The two factors are reciprocals (0.83538 × 1.19706 ≈ 1), so one notch each
    // way returns the zoom to 1.
    QTest::newRow("away from the user zooms out") << QPoint(0, 120) << false << 0.83538;
    QTest::newRow("towards the user zooms in") << QPoint(0, -120) << false << 1.19706;
    QTest::newRow("inverted: away zooms in") << QPoint(0, 120) << true << 1.19706;
    QTest::newRow("inverted: towards zooms out") << QPoint(0, -120) << true << 0.83538;
    // A purely horizontal delta leaves the identity transform unchanged.
    QTest::newRow("horizontal wheel does nothing") << QPoint(120, 0) << false << 1.0;
}

void TestGraphicsView::wheelZoom()
{
    QFETCH(QPoint, angleDelta);
    QFETCH(bool, invert);
    QFETCH(double, factor);
    ControllerOptions::instance()->setInvertMouseZoomScroll(invert);
    Fixture f;
    f.controller->scene->addRect(0, 0, 400, 300);
    f.show();
    const QPointF pos(400, 300);
    // The wheel sits at viewport (400, 300); the view zooms around the point under the mouse.
    QWheelEvent event(pos, f.view->viewport()->mapToGlobal(pos.toPoint()), QPoint(), angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view->viewport(), &event);
    // Rounded to five decimals to match the table values.
    QCOMPARE(std::round(f.view->transform().m11() * 1e5) / 1e5, factor);
    // Equal m22 and m11 show that zooming keeps the aspect ratio.
    QCOMPARE(f.view->transform().m22(), f.view->transform().m11());
}

void TestGraphicsView::zoomDrag()
{
    Fixture f;
    f.controller->scene->addRect(0, 0, 400, 300);
    f.show();
    f.action("Zoom in/out with left mouse button")->trigger();
    // Subscribing delivers the current value at once (see viewportSizeAndVisibleRect), so the
    // lists are cleared after subscribing.
    QList<QPointF> moves, drags;
    f.view->getObservableMouseMovePosition().subscribe([&](const QPointF &p) { moves.append(p); });
    f.view->getObservableMouseDragPosition().subscribe([&](const QPointF &p) { drags.append(p); });
    moves.clear();
    drags.clear();

    f.mouseAt(QEvent::MouseButtonPress, QPoint(400, 300), Qt::LeftButton, Qt::LeftButton);
    f.mouseAt(QEvent::MouseMove, QPoint(400, 200), Qt::NoButton, Qt::LeftButton);
    // Moving 100 px up from the press point zooms in to 1.16170.
    QCOMPARE(std::round(f.view->transform().m11() * 1e5) / 1e5, 1.16170);
    f.mouseAt(QEvent::MouseMove, QPoint(400, 300), Qt::NoButton, Qt::LeftButton);
    // Back on the press row the zoom is exactly 1 again, so the zoom follows the distance from the
    // press point rather than adding steps up.
    QCOMPARE(f.view->transform().m11(), 1.0);
    // Horizontal movement does not zoom.
    f.mouseAt(QEvent::MouseMove, QPoint(100, 300), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(f.view->transform().m11(), 1.0);
    f.mouseAt(QEvent::MouseButtonRelease, QPoint(100, 300), Qt::LeftButton, Qt::NoButton);
    // Each of the three moves with the button held publishes a drag position. The release adds
    // none, and no plain move is published in zoom mode.
    QCOMPARE(drags.size(), 3);
    QVERIFY(moves.isEmpty());
}

void TestGraphicsView::middleButtonPanRestoresMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("measuring");
    QTest::addColumn<int>("dragMode");
    QTest::addColumn<int>("cursor");
    QTest::newRow("rubber band") << "Select with rectangle field" << false << int(QGraphicsView::RubberBandDrag)
                                 << int(Qt::ArrowCursor);
    QTest::newRow("zoom") << "Zoom in/out with left mouse button" << false << int(QGraphicsView::NoDrag)
                          << int(Qt::BitmapCursor);
    // Measuring forces NoDrag and the cross cursor. The pan must return to those, not to the
    // checked mode's rubber band.
    QTest::newRow("measuring") << "Select with rectangle field" << true << int(QGraphicsView::NoDrag)
                               << int(Qt::CrossCursor);
}

void TestGraphicsView::middleButtonPanRestoresMode()
{
    QFETCH(QString, mode);
    QFETCH(bool, measuring);
    QFETCH(int, dragMode);
    QFETCH(int, cursor);
    Fixture f;
    // The 4000×3000 content leaves enough scene rectangle for the pan not to be clamped.
    f.controller->scene->addRect(0, 0, 4000, 3000);
    f.show();
    f.action(mode)->trigger();
    if (measuring)
        f.scaleFactor->getActionScaleFactor()->trigger();
    f.paint();

    // Remembers the scene point under viewport (400, 300) before panning.
    const QPointF before = f.view->mapToScene(QPoint(400, 300));
    f.mouseAt(QEvent::MouseButtonPress, QPoint(400, 300), Qt::MiddleButton, Qt::MiddleButton);
    // A middle press switches to hand drag whatever the current mode.
    QCOMPARE(f.view->dragMode(), QGraphicsView::ScrollHandDrag);
    f.mouseAt(QEvent::MouseMove, QPoint(350, 260), Qt::NoButton, Qt::MiddleButton);
    f.mouseAt(QEvent::MouseButtonRelease, QPoint(350, 260), Qt::MiddleButton, Qt::NoButton);
    // The content moved with the mouse.
    QCOMPARE(f.view->mapToScene(QPoint(350, 260)), before);

    QVERIFY(f.action(mode)->isChecked());
    QCOMPARE(int(f.view->dragMode()), dragMode);
    QCOMPARE(int(f.view->viewport()->cursor().shape()), cursor);
    // A middle click is no measuring point.
    QVERIFY(viewLines(f.controller->scene, Qt::red).isEmpty());
}

void TestGraphicsView::zoomToFitFramesContent()
{
    Fixture f;
    f.controller->scene->addItem(new QGraphicsPixmapItem(QPixmap(640, 480)));
    f.show();
    // Zooming out to 0.1 first makes zoomToFit really change the transform.
    f.view->scale(0.1, 0.1);
    f.view->zoomToFit();
    // The content rectangle grown threefold around its centre: 640×480 at the origin becomes
    // (-640, -480, 1920, 1440).
    QCOMPARE(f.view->sceneRect(), QRectF(-640, -480, 1920, 1440));
    // Fitted with the aspect ratio kept: 600 px show at least 480 units.
    const QRectF shown = f.view->mapToScene(f.view->viewport()->rect()).boundingRect();
    // A two-unit inset absorbs rounding at the edges.
    QVERIFY(shown.contains(QRectF(0, 0, 640, 480).adjusted(2, 2, -2, -2)));
    // 800×600 and 640×480 are both 4:3, so a fit keeping the aspect shows barely more than 480
    // units of height.
    QVERIFY(shown.height() < 480 * 1.1);
}

void TestGraphicsView::gridLines()
{
    QSettings(vx::kOrganisation, vx::kApplication).setValue("ImagePreviewWindow_toggleGridView", true);
    Fixture f(kPreview);
    QVERIFY(f.action("Toggle grid view")->isChecked());
    f.controller->scene->addItem(new QGraphicsPixmapItem(QPixmap(640, 480)));
    f.show();
    f.paint();

    QList<double> verticals, horizontals;
    // Lines sit 100 units apart, centred on the content: verticals run 320 − 3×100 = 20 to 320 +
    // 3×100 = 620, horizontals 40 to 440 around 240. Each line is inset 5 units from the content
    // edges. z 1000 keeps them above the content.
    for (QGraphicsLineItem *line : viewLines(f.controller->scene, Qt::green)) {
        QCOMPARE(line->zValue(), 1000.0);
        QCOMPARE(line->pen().widthF(), 2.0);
        QCOMPARE(line->pen().capStyle(), Qt::SquareCap);
        QCOMPARE(line->pen().joinStyle(), Qt::BevelJoin);
        const QLineF l = line->line();
        if (l.x1() == l.x2()) {
            verticals.append(l.x1());
            QCOMPARE(QPointF(l.y1(), l.y2()), QPointF(5, 475));
        } else {
            horizontals.append(l.y1());
            QCOMPARE(QPointF(l.x1(), l.x2()), QPointF(5, 635));
        }
    }
    QCOMPARE(sorted(verticals), QList<double>({20, 120, 220, 320, 420, 520, 620}));
    QCOMPARE(sorted(horizontals), QList<double>({40, 140, 240, 340, 440}));

    // Switched off: the lines go.
    f.action("Toggle grid view")->trigger();
    QVERIFY(viewLines(f.controller->scene, Qt::green).isEmpty());
}

void TestGraphicsView::crossHairs()
{
    Fixture f(kPreview);
    // With no pen the bounding rectangle is exactly 100..300 by 50..250, because a pen would widen
    // it. The centre is therefore (200, 150).
    f.controller->scene->addRect(QRectF(100, 50, 200, 200), QPen(Qt::NoPen));
    // No show or paint happens: toggling alone draws the lines. The straight and diagonal lines
    // are inset 5 units from the content, with a pen width of 5 against the grid's 2.
    f.action("Toggle cross hair")->trigger();
    f.action("Toggle diagonal cross hair")->trigger();
    QList<QLineF> lines;
    for (QGraphicsLineItem *line : viewLines(f.controller->scene, Qt::green)) {
        QCOMPARE(line->pen().widthF(), 5.0);
        QCOMPARE(line->zValue(), 1000.0);
        lines.append(line->line());
    }
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.contains(QLineF(200, 55, 200, 245)));
    QVERIFY(lines.contains(QLineF(105, 150, 295, 150)));
    QVERIFY(lines.contains(QLineF(105, 55, 295, 245)));
    QVERIFY(lines.contains(QLineF(295, 55, 105, 245)));
}

void TestGraphicsView::overlaysFollowContent()
{
    QSettings(vx::kOrganisation, vx::kApplication).setValue("ImagePreviewWindow_toggleCrossHair", true);
    Fixture f(kPreview);
    auto *picture = new QGraphicsPixmapItem(QPixmap(640, 480));
    f.controller->scene->addItem(picture);
    f.show();
    f.paint();
    QVERIFY(viewLines(f.controller->scene, Qt::green).size() == 2);
    QVERIFY(viewLines(f.controller->scene, Qt::green).first()->line().center() == QPointF(320, 240));

    // After the picture grows, the next paint recentres the overlay at (500, 400) and still shows
    // exactly two lines, so old lines are replaced, not added to.
    picture->setPixmap(QPixmap(1000, 800));
    f.paint();
    const auto lines = viewLines(f.controller->scene, Qt::green);
    QCOMPARE(lines.size(), 2);
    for (QGraphicsLineItem *line : lines)
        QCOMPARE(line->line().center(), QPointF(500, 400));

    // With nothing left in the scene, painting settles instead of growing
    // rectangles out of its own overlays.
    f.action("Toggle diagonal cross hair")->trigger();
    f.action("Toggle grid view")->trigger();
    delete picture;
    f.paint();
    int paints = 0;
    f.view->getObservableVisibleSceneRect().subscribe([&](const QRectF &) { ++paints; });
    // Reset after subscribing, because the subscription delivers the current value immediately.
    paints = 0;
    QVERIFY2(vxtest::runUntilIdle(), qPrintable(QString::number(paints)));
    QVERIFY2(paints < 5, qPrintable(QString::number(paints)));
}

void TestGraphicsView::overlayLifetime_data()
{
    // What happens to the scene while the overlays stand, then who dies first.
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("firstToDie");
    // Four scene events times three first deaths gives twelve rows.
    for (const char *event : {"nothing", "main redraw", "module redraw", "scene cleared"})
        for (const char *first : {"view", "scene", "controller"})
            QTest::newRow(qPrintable(QString("%1, %2 first").arg(event, first))) << QString(event) << QString(first);
}

void TestGraphicsView::overlayLifetime()
{
    QFETCH(QString, event);
    QFETCH(QString, firstToDie);
    {
        QSettings settings(vx::kOrganisation, vx::kApplication);
        settings.setValue("ImagePreviewWindow_toggleGridView", true);
        settings.setValue("ImagePreviewWindow_toggleCrossHair", true);
        settings.setValue("ImagePreviewWindow_toggleDiagonalCrossHair", true);
    }
    // Every overlay is switched on through stored settings, then one click in measuring mode adds
    // a red mark.
    Fixture f(kPreview);
    auto *picture = new QGraphicsPixmapItem(QPixmap(640, 480));
    f.controller->scene->addItem(picture);
    f.show();
    f.paint();
    QVERIFY(!viewLines(f.controller->scene, Qt::green).isEmpty());
    // A measuring mark too.
    f.scaleFactor->getActionScaleFactor()->trigger();
    f.click(QPointF(100, 100));
    QVERIFY(!viewLines(f.controller->scene, Qt::red).isEmpty());

    if (event == "main redraw") {
        f.controller->redraw = FakeController::Redraw::DeleteAll;
        // A main-window redraw deletes the overlay items along with the content, so the view must
        // not touch the deleted lines afterwards.
        f.controller->redrawGraphicsScene();
    } else if (event == "module redraw") {
        f.controller->redraw = FakeController::Redraw::TakeOut;
        f.controller->redrawGraphicsScene();
        QVERIFY(f.controller->scene->items().isEmpty());
        // Once taken out, the picture is no longer in the scene, so the test deletes it by hand.
        delete picture; // its owner's business once taken out
        // The picture's owner puts it back.
        f.controller->scene->addItem(&f.controller->pixmapItem);
        f.controller->pixmapItem.setPixmap(QPixmap(320, 200));
    } else if (event == "scene cleared") {
        f.controller->scene->clear();
    }
    // Toggles and the next paint replace whatever lines are left.
    f.action("Toggle grid view")->trigger();
    f.action("Toggle grid view")->trigger();
    f.paint();
    // Unchecking the measurement removes every red mark in all four events.
    f.scaleFactor->setActionScaleFactorChecked(false);
    QVERIFY(viewLines(f.controller->scene, Qt::red).isEmpty());
    // The controller's member pixmap must leave the scene before any scene deletion below, because
    // the scene would delete an item it does not own.
    if (f.controller->pixmapItem.scene())
        f.controller->scene->removeItem(&f.controller->pixmapItem);

    if (firstToDie == "view") {
        QGraphicsScene *scene = f.controller->scene;
        // When the view dies first, its green lines leave the scene that survives it.
        f.view.reset();
        QVERIFY(viewLines(scene, Qt::green).isEmpty());
    } else if (firstToDie == "scene") {
        // The scene dies under a live view. Setting nullptr stops the controller's destructor from
        // deleting it again and makes getGraphicsScene return null. Paint, zoom to fit and a
        // toggle must then still work.
        delete f.controller->scene;
        f.controller->scene = nullptr;
        f.paint();
        f.view->zoomToFit();
        f.action("Toggle cross hair")->trigger();
    } else {
        // The controller's destructor deletes the scene, so here the view outlives both.
        f.controller.reset();
    }
    // In the view-first branch the pointer is already empty and reset does nothing.
    f.view.reset();
}

void TestGraphicsView::pressAndDragPublishing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("measuring");
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("drags");
    QTest::addColumn<int>("moves");
    // A mark appears only when measuring. Every row publishes one drag for its one held move, but
    // only rubber-band mode also publishes that move as a plain move.
    QTest::newRow("zoom, not measuring") << "Zoom in/out with left mouse button" << false << 0 << 1 << 0;
    QTest::newRow("zoom, measuring") << "Zoom in/out with left mouse button" << true << 1 << 1 << 0;
    QTest::newRow("rubber band") << "Select with rectangle field" << false << 0 << 1 << 1;
    QTest::newRow("rubber band, measuring") << "Select with rectangle field" << true << 1 << 1 << 1;
}

void TestGraphicsView::pressAndDragPublishing()
{
    QFETCH(QString, mode);
    QFETCH(bool, measuring);
    QFETCH(int, marks);
    QFETCH(int, drags);
    QFETCH(int, moves);
    Fixture f;
    f.controller->scene->addRect(0, 0, 400, 300);
    f.show();
    f.action(mode)->trigger();
    if (measuring)
        f.scaleFactor->getActionScaleFactor()->trigger();
    QList<QPointF> presses, dragPositions, movePositions, releases;
    f.view->getObservableMousePressPosition().subscribe([&](const QPointF &p) { presses.append(p); });
    f.view->getObservableMouseDragPosition().subscribe([&](const QPointF &p) { dragPositions.append(p); });
    f.view->getObservableMouseMovePosition().subscribe([&](const QPointF &p) { movePositions.append(p); });
    f.view->getObservableMouseReleasePosition().subscribe([&](const QPointF &p) { releases.append(p); });
    presses.clear();
    dragPositions.clear();
    movePositions.clear();
    releases.clear();

    const QPointF from(100, 100);
    const QPoint pressAt = f.view->mapFromScene(from);
    // Presses at scene (100, 100), then drags 30 px right and 20 px down before releasing there.
    const QPoint releaseAt = pressAt + QPoint(30, 20);
    f.mouseAt(QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
    f.mouseAt(QEvent::MouseMove, releaseAt, Qt::NoButton, Qt::LeftButton);
    f.mouseAt(QEvent::MouseButtonRelease, releaseAt, Qt::LeftButton, Qt::NoButton);

    // The press is published in scene coordinates before any zoom happens.
    QCOMPARE(presses, QList<QPointF>({from}));
    // In zoom mode the drag zooms, so the release maps through the new zoom.
    QCOMPARE(releases, QList<QPointF>({f.view->mapToScene(releaseAt)}));
    QCOMPARE(dragPositions.size(), drags);
    QCOMPARE(movePositions.size(), moves);
    // A measuring point is a red cross of two lines.
    QCOMPARE(viewLines(f.controller->scene, Qt::red).size() > 0, marks > 0);
    if (marks)
        QVERIFY(viewLines(f.controller->scene, Qt::red).first()->line().center() == from);
}

void TestGraphicsView::rightReleaseGoesToControllerAfterSelection()
{
    Fixture f;
    auto *item = new RightSelectingItem(0, 0, 200, 200);
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    f.controller->scene->addItem(item);
    f.show();
    QList<QPointF> releases;
    f.view->getObservableMouseReleasePosition().subscribe([&](const QPointF &p) { releases.append(p); });
    releases.clear();

    // The item accepts the press, selects itself on the release, and only then does the controller
    // get the scene position. A count of 1 proves that order. No release position is published for
    // the right button.
    f.click(QPointF(50, 60), Qt::RightButton);
    QCOMPARE(f.controller->rightClicks, QList<QPointF>({QPointF(50, 60)}));
    QCOMPARE(f.controller->selectedAtRightClick, 1);
    QVERIFY(releases.isEmpty());
}

void TestGraphicsView::dragsAndDropsGoToController()
{
    Fixture f;
    f.show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/picture.png")});
    const QPoint pos(100, 100);

    QDragEnterEvent refused(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &refused);
    QCOMPARE(f.controller->dragEnters, 1);
    // While the controller refuses, the entry event stays unaccepted.
    QVERIFY(!refused.isAccepted());

    f.controller->acceptDrags = true;
    QDragEnterEvent accepted(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &accepted);
    QVERIFY(accepted.isAccepted());
    // Moving over the scene keeps the answer given on entering.
    QDragMoveEvent move(QPoint(120, 120), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Set accepted beforehand: the view must not overturn it, and the count of entries stays 2, so
    // a move is not reported as another entry.
    move.setAccepted(true);
    QApplication::sendEvent(f.view->viewport(), &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(f.controller->dragEnters, 2);

    QDropEvent drop(QPointF(120, 120), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &drop);
    QCOMPARE(f.controller->drops, 1);
}

void TestGraphicsView::viewportSizeAndVisibleRect()
{
    Fixture f;
    QList<QSize> sizes;
    QList<QRectF> visible;
    f.view->getObservableViewportSize().subscribe([&](const QSize &s) { sizes.append(s); });
    f.view->getObservableVisibleSceneRect().subscribe([&](const QRectF &r) { visible.append(r); });
    // Before the view is shown, subscribing delivers the placeholders: size (-1, -1) and an empty
    // rectangle.
    QCOMPARE(sizes, QList<QSize>({QSize(-1, -1)}));
    QCOMPARE(visible, QList<QRectF>({QRectF()}));

    f.controller->scene->addRect(0, 0, 400, 300);
    f.show();
    f.paint();
    QCOMPARE(sizes.last(), f.view->viewport()->size());
    const QRectF expected = f.view->mapToScene(f.view->viewport()->rect()).boundingRect();
    // The published rectangle must match the mapped viewport within 2 units of width and centre.
    QVERIFY(std::abs(visible.last().width() - expected.width()) <= 2);
    QVERIFY(std::abs(visible.last().center().x() - expected.center().x()) <= 2);
    // Room to pan: the view's scene rectangle is the visible one grown three-fold.
    QCOMPARE(f.view->sceneRect().width(), 3 * visible.last().width());
    QCOMPARE(f.view->sceneRect().center(), visible.last().center());

    // Setting the scene rectangle while painting settles at once.
    const int paintsBefore = visible.size();
    QVERIFY2(vxtest::runUntilIdle(), qPrintable(QString::number(visible.size() - paintsBefore)));
    QVERIFY2(visible.size() - paintsBefore < 3, qPrintable(QString::number(visible.size() - paintsBefore)));

    f.view->resize(500, 400);
    // Checked straight after resize, so a new viewport size is published synchronously.
    QCOMPARE(sizes.last(), f.view->viewport()->size());
}

void TestGraphicsView::measurementFlow()
{
    // DeleteAll mimics the main window, so the redraw that ends the measurement deletes whatever
    // marks are still in the scene.
    Fixture f(kMainWindow, FakeController::Redraw::DeleteAll);
    f.controller->scene->addRect(0, 0, 400, 300);
    f.show();
    f.paint();
    // The baseline after showing and painting, so only redraws caused by the measurement are
    // counted.
    const int redraws = f.controller->redraws;

    QAction *measure = f.scaleFactor->getActionScaleFactor();
    measure->trigger();
    // Measuring switches to NoDrag and the cross cursor, whatever mode was checked.
    QCOMPARE(f.view->dragMode(), QGraphicsView::NoDrag);
    QCOMPARE(f.view->viewport()->cursor().shape(), Qt::CrossCursor);

    ScriptedUserDialogs dialogs;
    double shown = -1;
    int marksDuringDialog = 0;
    bool lineBetweenPoints = false;
    // Runs when the dialog executes. It records the shown distance and the red lines present,
    // including the line joining the two points, then enters 50 with unit index 2 and presses OK.
    dialogs.dialogScripts.append([&](QDialog *dialog) {
        shown = dialog->findChild<QDoubleSpinBox *>("distanceSpinBox")->value();
        const auto marks = viewLines(f.controller->scene, Qt::red);
        marksDuringDialog = marks.size();
        for (QGraphicsLineItem *mark : marks)
            lineBetweenPoints |= mark->line() == QLineF(100, 150, 300, 150);
        dialog->findChild<QCheckBox *>("setDistanceCheckBox")->setChecked(true);
        dialog->findChild<QDoubleSpinBox *>("distanceSpinBox")->setValue(50); // 50 px are 5 cm
        dialog->findChild<QComboBox *>("unitComboBox")->setCurrentIndex(2);
        dialog->findChild<QPushButton *>("okButton")->click();
        return dialog->result();
    });

    f.click(QPointF(100, 150));
    QCOMPARE(viewLines(f.controller->scene, Qt::red).size(), 3); // a cross drawn as 1 + 2 lines
    // One point opens no dialog.
    QCOMPARE(dialogs.count("exec"), 0);
    f.click(QPointF(300, 150));

    QCOMPARE(dialogs.count("exec"), 1);
    QVERIFY(dialogs.unexpected.isEmpty());
    // The shown distance is 300 − 100 = 200 scene units along y = 150.
    QCOMPARE(shown, 200.0);
    QVERIFY(lineBetweenPoints);
    // More than 3 marks: two crosses plus the joining line.
    QVERIFY(marksDuringDialog > 3);
    // 50 entered over 200 measured gives 0.25.
    QCOMPARE(f.scaleFactor->getScaleFactor(), 0.25);
    QCOMPARE(f.scaleFactor->getExportUnit(), 2);
    // The measurement is over: marks gone, action off, mode back, scene redrawn.
    QVERIFY(!measure->isChecked());
    QVERIFY(viewLines(f.controller->scene, Qt::red).isEmpty());
    QCOMPARE(f.view->dragMode(), QGraphicsView::RubberBandDrag);
    QCOMPARE(f.view->viewport()->cursor().shape(), Qt::ArrowCursor);
    // Ending the measurement redraws exactly once.
    QCOMPARE(f.controller->redraws, redraws + 1);
    // Clicks no longer measure.
    f.click(QPointF(200, 200));
    QVERIFY(viewLines(f.controller->scene, Qt::red).isEmpty());
    QCOMPARE(dialogs.count("exec"), 1);

    // A second measurement starts from no points.
    measure->trigger();
    dialogs.dialogScripts.append([](QDialog *dialog) {
        dialog->reject();
        return dialog->result();
    });
    f.click(QPointF(10, 10));
    f.click(QPointF(10, 110));
    QCOMPARE(dialogs.count("exec"), 2);
    QCOMPARE(f.scaleFactor->getScaleFactor(), 0.25);
}

void TestGraphicsView::uncheckingAfterOnePointRemovesMarks_data()
{
    QTest::addColumn<int>("redraw");
    // The marks must go whether the redraw deletes, takes out or leaves the scene's items.
    QTest::newRow("main window redraw deletes") << int(FakeController::Redraw::DeleteAll);
    QTest::newRow("module redraw takes out") << int(FakeController::Redraw::TakeOut);
    QTest::newRow("redraw leaves items") << int(FakeController::Redraw::Nothing);
}

void TestGraphicsView::uncheckingAfterOnePointRemovesMarks()
{
    QFETCH(int, redraw);
    Fixture f(kMainWindow, FakeController::Redraw(redraw));
    QGraphicsItem *content = f.controller->scene->addRect(0, 0, 400, 300);
    f.show();
    // Set beforehand, so the abandoned measurement can be shown to leave it at 0.3.
    f.scaleFactor->setScaleFactor(0.3);
    const int redraws = f.controller->redraws;
    ScriptedUserDialogs dialogs;

    f.scaleFactor->getActionScaleFactor()->trigger();
    f.click(QPointF(50, 50));
    QVERIFY(!viewLines(f.controller->scene, Qt::red).isEmpty());
    f.scaleFactor->getActionScaleFactor()->trigger(); // unchecked by the user
    QVERIFY(viewLines(f.controller->scene, Qt::red).isEmpty());
    // Unchecking by hand causes exactly one redraw and opens no dialog.
    QCOMPARE(f.controller->redraws, redraws + 1);
    QCOMPARE(f.scaleFactor->getScaleFactor(), 0.3);
    QCOMPARE(dialogs.count("exec"), 0);
    // The next measurement needs two fresh points.
    f.scaleFactor->getActionScaleFactor()->trigger();
    // After re-checking, one click opens no dialog, because the earlier point was dropped.
    f.click(QPointF(60, 60));
    QCOMPARE(dialogs.count("exec"), 0);
    if (redraw == int(FakeController::Redraw::TakeOut))
        delete content; // taken out, so the test owns it
}

void TestGraphicsView::measureMarksKeepScreenSize_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("rotation");
    // Mark size must depend only on the zoom; rotation must not change it.
    QTest::newRow("unzoomed") << 1.0 << 0.0;
    QTest::newRow("zoomed x4") << 4.0 << 0.0;
    QTest::newRow("zoomed x4, turned 90") << 4.0 << 90.0;
    QTest::newRow("zoomed x0.5, turned 180") << 0.5 << 180.0;
    QTest::newRow("turned 270") << 1.0 << 270.0;
}

void TestGraphicsView::measureMarksKeepScreenSize()
{
    QFETCH(double, zoom);
    QFETCH(double, rotation);
    Fixture f;
    f.controller->scene->addRect(0, 0, 1000, 1000);
    f.show();
    f.view->rotate(rotation);
    f.view->scale(zoom, zoom);
    f.scaleFactor->getActionScaleFactor()->trigger();
    f.click(QPointF(500, 500));

    const auto marks = viewLines(f.controller->scene, Qt::red);
    QVERIFY(!marks.isEmpty());
    // Scene height 1000: half-length 10 and pen width 2 on screen.
    const double halfLength = f.controller->scene->height() * 0.01 / zoom;
    for (QGraphicsLineItem *mark : marks) {
        QVERIFY(std::isfinite(mark->line().length()));
        QCOMPARE(mark->line().length(), 2 * halfLength);
        QCOMPARE(mark->pen().widthF(), 2.0 / zoom);
        QCOMPARE(mark->zValue(), 1000.0);
    }
}

void TestGraphicsView::moduleRedrawTakesItemsOut()
{
    FakeController controller;
    auto *rect = controller.scene->addRect(0, 0, 10, 10);
    auto *child = new QGraphicsRectItem(0, 0, 2, 2, rect);
    controller.scene->addItem(&controller.pixmapItem);
    QImage image(32, 16, QImage::Format_RGB888);
    image.fill(Qt::red);

    // With true, every item except the given pixmap item is taken out of the scene without being
    // deleted, and the image is set on the pixmap item.
    FakeController::redrawModuleScene(controller.scene, &controller.pixmapItem, image, true);
    // Taken out, not deleted: the owner can add it again.
    QCOMPARE(rect->scene(), nullptr);
    // A child item stays attached to its parent, which stays intact outside the scene.
    QCOMPARE(child->parentItem(), rect);
    QCOMPARE(controller.scene->items(), QList<QGraphicsItem *>({&controller.pixmapItem}));
    QCOMPARE(controller.pixmapItem.pixmap().size(), QSize(32, 16));
    controller.scene->addItem(rect);
    QCOMPARE(rect->scene(), controller.scene);

    // With false, even the pixmap item leaves the scene, so afterwards the rectangle belongs to
    // the test and the member pixmap is out of the scene.
    FakeController::redrawModuleScene(controller.scene, &controller.pixmapItem, image, false);
    QVERIFY(controller.scene->items().isEmpty());
    delete rect;

    QTest::ignoreMessage(QtInfoMsg, "QGraphicScene is not set");
    // A null scene only logs an info message.
    FakeController::redrawModuleScene(nullptr, &controller.pixmapItem, image, true);
    QTest::ignoreMessage(QtInfoMsg,
                         "Event/Method rightMouseClickReleaseEvent() is not handled in ControllerCameraCalibration class yet");
    // Logs a message naming the class whose right-click handler is not implemented.
    FakeController::logRightClickNotHandled("ControllerCameraCalibration");
}

VX_REGISTER_TEST(TestGraphicsView)
#include "tst_graphicsview.moc"
