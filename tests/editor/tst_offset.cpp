// Offset: Clipper's outlines by coordinates (join styles, signs, open
// outlines, shapes that split or vanish), the offset dialog through its
// widgets, and the command with its refusals and undo.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "SelectionCommandsSupport.h"
#include "TestMain.h"
#include "editor/DrawingGeometry.h"
#include "editor/ViewOffsetSettingsDialog.h"

using namespace edtest;
namespace geo = vx::geometry;

// Declaring both types as metatypes lets QTest::addColumn and QFETCH carry them in data rows, as
// the outline and kind columns do.
Q_DECLARE_METATYPE(QVector<QPointF>)
Q_DECLARE_METATYPE(geo::OffsetKind)

namespace {

// The 100-unit square at the origin that distanceFromSquare measures against, so the two must
// describe the same outline.
const QVector<QPointF> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// Two 40 x 40 squares joined by a bridge 4 units wide.
const QVector<QPointF> kDumbbell = {{0, 0},   {40, 0},   {40, 18}, {60, 18}, {60, 0},  {100, 0},
                                    {100, 40}, {60, 40}, {60, 22}, {40, 22}, {40, 40}, {0, 40}};

// A thin wrapper over the harness's boxAround, so that checks read as bounds of a result path.
QRectF boundsOf(const QVector<QPointF> &points) { return boxAround(points); }

// Distance of p from the outline of the axis-parallel square (0,0)-(100,100).
double distanceFromSquare(QPointF p)
{
    // The max picks how far p lies outside the range 0 to 100 on this axis, or zero when inside; p
    // = (-10, 50) gives dx 10 and dy 0, so the distance is 10. Any point inside the square gives
    // 0, so this only measures outward offsets.
    const double dx = std::max({0.0 - p.x(), 0.0, p.x() - 100.0});
    const double dy = std::max({0.0 - p.y(), 0.0, p.y() - 100.0});
    // hypot combines both axes, so a point past a corner measures to that corner: (110, 110) gives
    // sqrt(200), about 14.14, from (100, 100).
    return std::hypot(dx, dy);
}

// Sets the dialog's widgets as a user would and presses OK (or Cancel).
std::function<int(QDialog *)> answer(double value, const QString &styleButton, bool deleteBase, bool ok = true)
{
    // The lambda captures by value because it runs later, when the editor opens its dialog, after
    // answer has returned.
    return [=](QDialog *dialog) {
        // Widgets are looked up by object name, so these strings must match the names in the
        // dialog's form.
        dialog->findChild<QDoubleSpinBox *>("offsetSpinBox")->setValue(value);
        // The join style is chosen by clicking its button, as a user would, so the dialog's own
        // click handling records the choice.
        dialog->findChild<QPushButton *>(styleButton)->click();
        dialog->findChild<QCheckBox *>("checkBox_delete_base")->setChecked(deleteBase);
        // Pressing OK or Cancel sets the dialog's result, which the script returns in place of
        // what exec would have returned.
        dialog->findChild<QPushButton *>(ok ? "okPushButton" : "cancelPushButton")->click();
        return dialog->result();
    };
}

} // namespace

class TestOffset : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so an offset value, style or delete flag stored by one test
    // does not leak into the next.
    void init() { vxtest::clearSettingsStore(); }

    // Each _data slot supplies the rows for the slot of the same name without the suffix.
    void outline_data();
    void outline();
    void roundJoinKeepsDistance();
    void roundJoinBoundedInPoints_data();
    void roundJoinBoundedInPoints();
    void shapeThatSplitsGivesOnePathEach();

    void dialogShowsAndWritesProperties();
    void offsetSquare_data();
    void offsetSquare();
    void splitShapeGivesSeparatePolygons();
    void deleteBaseIsOneStep();
    void circleRadius_data();
    void circleRadius();
    void consumedOutlineIsLeft();
    void cancelKeepsStyleOnly();
    void nothingFittingSelected();
    void offsetBeyondDrawingRefused();
    void largeOffsetBoundedOrRefused_data();
    void largeOffsetBoundedOrRefused();
};

