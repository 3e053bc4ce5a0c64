// The selection record rebuilt after every redraw and selection change: the
// pivot marker, the enabled state of the selection-driven actions, the
// commands that grow or flip the selection, and the dock's property edits.
// Items are picked by scene position.
#include <QAction>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>

#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "SelectionCommandsSupport.h"
#include "TestMain.h"

using namespace edtest;

namespace {

// Square (0,0)-(100,100) whose corner (100,100) a line to (200,100) shares;
// a chain of three lines through (400,0) and (400,100); open polygons of two
// and three points; an open spline of three points; a circle at (800,100).
struct Fixture {
    // The element set handed to each editor through input.set; the pointer fields below keep the
    // originals, so tests can look up the editor's copies by identifier or compare against them.
    Drawing input;
    VxGraphicsElementPolygon *square;
    VxGraphicsElementLine *cornerLine;
    QList<VxGraphicsElementLine *> chain;
    VxGraphicsElementCircle *circle;
    VxGraphicsElementArc *arc;

    Fixture()
    {
        // The square's four corner points are created inside input.square, so the corner at
        // (100,100) is found by scanning the set rather than kept from a return value.
        square = input.square(0, 0, 100);
        // Stays null if no point sits exactly at (100,100); the line below is then built on a null
        // first point.
        VxGraphicsElementPoint *corner = nullptr;
        for (VxGraphicsElement *e : input.set)
            if (e->getElementType() == VxGraphicsElement::PointType &&
                static_cast<VxGraphicsElementPoint *>(e)->getPosition() == QPointF(100, 100))
                corner = static_cast<VxGraphicsElementPoint *>(e);
        // The line's first end is the square's own corner point, not a new point at the same
        // place, so that corner joins a polygon and a line.
        cornerLine = input.line(corner, input.point(200, 100));
        VxGraphicsElementPoint *a = input.point(300, 0);
        VxGraphicsElementPoint *b = input.point(400, 0);
        VxGraphicsElementPoint *c = input.point(400, 100);
        // Points b (400,0) and c (400,100) each join two of the chain's lines; a and (500,100) end
        // it. This sharing is what chainSelection follows and what makes "Set Fillet" appear for
        // b.
        chain << input.line(a, b) << input.line(b, c) << input.line(c, input.point(500, 100));
        input.polygon({input.point(0, 300), input.point(100, 300)}, true);
        input.polygon({input.point(200, 300), input.point(300, 300), input.point(300, 400)}, true);
        input.spline({input.point(500, 300), input.point(600, 300), input.point(600, 400)}, true);
        circle = input.circle(800, 100, 50);
        // Quarter arc about (800,400) with radius 50, from (850,400) to (800,350); radiusEdit
        // picks it halfway along, at 45 degrees: (800 + 50/√2, 400 − 50/√2), about (835.4, 364.6).
        arc = input.arc(QPointF(800, 400), QPointF(850, 400), QPointF(800, 350), 50);
    }
};

// Texts of the toolbar actions that are enabled, are not separators and are not in the list below,
// sorted so the comparison ignores toolbar order.
QStringList enabledSelectionActions(const OpVecToVecDrawing &editor)
{
    // The whole-set, paste, draw and history entries follow other rules.
    static const QStringList others = {"Select all elements", "Invert visibility of all elements", "Show all elements",
                                       "Hide all elements",   "Paste Element",                     "Draw rectangular polygons",
                                       "Draw circles",        "Draw arcs",                         "Draw open polygons",
                                       "Undo last change",    "Redo last undo"};
    QStringList enabled;
    for (const QAction *a : editor.getDrawingToolBarActions())
        if (!a->isSeparator() && a->isEnabled() && !others.contains(a->text()))
            enabled << a->text();
    enabled.sort();
    return enabled;
}

// Every row that picks a polygon edge, a line, a spline edge or the circle expects all of these;
// the rows that pick only points expect none of them.
const QStringList kGroup = {"Offset Element",
                            "Isolate Element",
                            "Hide Element",
                            "Delete Element",
                            "Invert Selection",
                            "Select Element",
                            "Cut Element",
                            "Copy Element",
                            "Change Element Color",
                            "Change Element Line Thickness",
                            "Rotate selection",
                            "Scale selection",
                            "Mirror selection horizontally",
                            "Mirror selection vertically"};
// Expected for two points and for one picked element, but not for two edges of one polygon or for
// the circle.
const QStringList kAlign = {"Align selection to horizontal center", "Align selection to vertical center"};
const QStringList kPolygonEdge = {"Add Point", "Transform to Spline", "Transform polygon to circle",
                                  "Transform polygon to connected lines", "Set Chamfer", "Chain Selection"};

// A scene position and a graphics item type; selectAt uses both, so a point and an edge at the
// same place can be told apart.
struct Pick {
    QPointF at;
    int type;
};

} // namespace

