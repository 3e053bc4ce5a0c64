// Chamfer, fillet and spline radius: the corner geometry by coordinates, and
// the commands on a drawing selected through the scene, with their prompts,
// refusals (nothing changes, the status says why) and undo.
#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "SelectionCommandsSupport.h"
#include "TestMain.h"
#include "editor/DrawingGeometry.h"

using namespace edtest;
namespace geo = vx::geometry;

// Checks the corner geometry in vx::geometry directly through data-driven rows, then runs the
// chamfer, fillet and spline-radius commands on drawings loaded into an EditorHarness. Each
// command test builds a Drawing, selects scene items with selectAt, queues dialog answers in
// ScriptedUserDialogs and calls the command. It records describe() of the display and the undo
// memento count beforehand, so it can show that a refusal changed nothing and that undo restores
// the drawing exactly. The metatype declarations let CornerFault and the vector types serve as
// QTest data columns.
Q_DECLARE_METATYPE(geo::CornerFault)
Q_DECLARE_METATYPE(QVector<QPointF>)
Q_DECLARE_METATYPE(QVector<bool>)

class TestChamferFillet : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. cancelledPromptChangesNothing expects a chamfer length of
    // 3.0 after a cancel, so it depends on this reset of stored settings.
    void init() { vxtest::clearSettingsStore(); }

    void filletCorner_data();
    void filletCorner();
    void cutCorners_data();
    void cutCorners();

    void chamferPolygonCorner();
    void chamferInExportUnit();
    void chamferLinePair_data();
    void chamferLinePair();
    void filletTwoLines();
    void filletRefused_data();
    void filletRefused();
    void nothingSelectedAsksNothing();
    void cancelledPromptChangesNothing();
    void splineRadiusKeepsControlPoint();
};

// filletCorner always puts the corner at the origin. The center column is only read when fault is
// None; rows with a fault carry a default QPointF.
void TestChamferFillet::filletCorner_data()
{
    QTest::addColumn<QPointF>("end1");
    QTest::addColumn<QPointF>("end2");
    QTest::addColumn<double>("radius");
    QTest::addColumn<geo::CornerFault>("fault");
    QTest::addColumn<QPointF>("center");

    // The second line of the obtuse row points at 120 degrees, so the center lies on the 60 degree
    // bisector at height r. For r = 3 that gives (3·0.577…, 3), about (1.732, 3).
    const double t = std::tan(M_PI / 6); // 120 degree corner: tangent distance r / tan(60)
    // For a right angle the center sits at (r, r), here (2, 2), with tangent points (2, 0) and (0,
    // 2).
    QTest::newRow("right angle") << QPointF(10, 0) << QPointF(0, 10) << 2.0 << geo::CornerFault::None
                                 << QPointF(2, 2);
    QTest::newRow("square corner of 100") << QPointF(100, 0) << QPointF(0, 100) << 10.0 << geo::CornerFault::None
                                          << QPointF(10, 10);
    // (-5, 5√3) has length 10, so both lines are 10 long, like in the right-angle row.
    QTest::newRow("obtuse") << QPointF(10, 0) << QPointF(-5, 5 * std::sqrt(3.0)) << 3.0 << geo::CornerFault::None
                            << QPointF(3 * t, 3);
    QTest::newRow("collinear") << QPointF(10, 0) << QPointF(-10, 0) << 2.0 << geo::CornerFault::Collinear
                               << QPointF();
    // An offset of 1e-9 over a length of 10 must still count as collinear, so the collinearity
    // check has a tolerance.
    QTest::newRow("nearly collinear") << QPointF(10, 0) << QPointF(-10, 1e-9) << 2.0 << geo::CornerFault::Collinear
                                      << QPointF();
    // Both ends lie along +x, so the lines fold back onto each other at zero angle. This is
    // reported as Collinear too.
    QTest::newRow("folded back") << QPointF(10, 0) << QPointF(5, 0) << 2.0 << geo::CornerFault::Collinear
                                 << QPointF();
    // A radius of 20 at a right angle needs a tangent distance of 20 along lines only 10 long.
    QTest::newRow("radius too large") << QPointF(10, 0) << QPointF(0, 10) << 20.0 << geo::CornerFault::TooShort
                                      << QPointF();
    QTest::newRow("zero-length line") << QPointF(0, 0) << QPointF(0, 10) << 2.0 << geo::CornerFault::ZeroLength
                                      << QPointF();
    // A zero radius gives the same fault as a zero-length line.
    QTest::newRow("zero radius") << QPointF(10, 0) << QPointF(0, 10) << 0.0 << geo::CornerFault::ZeroLength
                                 << QPointF();
}

