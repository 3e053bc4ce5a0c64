// Hiding, isolating, showing and inverting visibility, and the colour and
// line thickness given to the whole selection through the dialogs seam.
#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"

using namespace edtest;

namespace {

// A closed square (0,0)-(100,100) and a line from its corner (100,100) to (200,100).
struct Fixture {
    Drawing input;
    VxGraphicsElementPolygon *square;
    VxGraphicsElementLine *line;
    VxGraphicsElementPoint *corner;
    VxGraphicsElementPoint *lineEnd;

    Fixture()
    {
        // The points run (0,0), (100,0), (100,100), (0,100), so points[2] is the corner (100,100)
        // that the line also starts from.
        QList<VxGraphicsElementPoint *> points = {input.point(0, 0), input.point(100, 0), input.point(100, 100),
                                                  input.point(0, 100)};
        square = input.polygon(points);
        corner = points[2];
        lineEnd = input.point(200, 100);
        // The line is built on the same corner object the polygon holds, so the square and the
        // line share that one point.
        line = input.line(corner, lineEnd);
    }
    // Resolves the polygon's point ids through input.set, giving the fixture's own elements in the
    // order getPointIds returns them.
    QList<VxGraphicsElement *> squareCorners() const
    {
        QList<VxGraphicsElement *> corners;
        for (const QUuid &id : square->getPointIds())
            corners << input.set.value(id);
        return corners;
    }
};

// Reads visibility through h.copyOf(e), not through the fixture element e, so the result is what
// the harness reports for the editor.
bool visible(const EditorHarness &h, const VxGraphicsElement *e) { return h.copyOf(e)->isVisible(); }

} // namespace

class TestVisibility : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before each test function, so each one starts from an empty settings
    // store.
    void init() { vxtest::clearSettingsStore(); }

    void hideKeepsSharedPointVisible();
    void isolateKeepsExtendedSelection();
    void invertTwice();
    void showAndHideAll();
    void colourOfSelection_data();
    void colourOfSelection();
    void lineThicknessOfSelection_data();
    void lineThicknessOfSelection();
};

void TestVisibility::hideKeepsSharedPointVisible()
{
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // Counted after setInput, so the hide alone must add exactly one undo step.
    const int snapshots = h.editor->getUndoMementoCount();
    // (50,0) lies on the square's bottom edge from (0,0) to (100,0), so the polygon's line item is
    // hit.
    h.selectAt(QPointF(50, 0), VxGraphicsItemPolygonLine::Type);
    h.editor->setHideElement();

    QVERIFY(!visible(h, f.square));
    // Only (100,100) stays visible because the line still uses it; the other three corners are
    // hidden with the square.
    for (VxGraphicsElement *corner : f.squareCorners())
        QCOMPARE(visible(h, corner), corner == f.corner);
    QVERIFY(visible(h, f.line));
    QVERIFY(visible(h, f.lineEnd));
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots + 1);
    // Hidden elements get no items and cannot be selected.
    QVERIFY(h.itemsOfElement(f.square->getId()).isEmpty());
    // The two remaining point items are the shared corner and the line's end at (200,100).
    QCOMPARE(h.itemsOfType(VxGraphicsItemPoint::Type).size(), 2);
    QVERIFY(h.editor->getStatusMessage().startsWith("Visible Elements: 1 from 2 |"));
}

// Isolate keeps exactly the extended selection and does not force points on.
void TestVisibility::isolateKeepsExtendedSelection()
{
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // (150,100) is the midpoint of the line from (100,100) to (200,100).
    h.selectAt(QPointF(150, 100), VxGraphicsItemLine::Type);
    h.editor->setIsolateElement();

    QVERIFY(visible(h, f.line));
    QVERIFY(visible(h, f.corner));
    QVERIFY(visible(h, f.lineEnd));
    QVERIFY(!visible(h, f.square));
    for (VxGraphicsElement *corner : f.squareCorners())
        QCOMPARE(visible(h, corner), corner == f.corner);
    // A single undo brings the square back, so isolating is one undo step.
    h.editor->undo();
    QVERIFY(visible(h, f.square));
}

void TestVisibility::invertTwice()
{
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    h.editor->setVisibilityInvertElementsAll();
    for (VxGraphicsElement *e : h.display())
        QVERIFY(!e->isVisible());
    // With every element hidden, the scene holds no items at all.
    QVERIFY(h.scene.items().isEmpty());
    h.editor->setVisibilityInvertElementsAll();
    for (VxGraphicsElement *e : h.display())
        QVERIFY(e->isVisible());

    // A hidden shape over visible points: inverting shows the shape and,
    // through it, its points again.
    h.selectAt(QPointF(50, 0), VxGraphicsItemPolygonLine::Type);
    h.editor->setHideElement();
    // Before this inversion the square and three of its corners are hidden while the line, its end
    // and the shared corner are visible. Afterwards the square is shown and the line hidden, yet
    // the shared corner is still visible along with the other three.
    h.editor->setVisibilityInvertElementsAll();
    QVERIFY(visible(h, f.square));
    QVERIFY(!visible(h, f.line));
    for (VxGraphicsElement *corner : f.squareCorners())
        QVERIFY(visible(h, corner));
}