// Needed for QTest::addColumn<QList<Pick>> and QFETCH to carry the custom type.
Q_DECLARE_METATYPE(QList<Pick>)

class TestSelection : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before every test function, so each one starts from the same settings.
    void init() { vxtest::clearSettingsStore(); }

    void pivotMarker_data();
    void pivotMarker();
    void enabledActions_data();
    void enabledActions();
    void selectElementTakesWholeShapes();
    void chainSelectionFollowsSharedPoints();
    void selectAllAndInvert();
    void selectAllOfALargeDrawing();
    void endPointsOfSelectedEdge();
    void radiusEdit_data();
    void radiusEdit();
    void pointPositionEdit();
    void propertiesEdit();
};

void TestSelection::pivotMarker_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("markers");
    // No marker for zero or one selected point; with two or more there is exactly one.
    QTest::newRow("none") << QList<QPointF>{} << 0;
    QTest::newRow("one") << QList<QPointF>{{0, 0}} << 0;
    QTest::newRow("two") << QList<QPointF>{{0, 0}, {100, 100}} << 1;
    QTest::newRow("three") << QList<QPointF>{{0, 0}, {100, 0}, {400, 100}} << 1;
}

void TestSelection::pivotMarker()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(int, markers);
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // A default QRectF is null, and uniting a null rect with another yields the other, so the
    // first point's rect starts the bounds.
    QRectF bounds;
    for (const QPointF &p : points) {
        h.selectAt(p, VxGraphicsItemPoint::Type);
        bounds |= h.itemAt(p, VxGraphicsItemPoint::Type)->sceneBoundingRect();
    }
    const QList<QGraphicsItem *> found = h.itemsOfType(VxGraphicsItemOrigin::Type);
    QCOMPARE(found.size(), markers);
    if (markers) {
        // The marker sits at the centre of the union of the selected point items' scene rects; for
        // (0,0) and (100,100) that is about (50,50).
        QCOMPARE(found.first()->pos(), bounds.center());
        QCOMPARE(found.first()->zValue(), 25.0);
        // The next update replaces it; with one point left, it goes.
        h.itemAt(points.first(), VxGraphicsItemPoint::Type)->setSelected(false);
        QCOMPARE(h.itemsOfType(VxGraphicsItemOrigin::Type).size(), points.size() > 2 ? 1 : 0);
    }
}

