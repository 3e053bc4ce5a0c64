// Adding, deleting, aligning and merging points, checked by the elements'
// coordinates before and after, with one undo step each; and the
// selections that do not fit, which change nothing.
#include "EditorHarness.h"
#include "ElementDescription.h"
#include "TestMain.h"
#include "editor/ShapeToolGeometry.h"

using namespace edtest;
using namespace edtable;

namespace {

// Item types for the picks below: each pick names a scene position and the kind of item to take
// there, so a point on a line's end picks the point and not the line.
const int kPoint = VxGraphicsItemPoint::Type;
const int kLine = VxGraphicsItemLine::Type;
const int kEdge = VxGraphicsItemPolygonLine::Type;
const int kSplineEdge = VxGraphicsItemSplineLine::Type;
const int kCircle = VxGraphicsItemCircle::Type;

// Line A (-50,0)-(150,0), lines B and C at y 200 and 300, a closed square
// (300,0)-(400,100), an open spline over (300,300) (400,300) (400,400), a
// circle at (600,100) and an arc around (600,300).
struct EdgeFixture {
    // Each test hands input.set to the editor through setInput, and descriptions of these elements
    // make up the removed and added lists.
    Drawing input;
    EdgeFixture()
    {
        // Line A crosses x 0, so a click at the origin still lies on it; its middle is ((-50 +
        // 150) / 2, 0) = (50,0), where rows without a usable click split it.
        input.line(input.point(-50, 0), input.point(150, 0));
        input.line(input.point(0, 200), input.point(100, 200));
        input.line(input.point(0, 300), input.point(100, 300));
        // Corners come out in the order (300,0) (400,0) (400,100) (300,100), closed, so the
        // closing edge runs from (300,100) back to (300,0).
        input.square(300, 0, 100);
        input.spline({input.point(300, 300), input.point(400, 300), input.point(400, 400)}, true);
        // Radius 30, so the pick at (630,100) lies on the circle's rim and selects the circle
        // alone.
        input.circle(600, 100, 30);
        input.arc(QPointF(600, 300), QPointF(650, 300), QPointF(600, 250), 50);
    }
};

// A closed triangle, a lone line, an arc, a circle and two lines that
// share (100,200).
struct PointFixture {
    Drawing input;
    PointFixture()
    {
        // Closed, as the expected description "polygon closed (0,0) (100,0) (50,80)" shows;
        // removing one corner still leaves a closed two-point polygon.
        input.polygon({input.point(0, 0), input.point(100, 0), input.point(50, 80)});
        input.line(input.point(200, 0), input.point(300, 0));
        // The arc's start is (550,0), the point the arc row deletes; with it gone the whole arc
        // goes.
        input.arc(QPointF(500, 0), QPointF(550, 0), QPointF(500, -50), 50);
        input.circle(700, 0, 20);
        // One element used by both lines, so deleting it removes both lines at once.
        VxGraphicsElementPoint *shared = input.point(100, 200);
        input.line(input.point(0, 200), shared);
        input.line(shared, input.point(200, 200));
    }
};

} // namespace

class TestPointEdits : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so each starts from an empty settings store.
    void init() { vxtest::clearSettingsStore(); }

    void addPoint_data();
    void addPoint();
    void addPointKeepsAttributesAndIdentity();
    void deletePoint_data();
    void deletePoint();
    void align_data();
    void align();
    void sameLocationKeepers_data();
    void sameLocationKeepers();
    void connectPointsAtSameLocation_data();
    void connectPointsAtSameLocation();
    void mergeLeavesArcsTheirPoints();
    void connectTwoPointsAtCenter_data();
    void connectTwoPointsAtCenter();
    void refusals_data();
    void refusals();
};

