// Edits near the edge of what a drawing holds (±1e9): each one that would
// put a point, an arc's end (which goes onto its circle) or a circle's rim
// beyond it is refused with the reason and changes nothing; the same edit
// just inside is one undo step and leaves a drawing every export writes.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPushButton>

#include "EditorHarness.h"
#include "SceneDrag.h"
#include "ScriptedUserDialogs.h"
#include "SelectionCommandsSupport.h"
#include "TestMain.h"
#include "io/ExportGeometry.h"

using namespace edtest;

namespace {

const QString kBeyond = QStringLiteral("beyond ±1e9, more than a drawing can hold");

std::function<int(QDialog *)> offsetAnswer(double value)
{
    return [=](QDialog *dialog) {
        dialog->findChild<QDoubleSpinBox *>("offsetSpinBox")->setValue(value);
        dialog->findChild<QPushButton *>("jtRoundPushButton")->click();
        dialog->findChild<QCheckBox *>("checkBox_delete_base")->setChecked(false);
        dialog->findChild<QPushButton *>("okPushButton")->click();
        return dialog->result();
    };
}

std::function<int(QDialog *)> scaleAnswer(double x, double y)
{
    return [=](QDialog *dialog) {
        dialog->findChild<QCheckBox *>("checkBox_keep_ratio")->setChecked(false);
        dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_x_axis")->setValue(x);
        dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_y_axis")->setValue(y);
        dialog->findChild<QPushButton *>("pushButton_ok")->click();
        return dialog->result();
    };
}

// Why the exports would leave elements of set out; empty when none.
QStringList exportProblems(const VxGraphicsElementSet &set)
{
    QStringList problems;
    for (VxGraphicsElement *e : set)
        if (e) {
            const QString problem = ExportGeometry::problem(*e, ExportGeometry::Mapping());
            if (!problem.isEmpty())
                problems << problem;
        }
    return problems;
}

// The view zoomed out so far that one pixel spans 1e7 scene units: the
// user's mouse travel reaches past the edge of a drawing.
void zoomOut(vxtest::ViewMouse &mouse) { mouse.zoomOut(1e-7); }

} // namespace

class TestDrawingLimit : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    void editNearLimit_data();
    void editNearLimit();
};