void TestSelection::enabledActions_data()
{
    QTest::addColumn<QList<Pick>>("picks");
    QTest::addColumn<QStringList>("enabled");
    const int point = VxGraphicsItemPoint::Type;
    const int edge = VxGraphicsItemPolygonLine::Type;
    QTest::newRow("nothing") << QList<Pick>{} << QStringList();
    QTest::newRow("one point of a polygon")
        << QList<Pick>{{{0, 0}, point}}
        << QStringList{"Delete Point", "Connect points at same location", "Chain Selection"};
    QTest::newRow("two points") << QList<Pick>{{{0, 0}, point}, {{300, 0}, point}}
                                << QStringList{"Delete Point", "Connect points at same location",
                                               "Connect two points at center", "Connect two same type elements",
                                               "Chain Selection"} + kAlign;
    // (400,0) is point b, shared by two chain lines: the only row that adds "Set Fillet".
    QTest::newRow("point joining two lines")
        << QList<Pick>{{{400, 0}, point}}
        << QStringList{"Delete Point", "Connect points at same location", "Chain Selection", "Set Fillet"};
    // (100,100) joins the square and cornerLine, a polygon and a line, and gets no "Set Fillet",
    // unlike the two-line point above.
    QTest::newRow("point joining a line and a polygon")
        << QList<Pick>{{{100, 100}, point}}
        << QStringList{"Delete Point", "Connect points at same location", "Chain Selection"};
    QTest::newRow("edge of a closed polygon")
        << QList<Pick>{{{50, 0}, edge}} << kGroup + kPolygonEdge + kAlign + QStringList{"Open Element"};
    // Two edges of the same polygon lose the align pair and "Open Element" that one edge gets.
    QTest::newRow("two edges of one polygon") << QList<Pick>{{{50, 0}, edge}, {{100, 50}, edge}}
                                              << kGroup + kPolygonEdge;
    QTest::newRow("edge of an open two-point polygon")
        << QList<Pick>{{{50, 300}, edge}} << kGroup + kPolygonEdge + kAlign + QStringList{"Close Element"};
    QTest::newRow("edge of an open three-point polygon")
        << QList<Pick>{{{250, 300}, edge}}
        << kGroup + kPolygonEdge + kAlign + QStringList{"Close Element", "Open Element"};
    // (350,0) is the middle of the chain's first line, from (300,0) to (400,0).
    QTest::newRow("one line") << QList<Pick>{{{350, 0}, VxGraphicsItemLine::Type}}
                              << kGroup + kAlign +
                                     QStringList{"Add Point", "Transform connected lines to polygons", "Set Chamfer",
                                                 "Chain Selection"};
    QTest::newRow("edge of an open spline")
        << QList<Pick>{{{550, 300}, VxGraphicsItemSplineLine::Type}}
        << kGroup + kAlign +
               QStringList{"Add Point",       "Transform to Polygon", "Set Spline Radius", "Set Chamfer",
                           "Chain Selection", "Open Element",         "Close Element"};
    // (850,100) lies on the circle: its centre (800,100) plus its radius of 50 along x.
    QTest::newRow("circle") << QList<Pick>{{{850, 100}, VxGraphicsItemCircle::Type}}
                            << kGroup + QStringList{"Add Point"};
}

void TestSelection::enabledActions()
{
    QFETCH(QList<Pick>, picks);
    QFETCH(QStringList, enabled);
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    for (const Pick &pick : picks)
        h.selectAt(pick.at, pick.type);
    // Sorted like the helper's result, so the row data may list actions in any order.
    enabled.sort();
    QCOMPARE(enabledSelectionActions(*h.editor), enabled);
}

// One edge of the square: its four edges and four corners, never the line
// that shares a corner.
void TestSelection::selectElementTakesWholeShapes()
{
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    h.selectAt(QPointF(50, 0), VxGraphicsItemPolygonLine::Type);
    h.editor->selectElement();

    // Five identifiers for eight items: the four edge items share the square's identifier, and the
    // four corners add one each.
    QSet<QUuid> expected = {f.square->getId()};
    for (const QUuid &id : f.square->getPointIds())
        expected << id;
    QCOMPARE(h.selectedElementIds(), expected);
    QCOMPARE(h.scene.selectedItems().size(), 8);
    // The editor's own copy of the square, not the fixture's object, is what it reports as
    // selected.
    QCOMPARE(h.editor->getSelectedElement(), h.copyOf(f.square));
}

void TestSelection::chainSelectionFollowsSharedPoints()
{
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // (400,50) is the middle of line b–c, the chain's middle line.
    h.selectAt(QPointF(400, 50), VxGraphicsItemLine::Type);
    h.editor->chainSelection();

    // The set merges b and c, which two lines name each: three lines and four distinct points,
    // matching seven selected items.
    QSet<QUuid> expected;
    for (VxGraphicsElementLine *line : f.chain)
        expected << line->getId() << line->getFirstPointId() << line->getSecondPointId();
    QCOMPARE(h.selectedElementIds(), expected);
    QCOMPARE(h.scene.selectedItems().size(), 7);
}

