// Elements to DXF entities through the export operator: the whole drawing
// against golden files and read back by ezdxf, the unit and y flip, float
// and double fields, arc direction, spline degree, knots and flags (open
// splines are written open, closed ones as clamped curves that ezdxf and
// GDAL draw as the program does), no extrusion thickness, spline
// polylines, colours, non-finite coordinates left out, per-element files
// and their names (kept inside the chosen folder), elements that cannot be
// written (left out and reported, the rest written) and failing paths.
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ExportFixture.h"
#include "TestMain.h"
#include "io/DxfElementWriter.h"
#include "spline/BSpline2D.h"

namespace {

using iotest::Drawing;
using iotest::ExportFixture;

// Reads the file as alternating group-code and value lines from its first line, and keeps only the
// pairs between the ENTITIES section header and its ENDSEC, in file order.
QList<QPair<QString, QString>> entityPairs(const QString &path)
{
    const QStringList lines = QString::fromUtf8(iotest::readAll(path)).split('\n');
    QList<QPair<QString, QString>> pairs;
    bool inside = false;
    // Steps two lines at a time; an odd last line has no partner and is dropped.
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        const QPair<QString, QString> pair(lines[i], lines[i + 1]);
        if (pair == qMakePair(QString("2"), QString("ENTITIES")))
            inside = true;
        else if (inside && pair == qMakePair(QString("0"), QString("ENDSEC")))
            break;
        else if (inside)
            pairs << pair;
    }
    return pairs;
}

using iotest::valuesOf;

// Takes the first two numbers of a JSON array, as the reader's output gives coordinates, as x and
// y.
QPointF pointOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return QPointF(a[0].toDouble(), a[1].toDouble());
}

// Each axis must differ by strictly less than the tolerance; the default of 1e-6 allows only
// rounding noise.
bool near(QPointF a, QPointF b, double tolerance = 1e-6)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

} // namespace

// Each test builds its elements with a Drawing, hands them to the export operator of an
// ExportFixture, writes into a temporary folder, and checks the raw group codes, the ezdxf reading
// and, where stated, the GDAL reading.
class TestDxfExport : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void everyKindMatchesGoldenAndReadsBack_data();
    void everyKindMatchesGoldenAndReadsBack();
    void polygonInMillimetresAtHalfScale();
    void lineFloatAgainstPolygonDouble();
    void arcDirection_data();
    void arcDirection();
    void splineDegreeKnotsAndFlags_data();
    void splineDegreeKnotsAndFlags();
    void closedSplineSameCurveInEveryReader_data();
    void closedSplineSameCurveInEveryReader();
    void circleFlatForGdal();
    void nonFiniteElementsLeftOutAndReported_data();
    void nonFiniteElementsLeftOutAndReported();
    void splineAsPolyline_data();
    void splineAsPolyline();
    void colours_data();
    void colours();
    void singleContourPath_data();
    void singleContourPath();
    void perContourFilesNumberedAndRead();
    void perContourHostileNameStaysInFolder();
    void unwritableElementsLeftOutAndReported();
    void splineBeyondKnotLimitReported();
    void failingPathsReportedNothingClaimed_data();
    void failingPathsReportedNothingClaimed();
    void sameDrawingSameBytes();
};

// The two rows cover both spline modes and both colour modes against separate golden files.
void TestDxfExport::everyKindMatchesGoldenAndReadsBack_data()
{
    QTest::addColumn<bool>("polyline");
    QTest::addColumn<bool>("ignoreColors");
    QTest::addColumn<QString>("golden");
    QTest::newRow("splines, colours") << false << false << "every_kind.dxf";
    QTest::newRow("polylines, colours ignored") << true << true << "every_kind_polyline_nocolour.dxf";
}

