// The black-white threshold: its settings, the threshold boundary, the
// automatic threshold on real pictures and on crafted black-pixel curves,
// preview isolation and unusual pictures.
#include <atomic>
#include <opencv2/imgproc.hpp>

#include "AllocationFaults.h"
#include "FilterProbe.h"
#include "TestMain.h"
#include "pipeline/OpRasToRasBinary.h"

using vxtest::FilterProbe;

namespace {

// Builds a one-row picture with one column per listed value, every channel of that column set to
// the value; greyRow(CV_8UC3, {125, 126}) gives two BGR pixels (125, 125, 125) and (126, 126,
// 126).
cv::Mat greyRow(int type, std::initializer_list<int> values)
{
    cv::Mat m(1, static_cast<int>(values.size()), type);
    int i = 0;
    for (int v : values)
        m.col(i++).setTo(cv::Scalar::all(v));
    return m;
}

// Returns {-1} when any channel differs from the first, so a non-grey output can never equal an
// expected row; otherwise it returns the first channel's bytes, which assumes an 8-bit picture.
std::vector<int> rowOfFirstChannel(const cv::Mat &m)
{
    std::vector<cv::Mat> planes;
    cv::split(m, planes);
    for (const auto &p : planes)
        if (cv::countNonZero(p != planes[0]) != 0)
            return {-1}; // channels differ
    return std::vector<int>(planes[0].begin<uchar>(), planes[0].end<uchar>());
}

// Black-pixel counts that stand at base and jump to value at each step's threshold.
std::vector<int> stepCurve(int base, const std::vector<std::pair<int, int>> &steps)
{
    // Each step overwrites every threshold from its own one to 255, so a later step wins above its
    // start; stepCurve(0, {{77, 4}}) gives 0 up to 76 and 4 from 77 on.
    std::vector<int> counts(256, base);
    for (const auto &step : steps)
        for (int t = step.first; t < 256; ++t)
            counts[t] = step.second;
    return counts;
}

// Counts whose second difference is -1 on the given threshold runs and 0
// elsewhere, starting with slope d0: each run bends the curve down.
std::vector<int> bentCurve(int d0, const std::vector<std::pair<int, int>> &negativeRuns)
{
    // s holds the second difference for indices 0 to 253, one per slope change between the 256
    // counts.
    std::vector<int> s(254, 0);
    for (const auto &run : negativeRuns)
        for (int i = run.first; i <= run.second; ++i)
            s[i] = -1;
    std::vector<int> counts(256, 0);
    int d = d0;
    // The slope is used before it is changed, so a run starting at a first bends the step from a +
    // 1 to a + 2; bentCurve(2, {{1, 1}}) gives 0, 2, 4, 5, 6 and so on.
    for (int i = 0; i < 255; ++i) {
        counts[i + 1] = counts[i] + d;
        // The last step, i = 254, has no entry in s and uses the slope as it stands.
        if (i < 254)
            d += s[i];
    }
    return counts;
}

// One threshold per index of a count curve, the list findMiddleTurningPoint pairs with the counts.
std::vector<int> thresholdList()
{
    std::vector<int> t(256);
    for (int i = 0; i < 256; ++i)
        t[i] = i;
    return t;
}

} // namespace

// Needed so QTest columns and QFETCH can carry pictures and count lists.
Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(std::vector<int>)

class TestOpRasToRasBinary : public QObject {
    Q_OBJECT
private slots:
    // Empties the settings store before every test, so values one operation writes cannot reach
    // the next test's checks.
    void init() { vxtest::clearSettingsStore(); }
    void settingsKeys();
    void thresholding_data();
    void thresholding();
    void identityPassesTheInputItself();
    void setterRules();
    void previewIsolation();
    void unusualPicturesPublishOnce_data();
    void unusualPicturesPublishOnce();
    void countBlackPixels_data();
    void countBlackPixels();
    void middleTurningPoint_data();
    void middleTurningPoint();
    void automaticThresholdOnPictures();
    void automaticThresholdFindsNothing_data();
    void automaticThresholdFindsNothing();
    void automaticThresholdRunningOutOfMemory();
};