void TestVisibility::showAndHideAll()
{
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    h.editor->hideAllElementsWrapper();
    for (VxGraphicsElement *e : h.display())
        QVERIFY(!e->isVisible());
    h.editor->showAllElementsWrapper();
    for (VxGraphicsElement *e : h.display())
        QVERIFY(e->isVisible());
    // Undoing the show-all returns to the hidden state left by hide-all.
    h.editor->undo();
    QVERIFY(!visible(h, f.square));
}

void TestVisibility::colourOfSelection_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("type");
    QTest::addColumn<QColor>("start");
    QTest::addColumn<QColor>("answer");
    QTest::addColumn<QColor>("squareAfter");
    // start is the colour the dialog opens with. It is the square's red when an edge is selected,
    // the point's own colour when only a point is selected, and black with no selection. An
    // invalid answer (the cancelled row) leaves the square red.
    QTest::newRow("edge, chosen") << QPointF(50, 0) << int(VxGraphicsItemPolygonLine::Type) << QColor(Qt::red)
                                  << QColor(Qt::cyan) << QColor(Qt::cyan);
    QTest::newRow("edge, cancelled") << QPointF(50, 0) << int(VxGraphicsItemPolygonLine::Type) << QColor(Qt::red)
                                     << QColor() << QColor(Qt::red);
    QTest::newRow("point only") << QPointF(0, 0) << int(VxGraphicsItemPoint::Type) << QColor(0, 75, 73, 200)
                                << QColor(Qt::cyan) << QColor(Qt::red);
    QTest::newRow("nothing") << QPointF() << 0 << QColor(Qt::black) << QColor(Qt::cyan) << QColor(Qt::red);
}

// Publishes also after a cancel: one more undo step with the same elements.
void TestVisibility::colourOfSelection()
{
    QFETCH(QPointF, at);
    QFETCH(int, type);
    QFETCH(QColor, start);
    QFETCH(QColor, answer);
    QFETCH(QColor, squareAfter);
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // Type 0 marks the row with no selection at all.
    if (type)
        h.selectAt(at, type);
    ScriptedUserDialogs dialogs;
    dialogs.colors << answer;
    const int snapshots = h.editor->getUndoMementoCount();

    h.editor->setColorForAllSelectedElements();
    QCOMPARE(dialogs.count("getColor"), 1);
    QCOMPARE(dialogs.calls.first().title, QString("Select line color for elements"));
    QCOMPARE(dialogs.calls.first().values.value(0).value<QColor>(), start);
    QCOMPARE(h.copyOf(f.square)->getColor(), squareAfter);
    // The shared corner keeps its colour in every row.
    QCOMPARE(h.copyOf(f.corner)->getColor(), QColor(0, 75, 73, 200));
    // One more undo step in every row, including cancel and empty selection.
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots + 1);
}

void TestVisibility::lineThicknessOfSelection_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("extraSnapshots");
    QTest::newRow("accepted") << true << 1;
    QTest::newRow("cancelled") << false << 0;
}

void TestVisibility::lineThicknessOfSelection()
{
    QFETCH(bool, accept);
    QFETCH(int, extraSnapshots);
    Fixture f;
    // The two thicknesses differ so that the dialog's starting value shows which element it was
    // taken from.
    f.square->setLineThickness(1.5);
    f.line->setLineThickness(3);
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // These three calls build one selection: the square's edge, the line and the point at (0,0).
    h.selectAt(QPointF(50, 0), VxGraphicsItemPolygonLine::Type);
    h.selectAt(QPointF(150, 100), VxGraphicsItemLine::Type);
    h.selectAt(QPointF(0, 0), VxGraphicsItemPoint::Type);
    ScriptedUserDialogs dialogs;
    // With no double queued, this row expects the outcome of a cancelled dialog.
    if (accept)
        dialogs.doubles << 7.25;
    const int snapshots = h.editor->getUndoMementoCount();

    h.editor->setLineThicknessForAllSelectedElements();
    QCOMPARE(dialogs.count("getDouble"), 1);
    const ScriptedUserDialogs::Call call = dialogs.calls.first();
    QCOMPARE(call.title, QString("Select line thickness for contours"));
    QCOMPARE(call.text, QString("Line thickness:"));
    // The values follow getDouble's value, minimum, maximum and decimals order. The starting value
    // is 3.0, the line's thickness, not the square's 1.5.
    QCOMPARE(call.values, QVariantList({3.0, 0.0, 100.0, 3}));
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots + extraSnapshots);
    // Accepting gives both shapes 7.25; cancelling leaves 1.5 and 3.
    QCOMPARE(h.copyOf(f.square)->getLineThickness(), accept ? 7.25 : 1.5);
    QCOMPARE(h.copyOf(f.line)->getLineThickness(), accept ? 7.25 : 3.0);
}

VX_REGISTER_TEST(TestVisibility)
#include "tst_visibility.moc"
