// Scale factor model: unit table, persistence per name, validation of stored
// and received values, widgets without echo, guarded widgets, and the end
// of a measurement however the distance dialog closes.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <cmath>

#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"

namespace {
// Relies on the tool bar widget order that defaults() checks: label, spin box, label, combo box.
// QList::value returns a null pointer past the end, so a list emptied by deleted widgets gives
// null here instead of reading out of range.
QDoubleSpinBox *spinBoxOf(const ModelScaleFactor &model)
{
    return qobject_cast<QDoubleSpinBox *>(model.getToolBarWidgets().value(1));
}
// Same order as spinBoxOf; index 3 is the unit combo box.
QComboBox *comboBoxOf(const ModelScaleFactor &model)
{
    return qobject_cast<QComboBox *>(model.getToolBarWidgets().value(3));
}
} // namespace

// Each slot builds its own ModelScaleFactor under a name of its own, because the model stores its
// settings under keys prefixed with that name.
class TestScaleFactor : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before every test function, so stored values from one test never reach the
    // next model's constructor.
    void init() { vxtest::clearSettingsStore(); }
    void defaults();
    void unitTable_data();
    void unitTable();
    void persistencePerName();
    void invalidStoredValuesFallBack_data();
    void invalidStoredValuesFallBack();
    void invalidReceivedValuesFallBack_data();
    void invalidReceivedValuesFallBack();
    void widgetsFollowWithoutEcho();
    void storedFactorOutsideSpinBoxRange();
    void actionPublishesFlag();
    void measurementEndsHoweverDialogCloses_data();
    void measurementEndsHoweverDialogCloses();
    void realModalDialogIsClosable();
    void tooFewPointsOpenNoDialog();
    void deletedToolBarWidgetsAreSkipped();
    void unadoptedWidgetsAndActionDieWithModel();
};

void TestScaleFactor::defaults()
{
    // With the store cleared by init, every value checked here is the model's built-in default,
    // not a stored one.
    ModelScaleFactor model("MainAppVX");
    QCOMPARE(model.getScaleFactor(), 1.0);
    QCOMPARE(model.getExportUnit(), 0);
    QCOMPARE(model.getScaleFactorInExportUnit(), 1.0);
    QCOMPARE(model.getExportUnitName(), QString("Pixel"));
    QCOMPARE(model.getUnitNames(), QStringList({"Pixel", "Millimeter", "Centimeter", "Meter", "Inch"}));

    QAction *action = model.getActionScaleFactor();
    QVERIFY(action);
    // The getter hands out the same action on each call, so a tool bar and the model act on one
    // object.
    QCOMPARE(model.getActionScaleFactor(), action);
    QCOMPARE(action->text(), QString("Set Scale Factor"));
    QCOMPARE(action->toolTip(),
             QString("Measure distances in the image or calculate the desired scaling factor by setting a distance."));
    QVERIFY(action->isCheckable());
    QVERIFY(!action->isChecked());
    QVERIFY(!action->icon().isNull());
    // The action has no parent, so the model must delete it; unadoptedWidgetsAndActionDieWithModel
    // checks that it does.
    QVERIFY(!action->parent());

    const QList<QWidget *> widgets = model.getToolBarWidgets();
    // spinBoxOf and comboBoxOf depend on this count and order.
    QCOMPARE(widgets.size(), 4);
    QCOMPARE(qobject_cast<QLabel *>(widgets[0])->text(), QString("Factor:"));
    QCOMPARE(qobject_cast<QLabel *>(widgets[2])->text(), QString("Unit:"));
    QDoubleSpinBox *spin = spinBoxOf(model);
    QVERIFY(spin);
    QCOMPARE(spin->decimals(), 6);
    QCOMPARE(spin->minimum(), 0.000001);
    QCOMPARE(spin->maximum(), 99999999.0);
    QCOMPARE(spin->singleStep(), 0.01);
    QCOMPARE(spin->value(), 1.0);
    QComboBox *combo = comboBoxOf(model);
    QVERIFY(combo);
    QCOMPARE(combo->count(), 5);
    QCOMPARE(combo->currentIndex(), 0);
}

void TestScaleFactor::unitTable_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("unitFactor");
    QTest::addColumn<QString>("name");
    // With a factor of 0.05 cm per pixel.
    QTest::addColumn<double>("multiplier");

    // The multiplier is the factor divided by the unit's factor, e.g. Millimeter 0.05 / 0.1 = 0.5
    // and Meter 0.05 / 100 = 0.0005; Pixel and Centimeter both divide by 1.0.
    QTest::newRow("Pixel") << 0 << 1.0 << "Pixel" << 0.05;
    QTest::newRow("Millimeter") << 1 << 0.1 << "Millimeter" << 0.5;
    QTest::newRow("Centimeter") << 2 << 1.0 << "Centimeter" << 0.05;
    QTest::newRow("Meter") << 3 << 100.0 << "Meter" << 0.0005;
    QTest::newRow("Inch") << 4 << 2.54 << "Inch" << 0.05 / 2.54;
}

