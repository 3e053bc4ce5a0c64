// The operator bases: the setInput contract, preview isolation, the active
// flag, drawing into a scene and the matrix-to-image conversion.
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <opencv2/imgproc.hpp>

#include "AllocationFaults.h"
#include "TestMain.h"
#include "drawing/MatImage.h"
#include "pipeline/OpRasToRas.h"

namespace {

// A minimal threshold filter, as the black-white operator builds on the base.
class ThresholdFilter : public OpRasToRas {
public:
    // Calls its own loadSettings; a virtual call made while the base constructor runs would not
    // reach this override.
    ThresholdFilter() : OpRasToRas("Threshold_1") { loadSettings(); }
    ~ThresholdFilter() override { saveSettings(); }

    // Starts active whatever a settings store might hold.
    void loadSettings() override { m_active->resetValue(true); }
    void saveSettings() override {}

    // Changes go through reprocess; previewIsolation shows that while previewing its result
    // reaches the preview only.
    void setThreshold(int t)
    {
        threshold = t;
        reprocess();
    }
    void setInput(const cv::Mat &input) override
    {
        ++computeCalls;
        // The lambda computes the result; the tests show that an inactive filter or an empty input
        // gets the input passed on, and a throw gets one empty result.
        processInput(input, [this](const cv::Mat &in) {
            if (failNext)
                cv::findContours(in, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE); // throws on BGR input
            cv::Mat out;
            // Each channel above the threshold becomes 255 and the rest 0: grey 100 is white at 50
            // and black at 150.
            cv::threshold(in, out, threshold, 255, cv::THRESH_BINARY);
            return out;
        });
    }

    int threshold = 50;
    // Counts setInput calls; the active-flag test checks that an unchanged flag leaves it alone.
    int computeCalls = 0;
    bool failNext = false;
    std::vector<std::vector<cv::Point>> contours;
};

// A recording slot target for the Qt connection test.
class MementoRecorder : public OpRasToRas {
public:
    MementoRecorder() : OpRasToRas("Recorder_1") {}
    void loadSettings() override {}
    void saveSettings() override {}
    // Passes the picture through; only the slot overrides below matter here.
    void setInput(const cv::Mat &input) override { processInput(input, [](const cv::Mat &m) { return m; }); }
    void undo() override { calls << "undo"; }
    void createMemento() override { calls << "memento"; }
    QStringList calls;
};

// Counts publications and keeps the last picture; the returned subscription is ignored by the
// callers here.
struct Counter {
    int count = 0;
    cv::Mat last;
    rx::Subscription attach(const rx::Observable<cv::Mat> &o)
    {
        return o.subscribe([this](const cv::Mat &m) {
            ++count;
            last = m;
        });
    }
};

// The top-left pixel as BGR; the threshold tests use uniform pictures, so one pixel stands for
// all.
cv::Vec3b pixel(const cv::Mat &m) { return m.at<cv::Vec3b>(0, 0); }

} // namespace

Q_DECLARE_METATYPE(cv::Mat)

class TestOperatorBases : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void previewIsolation();
    void setActiveComparesWithCurrentValue();
    void inactiveAndEmptyInputPassThrough();
    void failedComputationPublishesNothingItDidNotMake_data();
    void failedComputationPublishesNothingItDidNotMake();
    void addToSceneDrawsPreviewWhileFlagged();
    void layersDrawnInTurnShowTheirOwnPictures();
    void slotsReachOverrides();
    void matToQImage_data();
    void matToQImage();
    // Reuses the matToQImage rows, so both conversions are checked on the same matrices.
    void matToDisplayImage_data() { matToQImage_data(); }
    void matToDisplayImage();
};

void TestOperatorBases::previewIsolation()
{
    ThresholdFilter f;
    Counter out, preview;
    out.attach(f.getObservableOutputImage());
    preview.attach(f.getObservablePreviewImage());
    QCOMPARE(out.count, 1); // current value on subscribe

    const cv::Mat grey(2, 2, CV_8UC3, cv::Scalar::all(100));
    f.setInput(grey);
    QCOMPARE(out.count, 2);
    // 100 is above 50, so the output is white.
    QCOMPARE(pixel(out.last), cv::Vec3b(255, 255, 255));

    f.setPreview(true);
    // 100 is below 150, so the preview turns black while the output stays white.
    f.setThreshold(150);
    QCOMPARE(out.count, 2); // output and everything downstream untouched
    QCOMPARE(pixel(f.getOutputImage()), cv::Vec3b(255, 255, 255));
    QCOMPARE(pixel(preview.last), cv::Vec3b(0, 0, 0));

    // Upstream input while previewing also goes to the preview only.
    f.setInput(grey);
    QCOMPARE(out.count, 2);

    f.setPreview(false);
    // Leaving the preview publishes the pending result once, made with the new threshold.
    QCOMPARE(out.count, 3); // published exactly once
    QCOMPARE(pixel(out.last), cv::Vec3b(0, 0, 0));
}

