// The mouse tools that draw rectangles, circles, arcs and open polygons:
// the elements they make (by coordinates), their previews in the scene, one
// undo step per shape, and previews that a redraw deleted.
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>

#include "DrawingStateChecks.h"
#include "EditorHarness.h"
#include "ElementDescription.h"
#include "TestMain.h"
#include "editor/ShapeToolGeometry.h"

using namespace edtest;
using namespace edtable;

namespace {

// An editor that has seen its scene (the tools draw their previews there).
struct Tools : EditorHarness {
    Tools() { redraw(); }
    void press(QPointF p) { editor->drawShapeMousePressed(p); }
    void release(QPointF p) { editor->drawShapeMouseReleased(p); }
    void dragTo(QPointF p)
    {
        editor->drawShapeMouseDragged(p);
        editor->drawShapeMouseMoved(p);
    }
    void move(QPointF p) { editor->drawShapeMouseMoved(p); }
    void dragFromTo(QPointF from, QPointF to)
    {
        press(from);
        dragTo((from + to) / 2);
        dragTo(to);
        release(to);
    }
    void click(QPointF p)
    {
        move(p);
        press(p);
        release(p);
    }
    QList<QGraphicsItem *> previews() const
    {
        QList<QGraphicsItem *> found;
        for (QGraphicsItem *item : scene.items())
            if (item->zValue() == 25 && item->type() != VxGraphicsItemOrigin::Type)
                found << item;
        return found;
    }
    QStringList drawing() const { return describe(display()); }
    // A shape under way: an open polygon after two vertices, a rectangle or
    // circle while dragged, an arc after its start.
    void beginShape(const QString &tool)
    {
        if (tool == "polygon") {
            editor->toggleDrawPolygons(true);
            click(QPointF(10, 10));
            click(QPointF(80, 10));
            move(QPointF(90, 40));
            return;
        }
        if (tool == "rectangle")
            editor->toggleDrawRectangularPolygons(true);
        else if (tool == "circle")
            editor->toggleDrawCircles(true);
        else
            editor->toggleDrawArcs(true);
        press(QPointF(100, 100));
        dragTo(QPointF(140, 130));
        if (tool == "arc") {
            release(QPointF(140, 130));
            move(QPointF(100, 60));
        }
    }
};

} // namespace

class TestShapeTools : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    void rectangle_data();
    void rectangle();
    void circle_data();
    void circle();
    void arcSweep_data();
    void arcSweep();
    void arc_data();
    void arc();
    void openPolygon_data();
    void openPolygon();
    void attributesAtRelease();
    void eachShapeIsOneUndoStep();
    void previewsDeletedByRedraw();
    void previewKeptByRedrawInPlace_data();
    void previewKeptByRedrawInPlace();
    void releaseWithoutTool_data();
    void releaseWithoutTool();
    void previewsGoWithTheEditor_data();
    void previewsGoWithTheEditor();
};

void TestShapeTools::rectangle_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<QString>("expected");
    // Press, (press x, release y), release, (release x, press y): closed.
    QTest::newRow("down right") << QPointF(10, 20) << QPointF(110, 70)
                                << "polygon closed (10,20) (10,70) (110,70) (110,20)";
    QTest::newRow("up left") << QPointF(110, 70) << QPointF(10, 20)
                             << "polygon closed (110,70) (110,20) (10,20) (10,70)";
    QTest::newRow("down left") << QPointF(110, 20) << QPointF(10, 70)
                               << "polygon closed (110,20) (110,70) (10,70) (10,20)";
    QTest::newRow("up right") << QPointF(10, 70) << QPointF(110, 20)
                              << "polygon closed (10,70) (10,20) (110,20) (110,70)";
    QTest::newRow("exactly 2 by 2") << QPointF(0, 0) << QPointF(2, -2) << "polygon closed (0,0) (0,-2) (2,-2) (2,0)";
    QTest::newRow("too flat") << QPointF(0, 0) << QPointF(100, 1.9) << QString();
    QTest::newRow("too narrow") << QPointF(0, 0) << QPointF(-1.9, 100) << QString();
}

void TestShapeTools::rectangle()
{
    QFETCH(QPointF, press);
    QFETCH(QPointF, release);
    QFETCH(QString, expected);
    Tools t;
    t.editor->toggleDrawRectangularPolygons(true);
    t.press(press);
    t.dragTo(release);
    // The rubber rectangle follows the drag, normalised.
    QCOMPARE(t.previews().size(), 1);
    auto *preview = qgraphicsitem_cast<QGraphicsRectItem *>(t.previews().first());
    QVERIFY(preview);
    QCOMPARE(preview->rect(), QRectF(press, release).normalized());
    QCOMPARE(preview->pen().style(), Qt::SolidLine);
    t.release(release);

    QCOMPARE(t.drawing(), expected.isEmpty() ? QStringList() : QStringList{expected});
    QCOMPARE(t.display().size(), expected.isEmpty() ? 0 : 5);
    QVERIFY(t.previews().isEmpty());
}

