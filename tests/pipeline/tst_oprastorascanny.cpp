// The Canny edge detector: settings (inactive by default), the aperture
// index mapping, threshold order, the three-channel result, setter rules,
// preview isolation and pictures OpenCV's Canny refuses.
#include <opencv2/imgproc.hpp>

#include "FilterProbe.h"
#include "TestMain.h"
#include "pipeline/OpRasToRasCanny.h"

using vxtest::FilterProbe;

namespace {
// Shapes with straight and curved edges, slightly noisy, in colour.
cv::Mat drawnShapes()
{
    // An 80x60 colour picture: a filled rectangle and a filled circle on a plain background.
    cv::Mat m(60, 80, CV_8UC3, cv::Scalar(30, 40, 50));
    cv::rectangle(m, cv::Rect(10, 10, 25, 20), cv::Scalar(200, 180, 160), cv::FILLED);
    cv::circle(m, cv::Point(55, 35), 15, cv::Scalar(20, 220, 90), cv::FILLED);
    cv::Mat noise(m.size(), m.type());
    cv::RNG rng(3);
    // Noise from 0 to 12 per channel, added with saturation, so the edge detector works on values
    // that aren't flat.
    rng.fill(noise, cv::RNG::UNIFORM, 0, 12);
    m += noise;
    return m;
}

// True only for three channels holding the same values, the form the operator gives its edge map.
bool channelsEqual(const cv::Mat &m)
{
    std::vector<cv::Mat> planes;
    cv::split(m, planes);
    return m.channels() == 3 && cv::countNonZero(planes[0] != planes[1]) == 0 &&
           cv::countNonZero(planes[0] != planes[2]) == 0;
}

cv::Mat firstChannel(const cv::Mat &m)
{
    cv::Mat c;
    cv::extractChannel(m, c, 0);
    return c;
}
} // namespace

// Lets cv::Mat serve as a QTest data column in unusualPictures_data.
Q_DECLARE_METATYPE(cv::Mat)

class TestOpRasToRasCanny : public QObject {
    Q_OBJECT
private slots:
    // Clears stored settings before every test and row, so each operator named "CannyEdge_1"
    // starts from its defaults.
    void init() { vxtest::clearSettingsStore(); }
    void settingsKeys();
    void inactiveByDefaultPassesTheInputItself();
    void apertureIndex_data();
    void apertureIndex();
    void thresholdOrderDoesNotMatter();
    void setterRules_data();
    void setterRules();
    void previewIsolation();
    void unusualPictures_data();
    void unusualPictures();
};

void TestOpRasToRasCanny::settingsKeys()
{
    using K = vxtest::SettingsKey<OpRasToRasCanny>;
    vxtest::checkSettingsKeys<OpRasToRasCanny>(
        "CannyEdge_1",
        {K{"cannyActive", false, true, [](const OpRasToRasCanny &o) { return o.isActive(); }},
         K{"cannyThreshold1", 100.0, 40.0, [](const OpRasToRasCanny &o) { return o.getThreshold1(); }},
         K{"cannyThreshold2", 300.0, 90.0, [](const OpRasToRasCanny &o) { return o.getThreshold2(); }},
         K{"cannyApertureSize", 0, 2, [](const OpRasToRasCanny &o) { return o.getApertureSizeIndex(); }},
         K{"cannyL2Gradient", false, true, [](const OpRasToRasCanny &o) { return o.isL2Gradient(); }}});
    if (QTest::currentTestFailed())
        return;
    {
        // The block ends the operator's lifetime before the stored value is read.
        OpRasToRasCanny op("CannyEdge_1");
        op.setApertureSizeIndex(1);
    }
    QCOMPARE(vxtest::storedValue("cannyApertureSize", 0).toInt(), 1); // the index, not the aperture
}

void TestOpRasToRasCanny::inactiveByDefaultPassesTheInputItself()
{
    OpRasToRasCanny op("CannyEdge_1");
    QVERIFY(!op.isActive());
    FilterProbe probe(op);
    const cv::Mat image = drawnShapes();
    op.setInput(image);
    QCOMPARE(probe.outputs, 1);
    // Inactive, the operator publishes the input itself, with the same data pointer.
    QCOMPARE(probe.output.data, image.data);
}

void TestOpRasToRasCanny::apertureIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("aperture");
    // Indexes 0, 1 and 2 give apertures 3, 5 and 7; any other index, here 3 and -1, falls back to
    // 3.
    QTest::newRow("0 -> 3") << 0 << 3;
    QTest::newRow("1 -> 5") << 1 << 5;
    QTest::newRow("2 -> 7") << 2 << 7;
    QTest::newRow("3 -> 3") << 3 << 3;
    QTest::newRow("-1 -> 3") << -1 << 3;
}

void TestOpRasToRasCanny::apertureIndex()
{
    QFETCH(int, index);
    QFETCH(int, aperture);
    OpRasToRasCanny op("CannyEdge_1");
    op.setActive(true);
    op.setApertureSizeIndex(index);
    // Larger apertures give much larger gradients: thresholds to match.
    const double scale = aperture == 3 ? 1.0 : aperture == 5 ? 8.0 : 64.0;
    op.setThreshold1(100 * scale);
    op.setThreshold2(300 * scale);
    const cv::Mat image = drawnShapes();
    op.setInput(image);

    cv::Mat expected;
    // The reference is cv::Canny on the same colour picture with the same thresholds and aperture,
    // L2 gradient off.
    cv::Canny(image, expected, 100 * scale, 300 * scale, aperture, false);
    const cv::Mat out = op.getOutputImage();
    QVERIFY(channelsEqual(out));
    // Guards against a near-empty reference that would match almost any output.
    QVERIFY(cv::countNonZero(expected) > 20);
    QCOMPARE(cv::norm(firstChannel(out), expected, cv::NORM_INF), 0.0);
    QCOMPARE(OpRasToRasCanny::apertureSizeForIndex(index), aperture);
}

