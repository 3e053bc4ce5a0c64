// The export operator itself: the input filter (always published), pulling
// the drawing's output, settings per instance name with their defaults,
// the spline options forwarded to the drawing and republished, the export
// layer drawn with the drawing's spline options while the DXF uses the
// export's own, and the active flag published only on change.
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include "ExportFixture.h"
#include "TestMain.h"
#include "io/ExportDrawingSource.h"

namespace {

using iotest::Drawing;

// The drawing editor as the export sees it, recording what it is told.
class FakeDrawing : public ExportDrawingSource {
public:
    // The set getOutputElements hands back. The tests fill it from a Drawing before the operator
    // pulls the editor's output.
    VxGraphicsElementSet output;
    bool polyline = false;
    int granularity = 2;
    // Each setter appends one entry here, in call order, while the getters append nothing. A test
    // can therefore check exactly which options the operator forwarded, and how often.
    QStringList calls;

    VxGraphicsElementSet getOutputElements() const override { return output; }
    bool isSplineAsPolylinieRepresentActive() const override { return polyline; }
    int getSplineAsPolylinieGranularityValue() const override { return granularity; }
    void setSplineAsPolylinieRepresentActive(bool active) override
    {
        polyline = active;
        // The spline test expects "active 1" here after the option is switched on.
        calls << QString("active %1").arg(active);
    }
    void setSplineAsPolylinieGranularityValue(int value) override
    {
        granularity = value;
        calls << QString("granularity %1").arg(value);
    }
};

// Every set the operator publishes, in order.
struct OutputRecorder {
    // Sets in publication order. Subscribing already delivers the operator's current set, so a
    // fresh recorder holds one entry.
    QList<VxGraphicsElementSet> sets;
    rx::Subscription subscription;
    // The recorder is declared after its operator, so it is destroyed first and unsubscribes while
    // the operator still exists.
    explicit OutputRecorder(const OpVecToOut &op)
    {
        subscription = op.getObservableOutput().subscribe([this](const VxGraphicsElementSet &s) { sets << s; });
    }
    ~OutputRecorder() { subscription.unsubscribe(); }
};

// Element types in sorted order, so a comparison does not depend on the order in which the set
// iterates.
QList<int> typesOf(const VxGraphicsElementSet &set)
{
    QList<int> types;
    for (VxGraphicsElement *e : set)
        types << e->getElementType();
    std::sort(types.begin(), types.end());
    return types;
}

// All keys of the application's settings store, sorted. Since init clears the store, only keys
// written by the running test appear.
QStringList storedKeys()
{
    QSettings settings(vx::kOrganisation, vx::kApplication);
    QStringList keys = settings.allKeys();
    keys.sort();
    return keys;
}

} // namespace

class TestPullExport : public QObject {
    Q_OBJECT
private slots:
    // Each test starts from an empty store; settingsDefaults and the second instance in
    // settingsPerInstance depend on that.
    void init() { vxtest::clearSettingsStore(); }
    void inputFilter_data();
    void inputFilter();
    void pullDrawingOutput();
    void receiveInputHasNoEffect();
    void settingsDefaults();
    void settingsPerInstance();
    void loadSettingsKeepsSubscriptions();
    void splineOptionsForwardedAndRepublished();
    void sceneUsesDrawingOptionsDxfItsOwn();
    void setActivePublishesOnlyChanges();
    void colourTableBuiltAtConstruction();
};

void TestPullExport::inputFilter_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QList<int>>("expected");
    // In both rows with shapes, the number of types that reach the output differs from the number
    // of kinds drawn. With five kinds, three elements survive; with six kinds, nine elements come
    // out, so a kind may yield more than one element.
    QTest::newRow("point, polygon, hidden polygon, mask point, circle")
        << QStringList({"point", "polygon", "hidden polygon", "mask point", "circle"}) << QList<int>({3, 5, 7});
    QTest::newRow("every shape kind")
        << QStringList({"line", "polygon", "spline", "mask polygon", "circle", "arc"})
        << QList<int>({2, 3, 4, 5, 5, 5, 6, 7, 8});
    // Points alone leave nothing, yet the set is still published.
    QTest::newRow("points only: an empty set") << QStringList({"point", "point"}) << QList<int>();
    QTest::newRow("nothing") << QStringList() << QList<int>();
}

