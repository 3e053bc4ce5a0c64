// The raster operator docks: their forms, values shown without echo and
// rounded, slider preview against the chain below, spin boxes that commit
// on Return, the On/Off switch, and the edge and mask choices.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <functional>
#include <memory>

#include "TestMain.h"
#include "docks/DockWidgetOpRasToRasBinary.h"
#include "docks/DockWidgetOpRasToRasBlur.h"
#include "docks/DockWidgetOpRasToRasCameraCalib.h"
#include "docks/DockWidgetOpRasToRasCanny.h"
#include "docks/DockWidgetOpRasToRasInvertColors.h"
#include "docks/DockWidgetOpRasToRasMask.h"
#include "settings/AppSettings.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToRasMask.h"

namespace {

// Every raster dock on its own operator, each operator fed a small picture.
struct RasterDocks {
    // The six operators are declared before the six docks, so they are constructed first and
    // destroyed last; each dock is given the address of an operator that already exists and that
    // outlives it.
    OpRasToRasCameraCalib calib{"CameraCalibration_1"};
    OpRasToRasMask mask{"Mask_1"};
    OpRasToRasBlur blur{"Blur_1"};
    OpRasToRasBinary binary{"BinaryBW_1"};
    OpRasToRasInvertColors invert{"InvertColors_1"};
    OpRasToRasCanny canny{"CannyEdge_1"};
    DockWidgetOpRasToRasCameraCalib calibDock{&calib};
    DockWidgetOpRasToRasMask maskDock{&mask};
    DockWidgetOpRasToRasBlur blurDock{&blur};
    DockWidgetOpRasToRasBinary binaryDock{&binary};
    DockWidgetOpRasToRasInvertColors invertDock{&invert};
    DockWidgetOpRasToRasCanny cannyDock{&canny};

    RasterDocks()
    {
        // Every operator gets a 4-row by 6-column three-channel picture of one colour, so each has
        // an input before any test changes a value. Publications caused by this setup happen
        // before any OutputCounter is attached.
        const cv::Mat picture(4, 6, CV_8UC3, cv::Scalar(10, 120, 240));
        for (OpRasToRas *op : ops())
            op->setInput(picture);
    }
    // ops() and docks() list their entries in the same order, so a position in one names the
    // matching entry in the other; op() relies on this.
    QList<OpRasToRas *> ops() { return {&calib, &mask, &blur, &binary, &invert, &canny}; }
    QList<QDockWidget *> docks() { return {&calibDock, &maskDock, &blurDock, &binaryDock, &invertDock, &cannyDock}; }
    // Searches linearly by object name and returns nullptr when no dock has that name, which
    // form() turns into a failed QVERIFY2 naming the dock.
    QDockWidget *dock(const QString &name)
    {
        for (QDockWidget *d : docks())
            if (d->objectName() == name)
                return d;
        return nullptr;
    }
    // Finds the dock's position in docks() and uses it as the index into ops(). The name must
    // therefore be one of the six dock object names.
    OpRasToRas *op(const QString &dockName) { return ops().at(docks().indexOf(dock(dockName))); }
};

// Counts the publications of an operator's output.
struct OutputCounter {
    // The subscription's lambda captures this and raises count on each publication, keeping the
    // last matrix. The body sets count back to zero after subscribing, so whatever arrives while
    // the subscription is being set up is not counted. A test therefore counts only the
    // publications caused by its own steps.
    explicit OutputCounter(const OpRasToRas &op)
        : subscription(op.getObservableOutputImage().subscribe([this](const cv::Mat &m) {
              ++count;
              last = m;
          }))
    {
        count = 0;
    }
    // Ends the subscription so the lambda holding this is not called once the counter is gone. The
    // operator it watches can outlive the counter, as in RasterDocks, where the counter is
    // declared later and destroyed first.
    ~OutputCounter() { subscription.unsubscribe(); }
    // Is declared before subscription, so it is already initialised when the subscribe call runs
    // the lambda.
    int count = 0;
    cv::Mat last;
    rx::Subscription subscription;
};

// A horizontal grey ramp, 20 x 10.
cv::Mat greyRamp()
{
    // Column x is filled with x * 12, so the 20 columns run from 0 to 228. The binary threshold
    // then has real grey levels to split, instead of one uniform colour.
    cv::Mat ramp(10, 20, CV_8UC3);
    for (int x = 0; x < ramp.cols; ++x)
        ramp.col(x).setTo(cv::Scalar::all(x * 12));
    return ramp;
}

// Builds a style option from the slider's own state so the style computes the handle rectangle
// where it is actually drawn. A press at that centre grabs the handle; a press elsewhere on the
// groove would page the value instead of starting a drag.
QPoint handleCentre(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.upsideDown = slider->invertedAppearance();
    // Only the groove and handle are needed for the style to place the handle.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

using Setter = std::function<void(RasterDocks &)>;

// The expected tool tip shared by the lower-threshold label and the upper-threshold slider rows of
// the edge dock.
const char *kThresholdTip = "There are two thresholds (upper and lower*):\n\n"
                            "- If a pixel gradient value is higher than the upper threshold, the pixel is accepted as "
                            "an edge.\n"
                            "- If a pixel gradient value is below the lower threshold, then it is rejected.\n"
                            "- If the pixel gradient is between the two thresholds, then it will be accepted only if "
                            "it is connected to a pixel that is above the upper threshold.\n\n"
                            "Canny recommended a upper:lower ratio between 2:1 and 3:1.\n\n"
                            "* Which of the two sliders is the upper or lower does not matter. The one with the "
                            "higher value is the upper one, the one with the lower value is the lower one.";

} // namespace

// Lets the std::function setter be stored in a QVariant, which a QTest data column needs.
Q_DECLARE_METATYPE(Setter)

class TestRasterDocks : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so no test sees settings stored by an earlier one.
    void init() { vxtest::clearSettingsStore(); }
    void form_data();
    void form();
    void shownWithoutEcho_data();
    void shownWithoutEcho();
    void edgeDockShowsOperatorValues();
    void sliderPreviewsAndReleaseRunsChain();
    void spinBoxCommitsOnReturnOnly();
    void focusPassingThroughSpinBoxChangesNothing();
    void onOffSwitch();
    void automaticThresholdButton();
    void edgeChoicesReachOperator();
    void maskRadiosChoosePictureAndRefresh();
};

