// The Gaussian blur: settings, the deviation-0 identity, the kernel OpenCV
// sizes from the deviation, setter rules, preview isolation and unusual
// pictures.
#include <opencv2/imgproc.hpp>

#include "FilterProbe.h"
#include "TestMain.h"
#include "pipeline/OpRasToRasBlur.h"

using vxtest::FilterProbe;

namespace {
// The fixed seed gives the same pixels for the same size and type in every test; values are drawn
// from 0 to 255, even for 16-bit types.
cv::Mat randomImage(int rows, int cols, int type)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(7);
    rng.fill(m, cv::RNG::UNIFORM, 0, 255);
    return m;
}
} // namespace

Q_DECLARE_METATYPE(cv::Mat)

class TestOpRasToRasBlur : public QObject {
    Q_OBJECT
private slots:
    // Clears stored settings before each test, so the stored-value checks see only that test's
    // writes.
    void init() { vxtest::clearSettingsStore(); }
    void settingsKeys();
    void deviationZeroPassesTheInputItself();
    void deviationOneUsesSevenBySevenKernel();
    void setterRules();
    void previewIsolation();
    void unusualPicturesPublishOnce_data();
    void unusualPicturesPublishOnce();
    void negativeDeviationPassesThrough();
};

void TestOpRasToRasBlur::settingsKeys()
{
    using K = vxtest::SettingsKey<OpRasToRasBlur>;
    vxtest::checkSettingsKeys<OpRasToRasBlur>(
        "Blur_1",
        {K{"gaussianBlurActive", true, false, [](const OpRasToRasBlur &o) { return o.isActive(); }},
         K{"gaussianBlurKernelDeviationInX", 1.0, 2.5, [](const OpRasToRasBlur &o) { return o.getKernelDeviation(); }}});
    if (QTest::currentTestFailed())
        return;
    {
        // Destroyed before the store is read; both the deviation and the active flag must be
        // stored.
        OpRasToRasBlur op("Blur_2");
        op.setKernelDeviation(7.0);
        op.setActive(false);
    }
    QCOMPARE(vxtest::storedValue("gaussianBlurKernelDeviationInX", 0.0).toDouble(), 7.0);
    QCOMPARE(vxtest::storedValue("gaussianBlurActive", true).toBool(), false);
}

void TestOpRasToRasBlur::deviationZeroPassesTheInputItself()
{
    OpRasToRasBlur op("Blur_1");
    QVERIFY(op.isActive());
    // Deviation 0 passes the input's own buffer through even while active.
    op.setKernelDeviation(0.0);
    FilterProbe probe(op);
    const cv::Mat image = randomImage(8, 8, CV_8UC3);
    op.setInput(image);
    QCOMPARE(probe.outputs, 1);
    QCOMPARE(probe.output.data, image.data);

    // Whether the step is inactive or has deviation 0, the input's buffer is published again after
    // the deviation changes.
    op.setActive(false);
    op.setKernelDeviation(3.0);
    QCOMPARE(probe.output.data, image.data);
}

void TestOpRasToRasBlur::deviationOneUsesSevenBySevenKernel()
{
    OpRasToRasBlur op("Blur_1");
    const cv::Mat image = randomImage(15, 20, CV_8UC3);
    const cv::Mat before = image.clone();
    op.setInput(image);
    cv::Mat expected;
    // The reference uses a fixed 7 by 7 kernel with deviation 1 in both directions, and the output
    // must match it exactly.
    cv::GaussianBlur(image, expected, cv::Size(7, 7), 1.0, 1.0);
    const cv::Mat out = op.getOutputImage();
    QVERIFY(out.data != image.data);
    QCOMPARE(out.type(), image.type());
    QCOMPARE(cv::norm(out, expected, cv::NORM_INF), 0.0);
    QCOMPARE(cv::norm(image, before, cv::NORM_INF), 0.0);
    // A 5 by 5 kernel gives different pixels, so a step using the wrong kernel size would be
    // caught.
    cv::Mat fiveByFive;
    cv::GaussianBlur(image, fiveByFive, cv::Size(5, 5), 1.0, 1.0);
    QVERIFY(cv::norm(out, fiveByFive, cv::NORM_INF) > 0.0);
}

void TestOpRasToRasBlur::setterRules()
{
    OpRasToRasBlur op("Blur_1");
    op.setInput(randomImage(4, 4, CV_8UC3));
    FilterProbe probe(op);
    int deviations = 0;
    op.getObservableKernelDeviation().subscribe([&](const double &) { ++deviations; });

    // Setting the unchanged deviation still gives a deviation count of 2 and one recomputed
    // output, while an unchanged active flag publishes nothing.
    op.setKernelDeviation(op.getKernelDeviation());
    QCOMPARE(deviations, 2);
    QCOMPARE(probe.outputs, 1);
    op.setActive(true);
    QCOMPARE(probe.outputs, 1);
}

void TestOpRasToRasBlur::previewIsolation()
{
    OpRasToRasBlur op("Blur_1");
    const cv::Mat image = randomImage(6, 6, CV_8UC3);
    op.setInput(image);
    const cv::Mat published = op.getOutputImage();
    FilterProbe probe(op);

    op.setPreview(true);
    op.setKernelDeviation(3.0);
    op.setInput(image);
    QCOMPARE(probe.outputs, 0);
    QCOMPARE(probe.previews, 3);
    // The published output keeps the buffer from before the preview, while the preview gets three
    // pictures.
    QCOMPARE(op.getOutputImage().data, published.data);

    op.setPreview(false);
    QCOMPARE(probe.outputs, 1);
    // Leaving the preview publishes the same pixels as the last preview.
    QCOMPARE(cv::norm(probe.output, probe.preview, cv::NORM_INF), 0.0);
}

void TestOpRasToRasBlur::unusualPicturesPublishOnce_data()
{
    QTest::addColumn<cv::Mat>("input");
    // Each of these types is blurred without failing and keeps its type and size.
    QTest::newRow("16-bit BGR") << randomImage(5, 5, CV_16UC3);
    QTest::newRow("one channel") << randomImage(5, 5, CV_8UC1);
    QTest::newRow("BGRA") << randomImage(5, 5, CV_8UC4);
}

void TestOpRasToRasBlur::unusualPicturesPublishOnce()
{
    QFETCH(cv::Mat, input);
    OpRasToRasBlur op("Blur_1");
    FilterProbe probe(op);
    op.setInput(input);
    QCOMPARE(probe.outputs, 1);
    QCOMPARE(probe.output.type(), input.type());
    QCOMPARE(probe.output.size(), input.size());
}

// A stored negative deviation is cleaned at load; one set by a caller makes
// OpenCV throw: the step fails, and the picture does not pass for blurred.
void TestOpRasToRasBlur::negativeDeviationPassesThrough()
{
    OpRasToRasBlur op("Blur_1");
    op.setKernelDeviation(-2.0);
    FilterProbe probe(op);
    const cv::Mat image = randomImage(5, 5, CV_8UC3);
    // The OpenCV exception for the negative deviation must be logged as a warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Exception caught: cv::Exception: "));
    op.setInput(image);
    QCOMPARE(probe.outputs, 1);
    // The failed step publishes an empty picture rather than the unblurred input.
    QVERIFY(probe.output.empty());
    QVERIFY2(op.getFailureText().startsWith("The blur step failed: "), qPrintable(op.getFailureText()));
}

VX_REGISTER_TEST(TestOpRasToRasBlur)
#include "tst_oprastorasblur.moc"