void TestShapeTools::circle_data()
{
    QTest::addColumn<QPointF>("drag");
    QTest::addColumn<QString>("expected");
    QTest::newRow("30, 40") << QPointF(30, 40) << "circle (100,100) r=50";
    QTest::newRow("-30, -40") << QPointF(-30, -40) << "circle (100,100) r=50";
    // Both directions must reach 2 units, although a radius would do.
    QTest::newRow("horizontal 50") << QPointF(50, 0) << QString();
    QTest::newRow("1, 40") << QPointF(1, 40) << QString();
}

void TestShapeTools::circle()
{
    QFETCH(QPointF, drag);
    QFETCH(QString, expected);
    Tools t;
    t.editor->toggleDrawCircles(true);
    const QPointF centre(100, 100);
    t.press(centre);
    t.dragTo(centre + drag);
    auto *preview = qgraphicsitem_cast<QGraphicsEllipseItem *>(t.previews().value(0));
    QVERIFY(preview);
    const double r = std::hypot(drag.x(), drag.y());
    QCOMPARE(preview->rect(), QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r));
    t.release(centre + drag);

    QCOMPARE(t.drawing(), expected.isEmpty() ? QStringList() : QStringList{expected});
    // The circle and its one new centre point.
    QCOMPARE(t.display().size(), expected.isEmpty() ? 0 : 2);
    QVERIFY(t.previews().isEmpty());
}

void TestShapeTools::arcSweep_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("cursor");
    QTest::addColumn<double>("sweep");
    // Scene y grows downwards: counter-clockwise on the screen.
    QTest::newRow("down is three quarters") << QPointF(10, 0) << QPointF(0, 10) << 270.0;
    QTest::newRow("up is a quarter") << QPointF(10, 0) << QPointF(0, -10) << 90.0;
    QTest::newRow("opposite") << QPointF(0, 10) << QPointF(0, -3) << 180.0;
    QTest::newRow("same direction") << QPointF(10, 0) << QPointF(20, 0) << 0.0;
    QTest::newRow("just before a full turn") << QPointF(10, 0) << QPointF(10, 0.01) << 359.9427;
}

void TestShapeTools::arcSweep()
{
    QFETCH(QPointF, start);
    QFETCH(QPointF, cursor);
    QFETCH(double, sweep);
    const double got = vx::shapetools::counterClockwiseSweep(QPointF(0, 0), start, cursor);
    QVERIFY2(std::abs(got - sweep) < 1e-3, qPrintable(QString::number(got)));
    QVERIFY(got >= 0 && got < 360);
}

void TestShapeTools::arc_data()
{
    QTest::addColumn<QPointF>("startRelease");
    QTest::addColumn<QPointF>("endClick");
    QTest::addColumn<QRectF>("previewBounds");
    QTest::addColumn<QString>("expected");
    // The preview runs from (10,0) over (0,-10) and (-10,0) to (0,10).
    QTest::newRow("three quarters") << QPointF(10, 0) << QPointF(0, 10) << QRectF(-10, -10, 20, 20)
                                    << "arc (0,0) (10,0) (0,10) r=10 ccw";
    QTest::newRow("one quarter") << QPointF(10, 0) << QPointF(0, -10) << QRectF(0, -10, 10, 10)
                                 << "arc (0,0) (10,0) (0,-10) r=10 ccw";
    // A click instead of a drag at the centre: the start is the centre, and
    // keeping the end on the arc's circle puts it there too.
    QTest::newRow("click at the centre") << QPointF(0, 0) << QPointF(0, 10) << QRectF()
                                         << "arc (0,0) (0,0) (0,0) r=0 ccw";
}

