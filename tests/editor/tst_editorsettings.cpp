// The editor's stored properties: defaults on an empty store, the literal
// keys (prefixed with the editor's name or shared), doubles read back as
// doubles, and colours stored without alpha.
#include <QFile>

#include "EditorHarness.h"
#include "TestMain.h"

using namespace edtest;

namespace {

// The lambda holds a reference to the local value, so the subscription is dropped before returning
// and the lambda cannot run after value is gone. The result is whatever the observable hands to a
// new subscriber during subscribe(); if it hands nothing, the default-built T comes back, such as
// 0, an empty string or nullptr.
template <typename T> T current(const rx::Observable<T> &observable)
{
    T value{};
    observable.subscribe([&](const T &v) { value = v; }).unsubscribe();
    return value;
}

// Every stored value, read through the editor's accessors.
QVariantMap storedValues(const OpVecToVecDrawing &e)
{
    // Each map key is the stored key without the editor-name prefix, and each value keeps the
    // accessor's own type (bool, double, int, QString, QColor). defaults() depends on those types,
    // and roundTripWithLiteralKeys() and storedValuesCleaned() look entries up by these keys.
    return {
        {"_Active", e.isActive()},
        {"_ClearExistingGraphicsElements", current(e.getObservableClearExistingGraphicsElements())},
        {"_EnableCSSStylingForLoadingSVG", current(e.getObservableEnableCSSStylingForLoadingSVG())},
        {"_ScaleFactorKeepRatio", e.isScaleFactorKeepRatio()},
        {"_ScaleFactorXAxis", e.getScaleFactorXAxis()},
        {"_ScaleFactorYAxis", e.getScaleFactorYAxis()},
        {"_OffsetDeleteOriginalContour", current(e.getObservableOffsetDeleteOriginalContour())},
        {"_OffsetValue", current(e.getObservableOffsetValue())},
        {"_OffsetPushButtonSelection", current(e.getObservableOffsetPushButtonSelection())},
        {"_SplineRadius", e.getSplineRadius()},
        {"_ChamferLength", e.getChamferLength()},
        {"_FilletRadius", e.getFilletRadius()},
        {"_SplineAsPolylinieRepresentActive", e.isSplineAsPolylinieRepresentActive()},
        {"_SplineAsPolylinieGranularityValue", e.getSplineAsPolylinieGranularityValue()},
        {"_DrawingContourName", e.getDrawingContourName()},
        {"_DrawingContourMetaData", e.getDrawingContourMetaData()},
        {"_DrawingContourLineThickness", e.getDrawingContourLineThickness()},
        {"_DrawingContourColor", e.getDrawingContourColor()},
    };
}

// Gives the path of the same store the editor writes to, so a test can search the raw text for
// literal key=value lines instead of reading through QSettings.
QString settingsFile()
{
    return QSettings(vx::kOrganisation, vx::kApplication).fileName();
}

} // namespace

// init() empties the settings store before each test, so every editor here starts from the
// defaults unless a test writes a value first.
class TestEditorSettings : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    void defaults_data();
    void defaults();
    void unstoredPropertiesStartEmpty();
    void roundTripWithLiteralKeys();
    void twoEditorsShareTheDrawingDefaults();
    void colourIsStoredOpaque();
    void storedOffStartsOff();
    void storedValuesCleaned_data();
    void storedValuesCleaned();
};

