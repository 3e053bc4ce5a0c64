// The B-spline module on its own: knot vectors, evaluation against the
// textbook basis functions, Bézier segments against evaluation, sampling and
// the refusal texts.
#include <QPointF>
#include <QtTest>
#include <cmath>
#include <random>

#include "spline/BSpline2D.h"

using vx::BSpline2D;
using Point = BSpline2D::Point;
using KnotType = BSpline2D::KnotType;

// Registers KnotType with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(vx::BSpline2D::KnotType)

namespace {

// Converts the Qt points held in data rows to the module's Point type, keeping their order.
std::vector<Point> toPoints(const QVector<QPointF> &qpoints)
{
    std::vector<Point> points;
    for (const QPointF &q : qpoints)
        points.push_back({q.x(), q.y()});
    return points;
}

// n points 0..100 from a fixed seed, so failures repeat.
std::vector<Point> randomPoints(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> coord(0.0, 100.0);
    // Each point draws its x before its y, so one seed always yields the same sequence of points;
    // coordinates fall in [0, 100).
    std::vector<Point> points(n);
    for (Point &p : points)
        p = {coord(gen), coord(gen)};
    return points;
}

// A spline element's control points: closed ones repeat their first three.
std::vector<Point> closedControlPoints(std::vector<Point> points)
{
    // Needs at least three points. For four points p0..p3 the result is p0 p1 p2 p3 p0 p1 p2,
    // which makes the first three spans of a cubic repeat at the end so the curve closes.
    for (std::size_t i = 0; i < 3; ++i)
        points.push_back(points[i]);
    return points;
}

// The 'g' format drops trailing zeros, so the knot 0 reads "0" and 0.5 reads "0.5", matching the
// expected strings in the knot rows.
QString knotText(double knot) { return QString::number(knot, 'g', 12); }

// Euclidean distance, used for every tolerance check below.
double distance(const Point &a, const Point &b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Seventeen significant digits print any double unambiguously, so a failure message shows the real
// difference even when it is tiny.
QByteArray describe(const Point &p) { return QByteArray::number(p.x, 'g', 17) + ", " + QByteArray::number(p.y, 'g', 17); }

// Cox–de Boor recursion with half-open spans (0/0 taken as 0): an
// implementation independent of the module's de Boor triangle.
double basis(const std::vector<double> &t, std::size_t i, std::size_t p, double u)
{
    // The degree-0 indicator includes the left knot and excludes the right one. At the last knot
    // every basis function is therefore 0, which is why the evaluation check never reaches the
    // domain's end.
    if (p == 0)
        return t[i] <= u && u < t[i + 1] ? 1.0 : 0.0;
    double value = 0.0;
    // Each term is skipped when its knot span has zero width, as at the repeated knots of a
    // clamped end. The vector must hold at least i + p + 2 knots.
    if (t[i + p] > t[i])
        value += (u - t[i]) / (t[i + p] - t[i]) * basis(t, i, p - 1, u);
    if (t[i + p + 1] > t[i + 1])
        value += (t[i + p + 1] - u) / (t[i + p + 1] - t[i + 1]) * basis(t, i + 1, p - 1, u);
    return value;
}

// The points are taken by value because the reduction overwrites them in place. After each level,
// points[j] holds the blend of one degree higher; a single point comes back unchanged.
Point deCasteljau(std::vector<Point> points, double t)
{
    for (std::size_t level = 1; level < points.size(); ++level)
        for (std::size_t j = 0; j + level < points.size(); ++j)
            points[j] = {(1 - t) * points[j].x + t * points[j + 1].x, (1 - t) * points[j].y + t * points[j + 1].y};
    return points.front();
}

// Rows shared by the evaluation and Bézier checks.
void addRandomCurveRows()
{
    // These three columns must match the QFETCH calls in both tests that use the rows. Every row
    // has more points than its degree, so construction is accepted.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("degree");
    QTest::addColumn<KnotType>("type");
    QTest::newRow("open, degree 1") << 6 << 1 << KnotType::Clamped;
    QTest::newRow("open, degree 2") << 7 << 2 << KnotType::Clamped;
    QTest::newRow("open, degree 3") << 12 << 3 << KnotType::Clamped;
    QTest::newRow("closed, degree 1") << 5 << 1 << KnotType::Opened;
    QTest::newRow("closed, degree 3") << 7 << 3 << KnotType::Opened;
    QTest::newRow("closed, degree 3, long") << 40 << 3 << KnotType::Opened;
    QTest::newRow("degree 0, steps") << 5 << 0 << KnotType::Clamped;
    QTest::newRow("degree 9, beyond the small buffers") << 12 << 9 << KnotType::Clamped;
    // With four points and degree 3, N − p is 1, so the whole curve is a single knot span and a
    // single Bézier segment.
    QTest::newRow("one span, degree N-1") << 4 << 3 << KnotType::Opened;
}

} // namespace

// QtTest runs each slot once per row added by the slot of the same name ending in _data.
class TestSpline : public QObject {
    Q_OBJECT

private slots:
    void knots_data();
    void knots();
    void dxfAccessors();
    void refusals_data();
    void refusals();
    void evaluationMatchesBasisFunctions_data() { addRandomCurveRows(); }
    void evaluationMatchesBasisFunctions();
    void evaluationOutsideDomain();
    void bezierMatchesEvaluation_data() { addRandomCurveRows(); }
    void bezierMatchesEvaluation();
    void bezierShapes_data();
    void bezierShapes();
    void sampling_data();
    void sampling();
};

// Knots as a DXF file shows them (12 significant digits), so single
// precision shows: 1/9 must read 0.111111111939, not 0.111111111111.
void TestSpline::knots_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("degree");
    QTest::addColumn<KnotType>("type");
    QTest::addColumn<QStringList>("expected");