void TestShapeTools::arc()
{
    QFETCH(QPointF, startRelease);
    QFETCH(QPointF, endClick);
    QFETCH(QRectF, previewBounds);
    QFETCH(QString, expected);
    Tools t;
    t.editor->toggleDrawArcs(true);
    t.press(QPointF(0, 0));
    t.dragTo(startRelease);
    QVERIFY(qgraphicsitem_cast<QGraphicsEllipseItem *>(t.previews().value(0)));
    t.release(startRelease);
    QVERIFY(t.drawing().isEmpty());

    t.move(endClick);
    QCOMPARE(t.previews().size(), 1);
    auto *preview = qgraphicsitem_cast<QGraphicsPathItem *>(t.previews().first());
    QVERIFY(preview);
    QCOMPARE(preview->pen().style(), Qt::DashLine);
    const QPainterPath path = preview->path();
    // A radius of 0 draws no arc to check.
    if (!previewBounds.isNull()) {
        QVERIFY(path.elementCount() > 1);
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(0, 0)); // from the centre
        const QRectF bounds = path.boundingRect();
        QVERIFY2(std::abs(bounds.left() - previewBounds.left()) < 0.01 &&
                     std::abs(bounds.top() - previewBounds.top()) < 0.01 &&
                     std::abs(bounds.right() - previewBounds.right()) < 0.01 &&
                     std::abs(bounds.bottom() - previewBounds.bottom()) < 0.01,
                 qPrintable(QStringLiteral("bounds %1 %2 %3 %4")
                                .arg(bounds.left())
                                .arg(bounds.top())
                                .arg(bounds.right())
                                .arg(bounds.bottom())));
    }

    t.press(endClick);
    QVERIFY(t.drawing().isEmpty());
    t.release(endClick);
    QCOMPARE(t.drawing(), QStringList{expected});
    QCOMPARE(t.display().size(), 4); // the arc and its three new points
    QVERIFY(t.previews().isEmpty());

    // The tool starts over at the centre step.
    t.press(QPointF(100, 100));
    t.release(QPointF(110, 100));
    t.click(QPointF(100, 110));
    QCOMPARE(t.drawing().size(), 2);
}

void TestShapeTools::openPolygon_data()
{
    QTest::addColumn<QVector<QPointF>>("clicks");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("expected");
    const QVector<QPointF> three = {QPointF(0, 0), QPointF(50, 0), QPointF(50, 40)};
    const QString polygon = "polygon open (0,0) (50,0) (50,40)";
    QTest::newRow("tool action off") << three << "action" << polygon;
    QTest::newRow("escape or floating button") << three << "inactive" << polygon;
    QTest::newRow("two clicks") << three.mid(0, 2) << "action" << "polygon open (0,0) (50,0)";
    QTest::newRow("one click") << three.mid(0, 1) << "action" << QString();
    QTest::newRow("no click") << QVector<QPointF>() << "action" << QString();
    // Choosing another tool drops the shape in progress.
    QTest::newRow("circles chosen") << three << "circles" << QString();
}

void TestShapeTools::openPolygon()
{
    QFETCH(QVector<QPointF>, clicks);
    QFETCH(QString, ending);
    QFETCH(QString, expected);
    Tools t;
    t.editor->toggleDrawPolygons(true);
    for (const QPointF &p : clicks)
        t.click(p);
    if (!clicks.isEmpty()) {
        // The last vertex follows the cursor.
        t.move(QPointF(-20, -20));
        auto *preview = qgraphicsitem_cast<QGraphicsPathItem *>(t.previews().value(0));
        QVERIFY(preview);
        QCOMPARE(preview->pen().style(), Qt::DashLine);
        const QPainterPath path = preview->path();
        QCOMPARE(path.elementCount(), clicks.size() + 1);
        QCOMPARE(QPointF(path.elementAt(path.elementCount() - 1)), QPointF(-20, -20));
    }
    QVERIFY(t.drawing().isEmpty());
    const int snapshots = t.editor->getUndoMementoCount();

    if (ending == "action")
        t.editor->toggleDrawPolygons(false);
    else if (ending == "inactive")
        t.editor->setDrawShapeActive(false);
    else
        t.editor->toggleDrawCircles(true);

    QCOMPARE(t.drawing(), expected.isEmpty() ? QStringList() : QStringList{expected});
    QCOMPARE(t.editor->getUndoMementoCount(), snapshots + (expected.isEmpty() ? 0 : 1));
    QVERIFY(t.previews().isEmpty());
}