// The expected types matter as much as the values: 1.0 is a double while 0 and 2 are ints. A
// stored double that came back as the int 1 would fail the type check in defaults(). The default
// contour colour is opaque red.
void TestEditorSettings::defaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("active") << "_Active" << QVariant(true);
    QTest::newRow("clear existing") << "_ClearExistingGraphicsElements" << QVariant(true);
    QTest::newRow("css styling") << "_EnableCSSStylingForLoadingSVG" << QVariant(true);
    QTest::newRow("keep ratio") << "_ScaleFactorKeepRatio" << QVariant(true);
    QTest::newRow("scale x") << "_ScaleFactorXAxis" << QVariant(1.0);
    QTest::newRow("scale y") << "_ScaleFactorYAxis" << QVariant(1.0);
    QTest::newRow("offset deletes original") << "_OffsetDeleteOriginalContour" << QVariant(false);
    QTest::newRow("offset value") << "_OffsetValue" << QVariant(10.0);
    QTest::newRow("offset button") << "_OffsetPushButtonSelection" << QVariant(0);
    QTest::newRow("spline radius") << "_SplineRadius" << QVariant(3.0);
    QTest::newRow("chamfer") << "_ChamferLength" << QVariant(3.0);
    QTest::newRow("fillet") << "_FilletRadius" << QVariant(3.0);
    QTest::newRow("spline as polyline") << "_SplineAsPolylinieRepresentActive" << QVariant(false);
    QTest::newRow("granularity") << "_SplineAsPolylinieGranularityValue" << QVariant(2);
    QTest::newRow("contour name") << "_DrawingContourName" << QVariant(QString());
    QTest::newRow("contour metadata") << "_DrawingContourMetaData" << QVariant(QString());
    QTest::newRow("contour thickness") << "_DrawingContourLineThickness" << QVariant(1.0);
    QTest::newRow("contour colour") << "_DrawingContourColor" << QVariant(QColor(255, 0, 0, 255));
}

// The type is compared before the value, so a value that is numerically right but held as the
// wrong type still fails.
void TestEditorSettings::defaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    EditorHarness h;
    const QVariant actual = storedValues(*h.editor).value(key);
    QCOMPARE(actual.userType(), expected.userType());
    QCOMPARE(actual, expected);
}

// These properties are outside storedValues(): selection and draw-shape state begin empty, zero,
// invalid or off. The model scale factor is the harness's own object, compared by address.
void TestEditorSettings::unstoredPropertiesStartEmpty()
{
    EditorHarness h;
    OpVecToVecDrawing &e = *h.editor;
    QCOMPARE(current(e.getObservableSelectedPoint()), nullptr);
    QCOMPARE(e.getSelectedElement(), nullptr);
    QCOMPARE(current(e.getObservableSelectedElementName()), QString());
    QCOMPARE(current(e.getObservableSelectedElementMetaData()), QString());
    QCOMPARE(current(e.getObservableSelectedElementLineThickness()), 0.0);
    QVERIFY(!e.getSelectedElementColor().isValid());
    QCOMPARE(e.getDrawShapeType(), 0);
    QVERIFY(!e.isDrawShapeActive());
    QCOMPARE(e.getModelScaleFactor(), &h.scaleFactor);
}

