// Element kind transforms: lines to polygons, polygon to circle, polygon to
// lines, polygon to spline and back; what the new elements take over, which
// points stay, refusals and undo.
#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "SelectionCommandsSupport.h"
#include "TestMain.h"
#include "editor/DrawingGeometry.h"

using namespace edtest;

using Edges = QList<QPair<int, int>>;

class TestKindTransforms : public QObject {
    Q_OBJECT
private slots:
    // The store is emptied before each test, so every editor starts from its defaults.
    void init() { vxtest::clearSettingsStore(); }

    void meanCircle();
    void polygonToCircle();
    void circleBeyondDrawingRefused();
    void polygonToConnectedLines_data();
    void polygonToConnectedLines();
    void polygonToSplineAndBack();
    void visibilityCarried();
    void linesToPolygons();
    void refusedWithoutFittingSelection();
};

// Empty input gives an invalid circle. For the four points the centre is ((0+10+10+0)/4, 0) = (5,
// 0), and every point lies 5 from it, which gives radius 5.
void TestKindTransforms::meanCircle()
{
    const vx::geometry::MeanCircle none = vx::geometry::meanCircle({});
    QVERIFY(!none.valid);
    // A repeated point counts twice.
    const vx::geometry::MeanCircle c = vx::geometry::meanCircle({{0, 0}, {10, 0}, {10, 0}, {0, 0}});
    QVERIFY(c.valid);
    QCOMPARE(c.center, QPointF(5, 0));
    QCOMPARE(c.radius, 5.0);
}

// square(0, 0, 10) has its centre at (5, 5) and every corner is sqrt(25+25) = sqrt(50) from it.
// The selected point and the selected spline are not polygons and stay as they are. The remaining
// 6 are the circle and its centre point plus the spline and its three points.
void TestKindTransforms::polygonToCircle()
{
    Drawing input;
    VxGraphicsElementPolygon *square = input.square(0, 0, 10);
    square->setName("hole");
    square->setMetaData("M6");
    VxGraphicsElementSpline *spline = input.spline({input.point(100, 0), input.point(120, 0), input.point(120, 20)});
    EditorHarness h;
    h.editor->setInput(input.set);
    // Picking at (5, 0), the middle of the bottom edge, hits a polygon line item and so selects
    // the square.
    h.selectAt({5, 0}, VxGraphicsItemPolygonLine::Type);
    h.selectAt({0, 0}, VxGraphicsItemPoint::Type); // point ids are skipped
    h.selectAt({110, 0}, VxGraphicsItemSplineLine::Type);
    const QStringList before = describe(h.display());
    h.editor->transformPolygonToCircle();

    const auto circles = elementsOfType<VxGraphicsElementCircle>(h.display());
    QCOMPARE(circles.size(), 1);
    const VxGraphicsElementCircle *circle = circles.first();
    QCOMPARE(positionIn(h.display(), circle->getCenterPointId()), QPointF(5, 5));
    QVERIFY(std::abs(circle->getRadius() - std::sqrt(50.0)) < 1e-12);
    QCOMPARE(circle->getName(), QString("hole"));
    QCOMPARE(circle->getMetaData(), QString("M6"));
    QCOMPARE(circle->getColor(), QColor(Qt::red));
    QVERIFY(!h.display().contains(square->getId()));
    // The square's corners went; the spline is untouched.
    QVERIFY(!pointAt(h.display(), {10, 10}));
    QVERIFY(h.display().contains(spline->getId()));
    QCOMPARE(h.display().size(), 2 + 4);

    // One undo restores every element description, including the square and its four corners.
    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

// The mean of coordinates near 1e308 overflows: refused, nothing changes.
void TestKindTransforms::circleBeyondDrawingRefused()
{
    // The mean x is (1.5e308 + 1.6e308 + 1.6e308) / 3, and that sum overflows a double. The
    // transform refuses, changes no element and adds no undo step.
    Drawing input;
    input.polygon({input.point(1.5e308, 0), input.point(1.6e308, 0), input.point(1.6e308, 1e307)});
    EditorHarness h;
    h.editor->setInput(input.set);
    for (QGraphicsItem *item : h.itemsOfType(VxGraphicsItemPolygonLine::Type))
        item->setSelected(true);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    h.editor->transformPolygonToCircle();
    QCOMPARE(h.editor->getStatusMessage(),
             QString("Transform polygon to circle: 1 polygon(s) left as they were: the circle would lie beyond ±1e9, "
                     "more than a drawing can hold."));
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
}

// Rows are directed index pairs. A closed outline includes the edge back to the first point, while
// an open one leaves it out. A closed pair gives two lines over the same two points, one in each
// direction.
void TestKindTransforms::polygonToConnectedLines_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("open");
    QTest::addColumn<Edges>("lines");
    QTest::newRow("closed triangle") << 3 << false << QList<QPair<int, int>>{{0, 1}, {1, 2}, {2, 0}};
    QTest::newRow("open triangle") << 3 << true << QList<QPair<int, int>>{{0, 1}, {1, 2}};
    QTest::newRow("closed pair") << 2 << false << QList<QPair<int, int>>{{0, 1}, {1, 0}};
}