void TestDxfExport::everyKindMatchesGoldenAndReadsBack()
{
    QFETCH(bool, polyline);
    QFETCH(bool, ignoreColors);
    QFETCH(QString, golden);
    ExportFixture f(0.05, 1); // s = 0.5 mm per scene unit
    f.op->setSplineAsPolylinieRepresentActive(polyline);
    f.op->setSplineAsPolylinieGranularityValue(2);
    f.op->setIgnoreColorsForDxfExport(ignoreColors);
    Drawing d;
    iotest::addEveryKind(d);
    f.op->setInput(d.set);

    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.dxf");
    // The return value and the report must agree: a full success names exactly the one file asked
    // for.
    QVERIFY(f.op->exportDxf(path));
    QVERIFY(f.op->getLastExportReport().isSuccess());
    QCOMPARE(f.op->getLastExportReport().getWrittenFiles(), QStringList{path});
    QVERIFY(iotest::matchesGolden(path, golden));

    IOTEST_READ_DXF(read, path);
    // INSUNITS 4 is millimetres in DXF.
    QCOMPARE(read.value("insunits").toInt(), 4);
    QStringList types;
    const QJsonArray entities = read.value("entities").toArray();
    for (const QJsonValue &e : entities) {
        types << e.toObject().value("type").toString();
        QCOMPARE(e.toObject().value("layer").toString(), QString("0"));
    }
    // Identifier order; the mask polygon and the hidden polygon are not written.
    const QString splineType = polyline ? "LWPOLYLINE" : "SPLINE";
    // Both kinds of polygon come out as LWPOLYLINE; the spline slots follow the polyline setting.
    QCOMPARE(types, QStringList({"LWPOLYLINE", "LWPOLYLINE", splineType, splineType, "LINE", "CIRCLE", "ARC"}));

    // The first entity is the closed polygon and the second the open one; the closed flag must
    // follow isOpen.
    const QJsonObject closed = entities[0].toObject();
    QCOMPARE(closed.value("closed").toBool(), true);
    const QJsonArray vertices = closed.value("points").toArray();
    QCOMPARE(vertices.size(), 3);
    QVERIFY(near(pointOf(vertices[2]), QPointF(5, -10)));
    QCOMPARE(entities[1].toObject().value("closed").toBool(), false);

    // Centres and radii in the file are scene values times 0.5, with y negated.
    const QJsonObject circle = entities[5].toObject();
    QVERIFY(near(pointOf(circle.value("center")), QPointF(25, -25)));
    QCOMPARE(circle.value("radius").toDouble(), 2.5);
    const QJsonObject arc = entities[6].toObject();
    QVERIFY(near(pointOf(arc.value("center")), QPointF(35, -5)));
    QCOMPARE(arc.value("radius").toDouble(), 5.0);

    // Colours: the nearest index, or none / 255 when ignored (ezdxf: 256 = none).
    const QList<int> expected = ignoreColors ? QList<int>{256, 256, polyline ? 256 : 7, polyline ? 256 : 7, 255, 255, 255}
                                             : QList<int>{1, 2, 5, 4, 1, 3, 6};
    for (int i = 0; i < entities.size(); ++i)
        QCOMPARE(entities[i].toObject().value("color").toInt(), expected[i]);
}

void TestDxfExport::polygonInMillimetresAtHalfScale()
{
    ExportFixture f(0.05, 1);
    // The fixture's arguments give 0.5 export units per scene unit, so (10, 20) is written as (5,
    // -10).
    QCOMPARE(f.scale->getScaleFactorInExportUnit(), 0.5);
    Drawing d;
    d.polygon({{0, 0}, {10, 0}, {10, 20}});
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.dxf");
    QVERIFY(f.op->exportDxf(path));
    const auto pairs = entityPairs(path);
    // Group 90 is the vertex count and group 70 the flags, where 1 marks a closed polyline; groups
    // 10 and 20 hold each vertex's x and y.
    QCOMPARE(valuesOf(pairs, "90"), QStringList{"3"});
    QCOMPARE(valuesOf(pairs, "70"), QStringList{"1"});
    QCOMPARE(valuesOf(pairs, "10"), QStringList({"0", "5", "5"}));
    QCOMPARE(valuesOf(pairs, "20"), QStringList({"-0", "-0", "-10"})); // y = 0 flips to -0

    IOTEST_READ_DXF(read, path);
    QCOMPARE(read.value("insunits").toInt(), 4);
    const QJsonArray points = read.value("entities").toArray()[0].toObject().value("points").toArray();
    QCOMPARE(points.size(), 3);
    QVERIFY(near(pointOf(points[1]), QPointF(5, 0)));
}

void TestDxfExport::lineFloatAgainstPolygonDouble()
{
    ExportFixture f;
    Drawing d;
    d.line({0, 0}, {0.1, 0});
    d.polygon({{0.1, 0}, {1, 1}}, true);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("f.dxf");
    QVERIFY(f.op->exportDxf(path));
    const auto pairs = entityPairs(path);
    // The line's end point passes through single precision: 0.1 as a float widens to
    // 0.100000001490116..., written as 0.10000000149, while the polygon keeps double precision and
    // writes 0.1. Group 11 occurs only for the line's second point, and group 10 holds the line's
    // start, 0, then the two polygon vertices.
    QCOMPARE(valuesOf(pairs, "11"), QStringList{"0.10000000149"});
    QCOMPARE(valuesOf(pairs, "10"), QStringList({"0", "0.1", "1"}));
}

void TestDxfExport::arcDirection_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<QString>("startAngle");
    QTest::addColumn<QString>("endAngle");
    // Centre (0, 0), y down: (10, 0) lies at 0 degrees, (0, -10) at 90.
    QTest::newRow("counter-clockwise 0 to 90") << QPointF(10, 0) << QPointF(0, -10) << false << "0" << "90";
    // DXF arcs always run counter-clockwise from group 50 to group 51, so a clockwise arc is
    // written with its end and start angles exchanged.
    QTest::newRow("clockwise 0 to 90 swaps") << QPointF(10, 0) << QPointF(0, -10) << true << "90" << "0";
    QTest::newRow("clockwise twin 90 to 0") << QPointF(0, -10) << QPointF(10, 0) << true << "0" << "90";
    // Counter-clockwise from 90 to 0 degrees is the long way round, a sweep of 270 degrees.
    QTest::newRow("counter-clockwise 270 long way") << QPointF(0, -10) << QPointF(10, 0) << false << "90" << "0";
    // With y down, (-10, 0) lies at 180 degrees and (0, 10) at 270; clockwise, the pair is written
    // swapped as 270 then 180.
    QTest::newRow("clockwise 180 to 270") << QPointF(-10, 0) << QPointF(0, 10) << true << "270" << "180";
}

