// Joining two elements at two selected points, opening and closing
// polygons and splines, and deleting elements, checked by the elements'
// coordinates before and after, with one undo step each; and the
// selections that do not fit, which change nothing.
#include "EditorHarness.h"
#include "ElementDescription.h"
#include "TestMain.h"

using namespace edtest;
using namespace edtable;

namespace {

const int kPoint = VxGraphicsItemPoint::Type;
const int kLine = VxGraphicsItemLine::Type;
const int kEdge = VxGraphicsItemPolygonLine::Type;
const int kSplineEdge = VxGraphicsItemSplineLine::Type;

// Makes one point per position, in the given order, so the returned list gives the point order of
// an outline built from it.
QList<VxGraphicsElementPoint *> pointsAlong(Drawing &input, const QVector<QPointF> &positions)
{
    QList<VxGraphicsElementPoint *> points;
    for (const QPointF &p : positions)
        points << input.point(p.x(), p.y());
    return points;
}

// Reads the outline's points in its own id order and formats each with pointAt, giving the
// coordinate text that the description strings passed to checkEdit are built from.
QStringList positionsOf(const VxGraphicsElementSet &set, const VxGraphicsElementPolygon *outline)
{
    QStringList out;
    for (const QUuid &id : outline->getPointIds())
        out << pointAt(set, id);
    return out;
}

// Takes the list by value, so the caller's list is left unchanged; reversed({"(0,0)", "(10,0)"})
// gives {"(10,0)", "(0,0)"}.
QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

class TestConnectionEdits : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    void joinOpenOutlines_data();
    void joinOpenOutlines();
    void closeAtOwnEnds();
    void secondLineBetweenPointsOfALine();
    void joinRefused_data();
    void joinRefused();
    void openElement_data();
    void openElement();
    void closeElement_data();
    void closeElement();
    void deleteElement_data();
    void deleteElement();
};

// Each row holds two expected outlines: joined if P's point is selected first, and joinedFromQ if
// Q's point is.
void TestConnectionEdits::joinOpenOutlines_data()
{
    QTest::addColumn<bool>("splines");
    QTest::addColumn<QPointF>("pointOfP");
    QTest::addColumn<QPointF>("pointOfQ");
    QTest::addColumn<QStringList>("joined");
    QTest::addColumn<QStringList>("joinedFromQ");
    // P = p1 (0,0) ... p5 (40,0); Q = q1 (0,100) ... q4 (30,100).
    const QStringList p = {"(0,0)", "(10,0)", "(20,0)", "(30,0)", "(40,0)"};
    const QStringList q = {"(0,100)", "(10,100)", "(20,100)", "(30,100)"};
    // Starting from Q's point, each of the four end cases gives the same
    // outline reversed.
    for (bool splines : {false, true}) {
        const char *kind = splines ? "splines" : "polygons";
        // Example for p1 and q1: the outline runs from P's far end (40,0) back to (0,0), then on
        // from (0,100) to (30,100). Started from Q, it is the same outline read backwards:
        // reversed(q) then p.
        QTest::addRow("%s, p1 and q1", kind)
            << splines << QPointF(0, 0) << QPointF(0, 100) << reversed(p) + q << reversed(q) + p;
        QTest::addRow("%s, p5 and q4", kind)
            << splines << QPointF(40, 0) << QPointF(30, 100) << p + reversed(q) << q + reversed(p);
        QTest::addRow("%s, p1 and q4", kind)
            << splines << QPointF(0, 0) << QPointF(30, 100) << reversed(p) + reversed(q) << q + p;
        QTest::addRow("%s, p5 and q1", kind)
            << splines << QPointF(40, 0) << QPointF(0, 100) << p + q << reversed(q) + reversed(p);
    }
    // Not an end: one list after the other.
    QTest::newRow("polygons, inner point of P and q1")
        << false << QPointF(20, 0) << QPointF(0, 100) << p + q << q + p;
}

