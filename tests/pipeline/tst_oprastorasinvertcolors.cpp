// The colour inversion: settings, black-white swap, alpha kept, no preview
// (always the output) and the identity rules.
#include <opencv2/imgproc.hpp>

#include "FilterProbe.h"
#include "TestMain.h"
#include "pipeline/OpRasToRasInvertColors.h"

using vxtest::FilterProbe;

// Lets cv::Mat serve as a QTest data column.
Q_DECLARE_METATYPE(cv::Mat)

class TestOpRasToRasInvertColors : public QObject {
    Q_OBJECT
private slots:
    // Clears stored settings before each test function.
    void init() { vxtest::clearSettingsStore(); }
    void settingsKeys();
    void inversion_data();
    void inversion();
    void ignoresThePreviewFlag();
    void identityPassesTheInputItself();
};

void TestOpRasToRasInvertColors::settingsKeys()
{
    using K = vxtest::SettingsKey<OpRasToRasInvertColors>;
    // This op has a single key, its active flag.
    vxtest::checkSettingsKeys<OpRasToRasInvertColors>(
        "InvertColors_1",
        {K{"invertColorsActive", true, false, [](const OpRasToRasInvertColors &o) { return o.isActive(); }}});
}

// Each colour channel becomes the type's maximum minus the value: 8-bit 10 → 245, 16-bit 1000 →
// 64535. On four channels alpha is copied unchanged. A one-channel picture is inverted like a
// colour channel: 100 → 155.
void TestOpRasToRasInvertColors::inversion_data()
{
    QTest::addColumn<cv::Mat>("input");
    QTest::addColumn<cv::Mat>("expected");

    cv::Mat bw(1, 2, CV_8UC3);
    bw.at<cv::Vec3b>(0, 0) = {0, 0, 0};
    bw.at<cv::Vec3b>(0, 1) = {255, 255, 255};
    cv::Mat wb(1, 2, CV_8UC3);
    wb.at<cv::Vec3b>(0, 0) = {255, 255, 255};
    wb.at<cv::Vec3b>(0, 1) = {0, 0, 0};
    QTest::newRow("black and white swap") << bw << wb;

    cv::Mat bgra(1, 2, CV_8UC4);
    bgra.at<cv::Vec4b>(0, 0) = {10, 20, 30, 0};
    bgra.at<cv::Vec4b>(0, 1) = {200, 100, 0, 255};
    cv::Mat bgraInverted(1, 2, CV_8UC4);
    bgraInverted.at<cv::Vec4b>(0, 0) = {245, 235, 225, 0};
    bgraInverted.at<cv::Vec4b>(0, 1) = {55, 155, 255, 255};
    QTest::newRow("BGRA keeps alpha") << bgra << bgraInverted;

    cv::Mat deep(1, 1, CV_16UC4, cv::Scalar(0, 1000, 65535, 65535));
    QTest::newRow("16-bit BGRA keeps alpha") << deep << cv::Mat(1, 1, CV_16UC4, cv::Scalar(65535, 64535, 0, 65535));
    QTest::newRow("one channel") << cv::Mat(1, 1, CV_8UC1, cv::Scalar(100)) << cv::Mat(1, 1, CV_8UC1, cv::Scalar(155));
    QTest::newRow("16-bit BGR") << cv::Mat(1, 1, CV_16UC3, cv::Scalar(0, 1, 65535))
                                << cv::Mat(1, 1, CV_16UC3, cv::Scalar(65535, 65534, 0));
}

void TestOpRasToRasInvertColors::inversion()
{
    QFETCH(cv::Mat, input);
    QFETCH(cv::Mat, expected);
    OpRasToRasInvertColors op("InvertColors_1");
    const cv::Mat before = input.clone();
    op.setInput(input);
    const cv::Mat out = op.getOutputImage();
    // An inversion always writes a new buffer, never the input's.
    QVERIFY(out.data != input.data);
    QCOMPARE(out.type(), expected.type());
    QCOMPARE(cv::norm(out, expected, cv::NORM_INF), 0.0);
    QCOMPARE(cv::norm(input, before, cv::NORM_INF), 0.0);
}

void TestOpRasToRasInvertColors::ignoresThePreviewFlag()
{
    OpRasToRasInvertColors op("InvertColors_1");
    FilterProbe probe(op);
    op.setPreview(true);
    op.setInput(cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(0)));
    QCOMPARE(probe.previews, 0);
    QCOMPARE(probe.outputs, 2); // the preview switch recomputed the empty input too
    // Black pixels become white: 255 − 0 in each channel.
    QCOMPARE(probe.output.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
}

void TestOpRasToRasInvertColors::identityPassesTheInputItself()
{
    OpRasToRasInvertColors op("InvertColors_1");
    FilterProbe probe(op);
    // Output one: an empty input yields an empty output.
    op.setInput(cv::Mat());
    QVERIFY(probe.output.empty());
    const cv::Mat image(3, 3, CV_8UC3, cv::Scalar::all(9));
    op.setInput(image);
    // Output three, after the inverted image: deactivating re-emits the input buffer itself.
    op.setActive(false);
    QCOMPARE(probe.outputs, 3);
    QCOMPARE(probe.output.data, image.data);
    op.setActive(false); // unchanged: nothing
    QCOMPARE(probe.outputs, 3);
}

VX_REGISTER_TEST(TestOpRasToRasInvertColors)
#include "tst_oprastorasinvertcolors.moc"