void TestDxfExport::arcDirection()
{
    QFETCH(QPointF, start);
    QFETCH(QPointF, end);
    QFETCH(bool, clockwise);
    QFETCH(QString, startAngle);
    QFETCH(QString, endAngle);
    ExportFixture f;
    Drawing d;
    d.arc({0, 0}, start, end, 10, clockwise);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.dxf");
    QVERIFY(f.op->exportDxf(path));
    const auto pairs = entityPairs(path);
    QCOMPARE(valuesOf(pairs, "50"), QStringList{startAngle});
    QCOMPARE(valuesOf(pairs, "51"), QStringList{endAngle});

    // The CAD program shows the arc where the screen showed it: the middle
    // of DXF's counter-clockwise run equals the screen middle, y flipped.
    IOTEST_READ_DXF(read, path);
    const QJsonObject arc = read.value("entities").toArray()[0].toObject();
    const double a0 = arc.value("start_angle").toDouble();
    // Counter-clockwise sweep folded into [0, 360): for start 90 and end 0 it gives 270, so the
    // middle lies at 90 + 135 = 225 degrees.
    const double sweep = std::fmod(arc.value("end_angle").toDouble() - a0 + 360.0, 360.0);
    const double mid = qDegreesToRadians(a0 + sweep / 2);
    const QPointF dxfMid(10 * std::cos(mid), 10 * std::sin(mid));
    // The midpoint of the path the element draws, compared with the DXF middle after negating y,
    // within 1e-3.
    const QPointF screenMid = VxGraphicsElementArc::arcPath({0, 0}, start, end, 10, clockwise).pointAtPercent(0.5);
    QVERIFY2(near(dxfMid, QPointF(screenMid.x(), -screenMid.y()), 1e-3),
             qPrintable(QString("dxf (%1, %2) screen (%3, %4)")
                            .arg(dxfMid.x()).arg(dxfMid.y()).arg(screenMid.x()).arg(screenMid.y())));
}

void TestDxfExport::splineDegreeKnotsAndFlags_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("degree");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("controlPoints");
    // allKnots says whether the list is the exact knot vector or only values that must appear
    // somewhere in it.
    QTest::addColumn<QStringList>("knots"); // all knots, or the ones that must occur
    QTest::addColumn<bool>("allKnots");
    // Open splines use degree one less than the point count, at most 3, one control point per
    // point and clamped knots: degree + 1 zeros and degree + 1 ones.
    QTest::newRow("open 2 points") << 2 << true << "1" << "0" << 2 << QStringList({"0", "0", "1", "1"}) << true;
    QTest::newRow("open 3 points") << 3 << true << "2" << "0" << 3 << QStringList({"0", "0", "0", "1", "1", "1"})
                                   << true;
    QTest::newRow("open 4 points") << 4 << true << "3" << "0" << 4
                                   << QStringList({"0", "0", "0", "0", "1", "1", "1", "1"}) << true;
    // Six points at degree 3 give 10 knots; the interior thirds are written from single precision
    // as 0.333333343267 and 0.666666686535.
    QTest::newRow("open 6 points") << 6 << true << "3" << "0" << 6
                                   << QStringList({"0", "0", "0", "0", "0.333333343267", "0.666666686535", "1", "1",
                                                   "1", "1"})
                                   << true;
    // Closed: the curve's Bézier pieces as one clamped spline, one piece per point.
    QTest::newRow("closed 3 points") << 3 << false << "3" << "0" << 10
                                     << QStringList({"0", "0", "0", "0", "0.333333333333", "0.333333333333",
                                                     "0.333333333333", "0.666666666667", "0.666666666667",
                                                     "0.666666666667", "1", "1", "1", "1"})
                                     << true;
    // Four points give 4 * 3 + 1 = 13 control points; only the quarter breaks are required here.
    QTest::newRow("closed 4 points") << 4 << false << "3" << "0" << 13
                                     << QStringList({"0", "0.25", "0.5", "0.75", "1"}) << false;
}