void TestScaleFactor::unitTable()
{
    QFETCH(int, unit);
    QFETCH(double, unitFactor);
    QFETCH(QString, name);
    QFETCH(double, multiplier);

    ModelScaleFactor model("Units");
    model.setScaleFactor(0.05);
    model.setExportUnit(unit);
    // QCOMPARE on doubles compares fuzzily, so a quotient such as 0.05 / 2.54 matches even if it
    // differs in the last bits.
    QCOMPARE(model.getExportUnitFactor(), unitFactor);
    QCOMPARE(model.getExportUnitName(), name);
    QCOMPARE(model.getScaleFactorInExportUnit(), multiplier);
}

void TestScaleFactor::persistencePerName()
{
    {
        // Both models live at once to show that two names keep separate keys ("A_setScaleFactor"
        // beside "B_setScaleFactor") rather than sharing one.
        ModelScaleFactor a("A");
        ModelScaleFactor b("B");
        a.setScaleFactor(0.25);
        a.setExportUnit(1);
        b.setScaleFactor(4.5);
        b.setExportUnit(4);
        // Written when the model goes away, not before.
        QVERIFY(!QSettings(vx::kOrganisation, vx::kApplication).contains("A_setScaleFactor"));
    }
    {
        // Read after the block, whose end destroyed both models and so wrote their values.
        QSettings settings(vx::kOrganisation, vx::kApplication);
        QCOMPARE(settings.value("A_setScaleFactor").toDouble(), 0.25);
        QCOMPARE(settings.value("A_setExportUnit").toInt(), 1);
        QCOMPARE(settings.value("B_setScaleFactor").toDouble(), 4.5);
        QCOMPARE(settings.value("B_setExportUnit").toInt(), 4);
    }
    // New models under the same names load the stored values, and the widgets start from them as
    // well.
    ModelScaleFactor a("A");
    ModelScaleFactor b("B");
    QCOMPARE(a.getScaleFactor(), 0.25);
    QCOMPARE(a.getExportUnit(), 1);
    QCOMPARE(b.getScaleFactor(), 4.5);
    QCOMPARE(b.getExportUnit(), 4);
    QCOMPARE(spinBoxOf(b)->value(), 4.5);
    QCOMPARE(comboBoxOf(b)->currentIndex(), 4);
}

void TestScaleFactor::invalidStoredValuesFallBack_data()
{
    QTest::addColumn<QVariant>("storedFactor");
    QTest::addColumn<QVariant>("storedUnit");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("warnings");

    // Each row gives what is stored, the factor and unit the model should settle on, and how many
    // warnings that takes: one per rejected value, so "both bad" expects two. A rejected factor
    // falls back to 1.0 and a rejected unit to 0 (Pixel).
    QTest::newRow("valid") << QVariant(0.3) << QVariant(3) << 0.3 << 3 << 0;
    QTest::newRow("factor zero") << QVariant(0.0) << QVariant(1) << 1.0 << 1 << 1;
    QTest::newRow("factor negative") << QVariant(-2.0) << QVariant(1) << 1.0 << 1 << 1;
    QTest::newRow("factor text") << QVariant("abc") << QVariant(1) << 1.0 << 1 << 1;
    QTest::newRow("factor nan") << QVariant("nan") << QVariant(1) << 1.0 << 1 << 1;
    QTest::newRow("factor inf") << QVariant("inf") << QVariant(1) << 1.0 << 1 << 1;
    // Outside the spin box's range (exports would hold numbers no reader
    // takes): cleaned to the nearer end of it.
    QTest::newRow("factor 1e300") << QVariant(1e300) << QVariant(1) << 99999999.0 << 1 << 1;
    QTest::newRow("factor 1e-300") << QVariant("1e-300") << QVariant(1) << 0.000001 << 1 << 1;
    QTest::newRow("factor just above the spin box") << QVariant(1e8) << QVariant(1) << 99999999.0 << 1 << 1;
    QTest::newRow("factor just below the spin box") << QVariant(9e-7) << QVariant(1) << 0.000001 << 1 << 1;
    // The spin box's own ends are accepted as they are, with no warning, so the range is
    // inclusive.
    QTest::newRow("factor the spin box's maximum") << QVariant(99999999.0) << QVariant(1) << 99999999.0 << 1 << 0;
    QTest::newRow("factor the spin box's minimum") << QVariant(0.000001) << QVariant(1) << 0.000001 << 1 << 0;
    QTest::newRow("unit above table") << QVariant(0.3) << QVariant(9) << 0.3 << 0 << 1;
    QTest::newRow("unit negative") << QVariant(0.3) << QVariant(-1) << 0.3 << 0 << 1;
    QTest::newRow("unit text") << QVariant(0.3) << QVariant("mm") << 0.3 << 0 << 1;
    QTest::newRow("both bad") << QVariant(-1.0) << QVariant(5) << 1.0 << 0 << 2;
}