void TestSelection::selectAllAndInvert()
{
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    h.selectAt(QPointF(50, 0), VxGraphicsItemPolygonLine::Type);
    h.editor->invertSelection();
    // Inverting deselects the picked edge and selects the others, here the edge at (100,50).
    QVERIFY(!h.itemAt(QPointF(50, 0), VxGraphicsItemPolygonLine::Type)->isSelected());
    QVERIFY(h.itemAt(QPointF(100, 50), VxGraphicsItemPolygonLine::Type)->isSelected());

    h.editor->selectAllElements();
    // Counted from item flags, so the check covers every selectable item whatever its type.
    int selectable = 0;
    for (QGraphicsItem *item : h.scene.items())
        selectable += bool(item->flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(h.scene.selectedItems().size(), selectable);
    QVERIFY(enabledSelectionActions(*h.editor).contains("Hide Element")); // the record followed

    h.editor->invertSelection();
    // Inverting a full selection leaves nothing selected.
    QVERIFY(h.scene.selectedItems().isEmpty());
}

// Past about a thousand selected items the record is read in item order,
// not Qt's: every element must still be taken once, so a mirror of
// everything moves each point once and flips each arc once.
void TestSelection::selectAllOfALargeDrawing()
{
    Drawing input;
    // 150 squares of side 10, 20 apart along x, with corners from x=0 to x=2990; their corner and
    // edge items alone come to 1200.
    for (int i = 0; i < 150; ++i)
        input.square(20 * i, 0, 10);
    QList<VxGraphicsElementArc *> arcs;
    for (int i = 0; i < 3; ++i)
        arcs << input.arc(QPointF(100 * i, 100), QPointF(100 * i + 50, 100), QPointF(100 * i, 50), 50);
    EditorHarness h;
    h.editor->setInput(input.set);
    QVERIFY(h.scene.items().size() > 1200);

    h.editor->selectAllElements();
    QRectF outlines;
    QVector<QPointF> positions;
    // Point item positions are read before the mirror; their smallest and largest x define the
    // axis.
    for (QGraphicsItem *item : h.itemsOfType(VxGraphicsItemPoint::Type)) {
        outlines |= item->sceneBoundingRect();
        positions << item->pos();
    }
    const QList<QGraphicsItem *> marker = h.itemsOfType(VxGraphicsItemOrigin::Type);
    QCOMPARE(marker.size(), 1);
    // The same centring rule as pivotMarker, here over every point item of a select-all.
    QCOMPARE(marker.first()->pos(), outlines.center());

    h.editor->mirrorSelecitonVertical(); // about the vertical axis: x changes
    // The mirror maps x to low + high − x about the middle of the points' x range; with low 0 and
    // high 2990, a point at x=20 should land at 2970.
    double low = positions.first().x(), high = low;
    for (const QPointF &p : positions) {
        low = std::min(low, p.x());
        high = std::max(high, p.x());
    }
    for (VxGraphicsElement *e : input.set) {
        if (e->getElementType() != VxGraphicsElement::PointType)
            continue;
        // The originals in input.set keep their positions, so they give each point's place before
        // the mirror.
        const QPointF before = static_cast<VxGraphicsElementPoint *>(e)->getPosition();
        QCOMPARE(h.positionOf(e), QPointF(low + high - before.x(), before.y()));
    }
    for (const VxGraphicsElementArc *arc : arcs)
        QCOMPARE(static_cast<VxGraphicsElementArc *>(h.copyOf(arc))->isClockwise(), !arc->isClockwise());

    // Each square's four edges share its identifier: one offset per square.
    h.editor->undo();
    // The undo restores the unmirrored drawing and may leave a different selection, so everything
    // is selected again.
    h.editor->selectAllElements();
    ScriptedUserDialogs dialogs;
    // The scripted dialog sets an offset of 1.0, presses OK and returns the dialog's result to
    // whoever ran it.
    dialogs.dialogScripts << [](QDialog *dialog) {
        dialog->findChild<QDoubleSpinBox *>("offsetSpinBox")->setValue(1.0);
        dialog->findChild<QPushButton *>("okPushButton")->click();
        return dialog->result();
    };
    h.editor->setOffsetElement();
    // A single exec: one offset dialog for the whole selection.
    QCOMPARE(dialogs.count("exec"), 1);
    // 150 squares offset once each give 300 polygons.
    QCOMPARE(elementsOfType<VxGraphicsElementPolygon>(h.display()).size(), 300);
}

void TestSelection::endPointsOfSelectedEdge()
{
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // (100,50) picks the edge from (100,0) to (100,100); afterwards the edge and its two ends make
    // three selected items.
    h.selectAt(QPointF(100, 50), VxGraphicsItemPolygonLine::Type);
    h.editor->selectEndPointsOfSelectedEdge();
    QCOMPARE(h.scene.selectedItems().size(), 3);
    QVERIFY(h.itemAt(QPointF(100, 0), VxGraphicsItemPoint::Type)->isSelected());
    QVERIFY(h.itemAt(QPointF(100, 100), VxGraphicsItemPoint::Type)->isSelected());
}

void TestSelection::radiusEdit_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("changes");
    QTest::newRow("circle") << QPointF(850, 100) << int(VxGraphicsItemCircle::Type) << true;
    QTest::newRow("arc") << QPointF(800 + 50 * M_SQRT1_2, 400 - 50 * M_SQRT1_2) << int(VxGraphicsItemArc::Type) << true;
    // A polygon edge has no radius; the edit must then take no snapshot and cause no redraw.
    QTest::newRow("polygon") << QPointF(50, 0) << int(VxGraphicsItemPolygonLine::Type) << false;
}