void TestDxfExport::splineDegreeKnotsAndFlags()
{
    QFETCH(int, points);
    QFETCH(bool, open);
    QFETCH(QString, degree);
    QFETCH(QString, flags);
    QFETCH(int, controlPoints);
    QFETCH(QStringList, knots);
    QFETCH(bool, allKnots);
    ExportFixture f;
    Drawing d;
    QVector<QPointF> positions;
    // The points zigzag: (0, 0), (10, 10), (20, 0) and so on, so the second one is written as (10,
    // -10).
    for (int i = 0; i < points; ++i)
        positions << QPointF(10 * i, (i % 2) * 10);
    d.spline(positions, open);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("s.dxf");
    QVERIFY(f.op->exportDxf(path));

    const auto pairs = entityPairs(path);
    // Flags are 0 for open and closed input alike, neither closed nor periodic; group 74, the fit
    // point count, is always 0.
    QCOMPARE(valuesOf(pairs, "70"), QStringList{flags});
    QCOMPARE(valuesOf(pairs, "71"), QStringList{degree});
    QCOMPARE(valuesOf(pairs, "73"), QStringList{QString::number(controlPoints)});
    QCOMPARE(valuesOf(pairs, "74"), QStringList{"0"});
    const QStringList written = valuesOf(pairs, "40");
    QCOMPARE(valuesOf(pairs, "72"), QStringList{QString::number(written.size())});
    // The knot count group 72 matches the number of group 40 values, which must equal control
    // points + degree + 1.
    QCOMPARE(written.size(), controlPoints + degree.toInt() + 1);
    if (allKnots)
        QCOMPARE(written, knots);
    else
        for (const QString &k : knots)
            QVERIFY2(written.contains(k), qPrintable(k));

    IOTEST_READ_DXF(read, path);
    const QJsonObject spline = read.value("entities").toArray()[0].toObject();
    // ezdxf reports even a closed input spline as not closed; the loop is closed only by
    // coincident first and last control points.
    QCOMPARE(spline.value("closed").toBool(), false);
    QCOMPARE(spline.value("degree").toInt(), degree.toInt());
    const QJsonArray writtenPoints = spline.value("control_points").toArray();
    QCOMPARE(writtenPoints.size(), controlPoints);
    if (open)
        QVERIFY(near(pointOf(writtenPoints[1]), QPointF(10, -10)));
    else // the loop closes on itself
        QVERIFY(near(pointOf(writtenPoints.first()), pointOf(writtenPoints.last())));
}

void TestDxfExport::closedSplineSameCurveInEveryReader_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::newRow("three points") << QVector<QPointF>{{0, 0}, {40, 0}, {20, 30}};
    QTest::newRow("five points, away from the origin")
        << QVector<QPointF>{{100, 100}, {140, 90}, {160, 130}, {130, 170}, {90, 140}};
}

