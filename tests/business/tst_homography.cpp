// Homography helpers and our RANSAC on synthetic correspondences with known
// homographies, including the samples that cannot define one.
#include <cmath>
#include <opencv2/core.hpp>
#include <random>

#include "Business/BusinessHomographyRansac.h"
#include "Business/Homography.h"
#include "TestMain.h"

using Homography = std::vector<double>;
using Points = std::vector<cv::Point2f>;
// Registering both vector types lets the QtTest data columns below hold them, through addColumn
// and QFETCH.
Q_DECLARE_METATYPE(Homography)
Q_DECLARE_METATYPE(Points)

namespace {
// A perspective homography with h9 = 1, typical of a tilted photograph.
const Homography kPerspective{1.05, 0.08, -40.0, -0.06, 0.97, 25.0, 1.2e-4, -0.8e-4, 1.0};

// Points spread uniformly over a 640 by 480 picture rather than on a grid; a fixed seed gives the
// same points on every run, so each case is repeatable.
std::vector<cv::Point2f> gridPoints(int count, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> x(0.f, 640.f), y(0.f, 480.f);
    std::vector<cv::Point2f> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(x(engine), y(engine));
    return points;
}

// The exact images of the points under h, so correspondences carry no error until a test adds
// noise or outliers.
std::vector<cv::Point2f> mapped(const Homography &h, const std::vector<cv::Point2f> &points)
{
    std::vector<cv::Point2f> out;
    for (const cv::Point2f &p : points)
        out.push_back(transformPoint(h, p));
    return out;
}

// Each entry may be off by the tolerance times its own size when that exceeds 1, otherwise by the
// tolerance alone: with 1e-9, expected -40.0 allows 4e-8, expected 1.2e-4 allows 1e-9.
void compareHomographies(const Homography &actual, const Homography &expected, double tolerance)
{
    QCOMPARE(actual.size(), size_t(9));
    for (size_t i = 0; i < 9; ++i)
        QVERIFY2(std::abs(actual[i] - expected[i]) <= tolerance * std::max(1.0, std::abs(expected[i])),
                 qPrintable(QString("h%1: %2 instead of %3").arg(i + 1).arg(actual[i]).arg(expected[i])));
}
} // namespace

class TestHomography : public QObject {
    Q_OBJECT
private slots:
    void transformPointDividesByW_data();
    void transformPointDividesByW();
    void invertHomography_data();
    void invertHomography();
    void invertOfSingularIsNotFinite();
    void computeHomographyRecoversKnownMatrix_data();
    void computeHomographyRecoversKnownMatrix();
    void computeHomographyRefusesDegenerateSamples_data();
    void computeHomographyRefusesDegenerateSamples();
    void ransacFindsModelDespiteOutliers();
    void ransacRefitAveragesOutPointNoise();
    void ransacOnDegenerateDataFindsNothing_data();
    void ransacOnDegenerateDataFindsNothing();
};

void TestHomography::transformPointDividesByW_data()
{
    QTest::addColumn<Homography>("h");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("identity") << Homography{1, 0, 0, 0, 1, 0, 0, 0, 1} << QPointF(3, 4) << QPointF(3, 4);
    QTest::newRow("shift") << Homography{1, 0, -5, 0, 1, 7, 0, 0, 1} << QPointF(3, 4) << QPointF(-2, 11);
    // A third row of 2 makes w = 2 for every point, halving both coordinates: (3, 4) becomes (1.5,
    // 2).
    QTest::newRow("w = 2") << Homography{1, 0, 0, 0, 1, 0, 0, 0, 2} << QPointF(3, 4) << QPointF(1.5, 2);
    // Here w = 0.5 * 2 + 1 = 2, so (2, 4) becomes (1, 2); in the next row x = 2 * 3 + 1 = 7 and y
    // = 3 * 4 + 1 = 13 are kept undivided.
    QTest::newRow("perspective") << Homography{1, 0, 0, 0, 1, 0, 0.5, 0, 1} << QPointF(2, 4) << QPointF(1, 2);
    // A zero denominator is taken as 1 instead of dividing by zero.
    QTest::newRow("w exactly 0") << Homography{2, 0, 1, 0, 3, 1, 0, 0, 0} << QPointF(3, 4) << QPointF(7, 13);
}