// Rows give right clicks made before selecting, the picks, and the descriptions the edit removes
// and adds. Where fewer clicks than picked edges are given, every picked edge is split at its
// middle, as in the three-line and two-edge rows.
void TestPointEdits::addPoint_data()
{
    QTest::addColumn<QVector<QPointF>>("rightClicks");
    QTest::addColumn<QVector<ItemPick>>("picks");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");
    const QString lineA = "line (-50,0)-(150,0)";
    const QString square = "polygon closed (300,0) (400,0) (400,100) (300,100)";
    QTest::newRow("one line, never clicked: its middle")
        << QVector<QPointF>() << QVector<ItemPick>{{{100, 0}, kLine}} << QStringList{lineA}
        << QStringList{"line (-50,0)-(50,0)", "line (50,0)-(150,0)"};
    QTest::newRow("one line, clicked: there")
        << QVector<QPointF>{{100, 0}} << QVector<ItemPick>{{{100, 0}, kLine}} << QStringList{lineA}
        << QStringList{"line (-50,0)-(100,0)", "line (100,0)-(150,0)"};
    QTest::newRow("a click at the origin counts as none")
        << QVector<QPointF>{{0, 0}} << QVector<ItemPick>{{{0, 0}, kLine}} << QStringList{lineA}
        << QStringList{"line (-50,0)-(50,0)", "line (50,0)-(150,0)"};
    QTest::newRow("three lines: each at its middle")
        << QVector<QPointF>{{100, 0}}
        << QVector<ItemPick>{{{100, 0}, kLine}, {{20, 200}, kLine}, {{20, 300}, kLine}}
        << QStringList{lineA, "line (0,200)-(100,200)", "line (0,300)-(100,300)"}
        << QStringList{"line (-50,0)-(50,0)",   "line (0,200)-(50,200)", "line (0,300)-(50,300)",
                       "line (50,0)-(150,0)",   "line (50,200)-(100,200)", "line (50,300)-(100,300)"};
    QTest::newRow("a line and a polygon edge, each clicked")
        << QVector<QPointF>{{100, 0}, {350, 0}} << QVector<ItemPick>{{{100, 0}, kLine}, {{350, 0}, kEdge}}
        << QStringList{lineA, square}
        << QStringList{"line (-50,0)-(100,0)", "line (100,0)-(150,0)",
                       "polygon closed (300,0) (350,0) (400,0) (400,100) (300,100)"};
    // The edges' middles are (350,0) and (400,50); the click at (380,0) lies on the first edge yet
    // is not used.
    QTest::newRow("two polygon edges: their middles")
        << QVector<QPointF>{{380, 0}} << QVector<ItemPick>{{{380, 0}, kEdge}, {{400, 30}, kEdge}}
        << QStringList{square}
        << QStringList{"polygon closed (300,0) (350,0) (400,0) (400,50) (400,100) (300,100)"};
    // The closing edge's middle (300,50) goes at the end of the point list, not between two listed
    // corners.
    QTest::newRow("closing edge of a closed polygon: appended")
        << QVector<QPointF>() << QVector<ItemPick>{{{300, 50}, kEdge}} << QStringList{square}
        << QStringList{"polygon closed (300,0) (400,0) (400,100) (300,100) (300,50)"};
    QTest::newRow("spline edge, clicked")
        << QVector<QPointF>{{380, 300}} << QVector<ItemPick>{{{380, 300}, kSplineEdge}}
        << QStringList{"spline open (300,300) (400,300) (400,400)"}
        << QStringList{"spline open (300,300) (380,300) (400,300) (400,400)"};
    // A circle has no edge to split, so nothing is removed or added.
    QTest::newRow("only a circle: refused") << QVector<QPointF>() << QVector<ItemPick>{{{630, 100}, kCircle}}
                                            << QStringList() << QStringList();
}

void TestPointEdits::addPoint()
{
    QFETCH(QVector<QPointF>, rightClicks);
    QFETCH(QVector<ItemPick>, picks);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    EdgeFixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    for (const QPointF &p : rightClicks)
        rightClick(h, p);
    // Leaves only the picks selected, whatever the right clicks left selected.
    h.scene.clearSelection();
    selectAll(h, picks);
    checkEdit(h, "addPoint", removed, added);
}