// Each row names a dock by object name, a child by object name, a property and the value it must
// hold when the dock is freshly built on its operator.
void TestRasterDocks::form_data()
{
    QTest::addColumn<QString>("dock");
    QTest::addColumn<QString>("object"); // empty: the dock itself
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // The row name joins the three strings, so a row for the dock itself carries an empty middle
    // part.
    auto row = [](const char *dock, const char *object, const char *property, const QVariant &expected) {
        QTest::addRow("%s %s %s", dock, object, property) << dock << object << property << expected;
    };
    // The title shared by every checkable switch group box.
    const QString onOff("On/Off");
    row("DockWidgetOpRasToRasBinary", "", "windowTitle", "Black-White");
    row("DockWidgetOpRasToRasBinary", "", "toolTip", "Black-White Tab (Ctrl+6)");
    row("DockWidgetOpRasToRasBinary", "binaryGroupBox", "title", onOff);
    row("DockWidgetOpRasToRasBinary", "binaryGroupBox", "checkable", true);
    row("DockWidgetOpRasToRasBinary", "binaryGroupBox", "toolTip",
        "Enable or disable the Black-and-White filter (Binary filter).\nAffects the black and white ratios within the image.");
    row("DockWidgetOpRasToRasBinary", "binaryThreshLabel", "text", "White");
    row("DockWidgetOpRasToRasBinary", "label_2", "text", "Threshold");
    row("DockWidgetOpRasToRasBinary", "label_3", "text", "Black");
    row("DockWidgetOpRasToRasBinary", "binaryThreshHorizontalSlider", "maximum", 255);
    row("DockWidgetOpRasToRasBinary", "binaryThreshHorizontalSlider", "tickInterval", 10);
    // The enum is given as an int because form() converts the actual property to Int whenever the
    // expectation is an int.
    row("DockWidgetOpRasToRasBinary", "binaryThreshHorizontalSlider", "tickPosition", int(QSlider::TicksAbove));
    row("DockWidgetOpRasToRasBinary", "binaryThreshHorizontalSlider", "tracking", true);
    row("DockWidgetOpRasToRasBinary", "binaryThreshHorizontalSlider", "toolTip",
        "Change the threshold between black and white ratio to get the required intensity.");
    row("DockWidgetOpRasToRasBinary", "binaryThreshHorizontalSpinBox", "maximum", 255);
    row("DockWidgetOpRasToRasBinary", "binaryThreshHorizontalSpinBox", "toolTip",
        "Change the threshold between black and white ratio to get the required intensity.");
    row("DockWidgetOpRasToRasBinary", "pushButton_calculate_threshold_value_automatically", "text",
        "Calculate threshold value automatically");

    row("DockWidgetOpRasToRasBlur", "", "windowTitle", "Blur");
    row("DockWidgetOpRasToRasBlur", "", "toolTip", "Blur Tab (Ctrl+4)");
    row("DockWidgetOpRasToRasBlur", "gaussianBlurGroupBox", "title", onOff);
    row("DockWidgetOpRasToRasBlur", "gaussianBlurGroupBox", "toolTip",
        "Enable or disable the Gaussian Blur.\nExclude possible interferences within the image (Disguise of "
        "unnecessary pixel structures).");
    row("DockWidgetOpRasToRasBlur", "label_2", "text", " -");
    row("DockWidgetOpRasToRasBlur", "gaussianBlurLabel", "text", "Intensity");
    row("DockWidgetOpRasToRasBlur", "label", "text", "+ ");
    row("DockWidgetOpRasToRasBlur", "gaussianBlurSlider", "maximum", 30);
    row("DockWidgetOpRasToRasBlur", "gaussianBlurSlider", "tickInterval", 1);
    row("DockWidgetOpRasToRasBlur", "gaussianBlurSlider", "toolTip", "Change blurring level intensity from (0-30)");
    row("DockWidgetOpRasToRasBlur", "gaussianBlurSpinBox", "maximum", 30);
    row("DockWidgetOpRasToRasBlur", "gaussianBlurSpinBox", "accelerated", true);

    row("DockWidgetOpRasToRasCanny", "", "windowTitle", "Edge");
    row("DockWidgetOpRasToRasCanny", "", "toolTip", "Edge Tab (Ctrl+8)");
    row("DockWidgetOpRasToRasCanny", "cannyGroupBox", "title", onOff);
    row("DockWidgetOpRasToRasCanny", "cannyGroupBox", "toolTip",
        "Enable or disable the Canny Edge Detector.\nThe Canny Edge Detector unfolds its full sensitivity when the "
        "binary filter is deactivated.");
    row("DockWidgetOpRasToRasCanny", "cannyT1Label", "text", "Threshold lower:");
    row("DockWidgetOpRasToRasCanny", "cannyT2Label", "text", "Threshold upper:");
    row("DockWidgetOpRasToRasCanny", "cannyT1Label", "toolTip", kThresholdTip);
    row("DockWidgetOpRasToRasCanny", "cannyT2HorizontalSlider", "toolTip", kThresholdTip);
    row("DockWidgetOpRasToRasCanny", "cannyT1HorizontalSlider", "maximum", 1000);
    row("DockWidgetOpRasToRasCanny", "cannyT2HorizontalSlider", "tickInterval", 50);
    row("DockWidgetOpRasToRasCanny", "cannyT2HorizontalSpinBox", "maximum", 1000);
    row("DockWidgetOpRasToRasCanny", "cannyApertureSizeLabel", "text", "Noise reduction:");
    row("DockWidgetOpRasToRasCanny", "cannyApertureSizeComboBox", "toolTip",
        "The results of the edge detection are influenced by the image noise.\nBy filtering out noise, incorrect "
        "edge detection is avoided.\nThe lower the value, the more noise is suppressed.");
    row("DockWidgetOpRasToRasCanny", "cannyApertureSizeComboBox", "count", 3);
    row("DockWidgetOpRasToRasCanny", "label", "text", "Accuracy:");
    row("DockWidgetOpRasToRasCanny", "cannyL2GradientCheckBox", "text", "Increase");
    row("DockWidgetOpRasToRasCanny", "cannyL2GradientCheckBox", "toolTip",
        "Calculate the L2 Gradient.\nThe L2 Gradient is more accurate, but more computationally intensive.");

    row("DockWidgetOpRasToRasInvertColors", "", "windowTitle", "Invert Colors");
    row("DockWidgetOpRasToRasInvertColors", "", "toolTip", "Invert Colors Tab (Ctrl+7)");
    row("DockWidgetOpRasToRasInvertColors", "invertColorsGroupBox", "toolTip",
        "Enable or disable invert color operator.\nAffects the black and white coloring of the processed image.");
    row("DockWidgetOpRasToRasInvertColors", "label", "text", "This operator can only be turned On or Off.");

    row("DockWidgetOpRasToRasMask", "", "windowTitle", "Mask");
    row("DockWidgetOpRasToRasMask", "", "toolTip", "Mask Tab (Ctrl+3)");
    row("DockWidgetOpRasToRasMask", "rectMaskGroupBox", "title", onOff);
    row("DockWidgetOpRasToRasMask", "rectMaskGroupBox", "toolTip",
        "Enable or disable mask operator.\nAllows the cropping of the imported image.");
    row("DockWidgetOpRasToRasMask", "radioButton_show_input_image", "text", "Show Input Image");
    row("DockWidgetOpRasToRasMask", "radioButton_show_input_image", "checked", false);
    row("DockWidgetOpRasToRasMask", "radioButton_show_result_image", "text", "Show Result Image");
    row("DockWidgetOpRasToRasMask", "radioButton_show_result_image", "checked", true);
}