void TestOpRasToRasCanny::thresholdOrderDoesNotMatter()
{
    OpRasToRasCanny op("CannyEdge_1");
    op.setActive(true);
    const cv::Mat image = drawnShapes();
    op.setInput(image);
    const cv::Mat ordered = op.getOutputImage();
    // Thresholds given high first produce the very same picture.
    op.setThreshold1(300);
    op.setThreshold2(100);
    QCOMPARE(cv::norm(op.getOutputImage(), ordered, cv::NORM_INF), 0.0);
    QVERIFY(cv::countNonZero(firstChannel(ordered)) > 20);
    // White edges on black only.
    QCOMPARE(cv::countNonZero((firstChannel(ordered) != 0) & (firstChannel(ordered) != 255)), 0);
}

void TestOpRasToRasCanny::setterRules_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<bool>("publishes");
    // Setting a threshold to its present value still publishes, both the value and a new picture;
    // the aperture index, the L2 flag and the active flag publish only on a change.
    QTest::newRow("same threshold 1") << "threshold1" << true;
    QTest::newRow("same threshold 2") << "threshold2" << true;
    QTest::newRow("same aperture index") << "aperture" << false;
    QTest::newRow("same L2 flag") << "l2" << false;
    QTest::newRow("same active flag") << "active" << false;
    QTest::newRow("new aperture index") << "aperture+1" << true;
    QTest::newRow("new L2 flag") << "!l2" << true;
}

void TestOpRasToRasCanny::setterRules()
{
    QFETCH(QString, setter);
    QFETCH(bool, publishes);
    OpRasToRasCanny op("CannyEdge_1");
    op.setActive(true);
    op.setInput(drawnShapes());
    FilterProbe probe(op);
    int parameterNotifications = 0;
    const auto count = [&](const auto &) { ++parameterNotifications; };
    op.getObservableThreshold1().subscribe(count);
    op.getObservableThreshold2().subscribe(count);
    op.getObservableApertureSizeIndex().subscribe(count);
    op.getObservableL2Gradient().subscribe(count);
    parameterNotifications = 0;

    if (setter == "threshold1")
        op.setThreshold1(op.getThreshold1());
    else if (setter == "threshold2")
        op.setThreshold2(op.getThreshold2());
    else if (setter == "aperture")
        op.setApertureSizeIndex(op.getApertureSizeIndex());
    else if (setter == "l2")
        op.setL2Gradient(op.isL2Gradient());
    else if (setter == "active")
        op.setActive(op.isActive());
    else if (setter == "aperture+1")
        op.setApertureSizeIndex(op.getApertureSizeIndex() + 1);
    else if (setter == "!l2")
        op.setL2Gradient(!op.isL2Gradient());

    QCOMPARE(probe.outputs, publishes ? 1 : 0);
    // The active flag has none of the four observables counted here, so only pictures are checked
    // for it.
    if (setter != "active")
        QCOMPARE(parameterNotifications, publishes ? 1 : 0);
}

void TestOpRasToRasCanny::previewIsolation()
{
    OpRasToRasCanny op("CannyEdge_1");
    op.setActive(true);
    const cv::Mat image = drawnShapes();
    op.setInput(image);
    FilterProbe probe(op);

    // While previewing, the three setters and the input each publish a preview and no output: 4
    // previews.
    op.setPreview(true);
    op.setThreshold1(10);
    op.setThreshold2(30);
    op.setInput(image);
    QCOMPARE(probe.outputs, 0);
    QCOMPARE(probe.previews, 4);

    // Leaving preview publishes one output, equal to the last preview.
    op.setPreview(false);
    QCOMPARE(probe.outputs, 1);
    QCOMPARE(cv::norm(probe.output, probe.preview, cv::NORM_INF), 0.0);
}

void TestOpRasToRasCanny::unusualPictures_data()
{
    QTest::addColumn<cv::Mat>("input");
    QTest::addColumn<bool>("fails");
    cv::Mat deep;
    // A factor of 257 maps 0..255 onto 0..65535.
    drawnShapes().convertTo(deep, CV_16UC3, 257);
    QTest::newRow("16-bit: refused, the step fails") << deep << true;
    cv::Mat grey;
    cv::cvtColor(drawnShapes(), grey, cv::COLOR_BGR2GRAY);
    QTest::newRow("one channel: edges") << grey << false;
    cv::Mat bgra;
    cv::cvtColor(drawnShapes(), bgra, cv::COLOR_BGR2BGRA);
    QTest::newRow("BGRA: edges") << bgra << false;
}

void TestOpRasToRasCanny::unusualPictures()
{
    QFETCH(cv::Mat, input);
    QFETCH(bool, fails);
    OpRasToRasCanny op("CannyEdge_1");
    op.setActive(true);
    FilterProbe probe(op);
    if (fails)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Exception caught: cv::Exception: "));
    op.setInput(input);
    // A failing run still publishes exactly once: an empty picture.
    QCOMPARE(probe.outputs, 1);
    QCOMPARE(op.getFailure().isEmpty(), !fails);
    if (fails) {
        QVERIFY(probe.output.empty());
        QVERIFY2(op.getFailureText().startsWith("The edge step failed: "), qPrintable(op.getFailureText()));
    } else {
        QVERIFY(channelsEqual(probe.output));
        QCOMPARE(probe.output.size(), input.size());
    }
}

VX_REGISTER_TEST(TestOpRasToRasCanny)
#include "tst_oprastorascanny.moc"
