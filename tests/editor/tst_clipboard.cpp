// Cut, copy and paste with the editor's own clipboard: duplicates with fresh
// ids that reference only each other, where a paste lands, refusals and the
// undo steps.
#include <QAction>
#include <QApplication>
#include <QTimer>

#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "SelectionCommandsSupport.h"
#include "TestMain.h"

using namespace edtest;

namespace {

// Looks the action up by its visible text and returns null if none matches. Callers dereference
// the result directly, so the text must match exactly.
QAction *action(const OpVecToVecDrawing &editor, const QString &text)
{
    for (QAction *a : editor.getDrawingToolBarActions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// A right click that opens the context menu at scene position at, which
// the test closes without a choice.
void rightClick(OpVecToVecDrawing &editor, QPointF at)
{
    // The zero-delay timer is queued before the menu opens, so it runs from the menu's own event
    // loop and closes the popup. That lets showContextMenu return without a choice.
    QTimer::singleShot(0, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    // The QPoint is only where the menu appears. The scene position at is what the editor records
    // as the paste position, as pasteAtRightClick checks.
    editor.showContextMenu(QPoint(10, 10), at);
}

// Positions are read from set by id, so the box reflects the points as that set holds them.
QRectF boxOf(const VxGraphicsElementSet &set, const QList<VxGraphicsElementPoint *> &points)
{
    QList<QPointF> positions;
    for (const VxGraphicsElementPoint *p : points)
        positions << positionIn(set, p->getId());
    return boxAround(positions);
}

// The elements of set that are not in earlier.
QList<VxGraphicsElement *> added(const VxGraphicsElementSet &set, const VxGraphicsElementSet &earlier)
{
    // Matching is by id, so elements that kept their id count as old even if they were replaced in
    // set.
    QList<VxGraphicsElement *> found;
    for (VxGraphicsElement *e : set)
        if (!earlier.contains(e->getId()))
            found << e;
    return found;
}

} // namespace

class TestClipboard : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    void copyAndPasteFromToolBar();
    void pasteAtRightClick_data();
    void pasteAtRightClick();
    void sharedPointJoinsOnlyTheCopiedShape();
    void copyOfAPointTakesItsShape();
    void cutThenPaste();
    void refusals();
    void pasteBeyondDrawingRefused();
};

void TestClipboard::copyAndPasteFromToolBar()
{
    Drawing input;
    VxGraphicsElementPolygon *triangle = input.polygon({input.point(10, 5), input.point(30, 5), input.point(20, 25)});
    triangle->setName("tri");
    EditorHarness h;
    h.editor->setInput(input.set);
    // Paste starts disabled because nothing has been copied yet.
    QVERIFY(!action(*h.editor, "Paste Element")->isEnabled());
    h.selectAt({20, 5}, VxGraphicsItemPolygonLine::Type);
    const int undoSteps = h.editor->getUndoMementoCount();
    h.editor->copyElement();
    QVERIFY(action(*h.editor, "Paste Element")->isEnabled());
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps); // a copy is no edit

    // This snapshot lets added() find exactly what the paste creates.
    const VxGraphicsElementSet earlier = h.display();
    const QStringList before = describe(earlier);
    h.editor->pasteElement();
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    const QList<VxGraphicsElement *> pasted = added(h.display(), earlier);
    // The four new elements are the copied polygon and its three fresh points.
    QCOMPARE(pasted.size(), 4);
    const auto polygons = elementsOfType<VxGraphicsElementPolygon>(h.display());
    QCOMPARE(polygons.size(), 2);
    // The copy is whichever of the two polygons does not carry the original's id.
    const VxGraphicsElementPolygon *copy = polygons.at(polygons.at(0)->getId() == triangle->getId() ? 1 : 0);
    QCOMPARE(copy->getName(), QString("tri"));
    QVERIFY(!copy->isOpen());
    // With no paste position, the copy is shifted 20 up and left: (10,5) becomes (-10,-15).
    QCOMPARE(outlineOf(h.display(), copy), (QList<QPointF>{{-10, -15}, {10, -15}, {0, 5}}));
    // The copy uses its own points only, and they know it.
    for (const QUuid &id : copy->getPointIds()) {
        QVERIFY(!earlier.contains(id));
        QCOMPARE(h.display().value(id)->getReferencedElementIds(), QList<QUuid>{copy->getId()});
    }
    // Moving a pasted point leaves the original where it was.
    static_cast<VxGraphicsElementPoint *>(h.display().value(copy->getPointIds().first()))->setPosition({-50, -50});
    // The original triangle still has its first point at (10,5) after the pasted point moved.
    QCOMPARE(outlineOf(h.display(), static_cast<VxGraphicsElementPolygon *>(h.copyOf(triangle))),
             (QList<QPointF>{{10, 5}, {30, 5}, {20, 25}}));

    h.editor->undo();
    // One undo removes the whole paste.
    QCOMPARE(describe(h.display()), before);
}

void TestClipboard::pasteAtRightClick_data()
{
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<QRectF>("box");
    // The triangle's box is 20 by 20 (x 10..30, y 5..25), and its top-left corner lands on the
    // click (100,50).
    QTest::newRow("corner on the click") << QPointF(100, 50) << QRectF(100, 50, 20, 20);
    // A zero coordinate counts as no position: shift by (click - 20).
    QTest::newRow("x zero") << QPointF(0, 50) << QRectF(-10, 35, 20, 20);
}

void TestClipboard::pasteAtRightClick()
{
    QFETCH(QPointF, click);
    QFETCH(QRectF, box);
    Drawing input;
    input.polygon({input.point(10, 5), input.point(30, 5), input.point(20, 25)});
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({20, 5}, VxGraphicsItemPolygonLine::Type);
    h.editor->copyElement();
    rightClick(*h.editor, click);
    QCOMPARE(h.editor->getPastePosition(), click);
    const VxGraphicsElementSet earlier = h.display();
    h.editor->pasteElement();
    QList<VxGraphicsElementPoint *> points;
    for (VxGraphicsElement *e : added(h.display(), earlier))
        if (e->getElementType() == VxGraphicsElement::PointType)
            points << static_cast<VxGraphicsElementPoint *>(e);
    QCOMPARE(points.size(), 3);
    const QRectF pastedBox = boxOf(h.display(), points);
    QVERIFY(near(pastedBox.topLeft(), box.topLeft()) && near(pastedBox.bottomRight(), box.bottomRight()));
    // A paste resets the paste position to (0,0), so the next paste falls back to the default
    // shift.
    QCOMPARE(h.editor->getPastePosition(), QPointF(0, 0));
    // The next paste from the tool bar lands 20 up and left of the source.
    const VxGraphicsElementSet second = h.display();
    h.editor->pasteElement();
    for (VxGraphicsElement *e : added(h.display(), second))
        if (e->getElementType() == VxGraphicsElement::PointType)
            QVERIFY(pointAt(second, static_cast<VxGraphicsElementPoint *>(e)->getPosition() + QPointF(20, 20)));
}

// The shared point belongs to both polygons. Copying the left polygon must not pull the right one
// along.
void TestClipboard::sharedPointJoinsOnlyTheCopiedShape()
{
    Drawing input;
    VxGraphicsElementPoint *shared = input.point(100, 0);
    VxGraphicsElementPolygon *left = input.polygon({input.point(0, 0), shared, input.point(50, 80)});
    input.polygon({shared, input.point(200, 0), input.point(150, 80)});
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({25, 40}, VxGraphicsItemPolygonLine::Type); // the left one's closing edge
    h.editor->copyElement();
    const VxGraphicsElementSet earlier = h.display();
    h.editor->pasteElement();
    const QList<VxGraphicsElement *> pasted = added(h.display(), earlier);
    QCOMPARE(pasted.size(), 4); // one polygon and its three points
    const auto polygons = elementsOfType<VxGraphicsElementPolygon>(h.display());
    QCOMPARE(polygons.size(), 3);
    // The copy of shared lands 20 up and left of (100,0).
    VxGraphicsElement *copyOfShared = pointAt(h.display(), {80, -20});
    QVERIFY(copyOfShared);
    const QList<QUuid> users = copyOfShared->getReferencedElementIds();
    // The copied shared point is used only by the pasted polygon: one new user, not the left
    // original.
    QCOMPARE(users.size(), 1);
    QVERIFY(!earlier.contains(users.first()));
    QVERIFY(users.first() != left->getId());
    // No null entry crept into the working set, the original keeps both users.
    for (VxGraphicsElement *e : h.display())
        QVERIFY(e);
    // The original shared point keeps both of its users after the paste.
    QCOMPARE(h.copyOf(shared)->getReferencedElementIds().size(), 2);
}

// Selecting a corner point copies the polygon that uses it. The four new elements are that polygon
// and its three points; the free point at (300,300) is not copied.
void TestClipboard::copyOfAPointTakesItsShape()
{
    Drawing input;
    input.polygon({input.point(10, 5), input.point(30, 5), input.point(20, 25)});
    input.point(300, 300);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({30, 5}, VxGraphicsItemPoint::Type);
    h.editor->copyElement();
    const VxGraphicsElementSet earlier = h.display();
    h.editor->pasteElement();
    const QList<VxGraphicsElement *> pasted = added(h.display(), earlier);
    QCOMPARE(pasted.size(), 4);
    QCOMPARE(elementsOfType<VxGraphicsElementPolygon>(h.display()).size(), 2);
}

void TestClipboard::cutThenPaste()
{
    Drawing input;
    input.polygon({input.point(10, 5), input.point(30, 5), input.point(20, 25)});
    input.line(input.point(200, 0), input.point(300, 0));
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({20, 5}, VxGraphicsItemPolygonLine::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    h.editor->cutElement();
    // Cut is an edit and adds an undo step, unlike copy.
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    QVERIFY(elementsOfType<VxGraphicsElementPolygon>(h.display()).isEmpty());
    // Only the line and its two points remain; the triangle's points went with it.
    QCOMPARE(h.display().size(), 3); // the line and its points
    h.editor->pasteElement();
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 2);
    const auto polygons = elementsOfType<VxGraphicsElementPolygon>(h.display());
    QCOMPARE(polygons.size(), 1);
    // After a cut the clipboard still pastes, shifted 20 up and left of the source.
    QCOMPARE(outlineOf(h.display(), polygons.first()), (QList<QPointF>{{-10, -15}, {10, -15}, {0, 5}}));
    // Two undos revert the paste and then the cut.
    h.editor->undo();
    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

// With nothing selected, each clipboard command refuses with a status message that starts with its
// own name.
void TestClipboard::refusals()
{
    Drawing input;
    input.square(0, 0, 100);
    EditorHarness h;
    h.editor->setInput(input.set);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    h.editor->pasteElement();
    QVERIFY(h.editor->getStatusMessage().startsWith("Paste:"));
    h.editor->copyElement();
    QVERIFY(h.editor->getStatusMessage().startsWith("Copy:"));
    // A refused copy leaves the clipboard empty, so paste stays disabled.
    QVERIFY(!action(*h.editor, "Paste Element")->isEnabled());
    h.editor->cutElement();
    QVERIFY(h.editor->getStatusMessage().startsWith("Cut:"));
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);

    // A filled clipboard does not reach a switched-off editor.
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    h.editor->copyElement();
    // Once inactive, the editor is read through getDisplayElements for the comparison.
    h.editor->setActive(false);
    const QStringList off = describe(h.editor->getDisplayElements());
    const int offSteps = h.editor->getUndoMementoCount();
    h.editor->pasteElement();
    QVERIFY(h.editor->getStatusMessage().startsWith("Paste:"));
    QCOMPARE(describe(h.editor->getDisplayElements()), off);
    QCOMPARE(h.editor->getUndoMementoCount(), offSteps);
}

// A paste that would land beyond what a drawing holds adds nothing.
void TestClipboard::pasteBeyondDrawingRefused()
{
    Drawing input;
    input.polygon({input.point(10, 5), input.point(30, 5), input.point(20, 25)});
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt({20, 5}, VxGraphicsItemPolygonLine::Type);
    h.editor->copyElement();
    // The box's top-left lands on the click at 999999990 and spans 20 units, reaching 1000000010,
    // which is beyond 1e9.
    rightClick(*h.editor, {999999990, 999999990});
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    h.editor->pasteElement();
    // The whole message is compared, including the stated limit.
    QCOMPARE(h.editor->getStatusMessage(),
             QString("Paste: the result would lie beyond ±1e9, more than a drawing can hold; nothing changed."));
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
}

VX_REGISTER_TEST(TestClipboard)
#include "tst_clipboard.moc"