// Only the first points of at are used. (50, 0) lies on the first edge, so the polygon is
// selected.
void TestKindTransforms::polygonToConnectedLines()
{
    QFETCH(int, points);
    QFETCH(bool, open);
    QFETCH(Edges, lines);
    Drawing input;
    const QList<QPointF> at = {{0, 0}, {100, 0}, {100, 100}};
    QList<VxGraphicsElementPoint *> corners;
    for (int i = 0; i < points; ++i)
        corners << input.point(at.at(i).x(), at.at(i).y());
    VxGraphicsElementPolygon *polygon = input.polygon(corners, open);
    polygon->setName("frame");
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    h.editor->transformPolygonToConnectedLines();
    QVERIFY(!h.display().contains(polygon->getId()));
    const auto made = elementsOfType<VxGraphicsElementLine>(h.display());
    QCOMPARE(made.size(), lines.size());
    // The pairs are ordered, so a line with its ends swapped would not match.
    QSet<QPair<QUuid, QUuid>> expected;
    for (const auto &pair : lines)
        expected.insert({corners.at(pair.first)->getId(), corners.at(pair.second)->getId()});
    QSet<QPair<QUuid, QUuid>> found;
    for (const VxGraphicsElementLine *line : made) {
        found.insert({line->getFirstPointId(), line->getSecondPointId()});
        QCOMPARE(line->getName(), QString("frame"));
        QVERIFY(line->isVisible());
    }
    QCOMPARE(found, expected);
    // The polygon's own points carry the lines.
    QCOMPARE(elementsOfType<VxGraphicsElementPoint>(h.display()).size(), points);
}

void TestKindTransforms::polygonToSplineAndBack()
{
    Drawing input;
    VxGraphicsElementPolygon *square = input.square(0, 0, 100);
    square->setName("outline");
    square->setMetaData("cut");
    square->setLineThickness(2.5);
    EditorHarness h;
    h.editor->setInput(input.set);
    const QList<QUuid> pointIds = square->getPointIds();
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    const int undoSteps = h.editor->getUndoMementoCount();
    // The point objects are captured before any transform, so the check below compares pointer
    // identity and not just ids.
    const QList<VxGraphicsElement *> pointObjects = [&] {
        QList<VxGraphicsElement *> objects;
        for (const QUuid &id : pointIds)
            objects << h.display().value(id);
        return objects;
    }();

    // The spline keeps the polygon's point order and closedness, and the transform adds exactly
    // one undo step.
    h.editor->transformPolygonToSpline();
    const auto splines = elementsOfType<VxGraphicsElementSpline>(h.display());
    QCOMPARE(splines.size(), 1);
    QVERIFY(elementsOfType<VxGraphicsElementPolygon>(h.display()).isEmpty());
    QCOMPARE(splines.first()->getPointIds(), pointIds);
    QVERIFY(!splines.first()->isOpen());
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    const QUuid splineId = splines.first()->getId(); // the spline itself goes with the next transform

    h.selectAt({50, 0}, VxGraphicsItemSplineLine::Type);
    h.editor->transformSplineToPolygon();
    const auto polygons = elementsOfType<VxGraphicsElementPolygon>(h.display());
    QCOMPARE(polygons.size(), 1);
    const VxGraphicsElementPolygon *back = polygons.first();
    // The polygon is a new element, with an id different from both the square and the spline.
    // Name, metadata and thickness come over from the spline, which had them from the square.
    QVERIFY(back->getId() != square->getId() && back->getId() != splineId);
    QCOMPARE(back->getPointIds(), pointIds);
    QVERIFY(!back->isOpen());
    QCOMPARE(back->getName(), QString("outline"));
    QCOMPARE(back->getMetaData(), QString("cut"));
    QCOMPARE(back->getLineThickness(), 2.5);
    QCOMPARE(back->getColor(), QColor(Qt::red));
    // The same point objects, now used by the new polygon only.
    for (int i = 0; i < pointIds.size(); ++i) {
        QCOMPARE(h.display().value(pointIds.at(i)), pointObjects.at(i));
        // After both transforms each point is referenced by the new polygon only, with nothing
        // left pointing to the removed square or spline.
        QCOMPARE(pointObjects.at(i)->getReferencedElementIds(), QList<QUuid>{back->getId()});
    }
}