void TestHomography::transformPointDividesByW()
{
    QFETCH(Homography, h);
    QFETCH(QPointF, point);
    QFETCH(QPointF, expected);
    const cv::Point2f result = transformPoint(h, cv::Point2f(float(point.x()), float(point.y())));
    QCOMPARE(result.x, float(expected.x()));
    QCOMPARE(result.y, float(expected.y()));
}

void TestHomography::invertHomography_data()
{
    QTest::addColumn<Homography>("h");
    QTest::addColumn<Homography>("expected");
    QTest::newRow("identity") << Homography{1, 0, 0, 0, 1, 0, 0, 0, 1} << Homography{1, 0, 0, 0, 1, 0, 0, 0, 1};
    QTest::newRow("scale 2") << Homography{2, 0, 0, 0, 2, 0, 0, 0, 1} << Homography{0.5, 0, 0, 0, 0.5, 0, 0, 0, 1};
    QTest::newRow("shift") << Homography{1, 0, 10, 0, 1, -4, 0, 0, 1} << Homography{1, 0, -10, 0, 1, 4, 0, 0, 1};
    // Input that is not nine values must come back empty; an empty expected value marks such a row
    // in the test body.
    QTest::newRow("not nine values") << Homography{1, 0, 0} << Homography{};
    QTest::newRow("empty") << Homography{} << Homography{};
}

void TestHomography::invertHomography()
{
    QFETCH(Homography, h);
    QFETCH(Homography, expected);
    const Homography inverse = ::invertHomography(h);
    // Refusing rows stop here, so the perspective round trip below runs only after a valid
    // inversion.
    if (expected.empty()) {
        QVERIFY(inverse.empty());
        return;
    }
    compareHomographies(inverse, expected, 1e-12);
    // Round trip through a perspective matrix, h9 normalised to 1.
    const Homography back = ::invertHomography(::invertHomography(kPerspective));
    compareHomographies(back, kPerspective, 1e-9);
}

void TestHomography::invertOfSingularIsNotFinite()
{
    // The second row is twice the first, so the determinant is zero and no finite inverse exists.
    const Homography singular{1, 2, 3, 2, 4, 6, 0, 0, 1};
    QVERIFY(!isFiniteHomography(::invertHomography(singular)));
    QVERIFY(isFiniteHomography(::invertHomography(kPerspective)));
}

void TestHomography::computeHomographyRecoversKnownMatrix_data()
{
    QTest::addColumn<Homography>("h");
    QTest::addColumn<int>("points");
    QTest::newRow("shift, four points") << Homography{1, 0, -200, 0, 1, -120, 0, 0, 1} << 4;
    QTest::newRow("perspective, four points") << kPerspective << 4;
    QTest::newRow("perspective, forty points") << kPerspective << 40;
}

void TestHomography::computeHomographyRecoversKnownMatrix()
{
    QFETCH(Homography, h);
    QFETCH(int, points);
    // Fitted from seed 7 and checked at points from seed 11, so agreement is tested away from the
    // points the fit used.
    const std::vector<cv::Point2f> src = gridPoints(points, 7);
    const Homography found = computeHomography(src, mapped(h, src));
    // The result is normalised so that h9 is exactly 1, as in kPerspective.
    QCOMPARE(found[8], 1.0);
    // Single-precision input points bound the agreement.
    for (const cv::Point2f &p : gridPoints(50, 11)) {
        const cv::Point2f a = transformPoint(found, p), b = transformPoint(h, p);
        QVERIFY(std::hypot(a.x - b.x, a.y - b.y) < 0.01);
    }
}

void TestHomography::computeHomographyRefusesDegenerateSamples_data()
{
    QTest::addColumn<Points>("src");
    QTest::addColumn<Points>("dst");
    const Points good{{0, 0}, {100, 0}, {100, 80}, {0, 80}};
    // Four equal source points span no quadrilateral, so no homography is defined.
    QTest::newRow("one point four times") << Points(4, cv::Point2f(5, 5)) << good;
    // All four sources have x = 3 and lie on one line; the next row puts the destinations on y =
    // 9.
    QTest::newRow("source on one vertical line") << Points{{3, 0}, {3, 10}, {3, 20}, {3, 30}} << good;
    QTest::newRow("destination on one horizontal line") << good << Points{{0, 9}, {10, 9}, {20, 9}, {30, 9}};
    QTest::newRow("fewer than four") << Points{{0, 0}, {1, 0}, {0, 1}} << Points{{0, 0}, {1, 0}, {0, 1}};
    QTest::newRow("lengths differ") << good << Points{{0, 0}, {1, 0}, {0, 1}};
}