void TestDxfExport::closedSplineSameCurveInEveryReader()
{
    QFETCH(QVector<QPointF>, points);
    ExportFixture f;
    Drawing d;
    d.spline(points, false);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("closed.dxf");
    QVERIFY(f.op->exportDxf(path));

    // The curve the program draws: the points and the first three again
    // over uniform knots, y flipped as in the file.
    std::vector<vx::BSpline2D::Point> control;
    for (const QPointF &p : points)
        control.push_back({p.x(), -p.y()});
    for (int k = 0; k < 3; ++k)
        control.push_back(control[std::size_t(k)]);
    const vx::BSpline2D shown(control, 3, vx::BSpline2D::KnotType::Opened);
    const auto shownAt = [&shown](double t) {
        // Maps t in [0, 1] onto the reference curve's parameter domain.
        const auto p = shown.evaluate(shown.domainStart() + t * (shown.domainEnd() - shown.domainStart()));
        return QPointF(p.x, p.y);
    };
    QVector<QPointF> dense;
    // 4001 samples of the reference for the nearest-distance search below.
    for (int i = 0; i <= 4000; ++i)
        dense << shownAt(i / 4000.0);
    const auto distanceToShown = [&dense](QPointF q) {
        double best = std::numeric_limits<double>::max();
        for (const QPointF &p : dense)
            best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
        return best;
    };

    // ezdxf evaluates the written spline at the same parameters.
    IOTEST_READ_DXF(read, path);
    const QJsonArray samples = read.value("entities").toArray()[0].toObject().value("samples").toArray();
    // ezdxf's samples are taken at i / 32 of the domain for i from 0 to 32, which the loop below
    // mirrors.
    QCOMPARE(samples.size(), 33);
    // The program's knots are single precision, so its pieces are not quite
    // equal in length: the curves agree to that precision.
    for (int i = 0; i < samples.size(); ++i) {
        const QPointF got = pointOf(samples[i]);
        const QPointF want = shownAt(i / 32.0);
        QVERIFY2(near(got, want, 1e-4), qPrintable(QString("sample %1: (%2, %3) instead of (%4, %5)")
                                                        .arg(i).arg(got.x(), 0, 'g', 12).arg(got.y(), 0, 'g', 12)
                                                        .arg(want.x(), 0, 'g', 12).arg(want.y(), 0, 'g', 12)));
    }

    // GDAL flattens it into a line string: every vertex lies on the same
    // curve (no stray vertex at the origin, no second loop).
    QString failure;
    // Any failure text from the GDAL reader fails the test with that text.
    const QList<iotest::GdalFeature> features = iotest::readDxfWithGdal(path, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(features.size(), 1);
    const QVector<QPointF> vertices = iotest::lineStringVertices(features[0].geometry);
    // More than ten vertices rules out a bare control polygon; each vertex must lie within 0.05 of
    // the reference, and the string must end where it began.
    QVERIFY2(vertices.size() > 10, qPrintable(features[0].geometry));
    for (const QPointF &v : vertices)
        QVERIFY2(distanceToShown(v) < 0.05,
                 qPrintable(QString("(%1, %2) off the curve by %3").arg(v.x()).arg(v.y()).arg(distanceToShown(v))));
    QVERIFY(near(vertices.first(), vertices.last(), 1e-6));
}

void TestDxfExport::circleFlatForGdal()
{
    // A detected contour's circle has a pen width; it must not become a wall.
    ExportFixture f;
    Drawing d;
    // Both the circle and the line carry a pen width, and the line a colour as well.
    d.circle({50, 50}, 5)->setLineThickness(2.0);
    d.line({0, 0}, {10, 0}, Qt::red, 3.0);
    d.arc({70, 10}, {80, 10}, {70, 0}, 10, true);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("flat.dxf");
    QVERIFY(f.op->exportDxf(path));
    // Entities must be present so that the missing thickness group 39 below shows something rather
    // than an empty section.
    QVERIFY(!valuesOf(entityPairs(path), "0").isEmpty());
    QVERIFY(valuesOf(entityPairs(path), "39").isEmpty());

    QString failure;
    const QList<iotest::GdalFeature> features = iotest::readDxfWithGdal(path, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // All three elements must arrive as flat line strings, the circle and arc included.
    QCOMPARE(features.size(), 3);
    for (const iotest::GdalFeature &feature : features)
        QVERIFY2(feature.geometry.startsWith("LINESTRING"), qPrintable(feature.geometry.left(60)));
    IOTEST_READ_DXF(read, path);
    // ezdxf may report a thickness field; where it does, it must be zero.
    for (const QJsonValue &e : read.value("entities").toArray())
        if (e.toObject().contains("thickness"))
            QCOMPARE(e.toObject().value("thickness").toDouble(), 0.0);
}

void TestDxfExport::nonFiniteElementsLeftOutAndReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    // Each row spoils one coordinate of one kind of element.
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("polygon at infinity") << "polygon" << inf;
    QTest::newRow("polygon with NaN") << "polygon" << std::nan("");
    QTest::newRow("spline at infinity") << "spline" << -inf;
    QTest::newRow("closed spline with NaN") << "closed spline" << std::nan("");
    // 1e300 is finite as a double but beyond the float range, and lines are written in single
    // precision.
    QTest::newRow("line beyond single precision") << "line" << 1e300;
    QTest::newRow("circle at infinity") << "circle" << inf;
    QTest::newRow("arc with NaN") << "arc" << std::nan("");
}

void TestDxfExport::nonFiniteElementsLeftOutAndReported()
{
    QFETCH(QString, kind);
    QFETCH(double, value);
    ExportFixture f;
    Drawing d;
    // A valid polygon before and a circle after the spoilt element; its name Far lets the report
    // entry be found.
    d.polygon({{0, 0}, {10, 0}, {10, 10}});
    VxGraphicsElement *bad = nullptr;
    if (kind == "polygon")
        bad = d.polygon({{0, 0}, {value, 5}, {1, 1}});
    else if (kind == "spline")
        bad = d.spline({{0, 0}, {value, 5}, {1, 1}}, true);
    else if (kind == "closed spline")
        bad = d.spline({{0, 0}, {value, 5}, {1, 1}, {2, 0}}, false);
    else if (kind == "line")
        bad = d.line({0, 0}, {value, 0});
    else if (kind == "circle")
        bad = d.circle({value, 0}, 3);
    else
        bad = d.arc({0, 0}, {10, 0}, {0, value}, 10, false);
    bad->setName("Far");
    d.circle({1, 1}, 1);
    f.op->setInput(d.set);

    // The same fixture is reused with splines written first as SPLINE entities, then as polylines;
    // the result must be the same both ways.
    for (bool polyline : {false, true}) {
        f.op->setSplineAsPolylinieRepresentActive(polyline);
        QTemporaryDir dir;
        const QString path = dir.filePath("nf.dxf");
        // The export reports failure yet still writes the file, with exactly one skipped element,
        // no inf or nan text, and the two valid entities.
        QVERIFY(!f.op->exportDxf(path));
        const ExportReport report = f.op->getLastExportReport();
        QCOMPARE(report.getWrittenFiles(), QStringList{path});
        QCOMPARE(report.getSkippedElements().size(), 1);
        QVERIFY(report.getSkippedElements()[0].contains("\"Far\""));
        const QByteArray text = iotest::readAll(path).toLower();
        QVERIFY(!text.contains("inf") && !text.contains("nan"));
        IOTEST_READ_DXF(read, path);
        QCOMPARE(read.value("entities").toArray().size(), 2);
    }
}

void TestDxfExport::splineAsPolyline_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("granularity");
    QTest::addColumn<int>("vertices");
    // Four points at degree 3 form one piece: granularity 1 gives 4 vertices and 3 gives 12; 0
    // follows the rule in the row name.
    QTest::newRow("open, granularity 1") << true << 1 << 4;
    QTest::newRow("open, granularity 3") << true << 3 << 12;
    QTest::newRow("open, granularity 0: (n - degree) * 30") << true << 0 << 30;
    // Closed, the four points and three repeated ones make 7 control points, and granularity 1
    // gives 7 vertices.
    QTest::newRow("closed, granularity 1 over 7 control points") << false << 1 << 7;
}