// Join codes in these rows: 0 sharp, 1 round, 2 square, and any other number falls back as the
// rows show. A vertex count of -1 skips that check.
void TestOffset::outline_data()
{
    QTest::addColumn<QVector<QPointF>>("outline");
    QTest::addColumn<geo::OffsetKind>("kind");
    QTest::addColumn<int>("join");
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("paths");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<int>("vertices"); // -1: any

    // Sharp joins keep four corners, each moved out along the diagonal: (0,0) goes to (-10,-10),
    // and the width becomes 100 + 2 * 10 = 120.
    QTest::newRow("square grows sharp") << kSquare << geo::OffsetKind::Closed << 0 << 10.0 << 1
                                        << QRectF(-10, -10, 120, 120) << 4;
    QTest::newRow("square grows 5") << kSquare << geo::OffsetKind::Closed << 0 << 5.0 << 1
                                    << QRectF(-5, -5, 110, 110) << 4;
    // Square joins cut each corner straight across at the offset distance, giving two points per
    // corner, 4 * 2 = 8, while the bounds still reach 10 beyond each side.
    QTest::newRow("square grows square") << kSquare << geo::OffsetKind::Closed << 2 << 10.0 << 1
                                         << QRectF(-10, -10, 120, 120) << 8;
    QTest::newRow("square shrinks") << kSquare << geo::OffsetKind::Closed << 0 << -10.0 << 1
                                    << QRectF(10, 10, 80, 80) << 4;
    // Code 7 names no style and behaves as sharp: the same bounds and the same four vertices as
    // the first row.
    QTest::newRow("unknown style is sharp") << kSquare << geo::OffsetKind::Closed << 7 << 10.0 << 1
                                            << QRectF(-10, -10, 120, 120) << 4;
    // An open outline ends flush at x 0 and 100 whatever the join code, and a negative distance
    // gives the same band 10 to either side: four vertices.
    QTest::newRow("open outline, either sign") << QVector<QPointF>{{0, 0}, {100, 0}} << geo::OffsetKind::Open << 1
                                               << -10.0 << 1 << QRectF(0, -10, 100, 20) << 4;
    // The Line kind with a sharp code cuts its ends flush (butt ends), so the band spans only the
    // segment's own x range.
    QTest::newRow("line, sharp: butt ends") << QVector<QPointF>{{0, 0}, {100, 0}} << geo::OffsetKind::Line << 0
                                            << 10.0 << 1 << QRectF(0, -10, 100, 20) << 4;
    // Round ends add half circles of radius 10 past each end, so x reaches -10 to 110; the point
    // count depends on the round step and is left unchecked. The negative sign again only sets the
    // width.
    QTest::newRow("line, round ends") << QVector<QPointF>{{0, 0}, {100, 0}} << geo::OffsetKind::Line << 1 << -10.0
                                      << 1 << QRectF(-10, -10, 120, 20) << -1;
    // For a line, an unknown code gives square ends, reaching 10 past each end like round ends but
    // with only four vertices.
    QTest::newRow("line, unknown style: square ends") << QVector<QPointF>{{0, 0}, {100, 0}}
                                                      << geo::OffsetKind::Line << 5 << 10.0 << 1
                                                      << QRectF(-10, -10, 120, 20) << 4;
    // Shrinking a 10-unit square by 10 moves opposite edges 10 inward each, and they pass each
    // other, so no path is left. The bounds and vertex columns go unused because the test returns
    // early.
    QTest::newRow("eaten up") << QVector<QPointF>{{0, 0}, {10, 0}, {10, 10}, {0, 10}} << geo::OffsetKind::Closed
                              << 0 << -10.0 << 0 << QRectF() << 0;
}