void TestHomography::computeHomographyRefusesDegenerateSamples()
{
    QFETCH(Points, src);
    QFETCH(Points, dst);
    QVERIFY(computeHomography(src, dst).empty());
}

void TestHomography::ransacFindsModelDespiteOutliers()
{
    // Outliers go to indices 0, 4, ..., 116, all within the 120 points.
    const int n = 120, outliers = 30;
    std::vector<cv::Point2f> first = gridPoints(n, 3);
    std::vector<cv::Point2f> other = mapped(kPerspective, first);
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> jump(40.f, 200.f);
    for (int i = 0; i < outliers; ++i)
        other[size_t(i * 4)] += cv::Point2f(jump(engine), -jump(engine));

    // With 30 outliers the count must be 120 - 30 - 4 = 86, so every true correspondence outside
    // the sample is found and no outlier is taken.
    const RansacHomographyResult result = findHomographyRansac(first, other, 6.0, 1234);
    // The best sample's own four points are not counted.
    QCOMPARE(result.inliers, n - outliers - 4);
    for (const cv::Point2f &p : gridPoints(50, 17)) {
        const cv::Point2f a = transformPoint(result.homography, p), b = transformPoint(kPerspective, p);
        QVERIFY(std::hypot(a.x - b.x, a.y - b.y) < 0.05);
    }
    // Its own engine: the same seed gives the same result, threads or not.
    QCOMPARE(findHomographyRansac(first, other, 6.0, 1234).homography, result.homography);
}

void TestHomography::ransacRefitAveragesOutPointNoise()
{
    // Key points are found to a fraction of a pixel; a model from four of
    // them alone is pixels off at the far corners of the picture.
    const int n = 150;
    const std::vector<cv::Point2f> first = gridPoints(n, 21);
    std::vector<cv::Point2f> other = mapped(kPerspective, first);
    std::mt19937 engine(8);
    // Gaussian noise of 0.7 px standard deviation on each axis, within the sub-pixel to pixel
    // range the comment above describes.
    std::normal_distribution<float> noise(0.f, 0.7f);
    for (cv::Point2f &p : other)
        p += cv::Point2f(noise(engine), noise(engine));
    const RansacHomographyResult result = findHomographyRansac(first, other, 6.0, 77, 2000);
    // Nearly all of the 150 noisy points, more than 140, must lie within 6 px of the model.
    QVERIFY(result.inliers > n - 10);
    // The picture's corners lie farthest from most points, where a model from four points errs
    // most; the refit must stay within 0.5 px there.
    for (const cv::Point2f corner : {cv::Point2f(0, 0), cv::Point2f(640, 0), cv::Point2f(0, 480), cv::Point2f(640, 480)}) {
        const cv::Point2f a = transformPoint(result.homography, corner), b = transformPoint(kPerspective, corner);
        QVERIFY2(std::hypot(a.x - b.x, a.y - b.y) < 0.5, qPrintable(QString::number(std::hypot(a.x - b.x, a.y - b.y))));
    }
}

void TestHomography::ransacOnDegenerateDataFindsNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("distance");
    // Kind 0 puts all 30 points at (4, 4); kind 1 puts them on y = 10 at x = 0, 3, ..., 87.
    QTest::newRow("all points equal") << 0 << 6.0;
    QTest::newRow("all points on one line") << 1 << 6.0;
    // Kind 2 uses ordinary scattered points with exact images, so only the non-positive inlier
    // distance can make the search find nothing.
    QTest::newRow("inlier distance 0") << 2 << 0.0;
    QTest::newRow("negative inlier distance") << 2 << -1.0;
}

void TestHomography::ransacOnDegenerateDataFindsNothing()
{
    QFETCH(int, kind);
    QFETCH(double, distance);
    std::vector<cv::Point2f> first;
    for (int i = 0; i < 30; ++i)
        first.push_back(kind == 0 ? cv::Point2f(4, 4) : kind == 1 ? cv::Point2f(3.f * i, 10) : gridPoints(30, 1)[size_t(i)]);
    const RansacHomographyResult result = findHomographyRansac(first, mapped(kPerspective, first), distance, 42, 500);
    QCOMPARE(result.inliers, 0);
    QVERIFY(result.homography.empty());
}

// Adds the class to the program's run list, so VX_TEST_MAIN runs it with the program's other
// classes.
VX_REGISTER_TEST(TestHomography)
#include "tst_homography.moc"