// The fault is checked first, and refused rows stop there. A successful fillet is then checked for
// its center and for true tangency at both tangent points.
void TestChamferFillet::filletCorner()
{
    QFETCH(QPointF, end1);
    QFETCH(QPointF, end2);
    QFETCH(double, radius);
    QFETCH(geo::CornerFault, fault);
    QFETCH(QPointF, center);
    const QPointF corner(0, 0);
    const geo::FilletCorner f = geo::filletCorner(corner, end1, end2, radius);
    QCOMPARE(f.fault, fault);
    if (fault != geo::CornerFault::None)
        return;
    QVERIFY2(near(f.center, center, 1e-9), qPrintable(QStringLiteral("centre %1 %2").arg(f.center.x()).arg(f.center.y())));
    // Tangent: the radius to each tangent point stands square on its line
    // and the tangent point lies on the line.
    for (const auto &[tangent, end] : {std::pair{f.tangent1, end1}, std::pair{f.tangent2, end2}}) {
        const QPointF toCenter = f.center - tangent;
        // QCOMPARE on doubles is fuzzy, so the distance only has to match the radius within
        // floating-point noise.
        QCOMPARE(std::hypot(toCenter.x(), toCenter.y()), radius);
        // A zero dot product means the radius stands at right angles to the line direction end -
        // corner.
        QVERIFY(std::abs(QPointF::dotProduct(toCenter, end - corner)) < 1e-9);
        // The corner is the origin, so the zero cross product of end and tangent places the
        // tangent point on the line through end. It does not check that the point lies inside the
        // segment.
        QVERIFY(std::abs(end.x() * tangent.y() - end.y() * tangent.x()) < 1e-9);
    }
}

// selected has one flag per vertex. tooShort counts the selected corners refused because their
// edges were too short. expected is the full vertex list after the cut.
void TestChamferFillet::cutCorners_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<QVector<bool>>("selected");
    QTest::addColumn<bool>("open");
    QTest::addColumn<double>("length");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QVector<QPointF>>("expected");
    QTest::addColumn<int>("tooShort");

    const QVector<QPointF> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // Vertex 0 becomes two points. The point on the incoming edge from (0,100) comes first at
    // (0,10), then the point on the outgoing edge at (10,0).
    QTest::newRow("square corner") << square << QVector<bool>{true, false, false, false} << false << 10.0 << false
                                   << QVector<QPointF>{{0, 10}, {10, 0}, {100, 0}, {100, 100}, {0, 100}} << 0;
    // The duplicated (100,0) makes a zero-length edge away from the cut corner. It is carried
    // through unchanged and is not counted.
    QTest::newRow("zero-length edge elsewhere")
        << QVector<QPointF>{{0, 0}, {100, 0}, {100, 0}, {0, 100}} << QVector<bool>{true, false, false, false}
        << false << 10.0 << false << QVector<QPointF>{{0, 10}, {10, 0}, {100, 0}, {100, 0}, {0, 100}} << 0;
    // Two selected neighbours each need edges longer than twice the length.
    const QVector<QPointF> narrow = {{0, 0}, {15, 0}, {15, 100}, {0, 100}};
    // Both ends of the 15-long bottom edge are selected, and each needs 10 of it, i.e. 20 > 15.
    // Both are refused, so tooShort is 2 and the outline stays as it was.
    QTest::newRow("neighbours on a short edge") << narrow << QVector<bool>{true, true, false, false} << false << 10.0
                                                << false << narrow << 2;
    const QVector<QPointF> open = {{0, 0}, {100, 0}, {100, 100}};
    // The first and last vertices of an open outline are not corners. They are left alone and not
    // counted as too short.
    QTest::newRow("open ends never") << open << QVector<bool>{true, false, true} << true << 10.0 << false << open
                                     << 0;
    // In Keep mode the vertex (100,0) stays and a new point is inserted 2 away on each side:
    // (98,0) before it and (100,2) after it.
    QTest::newRow("keep inner control point") << open << QVector<bool>{false, true, false} << true << 2.0 << true
                                              << QVector<QPointF>{{0, 0}, {98, 0}, {100, 0}, {100, 2}, {100, 100}}
                                              << 0;
    const QVector<QPointF> straight = {{0, 0}, {50, 0}, {100, 0}, {100, 100}};
    // The selected vertex (50,0) lies on a straight run. It is left without a cut and not counted.
    QTest::newRow("straight corner left") << straight << QVector<bool>{false, true, false, false} << false << 10.0
                                          << false << straight << 0;
}