// Split lines are new lines with the old one's looks; polygons keep theirs.
void TestPointEdits::addPointKeepsAttributesAndIdentity()
{
    EdgeFixture f;
    QList<VxGraphicsElement *> lines;
    VxGraphicsElement *square = nullptr;
    for (VxGraphicsElement *e : f.input.set) {
        if (e->getElementType() == VxGraphicsElement::LineType)
            lines << e;
        if (e->getElementType() == VxGraphicsElement::PolygonType)
            square = e;
    }
    // Each line gets its own name, metadata, colour and thickness, indexed by i, so each piece
    // after the split can be traced back to the line it came from.
    for (int i = 0; i < lines.size(); ++i) {
        lines[i]->setName(QString("part %1").arg(i));
        lines[i]->setMetaData(QString("meta %1").arg(i));
        lines[i]->setColor(QColor(10 * i, 20, 30));
        lines[i]->setLineThickness(1.5 + i);
    }
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // All three lines and one edge of the square, so lines and a polygon are split in one edit.
    selectAll(h, {{{100, 0}, kLine}, {{20, 200}, kLine}, {{20, 300}, kLine}, {{350, 0}, kEdge}});
    h.editor->addPoint();

    const VxGraphicsElementSet after = h.display();
    // The polygon keeps its identifier after gaining a point; the lines do not.
    QVERIFY(after.contains(square->getId()));
    int newLines = 0;
    for (VxGraphicsElement *e : after) {
        if (e->getElementType() != VxGraphicsElement::LineType)
            continue;
        ++newLines;
        // Every line left afterwards is new, so none of the three input lines survives the split.
        QVERIFY(!f.input.set.contains(e->getId()));
        // "part " is five characters, so "part 2" gives mid(5) "2" and i = 2, the index whose
        // looks the piece must carry.
        const int i = e->getName().mid(5).toInt();
        QCOMPARE(e->getName(), QString("part %1").arg(i));
        QCOMPARE(e->getMetaData(), QString("meta %1").arg(i));
        QCOMPARE(e->getColor(), QColor(10 * i, 20, 30));
        QCOMPARE(e->getLineThickness(), 1.5 + i);
        QVERIFY(e->isVisible());
    }
    // Three lines, each split in two.
    QCOMPARE(newLines, 6);
    // New points belong to the editor, so dragging them is undoable.
    for (VxGraphicsElement *e : after)
        if (e->getElementType() == VxGraphicsElement::PointType && !f.input.set.contains(e->getId()))
            QCOMPARE(static_cast<VxGraphicsElementPoint *>(e)->getOwner(),
                     static_cast<VxGraphicsElementOwner *>(h.editor.get()));
}

// Deleting a point removes whatever can no longer stand without it: the far end of a lone line, a
// whole arc or circle, or every line through a shared point.
void TestPointEdits::deletePoint_data()
{
    QTest::addColumn<QVector<ItemPick>>("picks");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");
    const QString triangle = "polygon closed (0,0) (100,0) (50,80)";
    QTest::newRow("corner of a triangle: two points stay, closed")
        << QVector<ItemPick>{{{50, 80}, kPoint}} << QStringList{triangle} << QStringList{"polygon closed (0,0) (100,0)"};
    // Two of three corners gone leaves one point, too few for a polygon, so nothing is added back.
    QTest::newRow("two corners of a triangle: nothing left")
        << QVector<ItemPick>{{{0, 0}, kPoint}, {{100, 0}, kPoint}} << QStringList{triangle} << QStringList();
    QTest::newRow("end of a lone line: its far end goes too")
        << QVector<ItemPick>{{{300, 0}, kPoint}} << QStringList{"line (200,0)-(300,0)"} << QStringList();
    QTest::newRow("start of an arc") << QVector<ItemPick>{{{550, 0}, kPoint}}
                                     << QStringList{"arc (500,0) (550,0) (500,-50) r=50 ccw"} << QStringList();
    QTest::newRow("centre of a circle") << QVector<ItemPick>{{{700, 0}, kPoint}}
                                        << QStringList{"circle (700,0) r=20"} << QStringList();
    QTest::newRow("point shared by two lines")
        << QVector<ItemPick>{{{100, 200}, kPoint}}
        << QStringList{"line (0,200)-(100,200)", "line (100,200)-(200,200)"} << QStringList();
    QTest::newRow("nothing selected: refused") << QVector<ItemPick>() << QStringList() << QStringList();
    QTest::newRow("only an edge: refused") << QVector<ItemPick>{{{250, 0}, kLine}} << QStringList() << QStringList();
}

void TestPointEdits::deletePoint()
{
    QFETCH(QVector<ItemPick>, picks);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    PointFixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    selectAll(h, picks);
    checkEdit(h, "deletePoint", removed, added);
}