// Every stored value changed, the editor destroyed and made again: the
// values come back, under the literal keys.
void TestEditorSettings::roundTripWithLiteralKeys()
{
    {
        // The braces end the harness, and with it the editor, before the file is read, so the
        // values have to be in the store by destruction.
        EditorHarness h;
        OpVecToVecDrawing &e = *h.editor;
        e.setClearExistingGraphicsElements(false);
        e.setEnableCSSStylingForLoadingSVG(false);
        e.setScaleFactorKeepRatio(false);
        e.setScaleFactorXAxis(2.5);
        e.setScaleFactorYAxis(0.25);
        e.setOffsetDeleteOriginalContour(true);
        e.setOffsetValue(7.5);
        e.setOffsetPushButtonSelection(2);
        e.setSplineAsPolylinieRepresentActive(true);
        e.setSplineAsPolylinieGranularityValue(5);
        e.setDrawingContourName("outline");
        e.setDrawingContourMetaData("cut=inner");
        e.setDrawingContourLineThickness(2.25);
        e.setDrawingContourColor(QColor(10, 20, 30));
        e.setActive(false);
    }
    // ChamferLength was never set, so its line shows that defaults are written too. Per-editor
    // keys carry the "Drawing_1" prefix and the shared contour keys carry none. The colour is
    // split into separate Red, Green and Blue keys, and LastSvgLoadPath is written even when
    // empty.
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(file.readAll());
    // Passing the line as the QVERIFY2 message names the entry that is missing from the file.
    for (const char *line : {"Drawing_1_Active=false", "Drawing_1_ClearExistingGraphicsElements=false",
                             "Drawing_1_OffsetValue=7.5", "Drawing_1_ScaleFactorXAxis=2.5",
                             "Drawing_1_SplineAsPolylinieGranularityValue=5", "Drawing_1_ChamferLength=3",
                             "Drawing_1_LastSvgLoadPath=", "_DrawingContourName=outline",
                             "_DrawingContourLineThickness=2.25", "_DrawingContourColorRed=10",
                             "_DrawingContourColorGreen=20", "_DrawingContourColorBlue=30"})
        QVERIFY2(ini.contains(QLatin1String(line)), line);

    // A fresh harness with the same default name reads the values back through the accessors, so
    // the types are checked along with the values.
    EditorHarness h;
    const QVariantMap values = storedValues(*h.editor);
    QCOMPARE(values["_Active"], QVariant(false));
    QCOMPARE(values["_ClearExistingGraphicsElements"], QVariant(false));
    QCOMPARE(values["_EnableCSSStylingForLoadingSVG"], QVariant(false));
    QCOMPARE(values["_ScaleFactorKeepRatio"], QVariant(false));
    QCOMPARE(values["_ScaleFactorXAxis"], QVariant(2.5));
    QCOMPARE(values["_ScaleFactorYAxis"], QVariant(0.25));
    QCOMPARE(values["_OffsetDeleteOriginalContour"], QVariant(true));
    QCOMPARE(values["_OffsetValue"], QVariant(7.5));
    QCOMPARE(values["_OffsetPushButtonSelection"], QVariant(2));
    QCOMPARE(values["_SplineAsPolylinieRepresentActive"], QVariant(true));
    QCOMPARE(values["_SplineAsPolylinieGranularityValue"], QVariant(5));
    QCOMPARE(values["_DrawingContourName"], QVariant("outline"));
    QCOMPARE(values["_DrawingContourMetaData"], QVariant("cut=inner"));
    QCOMPARE(values["_DrawingContourLineThickness"], QVariant(2.25));
    QCOMPARE(values["_DrawingContourColor"], QVariant(QColor(10, 20, 30)));
}

void TestEditorSettings::twoEditorsShareTheDrawingDefaults()
{
    {
        // Destruction runs in reverse order: second goes first and writes its default contour
        // name, then first writes "shared" over it. The offset values go under separate prefixed
        // keys, so 4 and 6 do not collide.
        EditorHarness first("Drawing_1");
        EditorHarness second("Drawing_2");
        first.editor->setOffsetValue(4);
        second.editor->setOffsetValue(6);
        // Shared: the editor saved last (destroyed last) decides.
        first.editor->setDrawingContourName("shared");
    }
    QSettings settings(vx::kOrganisation, vx::kApplication);
    QCOMPARE(settings.value("Drawing_1_OffsetValue").toDouble(), 4.0);
    QCOMPARE(settings.value("Drawing_2_OffsetValue").toDouble(), 6.0);
    QCOMPARE(settings.value("_DrawingContourName").toString(), QString("shared"));
    // The contour name exists only under the unprefixed key; no per-editor copy is written.
    QVERIFY(!settings.contains("Drawing_1_DrawingContourName"));

    // A new Drawing_1 finds its own offset and the shared contour name.
    EditorHarness first("Drawing_1");
    QCOMPARE(current(first.editor->getObservableOffsetValue()), 4.0);
    QCOMPARE(first.editor->getDrawingContourName(), QString("shared"));
}

// Alpha 128 is not written at all, so reading the colour back gives (1, 2, 3) with alpha 255.
void TestEditorSettings::colourIsStoredOpaque()
{
    {
        EditorHarness h;
        h.editor->setDrawingContourColor(QColor(1, 2, 3, 128));
    }
    QSettings settings(vx::kOrganisation, vx::kApplication);
    QVERIFY(!settings.contains("_DrawingContourColorAlpha"));
    EditorHarness h;
    QCOMPARE(h.editor->getDrawingContourColor(), QColor(1, 2, 3, 255));
}