// Vertices with a source index of 0 or more must be original points, copied at exactly their old
// position. Newly cut points have a negative source.
void TestChamferFillet::cutCorners()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(QVector<bool>, selected);
    QFETCH(bool, open);
    QFETCH(double, length);
    QFETCH(bool, keep);
    QFETCH(QVector<QPointF>, expected);
    QFETCH(int, tooShort);
    const geo::CornerCut cut = geo::cutCorners(points, selected, open, length,
                                               keep ? geo::CornerCutMode::Keep : geo::CornerCutMode::Replace);
    QVector<QPointF> result;
    for (const geo::CornerCutVertex &v : cut.vertices) {
        if (v.source >= 0)
            QCOMPARE(v.position, points.at(v.source));
        result << v.position;
    }
    // The sizes are compared first, so the index loop below stays inside expected.
    QCOMPARE(result.size(), expected.size());
    for (int i = 0; i < result.size(); ++i)
        QVERIFY2(near(result.at(i), expected.at(i)), qPrintable(QString::number(i)));
    QCOMPARE(cut.tooShort, tooShort);
}

// The edge and then the corner point are selected. The corner point is what the chamfer cuts; with
// only the edge selected nothing is cut, as nothingSelectedAsksNothing shows.
void TestChamferFillet::chamferPolygonCorner()
{
    Drawing input;
    VxGraphicsElementPolygon *square = input.square(0, 0, 100);
    square->setName("plate");
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    h.selectAt({0, 0}, VxGraphicsItemPoint::Type);
    // The old corner's id is taken before the command so its removal can be checked afterwards.
    const QUuid oldCorner = pointAt(h.display(), {0, 0})->getId();
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();

    ScriptedUserDialogs dialogs;
    dialogs.doubles << 10;
    h.editor->setChamferForSelection();

    QCOMPARE(dialogs.count("getDouble"), 1);
    QCOMPARE(dialogs.calls.first().title, QString("Set Chamfer Length"));
    // The unit in brackets is Pixel under the default scale settings that init restores.
    QCOMPARE(dialogs.calls.first().text, QString("Set Chamfer length [Pixel]:"));
    // The answered length is kept by the editor as its chamfer length.
    QCOMPARE(h.editor->getChamferLength(), 10.0);
    const auto polygons = elementsOfType<VxGraphicsElementPolygon>(h.display());
    QCOMPARE(polygons.size(), 1);
    // The command swaps in a new polygon with a new id, but it keeps the name and stays closed.
    QVERIFY(polygons.first()->getId() != square->getId());
    QCOMPARE(polygons.first()->getName(), QString("plate"));
    QVERIFY(!polygons.first()->isOpen());
    QCOMPARE(outlineOf(h.display(), polygons.first()),
             (QList<QPointF>{{0, 10}, {10, 0}, {100, 0}, {100, 100}, {0, 100}}));
    QVERIFY(!h.display().contains(oldCorner));
    // The 6 elements are the polygon plus its five points; the old corner point has gone.
    QCOMPARE(h.display().size(), 6);
    // The whole chamfer, including the removal of points, is a single undo step.
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);

    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

void TestChamferFillet::chamferInExportUnit()
{
    Drawing input;
    input.square(0, 0, 100);
    EditorHarness h;
    h.scaleFactor.setScaleFactor(0.05);
    // An answer of 3 mm at 0.5 mm per scene unit is 6 scene units, so the cut points land at (6,0)
    // and (0,6).
    h.scaleFactor.setExportUnit(1); // Millimeter: 0.05 / 0.1 = 0.5 per scene unit
    h.editor->setInput(input.set);
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    h.selectAt({0, 0}, VxGraphicsItemPoint::Type);
    ScriptedUserDialogs dialogs;
    dialogs.doubles << 3;
    h.editor->setChamferForSelection();
    QCOMPARE(dialogs.calls.first().text, QString("Set Chamfer length [Millimeter]:"));
    QVERIFY(pointAt(h.display(), {6, 0}));
    QVERIFY(pointAt(h.display(), {0, 6}));
}

// Both lines are 10 long. A length of 2 fits, but a length equal to a whole line is refused.
void TestChamferFillet::chamferLinePair_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits") << 2.0 << true;
    QTest::newRow("as long as a line") << 10.0 << false;
}