// The joined outline takes the looks of the element of the first selected
// point. Which point is first is the scene's selection order, so both
// cases are given.
void TestConnectionEdits::joinOpenOutlines()
{
    QFETCH(bool, splines);
    QFETCH(QPointF, pointOfP);
    QFETCH(QPointF, pointOfQ);
    QFETCH(QStringList, joined);
    QFETCH(QStringList, joinedFromQ);
    Drawing input;
    const QList<VxGraphicsElementPoint *> p =
        pointsAlong(input, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    const QList<VxGraphicsElementPoint *> q = pointsAlong(input, {{0, 100}, {10, 100}, {20, 100}, {30, 100}});
    // With the true argument the outline is built open, as the expected "polygon open"
    // descriptions show.
    VxGraphicsElementPolygon *first = splines ? input.spline(p, true) : input.polygon(p, true);
    VxGraphicsElementPolygon *second = splines ? input.spline(q, true) : input.polygon(q, true);
    // The two outlines get different name, metadata, colour and thickness, so the check can tell
    // whose looks the joined outline took.
    first->setName("P");
    first->setMetaData("part P");
    first->setColor(QColor(1, 2, 3));
    first->setLineThickness(2);
    second->setName("Q");
    second->setMetaData("part Q");
    second->setColor(QColor(4, 5, 6));
    second->setLineThickness(3);
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, {{pointOfP, kPoint}, {pointOfQ, kPoint}});
    // The test does not assume an order; it reads which point item the scene lists first. That
    // choice picks both the expected outline and the element whose looks are expected.
    const bool pFirst = h.scene.selectedItems().first()->pos() == pointOfP;
    const QString kind = splines ? "spline open " : "polygon open ";
    const QStringList expected = pFirst ? joined : joinedFromQ;

    // The first list gives the descriptions that must disappear and the second the ones that must
    // appear. The lambda then checks the result.
    checkEdit(h, "connectTwoElementsForTwoSelectedPoints",
              {kind + positionsOf(input.set, first).join(' '), kind + positionsOf(input.set, second).join(' ')},
              {kind + expected.join(' ')}, [&] {
                  const VxGraphicsElementSet after = h.display();
                  QVERIFY(!after.contains(first->getId()));
                  QVERIFY(!after.contains(second->getId()));
                  // The originals are gone, as checked above, so the new outline is found by its
                  // element type. The loop keeps the last element of that type.
                  const VxGraphicsElementPolygon *made = nullptr;
                  for (VxGraphicsElement *e : after)
                      if (e->getElementType() == first->getElementType())
                          made = static_cast<VxGraphicsElementPolygon *>(e);
                  QVERIFY(made);
                  const VxGraphicsElementPolygon *looks = pFirst ? first : second;
                  QCOMPARE(made->getName(), looks->getName());
                  QCOMPARE(made->getMetaData(), looks->getMetaData());
                  QCOMPARE(made->getColor(), looks->getColor());
                  QCOMPARE(made->getLineThickness(), looks->getLineThickness());
                  // Joining two open outlines must give an open one.
                  QVERIFY(made->isOpen());
              });
}

// The two end points of one open polygon: it closes and stays itself.
void TestConnectionEdits::closeAtOwnEnds()
{
    Drawing input;
    // An open triangle; its ends (0,0) and (100,50) are the two points selected below.
    VxGraphicsElementPolygon *open = input.polygon(pointsAlong(input, {{0, 0}, {100, 0}, {100, 50}}), true);
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, {{{0, 0}, kPoint}, {{100, 50}, kPoint}});
    checkEdit(h, "connectTwoElementsForTwoSelectedPoints", {"polygon open (0,0) (100,0) (100,50)"},
              {"polygon closed (0,0) (100,0) (100,50)"}, [&] {
                  // No element is added or removed; the polygon keeps its id and only becomes
                  // closed.
                  QCOMPARE(idsOf(h.display()), idsOf(input.set));
                  QVERIFY(h.display().contains(open->getId()));
              });
}

