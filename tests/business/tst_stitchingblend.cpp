// Weight maps and the blend rows on small pictures where every weight is
// known.
#include <cmath>
#include <opencv2/core.hpp>

#include "Business/BusinessStitchingBlend.h"
#include "TestMain.h"

using Profile = std::vector<double>;
Q_DECLARE_METATYPE(Profile)

namespace {
const std::vector<double> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// One picture of 101 x 101 whose canvas is the picture itself.
StitchingBlendData singlePicture(const cv::Mat &picture)
{
    StitchingBlendData data;
    data.images = {picture};
    data.weightMatrices = {calculateWeightMatrix(picture.cols, picture.rows)};
    cv::Mat low, high;
    splitBands(picture, low, high);
    data.lowPassImages = {low};
    data.highPassImages = {high};
    return data;
}

cv::Mat blendSingle(const StitchingBlendData &data, cv::Size size)
{
    cv::Mat out = cv::Mat::zeros(size, CV_8UC3);
    for (int y = 0; y < out.rows; ++y)
        blendSingleBandRow(data, out, y);
    return out;
}

cv::Mat blendTwo(const StitchingBlendData &data, cv::Size size, cv::Mat *lowOut = nullptr)
{
    cv::Mat low = cv::Mat::zeros(size, CV_8UC3), high = cv::Mat::zeros(size, CV_8UC3), out;
    for (int y = 0; y < low.rows; ++y)
        blendTwoBandsRow(data, low, high, y);
    cv::add(low, high, out);
    if (lowOut)
        *lowOut = low;
    return out;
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
    void equalWeightsTakeTheEarlierPicture();
    void positionJustLeftOfZeroCountsAsColumnZero();
    void farAwayAndNonFiniteMappingsAreOutside();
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
    const Profile profile = ::weightProfile(length);
    QCOMPARE(profile.size(), expected.size());
    for (size_t i = 0; i < profile.size(); ++i)
        QVERIFY2(std::abs(profile[i] - expected[i]) < 1e-6, qPrintable(QString::number(profile[i])));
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
    QCOMPARE(w.at<double>(1, 2), 1.0);
    QVERIFY(std::abs(w.at<double>(1, 1) - 0.2127016) < 1e-6);
    QCOMPARE(w.at<double>(0, 2), 0.0);
}

void TestStitchingBlend::singleBandCopiesOnlyAboveThreshold()
{
    const cv::Mat picture(101, 101, CV_8UC3, cv::Scalar(10, 200, 90));
    const cv::Mat out = blendSingle(singlePicture(picture), picture.size());
    const cv::Vec3b colour(10, 200, 90), black(0, 0, 0);
    QCOMPARE(out.at<cv::Vec3b>(50, 1), colour); // weight 0.0033574
    QCOMPARE(out.at<cv::Vec3b>(1, 1), black);   // weight 0.0000112, below 0.001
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
    QCOMPARE(out.at<cv::Vec3b>(0, 50), cv::Vec3b(0, 0, 0));
    QCOMPARE(out.at<cv::Vec3b>(100, 50), cv::Vec3b(0, 0, 0));
    // One picture alone: low + high with saturation = max(picture, low).
    for (const cv::Point p : {cv::Point(1, 1), cv::Point(50, 50), cv::Point(99, 3)}) {
        const cv::Vec3b a = picture.at<cv::Vec3b>(p), l = data.lowPassImages[0].at<cv::Vec3b>(p);
        const cv::Vec3b expected(std::max(a[0], l[0]), std::max(a[1], l[1]), std::max(a[2], l[2]));
        QCOMPARE(out.at<cv::Vec3b>(p), expected);
    }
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
    data.highPassImages = {red, blue};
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
    data.homographies = {{1, 0, -2.5, 0, 1, 0, 0, 0, 1}};
    cv::Mat heavy(5, 5, CV_64F, cv::Scalar(1.0));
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
    for (const std::vector<double> &h : {std::vector<double>{1, 0, 1e30, 0, 1, 0, 0, 0, 1},
                                         std::vector<double>{1, 0, NAN, 0, 1, 0, 0, 0, 1}}) {
        data.homographies = {h};
        cv::Mat out = cv::Mat::zeros(5, 5, CV_8UC3);
        blendSingleBandRow(data, out, 2);
        QCOMPARE(cv::countNonZero(out.reshape(1)), 0);
    }
}

VX_REGISTER_TEST(TestStitchingBlend)
#include "tst_stitchingblend.moc"