void TestOperatorBases::setActiveComparesWithCurrentValue()
{
    ThresholdFilter f;
    const cv::Mat grey(2, 2, CV_8UC3, cv::Scalar::all(100));
    f.setInput(grey);
    Counter out;
    out.attach(f.getObservableOutputImage());
    int activeNotifications = 0;
    f.getObservableActive().subscribe([&](const bool &) { ++activeNotifications; });
    const int computeBefore = f.computeCalls;

    // The flag is already true: no recompute and no output, only the notification handed out on
    // subscribe.
    f.setActive(true); // unchanged
    QCOMPARE(out.count, 1);
    QCOMPARE(activeNotifications, 1);
    QCOMPARE(f.computeCalls, computeBefore);

    f.setActive(false); // recompute: the input itself passes
    QCOMPARE(activeNotifications, 2);
    QCOMPARE(out.count, 2);
    // The inactive filter passes the input's own buffer.
    QCOMPARE(out.last.data, grey.data);
}

void TestOperatorBases::inactiveAndEmptyInputPassThrough()
{
    ThresholdFilter f;
    Counter out;
    out.attach(f.getObservableOutputImage());
    f.setInput(cv::Mat());
    // One count from subscribing, one for the empty result of the empty input.
    QCOMPARE(out.count, 2);
    QVERIFY(out.last.empty());

    const cv::Mat image(3, 3, CV_8UC3, cv::Scalar::all(10));
    f.setActive(false);
    f.setInput(image);
    QCOMPARE(out.last.data, image.data); // shared, not copied
}

void TestOperatorBases::failedComputationPublishesNothingItDidNotMake_data()
{
    QTest::addColumn<bool>("outOfMemory");
    QTest::newRow("library error") << false;
    QTest::newRow("memory running out") << true;
}

// A computation that fails publishes one empty result (neither its input
// nor anything else it did not make) and keeps the failure with its reason
// until the next computation succeeds; the failure is published on changes.
void TestOperatorBases::failedComputationPublishesNothingItDidNotMake()
{
    QFETCH(bool, outOfMemory);
    ThresholdFilter f;
    Counter out;
    out.attach(f.getObservableOutputImage());
    QStringList failures;
    f.getObservableFailure().subscribe([&failures](const QString &failure) { failures << failure; });
    const cv::Mat image(4, 4, CV_8UC3, cv::Scalar::all(100));
    // Expects one warning starting with this text; Qt Test keeps it out of the log and fails the
    // test if it never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Exception caught: cv::Exception: "));
    if (outOfMemory) {
        // Lives only for this block, so only the setInput inside it runs under it; its callback
        // returns true for any arguments.
        const allocationfaults::FailingAllocation allocation([](double, int) { return true; });
        f.setInput(image);
    } else {
        f.failNext = true;
        f.setInput(image);
    }
    // After the subscribe value comes one empty result, not the input.
    QCOMPARE(out.count, 2);
    QVERIFY(out.last.empty());
    const QString failure = f.getFailure();
    if (outOfMemory)
        QCOMPARE(failure, QString("there is not enough memory."));
    else // OpenCV's own words, without its version and source line
        QVERIFY2(!failure.isEmpty() && !failure.contains("OpenCV("), qPrintable(failure));
    // The full text puts the step's name in front of the reason.
    QCOMPARE(f.getFailureText(), "The step \"Threshold_1\" failed: " + failure);

    f.failNext = false;
    f.setInput(image);
    // The next success publishes the threshold result and clears the failure text.
    QCOMPARE(out.count, 3);
    QCOMPARE(pixel(out.last), cv::Vec3b(255, 255, 255));
    QVERIFY(f.getFailureText().isEmpty());
    // The failure stream gives an empty string on subscribe, the reason once, then an empty string
    // again after the success.
    QCOMPARE(failures, QStringList({QString(), failure, QString()}));
}

