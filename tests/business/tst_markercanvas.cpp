// The marker stitching's board transform and canvas warp on plain data:
// known transforms recovered from marker corners, the weight mask, which
// canvas pixels a frame may take, and degenerate transforms.
#include <QtTest>
#include <opencv2/imgproc.hpp>

#include "Business/BoardTransform.h"
#include "Business/Homography.h"
#include "Business/MarkerCanvas.h"
#include "TestMain.h"

namespace {

using Homography = std::vector<double>;

// The corners of markers of side 80 at the given top-left positions, in the
// order detection reports them.
std::vector<cv::Point2f> markerCorners(const std::vector<cv::Point2f> &topLefts)
{
    std::vector<cv::Point2f> corners;
    for (const cv::Point2f &p : topLefts)
        for (const cv::Point2f &d : {cv::Point2f(0, 0), cv::Point2f(80, 0), cv::Point2f(80, 80), cv::Point2f(0, 80)})
            corners.push_back(p + d);
    return corners;
}

std::vector<cv::Point2f> mapped(const Homography &h, const std::vector<cv::Point2f> &points)
{
    std::vector<cv::Point2f> out;
    for (const cv::Point2f &p : points)
        out.push_back(transformPoint(h, p));
    return out;
}

double largestDistance(const std::vector<cv::Point2f> &a, const std::vector<cv::Point2f> &b)
{
    double largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, double(cv::norm(a[i] - b[i])));
    return largest;
}

bool noStop() { return false; }

// Runs every row of the frame's box, as the run's row tasks do.
void warpAll(const cv::Mat &frame, const cv::Mat &mask, cv::Mat &canvas, cv::Mat &weights, const Homography &t, int a)
{
    const MarkerWarpBox box = markerWarpBox(frame.cols, frame.rows, t, a, canvas.size());
    if (!box.valid)
        return;
    const Homography inverse = invertHomography(t);
    for (int y = box.minY; y < box.maxY; ++y)
        warpMarkerCanvasRow(y, box, inverse, frame, mask, canvas, weights, noStop);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<double>)

class TestMarkerCanvas : public QObject {
    Q_OBJECT

private slots:
    void transformRecovered_data()
    {
        QTest::addColumn<std::vector<double>>("truth");
        QTest::newRow("identity") << Homography{1, 0, 0, 0, 1, 0, 0, 0, 1};
        QTest::newRow("shift") << Homography{1, 0, -35, 0, 1, 120, 0, 0, 1};
        QTest::newRow("scale 2") << Homography{2, 0, 0, 0, 2, 0, 0, 0, 1};
        QTest::newRow("rotation and shift") << Homography{0.96, -0.28, 40, 0.28, 0.96, -10, 0, 0, 1};
        QTest::newRow("mild perspective") << Homography{1.1, 0.05, 12, -0.03, 0.95, 7, 1e-4, -5e-5, 1};
    }

    // Frame corners made from template corners through the inverse of a
    // known transform give that transform back, from one marker or several.
    void transformRecovered()
    {
        QFETCH(std::vector<double>, truth);
        const std::vector<cv::Point2f> templateCorners = markerCorners({{100, 100}, {400, 250}, {150, 420}});
        const std::vector<cv::Point2f> frameCorners = mapped(invertHomography(truth), templateCorners);

        for (const std::size_t markers : {std::size_t(1), std::size_t(3)}) {
            const std::vector<cv::Point2f> f(frameCorners.begin(), frameCorners.begin() + 4 * markers);
            const std::vector<cv::Point2f> t(templateCorners.begin(), templateCorners.begin() + 4 * markers);
            const Homography h = estimateBoardTransform(f, t);
            QCOMPARE(h.size(), std::size_t(9));
            QCOMPARE(h[8], 1.0);
            QVERIFY2(largestDistance(mapped(h, f), t) < 1e-3, qPrintable(QString::number(largestDistance(mapped(h, f), t))));
            for (int i = 0; i < 9; ++i)
                QVERIFY2(std::abs(h[i] - truth[i]) <= 1e-4 * std::max(1.0, std::abs(truth[i])),
                         qPrintable(QString("h%1 = %2, expected %3").arg(i + 1).arg(h[i]).arg(truth[i])));
        }
    }