// Builds all six docks afresh for each row and reads one property through the meta-object system.
void TestRasterDocks::form()
{
    QFETCH(QString, dock);
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    RasterDocks docks;
    QDockWidget *d = docks.dock(dock);
    QVERIFY2(d, qPrintable(dock));
    // Every dock's content widget must carry this object name.
    QCOMPARE(d->widget()->objectName(), QString("dockWidgetContents"));
    // findChild searches all descendants, not only direct children, so nested widgets in the form
    // are found by name.
    QObject *target = object.isEmpty() ? d : d->findChild<QObject *>(object);
    QVERIFY2(target, qPrintable(object));
    QVariant actual = target->property(qPrintable(property));
    // An invalid QVariant means the object has no such property at all, which is reported
    // separately from a wrong value.
    QVERIFY2(actual.isValid(), qPrintable(property));
    // Properties such as tickPosition come back as their enum type; converting to Int lets them
    // compare equal to the plain int expectation.
    if (expected.userType() == QMetaType::Int)
        actual.convert(QMetaType::Int);
    QCOMPARE(actual, expected);
}

void TestRasterDocks::shownWithoutEcho_data()
{
    QTest::addColumn<QString>("dock");
    QTest::addColumn<Setter>("set");
    QTest::addColumn<QStringList>("widgets");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("shown");

    auto row = [](const char *name, const char *dock, Setter set, const QStringList &widgets, const char *property,
                  const QVariant &shown) { QTest::newRow(name) << dock << set << widgets << property << shown; };
    // Setting a value here is the only change the test makes, so it must cause exactly one
    // publication.
    row("binary active", "DockWidgetOpRasToRasBinary", [](RasterDocks &d) { d.binary.setActive(false); },
        {"binaryGroupBox"}, "checked", false);
    row("binary threshold", "DockWidgetOpRasToRasBinary", [](RasterDocks &d) { d.binary.setThreshold(77); },
        {"binaryThreshHorizontalSlider", "binaryThreshHorizontalSpinBox"}, "value", 77);
    row("binary half rounds up", "DockWidgetOpRasToRasBinary", [](RasterDocks &d) { d.binary.setThreshold(127.5); },
        {"binaryThreshHorizontalSlider", "binaryThreshHorizontalSpinBox"}, "value", 128);
    row("binary below half rounds down", "DockWidgetOpRasToRasBinary",
        [](RasterDocks &d) { d.binary.setThreshold(127.4); },
        {"binaryThreshHorizontalSlider", "binaryThreshHorizontalSpinBox"}, "value", 127);
    row("blur active", "DockWidgetOpRasToRasBlur", [](RasterDocks &d) { d.blur.setActive(false); },
        {"gaussianBlurGroupBox"}, "checked", false);
    row("blur deviation", "DockWidgetOpRasToRasBlur", [](RasterDocks &d) { d.blur.setKernelDeviation(2.5); },
        {"gaussianBlurSlider", "gaussianBlurSpinBox"}, "value", 3);
    row("canny active", "DockWidgetOpRasToRasCanny", [](RasterDocks &d) { d.canny.setActive(true); },
        {"cannyGroupBox"}, "checked", true);
    row("canny lower", "DockWidgetOpRasToRasCanny", [](RasterDocks &d) { d.canny.setThreshold1(42); },
        {"cannyT1HorizontalSlider", "cannyT1HorizontalSpinBox"}, "value", 42);
    row("canny upper", "DockWidgetOpRasToRasCanny", [](RasterDocks &d) { d.canny.setThreshold2(420.5); },
        {"cannyT2HorizontalSlider", "cannyT2HorizontalSpinBox"}, "value", 421);
    row("canny aperture", "DockWidgetOpRasToRasCanny", [](RasterDocks &d) { d.canny.setApertureSizeIndex(2); },
        {"cannyApertureSizeComboBox"}, "currentIndex", 2);
    row("canny L2", "DockWidgetOpRasToRasCanny", [](RasterDocks &d) { d.canny.setL2Gradient(true); },
        {"cannyL2GradientCheckBox"}, "checked", true);
    row("invert active", "DockWidgetOpRasToRasInvertColors", [](RasterDocks &d) { d.invert.setActive(false); },
        {"invertColorsGroupBox"}, "checked", false);
    row("mask active", "DockWidgetOpRasToRasMask", [](RasterDocks &d) { d.mask.setActive(false); },
        {"rectMaskGroupBox"}, "checked", false);
    row("calibration active", "DockWidgetOpRasToRasCameraCalib", [](RasterDocks &d) { d.calib.setActive(true); },
        {"cameraSettingsGroupBox"}, "checked", true);
    row("calibration path", "DockWidgetOpRasToRasCameraCalib",
        [](RasterDocks &d) { d.calib.setCalibrationFilePath("/somewhere/calibration.xml"); },
        {"cameraCalibrationLineEdit"}, "text", "/somewhere/calibration.xml");
}