void TestChamferFillet::chamferLinePair()
{
    QFETCH(double, length);
    QFETCH(bool, cut);
    Drawing input;
    VxGraphicsElementPoint *corner = input.point(0, 0);
    input.line(corner, input.point(10, 0));
    input.line(corner, input.point(0, 10));
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({5, 0}, VxGraphicsItemLine::Type);
    h.selectAt({0, 0}, VxGraphicsItemPoint::Type);
    const QStringList before = describe(h.display());
    ScriptedUserDialogs dialogs;
    dialogs.doubles << length;
    h.editor->setChamferForSelection();
    // A refusal leaves the description untouched and puts the reason in the status message.
    if (!cut) {
        QCOMPARE(describe(h.display()), before);
        QVERIFY(h.editor->getStatusMessage().contains("does not fit"));
        return;
    }
    QVERIFY(!h.display().contains(corner->getId()));
    const auto lines = elementsOfType<VxGraphicsElementLine>(h.display());
    // The three lines are the two shortened originals plus the new edge between the cut points.
    QCOMPARE(lines.size(), 3);
    const VxGraphicsElementPoint *n1 = pointAt(h.display(), {2, 0});
    const VxGraphicsElementPoint *n2 = pointAt(h.display(), {0, 2});
    QVERIFY(n1 && n2);
    // The new edge joins the two cut points; each old line ends on one.
    QCOMPARE(n1->getReferencedElementIds().size(), 2);
    QCOMPARE(n2->getReferencedElementIds().size(), 2);
    // The endpoints are compared as sets, so the new edge may run either way.
    const bool edge = std::any_of(lines.cbegin(), lines.cend(), [&](const VxGraphicsElementLine *l) {
        return QSet<QUuid>{l->getFirstPointId(), l->getSecondPointId()} == QSet<QUuid>{n1->getId(), n2->getId()};
    });
    QVERIFY(edge);
}

