// The dock base and the pattern every dock follows: focus and visibility
// reported through one signal, texts renewed on a language change, and
// subscriptions that end with the dock.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QSpinBox>
#include <QTranslator>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <opencv2/imgcodecs.hpp>

#include "TestMain.h"
#include "docks/DockWidgetOpInpToRasImage.h"
#include "docks/DockWidgetOpRasToRasBinary.h"
#include "docks/DockWidgetOpRasToRasBlur.h"
#include "docks/DockWidgetOpRasToRasCameraCalib.h"
#include "docks/DockWidgetOpRasToRasCanny.h"
#include "docks/DockWidgetOpRasToRasColorExchange.h"
#include "docks/DockWidgetOpRasToRasInvertColors.h"
#include "docks/DockWidgetOpRasToRasMask.h"
#include "docks/DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy.h"
#include "docks/DockWidgetOpVecToOutExport.h"
#include "docks/DockWidgetOpVecToVecDrawing.h"
#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "editor/OpVecToVecDrawing.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToRasColorExchange.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToRasMask.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

namespace {

// A dock with a label (takes no focus) and a spin box (takes it), wired
// the way the real docks re-emit their visibility.
class PlainDock : public ViewMyDockWidget {
public:
    // A minimal dock under the shared base, used to watch focus and visibility without any
    // operator.
    explicit PlainDock(const QString &name)
    {
        setObjectName(name);
        setWindowTitle(name);
        auto *contents = new QWidget;
        auto *layout = new QVBoxLayout(contents);
        label = new QLabel("label", contents);
        spin = new QSpinBox(contents);
        layout->addWidget(label);
        layout->addWidget(spin);
        setWidget(contents);
        // Forwards visibilityChanged(bool) into the base's focus signal, so a flag of true means
        // shown or focused and false means hidden.
        connect(this, &QDockWidget::visibilityChanged, this, &ViewMyDockWidget::focusInEventOccurred);
    }
    // Owned by the contents widget; the pointers are exposed so the test can click each child.
    QLabel *label;
    QSpinBox *spin;
};

// Wraps every text of one context in guillemets.
class MarkupTranslator : public QTranslator {
public:
    // Keeps its own copy of the context, unlike the translator in the contour test.
    explicit MarkupTranslator(QString context) : m_context(std::move(context)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Returns null for other contexts, so Qt falls back to the source text.
        if (m_context != QLatin1String(context))
            return QString();
        // Wraps the source in guillemets, for example "Name:" becomes "«Name:»".
        return QString::fromUtf8("\u00ab") + QString::fromUtf8(source) + QString::fromUtf8("\u00bb");
    }

private:
    QString m_context;
};

// Gives a test access to the number of listeners of the active flag.
template <typename Op> class CountingOp : public Op {
public:
    using Op::Op;
    // this-> is required because m_active belongs to a dependent base class, which unqualified
    // lookup inside a template does not search.
    std::size_t activeListeners() const { return this->m_active->subscriberCount(); }
};

// The export operator with the scale factor its dock also shows.
struct ExportOp {
    // Declared before op, so it is constructed first, its address is valid when op gets it, and it
    // is destroyed after op.
    ModelScaleFactor scale{QStringLiteral("MainAppVX")};
    CountingOp<OpVecToOutPullExport> op{QStringLiteral("PullExport_1"), nullptr, &scale};
    std::size_t activeListeners() const { return op.activeListeners(); }
};

// The drawing editor with the scale factor it measures lengths in.
struct DrawingOp {
    // Declared before op for the same reason: op receives its address while being built.
    ModelScaleFactor scale{QStringLiteral("EditorTest")};
    CountingOp<OpVecToVecDrawing> op{QStringLiteral("Drawing_1"), &scale};
    std::size_t activeListeners() const { return op.activeListeners(); }
};

// Collects the bool argument of each recorded emission, in emission order, so whole sequences can
// be compared.
QList<bool> flags(const QSignalSpy &spy)
{
    QList<bool> values;
    for (const auto &args : spy)
        values << args.at(0).toBool();
    return values;
}

using Check = std::function<void()>;

} // namespace

// Registering std::function as a metatype lets addColumn<Check> and QFETCH carry a callable per
// data row.
Q_DECLARE_METATYPE(Check)

class TestDockBase : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void focusAndVisibility();
    void languageChange();
    void docksReportVisibility_data();
    void docksReportVisibility();
    void subscriptionsEndWithDock_data();
    void subscriptionsEndWithDock();
};