void TestRasterDocks::shownWithoutEcho()
{
    QFETCH(QString, dock);
    QFETCH(Setter, set);
    QFETCH(QStringList, widgets);
    QFETCH(QString, property);
    QFETCH(QVariant, shown);

    RasterDocks docks;
    // The counter is attached after the docks and operators are built, so only the setter's own
    // publication can reach it.
    OutputCounter outputs(*docks.op(dock));
    set(docks);
    QCOMPARE(outputs.count, 1); // an echo from the dock would run the operator again
    for (const QString &name : widgets) {
        // Looks the widget up under the dock named by the row, not in the whole fixture.
        QWidget *w = docks.dock(dock)->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->property(qPrintable(property)), shown);
    }
}

// A dock built on an operator must show the operator's values, 300 and 100 with the switch off,
// rather than the defaults written in its form.
void TestRasterDocks::edgeDockShowsOperatorValues()
{
    OpRasToRasCanny canny("CannyEdge_1");
    // The counter exists before the dock, so the zero below proves that building the dock
    // publishes nothing and writes no form value back into the operator.
    OutputCounter outputs(canny);
    DockWidgetOpRasToRasCanny dock(&canny);
    QCOMPARE(dock.findChild<QSlider *>("cannyT2HorizontalSlider")->value(), 300); // not the form's 200
    QCOMPARE(dock.findChild<QSpinBox *>("cannyT2HorizontalSpinBox")->value(), 300);
    QCOMPARE(dock.findChild<QSpinBox *>("cannyT1HorizontalSpinBox")->value(), 100);
    QVERIFY(!dock.findChild<QGroupBox *>("cannyGroupBox")->isChecked());
    QCOMPARE(outputs.count, 0);
    QCOMPARE(canny.getThreshold2(), 300.0);
}