void TestPullExport::inputFilter()
{
    QFETCH(QStringList, kinds);
    QFETCH(QList<int>, expected);
    Drawing d;
    // A kind not listed here adds nothing to the drawing.
    for (const QString &kind : kinds) {
        if (kind == "point")
            d.point(1, 1);
        else if (kind == "polygon")
            d.polygon({{0, 0}, {1, 0}, {1, 1}});
        else if (kind == "hidden polygon")
            d.polygon({{0, 0}, {1, 0}, {1, 1}})->setVisible(false);
        else if (kind == "mask point")
            d.maskPolygon({{0, 0}}) // one corner; keep the corner, drop the outline
                ->setVisible(false);
        else if (kind == "mask polygon")
            d.maskPolygon({{0, 0}, {5, 0}, {5, 5}});
        else if (kind == "circle")
            d.circle({0, 0}, 1);
        else if (kind == "line")
            d.line({0, 0}, {1, 1});
        else if (kind == "spline")
            d.spline({{0, 0}, {1, 1}, {2, 0}}, true);
        else if (kind == "arc")
            d.arc({0, 0}, {1, 0}, {0, 1}, 1, false);
    }
    // The scale factor stores its own IoTest_ keys, which settingsPerInstance removes before
    // comparing.
    ModelScaleFactor scale("IoTest");
    // With no drawing given, the operator works only from setInput.
    OpVecToOutPullExport op("PullExport_1", nullptr, &scale);
    OutputRecorder recorder(op);
    QCOMPARE(recorder.sets.size(), 1); // the current (empty) set at once
    // Replacing the input publishes the filtered set once.
    op.setInput(d.set);
    QCOMPARE(recorder.sets.size(), 2); // published once, also when empty
    QCOMPARE(typesOf(recorder.sets.last()), expected);
    QCOMPARE(typesOf(op.getOutput()), expected);
    // The output is keyed by element id, and each key must equal its element's getId.
    for (auto it = op.getOutput().cbegin(); it != op.getOutput().cend(); ++it)
        QCOMPARE(it.key(), it.value()->getId());

    op.setInput(VxGraphicsElementSet()); // the set is replaced, not merged
    QCOMPARE(recorder.sets.size(), 3);
    QVERIFY(op.getOutput().isEmpty());
}

void TestPullExport::pullDrawingOutput()
{
    Drawing d;
    d.point(3, 3);
    d.polygon({{0, 0}, {1, 0}, {1, 1}});
    FakeDrawing drawing;
    drawing.output = d.set;
    ModelScaleFactor scale("IoTest");
    OpVecToOutPullExport op("PullExport_1", &drawing, &scale);
    OutputRecorder recorder(op);
    // The drawing's output passes the same filter as setInput: the point is dropped, the polygon
    // kept, and one more set is published.
    op.pullDrawingOutput();
    QCOMPARE(recorder.sets.size(), 2);
    QCOMPARE(typesOf(op.getOutput()), QList<int>({3}));

    OpVecToOutPullExport alone("PullExport_2", nullptr, &scale); // no drawing: nothing to pull
    OutputRecorder aloneRecorder(alone);
    alone.setInput(d.set);
    alone.pullDrawingOutput();
    // Three sets: the initial one, the one from setInput, and one from the pull. The pull without
    // a drawing both publishes and empties the output.
    QCOMPARE(aloneRecorder.sets.size(), 3);
    QVERIFY(alone.getOutput().isEmpty());
}

void TestPullExport::receiveInputHasNoEffect()
{
    Drawing d;
    d.polygon({{0, 0}, {1, 0}, {1, 1}});
    ModelScaleFactor scale("IoTest");
    OpVecToOutPullExport op("PullExport_1", nullptr, &scale);
    OutputRecorder recorder(op);
    // receiveInput neither publishes beyond the initial set nor fills the output.
    op.receiveInput(d.set);
    QCOMPARE(recorder.sets.size(), 1);
    QVERIFY(op.getOutput().isEmpty());
}

void TestPullExport::settingsDefaults()
{
    ModelScaleFactor scale("IoTest");
    OpVecToOutPullExport op("PullExport_1", nullptr, &scale);
    QCOMPARE(op.isSaveContoursIndividuallyForDxfExport(), false);
    QCOMPARE(op.isIgnoreColorsForDxfExport(), false);
    QCOMPARE(op.isSplineAsPolylinieRepresentActive(), false);
    // Without a stored value, granularity starts at 1.
    QCOMPARE(op.getSplineAsPolylinieGranularityValue(), 1);
    QCOMPARE(op.getLastOutputFileSavedSuffixType(), QString("*.dxf"));
    // The default vertical zero offset is 400.
    QCOMPARE(op.getZeroOffsetY(), 400);
    QCOMPARE(op.getLastOutputFileSavePath(), QString());
    QCOMPARE(op.getName(), QString("PullExport_1"));
    QVERIFY(!op.isActive());
}

