// The editor core: input to working set to output, the large-input
// question, switching off and on, the statistics text, the selected-element
// rule, arc end points kept on their circles, and item lists that never
// outlive a redraw.
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <cmath>

#include "DrawingStateChecks.h"
#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "options/ControllerOptions.h"

using namespace edtest;

namespace {

// n free points, the cheapest elements to send.
void addPoints(Drawing &d, int n)
{
    // Points at (0, 0) through (n − 1, 0), one element each, so the set holds exactly n elements.
    for (int i = 0; i < n; ++i)
        d.point(i, 0);
}

QString statusOf(const OpVecToVecDrawing &editor) { return editor.getStatusMessage(); }

} // namespace

// Each test builds a fresh harness or editor. init clears the settings store, so stored flags such
// as the editor's active state never leak between rows.
class TestEditorCore : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    void inputIsCopied();
    void largeInputAsks_data();
    void largeInputAsks();
    void clearExistingOrAdd_data();
    void clearExistingOrAdd();
    void offAndOnAgain();
    void offWithoutInputPublishesNothing();
    void offThenEmptyInputEmptiesOutput_data();
    void offThenEmptyInputEmptiesOutput();
    void statistics();
    void alignArcEndPoints_data();
    void alignArcEndPoints();
    void alignEveryArc();
    void undoGivesBackSnappedArc_data();
    void undoGivesBackSnappedArc();
    void selectedElementRule_data();
    void selectedElementRule();
    void itemListsForgottenWhenOff();
    void sceneDeletedUnderEditor();
    void optionChangeRepublishes();
};

// setInput copies the input. Each copy keeps its element's id but is a different object, and both
// the input points and their copies report the editor as owner.
void TestEditorCore::inputIsCopied()
{
    Drawing input;
    VxGraphicsElementPolygon *square = input.square(0, 0, 10);
    EditorHarness h;
    h.editor->setInput(input.set);

    const VxGraphicsElementSet working = h.display();
    // A square is five elements: the polygon and its four corner points.
    QCOMPARE(working.size(), 5);
    for (VxGraphicsElement *e : input.set) {
        VxGraphicsElement *copy = working.value(e->getId());
        QVERIFY(copy && copy != e);
        if (e->getElementType() == VxGraphicsElement::PointType) {
            QCOMPARE(static_cast<VxGraphicsElementPoint *>(e)->getOwner(), h.editor.get());
            QCOMPARE(static_cast<VxGraphicsElementPoint *>(copy)->getOwner(), h.editor.get());
        }
        const auto &refs = copy->getReferencedElements();
        for (auto it = refs.cbegin(); it != refs.cend(); ++it)
            QCOMPARE(it.value(), working.value(it.key()));
    }
    // The published output is the working set itself.
    QCOMPARE(h.lastOutput, working);
    // Drawn: four edges and four points.
    QCOMPARE(h.itemsOfElement(square->getId()).size(), 4);
    QCOMPARE(h.itemsOfType(VxGraphicsItemPoint::Type).size(), 4);
}

// 5000 elements pass silently; 5001 asks. Closing the question (NoButton) ends like answering No:
// the editor switches off.
void TestEditorCore::largeInputAsks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("activeAfter");
    QTest::newRow("5000: no question") << 5000 << int(QMessageBox::NoButton) << 0 << true;
    QTest::newRow("5001, yes") << 5001 << int(QMessageBox::Yes) << 1 << true;
    QTest::newRow("5001, no") << 5001 << int(QMessageBox::No) << 1 << false;
    QTest::newRow("5001, closed") << 5001 << int(QMessageBox::NoButton) << 1 << false;
}