// Horizontal alignment moves every selected point to one y, the centre of their extent; vertical
// moves them to one x. The slanted line's y runs 10 to 50, centre 30; its x runs 10 to 90, centre
// 50.
void TestPointEdits::align_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QVector<ItemPick>>("picks");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");
    const QString slanted = "line (10,10)-(90,50)";
    const QVector<ItemPick> threePoints = {{{200, 0}, kPoint}, {{250, 10}, kPoint}, {{300, 40}, kPoint}};
    const QStringList uprights = {"line (200,0)-(200,-100)", "line (250,10)-(250,-100)", "line (300,40)-(300,-100)"};
    QTest::newRow("one line, horizontally") << "alignSelectionCenterHorizontal" << QVector<ItemPick>{{{50, 30}, kLine}}
                                            << QStringList{slanted} << QStringList{"line (10,30)-(90,30)"};
    QTest::newRow("one line, vertically") << "alignSelectionCenterVertical" << QVector<ItemPick>{{{50, 30}, kLine}}
                                          << QStringList{slanted} << QStringList{"line (50,10)-(50,50)"};
    // The centre of the extent (20), not the mean (16.7).
    QTest::newRow("three points, horizontally")
        << "alignSelectionCenterHorizontal" << threePoints << uprights
        << QStringList{"line (200,20)-(200,-100)", "line (250,20)-(250,-100)", "line (300,20)-(300,-100)"};
    // The x values 200, 250 and 300 have centre 250; the middle point is already there, so its
    // line is neither removed nor added.
    QTest::newRow("three points, vertically")
        << "alignSelectionCenterVertical" << threePoints << QStringList{uprights[0], uprights[2]}
        << QStringList{"line (250,0)-(200,-100)", "line (250,40)-(300,-100)"};
    // The edge (300,200)-(400,220) has y centre 210; the third corner (350,280) is not on the
    // picked edge and keeps its place.
    QTest::newRow("one polygon edge") << "alignSelectionCenterHorizontal" << QVector<ItemPick>{{{350, 210}, kEdge}}
                                      << QStringList{"polygon closed (300,200) (400,220) (350,280)"}
                                      << QStringList{"polygon closed (300,210) (400,210) (350,280)"};
    // A single point has nothing to align with.
    QTest::newRow("one point: refused") << "alignSelectionCenterVertical" << QVector<ItemPick>{{{200, 0}, kPoint}}
                                        << QStringList() << QStringList();
}

void TestPointEdits::align()
{
    QFETCH(QString, slot);
    QFETCH(QVector<ItemPick>, picks);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    Drawing input;
    // Three uprights share the far end y -100, so only the picked upper ends move.
    input.line(input.point(10, 10), input.point(90, 50));
    input.line(input.point(200, 0), input.point(200, -100));
    input.line(input.point(250, 10), input.point(250, -100));
    input.line(input.point(300, 40), input.point(300, -100));
    input.polygon({input.point(300, 200), input.point(400, 220), input.point(350, 280)});
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, picks);
    checkEdit(h, slot.toLatin1().constData(), removed, added);
}

// For each position, the index of the point it merges into. The rows show points merge only when
// both their x and their y differ by less than 1: 0.99 merges, exactly 1.0 in either axis does
// not.
void TestPointEdits::sameLocationKeepers_data()
{
    QTest::addColumn<QVector<QPointF>>("positions");
    QTest::addColumn<QVector<int>>("keepers");
    QTest::newRow("0.99 apart in x and y") << QVector<QPointF>{{0, 0}, {0.99, 0.99}} << QVector<int>{0, 0};
    QTest::newRow("1.0 apart in x") << QVector<QPointF>{{0, 0}, {1.0, 0}} << QVector<int>{0, 1};
    QTest::newRow("1.0 apart in y") << QVector<QPointF>{{0, 0}, {0.5, -1.0}} << QVector<int>{0, 1};
    // B is near A and C near B only: B joins A, C stays on its own.
    QTest::newRow("not transitive") << QVector<QPointF>{{0, 0}, {0.8, 0}, {1.6, 0}} << QVector<int>{0, 0, 2};
    // Points 2 and 4 lie within 0.5 of point 0, point 3 within 0.5 of point 1, so 0 and 1 are the
    // only keepers.
    QTest::newRow("two keepers") << QVector<QPointF>{{0, 0}, {5, 5}, {0.5, 0}, {5.5, 5}, {-0.5, 0.5}}
                                 << QVector<int>{0, 1, 0, 1, 0};
    // An empty input gives an empty list.
    QTest::newRow("none") << QVector<QPointF>() << QVector<int>();
}