void TestSelection::radiusEdit()
{
    QFETCH(QPointF, at);
    QFETCH(int, type);
    QFETCH(bool, changes);
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    h.selectAt(at, type);
    VxGraphicsElement *selected = h.editor->getSelectedElement();
    QVERIFY(selected);
    // Counts taken before the edit, so each check below reads a change of exactly one or none.
    const int snapshots = h.editor->getUndoMementoCount();
    const int redraws = h.redraws;

    h.editor->setSelectedElementRadius(20);
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots + (changes ? 1 : 0));
    QCOMPARE(h.redraws, redraws + (changes ? 1 : 0));
    if (!changes)
        return;
    // The radius is read through the pointer taken before the edit, which the test later expects
    // getSelectedElement to return again.
    const double radius = selected->getElementType() == VxGraphicsElement::CircleType
                              ? static_cast<VxGraphicsElementCircle *>(selected)->getRadius()
                              : static_cast<VxGraphicsElementArc *>(selected)->getRadius();
    QCOMPARE(radius, 20.0);
    // Selected again in the redrawn scene.
    QCOMPARE(h.selectedElementIds(), QSet<QUuid>{selected->getId()});
    QCOMPARE(h.editor->getSelectedElement(), selected);
}

void TestSelection::pointPositionEdit()
{
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    h.selectAt(QPointF(0, 0), VxGraphicsItemPoint::Type);
    QGraphicsItem *item = h.itemAt(QPointF(0, 0), VxGraphicsItemPoint::Type);
    const QUuid id = static_cast<VxGraphicsItemPoint *>(item)->getElementId();
    const int snapshots = h.editor->getUndoMementoCount();
    const int redraws = h.redraws;

    // Moving a point updates its item and element in place: one snapshot, but the redraw count
    // stays the same.
    h.editor->setSelectedPointPosition(QPointF(-20, 5));
    QCOMPARE(item->pos(), QPointF(-20, 5));
    QCOMPARE(static_cast<VxGraphicsElementPoint *>(h.display().value(id))->getPosition(), QPointF(-20, 5));
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots + 1);
    QCOMPARE(h.redraws, redraws);

    h.editor->undo();
    // The undo restores the element's stored position.
    QCOMPARE(static_cast<VxGraphicsElementPoint *>(h.display().value(id))->getPosition(), QPointF(0, 0));
}

void TestSelection::propertiesEdit()
{
    Fixture f;
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // The count is read after this call, so the final check counts only the edits below.
    h.editor->applyPropertiesToSelectedElement(); // nothing selected: nothing
    const int snapshots = h.editor->getUndoMementoCount();
    h.selectAt(QPointF(350, 0), VxGraphicsItemLine::Type);
    // The four setters followed by the apply add exactly one snapshot between them, checked below.
    h.editor->setSelectedElementName("edge");
    h.editor->setSelectedElementMetaData("depth=2");
    h.editor->setSelectedElementColor(QColor(1, 2, 3));
    h.editor->setSelectedElementLineThickness(4.5);
    h.editor->applyPropertiesToSelectedElement();

    // (350,0) picked the chain's first line, so its editor copy holds the new properties.
    VxGraphicsElement *line = h.copyOf(f.chain.first());
    QCOMPARE(line->getName(), QString("edge"));
    QCOMPARE(line->getMetaData(), QString("depth=2"));
    QCOMPARE(line->getColor(), QColor(1, 2, 3));
    QCOMPARE(line->getLineThickness(), 4.5);
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots + 1);
    h.editor->undo();
    // One undo takes back the name set by the apply, back to an empty name.
    QCOMPARE(h.copyOf(f.chain.first())->getName(), QString());
}

VX_REGISTER_TEST(TestSelection)
#include "tst_selection.moc"