void TestEditorCore::largeInputAsks()
{
    QFETCH(int, count);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(bool, activeAfter);

    Drawing input;
    addPoints(input, count);
    ScriptedUserDialogs dialogs;
    // Exactly one answer is queued when a question is expected. Any further dialog would be
    // recorded as unexpected and fail the check below.
    if (questions)
        dialogs.buttons << QMessageBox::StandardButton(answer);
    EditorHarness h;
    h.editor->setInput(input.set);

    QCOMPARE(dialogs.count("question"), questions);
    QVERIFY(dialogs.unexpected.isEmpty());
    if (questions) {
        QCOMPARE(dialogs.calls.first().title, QString("Contour counter"));
        QCOMPARE(dialogs.calls.first().text,
                 QString("5001 Contours were found.\n"
                         "Displaying the Contours in Drawing can take a long time.\n"
                         "To display Contours anyway, click \"Yes\".\n"
                         "To deactivate Contours in Drawing, click \"No\".\n"));
    }
    QCOMPARE(h.editor->isActive(), activeAfter);
    // Either way the working set holds copies of the input.
    QCOMPARE(h.display().size(), count);
    // Even when the editor is switched off, the working set holds a copy, not the input object
    // with that id.
    QVERIFY(h.display().value(input.set.begin().key()) != input.set.begin().value());
    if (activeAfter) {
        QCOMPARE(h.lastOutput, h.display());
        QVERIFY(h.waitForItems());
        QCOMPARE(h.itemsOfType(VxGraphicsItemPoint::Type).size(), count);
    } else {
        // While off, the input set itself is published and nothing is drawn.
        QCOMPARE(h.lastOutput, input.set); // the input itself passes through
        QVERIFY(h.scene.items().isEmpty());
    }
}

// Each input is three elements: two points and a line. Feeding the same ids again leaves three in
// both modes. Feeding other's three afterwards gives 3 when existing elements are cleared and 6
// when they are kept.
void TestEditorCore::clearExistingOrAdd_data()
{
    QTest::addColumn<bool>("clearExisting");
    QTest::addColumn<int>("afterSecond");
    QTest::addColumn<int>("afterOther");
    QTest::newRow("clear existing") << true << 3 << 3;
    QTest::newRow("add to existing") << false << 3 << 6;
}

void TestEditorCore::clearExistingOrAdd()
{
    QFETCH(bool, clearExisting);
    QFETCH(int, afterSecond);
    QFETCH(int, afterOther);
    Drawing first;
    VxGraphicsElementPoint *a = first.point(0, 0);
    first.line(a, first.point(10, 0));
    Drawing other;
    other.line(other.point(0, 5), other.point(10, 5));
    EditorHarness h;
    h.editor->setClearExistingGraphicsElements(clearExisting);

    h.editor->setInput(first.set);
    VxGraphicsElement *firstCopy = h.copyOf(a);
    h.editor->setInput(first.set); // the same contours again
    QCOMPARE(h.display().size(), afterSecond);
    // Even with the same ids, the second input replaces the earlier copy with a new object.
    QVERIFY(h.copyOf(a) != firstCopy); // replaced by a fresh copy
    h.editor->setInput(other.set);
    QCOMPARE(h.display().size(), afterOther);
}

// Off: the input passes through unedited; on again: the input is copied
// afresh, so edits are gone when existing elements are cleared.
void TestEditorCore::offAndOnAgain()
{
    Drawing input;
    input.square(0, 0, 10);
    EditorHarness h;
    h.editor->setInput(input.set);
    // An edit to undo later: every element hidden.
    h.editor->hideAllElementsWrapper();
    QVERIFY(!h.display().begin().value()->isVisible());

    h.editor->setActive(false);
    QCOMPARE(h.lastOutput, input.set);
    QVERIFY(h.scene.items().isEmpty());
    const int outputs = h.outputs;
    // A second switch-off with no change publishes nothing; the output counter stays put.
    h.editor->setActive(false); // unchanged: nothing
    QCOMPARE(h.outputs, outputs);

    h.editor->setActive(true);
    // Switched on again, the elements are visible again, because the hide edit was made on copies
    // that a fresh copy of the input replaced.
    QCOMPARE(h.lastOutput, h.display());
    for (VxGraphicsElement *e : h.display())
        QVERIFY(e->isVisible());
    QCOMPARE(h.itemsOfType(VxGraphicsItemPoint::Type).size(), 4);
}

