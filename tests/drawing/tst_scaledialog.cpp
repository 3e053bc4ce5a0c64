// The "Distance" dialog: its form, the factor it computes from a stated
// distance, the unit applied at once, and the guards (zero distance,
// non-finite results, large factors, same to four decimals).
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSettings>
#include <cmath>

#include "TestMain.h"
#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/ViewScaleFactorDialog.h"

class TestScaleDialog : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void form();
    void computedFactor_data();
    void computedFactor();
    void sameToFourDecimals_data();
    void sameToFourDecimals();
};

// Checks the dialog's widgets by object name, their start state and that filling the unit box
// leaves the model alone.
void TestScaleDialog::form()
{
    ModelScaleFactor model("Form");
    model.setExportUnit(2);
    // 200 is the measured distance in pixels.
    ViewScaleFactorDialog dialog(200, &model);
    QCOMPARE(dialog.objectName(), QString("ViewScaleFactorDialog"));
    QCOMPARE(dialog.windowTitle(), QString("Distance"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.layout()->objectName(), QString("gridLayout"));
    QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);

    auto *check = dialog.findChild<QCheckBox *>("setDistanceCheckBox");
    auto *spin = dialog.findChild<QDoubleSpinBox *>("distanceSpinBox");
    auto *combo = dialog.findChild<QComboBox *>("unitComboBox");
    auto *ok = dialog.findChild<QPushButton *>("okButton");
    // The cancel button is found by the object name it has, "chancelButton".
    auto *cancel = dialog.findChild<QPushButton *>("chancelButton");
    QVERIFY(check && spin && combo && ok && cancel);
    QCOMPARE(check->text(), QString("Set distance value"));
    QVERIFY(!check->isChecked());
    QVERIFY(!spin->isEnabled());
    QCOMPARE(spin->decimals(), 6);
    QCOMPARE(spin->maximum(), 99999999.0);
    QCOMPARE(spin->minimum(), 0.0);
    QCOMPARE(spin->singleStep(), 1.0);
    QCOMPARE(ok->text(), QString("OK"));
    QCOMPARE(cancel->text(), QString("Cancel"));
    QCOMPARE(combo->count(), 5);
    // Unit 2 was set above, so the box starts on index 2.
    QCOMPARE(combo->currentIndex(), 2);
    // Filling the box did not change the unit.
    QCOMPARE(model.getExportUnit(), 2);

    check->setChecked(true);
    QVERIFY(spin->isEnabled());
    spin->setValue(12);
    check->setChecked(false);
    QVERIFY(!spin->isEnabled());
    // Unchecking only disables the spin box; its value stays.
    QCOMPARE(spin->value(), 12.0); // unchecking keeps what was typed
}

void TestScaleDialog::computedFactor_data()
{
    QTest::addColumn<double>("measured");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("setDistance");
    QTest::addColumn<double>("typed");
    QTest::addColumn<int>("newUnit"); // -1: unit left alone; chosen after typing
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("expectedFactor");
    QTest::addColumn<int>("expectedUnit");
    QTest::addColumn<int>("published");

    // The rows fit factor = typed × u ÷ measured, with u = 0.1 for unit 1, 1 for unit 2 and 2.54
    // for unit 4: 50 × 0.1 ÷ 200 = 0.025; unchecked, the box shows measured × factor ÷ u, here 200
    // × 0.05 ÷ 0.1 = 100.
    QTest::newRow("OK at once publishes nothing")
        << 200.0 << 0.05 << 1 << false << 0.0 << -1 << "okButton" << 100.0 << 0.05 << 1 << 0;
    QTest::newRow("50 mm over 200 px") << 200.0 << 0.05 << 1 << true << 50.0 << -1 << "okButton" << 50.0 << 0.025 << 1 << 1;
    QTest::newRow("unit to cm shows the distance in cm")
        << 200.0 << 0.05 << 1 << false << 0.0 << 2 << "okButton" << 10.0 << 0.05 << 2 << 0;
    QTest::newRow("unit to cm keeps the typed value")
        << 200.0 << 0.05 << 1 << true << 50.0 << 2 << "okButton" << 50.0 << 0.25 << 2 << 1;
    QTest::newRow("cancel keeps the new unit and the old factor")
        << 200.0 << 0.05 << 1 << true << 50.0 << 2 << "chancelButton" << 50.0 << 0.05 << 2 << 0;
    QTest::newRow("inch") << 254.0 << 1.0 << 4 << true << 50.0 << -1 << "okButton" << 50.0 << 0.5 << 4 << 1;
    QTest::newRow("typed zero") << 200.0 << 0.05 << 1 << true << 0.0 << -1 << "okButton" << 0.0 << 0.05 << 1 << 0;
    QTest::newRow("measured zero") << 0.0 << 0.05 << 1 << true << 50.0 << -1 << "okButton" << 50.0 << 0.05 << 1 << 0;
    QTest::newRow("measured zero, read only")
        << 0.0 << 0.05 << 1 << false << 0.0 << -1 << "okButton" << 0.0 << 0.05 << 1 << 0;
    QTest::newRow("same to four decimals")
        << 100.0 << 0.5 << 2 << true << 50.00001 << -1 << "okButton" << 50.00001 << 0.5 << 2 << 0;
    QTest::newRow("fourth decimal differs")
        << 100.0 << 0.5 << 2 << true << 50.01 << -1 << "okButton" << 50.01 << 0.5001 << 2 << 1;
    QTest::newRow("above 32-bit rounding")
        << 1.0 << 300000.0 << 2 << true << 400000.0 << -1 << "okButton" << 400000.0 << 400000.0 << 2 << 1;
}