void TestDockBase::focusAndVisibility()
{
    QMainWindow window;
    auto *a = new PlainDock("A");
    auto *b = new PlainDock("B");
    // StrongFocus comes from the base, which is what lets a click on a non-focusable child hand
    // focus to the dock.
    QCOMPARE(a->focusPolicy(), Qt::StrongFocus);
    QVERIFY(!a->parent()); // made without a parent; the window adopts it
    window.setCentralWidget(new QWidget);
    window.addDockWidget(Qt::LeftDockWidgetArea, a);
    window.addDockWidget(Qt::LeftDockWidgetArea, b);
    // Tabified, only one of the two docks is visible at a time, so raising one hides the other.
    window.tabifyDockWidget(a, b);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus events are only delivered to the active window, so the clicks below need it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.tabifiedDockWidgets(a), QList<QDockWidget *>{b});
    a->raise();
    // Lets the visibility changes caused by raising A settle before the spies attach, so they
    // record only what follows.
    QCoreApplication::processEvents();

    QSignalSpy spyA(a, &ViewMyDockWidget::focusInEventOccurred);
    QSignalSpy spyB(b, &ViewMyDockWidget::focusInEventOccurred);
    // Raising B shows B (true) and hides A (false).
    b->raise();
    // QTRY waits because the visibility change arrives through event processing.
    QTRY_COMPARE(flags(spyB), QList<bool>{true});
    QCOMPARE(flags(spyA), QList<bool>{false});

    // A click on something that takes no focus gives the dock the focus.
    QTest::mouseClick(b->label, Qt::LeftButton);
    // The label takes no focus, so the dock gets it and reports true a second time.
    QTRY_COMPARE(flags(spyB), (QList<bool>{true, true}));
    QVERIFY(b->hasFocus());

    // A focusable child keeps the focus for itself.
    QTest::mouseClick(b->spin, Qt::LeftButton);
    QTRY_VERIFY(b->spin->hasFocus());
    // Focus going to the spin box emits nothing more from the dock.
    QCOMPARE(flags(spyB), (QList<bool>{true, true}));
    // A only ever reported being hidden.
    QCOMPARE(spyA.count(), 1);
}

void TestDockBase::languageChange()
{
    OpInpToRasImage op("InputImage_1");
    DockWidgetOpInpToRasImage dock(&op);
    auto *width = dock.findChild<QLabel *>("label_image_width");
    auto *name = dock.findChild<QLabel *>("label_text_file_name");
    QVERIFY(width && name);
    // Simulates a text composed from published data rather than taken from the form.
    width->setText("20 pixels"); // as a subscription composed it

    MarkupTranslator translator("DockWidgetOpInpToRasImage");
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Installing posts a LanguageChange, so QTRY lets the event loop deliver it.
    QTRY_COMPARE(dock.windowTitle(), QString::fromUtf8("\u00abOriginal\u00bb"));
    QCOMPARE(dock.toolTip(), QString::fromUtf8("\u00abOriginal Tab (Ctrl+1)\u00bb"));
    QCOMPARE(name->text(), QString::fromUtf8("\u00abName:\u00bb"));
    QCOMPARE(width->text(), QString("20 pixels")); // composed texts wait for the next publication

    QVERIFY(QCoreApplication::removeTranslator(&translator));
    // Removing the translator posts another language change, which restores the source texts.
    QTRY_COMPARE(dock.windowTitle(), QString("Original"));
    QCOMPARE(name->text(), QString("Name:"));
}

void TestDockBase::docksReportVisibility_data()
{
    // Each dock's visibility slot is bound by its form's name; a misspelt
    // slot would leave the layer choice silent.
    QTest::addColumn<QString>("dock");
    QTest::newRow("input") << "DockWidgetOpInpToRasImage";
    QTest::newRow("calibration") << "DockWidgetOpRasToRasCameraCalib";
    QTest::newRow("mask") << "DockWidgetOpRasToRasMask";
    QTest::newRow("blur") << "DockWidgetOpRasToRasBlur";
    QTest::newRow("binary") << "DockWidgetOpRasToRasBinary";
    QTest::newRow("invert") << "DockWidgetOpRasToRasInvertColors";
    QTest::newRow("canny") << "DockWidgetOpRasToRasCanny";
}