// Two points used only by the same line: a second line joins them, with
// the first line's looks.
void TestConnectionEdits::secondLineBetweenPointsOfALine()
{
    Drawing input;
    VxGraphicsElementLine *line = input.line(input.point(0, 0), input.point(100, 0));
    line->setName("edge");
    line->setColor(QColor(7, 8, 9));
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, {{{0, 0}, kPoint}, {{100, 0}, kPoint}});
    // The direction of the new line follows the selection order: from (0,0) when that point is
    // listed first, otherwise from (100,0).
    const bool leftFirst = h.scene.selectedItems().first()->pos() == QPointF(0, 0);
    // The removed list is empty because the first line stays; only the second line is added.
    checkEdit(h, "connectTwoElementsForTwoSelectedPoints", {},
              {leftFirst ? "line (0,0)-(100,0)" : "line (100,0)-(0,0)"}, [&] {
                  // Four elements: the two points, the first line and the new line.
                  QCOMPARE(h.display().size(), 4);
                  // Checks both lines, so the new line must carry the first line's name and
                  // colour.
                  for (VxGraphicsElement *e : h.display())
                      if (e->getElementType() == VxGraphicsElement::LineType) {
                          QCOMPARE(e->getName(), QString("edge"));
                          QCOMPARE(e->getColor(), QColor(7, 8, 9));
                      }
              });
}

// The pick positions refer to the elements built in joinRefused. (100,0) is the point shared by
// two lines, (400,0) is the end of the lone line, (0,100) starts an open polygon, (0,200) starts
// the closed one and (300,200) starts the open spline.
void TestConnectionEdits::joinRefused_data()
{
    QTest::addColumn<QVector<ItemPick>>("picks");
    QTest::newRow("a point shared by two lines") << QVector<ItemPick>{{{100, 0}, kPoint}, {{300, 0}, kPoint}};
    QTest::newRow("a line and a polygon") << QVector<ItemPick>{{{400, 0}, kPoint}, {{0, 100}, kPoint}};
    QTest::newRow("a spline and a polygon") << QVector<ItemPick>{{{300, 200}, kPoint}, {{0, 100}, kPoint}};
    QTest::newRow("a closed and an open polygon") << QVector<ItemPick>{{{0, 200}, kPoint}, {{0, 100}, kPoint}};
    QTest::newRow("two circles") << QVector<ItemPick>{{{600, 0}, kPoint}, {{700, 0}, kPoint}};
    // One point or three points are both the wrong count for a join.
    QTest::newRow("one point") << QVector<ItemPick>{{{0, 100}, kPoint}};
    QTest::newRow("three points")
        << QVector<ItemPick>{{{0, 100}, kPoint}, {{300, 100}, kPoint}, {{400, 150}, kPoint}};
}

// Nothing changes and no undo step is recorded.
void TestConnectionEdits::joinRefused()
{
    QFETCH(QVector<ItemPick>, picks);
    Drawing input;
    VxGraphicsElementPoint *shared = input.point(100, 0);
    input.line(input.point(0, 0), shared);
    input.line(shared, input.point(200, 0));
    input.line(input.point(300, 0), input.point(400, 0));
    input.polygon(pointsAlong(input, {{0, 100}, {100, 100}, {100, 150}}), true);
    input.polygon(pointsAlong(input, {{300, 100}, {400, 100}, {400, 150}}), true);
    // Built without true, so this polygon is the closed one, picked at (0,200).
    input.polygon(pointsAlong(input, {{0, 200}, {100, 200}, {50, 250}}));
    input.spline(pointsAlong(input, {{300, 200}, {400, 200}, {400, 250}}), true);
    input.circle(600, 0, 10);
    input.circle(700, 0, 10);
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, picks);
    // Both lists are empty: nothing may be removed or added.
    checkEdit(h, "connectTwoElementsForTwoSelectedPoints", {}, {});
}