    // Clamped vectors repeat 0 and 1 p + 1 times each and spread inner knots evenly over N − p
    // spans. With 5 points and degree 3 that gives 9 knots and one inner knot at 0.5.
    QTest::newRow("open, 2 points") << 2 << 1 << KnotType::Clamped << QStringList{"0", "0", "1", "1"};
    QTest::newRow("open, 3 points") << 3 << 2 << KnotType::Clamped << QStringList{"0", "0", "0", "1", "1", "1"};
    QTest::newRow("open, 4 points")
        << 4 << 3 << KnotType::Clamped << QStringList{"0", "0", "0", "0", "1", "1", "1", "1"};
    QTest::newRow("open, 5 points")
        << 5 << 3 << KnotType::Clamped << QStringList{"0", "0", "0", "0", "0.5", "1", "1", "1", "1"};
    QTest::newRow("open, 6 points, inner thirds in single precision")
        << 6 << 3 << KnotType::Clamped
        << QStringList{"0", "0", "0", "0", "0.333333343267", "0.666666686535", "1", "1", "1", "1"};
    QTest::newRow("open, degree 0") << 4 << 0 << KnotType::Clamped << QStringList{"0", "0.25", "0.5", "0.75", "1"};
    // Closed vectors spread all N + p + 1 knots evenly over [0, 1]. Here 5 + 1 + 1 = 7 knots, in
    // steps of 1/6.
    QTest::newRow("closed, 2 points: p0 p1 p0 p1 p0")
        << 5 << 1 << KnotType::Opened
        << QStringList{"0", "0.166666671634", "0.333333343267", "0.5", "0.666666686535", "0.833333313465", "1"};
    QTest::newRow("closed, 3 points: ninths")
        << 6 << 3 << KnotType::Opened
        << QStringList{"0",  "0.111111111939", "0.222222223878", "0.333333343267", "0.444444447756",
                       "0.555555582047", "0.666666686535", "0.777777791023", "0.888888895512", "1"};
    QTest::newRow("closed, 4 points: 11 knots")
        << 7 << 3 << KnotType::Opened
        << QStringList{"0",   "0.10000000149",  "0.20000000298",  "0.300000011921", "0.40000000596", "0.5",
                       "0.600000023842", "0.699999988079", "0.800000011921", "0.899999976158", "1"};
}