// Each key comes with two values and a getter that reads it back from the operation.
void TestOpRasToRasBinary::settingsKeys()
{
    using K = vxtest::SettingsKey<OpRasToRasBinary>;
    vxtest::checkSettingsKeys<OpRasToRasBinary>(
        "BinaryBW_1", {K{"binaryActive", true, false, [](const OpRasToRasBinary &o) { return o.isActive(); }},
                       K{"binaryThreshold", 125.0, 60.5, [](const OpRasToRasBinary &o) { return o.getThreshold(); }}});
    // Stops here when the helper has already failed, so the stored-value check adds no second,
    // misleading failure.
    if (QTest::currentTestFailed())
        return;
    {
        // The operation lives in its own scope and is destroyed before the store is read; the
        // stored key carries no instance name, so a second instance's threshold is what the store
        // holds.
        OpRasToRasBinary op("BinaryBW_2");
        op.setThreshold(99);
    }
    QCOMPARE(vxtest::storedValue("binaryThreshold", 0.0).toDouble(), 99.0);
}

void TestOpRasToRasBinary::thresholding_data()
{
    QTest::addColumn<cv::Mat>("input");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<std::vector<int>>("expected");

    // At threshold 125 only values above it turn white: 125 stays black, 126 and 127 turn white.
    QTest::newRow("125 black, 126 white") << greyRow(CV_8UC3, {125, 126, 127}) << 125.0 << std::vector<int>{0, 255, 255};
    // The threshold is floored to 127, so 127 stays black and only 128 turns white.
    QTest::newRow("127.5 is floored") << greyRow(CV_8UC3, {126, 127, 128}) << 127.5 << std::vector<int>{0, 0, 255};
    cv::Mat colours(1, 3, CV_8UC3);
    colours.at<cv::Vec3b>(0, 0) = {255, 0, 0}; // blue: grey 29
    colours.at<cv::Vec3b>(0, 1) = {0, 0, 255}; // red: grey 76
    colours.at<cv::Vec3b>(0, 2) = {0, 255, 0}; // green: grey 150
    // The grey values 29 and 76 fall at or under 125 and turn black; 150 is above it and turns
    // white.
    QTest::newRow("BGR weights") << colours << 125.0 << std::vector<int>{0, 0, 255};
    QTest::newRow("BGRA") << greyRow(CV_8UC4, {10, 200}) << 125.0 << std::vector<int>{0, 255};
    // Even a one-channel input must come out as three equal 8-bit channels, as the type check in
    // thresholding requires.
    QTest::newRow("one channel thresholded directly") << greyRow(CV_8UC1, {124, 125, 126}) << 125.0
                                                      << std::vector<int>{0, 0, 255};
}

void TestOpRasToRasBinary::thresholding()
{
    QFETCH(cv::Mat, input);
    QFETCH(double, threshold);
    QFETCH(std::vector<int>, expected);
    OpRasToRasBinary op("BinaryBW_1");
    op.setThreshold(threshold);
    // The copy is taken before setInput, so the final comparison shows that the step wrote nothing
    // into the caller's buffer.
    const cv::Mat before = input.clone();
    op.setInput(input);
    const cv::Mat out = op.getOutputImage();
    QCOMPARE(out.type(), CV_8UC3);
    QCOMPARE(rowOfFirstChannel(out), expected);
    QCOMPARE(cv::norm(input, before, cv::NORM_INF), 0.0); // input untouched
}

void TestOpRasToRasBinary::identityPassesTheInputItself()
{
    OpRasToRasBinary op("BinaryBW_1");
    FilterProbe probe(op);
    // An empty input still publishes exactly once, and what it publishes is empty.
    op.setInput(cv::Mat());
    QCOMPARE(probe.outputs, 1);
    QVERIFY(probe.output.empty());

    const cv::Mat image(4, 4, CV_8UC3, cv::Scalar::all(200));
    // When inactive, the published picture shares the input's buffer, which is why the data
    // pointers, not the pixels, are compared.
    op.setActive(false);
    op.setInput(image);
    QCOMPARE(probe.output.data, image.data);
}