void TestOperatorBases::addToSceneDrawsPreviewWhileFlagged()
{
    ThresholdFilter f;
    QGraphicsScene scene;
    f.addToScene(&scene, 10); // empty output: invisible item
    // Even with no output one pixmap item is added, holding a null pixmap, at the given z.
    QCOMPARE(scene.items().size(), 1);
    auto *empty = qgraphicsitem_cast<QGraphicsPixmapItem *>(scene.items().first());
    QVERIFY(empty && empty->pixmap().isNull());
    QCOMPARE(empty->zValue(), 10.0);
    scene.clear();

    f.setInput(cv::Mat(2, 3, CV_8UC3, cv::Scalar::all(100))); // output white
    f.setPreview(true);
    f.setThreshold(150); // preview black
    f.addToScene(&scene, 20);
    auto *item = qgraphicsitem_cast<QGraphicsPixmapItem *>(scene.items().first());
    QVERIFY(item);
    QCOMPARE(item->zValue(), 20.0);
    // QSize takes width first: 3 by 2 for a matrix of 2 rows and 3 columns.
    QCOMPARE(item->pixmap().size(), QSize(3, 2));
    // The black preview is drawn, not the white output.
    QCOMPARE(item->pixmap().toImage().pixelColor(0, 0), QColor(0, 0, 0));
}

void TestOperatorBases::layersDrawnInTurnShowTheirOwnPictures()
{
    // Only the layer drawn last keeps its display conversion: one drawn
    // again after another must convert anew, not show an empty picture, and
    // a pixmap still in a scene keeps its pixels.
    ThresholdFilter bright;
    ThresholdFilter dark;
    dark.setThreshold(150);
    const cv::Mat grey(2, 3, CV_8UC3, cv::Scalar::all(100));
    bright.setInput(grey);
    dark.setInput(grey);
    // kept holds bright's pixmap through all the later draws, to check that they leave its pixels
    // alone.
    QGraphicsScene kept;
    bright.addToScene(&kept, 10);
    QGraphicsScene scene;
    // Clears the scene, draws one filter and reads pixel (2, 1), the bottom-right; a missing or
    // null pixmap gives an invalid QColor that matches neither expectation.
    const auto shown = [&scene](OpRasToRas &filter) {
        scene.clear();
        filter.addToScene(&scene, 10);
        auto *item = qgraphicsitem_cast<QGraphicsPixmapItem *>(scene.items().first());
        return item && !item->pixmap().isNull() ? item->pixmap().toImage().pixelColor(2, 1) : QColor();
    };
    // Two rounds, so each filter is drawn again right after the other one.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(shown(dark), QColor(0, 0, 0));
        QCOMPARE(shown(bright), QColor(255, 255, 255));
    }
    auto *keptItem = qgraphicsitem_cast<QGraphicsPixmapItem *>(kept.items().first());
    QCOMPARE(keptItem->pixmap().toImage().pixelColor(2, 1), QColor(255, 255, 255));
}

void TestOperatorBases::slotsReachOverrides()
{
    MementoRecorder r;
    // The subclass declares no Q_OBJECT, so the class name comes from the base's meta-object.
    QCOMPARE(r.metaObject()->className(), "Operator");
    QObject sender;
    // invokeMethod finds the slots by name in the base's meta-object, and the virtual call then
    // reaches the overrides.
    QMetaObject::invokeMethod(&r, "undo");
    QMetaObject::invokeMethod(&r, "createMemento");
    QMetaObject::invokeMethod(&r, "redo"); // base: empty
    QCOMPARE(r.calls, QStringList({"undo", "memento"}));
}