// The editor reads the stored "Drawing_1_Active" flag, so it starts switched off. Empty input then
// publishes nothing and the undo count stays at 1.
void TestEditorCore::offWithoutInputPublishesNothing()
{
    QSettings(vx::kOrganisation, vx::kApplication).setValue("Drawing_1_Active", false);
    EditorHarness h;
    h.editor->setInput(VxGraphicsElementSet());
    h.editor->processInput();
    QCOMPARE(h.outputs, 0);
    QCOMPARE(h.editor->getUndoMementoCount(), 1);
}

void TestEditorCore::offThenEmptyInputEmptiesOutput_data()
{
    QTest::addColumn<bool>("answerNo"); // else switched off in the dock
    QTest::newRow("switched off") << false;
    QTest::newRow("No to the contour counter") << true;
}

// Off, the output is the detection itself; an empty detection must not
// leave the one before listed (the detector frees it).
void TestEditorCore::offThenEmptyInputEmptiesOutput()
{
    QFETCH(bool, answerNo);
    Drawing input;
    input.square(0, 0, 10);
    // The square's five elements push the count past kLargeInputElementCount, so the contour
    // counter asks, and the queued No switches the editor off.
    if (answerNo)
        addPoints(input, OpVecToVecDrawing::kLargeInputElementCount);
    ScriptedUserDialogs dialogs;
    EditorHarness h;
    if (answerNo)
        dialogs.buttons << QMessageBox::No;
    else
        h.editor->setActive(false);
    h.editor->setInput(input.set);
    QVERIFY(!h.editor->isActive());
    QCOMPARE(h.lastOutput, input.set);

    // An empty input must empty the published output, the editor's output list and the scene. The
    // set published before must not linger.
    h.editor->setInput(VxGraphicsElementSet());
    QVERIFY(h.lastOutput.isEmpty());
    QVERIFY(h.editor->getOutputElements().isEmpty());
    QVERIFY(h.scene.items().isEmpty());
}

// The status line counts elements, not points. Its fixed format has uneven spacing: one space
// before the first "|" and two around the others.
void TestEditorCore::statistics()
{
    EditorHarness h;
    QCOMPARE(statusOf(*h.editor), QString("Visible Elements: 0 from 0 |  Polygons: 0 from 0  |  Splines: 0 from 0  |  "
                                          "Circles: 0 from 0  |  Arcs: 0 from 0  |  Lines: 0 from 0"));

    Drawing input;
    input.square(0, 0, 10);
    input.square(20, 0, 10);
    input.square(40, 0, 10)->setVisible(false);
    input.circle(100, 100, 5);
    for (int i = 0; i < 4; ++i)
        input.line(input.point(i * 10, 50), input.point(i * 10 + 5, 50));
    h.editor->setInput(input.set);
    // Eight elements in all: three polygons with one hidden, one circle and four lines. That gives
    // 7 visible of 8 and 2 of 3 polygons.
    QCOMPARE(statusOf(*h.editor), QString("Visible Elements: 7 from 8 |  Polygons: 2 from 3  |  Splines: 0 from 0  |  "
                                          "Circles: 1 from 1  |  Arcs: 0 from 0  |  Lines: 4 from 4"));
    h.editor->hideAllElementsWrapper();
    QVERIFY(statusOf(*h.editor).startsWith("Visible Elements: 0 from 8 |  Polygons: 0 from 3  |"));
}

// Radius 10 around the origin. (3, 4) lies 5 out, so it is pushed along the same direction to (6,
// 8). (0, −20) is pulled in to (0, −10). The centre has no direction and goes to (10, 0), on the
// +x side.
void TestEditorCore::alignArcEndPoints_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("aligned");
    QTest::newRow("inside, along the radius") << QPointF(3, 4) << QPointF(6, 8);
    QTest::newRow("outside") << QPointF(0, -20) << QPointF(0, -10);
    QTest::newRow("on the centre") << QPointF(0, 0) << QPointF(10, 0);
}