void TestOffset::outline()
{
    QFETCH(QVector<QPointF>, outline);
    QFETCH(geo::OffsetKind, kind);
    QFETCH(int, join);
    QFETCH(double, distance);
    QFETCH(int, paths);
    QFETCH(QRectF, bounds);
    QFETCH(int, vertices);
    // Only the first path's bounds and size are checked; every row expects at most one path.
    const QVector<QVector<QPointF>> result = geo::offsetOutline(outline, kind, join, distance);
    QCOMPARE(result.size(), paths);
    if (!paths)
        return;
    const QRectF r = boundsOf(result.first());
    // Corners are compared with an absolute tolerance of 1e-3 rather than by exact QRectF
    // equality, and a failing row prints the actual left, top, right and bottom.
    QVERIFY2(near(r.topLeft(), bounds.topLeft(), 1e-3) && near(r.bottomRight(), bounds.bottomRight(), 1e-3),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom())));
    if (vertices >= 0)
        QCOMPARE(result.first().size(), vertices);
}

void TestOffset::roundJoinKeepsDistance()
{
    // Code 1 is round: corners become arcs of radius 10 about the square's corners, so there must
    // be more than four points, each exactly 10 from the outline.
    const QVector<QVector<QPointF>> result = geo::offsetOutline(kSquare, geo::OffsetKind::Closed, 1, 10.0);
    QCOMPARE(result.size(), 1);
    QVERIFY(result.first().size() > 4);
    for (const QPointF &p : result.first())
        QVERIFY2(std::abs(distanceFromSquare(p) - 10.0) <= 1e-3, qPrintable(QString::number(distanceFromSquare(p))));
}

// A round join of radius d made 4.4 * sqrt(d * 1000) points per turn:
// millions for a large distance. The count per turn is bounded now, while
// small distances keep their fine steps.
void TestOffset::roundJoinBoundedInPoints_data()
{
    QTest::addColumn<geo::OffsetKind>("kind");
    QTest::addColumn<double>("distance");
    // These floors show that small distances keep fine steps (at least 400 points at 10), while
    // the test's ceiling of kRoundPointsPerTurn + 16 holds for even the largest distances.
    QTest::addColumn<int>("atLeast"); // points the result keeps, at least
    QTest::newRow("closed, 10") << geo::OffsetKind::Closed << 10.0 << 400;
    QTest::newRow("closed, 50") << geo::OffsetKind::Closed << 50.0 << 900;
    QTest::newRow("closed, 1000") << geo::OffsetKind::Closed << 1000.0 << 900;
    QTest::newRow("closed, 100000") << geo::OffsetKind::Closed << 100000.0 << 900;
    QTest::newRow("closed, 999999.99") << geo::OffsetKind::Closed << 999999.99 << 900;
    QTest::newRow("closed, 1e8") << geo::OffsetKind::Closed << 1e8 << 900;
    // Butt ends: the two inner corners' quarter turns only.
    QTest::newRow("open, 1e8") << geo::OffsetKind::Open << -1e8 << 450;
    // The Line kind runs on the square's bottom edge alone, so its two round ends make one full
    // turn between them, like the closed square's four quarter turns.
    QTest::newRow("line, 1e8") << geo::OffsetKind::Line << 1e8 << 900;
}