    void pairOrderDoesNotMatter()
    {
        const Homography truth{1.05, 0.02, -30, -0.01, 0.98, 44, 2e-5, 1e-5, 1};
        std::vector<cv::Point2f> t = markerCorners({{50, 60}, {300, 80}, {120, 330}});
        std::vector<cv::Point2f> f = mapped(invertHomography(truth), t);
        const Homography forward = estimateBoardTransform(f, t);
        std::reverse(t.begin(), t.end());
        std::reverse(f.begin(), f.end());
        const Homography backward = estimateBoardTransform(f, t);
        for (int i = 0; i < 9; ++i)
            QVERIFY(std::abs(forward[i] - backward[i]) <= 1e-6 * std::max(1.0, std::abs(forward[i])));
    }

    void misplacedMarker_data()
    {
        QTest::addColumn<int>("shifted");     // marker detected off its place, -1 none
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("every marker agrees") << -1 << QPointF();
        QTest::newRow("edge marker 10 px off") << 0 << QPointF(10, 0);
        QTest::newRow("edge marker 9 px off diagonally") << 5 << QPointF(-6.4, 6.4);
    }

    // Six markers over a 640 x 480 frame under a mild perspective, detected
    // with some noise; one of them may be found several pixels off. The
    // frame's transform moves its corners by under a pixel; when every
    // marker agrees, the plain fit over all pairs is kept as it is.
    void misplacedMarker()
    {
        QFETCH(int, shifted);
        QFETCH(QPointF, offset);
        const Homography truth{1.02, 0.03, 210, -0.02, 0.99, 140, 4e-5, -3e-5, 1};
        std::vector<cv::Point2f> f = markerCorners({{10, 10}, {280, 20}, {550, 15}, {15, 390}, {290, 380}, {545, 395}});
        std::vector<cv::Point2f> t = mapped(truth, f);
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] += cv::Point2f(0.3f * float((i * 7) % 3) - 0.3f, 0.25f * float((i * 5) % 3) - 0.25f);
        if (shifted >= 0)
            for (std::size_t k = 0; k < 4; ++k)
                f[std::size_t(shifted) * 4 + k] += cv::Point2f(float(offset.x()), float(offset.y()));