// The binary operator's output is fed into the invert operator, so invert's publications stand for
// the chain below. A mouse press on the slider puts binary into preview, which publishes only
// preview images. The chain runs only when the handle is released.
void TestRasterDocks::sliderPreviewsAndReleaseRunsChain()
{
    OpRasToRasBinary binary("BinaryBW_1");
    OpRasToRasInvertColors invert("InvertColors_1");
    // Forwards every published binary output into invert, the way a pipeline link would.
    auto link = binary.getObservableOutputImage().subscribe([&](const cv::Mat &m) { invert.setInput(m); });
    DockWidgetOpRasToRasBinary dock(&binary);
    binary.setInput(greyRamp());
    OutputCounter downstream(invert);
    int previews = 0;
    auto previewCount = binary.getObservablePreviewImage().subscribe([&](const cv::Mat &) { ++previews; });
    // Starts the preview count from zero after subscribing, so only previews caused by the mouse
    // are counted.
    previews = 0;

    // Shows the dock and waits until it is exposed, so the slider has real geometry for the style
    // and the mouse events.
    dock.resize(400, 300);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    auto *slider = dock.findChild<QSlider *>("binaryThreshHorizontalSlider");
    const QPoint handle = handleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    QVERIFY(binary.isPreview());
    QCOMPARE(downstream.count, 0);

    const int before = slider->value();
    // The move carries the left button as held, which the slider needs in order to treat it as a
    // drag. Forty pixels to the right raises the value on this horizontal slider.
    QMouseEvent drag(QEvent::MouseMove, handle + QPoint(40, 0), slider->mapToGlobal(handle + QPoint(40, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &drag);
    QVERIFY(slider->value() > before);
    // With tracking on, each drag step writes the slider value into the operator at once.
    QCOMPARE(binary.getThreshold(), double(slider->value()));
    QVERIFY(previews >= 2); // the press and the drag
    QCOMPARE(downstream.count, 0);

    // Releasing at the dragged position ends preview and lets the chain below run exactly once.
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle + QPoint(40, 0));
    QVERIFY(!binary.isPreview());
    QCOMPARE(downstream.count, 1);

    // The keyboard moves the value without preview; the chain runs each time.
    const int previewsBefore = previews;
    // Without a mouse press there is no preview, so one key step changes the threshold and runs
    // the chain immediately, raising the downstream count from 1 to 2.
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(binary.getThreshold(), double(slider->value()));
    QCOMPARE(downstream.count, 2);
    QCOMPARE(previews, previewsBefore);
    // The lambdas refer to invert and previews by reference, so both subscriptions are ended
    // explicitly before those locals go away.
    link.unsubscribe();
    previewCount.unsubscribe();
}

// Typing into a spin box changes only its text. The operator keeps its starting threshold of 125,
// and publishes nothing, until Return is pressed.
void TestRasterDocks::spinBoxCommitsOnReturnOnly()
{
    RasterDocks docks;
    auto *spin = docks.binaryDock.findChild<QSpinBox *>("binaryThreshHorizontalSpinBox");
    auto *slider = docks.binaryDock.findChild<QSlider *>("binaryThreshHorizontalSlider");
    OutputCounter outputs(docks.binary);
    // Selecting all the text makes the typed digits replace the old value instead of being
    // inserted into it.
    spin->selectAll();
    QTest::keyClicks(spin, "77");
    QCOMPARE(docks.binary.getThreshold(), 125.0);
    QCOMPARE(outputs.count, 0);
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(docks.binary.getThreshold(), 77.0);
    QCOMPARE(outputs.count, 1);
    QCOMPARE(slider->value(), 77); // follows through the operator

    auto *blurSpin = docks.blurDock.findChild<QSpinBox *>("gaussianBlurSpinBox");
    blurSpin->selectAll();
    // The blur deviation stays at its starting 1.0 while 9 is typed.
    QTest::keyClicks(blurSpin, "9");
    QCOMPARE(docks.blur.getKernelDeviation(), 1.0);
    // The Enter key on the keypad commits just as Return does, and the slider then shows 9.
    QTest::keyClick(blurSpin, Qt::Key_Enter);
    QCOMPARE(docks.blur.getKernelDeviation(), 9.0);
    QCOMPARE(docks.blurDock.findChild<QSlider *>("gaussianBlurSlider")->value(), 9);

    docks.canny.setActive(true); // the spin boxes take keys only while switched on
    auto *upper = docks.cannyDock.findChild<QSpinBox *>("cannyT2HorizontalSpinBox");
    upper->selectAll();
    QTest::keyClicks(upper, "250");
    QTest::keyClick(upper, Qt::Key_Return);
    QCOMPARE(docks.canny.getThreshold2(), 250.0);
}

void TestRasterDocks::focusPassingThroughSpinBoxChangesNothing()
{
    // Leaving a spin box fires editingFinished; without an edit the chain
    // below must not run again.
    RasterDocks docks;
    // The spin box shows 128 for 127.5. If a bare editingFinished committed what the spin box
    // shows, the threshold would become 128 and the chain would run again.
    docks.binary.setThreshold(127.5);
    OutputCounter outputs(docks.binary);
    auto *spin = docks.binaryDock.findChild<QSpinBox *>("binaryThreshHorizontalSpinBox");
    emit spin->editingFinished();
    QCOMPARE(outputs.count, 0);
    QCOMPARE(docks.binary.getThreshold(), 127.5);

    // A real change followed by editingFinished commits once: one publication and a threshold of
    // 90.
    spin->setValue(90);
    emit spin->editingFinished();
    QCOMPARE(outputs.count, 1);
    QCOMPARE(docks.binary.getThreshold(), 90.0);
}

// Uses a deviation of 3 on the grey ramp so the blurred output is a new matrix. Output buffers are
// compared by their data pointer: a computed result has its own buffer, while a passed-through
// result shares the input's.
void TestRasterDocks::onOffSwitch()
{
    RasterDocks docks;
    const cv::Mat picture = greyRamp();
    docks.blur.setKernelDeviation(3);
    docks.blur.setInput(picture);
    auto *box = docks.blurDock.findChild<QGroupBox *>("gaussianBlurGroupBox");
    auto *slider = docks.blurDock.findChild<QSlider *>("gaussianBlurSlider");
    QVERIFY(box->isChecked());
    QVERIFY(docks.blur.getOutputImage().data != picture.data);

    // Unchecking the checkable group box switches the operator off and disables the slider inside
    // it.
    box->setChecked(false);
    QVERIFY(!docks.blur.isActive());
    QVERIFY(!slider->isEnabled());
    QCOMPARE(docks.blur.getOutputImage().data, picture.data); // passed through

    box->setChecked(true);
    QVERIFY(docks.blur.isActive());
    QVERIFY(slider->isEnabled());
    QVERIFY(docks.blur.getOutputImage().data != picture.data); // computed again
}

// A uniform picture of grey 77 gives an automatic threshold of 77. QTest::ignoreMessage also fails
// the test if that info message is never printed.
void TestRasterDocks::automaticThresholdButton()
{
    RasterDocks docks;
    docks.binary.setInput(cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(77)));
    OutputCounter outputs(docks.binary);
    QTest::ignoreMessage(QtInfoMsg, "Middle turning point threshold value: 77");
    // One click must compute the threshold, publish once and move both the slider and the spin box
    // to the new value.
    QTest::mouseClick(docks.binaryDock.findChild<QPushButton *>("pushButton_calculate_threshold_value_automatically"),
                      Qt::LeftButton);
    QCOMPARE(docks.binary.getThreshold(), 77.0);
    QCOMPARE(outputs.count, 1);
    QCOMPARE(docks.binaryDock.findChild<QSlider *>("binaryThreshHorizontalSlider")->value(), 77);
    QCOMPARE(docks.binaryDock.findChild<QSpinBox *>("binaryThreshHorizontalSpinBox")->value(), 77);
}