void TestScaleDialog::computedFactor()
{
    QFETCH(double, measured);
    QFETCH(double, factor);
    QFETCH(int, unit);
    QFETCH(bool, setDistance);
    QFETCH(double, typed);
    QFETCH(int, newUnit);
    QFETCH(QString, button);
    QFETCH(double, shown);
    QFETCH(double, expectedFactor);
    QFETCH(int, expectedUnit);
    QFETCH(int, published);

    ModelScaleFactor model("Dialog");
    model.setScaleFactor(factor);
    model.setExportUnit(unit);
    QList<double> factors;
    model.getObservableScaleFactor().subscribe([&](const double &value) { factors.append(value); });
    // Clears whatever was delivered on subscribing, so only values the dialog publishes are
    // counted.
    factors.clear();

    ViewScaleFactorDialog dialog(measured, &model);
    auto *spin = dialog.findChild<QDoubleSpinBox *>("distanceSpinBox");
    if (setDistance) {
        dialog.findChild<QCheckBox *>("setDistanceCheckBox")->setChecked(true);
        spin->setValue(typed);
    }
    if (newUnit >= 0) {
        dialog.findChild<QComboBox *>("unitComboBox")->setCurrentIndex(newUnit);
        // The unit reaches the model as soon as it is chosen, before any button.
        QCOMPARE(model.getExportUnit(), newUnit); // at once, before OK
    }
    QCOMPARE(spin->value(), shown);

    // An expected message that never comes also fails the test, so this must hold on exactly the
    // rows where the dialog warns: a zero measured distance, whether or not a distance was typed.
    if (!std::isfinite(factor / measured) || measured == 0.0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gives no scale factor"));
    dialog.findChild<QPushButton *>(button)->click();

    QCOMPARE(model.getScaleFactor(), expectedFactor);
    QCOMPARE(model.getExportUnit(), expectedUnit);
    // published counts the values sent after subscribing; none of them may be infinite or NaN.
    QCOMPARE(factors.size(), published);
    for (double value : factors)
        QVERIFY(std::isfinite(value));
    // OK accepts and the cancel button rejects, whatever was published.
    QCOMPARE(dialog.result(), int(button == "okButton" ? QDialog::Accepted : QDialog::Rejected));
}

void TestScaleDialog::sameToFourDecimals_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("equal") << 0.05 << 0.05 << true;
    QTest::newRow("below the fourth decimal") << 0.05 << 0.050001 << true;
    QTest::newRow("fourth decimal") << 0.05 << 0.0501 << false;
    // 214748.3648 × 10000 is 2^31, one past the largest 32-bit int, so scaling to an int32 would
    // overflow.
    QTest::newRow("just above int32 range") << 214748.3648 << 214748.3649 << false;
    QTest::newRow("both far above int32 range") << 300000.0 << 400000.0 << false;
    // 1e16 × 10000 = 1e20 is above the largest 64-bit integer, about 9.2e18.
    QTest::newRow("beyond 64-bit rounding, equal") << 1e16 << 1e16 << true;
    QTest::newRow("beyond 64-bit rounding, different") << 1e16 << 2e16 << false;
}

void TestScaleDialog::sameToFourDecimals()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, same);
    QCOMPARE(ViewScaleFactorDialog::sameToFourDecimals(a, b), same);
    // Both argument orders are checked, so the comparison must be symmetric.
    QCOMPARE(ViewScaleFactorDialog::sameToFourDecimals(b, a), same);
}

VX_REGISTER_TEST(TestScaleDialog)
#include "tst_scaledialog.moc"