void TestScaleFactor::invalidStoredValuesFallBack()
{
    QFETCH(QVariant, storedFactor);
    QFETCH(QVariant, storedUnit);
    QFETCH(double, factor);
    QFETCH(int, unit);
    QFETCH(int, warnings);
    {
        // Scoped so the QSettings object is destroyed and its values written before the model
        // reads the store.
        QSettings settings(vx::kOrganisation, vx::kApplication);
        settings.setValue("Stored_setScaleFactor", storedFactor);
        settings.setValue("Stored_setExportUnit", storedUnit);
    }
    // QtTest fails a test when an ignored message never arrives, so each expected warning must
    // really be logged.
    for (int i = 0; i < warnings; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ModelScaleFactor: stored .*using"));
    ModelScaleFactor model("Stored");
    QCOMPARE(model.getScaleFactor(), factor);
    QCOMPARE(model.getExportUnit(), unit);
    // Derived values read the table safely.
    QVERIFY(std::isfinite(model.getScaleFactorInExportUnit()));
    QVERIFY(!model.getExportUnitName().isEmpty());
    QCOMPARE(comboBoxOf(model)->currentIndex(), unit);
    QCOMPARE(spinBoxOf(model)->value(), factor);
}

void TestScaleFactor::invalidReceivedValuesFallBack_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("expectedFactor");
    QTest::addColumn<int>("expectedUnit");

    QTest::newRow("valid") << 0.02 << 4 << 0.02 << 4;
    QTest::newRow("zero factor") << 0.0 << 2 << 1.0 << 2;
    QTest::newRow("nan factor") << std::nan("") << 2 << 1.0 << 2;
    QTest::newRow("infinite factor") << HUGE_VAL << 2 << 1.0 << 2;
    QTest::newRow("unit 7") << 0.02 << 7 << 0.02 << 0;
    QTest::newRow("unit -1") << 0.02 << -1 << 0.02 << 0;
}

void TestScaleFactor::invalidReceivedValuesFallBack()
{
    QFETCH(double, factor);
    QFETCH(int, unit);
    QFETCH(double, expectedFactor);
    QFETCH(int, expectedUnit);

    ModelScaleFactor model("Received");
    // Starting from 0.5 and Meter shows that a rejected value falls back to the default (1.0,
    // Pixel), not to the value held before.
    model.setScaleFactor(0.5);
    model.setExportUnit(3);
    QList<double> factors;
    // A subscriber gets the current value at once, so the list starts with 0.5 before the values
    // under test.
    model.getObservableScaleFactor().subscribe([&](const double &value) { factors.append(value); });
    // A warning is expected only for rows whose value the model replaces.
    if (expectedFactor != factor)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ModelScaleFactor: received scale factor"));
    if (expectedUnit != unit)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ModelScaleFactor: received export unit"));
    model.setScaleFactor(factor);
    model.setExportUnit(unit);
    QCOMPARE(model.getScaleFactor(), expectedFactor);
    QCOMPARE(model.getExportUnit(), expectedUnit);
    // Nothing that is not finite ever reaches a subscriber.
    for (double value : factors)
        QVERIFY(std::isfinite(value) && value > 0);
}

