// The colour exchange: settings (thirteen keys), the per-channel intervals,
// alpha handling by channel count, the channels property, setter rules,
// preview isolation and unusual pictures.
#include <opencv2/imgproc.hpp>

#include "FilterProbe.h"
#include "TestMain.h"
#include "pipeline/OpRasToRasColorExchange.h"

using vxtest::FilterProbe;

namespace {
// Builds a one-row CV_8UC3 picture with one column per listed pixel, in list order, so the index
// of each expected flag matches the index of its pixel.
cv::Mat bgrRow(std::initializer_list<cv::Vec3b> pixels)
{
    cv::Mat m(1, static_cast<int>(pixels.size()), CV_8UC3);
    int i = 0;
    for (const auto &p : pixels)
        m.at<cv::Vec3b>(0, i++) = p;
    return m;
}

// Which pixels of the row now hold the replacement colour.
QVector<bool> replaced(const cv::Mat &out, const cv::Vec3b &replacement)
{
    // Gives one flag per column of row 0, true where the whole three-channel pixel equals the
    // replacement. The rows below never start with that colour, so a flag means a real
    // replacement.
    QVector<bool> r;
    for (int i = 0; i < out.cols; ++i)
        r << (out.at<cv::Vec3b>(0, i) == replacement);
    return r;
}
} // namespace

// Lets cv::Mat serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(cv::Mat)

class TestOpRasToRasColorExchange : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so values stored by an earlier op cannot seed the next
    // constructor.
    void init() { vxtest::clearSettingsStore(); }
    void settingsKeys();
    void intervals_data();
    void intervals();
    void identityPassesTheInputItself_data();
    void identityPassesTheInputItself();
    void defaultsOnFourChannels();
    void channelsProperty_data();
    void channelsProperty();
    void inactivePassesTheInputItself();
    void setterRulesAndPreview();
    void shortColourVectorsArePadded();
};

void TestOpRasToRasColorExchange::settingsKeys()
{
    using Op = OpRasToRasColorExchange;
    using K = vxtest::SettingsKey<Op>;
    // Each channel's keys get their own values (10+i, 20+i, 30+i), so a value saved under the
    // wrong key or channel index shows up as a mismatch.
    std::vector<K> keys{K{"colorExchangeActive", true, false, [](const Op &o) { return o.isActive(); }}};
    // The letters follow OpenCV's channel order, so index i names vector element i. One active key
    // plus 3 × 4 colour keys gives the thirteen keys.
    const QString channels = "BGRA";
    for (int i = 0; i < 4; ++i) {
        keys.push_back(K{QString("colorToChange") + channels[i], 0, 10 + i, [i](const Op &o) { return o.getColorToChange().at(i); }});
        keys.push_back(K{QString("colorRange") + channels[i], 0, 20 + i, [i](const Op &o) { return o.getColorRange().at(i); }});
        // The replacement keys start with a capital C, unlike the other two families; the checks
        // after checkSettingsKeys rely on that spelling.
        keys.push_back(
            K{QString("ColorReplacement") + channels[i], 0, 30 + i, [i](const Op &o) { return o.getColorReplacement().at(i); }});
    }
    vxtest::checkSettingsKeys<Op>("Color_1", keys);
    // Stops here when the key table already failed, so the extra checks do not pile further
    // reports on a broken setup.
    if (QTest::currentTestFailed())
        return;
    {
        // The op goes out of scope before the store is read, so the check sees whatever it has
        // written by then.
        Op op("Color_1");
        // A fresh op that has seen no input reports four channels.
        QCOMPARE(op.getChannels(), 4);
        op.setColorReplacement({1, 2, 3, 4});
    }
    // Only element 3 (alpha) is checked, under the capitalised name; the next line proves no
    // lower-case twin was written.
    QCOMPARE(vxtest::storedValue("ColorReplacementA", 0).toInt(), 4);
    QVERIFY(!QSettings(vx::kOrganisation, vx::kApplication).contains("colorReplacementA"));
}