void TestDrawingLimit::editNearLimit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<double>("amount"); // what the user types or where the mouse goes
    QTest::addColumn<QString>("refusal"); // empty: accepted

    const QString offset = "Offset: 1 element(s) left as they were: the offset would lie " + kBeyond + ".";
    auto refused = [](const QString &command) {
        return command + ": the result would lie " + kBeyond + "; nothing changed.";
    };
    // Arc around (9.99e8, 0) of radius 100: its ends go onto the new circle.
    QTest::newRow("offset arc, beyond") << "offset arc" << 999999.99 << offset;
    QTest::newRow("offset arc, inside") << "offset arc" << 900000.0 << QString();
    QTest::newRow("offset circle, beyond") << "offset circle" << 999999.99 << offset;
    QTest::newRow("offset circle, inside") << "offset circle" << 900000.0 << QString();
    // Arc around (0, 0) of radius 4e8 from (4e8, 0) to (0, -4e8), all
    // selected, scaled by the amount in x and 0.01 in y: its end goes onto
    // the circle far below.
    QTest::newRow("scale arc, beyond") << "scale arc" << 2.2 << refused("Scale selection");
    QTest::newRow("scale arc, inside") << "scale arc" << 1.8 << QString();
    // A drawn arc of radius 450 around (300, 300), all selected, scaled by
    // 1000 in x twice (each accepted), then by the amount in x and 0.01 in
    // y: its end would go onto the circle at y -1.2e9.
    QTest::newRow("scale arc in steps, beyond") << "scale steps" << 2.2 << refused("Scale selection");
    QTest::newRow("scale arc in steps, inside") << "scale steps" << 1.0 << QString();
    // Circle or arc around (9e8, 0), radius set in scene units.
    QTest::newRow("radius of circle, beyond") << "radius circle" << 2e8 << refused("Radius");
    QTest::newRow("radius of circle, inside") << "radius circle" << 9e7 << QString();
    QTest::newRow("radius of arc, beyond") << "radius arc" << 2e8 << refused("Radius");
    QTest::newRow("radius of arc, inside") << "radius arc" << 9e7 << QString();
    // Shape tools from (9.99e8, 0) to (amount, 100).
    QTest::newRow("rectangle tool, beyond") << "rectangle" << 1.0001e9 << refused("Draw rectangular polygons");
    QTest::newRow("rectangle tool, inside") << "rectangle" << 9.9999e8 << QString();
    // A circle around (9.99e8, 0) through the amount reaches as far to the right.
    QTest::newRow("circle tool, beyond") << "circle" << 9.97e8 << refused("Draw circles");
    QTest::newRow("circle tool, inside") << "circle" << 9.995e8 << QString();
    QTest::newRow("arc tool, beyond") << "arc" << 9.97e8 << refused("Draw arcs");
    QTest::newRow("arc tool, inside") << "arc" << 9.995e8 << QString();
    QTest::newRow("polygon tool, beyond") << "polygon" << 1.0001e9 << refused("Draw open polygons");
    QTest::newRow("polygon tool, inside") << "polygon" << 9.9999e8 << QString();
    // The centre of a circle of radius 9e8 at (0, 0) aligned with a point
    // at (5e8, amount): to y = amount / 2.
    QTest::newRow("align circle centre, beyond") << "align" << 5e8 << refused("Align selection to horizontal center");
    QTest::newRow("align circle centre, inside") << "align" << 1e8 << QString();
    // A square's corner at (0, 0), or a circle's centre there (radius 1e8),
    // dragged to x = amount in one move in a view zoomed out to 1e-7 (a
    // drag in steps stops at the last position that fits).
    QTest::newRow("drag point in zoomed-out view, beyond") << "drag point" << 1.2e9 << refused("Move point");
    QTest::newRow("drag point in zoomed-out view, inside") << "drag point" << 8e8 << QString();
    QTest::newRow("drag circle centre in zoomed-out view, beyond") << "drag centre" << 9.5e8 << refused("Move point");
    QTest::newRow("drag circle centre in zoomed-out view, inside") << "drag centre" << 8e8 << QString();
}