void TestPullExport::settingsPerInstance()
{
    ModelScaleFactor scale("IoTest");
    {
        // The operator lives only in this block, so the keys checked below are those still stored
        // after it is destroyed.
        OpVecToOutPullExport op("PullExport_1", nullptr, &scale);
        op.setLastOutputFileSavePath("/home/user/parts");
        op.setLastOutputFileSavedSuffixType("*.gcode");
        op.setSaveContoursIndividuallyForDxfExport(true);
        op.setIgnoreColorsForDxfExport(true);
        op.setSplineAsPolylinieRepresentActive(true);
        op.setSplineAsPolylinieGranularityValue(7);
        op.setZeroOffsetY(250);
    }
    QStringList keys = storedKeys();
    keys.removeAll("IoTest_setExportUnit");
    keys.removeAll("IoTest_setScaleFactor");
    // Every key starts with the instance name. Some carry a "subject" prefix and some do not, so
    // renaming any of them loses values users already stored.
    QCOMPARE(keys, QStringList({"PullExport_1_SplineAsPolylinieGranularityValue",
                                "PullExport_1_SplineAsPolylinieRepresentActive", "PullExport_1_ZeroOffsetY",
                                "PullExport_1_lastOutputFileSavePath",
                                "PullExport_1_subjectIgnoreColorsForDxfExport",
                                "PullExport_1_subjectLastOutputFileSavedSuffixType",
                                "PullExport_1_subjectSaveContoursIndividuallyForDxfExport"}));

    // A new operator with the same name reads every value back.
    OpVecToOutPullExport again("PullExport_1", nullptr, &scale);
    QCOMPARE(again.getLastOutputFileSavePath(), QString("/home/user/parts"));
    QCOMPARE(again.getLastOutputFileSavedSuffixType(), QString("*.gcode"));
    QVERIFY(again.isSaveContoursIndividuallyForDxfExport());
    QVERIFY(again.isIgnoreColorsForDxfExport());
    QVERIFY(again.isSplineAsPolylinieRepresentActive());
    QCOMPARE(again.getSplineAsPolylinieGranularityValue(), 7);
    QCOMPARE(again.getZeroOffsetY(), 250);

    // Another name sees none of them and falls back to the defaults.
    OpVecToOutPullExport second("PullExport_2", nullptr, &scale);
    QVERIFY(!second.isSaveContoursIndividuallyForDxfExport());
    QCOMPARE(second.getSplineAsPolylinieGranularityValue(), 1);
    QCOMPARE(second.getZeroOffsetY(), 400);
    QCOMPARE(second.getLastOutputFileSavePath(), QString());
}

void TestPullExport::loadSettingsKeepsSubscriptions()
{
    ModelScaleFactor scale("IoTest");
    OpVecToOutPullExport op("PullExport_1", nullptr, &scale);
    QList<int> granularities;
    QList<bool> ignores;
    // Subscribing delivers the current granularity, 1, at once. After loadSettings the same
    // subscription also receives 4, so loading must republish on the existing observables rather
    // than replace them.
    const auto a = op.getObservableSplineAsPolylinieGranularityValue().subscribe(
        [&](const int &g) { granularities << g; });
    const auto b = op.getObservableIgnoreColorsForDxfExport().subscribe([&](const bool &i) { ignores << i; });
    {
        // The block ends the QSettings object, which writes the values before loadSettings reads
        // them.
        QSettings settings(vx::kOrganisation, vx::kApplication);
        settings.setValue("PullExport_1_SplineAsPolylinieGranularityValue", 4);
        settings.setValue("PullExport_1_subjectIgnoreColorsForDxfExport", true);
    }
    op.loadSettings();
    QCOMPARE(granularities, QList<int>({1, 4}));
    QCOMPARE(ignores, QList<bool>({false, true}));
    a.unsubscribe();
    b.unsubscribe();
}