void TestDxfExport::splineAsPolyline()
{
    QFETCH(bool, open);
    QFETCH(int, granularity);
    QFETCH(int, vertices);
    // The fixture's arguments scale by 2, so the end point (30, 10) is written as (60, -20).
    ExportFixture f(2.0, 0);
    f.op->setSplineAsPolylinieRepresentActive(true);
    f.op->setSplineAsPolylinieGranularityValue(granularity);
    Drawing d;
    d.spline({{0, 0}, {10, 10}, {20, 0}, {30, 10}}, open);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("sp.dxf");
    QVERIFY(f.op->exportDxf(path));

    IOTEST_READ_DXF(read, path);
    const QJsonObject polyline = read.value("entities").toArray()[0].toObject();
    QCOMPARE(polyline.value("type").toString(), QString("LWPOLYLINE"));
    QCOMPARE(polyline.value("closed").toBool(), !open);
    const QJsonArray points = polyline.value("points").toArray();
    QCOMPARE(points.size(), vertices);
    if (open) { // a clamped curve starts and ends on its end points, exactly
        // The start (0, 0) comes out with y negated, as (0, -0).
        QCOMPARE(pointOf(points.first()), QPointF(0, -0.0));
        QCOMPARE(pointOf(points.last()), QPointF(60, -20));
    }
}

void TestDxfExport::colours_data()
{
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<QStringList>("lineColour");
    QTest::addColumn<QStringList>("polygonColour");
    QTest::addColumn<QStringList>("splineColour");
    // With colours ignored, the line gets 255, the polygon no colour group and the spline 7;
    // otherwise red maps to index 1 for each.
    QTest::newRow("ignored") << true << QStringList{"255"} << QStringList{} << QStringList{"7"};
    QTest::newRow("nearest index") << false << QStringList{"1"} << QStringList{"1"} << QStringList{"1"};
}

void TestDxfExport::colours()
{
    QFETCH(bool, ignore);
    QFETCH(QStringList, lineColour);
    QFETCH(QStringList, polygonColour);
    QFETCH(QStringList, splineColour);
    ExportFixture f;
    f.op->setIgnoreColorsForDxfExport(ignore);
    Drawing d;
    d.line({0, 0}, {1, 1}, Qt::red);
    d.polygon({{0, 0}, {1, 0}, {1, 1}}, false, Qt::red);
    d.spline({{0, 0}, {1, 0}, {1, 1}}, true, Qt::red);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("c.dxf");
    QVERIFY(f.op->exportDxf(path));

    QList<QStringList> colours;
    // Each group 0 starts a new entity's list, and every group 62 after it is added to that
    // entity.
    for (const auto &pair : entityPairs(path)) {
        if (pair.first == "0")
            colours << QStringList();
        else if (pair.first == "62")
            colours.last() << pair.second;
    }
    QCOMPARE(colours, QList<QStringList>({lineColour, polygonColour, splineColour}));
}

void TestDxfExport::singleContourPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("metaData");
    QTest::addColumn<QString>("expected");
    // The derived name is the path without its own .dxf suffix, then _number, _name and _metadata,
    // each only when non-empty, then .dxf; the folder part stays as it is.
    QTest::newRow("name") << "/out/part.dxf" << 3 << "A" << "" << "/out/part_3_A.dxf";
    QTest::newRow("name and metadata") << "/out/part.dxf" << 1 << "A" << "m" << "/out/part_1_A_m.dxf";
    QTest::newRow("metadata only") << "/out/part.dxf" << 2 << "" << "m" << "/out/part_2_m.dxf";
    QTest::newRow("upper-case suffix removed") << "/out/part.DXF" << 1 << "" << "" << "/out/part_1.dxf";
    QTest::newRow("only the path's own suffix") << "/a.dxf/b.dxf" << 1 << "" << "" << "/a.dxf/b_1.dxf";
    QTest::newRow("no suffix") << "/out/part" << 4 << "" << "" << "/out/part_4.dxf";
    // Slashes and backslashes become underscores while dots stay, so ".." cannot leave the folder.
    QTest::newRow("separators replaced") << "/out/p.dxf" << 1 << "a/../../b" << "c\\d" << "/out/p_1_a_.._.._b_c_d.dxf";
    // Each of the eight reserved or control characters between x and y becomes an underscore.
    QTest::newRow("reserved and control characters") << "/out/p.dxf" << 1 << "x:*?\"<>|\ty" << ""
                                                      << "/out/p_1_x________y.dxf";
    // A name is cut to its first 64 characters.
    QTest::newRow("long name capped") << "/out/p.dxf" << 1 << QString(300, 'n') << ""
                                      << "/out/p_1_" + QString(64, 'n') + ".dxf";
}