void TestDockBase::docksReportVisibility()
{
    QFETCH(QString, dock);
    // All seven operators are built on every row, and only the one the row names is given a dock.
    OpInpToRasImage input("InputImage_1");
    OpRasToRasCameraCalib calib("CameraCalibration_1");
    OpRasToRasMask mask("Mask_1");
    OpRasToRasBlur blur("Blur_1");
    OpRasToRasBinary binary("BinaryBW_1");
    OpRasToRasInvertColors invert("InvertColors_1");
    OpRasToRasCanny canny("CannyEdge_1");
    // Deleting through the base pointer works because QObject's destructor is virtual.
    std::unique_ptr<ViewMyDockWidget> d;
    if (dock == "DockWidgetOpInpToRasImage")
        d.reset(new DockWidgetOpInpToRasImage(&input));
    else if (dock == "DockWidgetOpRasToRasCameraCalib")
        d.reset(new DockWidgetOpRasToRasCameraCalib(&calib));
    else if (dock == "DockWidgetOpRasToRasMask")
        d.reset(new DockWidgetOpRasToRasMask(&mask));
    else if (dock == "DockWidgetOpRasToRasBlur")
        d.reset(new DockWidgetOpRasToRasBlur(&blur));
    else if (dock == "DockWidgetOpRasToRasBinary")
        d.reset(new DockWidgetOpRasToRasBinary(&binary));
    else if (dock == "DockWidgetOpRasToRasInvertColors")
        d.reset(new DockWidgetOpRasToRasInvertColors(&invert));
    else
        d.reset(new DockWidgetOpRasToRasCanny(&canny));
    // The objectName equals the form's class name, which the data rows rely on.
    QCOMPARE(d->objectName(), dock);
    QCOMPARE(d->focusPolicy(), Qt::StrongFocus);
    QVERIFY(!d->parent());

    QSignalSpy spy(d.get(), &ViewMyDockWidget::focusInEventOccurred);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    d->hide();
    // Exactly one true on show and one false on hide, with no extra emissions.
    QCOMPARE(flags(spy), (QList<bool>{true, false}));
}