void TestOpRasToRasBinary::setterRules()
{
    OpRasToRasBinary op("BinaryBW_1");
    op.setInput(cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(100)));
    FilterProbe probe(op);
    int thresholds = 0;
    op.getObservableThreshold().subscribe([&](const double &) { ++thresholds; });

    // Setting the unchanged threshold still gives a threshold count of 2 and one recomputed
    // output.
    op.setThreshold(op.getThreshold()); // numbers always publish and recompute
    QCOMPARE(thresholds, 2);
    QCOMPARE(probe.outputs, 1);
    // Setting the active flag to the value it already has publishes nothing; only the change to
    // false recomputes.
    op.setActive(true); // flags compare
    QCOMPARE(probe.outputs, 1);
    op.setActive(false);
    QCOMPARE(probe.outputs, 2);
}

void TestOpRasToRasBinary::previewIsolation()
{
    OpRasToRasBinary op("BinaryBW_1");
    const cv::Mat grey(2, 2, CV_8UC3, cv::Scalar::all(100));
    op.setInput(grey); // default threshold 125: black
    FilterProbe probe(op);

    // While previewing, the threshold change and the new input reach only the preview channel: no
    // output is published, and three previews are counted.
    op.setPreview(true);
    op.setThreshold(50);
    op.setInput(grey); // from upstream while the slider is held
    QCOMPARE(probe.outputs, 0);
    QCOMPARE(probe.previews, 3);
    // Grey 100 is above the preview threshold 50 and turns white, while the published output still
    // shows the black result at 125.
    QCOMPARE(probe.preview.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
    QCOMPARE(op.getOutputImage().at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));

    // Leaving the preview publishes once, with the threshold set during the preview.
    op.setPreview(false);
    QCOMPARE(probe.outputs, 1);
    QCOMPARE(probe.output.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
}

void TestOpRasToRasBinary::unusualPicturesPublishOnce_data()
{
    QTest::addColumn<cv::Mat>("input");
    QTest::newRow("16-bit BGR") << cv::Mat(3, 3, CV_16UC3, cv::Scalar::all(40000));
    QTest::newRow("16-bit grey") << cv::Mat(3, 3, CV_16UC1, cv::Scalar::all(40000));
    QTest::newRow("two channels") << cv::Mat(3, 3, CV_8UC2, cv::Scalar::all(7));
    QTest::newRow("float BGR") << cv::Mat(3, 3, CV_32FC3, cv::Scalar::all(0.5));
}

void TestOpRasToRasBinary::unusualPicturesPublishOnce()
{
    QFETCH(cv::Mat, input);
    OpRasToRasBinary op("BinaryBW_1");
    FilterProbe probe(op);
    // Two channels are no colour picture: the step fails and says so.
    const bool fails = input.channels() == 2;
    // The expected warning must be declared before the call that logs it.
    if (fails)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Exception caught: cv::Exception: "));
    op.setInput(input);
    QCOMPARE(probe.outputs, 1);
    // A failed step publishes an empty picture; the others keep the input's size.
    QCOMPARE(probe.output.size(), fails ? cv::Size() : input.size());
    QCOMPARE(op.getFailure().isEmpty(), !fails);
    // The automatic threshold logs the same kind of exception again for the two-channel picture
    // and only records the failure.
    if (fails)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Exception caught: cv::Exception: "));
    op.calculateThresholdAutomatically(); // must not throw either
    QCOMPARE(op.getFailure().isEmpty(), !fails);
}

// Only 8-bit one-channel pictures are counted: an all-zero three-channel or 16-bit picture still
// gives 0.
void TestOpRasToRasBinary::countBlackPixels_data()
{
    QTest::addColumn<cv::Mat>("image");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << cv::Mat() << 0;
    QTest::newRow("three channels") << cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(0)) << 0;
    QTest::newRow("16-bit") << cv::Mat(2, 2, CV_16UC1, cv::Scalar::all(0)) << 0;
    QTest::newRow("all white") << cv::Mat(2, 2, CV_8UC1, cv::Scalar::all(255)) << 0;
    QTest::newRow("all black") << cv::Mat(2, 3, CV_8UC1, cv::Scalar::all(0)) << 6;
    // The two zeros count; 128 is not black.
    QTest::newRow("mixed") << greyRow(CV_8UC1, {0, 0, 255, 128}) << 2;
}