void TestEditorCore::alignArcEndPoints()
{
    QFETCH(QPointF, start);
    QFETCH(QPointF, aligned);
    Drawing input;
    VxGraphicsElementArc *arc = input.arc(QPointF(0, 0), start, QPointF(-10, 0), 10);
    EditorHarness h;
    h.editor->setInput(input.set);
    // On the circle from the first snapshot on, the element and its item.
    auto *copy = static_cast<VxGraphicsElementArc *>(h.copyOf(arc));
    auto *startItem = static_cast<VxGraphicsItemPoint *>(h.itemsOfElement(copy->getStartPointId()).value(0));
    QVERIFY(startItem);
    // Right after setInput, both the drawn point item and the working element sit on the circle.
    QCOMPARE(startItem->pos(), aligned);
    QCOMPARE(static_cast<VxGraphicsElementPoint *>(h.display().value(copy->getStartPointId()))->getPosition(),
             aligned);

    // The next publication aligns by itself, before the redraw.
    auto *endItem = static_cast<VxGraphicsItemPoint *>(h.itemsOfElement(copy->getEndPointId()).value(0));
    // Moves the end item inside the circle on the −x side, 2 from the centre. The next publication
    // puts it back at (−10, 0).
    endItem->setPos(QPointF(-2, 0));
    h.editor->showAllElementsWrapper();
    QCOMPARE(static_cast<VxGraphicsElementPoint *>(h.display().value(copy->getEndPointId()))->getPosition(),
             QPointF(-10, 0));
}

// Every arc, wherever a point that nothing uses stands in the item order.
void TestEditorCore::alignEveryArc()
{
    // Second arc: radius 20 around (100, 0). Its start (100, 2) goes to (100, 20) and its end
    // (104, 0) to (120, 0). The free point is raised to z 100 so it comes first in the item order,
    // and aligning must still reach both arcs.
    Drawing input;
    VxGraphicsElementArc *first = input.arc(QPointF(0, 0), QPointF(3, 4), QPointF(-10, 0), 10);
    VxGraphicsElementArc *second = input.arc(QPointF(100, 0), QPointF(100, 2), QPointF(104, 0), 20);
    input.point(50, 50); // a free point
    EditorHarness h;
    h.editor->setInput(input.set);
    QGraphicsItem *free = h.itemAt(QPointF(50, 50), VxGraphicsItemPoint::Type);
    free->setZValue(100); // first in the item order
    // Refreshes the editor's item lists after the z change, before aligning.
    h.editor->updateSelection(&h.scene);
    h.editor->alignArcEndPointItems();
    QCOMPARE(h.positionOf(input.set.value(first->getStartPointId())), QPointF(6, 8));
    QCOMPARE(h.positionOf(input.set.value(second->getStartPointId())), QPointF(100, 20));
    QCOMPARE(h.positionOf(input.set.value(second->getEndPointId())), QPointF(120, 0));
}

void TestEditorCore::undoGivesBackSnappedArc_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("drag of an end point") << "drag";
    QTest::newRow("scale with unequal factors") << "scale";
    QTest::newRow("offset") << "offset";
}

