// Weight maps and the blend rows on small pictures where every weight is
// known.
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "Business/BusinessStitchingBlend.h"
#include "Business/Homography.h"
#include "TestMain.h"

using Profile = std::vector<double>;
// Profile is an alias of std::vector<double>, so this one declaration lets QTest data columns hold
// both the expected profiles and the homographies in rowsMatchPlainLookup_data.
Q_DECLARE_METATYPE(Profile)

namespace {
// Row-major 3 x 3 identity, nine entries, used as the homography of any picture after the first.
const std::vector<double> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// One picture of 101 x 101 whose canvas is the picture itself.
StitchingBlendData singlePicture(const cv::Mat &picture)
{
    // Works for any picture size. No homography is added, because picture 0 is looked up on the
    // canvas directly.
    StitchingBlendData data;
    data.images = {picture};
    data.weightMatrices = {calculateWeightMatrix(picture.cols, picture.rows)};
    cv::Mat low, high;
    splitBands(picture, low, high);
    data.lowPassImages = {low};
    data.highPassImages = {high};
    return data;
}

// The output starts black because, as plainBlends mirrors, a row writes only the pixels whose best
// weight passes the threshold.
cv::Mat blendSingle(const StitchingBlendData &data, cv::Size size)
{
    cv::Mat out = cv::Mat::zeros(size, CV_8UC3);
    for (int y = 0; y < out.rows; ++y)
        blendSingleBandRow(data, out, y);
    return out;
}

cv::Mat blendTwo(const StitchingBlendData &data, cv::Size size, cv::Mat *lowOut = nullptr)
{
    // Not cleared: the rows must write every pixel themselves.
    cv::Mat low(size, CV_8UC3, cv::Scalar::all(77)), high(size, CV_16SC3, cv::Scalar::all(77)), out;
    for (int y = 0; y < low.rows; ++y)
        blendTwoBandsRow(data, low, high, y);
    // Adds the signed CV_16SC3 detail to the CV_8UC3 low band and saturates into 8 bits: low 100
    // with high -30 gives 70, and low 240 with high 40 gives 255.
    cv::add(low, high, out, cv::noArray(), CV_8U);
    // Lets a test inspect the mixed low band on its own.
    if (lowOut)
        *lowOut = low;
    return out;
}

// The lookup as plainly as it can be written: pixel by pixel, picture by
// picture, through transformPoint.
struct PlainLookup {
    // Integer pixel in picture k and the weight found there. The defaults, weight 0, stand for a
    // position outside the picture.
    int x = 0, y = 0;
    double weight = 0.0;
};
// Moves the canvas pixel by the offsets into picture 0's frame, then maps it through
// homographies[k - 1] for later pictures, because picture 0 has no homography.
PlainLookup plainLookUp(const StitchingBlendData &data, size_t k, int x, int y)
{
    cv::Point2f p(float(x + data.offsetX), float(y + data.offsetY));
    if (k > 0)
        p = transformPoint(data.homographies[k - 1], p);
    const cv::Mat &w = data.weightMatrices[k];
    // Written as a negation so that a NaN coordinate, which fails every comparison, counts as
    // outside. The lower bound -1 admits positions just left of 0, and the upper bound keeps
    // int(p.x) at most cols - 1.
    if (!(p.x > -1.0f && p.y > -1.0f && p.x < float(w.cols) && p.y < float(w.rows)))
        return {};
    // The cast truncates toward zero, so -0.5 becomes column 0 and 2.7 becomes column 2.
    const int px = int(p.x), py = int(p.y);
    return {px, py, w.at<double>(py, px)};
}

// Reference for both row functions: each canvas pixel is looked up in every picture, one at a
// time.
void plainBlends(const StitchingBlendData &data, cv::Size size, cv::Mat &single, cv::Mat &low, cv::Mat &high)
{
    single = cv::Mat::zeros(size, CV_8UC3);
    low = cv::Mat::zeros(size, CV_8UC3);
    high = cv::Mat::zeros(size, CV_16SC3);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            std::vector<PlainLookup> found;
            // A later picture replaces the winner only with a strictly larger weight, so on ties
            // the earlier picture wins.
            size_t winner = 0;
            double sum = 0.0;
            for (size_t k = 0; k < data.images.size(); ++k) {
                found.push_back(plainLookUp(data, k, x, y));
                sum += found[k].weight;
                if (found[k].weight > found[winner].weight)
                    winner = k;
            }
            const PlainLookup &m = found[winner];
            // The threshold is the float 0.001f widened to double, so the comparison matches a
            // float threshold exactly.
            if (m.weight > double(0.001f))
                single.at<cv::Vec3b>(y, x) = data.images[winner].at<cv::Vec3b>(m.y, m.x);
            // Skips zero and NaN best weights; those pixels stay zero in the low and high outputs.
            // A positive winner weight keeps the division below away from an all-zero sum.
            if (!(m.weight > 0.0))
                continue;
            cv::Vec3b mixed(0, 0, 0);
            for (size_t k = 0; k < found.size(); ++k) {
                // Each picture's share is rounded on its own before the saturating add. For two
                // equal weights, 255 * 0.5 = 127.5 rounds to 128, which gives the (128, 0, 128)
                // checked below.
                const double wk = found[k].weight / sum;
                if (!(wk > 0.0))
                    continue;
                const cv::Vec3b p = data.lowPassImages[k].at<cv::Vec3b>(found[k].y, found[k].x);
                for (int c = 0; c < 3; ++c)
                    mixed[c] = cv::saturate_cast<uchar>(mixed[c] + cv::saturate_cast<uchar>(p[c] * wk));
            }
            low.at<cv::Vec3b>(y, x) = mixed;
            // The high band is not mixed: it is copied from the winning picture only.
            high.at<cv::Vec3s>(y, x) = data.highPassImages[winner].at<cv::Vec3s>(m.y, m.x);
        }
}
} // namespace