void TestOpRasToRasColorExchange::intervals_data()
{
    // The first two columns are BGRA vectors. The window for channel c is toChange[c] ± range[c],
    // clipped to 0..255.
    QTest::addColumn<QVector<int>>("toChange");
    QTest::addColumn<QVector<int>>("range");
    QTest::addColumn<cv::Mat>("input");
    QTest::addColumn<QVector<bool>>("expected");

    // B 240..255, G 0..15, R exactly 0.
    QTest::newRow("bounds clipped to 0..255")
        << QVector<int>{250, 5, 0, 0} << QVector<int>{10, 10, 0, 0}
        << bgrRow({{240, 15, 0}, {255, 0, 0}, {239, 5, 0}, {250, 16, 0}, {250, 5, 1}})
        << QVector<bool>{true, true, false, false, false};
    // {240,15,16} fits B and G but not R, whose window is exactly 0; {239,0,0} misses only on B.
    // One channel outside is enough to keep a pixel.
    QTest::newRow("every channel must fit") << QVector<int>{250, 5, 0, 0} << QVector<int>{10, 10, 0, 0}
                                            << bgrRow({{250, 5, 0}, {240, 15, 16}, {239, 0, 0}})
                                            << QVector<bool>{true, false, false};
    // With every range 0, a pixel one step off in any channel is kept.
    QTest::newRow("range 0: exact colour only") << QVector<int>{0, 0, 0, 0} << QVector<int>{0, 0, 0, 0}
                                                << bgrRow({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}})
                                                << QVector<bool>{true, false, false};
    // An alpha target of 200 with range 0 would reject a zero alpha. A three-channel input has no
    // alpha, so the pixel still matches.
    QTest::newRow("alpha ignored on three channels") << QVector<int>{100, 100, 100, 200} << QVector<int>{0, 0, 0, 0}
                                                     << bgrRow({{100, 100, 100}}) << QVector<bool>{true};
}

void TestOpRasToRasColorExchange::intervals()
{
    QFETCH(QVector<int>, toChange);
    QFETCH(QVector<int>, range);
    QFETCH(cv::Mat, input);
    QFETCH(QVector<bool>, expected);
    OpRasToRasColorExchange op("Color_1");
    op.setColorToChange(toChange);
    op.setColorRange(range);
    // Alpha 99 has nowhere to go on three channels; matched pixels become (7,8,9) and the type
    // stays CV_8UC3.
    op.setColorReplacement({7, 8, 9, 99});
    // The clone is kept to prove at the end that the input buffer was not written to.
    const cv::Mat before = input.clone();
    op.setInput(input);
    const cv::Mat out = op.getOutputImage();
    QCOMPARE(out.type(), CV_8UC3);
    QCOMPARE(replaced(out, cv::Vec3b(7, 8, 9)), expected);
    for (int i = 0; i < out.cols; ++i) // the others keep their colour
        if (!expected[i])
            QCOMPARE(out.at<cv::Vec3b>(0, i), input.at<cv::Vec3b>(0, i));
    QCOMPARE(cv::norm(input, before, cv::NORM_INF), 0.0);
}

void TestOpRasToRasColorExchange::identityPassesTheInputItself_data()
{
    QTest::addColumn<QVector<int>>("toChange");
    QTest::addColumn<QVector<int>>("range");
    QTest::addColumn<QVector<int>>("replacement");
    QTest::addColumn<bool>("identity");
    // Only exact black is selected, and it is replaced by black.
    QTest::newRow("defaults") << QVector<int>{0, 0, 0, 0} << QVector<int>{0, 0, 0, 0} << QVector<int>{0, 0, 0, 0}
                              << true;
    // The replacement differs only in alpha, which a three-channel picture lacks, so nothing
    // changes.
    QTest::newRow("colour replaced by itself")
        << QVector<int>{7, 8, 9, 0} << QVector<int>{0, 0, 0, 0} << QVector<int>{7, 8, 9, 50} << true;
    // The B window 6..8 now admits the (8,8,9) pixel, which turns into (7,8,9), so a new picture
    // is needed.
    QTest::newRow("a range around it") << QVector<int>{7, 8, 9, 0} << QVector<int>{1, 0, 0, 0}
                                       << QVector<int>{7, 8, 9, 0} << false;
    // Black pixels would become (0,0,1), a real change.
    QTest::newRow("another colour") << QVector<int>{0, 0, 0, 0} << QVector<int>{0, 0, 0, 0}
                                    << QVector<int>{0, 0, 1, 0} << false;
}