// The snapshot holds the end points where the user sees them: undo and
// redo give back exactly that, items included.
void TestEditorCore::undoGivesBackSnappedArc()
{
    QFETCH(QString, edit);
    Drawing input;
    // Arc of radius 40 around (100, 100), from (140, 100) to (100, 140), plus a square that takes
    // no part in the edit.
    input.arc(QPointF(100, 100), QPointF(140, 100), QPointF(100, 140), 40);
    input.square(300, 300, 20);
    EditorHarness h;
    h.editor->setInput(input.set);
    const QStringList before = vxstate::describe(h.display());
    ScriptedUserDialogs dialogs;
    if (edit == "drag") {
        // Dragged inwards and let go: onto the circle in the same direction.
        drag(h.scene, {QPointF(140, 100), QPointF(130, 105), QPointF(120, 110)});
        h.editor->drawShapeMouseReleased(QPointF(120, 110));
    } else if (edit == "scale") {
        h.editor->selectAllElements();
        dialogs.dialogScripts << [](QDialog *dialog) {
            dialog->findChild<QCheckBox *>("checkBox_keep_ratio")->setChecked(false);
            // Scales x by 2 and y by 0.5 with the ratio unlocked. The checks below then require
            // the arc's ends to lie on the circle that results.
            dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_x_axis")->setValue(2);
            dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_y_axis")->setValue(0.5);
            dialog->findChild<QPushButton *>("pushButton_ok")->click();
            return dialog->result();
        };
        h.editor->scaleSelection();
    } else {
        // The point at 225° on the radius-40 circle, about (71.72, 71.72), lies on the arc's
        // curve, so selectAt picks the arc there.
        h.selectAt(QPointF(100 - 40 / std::sqrt(2.0), 100 - 40 / std::sqrt(2.0)), VxGraphicsItemArc::Type);
        dialogs.dialogScripts << [](QDialog *dialog) {
            dialog->findChild<QDoubleSpinBox *>("offsetSpinBox")->setValue(-10);
            dialog->findChild<QPushButton *>("okPushButton")->click();
            return dialog->result();
        };
        h.editor->setOffsetElement();
    }
    const QStringList after = vxstate::describe(h.display());
    QVERIFY(after != before);
    auto endsOnCircles = [&h] {
        for (const VxGraphicsElement *e : h.display()) {
            if (e->getElementType() != VxGraphicsElement::ArcType)
                continue;
            const auto *arc = static_cast<const VxGraphicsElementArc *>(e);
            for (const QUuid &id : {arc->getStartPointId(), arc->getEndPointId()}) {
                const QPointF p = static_cast<VxGraphicsElementPoint *>(h.display().value(id))->getPosition();
                // An end must lie within 1e-9 of the radius, and its drawn item must sit at
                // exactly the element's position.
                if (std::abs(QLineF(arc->getCenterPointPosition(), p).length() - arc->getRadius()) > 1e-9)
                    return false;
                const auto *item = static_cast<VxGraphicsItemPoint *>(h.itemsOfElement(id).value(0));
                if (!item || item->pos() != p)
                    return false;
            }
        }
        return true;
    };
    QVERIFY(endsOnCircles());

    h.editor->undo();
    // Undo and redo give back exactly the states recorded before and after the edit, with the ends
    // still on their circles.
    QCOMPARE(vxstate::describe(h.display()), before);
    QVERIFY(endsOnCircles());
    h.editor->redo();
    QCOMPARE(vxstate::describe(h.display()), after);
    QVERIFY(endsOnCircles());
}

// Item types are given as raw numbers, which selectAt matches as they stand. From the rows: an
// edge settles the answer even when it comes with points of another element; a point decides only
// when it belongs to one element; items of two lines, a shared point, or two points of different
// elements give none.
void TestEditorCore::selectedElementRule_data()
{
    QTest::addColumn<QList<QPointF>>("clicks"); // scene positions, each with the item type to pick
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QString>("expected");     // "square", "line1", "" (none)
    // Square (0,0)-(100,100); line1 (200,0)-(300,0) and line2 (300,0)-(300,100) share (300,0).
    QTest::newRow("one edge") << QList<QPointF>{{50, 0}} << QList<int>{108} << "square";
    QTest::newRow("edge and points") << QList<QPointF>{{50, 0}, {0, 0}, {200, 0}} << QList<int>{108, 105, 105}
                                     << "square";
    QTest::newRow("two edges of one polygon") << QList<QPointF>{{50, 0}, {100, 50}} << QList<int>{108, 108}
                                              << "square";
    QTest::newRow("two lines") << QList<QPointF>{{250, 0}, {300, 50}} << QList<int>{107, 107} << "";
    QTest::newRow("point of one line") << QList<QPointF>{{200, 0}} << QList<int>{105} << "line1";
    QTest::newRow("point shared by two lines") << QList<QPointF>{{300, 0}} << QList<int>{105} << "";
    QTest::newRow("two points") << QList<QPointF>{{200, 0}, {0, 0}} << QList<int>{105, 105} << "";
}

void TestEditorCore::selectedElementRule()
{
    QFETCH(QList<QPointF>, clicks);
    QFETCH(QList<int>, types);
    QFETCH(QString, expected);
    Drawing input;
    VxGraphicsElementPolygon *square = input.square(0, 0, 100);
    VxGraphicsElementPoint *corner = input.point(300, 0);
    VxGraphicsElementLine *line1 = input.line(input.point(200, 0), corner);
    input.line(corner, input.point(300, 100));
    EditorHarness h;
    h.editor->setInput(input.set);
    for (int i = 0; i < clicks.size(); ++i)
        h.selectAt(clicks[i], types[i]);

    // getSelectedElement returns working elements, so the expected element is the copy, found
    // through copyOf.
    VxGraphicsElement *want = expected == "square" ? h.copyOf(square) : expected == "line1" ? h.copyOf(line1) : nullptr;
    QCOMPARE(h.editor->getSelectedElement(), want);
}