// The dock's drawing defaults count when the shape is made, not when it began.
void TestShapeTools::attributesAtRelease()
{
    Tools t;
    t.editor->setDrawingContourName("early");
    t.editor->setDrawingContourColor(Qt::blue);
    t.editor->toggleDrawRectangularPolygons(true);
    t.press(QPointF(0, 0));
    t.dragTo(QPointF(40, 30));
    t.editor->setDrawingContourName("plate");
    t.editor->setDrawingContourMetaData("steel 2mm");
    t.editor->setDrawingContourColor(QColor(10, 20, 30));
    t.editor->setDrawingContourLineThickness(2.5);
    t.release(QPointF(40, 30));

    VxGraphicsElement *made = nullptr;
    for (VxGraphicsElement *e : t.display())
        if (e->getElementType() == VxGraphicsElement::PolygonType)
            made = e;
    QVERIFY(made);
    QCOMPARE(made->getName(), QString("plate"));
    QCOMPARE(made->getMetaData(), QString("steel 2mm"));
    QCOMPARE(made->getColor(), QColor(10, 20, 30));
    QCOMPARE(made->getLineThickness(), 2.5);
    QVERIFY(made->isVisible());
    // The new points belong to the editor: dragging them later is undoable.
    for (const QUuid &id : made->getReferencedElementIds())
        QCOMPARE(static_cast<VxGraphicsElementPoint *>(t.display().value(id))->getOwner(),
                 static_cast<VxGraphicsElementOwner *>(t.editor.get()));
}

void TestShapeTools::eachShapeIsOneUndoStep()
{
    Drawing input;
    input.line(input.point(500, 500), input.point(600, 500));
    Tools t;
    t.editor->setInput(input.set);
    const QStringList start = t.drawing();
    const QSet<QUuid> startIds = idsOf(t.display());
    const int snapshots = t.editor->getUndoMementoCount();

    t.editor->toggleDrawRectangularPolygons(true);
    t.dragFromTo(QPointF(0, 0), QPointF(10, 10));
    const QStringList afterRectangle = t.drawing();
    const QSet<QUuid> afterRectangleIds = idsOf(t.display());
    t.editor->toggleDrawCircles(true);
    t.dragFromTo(QPointF(100, 0), QPointF(110, 10));
    QCOMPARE(t.editor->getUndoMementoCount(), snapshots + 2);
    QCOMPARE(t.drawing().size(), 3);

    // Undo takes the shape and its new points away together.
    t.editor->undo();
    QCOMPARE(t.drawing(), afterRectangle);
    QCOMPARE(idsOf(t.display()), afterRectangleIds);
    t.editor->undo();
    QCOMPARE(t.drawing(), start);
    QCOMPARE(idsOf(t.display()), startIds);
}

// A full redraw (another layer and back) clears the scene, previews
// included: the tools forget them and go on, and nothing touches a deleted
// item.
void TestShapeTools::previewsDeletedByRedraw()
{
    Tools t;
    t.editor->toggleDrawRectangularPolygons(true);
    t.press(QPointF(0, 0));
    t.dragTo(QPointF(20, 20));
    t.redrawAll();
    QVERIFY(t.previews().isEmpty());
    t.dragTo(QPointF(30, 30));
    t.release(QPointF(30, 30));
    QCOMPARE(t.drawing(), QStringList{"polygon closed (0,0) (0,30) (30,30) (30,0)"});

    t.editor->toggleDrawArcs(true);
    t.press(QPointF(100, 100));
    t.release(QPointF(110, 100));
    t.redrawAll();
    t.move(QPointF(100, 110));
    t.press(QPointF(100, 110));
    t.release(QPointF(100, 110));
    QCOMPARE(t.drawing().size(), 2);

    t.editor->toggleDrawPolygons(true);
    t.click(QPointF(200, 0));
    t.redrawAll();
    t.click(QPointF(250, 0));
    t.move(QPointF(260, 10));
    t.editor->toggleDrawPolygons(false);
    QVERIFY(t.drawing().contains("polygon open (200,0) (250,0)"));

    // A preview still in the scene when the editor goes first.
    t.editor->toggleDrawCircles(true);
    t.press(QPointF(0, 0));
    QCOMPARE(t.previews().size(), 1);
    QObject::disconnect(t.selectionConnection);
    t.editor.reset();
    t.scene.clear();
}

void TestShapeTools::previewKeptByRedrawInPlace_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("open polygon ended by its button") << "polygon";
    QTest::newRow("rectangle redrawn while dragged, too small") << "rectangle";
    QTest::newRow("circle redrawn while dragged, Escape") << "circle";
    QTest::newRow("arc redrawn before its end, Escape") << "arc";
}