// A window that can only hold the replacement colour changes nothing: the
// picture itself goes on; any other setting makes a new one.
void TestOpRasToRasColorExchange::identityPassesTheInputItself()
{
    QFETCH(QVector<int>, toChange);
    QFETCH(QVector<int>, range);
    QFETCH(QVector<int>, replacement);
    QFETCH(bool, identity);
    OpRasToRasColorExchange op("Color_1");
    op.setColorToChange(toChange);
    op.setColorRange(range);
    op.setColorReplacement(replacement);
    // A mostly (7,8,9) picture with one black and one (8,8,9) pixel gives each row a pixel its
    // settings could touch.
    cv::Mat bgr(2, 3, CV_8UC3, cv::Scalar(7, 8, 9));
    bgr.at<cv::Vec3b>(1, 1) = {0, 0, 0};
    bgr.at<cv::Vec3b>(1, 2) = {8, 8, 9};
    const cv::Mat before = bgr.clone();
    op.setInput(bgr);
    const cv::Mat out = op.getOutputImage();
    // Compares data pointers: identity means the very input buffer is what comes out.
    QCOMPARE(out.data == bgr.data, identity);
    QCOMPARE(cv::norm(bgr, before, cv::NORM_INF), 0.0);
    // Even when passed through, the input sets the channel count: three, not the fresh op's four.
    if (identity)
        QCOMPARE(op.getChannels(), 3);
}

// The defaults select 0 in all four channels with range 0, so only fully transparent black
// matches; the replacement then writes alpha 4 too.
void TestOpRasToRasColorExchange::defaultsOnFourChannels()
{
    OpRasToRasColorExchange op("Color_1");
    op.setColorReplacement({1, 2, 3, 4});
    cv::Mat bgra(1, 3, CV_8UC4);
    bgra.at<cv::Vec4b>(0, 0) = {0, 0, 0, 0};
    bgra.at<cv::Vec4b>(0, 1) = {0, 0, 0, 255}; // opaque black: alpha does not match
    bgra.at<cv::Vec4b>(0, 2) = {5, 5, 5, 0};
    op.setInput(bgra);
    const cv::Mat out = op.getOutputImage();
    QCOMPARE(out.at<cv::Vec4b>(0, 0), cv::Vec4b(1, 2, 3, 4));
    QCOMPARE(out.at<cv::Vec4b>(0, 1), cv::Vec4b(0, 0, 0, 255));
    QCOMPARE(out.at<cv::Vec4b>(0, 2), cv::Vec4b(5, 5, 5, 0));
}

// Inputs with one or two channels report four. The 16-bit three-channel input reports three, like
// 8-bit BGR.
void TestOpRasToRasColorExchange::channelsProperty_data()
{
    QTest::addColumn<cv::Mat>("input");
    QTest::addColumn<int>("channels");
    QTest::newRow("BGR") << cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(0)) << 3;
    QTest::newRow("BGRA") << cv::Mat(2, 2, CV_8UC4, cv::Scalar::all(0)) << 4;
    QTest::newRow("one channel") << cv::Mat(2, 2, CV_8UC1, cv::Scalar::all(0)) << 4;
    QTest::newRow("two channels") << cv::Mat(2, 2, CV_8UC2, cv::Scalar::all(0)) << 4;
    QTest::newRow("16-bit BGR") << cv::Mat(2, 2, CV_16UC3, cv::Scalar::all(0)) << 3;
}

void TestOpRasToRasColorExchange::channelsProperty()
{
    QFETCH(cv::Mat, input);
    QFETCH(int, channels);
    OpRasToRasColorExchange op("Color_1");
    op.setColorReplacement({50, 50, 50, 50});
    // Two inputs with different counts come before the probe, so it sees only the next output, and
    // each row's count must really be recomputed.
    op.setInput(cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(0)));
    op.setInput(cv::Mat(1, 1, CV_8UC4, cv::Scalar::all(0))); // a different count first
    FilterProbe probe(op);
    op.setInput(input);
    // One setInput gives exactly one output.
    QCOMPARE(probe.outputs, 1);
    QCOMPARE(op.getChannels(), channels);
    // The output keeps the input's depth and channel count, including the 1-, 2-channel and 16-bit
    // rows.
    QCOMPARE(probe.output.type(), input.type());
    // Every pixel was zero, so every pixel is replaced, in its own channels.
    QCOMPARE(cv::norm(probe.output, cv::Mat(input.size(), input.type(), cv::Scalar::all(50)), cv::NORM_INF), 0.0);
}