// A redraw while the editor is off deletes the items its lists pointed at:
// nothing may touch them afterwards, from the mouse, the dock or a command.
void TestEditorCore::itemListsForgottenWhenOff()
{
    Drawing input;
    input.arc(QPointF(0, 0), QPointF(10, 0), QPointF(0, 10), 10);
    input.square(100, 100, 20);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt(QPointF(100, 100), VxGraphicsItemPoint::Type);
    VxGraphicsItemPoint *selectedPoint = nullptr;
    // The callback fires at once with the current point, which is why selectedPoint is set
    // immediately.
    h.editor->getObservableSelectedPoint().subscribe([&](VxGraphicsItemPoint *p) { selectedPoint = p; });
    QVERIFY(selectedPoint);

    h.editor->setActive(false);
    QVERIFY(h.scene.items().isEmpty());
    // Switching off empties the scene, pushes null to subscribers and clears the selected element.
    QCOMPARE(selectedPoint, nullptr);
    QCOMPARE(h.editor->getSelectedElement(), nullptr);
    const int snapshots = h.editor->getUndoMementoCount();

    // Each of these walks the item lists when it has any.
    h.editor->drawShapeMouseReleased(QPointF(5, 5));
    h.editor->alignArcEndPointItems();
    h.editor->selectAllElements();
    h.editor->selectElement();
    h.editor->selectEndPointsOfSelectedEdge();
    h.editor->restoreSelection();
    h.editor->setSelectedPointPosition(QPointF(1, 1));
    h.editor->setSelectedElementRadius(3);
    h.redraw(); // the pipeline redraws and updates the selection
    h.editor->drawShapeMouseReleased(QPointF(5, 5));
    // None of these calls made a snapshot or selected anything once no items were left.
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots);
    QVERIFY(h.scene.selectedItems().isEmpty());
}

void TestEditorCore::sceneDeletedUnderEditor()
{
    Drawing input;
    input.arc(QPointF(0, 0), QPointF(10, 0), QPointF(0, 10), 10);
    ModelScaleFactor scaleFactor("EditorTest");
    OpVecToVecDrawing editor("Drawing_1", &scaleFactor);
    editor.setInput(input.set);
    {
        QGraphicsScene scene;
        // The scene and its items are destroyed at the end of this block, while the editor still
        // holds lists built from it.
        editor.addToScene(&scene, 20);
        editor.updateSelection(&scene);
        QVERIFY(!scene.items().isEmpty());
    }
    editor.alignArcEndPointItems();
    editor.selectAllElements();
    editor.invertSelection();
    editor.restoreSelection();
    editor.drawShapeMouseReleased(QPointF(0, 0));
    // The calls after the block must leave the working set intact: the four elements that the
    // input arc brought.
    QCOMPARE(editor.getDisplayElements().size(), 4);
}

void TestEditorCore::optionChangeRepublishes()
{
    Drawing input;
    input.point(1, 1);
    EditorHarness h;
    h.editor->setInput(input.set);
    const int snapshots = h.editor->getUndoMementoCount();
    const int redraws = h.redraws;
    ControllerOptions *options = ControllerOptions::instance();
    const int size = options->getDrawingPointCircleSize();
    // One option change causes exactly one redraw and one new snapshot. The point items are
    // rebuilt with the new width.
    options->setDrawingPointCircleSize(size + 4);
    QCOMPARE(h.redraws, redraws + 1);
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots + 1);
    auto *item = static_cast<VxGraphicsItemPoint *>(h.itemsOfType(VxGraphicsItemPoint::Type).value(0));
    QCOMPARE(item->rect().width(), size + 4.0);
    // Puts the old size back, because the options instance outlives this test.
    options->setDrawingPointCircleSize(size);
}

VX_REGISTER_TEST(TestEditorCore)
#include "tst_editorcore.moc"