void TestOpRasToRasBinary::countBlackPixels()
{
    QFETCH(cv::Mat, image);
    QFETCH(int, expected);
    QCOMPARE(OpRasToRasBinary::countBlackPixels(image), expected);
}

void TestOpRasToRasBinary::middleTurningPoint_data()
{
    // pixels is the picture's pixel count N, and counts holds one black-pixel count per threshold
    // 0 to 255.
    QTest::addColumn<int>("pixels");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<int>("expected");

    // A uniform grey g gives candidates (g, 1) and (g + 1, N + 1).
    QTest::newRow("uniform 77, 4 pixels") << 4 << stepCurve(0, {{77, 4}}) << 77;
    // Candidates (100, 4060) and (141, 4921), both under 30 % of 20000.
    QTest::newRow("two kept: midpoint") << 20000 << bentCurve(41, {{99, 139}}) << 120;
    // x = 11, 21, 31, 41, 51 (the last run reaches the end: one candidate).
    QTest::newRow("five kept: the third") << 10000000 << bentCurve(300, {{10, 19}, {30, 39}, {50, 253}}) << 31;
    // Candidates are x = 11, 21, 61 and 71; the one at index 2 is chosen, whereas with two kept
    // the midpoint is taken.
    QTest::newRow("four kept: index 2") << 10000000 << bentCurve(300, {{10, 19}, {60, 69}}) << 61;
    // Uniform grey 1: the only candidate (2, N + 1) has b = N.
    QTest::newRow("count N never kept") << 4 << stepCurve(0, {{1, 4}}) << 0;
    // The only jump is at 255, and it gives no candidate.
    QTest::newRow("all white: no candidates") << 4 << stepCurve(0, {{255, 4}}) << 0;
    // A curve that never changes has no candidate at all.
    QTest::newRow("flat: no candidates") << 4 << stepCurve(0, {}) << 0;
    // Candidates (50, 900), (51, 951), (150, 951), (151, 1000). At 90 % the
    // single-precision limit is 899 (900 in double, which would keep only the
    // first and give 50); at 100 % all four are kept.
    QTest::newRow("single precision limit") << 1000 << stepCurve(899, {{50, 950}, {150, 999}}) << 150;
}

void TestOpRasToRasBinary::middleTurningPoint()
{
    QFETCH(int, pixels);
    QFETCH(std::vector<int>, counts);
    QFETCH(int, expected);
    // A result of 0 stands for no turning point found, which logs a different message;
    // ignoreMessage needs the exact text.
    if (expected == 0)
        QTest::ignoreMessage(QtInfoMsg, "No significant turning point found.");
    else
        QTest::ignoreMessage(QtInfoMsg, qPrintable(QString("Middle turning point threshold value: %1").arg(expected)));
    QCOMPARE(OpRasToRasBinary::findMiddleTurningPoint(pixels, thresholdList(), counts), expected);
}

void TestOpRasToRasBinary::automaticThresholdOnPictures()
{
    OpRasToRasBinary op("BinaryBW_1");
    FilterProbe probe(op);
    int thresholds = 0;
    op.getObservableThreshold().subscribe([&](const double &) { ++thresholds; });

    // Every pixel has grey 77, so the black count jumps from 0 to 4 at threshold 77.
    const cv::Mat grey77(2, 2, CV_8UC3, cv::Scalar::all(77));
    op.setInput(grey77);
    QTest::ignoreMessage(QtInfoMsg, "Middle turning point threshold value: 77");
    op.calculateThresholdAutomatically();
    QCOMPARE(op.getThreshold(), 77.0);
    // A single automatic run raises the threshold count to 2 and the output count to 2, the first
    // output coming from setInput.
    QCOMPARE(thresholds, 2);
    QCOMPARE(probe.outputs, 2);
    QCOMPARE(cv::countNonZero(probe.output.reshape(1)), 0); // 77 is not above 77: all black

    // Found again: published again although unchanged.
    QTest::ignoreMessage(QtInfoMsg, "Middle turning point threshold value: 77");
    op.calculateThresholdAutomatically();
    QCOMPARE(thresholds, 3);
    QCOMPARE(probe.outputs, 3);

    // A one-channel picture is used as it is.
    op.setInput(cv::Mat(3, 3, CV_8UC1, cv::Scalar::all(140)));
    QTest::ignoreMessage(QtInfoMsg, "Middle turning point threshold value: 140");
    op.calculateThresholdAutomatically();
    QCOMPARE(op.getThreshold(), 140.0);
}