        const Homography plain = estimateBoardTransform(f, t);
        const Homography robust = estimateRobustBoardTransform(f, t, 4);
        const std::vector<cv::Point2f> frame{{0, 0}, {640, 0}, {640, 480}, {0, 480}, {320, 240}};
        if (shifted < 0) {
            QCOMPARE(robust, plain);
            return;
        }
        // The fixture's marker does drag the plain fit.
        QVERIFY2(largestDistance(mapped(plain, frame), mapped(truth, frame)) > 2.0,
                 qPrintable(QString::number(largestDistance(mapped(plain, frame), mapped(truth, frame)))));
        const double moved = largestDistance(mapped(robust, frame), mapped(truth, frame));
        QVERIFY2(moved < 1.0, qPrintable(QString::number(moved)));
    }

    void degenerateCornerSets()
    {
        QVERIFY(estimateBoardTransform({}, {}).empty());
        QVERIFY(estimateBoardTransform({{1, 1}}, {}).empty());
        // Every point on one vertical line: no spread in x to normalise by.
        const Homography flat = estimateBoardTransform({{5, 0}, {5, 1}, {5, 2}, {5, 3}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        QVERIFY(!isFiniteHomography(flat));
        // Such a transform covers no canvas box, so no frame pixel is cast from it.
        QVERIFY(!markerWarpBox(640, 480, flat, 260, {2770, 1900}).valid);
    }

    void weightMask()
    {
        const cv::Mat mask = createMarkerWeightMask(640, 480);
        QCOMPARE(mask.type(), CV_8UC1);
        QCOMPARE(mask.size(), cv::Size(640, 480));
        QCOMPARE(int(mask.at<uchar>(240, 320)), 255); // centre
        QCOMPARE(int(mask.at<uchar>(0, 0)), 1);       // outside the circle: 255 / r
        QCOMPARE(int(mask.at<uchar>(240, 80)), 0);    // on the circle
        QVERIFY(mask.at<uchar>(240, 200) > mask.at<uchar>(240, 120));
    }

    // Identity transform, window half-size 260 on a 640 x 480 frame: the box
    // is columns 60..579 and rows -20..499; only rows 0..479 lie in the frame.
    void identityWarpTakesTheWindow()
    {
        const cv::Mat frame(480, 640, CV_8UC3, cv::Scalar(10, 200, 30));
        const cv::Mat mask = createMarkerWeightMask(640, 480);
        cv::Mat canvas = cv::Mat::zeros(1900, 2770, CV_8UC3);
        cv::Mat weights = cv::Mat::zeros(1900, 2770, CV_8UC1);
        const Homography identity{1, 0, 0, 0, 1, 0, 0, 0, 1};

        const MarkerWarpBox box = markerWarpBox(640, 480, identity, 260, canvas.size());
        QVERIFY(box.valid);
        QCOMPARE(box.minX, 60);
        QCOMPARE(box.maxX, 580);
        QCOMPARE(box.minY, 0); // -20, limited to the canvas
        QCOMPARE(box.maxY, 500);

        warpAll(frame, mask, canvas, weights, identity, 260);
        const cv::Rect window(60, 0, 520, 480);
        QCOMPARE(cv::countNonZero(weights), cv::countNonZero(mask(window)));
        QCOMPARE(cv::countNonZero(weights(window)), cv::countNonZero(weights));
        cv::Mat expected = cv::Mat::zeros(canvas.size(), CV_8UC3);
        frame(window).copyTo(expected(window), mask(window) > 0);
        QCOMPARE(cv::norm(canvas, expected, cv::NORM_INF), 0.0);

        // The same frame again changes nothing: equal weights keep the pixel.
        const cv::Mat canvasBefore = canvas.clone(), weightsBefore = weights.clone();
        const cv::Mat other(480, 640, CV_8UC3, cv::Scalar(255, 255, 255));
        warpAll(other, mask, canvas, weights, identity, 260);
        QCOMPARE(cv::norm(canvas, canvasBefore, cv::NORM_INF), 0.0);
        QCOMPARE(cv::norm(weights, weightsBefore, cv::NORM_INF), 0.0);
    }

    void higherWeightWins()
    {
        const cv::Mat mask = createMarkerWeightMask(640, 480);
        cv::Mat canvas = cv::Mat::zeros(1000, 1400, CV_8UC3);
        cv::Mat weights = cv::Mat::zeros(1000, 1400, CV_8UC1);
        const cv::Mat first(480, 640, CV_8UC3, cv::Scalar(255, 0, 0));
        const cv::Mat second(480, 640, CV_8UC3, cv::Scalar(0, 0, 255));
        warpAll(first, mask, canvas, weights, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 200);
        warpAll(second, mask, canvas, weights, {1, 0, 200, 0, 1, 0, 0, 0, 1}, 200);
        // Column 420 lies nearer the second frame's centre (520) than the
        // first's (320); column 300 nearer the first's.
        QCOMPARE(canvas.at<cv::Vec3b>(240, 300), cv::Vec3b(255, 0, 0));
        QCOMPARE(canvas.at<cv::Vec3b>(240, 440), cv::Vec3b(0, 0, 255));
        QCOMPARE(int(weights.at<uchar>(240, 520)), 255);
    }

    void degenerateWarps_data()
    {
        QTest::addColumn<std::vector<double>>("transform");
        QTest::addColumn<int>("halfSize");
        const double nan = std::nan("");
        QTest::newRow("window of size 0") << Homography{1, 0, 0, 0, 1, 0, 0, 0, 1} << 0;
        QTest::newRow("not a number") << Homography(9, nan) << 260;
        QTest::newRow("infinite shift") << Homography{1, 0, INFINITY, 0, 1, 0, 0, 0, 1} << 260;
        QTest::newRow("box wholly outside the canvas") << Homography{1, 0, 5000, 0, 1, 0, 0, 0, 1} << 260;
        QTest::newRow("box past int") << Homography{1e30, 0, 0, 0, 1e30, 0, 0, 0, 1} << 260;
        // A board of 3e38 px on a 2000 px canvas: its markers, side 5000,
        // shrink to 3e-32 px. The fit is finite, but its inverse takes the
        // whole canvas from one frame pixel.
        const double scale = 2000.0 / 3e38;
        std::vector<cv::Point2f> board;
        for (const cv::Point2f &p : {cv::Point2f(10, 20), {9000, 20}, {10, 9000}, {9000, 9000}})
            for (const cv::Point2f &d : {cv::Point2f(0, 0), {5000, 0}, {5000, 5000}, {0, 5000}})
                board.emplace_back(float(scale * (p.x + d.x)), float(scale * (p.y + d.y)));
        QTest::newRow("fit to markers far below a pixel")
            << estimateRobustBoardTransform(markerCorners({{128, 87}, {408, 84}, {119, 377}, {404, 343}}), board, 4)
            << 260;
    }

    // Nothing written, and at once: no row task for a box that the cast of
    // a non-finite or huge value would make.
    void degenerateWarps()
    {
        QFETCH(std::vector<double>, transform);
        QFETCH(int, halfSize);
        const cv::Mat frame(480, 640, CV_8UC3, cv::Scalar::all(90));
        const cv::Mat mask = createMarkerWeightMask(640, 480);
        cv::Mat canvas = cv::Mat::zeros(1900, 2770, CV_8UC3);
        cv::Mat weights = cv::Mat::zeros(1900, 2770, CV_8UC1);
        QElapsedTimer clock;
        clock.start();
        warpAll(frame, mask, canvas, weights, transform, halfSize);
        // A bound that only a runaway loop misses, however loaded the computer.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(cv::countNonZero(weights), 0);
    }

    void stopEndsRow()
    {
        const cv::Mat frame(480, 640, CV_8UC3, cv::Scalar::all(90));
        const cv::Mat mask = createMarkerWeightMask(640, 480);
        cv::Mat canvas = cv::Mat::zeros(480, 640, CV_8UC3);
        cv::Mat weights = cv::Mat::zeros(480, 640, CV_8UC1);
        const Homography identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
        const MarkerWarpBox box = markerWarpBox(640, 480, identity, 200, canvas.size());
        int asked = 0;
        warpMarkerCanvasRow(240, box, identity, frame, mask, canvas, weights, [&asked] { return ++asked >= 1; });
        QCOMPARE(asked, 1);
        QCOMPARE(cv::countNonZero(weights.row(240)), 0);
        // Not stopped: the whole row, asked once, not per pixel.
        asked = 0;
        warpMarkerCanvasRow(240, box, identity, frame, mask, canvas, weights, [&asked] { return ++asked > 1; });
        QCOMPARE(asked, 1);
        QCOMPARE(cv::countNonZero(weights.row(240)), box.maxX - box.minX);
    }

    void colourMaps()
    {
        // No frame processed: both pictures from an all-zero map, one colour each.
        cv::Mat empty = cv::Mat::zeros(40, 60, CV_8UC1);
        cv::Mat turbo, bone;
        createMarkerWeightColorMaps(empty, turbo, bone);
        QCOMPARE(turbo.type(), CV_8UC3);
        QCOMPARE(bone.size(), cv::Size(60, 40));
        for (const cv::Mat &picture : {turbo, bone}) {
            std::vector<cv::Mat> channels;
            cv::split(picture, channels);
            for (const cv::Mat &c : channels) {
                double low = 0, high = 0;
                cv::minMaxLoc(c, &low, &high);
                QCOMPARE(low, high);
            }
        }

        // Empty pixels take the smallest weight, in the map itself.
        cv::Mat weights = cv::Mat::zeros(2, 3, CV_8UC1);
        weights.at<uchar>(0, 0) = 40;
        weights.at<uchar>(1, 2) = 200;
        createMarkerWeightColorMaps(weights, turbo, bone);
        QCOMPARE(int(weights.at<uchar>(0, 1)), 0);
        QCOMPARE(int(weights.at<uchar>(0, 0)), 0);
        QCOMPARE(int(weights.at<uchar>(1, 2)), 255);
        QVERIFY(turbo.at<cv::Vec3b>(1, 2) != turbo.at<cv::Vec3b>(0, 0));
    }
};

VX_REGISTER_TEST(TestMarkerCanvas)
#include "tst_markercanvas.moc"