void TestSpline::knots()
{
    QFETCH(int, count);
    QFETCH(int, degree);
    QFETCH(KnotType, type);
    QFETCH(QStringList, expected);

    // The points are random, but the expected knots are fixed, so the knot vector depends only on
    // count, degree and type.
    const BSpline2D spline(randomPoints(static_cast<std::size_t>(count), 1), static_cast<std::size_t>(degree), type);
    QStringList actual;
    for (double knot : spline.knots())
        actual << knotText(knot);
    QCOMPARE(actual, expected);
    // With 6 points and degree 3 this is 10 knots, as the row lists.
    QCOMPARE(spline.knotCount(), static_cast<std::size_t>(count + degree + 1));
    // The domain runs from knot[p] to knot[N]: [0, 1] when clamped.
    QCOMPARE(spline.domainStart(), spline.knots()[static_cast<std::size_t>(degree)]);
    // For a closed curve of 7 points and degree 3, this gives the domain [knot 3, knot 7], roughly
    // [0.3, 0.8] rather than [0, 1].
    QCOMPARE(spline.domainEnd(), spline.knots()[static_cast<std::size_t>(count)]);
    if (type == KnotType::Clamped) {
        QCOMPARE(spline.domainStart(), 0.0);
        QCOMPARE(spline.domainEnd(), 1.0);
    }
}

void TestSpline::dxfAccessors()
{
    const BSpline2D spline({{1, 2}, {3, -4}, {5.5, 6}}, 2, KnotType::Clamped);
    QCOMPARE(spline.degree(), std::size_t(2));
    QVERIFY(spline.knotType() == KnotType::Clamped);
    QCOMPARE(spline.controlPointCount(), std::size_t(3));
    QCOMPARE(spline.controlPoints()[1], (Point{3, -4}));
    // Coordinates are flattened as x, y pairs in control-point order.
    QCOMPARE(spline.controlPointCoordinates(), (std::vector<double>{1, 2, 3, -4, 5.5, 6}));
    // The count accessor must agree with the size of the vector returned.
    QCOMPARE(spline.knotCount(), spline.knots().size());
}

void TestSpline::refusals_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("degree");
    // Message texts are compared character for character, numbers included.
    QTest::addColumn<QString>("error"); // empty: accepted

    QTest::newRow("no points") << 0 << 0 << "degree (0) >= num(control_points) (0)";
    QTest::newRow("open spline of one point") << 1 << 1 << "degree (1) >= num(control_points) (1)";
    QTest::newRow("degree equal to count") << 3 << 3 << "degree (3) >= num(control_points) (3)";
    QTest::newRow("degree above count") << 2 << 5 << "degree (5) >= num(control_points) (2)";
    // 9997 points plus degree 3 plus 1 gives 10001 knots, one over the limit. The next row shows
    // the degree check wins when both rules fail, and the row after shows 9996 + 3 + 1 = 10000 is
    // still accepted.
    QTest::newRow("one knot too many") << 9997 << 3 << "unsupported number of knots: 10001 > 10000";
    QTest::newRow("degree checked before knots") << 20000 << 20000 << "degree (20000) >= num(control_points) (20000)";
    QTest::newRow("exactly 10000 knots") << 9996 << 3 << QString();
    QTest::newRow("one point, degree 0") << 1 << 0 << QString();
    QTest::newRow("two points, degree 1") << 2 << 1 << QString();
}

void TestSpline::refusals()
{
    QFETCH(int, count);
    QFETCH(int, degree);
    QFETCH(QString, error);

    const auto points = randomPoints(static_cast<std::size_t>(count), 2);
    const auto p = static_cast<std::size_t>(degree);
    // Both knot types must give the same verdict and the same text for each row.
    for (KnotType type : {KnotType::Clamped, KnotType::Opened}) {
        QString thrown;
        try {
            // When construction succeeds nothing is caught, thrown stays empty, and it matches the
            // empty error of the accepted rows.
            BSpline2D spline(points, p, type);
        } catch (const vx::BSplineError &e) {
            thrown = QString::fromStdString(e.what());
        }
        QCOMPARE(thrown, error);

        // The sentinel shows that tryCreate leaves the error string alone when it succeeds and
        // overwrites it with the same text the constructor throws when it refuses.
        std::string reported = "untouched";
        const auto spline = BSpline2D::tryCreate(points, p, type, &reported);
        QCOMPARE(spline.has_value(), error.isEmpty());
        QCOMPARE(QString::fromStdString(reported), error.isEmpty() ? QString("untouched") : error);
    }
}