void TestPointEdits::sameLocationKeepers()
{
    QFETCH(QVector<QPointF>, positions);
    QFETCH(QVector<int>, keepers);
    QCOMPARE(vx::shapetools::sameLocationKeepers(positions), keepers);
}

void TestPointEdits::connectPointsAtSameLocation_data()
{
    // Offset of the second line's start from the first line's end at (100,0), and whether the two
    // ends merge.
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("merges");
    QTest::newRow("0.99 in x and y") << QPointF(0.99, 0.99) << true;
    QTest::newRow("-0.99 in x and y") << QPointF(-0.99, -0.99) << true;
    QTest::newRow("1.0 in x") << QPointF(1.0, 0) << false;
    QTest::newRow("1.0 in y") << QPointF(0, 1.0) << false;
}

// Two lines that end near each other.
void TestPointEdits::connectPointsAtSameLocation()
{
    QFETCH(QPointF, offset);
    QFETCH(bool, merges);
    Drawing input;
    input.line(input.point(0, 0), input.point(100, 0));
    const QPointF near = QPointF(100, 0) + offset;
    input.line(input.point(near.x(), near.y()), input.point(200, 0));
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, {{{100, 0}, kPoint}, {near, kPoint}});
    const QString first = "line (0,0)-(100,0)";
    const QString second = QString("line %1-(200,0)").arg(position(near));
    // Ends 1.0 apart in an axis are not at the same location: nothing changes.
    if (!merges) {
        checkEdit(h, "connectPointsAtSameLocation", {}, {});
        return;
    }
    // Either point may be the keeper (the scene's selection order).
    const bool keptFirst = h.scene.selectedItems().first()->pos() == QPointF(100, 0);
    // Only the line on the absorbed end is replaced, by one running from the keeper's position.
    checkEdit(h, "connectPointsAtSameLocation", keptFirst ? QStringList{second} : QStringList{first},
              keptFirst ? QStringList{"line (100,0)-(200,0)"} : QStringList{QString("line (0,0)-%1").arg(position(near))});
}

// Points near each other that are also arc start points: the lines on the
// absorbed point move to the keeper, the arc keeps its point, which stays.
void TestPointEdits::mergeLeavesArcsTheirPoints()
{
    Drawing input;
    VxGraphicsElementPoint *u = input.point(0, 0);
    VxGraphicsElementPoint *v = input.point(0.5, 0);
    input.line(u, input.point(-100, 0));
    input.line(v, input.point(100, 0));
    // Arc centred at (0,50), radius 50, starting on u; the next arc likewise starts on v.
    input.add(new VxGraphicsElementArc(input.point(0, 50), u, input.point(50, 50), 50, false, true, Qt::black, 1,
                                       QString(), QString()));
    input.add(new VxGraphicsElementArc(input.point(0.5, -50), v, input.point(50.5, -50), 50, false, true,
                                       Qt::black, 1, QString(), QString()));
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, {{{0, 0}, kPoint}, {{0.5, 0}, kPoint}});
    const bool keptU = h.scene.selectedItems().first()->pos() == QPointF(0, 0);
    // Only the absorbed point's line is replaced; neither arc appears in the removed or added
    // lists.
    checkEdit(h, "connectPointsAtSameLocation",
              {keptU ? "line (0.5,0)-(100,0)" : "line (0,0)-(-100,0)"},
              {keptU ? "line (0,0)-(100,0)" : "line (0.5,0)-(-100,0)"});
    // With the merge applied the drawing has as many elements as the input: one line replaced by
    // one, and both points kept because each arc still uses its own.
    h.editor->redo();
    QCOMPARE(h.display().size(), input.set.size());
    QVERIFY(h.display().contains(u->getId()));
    QVERIFY(h.display().contains(v->getId()));
}