void TestOperatorBases::matToQImage_data()
{
    QTest::addColumn<cv::Mat>("mat");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QColor>("expected");

    // BGR to RGB: OpenCV blue (255, 0, 0) reads as QColor(0, 0, 255).
    QTest::newRow("BGR blue") << cv::Mat(1, 1, CV_8UC3, cv::Scalar(255, 0, 0)) << QImage::Format_RGB888
                              << QColor(0, 0, 255);
    QTest::newRow("BGRA red with alpha") << cv::Mat(1, 1, CV_8UC4, cv::Scalar(0, 0, 255, 128))
                                         << QImage::Format_RGBA8888 << QColor(255, 0, 0, 128);
    // A one-channel matrix becomes an 8-bit indexed image.
    QTest::newRow("grey indexed") << cv::Mat(1, 1, CV_8UC1, cv::Scalar(200)) << QImage::Format_Indexed8
                                  << QColor(200, 200, 200);
    cv::Mat wide(4, 8, CV_8UC3, cv::Scalar(0, 0, 0));
    wide(cv::Rect(3, 1, 2, 2)).setTo(cv::Scalar(10, 20, 30));
    const cv::Mat roi = wide(cv::Rect(3, 1, 2, 2)); // step != cols * 3
    QTest::newRow("strided ROI") << roi << QImage::Format_RGB888 << QColor(30, 20, 10);
    // 65535 / 257 = 255 and 25700 / 257 = 100; in BGR order this is QColor(100, 0, 255).
    QTest::newRow("16-bit shown as 8-bit") << cv::Mat(2, 2, CV_16UC3, cv::Scalar(65535, 0, 257 * 100))
                                           << QImage::Format_RGB888 << QColor(100, 0, 255);
    // 0.5 times 255 is 127.5, which shows as 128.
    QTest::newRow("float 0..1 times 255") << cv::Mat(1, 2, CV_32FC1, cv::Scalar(0.5)).clone()
                                          << QImage::Format_Indexed8 << QColor(128, 128, 128);
    // Values -2, 6 and 2 are stretched from their minimum to maximum over 0..255: 2 sits at (2 +
    // 2) / 8 = 0.5, giving 128.
    cv::Mat hdr(1, 3, CV_32FC1);
    hdr.at<float>(0) = -2.0f;
    hdr.at<float>(1) = 6.0f;
    hdr.at<float>(2) = 2.0f;
    QTest::newRow("float beyond 0..1 stretched") << hdr << QImage::Format_Indexed8 << QColor(128, 128, 128);
    // Shifted by 32768 and scaled down by 257: -32768 gives 0, 0 gives about 127.5, shown as 128,
    // and 32767 gives 255; in BGR order this is QColor(255, 128, 0).
    QTest::newRow("16-bit signed shifted") << cv::Mat(1, 1, CV_16SC3, cv::Scalar(-32768, 0, 32767))
                                           << QImage::Format_RGB888 << QColor(255, 128, 0);
}

void TestOperatorBases::matToQImage()
{
    QFETCH(cv::Mat, mat);
    QFETCH(QImage::Format, format);
    QFETCH(QColor, expected);
    const QImage image = vx::matToQImage(mat);
    QCOMPARE(image.format(), format);
    QCOMPARE(image.size(), QSize(mat.cols, mat.rows));
    // Compare what is shown: Qt draws an indexed image without table as grey.
    const QImage shown = QPixmap::fromImage(image).toImage();
    // The bottom-right pixel is compared; for the strided region it lies in the block that was
    // filled.
    QCOMPARE(shown.pixelColor(image.width() - 1, image.height() - 1), expected);
    QVERIFY(image.constBits() != mat.data); // detached from the matrix buffer
    // An empty matrix gives a null image.
    QVERIFY(vx::matToQImage(cv::Mat()).isNull());
}

void TestOperatorBases::matToDisplayImage()
{
    QFETCH(cv::Mat, mat);
    QFETCH(QColor, expected);
    const QImage image = vx::matToDisplayImage(mat);
    QCOMPARE(image.size(), QSize(mat.cols, mat.rows));
    const QPixmap pixmap = QPixmap::fromImage(image);
    QCOMPARE(pixmap.toImage().pixelColor(image.width() - 1, image.height() - 1), expected);
    QVERIFY(image.constBits() != mat.data);
    // One- and three-channel matrices come as Format_RGB32, which the pixmap takes without
    // converting; other channel counts are not checked here.
    if (mat.channels() == 1 || mat.channels() == 3) {
        QCOMPARE(image.format(), QImage::Format_RGB32);
        // The pixmap takes the buffer as it is: no second conversion.
        QCOMPARE(pixmap.toImage().constBits(), image.constBits());
    }
    QVERIFY(vx::matToDisplayImage(cv::Mat()).isNull());
}

VX_REGISTER_TEST(TestOperatorBases)
#include "tst_operatorbases.moc"