void TestDrawingLimit::editNearLimit()
{
    QFETCH(QString, edit);
    QFETCH(double, amount);
    QFETCH(QString, refusal);
    const QPointF nearEdge(9.99e8, 0);

    Drawing input;
    if (edit == "offset arc")
        input.arc(nearEdge, nearEdge + QPointF(100, 0), nearEdge + QPointF(0, -100), 100);
    else if (edit == "offset circle")
        input.circle(nearEdge.x(), nearEdge.y(), 100);
    else if (edit == "scale arc")
        input.arc({0, 0}, {4e8, 0}, {0, -4e8}, 4e8);
    else if (edit == "radius circle")
        input.circle(9e8, 0, 10);
    else if (edit == "radius arc")
        input.arc({9e8, 0}, {9e8 + 10, 0}, {9e8, -10}, 10);
    else if (edit == "drag point")
        input.square(0, 0, 1e8);
    else if (edit == "drag centre")
        input.circle(0, 0, 1e8);
    else if (edit == "scale steps")
        input.arc({300, 300}, {750, 300}, {300, -150}, 450);
    if (edit == "align") {
        input.circle(0, 0, 9e8);
        input.point(5e8, amount);
    }

    EditorHarness h;
    h.editor->setInput(input.set);
    h.redraw();
    auto selectArcAndPoints = [&h] {
        for (QGraphicsItem *item : h.itemsOfType(VxGraphicsItemPoint::Type))
            item->setSelected(true);
        for (QGraphicsItem *item : h.itemsOfType(VxGraphicsItemArc::Type))
            item->setSelected(true);
    };
    if (edit == "scale steps") {
        for (int step = 0; step < 2; ++step) {
            selectArcAndPoints();
            ScriptedUserDialogs dialogs;
            dialogs.dialogScripts << scaleAnswer(1000, 1);
            const int steps = h.editor->getUndoMementoCount();
            h.editor->scaleSelection();
            QCOMPARE(h.editor->getUndoMementoCount(), steps + 1);
        }
        QCOMPARE(exportProblems(h.display()), QStringList());
    }
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;

    if (edit == "offset arc" || edit == "offset circle") {
        h.selectAt(nearEdge + QPointF(100, 0),
                   edit == "offset arc" ? int(VxGraphicsItemArc::Type) : int(VxGraphicsItemCircle::Type));
        dialogs.dialogScripts << offsetAnswer(amount);
        h.editor->setOffsetElement();
    } else if (edit == "scale arc" || edit == "scale steps") {
        selectArcAndPoints();
        dialogs.dialogScripts << scaleAnswer(amount, 0.01);
        h.editor->scaleSelection();
    } else if (edit == "radius circle" || edit == "radius arc") {
        h.selectAt({9e8 + 10, 0},
                   edit == "radius arc" ? int(VxGraphicsItemArc::Type) : int(VxGraphicsItemCircle::Type));
        QVERIFY(h.editor->getSelectedElement());
        h.editor->setSelectedElementRadius(amount);
    } else if (edit == "align") {
        for (QGraphicsItem *item : h.itemsOfType(VxGraphicsItemPoint::Type))
            item->setSelected(true);
        h.editor->alignSelectionCenterHorizontal();
    } else if (edit == "drag point" || edit == "drag centre") {
        vxtest::ViewMouse mouse(h.scene, QRectF(-2e9, -2e9, 4e9, 4e9));
        zoomOut(mouse);
        QVERIFY(mouse.exposed());
        mouse.press({0, 0});
        mouse.move({amount, 0});
        mouse.release({amount, 0});
    } else {
        // The shape tools, as the main view hands them the mouse.
        OpVecToVecDrawing &e = *h.editor;
        const QPointF end(amount, 100);
        if (edit == "rectangle") {
            e.toggleDrawRectangularPolygons(true);
        } else if (edit == "circle") {
            e.toggleDrawCircles(true);
        } else if (edit == "arc") {
            e.toggleDrawArcs(true);
        } else {
            e.toggleDrawPolygons(true);
            for (const QPointF &p : {nearEdge, end}) {
                e.drawShapeMouseMoved(p);
                e.drawShapeMousePressed(p);
                e.drawShapeMouseReleased(p);
            }
            e.drawShapeMouseMoved(end);
            e.toggleDrawPolygons(false);
        }
        if (edit != "polygon") {
            e.drawShapeMousePressed(nearEdge);
            e.drawShapeMouseDragged(end);
            e.drawShapeMouseReleased(end);
            if (edit == "arc") { // the end, beside the centre
                e.drawShapeMouseMoved(nearEdge + QPointF(0, -10));
                e.drawShapeMousePressed(nearEdge + QPointF(0, -10));
                e.drawShapeMouseReleased(nearEdge + QPointF(0, -10));
            }
        }
    }

    if (!refusal.isEmpty()) {
        QCOMPARE(h.editor->getStatusMessage(), refusal);
        QCOMPARE(describe(h.display()), before);
        QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
        return;
    }
    QVERIFY2(!h.editor->getStatusMessage().contains(kBeyond), qPrintable(h.editor->getStatusMessage()));
    QVERIFY(describe(h.display()) != before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    QCOMPARE(exportProblems(h.display()), QStringList());
    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

VX_REGISTER_TEST(TestDrawingLimit)
#include "tst_drawinglimit.moc"