void TestKindTransforms::visibilityCarried()
{
    // The same hidden square goes through both transforms. The circle stays hidden, while all four
    // lines come out visible.
    for (const bool toCircle : {true, false}) {
        Drawing input;
        input.square(0, 0, 10);
        EditorHarness h;
        h.editor->setInput(input.set);
        h.selectAt({5, 0}, VxGraphicsItemPolygonLine::Type);
        // Hidden after it was picked: hidden elements have no items.
        for (VxGraphicsElement *e : h.display())
            if (e->getElementType() == VxGraphicsElement::PolygonType)
                e->setVisible(false);
        if (toCircle) {
            h.editor->transformPolygonToCircle();
            QVERIFY(!elementsOfType<VxGraphicsElementCircle>(h.display()).first()->isVisible());
        } else {
            h.editor->transformPolygonToConnectedLines();
            const auto lines = elementsOfType<VxGraphicsElementLine>(h.display());
            QCOMPARE(lines.size(), 4);
            for (const VxGraphicsElementLine *line : lines)
                QVERIFY(line->isVisible());
        }
    }
}

void TestKindTransforms::linesToPolygons()
{
    Drawing input;
    // The shared point joins line a to the second line, which ends at (100, 100).
    VxGraphicsElementPoint *shared = input.point(100, 0);
    VxGraphicsElementLine *a = input.line(input.point(0, 0), shared);
    input.line(shared, input.point(100, 100));
    a->setName("a");
    a->setVisible(true);
    // An unselected polygon keeps its own use of a line end.
    VxGraphicsElementPoint *end = nullptr;
    // The second line's far point was created inline with no pointer kept, so it is found by
    // position.
    for (VxGraphicsElement *e : input.set)
        if (e->getElementType() == VxGraphicsElement::PointType &&
            static_cast<VxGraphicsElementPoint *>(e)->getPosition() == QPointF(100, 100))
            end = static_cast<VxGraphicsElementPoint *>(e);
    VxGraphicsElementPolygon *other = input.polygon({end, input.point(200, 100), input.point(200, 200)});
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({50, 0}, VxGraphicsItemLine::Type);
    h.selectAt({100, 50}, VxGraphicsItemLine::Type);
    const QStringList before = describe(h.display());
    // Each selected line becomes its own open two-point polygon on new points. Ends used only by
    // those lines are removed, and an end still used elsewhere stays.
    h.editor->transformConnectedLinesToPolygons();

    QVERIFY(elementsOfType<VxGraphicsElementLine>(h.display()).isEmpty());
    const auto polygons = elementsOfType<VxGraphicsElementPolygon>(h.display());
    QCOMPARE(polygons.size(), 3);
    int made = 0;
    for (const VxGraphicsElementPolygon *polygon : polygons) {
        if (polygon->getId() == other->getId())
            continue;
        ++made;
        QVERIFY(polygon->isOpen());
        QCOMPARE(polygon->getPointIds().size(), 2);
        for (const QUuid &id : polygon->getPointIds())
            QVERIFY(id != shared->getId() && id != end->getId());
    }
    QCOMPARE(made, 2);
    // The shared point went; the end the polygon uses stayed.
    QVERIFY(!h.display().contains(shared->getId()));
    QVERIFY(h.display().contains(end->getId()));
    // copyOf gives the editor's copy of the unselected polygon, whose point list must be
    // unchanged.
    QCOMPARE(static_cast<VxGraphicsElementPolygon *>(h.copyOf(other))->getPointIds(), other->getPointIds());
    // 4 new points, 3 of the unselected polygon.
    QCOMPARE(elementsOfType<VxGraphicsElementPoint>(h.display()).size(), 4 + 3);

    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

// Only the circle is selected; the square is present but not picked. None of the five transforms
// finds a fitting element.
void TestKindTransforms::refusedWithoutFittingSelection()
{
    Drawing input;
    input.circle(100, 100, 20);
    input.square(0, 0, 10);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({120, 100}, VxGraphicsItemCircle::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    using Slot = void (OpVecToVecDrawing::*)();
    QSet<QString> messages;
    for (const Slot slot :
         {&OpVecToVecDrawing::transformPolygonToCircle, &OpVecToVecDrawing::transformPolygonToConnectedLines,
          &OpVecToVecDrawing::transformPolygonToSpline, &OpVecToVecDrawing::transformSplineToPolygon,
          &OpVecToVecDrawing::transformConnectedLinesToPolygons}) {
        (h.editor.get()->*slot)();
        QVERIFY(h.editor->getStatusMessage().contains("no "));
        messages.insert(h.editor->getStatusMessage());
    }
    QCOMPARE(messages.size(), 5);
    QCOMPARE(describe(h.display()), before);
    // Refusals leave the display unchanged and add no undo steps.
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
}

VX_REGISTER_TEST(TestKindTransforms)
#include "tst_kindtransforms.moc"