void TestEditorSettings::storedOffStartsOff()
{
    // Only the Drawing_2 key is set, so Drawing_1 still starts with the default true.
    QSettings(vx::kOrganisation, vx::kApplication).setValue("Drawing_2_Active", false);
    EditorHarness first("Drawing_1");
    EditorHarness second("Drawing_2");
    QVERIFY(first.editor->isActive());
    QVERIFY(!second.editor->isActive());
}

// Each row writes stored under storedKey before the editor starts. It expects the valueKey entry
// of storedValues() to equal expected, and the string under storedKey to be written once the
// editor is destroyed.
void TestEditorSettings::storedValuesCleaned_data()
{
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("valueKey"); // in storedValues()
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("written");

    QTest::newRow("scale x beyond the dialog") << "Drawing_1_ScaleFactorXAxis" << "5000" << "_ScaleFactorXAxis"
                                               << QVariant(1.0) << "1";
    // Negative scale is accepted, so written equals stored and no warning is expected.
    QTest::newRow("scale y negative kept") << "Drawing_1_ScaleFactorYAxis" << "-2" << "_ScaleFactorYAxis"
                                           << QVariant(-2.0) << "-2";
    QTest::newRow("offset not a number") << "Drawing_1_OffsetValue" << "far" << "_OffsetValue" << QVariant(10.0)
                                         << "10";
    // A stored 3 is rejected and replaced by the default 0.
    QTest::newRow("offset join 3") << "Drawing_1_OffsetPushButtonSelection" << "3" << "_OffsetPushButtonSelection"
                                   << QVariant(0) << "0";
    QTest::newRow("negative fillet") << "Drawing_1_FilletRadius" << "-1" << "_FilletRadius" << QVariant(3.0) << "3";
    QTest::newRow("granularity 0") << "Drawing_1_SplineAsPolylinieGranularityValue" << "0"
                                   << "_SplineAsPolylinieGranularityValue" << QVariant(2) << "2";
    QTest::newRow("active not a flag") << "Drawing_1_Active" << "perhaps" << "_Active" << QVariant(true) << "true";
    QTest::newRow("thickness 11") << "_DrawingContourLineThickness" << "11" << "_DrawingContourLineThickness"
                                  << QVariant(1.0) << "1";
    // Red goes back to its default of 255 while green and blue keep their defaults of 0. In the
    // next row green 128 is valid, which gives (255, 128, 0).
    QTest::newRow("red 300") << "_DrawingContourColorRed" << "300" << "_DrawingContourColor"
                             << QVariant(QColor(255, 0, 0)) << "255";
    QTest::newRow("green kept") << "_DrawingContourColorGreen" << "128" << "_DrawingContourColor"
                                << QVariant(QColor(255, 128, 0)) << "128";
}

// A value the editor's dialogs cannot produce falls back to its default with
// one warning; the cleaned value is what the editor writes back.
void TestEditorSettings::storedValuesCleaned()
{
    QFETCH(QString, storedKey);
    QFETCH(QString, stored);
    QFETCH(QString, valueKey);
    QFETCH(QVariant, expected);
    QFETCH(QString, written);
    QSettings(vx::kOrganisation, vx::kApplication).setValue(storedKey, stored);
    // A warning is expected only when the value is replaced. ignoreMessage makes the test fail if
    // no message matches, and the pattern is anchored on "key=value", for example
    // "Drawing_1_OffsetValue=far".
    if (written != stored)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QString("^Stored setting %1=%2 is not ").arg(storedKey, stored)));
    {
        // The editor is destroyed before the raw store is checked, because the cleaned value is
        // written back by then.
        EditorHarness h;
        QCOMPARE(storedValues(*h.editor).value(valueKey), expected);
    }
    QCOMPARE(QSettings(vx::kOrganisation, vx::kApplication).value(storedKey).toString(), written);
}

VX_REGISTER_TEST(TestEditorSettings)
#include "tst_editorsettings.moc"