// Two selected points both move to their midpoint, and the elements on them follow.
void TestPointEdits::connectTwoPointsAtCenter_data()
{
    QTest::addColumn<QVector<ItemPick>>("picks");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");
    // Both ends of one line meet at ((0 + 100) / 2, (0 + 40) / 2) = (50,20), leaving a line of
    // zero length.
    QTest::newRow("both ends of one line") << QVector<ItemPick>{{{0, 0}, kPoint}, {{100, 40}, kPoint}}
                                           << QStringList{"line (0,0)-(100,40)"} << QStringList{"line (50,20)-(50,20)"};
    // The ends (300,0) and (310,10) meet at (305,5), joining the two lines there.
    QTest::newRow("ends of two lines") << QVector<ItemPick>{{{300, 0}, kPoint}, {{310, 10}, kPoint}}
                                       << QStringList{"line (200,0)-(300,0)", "line (310,10)-(400,10)"}
                                       << QStringList{"line (200,0)-(305,5)", "line (305,5)-(400,10)"};
    // The arc keeps its start point; the line moves to the new one.
    QTest::newRow("an arc's start and a line's end")
        << QVector<ItemPick>{{{550, 0}, kPoint}, {{560, 0}, kPoint}} << QStringList{"line (560,0)-(600,100)"}
        << QStringList{"line (555,0)-(600,100)"};
    QTest::newRow("one point: refused") << QVector<ItemPick>{{{0, 0}, kPoint}} << QStringList() << QStringList();
    // The edit takes exactly two points; three change nothing.
    QTest::newRow("three points: refused")
        << QVector<ItemPick>{{{0, 0}, kPoint}, {{100, 40}, kPoint}, {{300, 0}, kPoint}} << QStringList()
        << QStringList();
}

void TestPointEdits::connectTwoPointsAtCenter()
{
    QFETCH(QVector<ItemPick>, picks);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    Drawing input;
    input.line(input.point(0, 0), input.point(100, 40));
    input.line(input.point(200, 0), input.point(300, 0));
    input.line(input.point(310, 10), input.point(400, 10));
    // The arc starts at (550,0), ten units from the line end at (560,0) picked with it in the arc
    // row.
    input.arc(QPointF(500, 0), QPointF(550, 0), QPointF(500, -50), 50);
    input.line(input.point(560, 0), input.point(600, 100));
    EditorHarness h;
    h.editor->setInput(input.set);
    selectAll(h, picks);
    checkEdit(h, "connectTwoPointsAtCenter", removed, added);
}

void TestPointEdits::refusals_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QVector<ItemPick>>("picks");
    // Picks on the edge fixture: the circle's rim, line A's start, and line A's two ends, which
    // are 200 apart.
    const QVector<ItemPick> circle = {{{630, 100}, kCircle}};
    const QVector<ItemPick> onePoint = {{{-50, 0}, kPoint}};
    const QVector<ItemPick> farPoints = {{{-50, 0}, kPoint}, {{150, 0}, kPoint}};
    QTest::newRow("add point, only a circle") << "addPoint" << circle;
    QTest::newRow("add point, nothing") << "addPoint" << QVector<ItemPick>();
    QTest::newRow("delete point, only a circle") << "deletePoint" << circle;
    QTest::newRow("align, nothing") << "alignSelectionCenterHorizontal" << QVector<ItemPick>();
    QTest::newRow("align, a circle") << "alignSelectionCenterVertical" << circle;
    QTest::newRow("merge, one point") << "connectPointsAtSameLocation" << onePoint;
    QTest::newRow("merge, points far apart") << "connectPointsAtSameLocation" << farPoints;
    QTest::newRow("centre, one point") << "connectTwoPointsAtCenter" << onePoint;
}

// A selection that does not fit changes nothing, records no undo step and
// says why in the status message.
void TestPointEdits::refusals()
{
    QFETCH(QString, slot);
    QFETCH(QVector<ItemPick>, picks);
    EdgeFixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    selectAll(h, picks);
    // A refused edit must also cause no redraw, so the count before it is kept for the comparison
    // after.
    const int redraws = h.redraws;
    checkEdit(h, slot.toLatin1().constData(), {}, {});
    QCOMPARE(h.redraws, redraws);
}

// Registers the test class with the shared test main so it runs with the other editor tests.
VX_REGISTER_TEST(TestPointEdits)
#include "tst_pointedits.moc"