// A redraw in place keeps a preview in the scene, and the selection record
// made after it holds the preview too; the tool then deletes it. Select
// all, restoring a selection and selecting an edge's end points walk that
// record afterwards.
void TestShapeTools::previewKeptByRedrawInPlace()
{
    QFETCH(QString, tool);
    Drawing input;
    input.square(300, 300, 40);
    Tools t;
    t.editor->setInput(input.set);
    t.beginShape(tool);
    if (tool == "polygon") {
        // The button that ends drawing: the new polygon is published and
        // drawn, then the dashed preview goes.
        t.editor->toggleDrawPolygons(false);
    } else {
        // Any publication meanwhile redraws in place.
        t.editor->showAllElementsWrapper();
        QCOMPARE(t.previews().size(), 1);
        if (tool == "rectangle") {
            // Let go where the rectangle is too small to make.
            t.dragTo(QPointF(101, 101));
            t.release(QPointF(101, 101));
        } else {
            // Escape in the drawing dock.
            t.editor->setDrawShapeActive(false);
        }
    }
    QVERIFY(t.previews().isEmpty());
    QCOMPARE(vxstate::recordedItemsNotInScene(*t.editor, t.scene), 0);

    t.editor->selectAllElements();
    QVERIFY(!t.scene.selectedItems().isEmpty());
    t.scene.clearSelection();
    t.selectAt(QPointF(320, 300), VxGraphicsItemPolygonLine::Type);
    t.editor->selectEndPointsOfSelectedEdge();
    QCOMPARE(t.scene.selectedItems().size(), 3);
    t.editor->restoreSelection();
    QCOMPARE(vxstate::recordedItemsNotInScene(*t.editor, t.scene), 0);
}

void TestShapeTools::releaseWithoutTool_data()
{
    QTest::addColumn<bool>("editorActive");
    QTest::addColumn<bool>("toolOn");
    QTest::newRow("no tool") << true << false;
    // An editor that is off takes no shapes.
    QTest::newRow("editor off") << false << true;
}

// A release with no tool only keeps arc end points on their arcs.
void TestShapeTools::releaseWithoutTool()
{
    QFETCH(bool, editorActive);
    QFETCH(bool, toolOn);
    Drawing input;
    VxGraphicsElementArc *arc = input.arc(QPointF(0, 0), QPointF(10, 0), QPointF(0, 10), 10);
    Tools t;
    t.editor->setInput(input.set);
    // The start point item off its circle, as a drag would leave it.
    auto *start = static_cast<VxGraphicsItemPoint *>(t.itemAt(QPointF(10, 0), VxGraphicsItemPoint::Type));
    QVERIFY(start);
    {
        const QSignalBlocker blocker(&t.scene);
        start->setPos(3, 4);
    }
    const int snapshots = t.editor->getUndoMementoCount();
    if (!editorActive)
        t.editor->setActive(false);
    if (toolOn)
        t.editor->toggleDrawRectangularPolygons(true);
    const int snapshotsBefore = t.editor->getUndoMementoCount();
    t.press(QPointF(100, 100));
    t.release(QPointF(200, 200));

    QCOMPARE(t.editor->getUndoMementoCount(), snapshotsBefore);
    QCOMPARE(t.display().size(), 4);
    if (editorActive) {
        QCOMPARE(t.editor->getUndoMementoCount(), snapshots);
        QCOMPARE(start->pos(), QPointF(6, 8));
        QCOMPARE(t.positionOf(input.set.value(arc->getStartPointId())), QPointF(6, 8));
    }
    QVERIFY(t.previews().isEmpty());
}

void TestShapeTools::previewsGoWithTheEditor_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("rectangle while dragged") << "rectangle";
    QTest::newRow("circle while dragged") << "circle";
    QTest::newRow("arc after its start") << "arc";
    QTest::newRow("open polygon after two vertices") << "polygon";
}

// The editor switched off while a tool is drawing (the redraw that follows
// keeps everything that is not the editor's items): the preview goes, the
// unfinished shape is dropped, and the release makes nothing.
void TestShapeTools::previewsGoWithTheEditor()
{
    QFETCH(QString, tool);
    Drawing input;
    input.square(300, 300, 40);
    Tools t;
    t.editor->setInput(input.set);
    const QStringList start = t.drawing();
    t.beginShape(tool);
    QCOMPARE(t.previews().size(), 1);

    t.editor->setActive(false);
    QVERIFY(t.previews().isEmpty());
    t.dragTo(QPointF(150, 150));
    t.release(QPointF(150, 150));
    QVERIFY(t.previews().isEmpty());
    QCOMPARE(t.drawing(), start);

    // Switched on again, the tool starts afresh.
    t.editor->setActive(true);
    t.move(QPointF(200, 200));
    t.release(QPointF(200, 200));
    QVERIFY(t.previews().isEmpty());
    QCOMPARE(t.drawing(), start);
}

VX_REGISTER_TEST(TestShapeTools)
#include "tst_shapetools.moc"