class TestStitchingBlend : public QObject {
    Q_OBJECT
private slots:
    void weightProfile_data();
    void weightProfile();
    void weightMatrixIsOuterProduct();
    void singleBandCopiesOnlyAboveThreshold();
    void twoBandsLeaveOnlyTheBorderBlack();
    void twoBandsGiveThePictureBack_data();
    void twoBandsGiveThePictureBack();
    void equalWeightsTakeTheEarlierPicture();
    void positionJustLeftOfZeroCountsAsColumnZero();
    void farAwayAndNonFiniteMappingsAreOutside();
    void rowsMatchPlainLookup_data();
    void rowsMatchPlainLookup();
};

void TestStitchingBlend::weightProfile_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<Profile>("expected");
    QTest::newRow("3") << 3 << Profile{0, 1, 0};
    QTest::newRow("4") << 4 << Profile{0, 1, 1, 0};
    QTest::newRow("5") << 5 << Profile{0, 0.2127016, 1, 0.2127016, 0};
    // Lengths without an inside weigh nothing instead of dividing by zero.
    QTest::newRow("2") << 2 << Profile{0, 0};
    QTest::newRow("1") << 1 << Profile{0};
}

void TestStitchingBlend::weightProfile()
{
    QFETCH(int, length);
    QFETCH(Profile, expected);
    // Qualified with :: because the slot is also named weightProfile and would hide the free
    // function.
    const Profile profile = ::weightProfile(length);
    QCOMPARE(profile.size(), expected.size());
    for (size_t i = 0; i < profile.size(); ++i)
        QVERIFY2(std::abs(profile[i] - expected[i]) < 1e-6, qPrintable(QString::number(profile[i])));
    // For length 101, index 1 holds 0.0033574, the weight that the single-band test relies on at
    // column 1.
    const Profile long101 = ::weightProfile(101);
    QCOMPARE(long101[0], 0.0);
    QVERIFY(std::abs(long101[1] - 0.0033574) < 1e-6);
    QCOMPARE(long101[50], 1.0);
}

void TestStitchingBlend::weightMatrixIsOuterProduct()
{
    const cv::Mat w = calculateWeightMatrix(5, 3);
    QCOMPARE(w.type(), CV_64F);
    QCOMPARE(w.rows, 3);
    QCOMPARE(w.cols, 5);
    // Each entry is the row profile of length 3 times the column profile of length 5: (1, 2) is 1
    // * 1, (1, 1) is 1 * 0.2127016, and (0, 2) is 0 * 1.
    QCOMPARE(w.at<double>(1, 2), 1.0);
    QVERIFY(std::abs(w.at<double>(1, 1) - 0.2127016) < 1e-6);
    QCOMPARE(w.at<double>(0, 2), 0.0);
}