// Unlike the chamfer tests, only the corner point is selected. The two lines are found through
// that point.
void TestChamferFillet::filletTwoLines()
{
    Drawing input;
    VxGraphicsElementPoint *corner = input.point(0, 0);
    VxGraphicsElementLine *a = input.line(corner, input.point(100, 0));
    VxGraphicsElementLine *b = input.line(corner, input.point(0, 100));
    a->setName("edge");
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({0, 0}, VxGraphicsItemPoint::Type);
    const QStringList before = describe(h.display());
    ScriptedUserDialogs dialogs;
    dialogs.doubles << 10;
    h.editor->setFilletForSelection();

    QCOMPARE(dialogs.calls.first().title, QString("Set Fillet Radius"));
    QCOMPARE(dialogs.calls.first().text, QString("Set Fillet Radius [Pixel]:"));
    const auto arcs = elementsOfType<VxGraphicsElementArc>(h.display());
    QCOMPARE(arcs.size(), 1);
    const VxGraphicsElementArc *arc = arcs.first();
    QCOMPARE(arc->getRadius(), 10.0);
    // With a radius of 10 at a right angle, the center is at (10,10) and the tangent points are
    // (10,0) and (0,10).
    QVERIFY(near(positionIn(h.display(), arc->getCenterPointId()), {10, 10}));
    const QPointF start = positionIn(h.display(), arc->getStartPointId());
    const QPointF end = positionIn(h.display(), arc->getEndPointId());
    // Either line may count as the first: the arc is the same either way.
    if (near(start, {10, 0})) {
        QVERIFY(near(end, {0, 10}));
        // The clockwise flag has to flip with the start/end order, so both orders describe the
        // same short arc.
        QVERIFY(!arc->isClockwise());
    } else {
        QVERIFY(near(start, {0, 10}) && near(end, {10, 0}));
        QVERIFY(arc->isClockwise());
    }
    // The lines now end on the tangent points; the corner is gone.
    const auto *lineA = static_cast<VxGraphicsElementLine *>(h.copyOf(a));
    const auto *lineB = static_cast<VxGraphicsElementLine *>(h.copyOf(b));
    // Each line was built with the corner as its first point, so that first point must now be the
    // tangent point.
    QVERIFY(near(positionIn(h.display(), lineA->getFirstPointId()), {10, 0}));
    QVERIFY(near(positionIn(h.display(), lineB->getFirstPointId()), {0, 10}));
    QVERIFY(!h.display().contains(corner->getId()));
    // No NaN may appear in any position after the fillet.
    QVERIFY(allFinite(h.display()));

    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

// Each row changes only the second line's end and the radius. reason is a substring the status
// message must contain.
void TestChamferFillet::filletRefused_data()
{
    QTest::addColumn<QPointF>("end2");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QString>("reason");
    QTest::newRow("collinear") << QPointF(-10, 0) << 2.0 << "straight line";
    // An offset of 1e-8 over 10 units is still refused as a straight line.
    QTest::newRow("nearly collinear") << QPointF(-10, 1e-8) << 2.0 << "straight line";
    QTest::newRow("radius does not fit") << QPointF(0, 10) << 20.0 << "does not fit";
    // A zero radius gets its own message instead of the fit check.
    QTest::newRow("zero radius") << QPointF(0, 10) << 0.0 << "greater than zero";
}

void TestChamferFillet::filletRefused()
{
    QFETCH(QPointF, end2);
    QFETCH(double, radius);
    QFETCH(QString, reason);
    Drawing input;
    VxGraphicsElementPoint *corner = input.point(0, 0);
    input.line(corner, input.point(10, 0));
    input.line(corner, input.point(end2.x(), end2.y()));
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({0, 0}, VxGraphicsItemPoint::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    dialogs.doubles << radius;
    h.editor->setFilletForSelection();
    // After a refusal the description, finiteness and undo count all match the state before.
    // QVERIFY2 prints the actual status if the reason is missing.
    QCOMPARE(describe(h.display()), before);
    QVERIFY(allFinite(h.display()));
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
    QVERIFY2(h.editor->getStatusMessage().contains(reason), qPrintable(h.editor->getStatusMessage()));
}

// All three commands are run with only an edge selected. None of them may open a prompt, edit
// anything or add an undo step.
void TestChamferFillet::nothingSelectedAsksNothing()
{
    Drawing input;
    input.square(0, 0, 100);
    EditorHarness h;
    h.editor->setInput(input.set);
    // An edge without any corner point: nothing to cut.
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    h.editor->setChamferForSelection();
    h.editor->setFilletForSelection();
    h.editor->setSplineRadiusForSelection();
    QCOMPARE(dialogs.calls.size(), 0);
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
    // Each command overwrites the status, so only the last one, the spline radius, is checked.
    QVERIFY(h.editor->getStatusMessage().startsWith("Set Spline Radius:"));
}

void TestChamferFillet::cancelledPromptChangesNothing()
{
    Drawing input;
    input.square(0, 0, 100);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    h.selectAt({0, 0}, VxGraphicsItemPoint::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    // An empty answer queue makes the prompt return as cancelled.
    ScriptedUserDialogs dialogs; // no answer: cancelled
    h.editor->setChamferForSelection();
    QCOMPARE(dialogs.count("getDouble"), 1);
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
    // The stored chamfer length stays at the 3.0 that init left, so a cancel stores nothing.
    QCOMPARE(h.editor->getChamferLength(), 3.0);
}

void TestChamferFillet::splineRadiusKeepsControlPoint()
{
    Drawing input;
    // The free point touches no shape and is used to show the command does not remove it.
    VxGraphicsElementPoint *free = input.point(500, 500);
    input.spline({input.point(0, 0), input.point(100, 0), input.point(100, 100)}, true);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({50, 0}, VxGraphicsItemSplineLine::Type);
    h.selectAt({100, 0}, VxGraphicsItemPoint::Type);
    const QStringList before = describe(h.display());
    ScriptedUserDialogs dialogs;
    dialogs.doubles << 2;
    // With a length of 2, the control point (100,0) is kept and new points go in at (98,0) and
    // (100,2). This matches the Keep row of cutCorners.
    h.editor->setSplineRadiusForSelection();
    QCOMPARE(dialogs.calls.first().title, QString("Set Spline Radius"));
    QCOMPARE(dialogs.calls.first().text, QString("Set Spline Radius length [Pixel]:"));
    const auto splines = elementsOfType<VxGraphicsElementSpline>(h.display());
    QCOMPARE(splines.size(), 1);
    // The spline stays open after the command.
    QVERIFY(splines.first()->isOpen());
    QCOMPARE(outlineOf(h.display(), splines.first()),
             (QList<QPointF>{{0, 0}, {98, 0}, {100, 0}, {100, 2}, {100, 100}}));
    // No clean-up here: a free point stays.
    QVERIFY(h.display().contains(free->getId()));
    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

VX_REGISTER_TEST(TestChamferFillet)
#include "tst_chamferfillet.moc"