void TestOffset::roundJoinBoundedInPoints()
{
    QFETCH(geo::OffsetKind, kind);
    QFETCH(double, distance);
    QFETCH(int, atLeast);
    const QVector<QPointF> square = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    // For the Line kind, mid(0, 2) keeps only (0,0) and (40,0). Every other kind takes the whole
    // square.
    const QVector<QPointF> outline = kind == geo::OffsetKind::Line ? square.mid(0, 2) : square;
    const QVector<QVector<QPointF>> result = geo::offsetOutline(outline, kind, 1, distance);
    QCOMPARE(result.size(), 1);
    const QVector<QPointF> &points = result.first();
    // One full turn of round joins or ends, plus the edges' ends.
    QVERIFY2(points.size() <= geo::kRoundPointsPerTurn + 16, qPrintable(QString::number(points.size())));
    QVERIFY2(points.size() >= atLeast, qPrintable(QString::number(points.size())));
    // Every point on the rounded outline, to within a millionth of its
    // radius (butt ends cut across it).
    if (kind == geo::OffsetKind::Open)
        return;
    // The sign only picks direction, so the expected radius is the magnitude of the distance.
    const double d = std::abs(distance);
    const QRectF box = boxAround(outline);
    for (const QPointF &p : points) {
        // This is the same outside-the-box distance as distanceFromSquare, but for the outline's
        // own box. For a line that box has height 0, so it measures distance from the segment.
        const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
        const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
        const double off = std::hypot(dx, dy) - d;
        // The tolerance grows with the radius: at d = 1e8 it is 1000 + 0.002, and at d = 10 about
        // 0.0021, so large coordinates may round while small offsets stay tight.
        QVERIFY2(std::abs(off) <= d * 1e-5 + 2e-3, qPrintable(QString::number(off)));
    }
}