// While inactive, the input buffer itself goes on and the channel count is not updated.
void TestOpRasToRasColorExchange::inactivePassesTheInputItself()
{
    OpRasToRasColorExchange op("Color_1");
    op.setInput(cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(0)));
    QCOMPARE(op.getChannels(), 3);
    op.setActive(false);
    FilterProbe probe(op);
    const cv::Mat bgra(2, 2, CV_8UC4, cv::Scalar::all(0));
    op.setInput(bgra);
    QCOMPARE(probe.output.data, bgra.data);
    QCOMPARE(op.getChannels(), 3); // kept

    op.setActive(true); // recomputes the BGRA input
    QCOMPARE(op.getChannels(), 4);
    op.setInput(cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(0)));
    QCOMPARE(op.getChannels(), 3);
    // An empty input gives an empty output.
    op.setInput(cv::Mat());
    QVERIFY(probe.output.empty());
    QCOMPARE(op.getChannels(), 3); // an empty input keeps it too
}

void TestOpRasToRasColorExchange::setterRulesAndPreview()
{
    OpRasToRasColorExchange op("Color_1");
    op.setInput(cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(0)));
    FilterProbe probe(op);
    int notifications = 0;
    // The three subscriptions share one counter.
    op.getObservableColorToChange().subscribe([&](const QVector<int> &) { ++notifications; });
    op.getObservableColorRange().subscribe([&](const QVector<int> &) { ++notifications; });
    op.getObservableColorReplacement().subscribe([&](const QVector<int> &) { ++notifications; });
    // Reset after subscribing, so only the setter calls below are counted, whatever subscribing
    // itself delivered.
    notifications = 0;

    // Re-setting the current value still notifies and recomputes: three notifications and three
    // outputs.
    op.setColorToChange(op.getColorToChange());
    op.setColorRange(op.getColorRange());
    op.setColorReplacement(op.getColorReplacement());
    QCOMPARE(notifications, 3);
    QCOMPARE(probe.outputs, 3);
    // Activating an op that is already active emits nothing.
    op.setActive(true);
    QCOMPARE(probe.outputs, 3);

    // With preview on, a change goes to the preview signal only. The count of two includes one
    // preview besides the setter's.
    op.setPreview(true);
    op.setColorReplacement({255, 255, 255, 255});
    QCOMPARE(probe.outputs, 3);
    QCOMPARE(probe.previews, 2);
    QCOMPARE(probe.preview.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
    // The output image still holds the last real result: black was replaced by black.
    QCOMPARE(op.getOutputImage().at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
    // Switching preview off emits an output computed with the latest settings.
    op.setPreview(false);
    QCOMPARE(probe.outputs, 4);
    QCOMPARE(probe.output.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
}

// The single-pixel input (10,0,0,0) matches the padded target with the default zero ranges.
void TestOpRasToRasColorExchange::shortColourVectorsArePadded()
{
    OpRasToRasColorExchange op("Color_1");
    op.setInput(cv::Mat(1, 1, CV_8UC4, cv::Scalar(10, 0, 0, 0)));
    // Missing elements are padded with zeros, and elements beyond four are dropped.
    op.setColorToChange({10});
    op.setColorReplacement({1, 2, 3, 4, 5, 6});
    QCOMPARE(op.getColorToChange(), QVector<int>({10, 0, 0, 0}));
    QCOMPARE(op.getColorReplacement(), QVector<int>({1, 2, 3, 4}));
    QCOMPARE(op.getOutputImage().at<cv::Vec4b>(0, 0), cv::Vec4b(1, 2, 3, 4));
}

VX_REGISTER_TEST(TestOpRasToRasColorExchange)
#include "tst_oprastorascolorexchange.moc"
