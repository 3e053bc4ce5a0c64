// The export operator follows the real drawing editor: it pulls the editor's
// output and shares its spline-as-polyline options with it.
#include "EditorHarness.h"
#include "TestMain.h"
#include "io/OpVecToOutPullExport.h"

class TestEditorExport : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void exportPullsTheEditorOutput();
    void splineOptionsReachTheEditor();
};

void TestEditorExport::exportPullsTheEditorOutput()
{
    edtest::Drawing d;
    d.square(0, 0, 10);
    d.point(50, 50); // a bare point: not exported
    edtest::EditorHarness h;
    h.editor->setInput(d.set);
    QVERIFY(!h.editor->getOutputElements().isEmpty());

    OpVecToOutPullExport exporter("PullExport_1", h.editor.get(), &h.scaleFactor);
    exporter.pullDrawingOutput();
    const VxGraphicsElementSet out = exporter.getOutput();
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.begin().value()->getElementType(), int(VxGraphicsElement::PolygonType));
    // Borrowed from the editor's output, not copied.
    QVERIFY(h.editor->getOutputElements().contains(out.begin().key()));
    QCOMPARE(h.editor->getOutputElements().value(out.begin().key()), out.begin().value());
}

void TestEditorExport::splineOptionsReachTheEditor()
{
    edtest::EditorHarness h;
    OpVecToOutPullExport exporter("PullExport_1", h.editor.get(), &h.scaleFactor);
    exporter.setSplineAsPolylinieRepresentActive(true);
    exporter.setSplineAsPolylinieGranularityValue(7);
    QVERIFY(h.editor->isSplineAsPolylinieRepresentActive());
    QCOMPARE(h.editor->getSplineAsPolylinieGranularityValue(), 7);
}

VX_REGISTER_TEST(TestEditorExport)
#include "tst_editorexport.moc"