// None of these curves has a turning point: an empty picture, or one whose count never leaves 0 or
// N in between.
void TestOpRasToRasBinary::automaticThresholdFindsNothing_data()
{
    QTest::addColumn<cv::Mat>("input");
    QTest::newRow("empty") << cv::Mat();
    QTest::newRow("all white") << cv::Mat(5, 5, CV_8UC3, cv::Scalar::all(255));
    QTest::newRow("all black") << cv::Mat(5, 5, CV_8UC3, cv::Scalar::all(0));
}

void TestOpRasToRasBinary::automaticThresholdFindsNothing()
{
    QFETCH(cv::Mat, input);
    OpRasToRasBinary op("BinaryBW_1");
    op.setInput(input);
    FilterProbe probe(op);
    QTest::ignoreMessage(QtInfoMsg, "No significant turning point found.");
    // The threshold stays at its default of 125, and nothing is published.
    op.calculateThresholdAutomatically();
    QCOMPARE(op.getThreshold(), 125.0);
    QCOMPARE(probe.outputs, 0);
}

// Every picture-sized allocation of the automatic threshold failing in
// turn, the black-pixel counts' included: the threshold found is the one
// found with enough memory, or the step fails, says so and publishes no
// picture at the old threshold.
void TestOpRasToRasBinary::automaticThresholdRunningOutOfMemory()
{
    const cv::Mat picture(40, 40, CV_8UC3, cv::Scalar::all(77));
    // 1600 bytes is one 8-bit plane of the 40 by 40 picture, so every picture-sized buffer counts
    // as large.
    const auto large = [](double bytes) { return bytes >= 40 * 40; };
    double expectedThreshold = 0;
    cv::Mat expected;
    std::atomic<int> allocations{0};
    {
        OpRasToRasBinary op("BinaryBW_1");
        op.setInput(picture);
        // The first pass fails nothing and only counts the large allocations, giving both the
        // number of rounds and the reference result.
        const allocationfaults::FailingAllocation counting([&](double bytes, int) {
            allocations += large(bytes);
            return false;
        });
        op.calculateThresholdAutomatically();
        expectedThreshold = op.getThreshold();
        expected = op.getOutputImage();
    }
    QCOMPARE(expectedThreshold, 77.0);
    // More than 256 large allocations, at least one for each threshold's black-pixel count.
    QVERIFY(allocations > 256);
    const allocationfaults::QuietLog quiet;
    int failed = 0;
    // Round k fails only the k-th large allocation, so every allocation site is hit once.
    for (int failing = 1; failing <= allocations; ++failing) {
        OpRasToRasBinary op("BinaryBW_1");
        op.setInput(picture);
        FilterProbe probe(op);
        {
            std::atomic<int> seen{0};
            const allocationfaults::FailingAllocation allocation(
                [&](double bytes, int) { return large(bytes) && ++seen == failing; });
            op.calculateThresholdAutomatically();
        }
        const QString at = QString("allocation %1").arg(failing);
        // Whether it recovers or fails, the step publishes exactly once.
        QVERIFY2(probe.outputs == 1, qPrintable(at));
        if (op.getFailure().isEmpty()) {
            // A recovered run must match the reference threshold and every pixel of the reference
            // output.
            QVERIFY2(op.getThreshold() == expectedThreshold, qPrintable(at));
            QVERIFY2(cv::norm(probe.output, expected, cv::NORM_INF) == 0, qPrintable(at));
        } else {
            ++failed;
            QVERIFY2(probe.output.empty(), qPrintable(at));
            QCOMPARE(op.getFailureText(), QString("The black-and-white step failed: there is not enough memory."));
        }
    }
    // At least one injected failure has to surface as a failure, so the failure path is checked as
    // well as recovery.
    QVERIFY(failed > 0);
}

VX_REGISTER_TEST(TestOpRasToRasBinary)
#include "tst_oprastorasbinary.moc"