// Each edge control writes into the operator: combo index 2, the L2 check box, and slider value
// 55, which the lower spin box then follows.
void TestRasterDocks::edgeChoicesReachOperator()
{
    RasterDocks docks;
    auto *combo = docks.cannyDock.findChild<QComboBox *>("cannyApertureSizeComboBox");
    auto *check = docks.cannyDock.findChild<QCheckBox *>("cannyL2GradientCheckBox");
    combo->setCurrentIndex(2);
    QCOMPARE(docks.canny.getApertureSizeIndex(), 2);
    check->setChecked(true);
    QVERIFY(docks.canny.isL2Gradient());
    docks.cannyDock.findChild<QSlider *>("cannyT1HorizontalSlider")->setValue(55);
    QCOMPARE(docks.canny.getThreshold1(), 55.0);
    QCOMPARE(docks.cannyDock.findChild<QSpinBox *>("cannyT1HorizontalSpinBox")->value(), 55);

    // The combo's items renew on a language change like every other text.
    combo->setItemText(1, "x");
    // After the item text is overwritten with x, a LanguageChange event sent to the dock must
    // restore the item's text to 1 while keeping index 2 selected.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&docks.cannyDock, &change);
    QCOMPARE(combo->itemText(1), QString("1"));
    QCOMPARE(combo->currentIndex(), 2);
}

// Each click on a mask display choice refreshes the operator's output once, so two clicks give two
// publications.
void TestRasterDocks::maskRadiosChoosePictureAndRefresh()
{
    RasterDocks docks;
    auto *input = docks.maskDock.findChild<QRadioButton *>("radioButton_show_input_image");
    auto *result = docks.maskDock.findChild<QRadioButton *>("radioButton_show_result_image");
    OutputCounter outputs(docks.mask);
    input->click();
    QVERIFY(input->isChecked());
    QCOMPARE(outputs.count, 1); // refreshed
    result->click();
    QVERIFY(result->isChecked());
    QCOMPARE(outputs.count, 2);
}

VX_REGISTER_TEST(TestRasterDocks)
#include "tst_rasterdocks.moc"