void TestSpline::evaluationMatchesBasisFunctions()
{
    QFETCH(int, count);
    QFETCH(int, degree);
    QFETCH(KnotType, type);

    const auto points = randomPoints(static_cast<std::size_t>(count), 3);
    const BSpline2D spline(points, static_cast<std::size_t>(degree), type);
    const auto &t = spline.knots();
    const auto p = static_cast<std::size_t>(degree);
    // Half-open basis functions vanish at the domain's end, so stop short of it.
    for (double f : {0.0, 0.05, 0.21, 0.5, 0.77, 0.999}) {
        // Parameters are placed relative to domainStart, so closed curves, whose domain lies
        // between inner knots, are sampled inside it too.
        const double u = spline.domainStart() + f * (spline.domainEnd() - spline.domainStart());
        Point expected;
        // The reference point is the sum of every control point weighted by its basis function
        // from the independent recursion above.
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double b = basis(t, i, p, u);
            expected.x += b * points[i].x;
            expected.y += b * points[i].y;
        }
        const Point actual = spline.evaluate(u);
        QVERIFY2(distance(actual, expected) < 1e-9, describe(actual) + " vs " + describe(expected) + " at u "
                                                        + QByteArray::number(u));
    }
}

void TestSpline::evaluationOutsideDomain()
{
    const auto points = randomPoints(6, 4);
    const BSpline2D clamped(points, 3, KnotType::Clamped);
    // The ends of a clamped curve are its end control points, exactly.
    QCOMPARE(clamped.evaluate(0.0), points.front());
    QCOMPARE(clamped.evaluate(1.0), points.back());
    // Parameters before the start or past the end give the end points, and NaN gives the start
    // point, so evaluate never reaches past the control points.
    QCOMPARE(clamped.evaluate(-3.0), points.front());
    QCOMPARE(clamped.evaluate(7.0), points.back());
    QCOMPARE(clamped.evaluate(std::nan("")), points.front());

    const BSpline2D opened(points, 3, KnotType::Opened);
    // For the closed curve, 0 and 1 lie outside its inner-knot domain and must evaluate as the
    // domain's own ends.
    QCOMPARE(opened.evaluate(0.0), opened.evaluate(opened.domainStart()));
    QCOMPARE(opened.evaluate(1.0), opened.evaluate(opened.domainEnd()));
}

// Each segment, evaluated by de Casteljau, must trace the curve over its
// knot span; consecutive segments must join exactly.
void TestSpline::bezierMatchesEvaluation()
{
    QFETCH(int, count);
    QFETCH(int, degree);
    QFETCH(KnotType, type);

    const auto p = static_cast<std::size_t>(degree);
    const BSpline2D spline(randomPoints(static_cast<std::size_t>(count), 5), p, type);
    const auto segments = spline.toBeziers();
    // One segment is produced per knot span inside the domain. For example, 12 points at degree 3
    // give 9 segments.
    QCOMPARE(segments.size(), static_cast<std::size_t>(count - degree));

    const auto &t = spline.knots();
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const auto &points = segments[s].points;
        QCOMPARE(points.size(), p + 1);
        // Segment s covers the knot span [t[p + s], t[p + s + 1]], so it starts at the domain's
        // start when s is 0.
        const double a = t[p + s];
        const double b = t[p + s + 1];
        for (double f : {0.0, 0.3, 0.5, 0.7, 1.0}) {
            const Point onSegment = deCasteljau(points, f);
            // Degree 0 is a step function: its right end belongs to the next step.
            const double u = p == 0 && f == 1.0 ? a + 0.999 * (b - a) : a + f * (b - a);
            const Point onCurve = spline.evaluate(u);
            QVERIFY2(distance(onSegment, onCurve) < 1e-9,
                     "segment " + QByteArray::number(int(s)) + " at " + QByteArray::number(f) + ": "
                         + describe(onSegment) + " vs " + describe(onCurve));
        }
        // Degree-0 segments are single points of separate steps, so joins are checked only from
        // degree 1 up.
        if (p > 0 && s > 0)
            QCOMPARE(points.front(), segments[s - 1].points.back());
    }
    QCOMPARE(segments.front().points.front(), spline.evaluate(spline.domainStart()));
    if (p > 0)
        QCOMPARE(segments.back().points.back(), spline.evaluate(spline.domainEnd()));
}