void TestDxfExport::singleContourPath()
{
    QFETCH(QString, path);
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(QString, metaData);
    QFETCH(QString, expected);
    QCOMPARE(DxfElementWriter::singleContourPath(path, number, name, metaData), expected);
}

void TestDxfExport::perContourFilesNumberedAndRead()
{
    ExportFixture f;
    Drawing d;
    // Numbers count every element in order, those that produce no file included.
    d.maskPolygon({{0, 0}, {10, 0}, {10, 10}}); // three corners and the outline: numbers 1-4, no file
    d.polygon({{0, 0}, {10, 0}, {10, 10}}, false, Qt::red, "A");
    d.circle({5, 5}, 2);
    d.polygon({}, false); // no points: number 7, no file
    d.line({0, 0}, {3, 4});
    f.op->setInput(d.set);
    QTemporaryDir dir;
    QVERIFY(f.op->exportDxfPerContour(dir.filePath("part.dxf")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"part_5_A.dxf", "part_6.dxf", "part_8.dxf"}));
    QCOMPARE(f.op->getLastExportReport().getWrittenFiles().size(), 3);

    const QStringList kinds{"LWPOLYLINE", "CIRCLE", "LINE"};
    const QStringList files{"part_5_A.dxf", "part_6.dxf", "part_8.dxf"};
    for (int i = 0; i < files.size(); ++i) {
        IOTEST_READ_DXF(read, dir.filePath(files[i]));
        const QJsonArray entities = read.value("entities").toArray();
        QCOMPARE(entities.size(), 1);
        QCOMPARE(entities[0].toObject().value("type").toString(), kinds[i]);
        // Handles restart in every file, so the polygon's entity handle is 100.
        if (kinds[i] == "LWPOLYLINE") // every file starts its handles again
            QCOMPARE(entities[0].toObject().value("handle").toString(), QString("100"));
    }

    // A drawing with no contour to write says so instead of passing for a save.
    Drawing empty;
    empty.maskPolygon({{0, 0}, {10, 0}, {10, 10}});
    f.op->setInput(empty.set);
    QTemporaryDir none;
    // Nothing writable means failure, no file, and a message saying there was nothing to write.
    QVERIFY(!f.op->exportDxfPerContour(none.filePath("part.dxf")));
    QVERIFY(QDir(none.path()).entryList(QDir::Files).isEmpty());
    const QString message = f.op->getLastExportReport().getMessage();
    QVERIFY2(message.contains("there were no contours to write"), qPrintable(message));
}

void TestDxfExport::perContourHostileNameStaysInFolder()
{
    ExportFixture f;
    Drawing d;
    d.polygon({{0, 0}, {1, 0}, {1, 1}}, false, Qt::red, "a/../../b", "m");
    f.op->setInput(d.set);
    QTemporaryDir parent;
    const QString folder = parent.filePath("out");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(f.op->exportDxfPerContour(folder + "/part.dxf"));
    // The hostile name is flattened into one file name in the chosen folder, and nothing lands in
    // the parent.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"part_1_a_.._.._b_m.dxf"});
    QCOMPARE(QDir(parent.path()).entryList(QDir::Files), QStringList());
}

void TestDxfExport::unwritableElementsLeftOutAndReported()
{
    ExportFixture f;
    Drawing d;
    d.polygon({{0, 0}, {10, 0}, {10, 10}});
    // Four elements cannot be written: a closed spline with two points, an open spline with one, a
    // polygon missing a referenced point and a circle with no references left.
    d.spline({{0, 0}, {10, 0}}, false)->setName("Loop");  // closed, two points
    d.spline({{5, 5}}, true);                              // open, one point
    VxGraphicsElementPolygon *broken = d.polygon({{1, 1}, {2, 2}, {3, 1}});
    broken->getReferencedElements().remove(broken->getPointIds().at(1)); // a point it cannot find
    VxGraphicsElementCircle *orphan = d.circle({0, 0}, 3);
    orphan->getReferencedElements().clear();
    d.line({0, 0}, {5, 5});
    f.op->setInput(d.set);

    QTemporaryDir dir;
    const QString path = dir.filePath("partial.dxf");
    // Skipped elements make the export fail while the valid ones are still written; the first
    // skipped entry names Loop, the first unwritable element created.
    QVERIFY(!f.op->exportDxf(path)); // not a success ...
    const ExportReport report = f.op->getLastExportReport();
    QCOMPARE(report.getWrittenFiles(), QStringList{path}); // ... but the rest is written
    QCOMPARE(report.getSkippedElements().size(), 4);
    QVERIFY(report.getSkippedElements()[0].contains("\"Loop\""));
    QVERIFY(report.getMessage().contains("4 element(s) could not be written"));

    IOTEST_READ_DXF(read, path);
    QStringList types;
    for (const QJsonValue &e : read.value("entities").toArray())
        types << e.toObject().value("type").toString();
    QCOMPARE(types, QStringList({"LWPOLYLINE", "LINE"}));

    // Per element: no file for what cannot be written, the others are written.
    QTemporaryDir perDir;
    QVERIFY(!f.op->exportDxfPerContour(perDir.filePath("p.dxf")));
    // Per element, the polygon is number 1 and the line number 6; numbers 2 to 5 get no file and
    // are reported again.
    QCOMPARE(QDir(perDir.path()).entryList(QDir::Files), QStringList({"p_1.dxf", "p_6.dxf"}));
    QCOMPARE(f.op->getLastExportReport().getSkippedElements().size(), 4);
}