// keepsIds is true when the ids of the non-point elements are the same before and after. That
// holds when the outline is reopened in place or the edit is refused. It is false when new pieces
// replace the outline.
void TestConnectionEdits::openElement_data()
{
    QTest::addColumn<QVector<ItemPick>>("picks");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<bool>("keepsIds");
    const QString square = "polygon closed (0,0) (100,0) (100,100) (0,100)";
    const QString six = "polygon open (0,200) (50,200) (100,200) (150,200) (200,200) (250,200)";
    const QString four = "polygon open (0,300) (50,300) (100,300) (150,300)";
    // The edge that ended at the point after the cut is the one that goes.
    QTest::newRow("closing edge of a closed polygon: same order")
        << QVector<ItemPick>{{{0, 50}, kEdge}} << QStringList{square}
        << QStringList{"polygon open (0,0) (100,0) (100,100) (0,100)"} << true;
    // (100,50) lies on the edge (100,0)-(100,100). Without that edge the open polygon starts at
    // (100,100) and wraps round to (100,0).
    QTest::newRow("inner edge of a closed polygon: starts after the cut")
        << QVector<ItemPick>{{{100, 50}, kEdge}} << QStringList{square}
        << QStringList{"polygon open (100,100) (0,100) (0,0) (100,0)"} << true;
    // (125,200) lies on the edge between the third and fourth points. The six points split into
    // two open pieces of three points each.
    QTest::newRow("inner edge p3-p4 of an open polygon: two pieces")
        << QVector<ItemPick>{{{125, 200}, kEdge}} << QStringList{six}
        << QStringList{"polygon open (0,200) (50,200) (100,200)", "polygon open (150,200) (200,200) (250,200)"}
        << false;
    // (25,300) lies on the edge (0,300)-(50,300). With it gone, (0,300) has no edge left, so the
    // result starts at (50,300).
    QTest::newRow("first edge of an open polygon: p1 goes")
        << QVector<ItemPick>{{{25, 300}, kEdge}} << QStringList{four}
        << QStringList{"polygon open (50,300) (100,300) (150,300)"} << false;
    // (125,300) lies on the last edge, so (150,300) is dropped and three points remain.
    QTest::newRow("last edge of an open polygon: the end goes")
        << QVector<ItemPick>{{{125, 300}, kEdge}} << QStringList{four}
        << QStringList{"polygon open (0,300) (50,300) (100,300)"} << false;
    // The spline, picked at (400,50), is expected to split into two open two-point pieces that
    // keep its name.
    QTest::newRow("inner edge of an open spline")
        << QVector<ItemPick>{{{400, 50}, kSplineEdge}}
        << QStringList{"spline open (300,0) (400,0) (400,100) (300,100)"}
        << QStringList{"spline open (300,0) (400,0)", "spline open (400,100) (300,100)"} << false;
    // The polygon at y=400 has one edge only; the row expects no change.
    QTest::newRow("only edge of an open two-point polygon: refused")
        << QVector<ItemPick>{{{50, 400}, kEdge}} << QStringList() << QStringList() << true;
    // A point pick is not an edge, so nothing changes.
    QTest::newRow("no edge: refused") << QVector<ItemPick>{{{0, 0}, kPoint}} << QStringList() << QStringList()
                                      << true;
}

void TestConnectionEdits::openElement()
{
    QFETCH(QVector<ItemPick>, picks);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    QFETCH(bool, keepsIds);
    Drawing input;
    input.square(0, 0, 100);
    input.polygon(pointsAlong(input, {{0, 200}, {50, 200}, {100, 200}, {150, 200}, {200, 200}, {250, 200}}), true);
    input.polygon(pointsAlong(input, {{0, 300}, {50, 300}, {100, 300}, {150, 300}}), true);
    // A two-point open polygon, for the refused row.
    input.polygon(pointsAlong(input, {{0, 400}, {100, 400}}), true);
    VxGraphicsElementSpline *spline =
        input.spline(pointsAlong(input, {{300, 0}, {400, 0}, {400, 100}, {300, 100}}), true);
    // The name lets the check confirm that the spline's pieces keep its looks.
    spline->setName("rim");
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, picks);
    checkEdit(h, "setOpenElementForOneSelectedLine", removed, added, [&] {
        QSet<QUuid> outlines;
        for (VxGraphicsElement *e : h.display())
            if (e->getElementType() == VxGraphicsElement::PolygonType ||
                e->getElementType() == VxGraphicsElement::SplineType) {
                outlines.insert(e->getId());
                // Pieces of the spline keep its looks.
                if (e->getElementType() == VxGraphicsElement::SplineType)
                    QCOMPARE(e->getName(), QString("rim"));
            }
        // The input contains only points and outlines, so this is the set of outline ids before
        // the edit.
        QSet<QUuid> before;
        for (VxGraphicsElement *e : input.set)
            if (e->getElementType() != VxGraphicsElement::PointType)
                before.insert(e->getId());
        // The sets are equal exactly when the outlines kept their ids, and that must match
        // keepsIds.
        QCOMPARE(outlines == before, keepsIds);
    });
}