void TestPullExport::splineOptionsForwardedAndRepublished()
{
    Drawing d;
    d.spline({{0, 0}, {10, 10}, {20, 0}}, true);
    FakeDrawing drawing;
    ModelScaleFactor scale("IoTest");
    OpVecToOutPullExport op("PullExport_1", &drawing, &scale);
    op.setInput(d.set);
    // The recorder is built after setInput, so its first set is already the spline set.
    OutputRecorder recorder(op);
    QList<int> granularities;
    const auto s = op.getObservableSplineAsPolylinieGranularityValue().subscribe(
        [&](const int &g) { granularities << g; });

    // Only the changed option is forwarded to the drawing. The other is not touched, and the same
    // set is published again.
    op.setSplineAsPolylinieGranularityValue(5);
    QCOMPARE(granularities, QList<int>({1, 5}));
    QCOMPARE(drawing.calls, QStringList{"granularity 5"});
    QCOMPARE(recorder.sets.size(), 2);
    QCOMPARE(recorder.sets.last(), recorder.sets.first()); // the same set again

    // Switching the polyline option forwards "active 1" and republishes the unchanged set a third
    // time.
    op.setSplineAsPolylinieRepresentActive(true);
    QVERIFY(op.isSplineAsPolylinieRepresentActive());
    QCOMPARE(drawing.calls, QStringList({"granularity 5", "active 1"}));
    QCOMPARE(recorder.sets.size(), 3);
    QCOMPARE(recorder.sets.last(), recorder.sets.first());
    s.unsubscribe();
}

void TestPullExport::sceneUsesDrawingOptionsDxfItsOwn()
{
    Drawing d;
    auto *spline = d.spline({{0, 0}, {10, 10}, {20, 0}, {30, 10}}, true);
    FakeDrawing drawing;
    drawing.polyline = true; // the editor shows polylines ...
    drawing.granularity = 3;
    ModelScaleFactor scale("IoTest");
    OpVecToOutPullExport op("PullExport_1", &drawing, &scale); // ... the export's own option is off
    op.setInput(d.set);

    QGraphicsScene scene;
    // Drawing into the scene at z value 20 gives the spline the drawing's options, active with
    // granularity 3, instead of the export's own, which are off and 1.
    op.addToScene(&scene, 20);
    QVERIFY(spline->isSplineAsPolylineActive());
    QCOMPARE(spline->getSplineAsPolylineGranularity(), 3);
    const QList<QGraphicsItem *> items = scene.items();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->zValue(), 20.0);
    // Drawn as the sampled polyline: 4 control points x 3 samples.
    auto *path = qgraphicsitem_cast<QGraphicsPathItem *>(items.first());
    QVERIFY(path);
    // The 12 path elements follow from the drawing's granularity of 3, not the export's 1.
    QCOMPARE(path->path().elementCount(), 12);

    QTemporaryDir dir;
    const QString file = dir.filePath("s.dxf");
    // The DXF follows the export's own option, which is off, so the entity stays a SPLINE and is
    // not a polyline.
    QVERIFY(op.exportDxf(file));
    IOTEST_READ_DXF(read, file);
    QCOMPARE(read.value("entities").toArray()[0].toObject().value("type").toString(), QString("SPLINE"));
}

void TestPullExport::setActivePublishesOnlyChanges()
{
    ModelScaleFactor scale("IoTest");
    OpVecToOutPullExport op("PullExport_1", nullptr, &scale);
    QList<bool> values;
    // Subscribing delivers the current false at once. Then setActive(false) and the second
    // setActive(true) add nothing, because they change nothing.
    const auto s = op.getObservableActive().subscribe([&](const bool &a) { values << a; });
    op.setActive(false);
    op.setActive(true);
    op.setActive(true);
    op.setActive(false);
    QCOMPARE(values, QList<bool>({false, true, false}));
    s.unsubscribe();
}

void TestPullExport::colourTableBuiltAtConstruction()
{
    ModelScaleFactor scale("IoTest");
    OpVecToOutPullExport op("PullExport_1", nullptr, &scale);
    // The colour table has 256 entries as soon as the operator is constructed.
    QCOMPARE(op.getAciColorTable().size(), 256);
    // A colour one step off in each channel still maps to index 1.
    QCOMPARE(op.getNearestAciColorIndex(QColor(254, 1, 1)), 1);
    // A colour with alpha 10 still maps to index 5.
    QCOMPARE(op.getNearestAciColorIndex(QColor(0, 0, 255, 10)), 5);
}

VX_REGISTER_TEST(TestPullExport)
#include "tst_pullexport.moc"