void TestOffset::shapeThatSplitsGivesOnePathEach()
{
    // Shrinking by 3 eats into the 4-unit bridge (y 18 to 22) by 3 from each side, more than its
    // width, so the bridge vanishes. Each 40-unit square then shrinks to its own path spanning 3
    // to 37.
    const QVector<QVector<QPointF>> result = geo::offsetOutline(kDumbbell, geo::OffsetKind::Closed, 0, -3.0);
    QCOMPARE(result.size(), 2);
    QList<QRectF> rects{boundsOf(result.at(0)), boundsOf(result.at(1))};
    // No order of the returned paths is relied on, so they are sorted by left edge before the left
    // and right squares are matched.
    std::sort(rects.begin(), rects.end(), [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
    QVERIFY(near(rects.at(0).topLeft(), {3, 3}, 1e-3) && near(rects.at(0).bottomRight(), {37, 37}, 1e-3));
    QVERIFY(near(rects.at(1).topLeft(), {63, 3}, 1e-3) && near(rects.at(1).bottomRight(), {97, 37}, 1e-3));
}

void TestOffset::dialogShowsAndWritesProperties()
{
    EditorHarness h;
    // Export unit 1 shows as Millimeter in the unit label, and unit 4 later shows as Inch,
    // matching the order of the units list in largeOffsetBoundedOrRefused_data.
    h.scaleFactor.setExportUnit(1);
    h.editor->setOffsetValue(2.5);
    // Selection 2 is the square join, so its button must open checked. The tests use 0 for sharp,
    // 1 for round and 2 for square.
    h.editor->setOffsetPushButtonSelection(2);
    h.editor->setOffsetDeleteOriginalContour(true);
    ViewOffsetSettingsDialog dialog(h.editor.get(), &h.scaleFactor);
    QCOMPARE(dialog.windowTitle(), QString("Create offset"));
    auto *spin = dialog.findChild<QDoubleSpinBox *>("offsetSpinBox");
    QCOMPARE(spin->value(), 2.5);
    QCOMPARE(spin->decimals(), 3);
    QCOMPARE(dialog.findChild<QLabel *>("offsetUnitLabel")->text(), QString("Millimeter"));
    QVERIFY(dialog.findChild<QPushButton *>("jtSquarePushButton")->isChecked());
    QCOMPARE(dialog.findChild<QPushButton *>("jtMinterPushButton")->toolTip(), QString("Sharp offset"));
    auto *box = dialog.findChild<QCheckBox *>("checkBox_delete_base");
    QVERIFY(box->isChecked());

    // From here widgets change without OK being pressed, yet the editor's observables must already
    // hold the new values, so each change is written through at once.
    spin->setValue(-7);
    QTest::mouseClick(dialog.findChild<QPushButton *>("jtRoundPushButton"), Qt::LeftButton);
    box->setChecked(false);
    // The unit changes after the dialog exists and the label still follows, so the dialog tracks
    // unit changes while open.
    h.scaleFactor.setExportUnit(4);
    bool deleteBase = true;
    double value = 0;
    int style = -1;
    // The checks right after subscribing rely on each observable handing its current value to a
    // new subscriber at once. The starting values true, 0 and -1 all differ from the expected
    // ones, so a missing delivery fails.
    const auto s1 = h.editor->getObservableOffsetDeleteOriginalContour().subscribe([&](bool v) { deleteBase = v; });
    const auto s2 = h.editor->getObservableOffsetValue().subscribe([&](double v) { value = v; });
    const auto s3 = h.editor->getObservableOffsetPushButtonSelection().subscribe([&](int v) { style = v; });
    QCOMPARE(value, -7.0);
    QCOMPARE(style, 1);
    QVERIFY(!deleteBase);
    QCOMPARE(dialog.findChild<QLabel *>("offsetUnitLabel")->text(), QString("Inch"));
    // The subscriptions end here, before the locals their callbacks write to go out of scope.
    for (const auto &s : {s1, s2, s3})
        s.unsubscribe();
}

void TestOffset::offsetSquare_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("value");
    // Rows with -1 are round joins, checked point by point instead of by count.
    QTest::addColumn<int>("vertices"); // -1: more than 4, all at the distance
    QTest::newRow("sharp") << "jtMinterPushButton" << 5.0 << 4;
    QTest::newRow("round") << "jtRoundPushButton" << 5.0 << -1;
    QTest::newRow("square") << "jtSquarePushButton" << 5.0 << 8;
}

void TestOffset::offsetSquare()
{
    QFETCH(QString, button);
    QFETCH(double, value);
    QFETCH(int, vertices);
    Drawing input;
    // The name is set so the test can check that the offset inherits it.
    VxGraphicsElementPolygon *square = input.square(0, 0, 100);
    square->setName("plate");
    EditorHarness h;
    h.editor->setInput(input.set);
    // The point (50,0) lies on the square's bottom edge, so hitting a polygon-line item there
    // selects the polygon for the command.
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    const QStringList before = describe(h.display());
    // Recording the undo count lets the test confirm that the whole offset adds exactly one step.
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    dialogs.dialogScripts << answer(value, button, false);
    h.editor->setOffsetElement();

    QCOMPARE(dialogs.count("exec"), 1);
    QCOMPARE(dialogs.calls.first().title, QString("ViewOffsetSettingsDialog"));
    const auto polygons = elementsOfType<VxGraphicsElementPolygon>(h.display());
    QCOMPARE(polygons.size(), 2);
    QVERIFY(h.display().contains(square->getId()));
    // Delete-base is off, so the source stays, and the offset is whichever of the two polygons has
    // a different id.
    const VxGraphicsElementPolygon *offset = polygons.at(polygons.at(0)->getId() == square->getId() ? 1 : 0);
    QVERIFY(!offset->isOpen());
    QCOMPARE(offset->getName(), QString("plate"));
    QVector<QPointF> points;
    for (const QPointF &p : outlineOf(h.display(), offset))
        points << p;
    const QRectF r = boundsOf(points);
    // With the harness's default scale, the dialog value 5 lands as 5 scene units: bounds from -5
    // to 105.
    QVERIFY(near(r.topLeft(), {-5, -5}, 1e-3) && near(r.bottomRight(), {105, 105}, 1e-3));
    if (vertices > 0) {
        QCOMPARE(points.size(), vertices);
    } else {
        QVERIFY(points.size() > 4);
        for (const QPointF &p : points)
            QVERIFY(std::abs(distanceFromSquare(p) - 5.0) <= 1e-3);
    }
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    h.editor->undo();
    // Undo must restore the display exactly, including the offset's new points.
    QCOMPARE(describe(h.display()), before);
}

void TestOffset::splitShapeGivesSeparatePolygons()
{
    Drawing input;
    QList<VxGraphicsElementPoint *> points;
    for (const QPointF &p : kDumbbell)
        points << input.point(p.x(), p.y());
    input.polygon(points);
    EditorHarness h;
    h.editor->setInput(input.set);
    // The point (20,0) is on the left square's bottom edge.
    h.selectAt({20, 0}, VxGraphicsItemPolygonLine::Type);
    ScriptedUserDialogs dialogs;
    // Delete-base is on, so the 12-point source goes with its points, and two 4-point results
    // remain: 8 points in all.
    dialogs.dialogScripts << answer(-3, "jtMinterPushButton", true);
    h.editor->setOffsetElement();
    // Two islands, no edge across the gap; the source went with its points.
    const auto polygons = elementsOfType<VxGraphicsElementPolygon>(h.display());
    QCOMPARE(polygons.size(), 2);
    for (const VxGraphicsElementPolygon *polygon : polygons) {
        QCOMPARE(polygon->getPointIds().size(), 4);
        const QList<QPointF> outline = outlineOf(h.display(), polygon);
        // Every point of a result lies on the same side of x = 50, the bridge's middle, so no edge
        // crosses the gap.
        const bool left = outline.first().x() < 50;
        for (const QPointF &p : outline)
            QCOMPARE(p.x() < 50, left);
    }
    QCOMPARE(elementsOfType<VxGraphicsElementPoint>(h.display()).size(), 8);
}

void TestOffset::deleteBaseIsOneStep()
{
    Drawing input;
    input.square(0, 0, 100);
    // The selected line from (200,0) to (300,0) becomes a closed outline 10 to either side, with
    // flush ends at x 200 and 300.
    VxGraphicsElementLine *line = input.line(input.point(200, 0), input.point(300, 0));
    // This free point belongs to no selected element and must survive delete-base.
    VxGraphicsElementPoint *free = input.point(500, 500);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    h.selectAt({250, 0}, VxGraphicsItemLine::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    dialogs.dialogScripts << answer(10, "jtMinterPushButton", true);
    h.editor->setOffsetElement();

    const auto polygons = elementsOfType<VxGraphicsElementPolygon>(h.display());
    QCOMPARE(polygons.size(), 2); // the square's offset and the line's outline
    QVERIFY(elementsOfType<VxGraphicsElementLine>(h.display()).isEmpty());
    QVERIFY(!h.display().contains(line->getId()));
    QVERIFY(h.display().contains(free->getId())); // not the offset's to remove
    // The count is 4 points for the square's offset, 4 for the line's outline, and 1 free point;
    // the sources' own points are gone.
    QCOMPARE(elementsOfType<VxGraphicsElementPoint>(h.display()).size(), 4 + 4 + 1);
    for (const VxGraphicsElementPolygon *polygon : polygons) {
        QVector<QPointF> points;
        for (const QPointF &p : outlineOf(h.display(), polygon))
            points << p;
        const QRectF r = boundsOf(points);
        // The square's offset starts at (-10,-10), and the line's band starts at (200,-10) because
        // its end is flush.
        QVERIFY(near(r.topLeft(), {-10, -10}, 1e-3) || near(r.topLeft(), {200, -10}, 1e-3));
    }
    // Both offsets and both deletions form a single undo step, undone together.
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

void TestOffset::circleRadius_data()
{
    QTest::addColumn<double>("value");
    // The source circle has radius 5, so +3 gives 8 and -3 gives 2; -5 and -10 would leave a
    // radius of zero or less.
    QTest::addColumn<double>("radius"); // 0: no new circle
    QTest::newRow("grow") << 3.0 << 8.0;
    QTest::newRow("shrink") << -3.0 << 2.0;
    QTest::newRow("to zero") << -5.0 << 0.0;
    QTest::newRow("below zero") << -10.0 << 0.0;
}

void TestOffset::circleRadius()
{
    QFETCH(double, value);
    QFETCH(double, radius);
    Drawing input;
    VxGraphicsElementCircle *circle = input.circle(100, 100, 5);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({105, 100}, VxGraphicsItemCircle::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    dialogs.dialogScripts << answer(value, "jtRoundPushButton", false);
    h.editor->setOffsetElement();
    const auto circles = elementsOfType<VxGraphicsElementCircle>(h.display());
    // A radius of zero or below is refused: the drawing is unchanged, no undo step is added, and
    // the status message names the radius.
    if (radius == 0.0) {
        QCOMPARE(describe(h.display()), before);
        QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
        QVERIFY(h.editor->getStatusMessage().contains("radius"));
        return;
    }
    QCOMPARE(circles.size(), 2);
    const VxGraphicsElementCircle *offset = circles.at(circles.at(0)->getId() == circle->getId() ? 1 : 0);
    QCOMPARE(offset->getRadius(), radius);
    // The offset gets its own centre point at the same position rather than sharing the source's.
    QVERIFY(offset->getCenterPointId() != circle->getCenterPointId());
    QCOMPARE(positionIn(h.display(), offset->getCenterPointId()), QPointF(100, 100));
}

void TestOffset::consumedOutlineIsLeft()
{
    Drawing input;
    // Shrinking a 10-unit square by 10 leaves nothing, and even with delete-base on the source
    // must stay.
    input.square(0, 0, 10);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({5, 0}, VxGraphicsItemPolygonLine::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    dialogs.dialogScripts << answer(-10, "jtMinterPushButton", true);
    h.editor->setOffsetElement();
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
    QVERIFY(h.editor->getStatusMessage().contains("leaves nothing"));
}

void TestOffset::cancelKeepsStyleOnly()
{
    Drawing input;
    input.square(0, 0, 100);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    // Cancel still keeps what the dialog wrote through: the next dialog opens with round and 4.
    // The drawing and the undo count stay untouched.
    dialogs.dialogScripts << answer(4, "jtRoundPushButton", false, false);
    h.editor->setOffsetElement();
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
    ViewOffsetSettingsDialog next(h.editor.get(), &h.scaleFactor);
    QVERIFY(next.findChild<QPushButton *>("jtRoundPushButton")->isChecked());
    QCOMPARE(next.findChild<QDoubleSpinBox *>("offsetSpinBox")->value(), 4.0);
}

void TestOffset::nothingFittingSelected()
{
    Drawing input;
    // Only the free point is selected, and the square is not, so the command finds nothing to
    // offset and opens no dialog.
    input.point(10, 10);
    input.square(100, 100, 10);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({10, 10}, VxGraphicsItemPoint::Type);
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    h.editor->setOffsetElement();
    // No script was queued, and no dialog call may be recorded.
    QCOMPARE(dialogs.calls.size(), 0);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
    QVERIFY(h.editor->getStatusMessage().startsWith("Offset:"));
}

// An offset reaching beyond what a drawing holds is left out and named.
void TestOffset::offsetBeyondDrawingRefused()
{
    Drawing input;
    // The square spans x 999999990 to 999999995, so growing it by 20 reaches 1000000015, past 1e9.
    input.square(999999990, 0, 5);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({999999992, 0}, VxGraphicsItemPolygonLine::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    dialogs.dialogScripts << answer(20, "jtMinterPushButton", false);
    h.editor->setOffsetElement();
    // The message counts the elements refused, here the one square.
    QCOMPARE(h.editor->getStatusMessage(), QString("Offset: 1 element(s) left as they were: the offset would lie "
                                                   "beyond ±1e9, more than a drawing can hold."));
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
}

// Every value the dialog takes, in every unit and join, on a 40-unit
// square: a result a drawing can hold, with a bounded number of points, or
// a refusal made before Clipper runs. (bench_editor times these.)
void TestOffset::largeOffsetBoundedOrRefused_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("scaleFactor");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("join");
    // Each unit's index is the export unit set on the scale factor: five units, two values and
    // three joins make 30 rows.
    const QStringList units = {"Pixel", "Millimeter", "Centimeter", "Meter", "Inch"};
    const QStringList joins = {"sharp", "round", "square"};
    for (int unit = 0; unit < units.size(); ++unit)
        for (double value : {100000.0, 999999.99})
            for (int join = 0; join < joins.size(); ++join)
                QTest::addRow("%s, %s, %.2f", qPrintable(units.at(unit)), qPrintable(joins.at(join)), value)
                    << unit << 1.0 << value << join;
    // The smallest scale factor: 1e-8 export units per scene unit.
    for (double value : {999999.99, -999999.99, 0.01})
        for (int join = 0; join < joins.size(); ++join)
            QTest::addRow("Meter at 1e-6, %s, %.2f", qPrintable(joins.at(join)), value) << 3 << 1e-6 << value << join;
    // Stored factors may be smaller still: 1e17 units, beyond what Clipper
    // can count, refused before it is asked.
    for (int join = 0; join < joins.size(); ++join)
        QTest::addRow("Meter at 1e-9, %s", qPrintable(joins.at(join))) << 3 << 1e-9 << 999999.99 << join;
}

void TestOffset::largeOffsetBoundedOrRefused()
{
    QFETCH(int, unit);
    QFETCH(double, scaleFactor);
    QFETCH(double, value);
    QFETCH(int, join);
    const QString buttons[] = {"jtMinterPushButton", "jtRoundPushButton", "jtSquarePushButton"};
    Drawing input;
    VxGraphicsElementPolygon *square = input.square(0, 0, 40);
    EditorHarness h;
    h.scaleFactor.setScaleFactor(scaleFactor);
    h.scaleFactor.setExportUnit(unit);
    h.editor->setInput(input.set);
    h.selectAt({20, 0}, VxGraphicsItemPolygonLine::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    dialogs.dialogScripts << answer(value, buttons[join], false);
    h.editor->setOffsetElement();

    // The scene distance is recomputed the way the expectations need it: the dialog value divided
    // by the factor in export units.
    const double distance = value / h.scaleFactor.getScaleFactorInExportUnit();
    // The square's far side at 40 plus the distance must stay within 1e9. A huge negative distance
    // fails this test and falls to the next branch.
    if (distance + 40 > 1e9) {
        QCOMPARE(h.editor->getStatusMessage(), QString("Offset: 1 element(s) left as they were: the offset would lie "
                                                       "beyond ±1e9, more than a drawing can hold."));
        QCOMPARE(describe(h.display()), before);
        QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
        return;
    }
    // The 40-unit square's inner edges meet at its centre after shrinking by 20, so any distance
    // below -20 leaves nothing.
    if (distance < -20) {
        QVERIFY(h.editor->getStatusMessage().contains("leaves nothing"));
        QCOMPARE(describe(h.display()), before);
        return;
    }
    const auto polygons = elementsOfType<VxGraphicsElementPolygon>(h.display());
    QCOMPARE(polygons.size(), 2);
    const VxGraphicsElementPolygon *offset = polygons.at(polygons.at(0)->getId() == square->getId() ? 1 : 0);
    // The point count stays within kRoundPointsPerTurn + 16 even at the largest accepted
    // distances.
    QVERIFY2(offset->getPointIds().size() <= geo::kRoundPointsPerTurn + 16,
             qPrintable(QString::number(offset->getPointIds().size())));
    QVector<QPointF> points;
    for (const QPointF &p : outlineOf(h.display(), offset))
        points << p;
    const QRectF r = boundsOf(points);
    // The tolerance scales with distance: 0.1 at 1e8, with the fixed 1e-3 applying up to 1e6.
    const double tolerance = std::max(1e-3, std::abs(distance) * 1e-9);
    // All three joins reach exactly -distance and 40 + distance: sharp at the corners, round and
    // square at the middles of the edges.
    QVERIFY(near(r.topLeft(), {-distance, -distance}, tolerance));
    QVERIFY(near(r.bottomRight(), {40 + distance, 40 + distance}, tolerance));
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
}

VX_REGISTER_TEST(TestOffset)
#include "tst_offset.moc"