void TestConnectionEdits::closeElement_data()
{
    QTest::addColumn<QVector<ItemPick>>("picks");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");
    // The square's edge at (50,0) and the open triangle's edge at (50,200) are picked together.
    // Only the triangle is replaced, and the square stays as it is.
    QTest::newRow("a closed and an open polygon: only the open one")
        << QVector<ItemPick>{{{50, 0}, kEdge}, {{50, 200}, kEdge}}
        << QStringList{"polygon open (0,200) (100,200) (100,250)"}
        << QStringList{"polygon closed (0,200) (100,200) (100,250)"};
    QTest::newRow("an open spline") << QVector<ItemPick>{{{350, 0}, kSplineEdge}}
                                    << QStringList{"spline open (300,0) (400,0) (400,100)"}
                                    << QStringList{"spline closed (300,0) (400,0) (400,100)"};
    // A selection that holds nothing open has nothing to close.
    QTest::newRow("only a closed polygon: refused")
        << QVector<ItemPick>{{{50, 0}, kEdge}} << QStringList() << QStringList();
}

void TestConnectionEdits::closeElement()
{
    QFETCH(QVector<ItemPick>, picks);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    Drawing input;
    input.square(0, 0, 100);
    // An open triangle, picked at (50,200).
    input.polygon(pointsAlong(input, {{0, 200}, {100, 200}, {100, 250}}), true);
    // An open spline, picked at (350,0).
    input.spline(pointsAlong(input, {{300, 0}, {400, 0}, {400, 100}}), true);
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, picks);
    // Closing changes no identifier.
    checkEdit(h, "setCloseElementForSelection", removed, added,
              [&] { QCOMPARE(idsOf(h.display()), idsOf(input.set)); });
}

void TestConnectionEdits::deleteElement_data()
{
    QTest::addColumn<QVector<ItemPick>>("picks");
    QTest::addColumn<QStringList>("removed");
    const QString square = "polygon closed (0,0) (100,0) (100,100) (0,100)";
    // Its points go with it, but (100,100), which the line still uses.
    QTest::newRow("a polygon edge and one of its points")
        << QVector<ItemPick>{{{50, 0}, kEdge}, {{0, 0}, kPoint}} << QStringList{square};
    // The shared corner is picked as well, yet only the square is listed as removed. The line and
    // its corner at (100,100) remain.
    QTest::newRow("a polygon edge and the point it shares with a line")
        << QVector<ItemPick>{{{50, 0}, kEdge}, {{100, 100}, kPoint}} << QStringList{square};
    // Each line is picked at its midpoint.
    QTest::newRow("two lines") << QVector<ItemPick>{{{150, 100}, kLine}, {{350, 0}, kLine}}
                               << QStringList{"line (100,100)-(200,100)", "line (300,0)-(400,0)"};
    // (530,0) lies on the circle's rim, 30 from its centre.
    QTest::newRow("a circle") << QVector<ItemPick>{{{530, 0}, VxGraphicsItemCircle::Type}}
                              << QStringList{"circle (500,0) r=30"};
    // (200,100) is the far end of the line. A used point selected on its own is not deleted.
    QTest::newRow("only a point that a line uses: refused")
        << QVector<ItemPick>{{{200, 100}, kPoint}} << QStringList();
    QTest::newRow("nothing: refused") << QVector<ItemPick>() << QStringList();
}

void TestConnectionEdits::deleteElement()
{
    QFETCH(QVector<ItemPick>, picks);
    QFETCH(QStringList, removed);
    Drawing input;
    input.square(0, 0, 100);
    // Finds the square's corner at (100,100), so the line below shares that point instead of
    // adding a second point there.
    VxGraphicsElementPoint *corner = nullptr;
    for (VxGraphicsElement *e : input.set)
        if (e->getElementType() == VxGraphicsElement::PointType &&
            static_cast<VxGraphicsElementPoint *>(e)->getPosition() == QPointF(100, 100))
            corner = static_cast<VxGraphicsElementPoint *>(e);
    input.line(corner, input.point(200, 100));
    input.line(input.point(300, 0), input.point(400, 0));
    input.circle(500, 0, 30);
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, picks);
    // No point that nothing uses is left behind (describe would list it).
    checkEdit(h, "deleteElement", removed, {});
}

VX_REGISTER_TEST(TestConnectionEdits)
#include "tst_connectionedits.moc"