void TestScaleFactor::widgetsFollowWithoutEcho()
{
    ModelScaleFactor model("Echo");
    QDoubleSpinBox *spin = spinBoxOf(model);
    QComboBox *combo = comboBoxOf(model);
    int factorCalls = 0;
    int unitCalls = 0;
    model.getObservableScaleFactor().subscribe([&](const double &) { ++factorCalls; });
    model.getObservableExportUnit().subscribe([&](const int &) { ++unitCalls; });
    // Each subscription has been called once already, with the current value.
    QCOMPARE(factorCalls, 1);
    QCOMPARE(unitCalls, 1);

    // From outside: the widgets follow and send nothing back.
    model.setScaleFactor(2.5);
    QCOMPARE(spin->value(), 2.5);
    // Exactly one more call: updating the spin box did not feed the value back into the model a
    // second time.
    QCOMPARE(factorCalls, 2);
    model.setExportUnit(3);
    QCOMPARE(combo->currentIndex(), 3);
    QCOMPARE(unitCalls, 2);

    // Typing alone publishes nothing; finishing the edit publishes the value.
    spin->setValue(3.75);
    // The model still holds 2.5 until editingFinished, so a half-typed number is never published.
    QCOMPARE(factorCalls, 2);
    QCOMPARE(model.getScaleFactor(), 2.5);
    emit spin->editingFinished();
    QCOMPARE(factorCalls, 3);
    QCOMPARE(model.getScaleFactor(), 3.75);

    // A unit chosen in the box counts at once.
    combo->setCurrentIndex(1);
    QCOMPARE(unitCalls, 3);
    QCOMPARE(model.getExportUnit(), 1);
}

void TestScaleFactor::storedFactorOutsideSpinBoxRange()
{
    // Each temporary QSettings is destroyed at the end of its statement, which writes the value
    // before the models are built.
    QSettings(vx::kOrganisation, vx::kApplication).setValue("Big_setScaleFactor", 1e9);
    QSettings(vx::kOrganisation, vx::kApplication).setValue("Small_setScaleFactor", 1e-9);
    // The trailing $ makes the warning end with the value the model uses instead, printed in this
    // exponent form.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stored scale factor 1e\\+09 .*; using 1e\\+08$"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stored scale factor 1e-09 .*; using 1e-06$"));
    {
        ModelScaleFactor big("Big");
        ModelScaleFactor small("Small");
        // The model takes what the spin box can show.
        QCOMPARE(big.getScaleFactor(), 99999999.0);
        QCOMPARE(spinBoxOf(big)->value(), 99999999.0);
        QCOMPARE(small.getScaleFactor(), 0.000001);
        QCOMPARE(spinBoxOf(small)->value(), 0.000001);
        // Finishing an edit publishes what the spin box holds.
        emit spinBoxOf(big)->editingFinished();
        // The spin box holds the clamped value, so finishing an edit leaves the model where it
        // was.
        QCOMPARE(big.getScaleFactor(), 99999999.0);
    }
    // Written back cleaned.
    QCOMPARE(QSettings(vx::kOrganisation, vx::kApplication).value("Big_setScaleFactor").toDouble(), 99999999.0);
    QCOMPARE(QSettings(vx::kOrganisation, vx::kApplication).value("Small_setScaleFactor").toDouble(), 0.000001);
}

void TestScaleFactor::actionPublishesFlag()
{
    ModelScaleFactor model("Flag");
    QList<bool> flags;
    model.getObservableActionScaleFactorChecked().subscribe([&](const bool &value) { flags.append(value); });
    // Subscribing delivers the current unchecked state first.
    QCOMPARE(flags, QList<bool>({false}));

    QAction *action = model.getActionScaleFactor();
    // trigger() toggles the checkable action, and the model publishes the new state.
    action->trigger();
    QVERIFY(action->isChecked());
    QCOMPARE(flags, QList<bool>({false, true}));

    // Published elsewhere: the action follows without triggering again.
    QSignalSpy triggered(action, &QAction::triggered);
    model.setActionScaleFactorChecked(false);
    QVERIFY(!action->isChecked());
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(flags, QList<bool>({false, true, false}));
}

void TestScaleFactor::measurementEndsHoweverDialogCloses_data()
{
    QTest::addColumn<QString>("how");
    // The rows name the button to click, or "close" to close the window instead.
    QTest::newRow("cancel") << "chancelButton";
    QTest::newRow("window close") << "close";
    QTest::newRow("ok") << "okButton";
}