void TestDxfExport::splineBeyondKnotLimitReported()
{
    // A spline made from a long contour: 10,000 points give 10,004 knots.
    ExportFixture f;
    Drawing d;
    QVector<QPointF> positions;
    // The points zigzag in y with period 7 so the curve is not a straight line.
    for (int i = 0; i < 10000; ++i)
        positions << QPointF(i, i % 7);
    d.spline(positions, true);
    d.circle({1, 1}, 1);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("long.dxf");
    QVERIFY(!f.op->exportDxf(path));
    const QStringList skipped = f.op->getLastExportReport().getSkippedElements();
    QCOMPARE(skipped.size(), 1);
    // The knot count is 10,000 control points + degree 3 + 1 = 10,004, over the limit of 10,000.
    QVERIFY2(skipped[0].endsWith("unsupported number of knots: 10004 > 10000"), qPrintable(skipped[0]));
    IOTEST_READ_DXF(read, path);
    QCOMPARE(read.value("entities").toArray().size(), 1); // the circle
}

void TestDxfExport::failingPathsReportedNothingClaimed_data()
{
    QTest::addColumn<bool>("perContour");
    QTest::addColumn<QString>("relativePath"); // under a temporary folder; "" = empty path
    // "taken.dxf" is made a folder below, so opening it as a file fails.
    QTest::newRow("one file, missing folder") << false << "missing/x.dxf";
    QTest::newRow("one file, folder under the name") << false << "taken.dxf";
    QTest::newRow("one file, empty path") << false << "";
    QTest::newRow("per element, missing folder") << true << "missing/x.dxf";
    QTest::newRow("per element, empty path") << true << "";
}

void TestDxfExport::failingPathsReportedNothingClaimed()
{
    QFETCH(bool, perContour);
    QFETCH(QString, relativePath);
    ExportFixture f;
    Drawing d;
    d.polygon({{0, 0}, {10, 0}, {10, 10}});
    f.op->setInput(d.set);
    QTemporaryDir dir;
    // The folder blocks the "taken.dxf" row; the final check lists files only, so the folder
    // itself does not count.
    QVERIFY(QDir().mkpath(dir.filePath("taken.dxf")));
    const QString path = relativePath.isEmpty() ? QString() : dir.filePath(relativePath);

    const bool ok = perContour ? f.op->exportDxfPerContour(path) : f.op->exportDxf(path);
    QVERIFY(!ok);
    const ExportReport report = f.op->getLastExportReport();
    // A failed path claims no written file, names exactly one failed file and carries a message.
    QVERIFY(report.getWrittenFiles().isEmpty());
    QCOMPARE(report.getFailedFiles().size(), 1);
    QVERIFY(!report.getMessage().isEmpty());
    if (!path.isEmpty())
        QVERIFY(report.getMessage().contains(perContour ? dir.filePath("missing/x_1.dxf") : path));
    // No file, partial or empty, may remain in the temporary folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestDxfExport::sameDrawingSameBytes()
{
    // The same elements in a hash of another size iterate in another order;
    // the file must not follow it.
    Drawing d;
    iotest::addEveryKind(d);
    // The same element pointers, inserted in reverse into a hash with room for 4096, iterate in a
    // different order.
    const QList<VxGraphicsElement *> forward = d.set.values();
    VxGraphicsElementSet other;
    other.reserve(4096);
    for (auto it = forward.crbegin(); it != forward.crend(); ++it)
        other.insert((*it)->getId(), *it);
    // Confirms that the order really differs, so equal bytes below show the writer sorts by
    // itself.
    QVERIFY(other.values() != forward);

    QTemporaryDir dir;
    ExportFixture f;
    f.op->setInput(d.set);
    QVERIFY(f.op->exportDxf(dir.filePath("a.dxf")));
    f.op->setInput(other);
    QVERIFY(f.op->exportDxf(dir.filePath("b.dxf")));
    // Both files must be byte for byte the same.
    QCOMPARE(iotest::readAll(dir.filePath("a.dxf")), iotest::readAll(dir.filePath("b.dxf")));
}

VX_REGISTER_TEST(TestDxfExport)
#include "tst_dxfexport.moc"