void TestDockBase::subscriptionsEndWithDock_data()
{
    // Each row makes a dock on its operator, deletes it, then has the
    // operator publish every property the dock showed.
    QTest::addColumn<Check>("check");

    // showsActive is false for docks that take no listener on the active flag, so for them the
    // count must stay unchanged.
    auto forDock = [](auto makeOp, auto makeDock, auto publish, bool showsActive = true) {
        // The three lambdas are captured by copy, so the Check stays valid after the _data
        // function returns.
        return Check([=] {
            auto op = makeOp();
            const std::size_t before = op->activeListeners();
            auto *dock = makeDock(op.get());
            // A dock that shows the active flag adds exactly one listener, and deleting it must
            // take that listener away again.
            QCOMPARE(op->activeListeners(), before + (showsActive ? 1 : 0));
            delete dock;
            QCOMPARE(op->activeListeners(), before);
            // Publishing after the delete probes that no surviving callback reaches widgets that
            // no longer exist.
            publish(op.get());
        });
    };
    QTest::newRow("binary") << forDock([] { return std::make_unique<CountingOp<OpRasToRasBinary>>("BinaryBW_1"); },
                                       [](OpRasToRasBinary *op) { return new DockWidgetOpRasToRasBinary(op); },
                                       [](OpRasToRasBinary *op) {
                                           op->setActive(false);
                                           op->setThreshold(12);
                                       });
    QTest::newRow("blur") << forDock([] { return std::make_unique<CountingOp<OpRasToRasBlur>>("Blur_1"); },
                                     [](OpRasToRasBlur *op) { return new DockWidgetOpRasToRasBlur(op); },
                                     [](OpRasToRasBlur *op) {
                                         op->setActive(false);
                                         op->setKernelDeviation(4);
                                     });
    QTest::newRow("canny") << forDock([] { return std::make_unique<CountingOp<OpRasToRasCanny>>("CannyEdge_1"); },
                                      [](OpRasToRasCanny *op) { return new DockWidgetOpRasToRasCanny(op); },
                                      [](OpRasToRasCanny *op) {
                                          op->setActive(true);
                                          op->setThreshold1(1);
                                          op->setThreshold2(2);
                                          op->setApertureSizeIndex(1);
                                          op->setL2Gradient(true);
                                      });
    QTest::newRow("invert") << forDock(
        [] { return std::make_unique<CountingOp<OpRasToRasInvertColors>>("InvertColors_1"); },
        [](OpRasToRasInvertColors *op) { return new DockWidgetOpRasToRasInvertColors(op); },
        [](OpRasToRasInvertColors *op) { op->setActive(false); });
    QTest::newRow("mask") << forDock([] { return std::make_unique<CountingOp<OpRasToRasMask>>("Mask_1"); },
                                     [](OpRasToRasMask *op) { return new DockWidgetOpRasToRasMask(op); },
                                     [](OpRasToRasMask *op) { op->setActive(false); });
    QTest::newRow("calibration") << forDock(
        [] { return std::make_unique<CountingOp<OpRasToRasCameraCalib>>("CameraCalibration_1"); },
        [](OpRasToRasCameraCalib *op) { return new DockWidgetOpRasToRasCameraCalib(op); },
        [](OpRasToRasCameraCalib *op) {
            op->setActive(true);
            op->setCalibrationFilePath("/nonexistent/calibration.xml");
            op->setInput(cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(9))); // publishes "file missing"
            // Also delivers any publication that travels through the event loop while the dock is
            // gone.
            QCoreApplication::processEvents();
        });
    QTest::newRow("input image") << forDock(
        [] { return std::make_unique<CountingOp<OpInpToRasImage>>("InputImage_1"); },
        [](OpInpToRasImage *op) { return new DockWidgetOpInpToRasImage(op); },
        [](OpInpToRasImage *op) {
            // Writes a 4 by 3 image to the temp directory so loading it publishes real image
            // properties, then removes the file.
            const QString path = QDir::temp().filePath("vx_dockbase_probe.png");
            QVERIFY(cv::imwrite(path.toStdString(), cv::Mat(3, 4, CV_8UC3, cv::Scalar::all(5))));
            QVERIFY(op->loadImage(path));
            QFile::remove(path);
        },
        false);
    QTest::newRow("contours") << forDock(
        [] { return std::make_unique<CountingOp<OpRasToVecFindAndApproxContours>>("Contours_1"); },
        [](OpRasToVecFindAndApproxContours *op) {
            return new DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy(op);
        },
        [](OpRasToVecFindAndApproxContours *op) {
            op->setLineColor(Qt::blue);
            op->setLineThickness(3.0);
            op->setSendManually(true);
        },
        false);
    QTest::newRow("colour exchange") << forDock(
        [] { return std::make_unique<CountingOp<OpRasToRasColorExchange>>("Color_1"); },
        [](OpRasToRasColorExchange *op) { return new DockWidgetOpRasToRasColorExchange(op); },
        [](OpRasToRasColorExchange *op) {
            op->setColorRange({1, 1, 1, 1});
            op->setColorToChange({2, 2, 2, 2});
            op->setInput(cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(0)));
        });
    QTest::newRow("export") << forDock(
        [] { return std::make_unique<ExportOp>(); },
        [](ExportOp *e) { return new DockWidgetOpVecToOutExport(&e->op, &e->scale); },
        [](ExportOp *e) {
            // Changes the scale and export unit too, because the export dock also shows them.
            e->scale.setScaleFactor(3.0);
            e->scale.setExportUnit(2);
            e->op.setSplineAsPolylinieGranularityValue(4);
            e->op.setInput(VxGraphicsElementSet());
        },
        false);
    QTest::newRow("drawing") << forDock(
        [] { return std::make_unique<DrawingOp>(); },
        [](DrawingOp *d) { return new DockWidgetOpVecToVecDrawing(&d->op); },
        [](DrawingOp *d) {
            // The circle points at the local centre. It is selected and deselected inside this
            // scope, so the editor holds no pointer once both locals are gone.
            VxGraphicsElementPoint centre(QPointF(300, 300));
            VxGraphicsElementCircle circle(&centre, 40, true, Qt::red, 1.0, QString(), QString());
            d->op.setSelectedElement(&circle);
            d->op.setSelectedElement(nullptr);
            d->op.setDrawShapeActive(true);
            d->op.setDrawShapeActive(false);
            d->op.setActive(false);
        });
}

void TestDockBase::subscriptionsEndWithDock()
{
    // Runs the callable built for the current data row.
    QFETCH(Check, check);
    check();
}

VX_REGISTER_TEST(TestDockBase)
#include "tst_dockbase.moc"