// Known curves with their Bézier points worked out by hand. Closed curves are
// built the way spline elements build them.
void TestSpline::bezierShapes_data()
{
    QTest::addColumn<QVector<QPointF>>("controlPoints");
    QTest::addColumn<int>("degree");
    QTest::addColumn<KnotType>("type");
    QTest::addColumn<QVector<QVector<QPointF>>>("expected");
    // Each row carries its own tolerance, because closed rows inherit the rounding of
    // single-precision knots.
    QTest::addColumn<double>("tolerance");

    QTest::newRow("open 2 points: a straight segment")
        << QVector<QPointF>{{0, 0}, {30, 40}} << 1 << KnotType::Clamped
        << QVector<QVector<QPointF>>{{{0, 0}, {30, 40}}} << 1e-12;
    QTest::newRow("open 3 points: one quadratic")
        << QVector<QPointF>{{0, 0}, {10, 20}, {20, 0}} << 2 << KnotType::Clamped
        << QVector<QVector<QPointF>>{{{0, 0}, {10, 20}, {20, 0}}} << 1e-12;
    QTest::newRow("open 4 points: the cubic of the points")
        << QVector<QPointF>{{0, 0}, {10, 20}, {30, 20}, {40, 0}} << 3 << KnotType::Clamped
        << QVector<QVector<QPointF>>{{{0, 0}, {10, 20}, {30, 20}, {40, 0}}} << 1e-12;
    QTest::newRow("open degree 5 over 6 points: one Bézier curve")
        << QVector<QPointF>{{0, 0}, {1, 5}, {2, -5}, {3, 5}, {4, -5}, {5, 0}} << 5 << KnotType::Clamped
        << QVector<QVector<QPointF>>{{{0, 0}, {1, 5}, {2, -5}, {3, 5}, {4, -5}, {5, 0}}} << 1e-12;
    // Inner knot 1/2: split at the middle (Boehm by hand).
    QTest::newRow("open 5 points: two cubics")
        << QVector<QPointF>{{0, 0}, {20, 0}, {40, 40}, {60, 0}, {80, 0}} << 3 << KnotType::Clamped
        << QVector<QVector<QPointF>>{{{0, 0}, {20, 0}, {30, 20}, {40, 20}},
                                     {{40, 20}, {50, 20}, {60, 0}, {80, 0}}}
        << 1e-12;
    // Uniform cubic pieces: (a+4b+c)/6, (2b+c)/3, (b+2c)/3, (b+4c+d)/6. Single
    // precision knots are not exactly uniform, hence the looser tolerance.
    QTest::newRow("closed 3 points: three cubics through (40, 10)")
        << QVector<QPointF>{{0, 0}, {60, 0}, {0, 60}, {0, 0}, {60, 0}, {0, 60}} << 3 << KnotType::Opened
        << QVector<QVector<QPointF>>{{{40, 10}, {40, 20}, {20, 40}, {10, 40}},
                                     {{10, 40}, {0, 40}, {0, 20}, {10, 10}},
                                     {{10, 10}, {20, 0}, {40, 0}, {40, 10}}}
        << 1e-4;
    // Five control points at degree 1 give N − p = 4 linear segments, each joining consecutive
    // control points.
    QTest::newRow("closed 2 points: straight there and back")
        << QVector<QPointF>{{0, 0}, {50, 10}, {0, 0}, {50, 10}, {0, 0}} << 1 << KnotType::Opened
        << QVector<QVector<QPointF>>{{{0, 0}, {50, 10}}, {{50, 10}, {0, 0}}, {{0, 0}, {50, 10}}, {{50, 10}, {0, 0}}}
        << 1e-12;
}

void TestSpline::bezierShapes()
{
    QFETCH(QVector<QPointF>, controlPoints);
    QFETCH(int, degree);
    QFETCH(KnotType, type);
    QFETCH(QVector<QVector<QPointF>>, expected);
    QFETCH(double, tolerance);

    const BSpline2D spline(toPoints(controlPoints), static_cast<std::size_t>(degree), type);
    const auto segments = spline.toBeziers();
    // The segment count and every point count must match before any points are compared.
    QCOMPARE(segments.size(), static_cast<std::size_t>(expected.size()));
    for (int s = 0; s < expected.size(); ++s) {
        const auto want = toPoints(expected[s]);
        const auto &got = segments[static_cast<std::size_t>(s)].points;
        QCOMPARE(got.size(), want.size());
        for (std::size_t j = 0; j < want.size(); ++j)
            QVERIFY2(distance(got[j], want[j]) < tolerance, "segment " + QByteArray::number(s) + " point "
                                                                + QByteArray::number(int(j)) + ": " + describe(got[j]));
    }
}