void TestScaleFactor::measurementEndsHoweverDialogCloses()
{
    QFETCH(QString, how);
    ModelScaleFactor model("Measure");
    model.setScaleFactor(0.05);
    // The measurement is started first, so each row can check that closing the dialog unchecks it.
    model.getActionScaleFactor()->trigger();
    QVERIFY(model.getActionScaleFactor()->isChecked());

    ScriptedUserDialogs dialogs;
    double shownDistance = -1;
    // The script reads the distance the dialog shows, closes it the row's way and returns the
    // dialog's result.
    dialogs.dialogScripts.append([&](QDialog *dialog) {
        shownDistance = dialog->findChild<QDoubleSpinBox *>("distanceSpinBox")->value();
        if (how == "close")
            dialog->close();
        else
            dialog->findChild<QPushButton *>(how)->click();
        return dialog->result();
    });
    // Starts true so that only a published false can pass the check below.
    bool lastFlag = true;
    model.getObservableActionScaleFactorChecked().subscribe([&](const bool &value) { lastFlag = value; });

    // Points 120 apart in x and 160 in y: sqrt(120² + 160²) = 200 pixels, shown as 200 × 0.05 =
    // 10.
    model.openScaleFactorDialog({QPointF(10, 10), QPointF(130, 170)});
    QCOMPARE(dialogs.count("exec"), 1);
    QCOMPARE(dialogs.calls.first().title, QString("ViewScaleFactorDialog"));
    QCOMPARE(shownDistance, 200 * 0.05); // a 120-160-200 triangle, in pixels × factor
    QVERIFY(!lastFlag);
    QVERIFY(!model.getActionScaleFactor()->isChecked());
    // The factor is unchanged for every row, the ok row included, since the shown distance was
    // accepted as it was.
    QCOMPARE(model.getScaleFactor(), 0.05);
}

void TestScaleFactor::realModalDialogIsClosable()
{
    // The Qt implementation runs a real modal loop.
    ModelScaleFactor model("Modal");
    model.getActionScaleFactor()->trigger();
    bool sawDialog = false;
    // A zero timer fires only once an event loop runs, which is the dialog's modal loop inside
    // openScaleFactorDialog.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            sawDialog = dialog->windowTitle() == "Distance";
            // The click ends the modal loop, so openScaleFactorDialog returns and the test goes
            // on.
            dialog->findChild<QPushButton *>("chancelButton")->click();
        }
    });
    // A 3-4-5 triangle, five pixels apart.
    model.openScaleFactorDialog({QPointF(0, 0), QPointF(3, 4)});
    QVERIFY(sawDialog);
    QVERIFY(!model.getActionScaleFactor()->isChecked());
}

void TestScaleFactor::tooFewPointsOpenNoDialog()
{
    ModelScaleFactor model("Few");
    model.getActionScaleFactor()->trigger();
    ScriptedUserDialogs dialogs;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("needs two points"));
    // One point cannot give a distance: the model warns, opens no dialog and still ends the
    // measurement.
    model.openScaleFactorDialog({QPointF(1, 1)});
    QCOMPARE(dialogs.count("exec"), 0);
    QVERIFY(!model.getActionScaleFactor()->isChecked());
}

void TestScaleFactor::deletedToolBarWidgetsAreSkipped()
{
    ModelScaleFactor model("Guarded");
    // QToolBar::addWidget reparents each widget to the tool bar, so deleting the tool bar deletes
    // them too.
    auto *toolBar = new QToolBar;
    for (QWidget *widget : model.getToolBarWidgets())
        toolBar->addWidget(widget);
    // Adding the action does not make the tool bar its parent, so the action outlives the tool
    // bar.
    toolBar->addAction(model.getActionScaleFactor());
    QCOMPARE(model.getToolBarWidgets().size(), 4);

    delete toolBar; // a closed window takes the widgets with it
    // The model's list leaves out widgets that have been deleted, so it comes back empty.
    QVERIFY(model.getToolBarWidgets().isEmpty());
    // Publishing after that touches no deleted widget.
    model.setScaleFactor(0.7);
    model.setExportUnit(2);
    model.setActionScaleFactorChecked(true);
    QCOMPARE(model.getScaleFactor(), 0.7);
    // The action was not owned by the tool bar and still follows published values.
    QVERIFY(model.getActionScaleFactor()->isChecked());
}

void TestScaleFactor::unadoptedWidgetsAndActionDieWithModel()
{
    // A QPointer turns null when its object is deleted, which is how each object's fate is read
    // after the model is gone.
    QList<QPointer<QWidget>> unadopted;
    QPointer<QWidget> adopted;
    QPointer<QAction> action;
    QToolBar toolBar;
    {
        ModelScaleFactor model("Owner");
        const QList<QWidget *> widgets = model.getToolBarWidgets();
        adopted = widgets[1];
        // Only the spin box is adopted, and it becomes the tool bar's child.
        toolBar.addWidget(widgets[1]);
        for (QWidget *widget : {widgets[0], widgets[2], widgets[3]})
            unadopted.append(widget);
        action = model.getActionScaleFactor();
        toolBar.addAction(action);
    }
    for (const QPointer<QWidget> &widget : unadopted)
        QVERIFY(!widget);
    QVERIFY(!action);
    QCOMPARE(toolBar.actions().size(), 1); // the deleted action left the tool bar
    // The tool bar owns what it adopted.
    QVERIFY(adopted);
}

VX_REGISTER_TEST(TestScaleFactor)
#include "tst_scalefactor.moc"