void TestStitchingBlend::singleBandCopiesOnlyAboveThreshold()
{
    const cv::Mat picture(101, 101, CV_8UC3, cv::Scalar(10, 200, 90));
    const cv::Mat out = blendSingle(singlePicture(picture), picture.size());
    const cv::Vec3b colour(10, 200, 90), black(0, 0, 0);
    // Pixel (50, 1) weighs profile[50] * profile[1] = 1 * 0.0033574. Pixel (1, 1) weighs 0.0033574
    // squared.
    QCOMPARE(out.at<cv::Vec3b>(50, 1), colour); // weight 0.0033574
    QCOMPARE(out.at<cv::Vec3b>(1, 1), black);   // weight 0.0000112, below 0.001
    // The profile ends are 0, so every border pixel weighs 0 and stays black.
    for (int i = 0; i < 101; ++i) {
        QCOMPARE(out.at<cv::Vec3b>(0, i), black);
        QCOMPARE(out.at<cv::Vec3b>(100, i), black);
        QCOMPARE(out.at<cv::Vec3b>(i, 0), black);
        QCOMPARE(out.at<cv::Vec3b>(i, 100), black);
    }
}

void TestStitchingBlend::twoBandsLeaveOnlyTheBorderBlack()
{
    cv::Mat picture(101, 101, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(20), cv::Scalar::all(230));
    const StitchingBlendData data = singlePicture(picture);
    const cv::Mat out = blendTwo(data, picture.size());
    // blendTwo fills its buffers with 77, so an unwritten border pixel would read 154 rather than
    // black.
    QCOMPARE(out.at<cv::Vec3b>(0, 50), cv::Vec3b(0, 0, 0));
    QCOMPARE(out.at<cv::Vec3b>(100, 50), cv::Vec3b(0, 0, 0));
    // One picture alone: its low band plus its signed high band is the picture.
    for (const cv::Point p : {cv::Point(1, 1), cv::Point(50, 50), cv::Point(99, 3)})
        QCOMPARE(out.at<cv::Vec3b>(p), picture.at<cv::Vec3b>(p));
}

void TestStitchingBlend::twoBandsGiveThePictureBack_data()
{
    QTest::addColumn<int>("copies");
    QTest::newRow("alone") << 1;
    QTest::newRow("with itself") << 2;
}

