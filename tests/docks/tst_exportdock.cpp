// Export dock on a real export operator and scale factor: the "Splines"
// section, the factor and unit without echo, the DXF options, the measuring
// button and "Save ...".
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <memory>

#include "TestMain.h"
#include "docks/DockSupport.h"
#include "docks/DockWidgetOpVecToOutExport.h"
#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "editor/EditorHarness.h"
#include "io/OpVecToOutPullExport.h"

namespace {
// Counts how often the observable publishes once it has been built; count is set back to zero
// after subscribing, so any value delivered while subscribing is not counted and only later
// publications are.
template <typename T> struct Counter {
    int count = 0;
    // Holds the subscription whose lambda captures this counter, so the subscription lives in the
    // same object as the count it increments.
    vxdock::SubscriptionBag bag;
    explicit Counter(const rx::Observable<T> &observable)
    {
        bag << observable.subscribe([this](const T &) { ++count; });
        count = 0;
    }
};
} // namespace

// Each test gets a new scale factor, export operator and dock from init(), so no test sees another
// test's state.
class TestExportDock : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ModelScaleFactor> scale;
    std::unique_ptr<OpVecToOutPullExport> op;
    std::unique_ptr<DockWidgetOpVecToOutExport> dock;

    // Looks the widget up by object name anywhere under the dock; qFatal stops the whole run when
    // it is missing, so callers never dereference a null pointer.
    template <typename W> W *child(const char *name) const
    {
        W *w = dock->findChild<W *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

private slots:
    // Settings are cleared before anything is built so stored options cannot leak into the new
    // objects; the scale factor comes first because both the operator and the dock take its
    // pointer.
    void init()
    {
        vxtest::clearSettingsStore();
        scale = std::make_unique<ModelScaleFactor>(QStringLiteral("MainAppVX"));
        op = std::make_unique<OpVecToOutPullExport>(QStringLiteral("PullExport_1"), nullptr, scale.get());
        dock = std::make_unique<DockWidgetOpVecToOutExport>(op.get(), scale.get());
    }
    // Teardown runs in reverse order of construction: the dock refers to the operator and the
    // scale factor, and the operator refers to the scale factor.
    void cleanup()
    {
        dock.reset();
        op.reset();
        scale.reset();
    }

    void form()
    {
        QCOMPARE(dock->objectName(), QStringLiteral("DockWidgetOpVecToOutExport"));
        QCOMPARE(dock->windowTitle(), QStringLiteral("Export"));
        QCOMPARE(dock->toolTip(), QStringLiteral("Export Tab (Shift+3)"));
        QCOMPARE(dock->size(), QSize(400, 460));
        auto *spin = child<QDoubleSpinBox>("scalefactorSpinBox");
        // The range 0.000001 to 9998.99 and the six decimals matter later: a larger factor or a
        // longer fraction cannot be shown exactly.
        QCOMPARE(spin->minimum(), 0.000001);
        QCOMPARE(spin->maximum(), 9998.99);
        QCOMPARE(spin->decimals(), 6);
        QCOMPARE(child<QPushButton>("pushButton_Export")->text(), QStringLiteral(" Save ..."));
        QCOMPARE(child<QSpinBox>("splineAsPolylineSpinBox")->value(), 1);
    }

    // Which output sets show the "Splines" section.
    void splinesSection_data()
    {
        QTest::addColumn<bool>("polygon");
        QTest::addColumn<bool>("spline");
        QTest::addColumn<bool>("shown");
        // The section shows exactly when the set holds a spline; a polygon alone leaves it hidden.
        QTest::newRow("nothing") << false << false << false;
        QTest::newRow("polygon") << true << false << false;
        QTest::newRow("polygon and spline") << true << true << true;
        QTest::newRow("spline") << false << true << true;
    }
    void splinesSection()
    {
        QFETCH(bool, polygon);
        QFETCH(bool, spline);
        QFETCH(bool, shown);
        auto *section = child<QGroupBox>("splineExportGroupBox");
        // Hidden before any input has been given.
        QVERIFY(section->isHidden());
        edtest::Drawing drawing;
        if (polygon)
            drawing.square(0, 0, 10);
        if (spline)
            drawing.spline({drawing.point(0, 0), drawing.point(5, 9), drawing.point(10, 0)});
        op->setInput(drawing.set);
        // Checked straight after setInput, so the dock must update visibility synchronously.
        QCOMPARE(!section->isHidden(), shown);
        // Hidden again once no spline is left.
        op->setInput(VxGraphicsElementSet());
        QVERIFY(section->isHidden());
    }

    void factorWithoutEcho()
    {
        auto *spin = child<QDoubleSpinBox>("scalefactorSpinBox");
        // Built before the setter so that only the setter's own publication is counted.
        Counter<double> published(scale->getObservableScaleFactor());
        scale->setScaleFactor(0.123456789);
        QCOMPARE(published.count, 1);
        // The field rounds 0.123456789 to six decimals, 0.123457, but the model keeps the full
        // value: showing a value must not write it back.
        QCOMPARE(spin->value(), 0.123457);
        QCOMPARE(scale->getScaleFactor(), 0.123456789);

        // Return or a focus change without an edit keeps the full factor.
        QTest::keyClick(spin, Qt::Key_Return);
        // Calling the signal directly stands in for a focus change without an edit.
        QMetaObject::invokeMethod(spin, "editingFinished");
        QCOMPARE(scale->getScaleFactor(), 0.123456789);
        QCOMPARE(published.count, 1);

        // A factor beyond the field's range survives passing through it.
        scale->setScaleFactor(50000.0);
        // 50000 is clamped to the field maximum 9998.99 for display only; finishing an edit
        // without a change leaves 50000 in the model.
        QCOMPARE(spin->value(), 9998.99);
        QMetaObject::invokeMethod(spin, "editingFinished");
        QCOMPARE(scale->getScaleFactor(), 50000.0);

        // Typing "2.5" alone does not commit; only Return writes it, so the factor stays 50000
        // until then.
        spin->selectAll();
        QTest::keyClicks(spin, "2.5");
        QCOMPARE(scale->getScaleFactor(), 50000.0);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(scale->getScaleFactor(), 2.5);
    }

    void unitCombo()
    {
        auto *combo = child<QComboBox>("scaleFactorUnitComboBox");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // The combo lists the unit names in the model's order and starts at index 0.
        QCOMPARE(items, scale->getUnitNames());
        QCOMPARE(combo->currentIndex(), 0);

        Counter<int> published(scale->getObservableExportUnit());
        // Combo to model: index 4 is written and published once; model to combo: setting 1 moves
        // the combo and adds one more, two in all, so neither direction echoes back.
        combo->setCurrentIndex(4);
        QCOMPARE(scale->getExportUnit(), 4);
        QCOMPARE(published.count, 1);
        scale->setExportUnit(1);
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(published.count, 2);
    }

    // One setter call: one publication, and the widget shows the value.
    void optionsWithoutEcho_data()
    {
        QTest::addColumn<int>("option");
        // The integer picks a case of the switch below.
        QTest::newRow("each contour in a file") << 0;
        QTest::newRow("ignore colours") << 1;
        QTest::newRow("splines as polylines") << 2;
        QTest::newRow("granularity") << 3;
    }
    void optionsWithoutEcho()
    {
        QFETCH(int, option);
        // Each case subscribes first, calls one setter once, expects exactly one publication, then
        // checks that the matching widget shows the new value.
        switch (option) {
        case 0: {
            Counter<bool> c(op->getObservableSaveContoursIndividuallyForDxfExport());
            op->setSaveContoursIndividuallyForDxfExport(true);
            QCOMPARE(c.count, 1);
            QVERIFY(child<QCheckBox>("saveContoursIndividuallyForDXFExportCheckBox")->isChecked());
            break;
        }
        case 1: {
            Counter<bool> c(op->getObservableIgnoreColorsForDxfExport());
            op->setIgnoreColorsForDxfExport(true);
            QCOMPARE(c.count, 1);
            QVERIFY(child<QCheckBox>("ignoreColorsForDxfExportCheckBox")->isChecked());
            break;
        }
        case 2: {
            Counter<bool> c(op->getObservableSplineAsPolylinieRepresentActive());
            op->setSplineAsPolylinieRepresentActive(true);
            QCOMPARE(c.count, 1);
            QVERIFY(child<QGroupBox>("splineAsPolylinegroupBox")->isChecked());
            break;
        }
        case 3: {
            Counter<int> c(op->getObservableSplineAsPolylinieGranularityValue());
            op->setSplineAsPolylinieGranularityValue(7);
            QCOMPARE(c.count, 1);
            // Both granularity widgets follow the value 7.
            QCOMPARE(child<QSlider>("splineAsPolylineSlider")->value(), 7);
            QCOMPARE(child<QSpinBox>("splineAsPolylineSpinBox")->value(), 7);
            break;
        }
        }
    }

    void widgetsSetTheOptions()
    {
        // The opposite direction: user changes on the widgets write into the operator.
        child<QCheckBox>("saveContoursIndividuallyForDXFExportCheckBox")->setChecked(true);
        child<QCheckBox>("ignoreColorsForDxfExportCheckBox")->setChecked(true);
        child<QGroupBox>("splineAsPolylinegroupBox")->setChecked(true);
        QVERIFY(op->isSaveContoursIndividuallyForDxfExport());
        QVERIFY(op->isIgnoreColorsForDxfExport());
        QVERIFY(op->isSplineAsPolylinieRepresentActive());

        // Each granularity widget sends; the other follows the publication.
        Counter<int> granularity(op->getObservableSplineAsPolylinieGranularityValue());
        // Slider 5 sets the operator to 5 and the spin box follows; spin box 12 moves the slider.
        // Two publications, one per user change, show the following widget does not publish again.
        child<QSlider>("splineAsPolylineSlider")->setValue(5);
        QCOMPARE(op->getSplineAsPolylinieGranularityValue(), 5);
        QCOMPARE(child<QSpinBox>("splineAsPolylineSpinBox")->value(), 5);
        child<QSpinBox>("splineAsPolylineSpinBox")->setValue(12);
        QCOMPARE(child<QSlider>("splineAsPolylineSlider")->value(), 12);
        QCOMPARE(granularity.count, 2);
        // Unchecking writes false back as well.
        child<QCheckBox>("ignoreColorsForDxfExportCheckBox")->setChecked(false);
        QVERIFY(!op->isIgnoreColorsForDxfExport());
    }

    void saveButtonOnlyEmits()
    {
        // One click gives one emission of saveButtonClicked; nothing else about the click is
        // checked here.
        QSignalSpy saved(dock.get(), &DockWidgetOpVecToOutExport::saveButtonClicked);
        QTest::mouseClick(child<QPushButton>("pushButton_Export"), Qt::LeftButton);
        QCOMPARE(saved.count(), 1);
    }

    void pickerIsTheMeasuringAction()
    {
        auto *picker = child<QToolButton>("scalefactorPickerToolButton");
        // The picker uses the scale factor's action as its default action, so its checked state
        // follows the action both ways.
        QAction *action = scale->getActionScaleFactor();
        QCOMPARE(picker->defaultAction(), action);
        action->setChecked(true);
        QVERIFY(picker->isChecked());
        action->setChecked(false);
        QVERIFY(!picker->isChecked());
    }
};

VX_REGISTER_TEST(TestExportDock)
#include "tst_exportdock.moc"