void TestSpline::sampling_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("degree");
    QTest::addColumn<KnotType>("type");
    QTest::addColumn<int>("granularity");
    QTest::addColumn<int>("samples");

    // A positive granularity g gives N · g samples: 10 points with g = 2 give 20, and closed 7
    // points with g = 3 give 21. Zero or a negative value instead gives 30 per span, (N − p) · 30:
    // 10 points at degree 3 give 7 · 30 = 210.
    QTest::newRow("10 points, granularity 2") << 10 << 3 << KnotType::Clamped << 2 << 20;
    QTest::newRow("10 points, granularity 0: (N - p) * 30") << 10 << 3 << KnotType::Clamped << 0 << 210;
    QTest::newRow("negative granularity as 0") << 10 << 3 << KnotType::Clamped << -4 << 210;
    QTest::newRow("4 points, granularity 1") << 4 << 3 << KnotType::Clamped << 1 << 4;
    QTest::newRow("straight line, granularity 0") << 2 << 1 << KnotType::Clamped << 0 << 30;
    QTest::newRow("closed 4 points, granularity 3") << 7 << 3 << KnotType::Opened << 3 << 21;
    QTest::newRow("closed 3 points, granularity 0") << 6 << 3 << KnotType::Opened << 0 << 90;
    QTest::newRow("one sample") << 1 << 0 << KnotType::Clamped << 1 << 1;
}

void TestSpline::sampling()
{
    QFETCH(int, count);
    QFETCH(int, degree);
    QFETCH(KnotType, type);
    QFETCH(int, granularity);
    QFETCH(int, samples);

    auto points = randomPoints(static_cast<std::size_t>(count), 6);
    // The count stays the same: the first count − 3 random points are kept and then their first
    // three are appended, so 7 becomes 4 distinct points plus 3 repeats.
    if (type == KnotType::Opened) // closes the curve as a closed spline element does
        points = closedControlPoints(std::vector<Point>(points.begin(), points.end() - 3));
    const BSpline2D spline(points, static_cast<std::size_t>(degree), type);
    QCOMPARE(spline.sampleCount(granularity), static_cast<std::size_t>(samples));
    const auto polyline = spline.sample(granularity);
    QCOMPARE(polyline.size(), static_cast<std::size_t>(samples));

    // Exactly on the domain's ends; the ends of a clamped curve are its end
    // control points, those of a closed one meet.
    QCOMPARE(polyline.front(), spline.evaluate(spline.domainStart()));
    // A single sample can only be the start of the domain.
    QCOMPARE(polyline.back(), samples == 1 ? spline.evaluate(spline.domainStart()) : spline.evaluate(spline.domainEnd()));
    if (type == KnotType::Clamped) {
        QCOMPARE(polyline.front(), points.front());
        if (samples > 1)
            QCOMPARE(polyline.back(), points.back());
    } else {
        // The closed ends meet only within 1e-4, because the knots are not exactly uniform in
        // single precision.
        QVERIFY(distance(polyline.front(), polyline.back()) < 1e-4);
    }

    // Evenly spread parameters.
    const double start = spline.domainStart();
    // Samples sit at equal steps of (end − start) / (samples − 1), so the last one lands exactly
    // on the domain's end; with one sample the step is 0.
    const double step = samples > 1 ? (spline.domainEnd() - start) / (samples - 1) : 0.0;
    for (int j = 0; j < samples; ++j) {
        const Point expected = spline.evaluate(start + step * j);
        QVERIFY2(distance(polyline[static_cast<std::size_t>(j)], expected) < 1e-9,
                 "sample " + QByteArray::number(j) + ": " + describe(polyline[static_cast<std::size_t>(j)]));
    }
}

// The test builds a core application only, because the spline module needs no windows or display.
QTEST_GUILESS_MAIN(TestSpline)
#include "tst_spline.moc"