void TestStitchingBlend::twoBandsGiveThePictureBack()
{
    // A detailed picture blended with itself through the identity: the
    // result is the picture, neither lighter nor softer. Only the border,
    // where every weight is 0, stays black.
    QFETCH(int, copies);
    // The random noise supplies fine detail for the high band, and the filled shapes add flat
    // regions at full white and full black.
    cv::Mat picture(61, 83, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::circle(picture, cv::Point(40, 30), 12, cv::Scalar(255, 255, 255), cv::FILLED);
    cv::rectangle(picture, cv::Rect(5, 40, 20, 15), cv::Scalar(0, 0, 0), cv::FILLED);
    const StitchingBlendData one = singlePicture(picture);
    StitchingBlendData data;
    for (int k = 0; k < copies; ++k) {
        data.images.push_back(picture);
        data.lowPassImages.push_back(one.lowPassImages[0]);
        data.highPassImages.push_back(one.highPassImages[0]);
        data.weightMatrices.push_back(one.weightMatrices[0]);
        // Only pictures after the first get a homography, matching plainLookUp's homographies[k -
        // 1].
        if (k > 0)
            data.homographies.push_back(kIdentity);
    }
    const cv::Mat out = blendTwo(data, picture.size());
    // Leaves out the one-pixel border, where every weight is 0.
    const cv::Rect inside(1, 1, picture.cols - 2, picture.rows - 2);
    cv::Mat difference;
    cv::absdiff(out(inside), picture(inside), difference);
    // Each low band is weighed and rounded on its own: at most 1 off.
    const double largest = cv::norm(difference, cv::NORM_INF);
    // Alone, the tolerance is 0. With itself, each half-weighted low band is rounded separately,
    // allowing a difference of 1.
    QVERIFY2(largest <= copies - 1, qPrintable(QString::number(largest)));
    // The green mean staying within 0.5 shows that no overall brightening or darkening occurred.
    QVERIFY(std::abs(cv::mean(out(inside))[1] - cv::mean(picture(inside))[1]) < 0.5);
}

void TestStitchingBlend::equalWeightsTakeTheEarlierPicture()
{
    // Two pictures on the same spot: equal weights everywhere.
    const cv::Mat red(21, 21, CV_8UC3, cv::Scalar(0, 0, 255)), blue(21, 21, CV_8UC3, cv::Scalar(255, 0, 0));
    StitchingBlendData data;
    data.images = {red, blue};
    data.homographies = {kIdentity};
    data.weightMatrices = {calculateWeightMatrix(21, 21), calculateWeightMatrix(21, 21)};
    data.lowPassImages = {red, blue};
    cv::Mat redDetail, blueDetail;
    // The high bands are the whole pictures converted to signed 16 bits; only the low band is
    // checked here.
    red.convertTo(redDetail, CV_16S);
    blue.convertTo(blueDetail, CV_16S);
    data.highPassImages = {redDetail, blueDetail};
    // The weights tie at the centre, so the single band takes red, the first picture.
    QCOMPARE(blendSingle(data, red.size()).at<cv::Vec3b>(10, 10), cv::Vec3b(0, 0, 255));
    cv::Mat low;
    blendTwo(data, red.size(), &low);
    // Low bands mixed half and half; the high band from the first picture.
    QCOMPARE(low.at<cv::Vec3b>(10, 10), cv::Vec3b(128, 0, 128));
}

void TestStitchingBlend::positionJustLeftOfZeroCountsAsColumnZero()
{
    // The second picture is met half a pixel left of its column 0.
    cv::Mat left(5, 5, CV_8UC3, cv::Scalar(0, 0, 0)), right(5, 5, CV_8UC3, cv::Scalar(0, 0, 0));
    right.col(0).setTo(cv::Scalar(7, 8, 9));
    StitchingBlendData data;
    data.images = {left, right};
    // The canvas x maps to x - 2.5: x = 2 gives -0.5, which is column 0, and x = 1 gives -1.5,
    // which is outside.
    data.homographies = {{1, 0, -2.5, 0, 1, 0, 0, 0, 1}};
    cv::Mat heavy(5, 5, CV_64F, cv::Scalar(1.0));
    // Picture 0 weighs nothing anywhere, so any pixel the second picture reaches is taken from it.
    data.weightMatrices = {cv::Mat::zeros(5, 5, CV_64F), heavy};
    cv::Mat out = cv::Mat::zeros(5, 5, CV_8UC3);
    blendSingleBandRow(data, out, 2);
    QCOMPARE(out.at<cv::Vec3b>(2, 2), cv::Vec3b(7, 8, 9)); // x = -0.5 -> column 0
    QCOMPARE(out.at<cv::Vec3b>(2, 1), cv::Vec3b(0, 0, 0)); // x = -1.5 -> outside
}

void TestStitchingBlend::farAwayAndNonFiniteMappingsAreOutside()
{
    const cv::Mat picture(5, 5, CV_8UC3, cv::Scalar(1, 2, 3));
    StitchingBlendData data;
    data.images = {picture, picture};
    data.weightMatrices = {cv::Mat::zeros(5, 5, CV_64F), cv::Mat(5, 5, CV_64F, cv::Scalar(1.0))};
    // A shift of 1e30 places every pixel far outside, and NaN fails every bounds comparison. With
    // picture 0 weighing 0, nothing may be written in either case.
    for (const std::vector<double> &h : {std::vector<double>{1, 0, 1e30, 0, 1, 0, 0, 0, 1},
                                         std::vector<double>{1, 0, NAN, 0, 1, 0, 0, 0, 1}}) {
        data.homographies = {h};
        cv::Mat out = cv::Mat::zeros(5, 5, CV_8UC3);
        blendSingleBandRow(data, out, 2);
        // reshape(1) turns the three-channel image into one channel, as countNonZero requires.
        QCOMPARE(cv::countNonZero(out.reshape(1)), 0);
    }
}

void TestStitchingBlend::rowsMatchPlainLookup_data()
{
    // Homographies of the second and third picture; the canvas is wider
    // than one lookup span (256 pixels) and not a multiple of four.
    QTest::addColumn<std::vector<double>>("second");
    QTest::addColumn<std::vector<double>>("third");
    QTest::newRow("shifted by whole pixels") << std::vector<double>{1, 0, -150, 0, 1, -40, 0, 0, 1}
                                             << std::vector<double>{1, 0, -20, 0, 1, -90, 0, 0, 1};
    QTest::newRow("shifted by half pixels") << std::vector<double>{1, 0, -150.5, 0, 1, -40.5, 0, 0, 1}
                                            << std::vector<double>{1, 0, 0.5, 0, 1, -0.5, 0, 0, 1};
    QTest::newRow("perspective") << std::vector<double>{1.02, 0.03, -140, -0.02, 0.97, -35, 2e-4, -1e-4, 1}
                                 << std::vector<double>{0.95, -0.04, 10, 0.05, 1.04, -80, -3e-4, 2e-4, 1};
    QTest::newRow("one picture far away") << std::vector<double>{1, 0, 1e30, 0, 1, 0, 0, 0, 1}
                                          << std::vector<double>{1, 0, -60, 0, 1, -60, 0, 0, 1};
    // Including offsetX -13, the denominator 0.01 * x - 2 vanishes at canvas column 213, which
    // lies inside the 331-pixel width.
    QTest::newRow("vanishing denominator on the canvas")
        << std::vector<double>{1, 0, -150, 0, 1, -40, 0.01, 0, -2} << std::vector<double>{1, 0, -20, 0, 1, -90, 0, 0, 1};
}

void TestStitchingBlend::rowsMatchPlainLookup()
{
    QFETCH(std::vector<double>, second);
    QFETCH(std::vector<double>, third);
    // A fixed seed keeps the pictures the same on every run.
    cv::RNG rng(11);
    StitchingBlendData data;
    const cv::Size sizes[] = {{230, 150}, {181, 163}, {240, 120}};
    for (const cv::Size size : sizes) {
        cv::Mat picture(size, CV_8UC3), low, high;
        rng.fill(picture, cv::RNG::UNIFORM, 0, 256);
        splitBands(picture, low, high);
        data.images.push_back(picture);
        data.lowPassImages.push_back(low);
        data.highPassImages.push_back(high);
        data.weightMatrices.push_back(calculateWeightMatrix(size.width, size.height));
    }
    data.homographies = {second, third};
    // Negative offsets mean that canvas pixel (0, 0) is looked up at (-13, -7) in picture 0, which
    // is outside it.
    data.offsetX = -13;
    data.offsetY = -7;
    const cv::Size canvas(331, 190);
    cv::Mat single, low, high;
    plainBlends(data, canvas, single, low, high);

    cv::Mat rowsSingle = cv::Mat::zeros(canvas, CV_8UC3);
    // Filled with 77 rather than zero, so these rows match the plain zeros only if every pixel is
    // written.
    cv::Mat rowsLow(canvas, CV_8UC3, cv::Scalar::all(77)), rowsHigh(canvas, CV_16SC3, cv::Scalar::all(77));
    for (int y = 0; y < canvas.height; ++y) {
        // Each row function returns the index of the row it processed.
        QCOMPARE(blendSingleBandRow(data, rowsSingle, y), y);
        QCOMPARE(blendTwoBandsRow(data, rowsLow, rowsHigh, y), y);
    }
    QCOMPARE(cv::norm(rowsSingle, single, cv::NORM_INF), 0.0);
    QCOMPARE(cv::norm(rowsLow, low, cv::NORM_INF), 0.0);
    QCOMPARE(cv::norm(rowsHigh, high, cv::NORM_INF), 0.0);
    // Ensures the comparison is not passing trivially on an all-black canvas.
    QVERIFY(cv::countNonZero(single.reshape(1)) > 0);
}

// Registers the class with the shared test runner; the moc include below is needed because
// Q_OBJECT is declared in this .cpp file.
VX_REGISTER_TEST(TestStitchingBlend)
#include "tst_stitchingblend.moc"
