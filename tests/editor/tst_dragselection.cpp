// A drag in the real view while the selection changes with the button held
// (select all, invert, paste, a selection tool, deselect, ...): every item
// the drag moves follows the mouse from where it was when it started
// moving, the drawing's part of it is one undo step, and a group that
// would leave the drawing (±1e9) stops together.
#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <memory>
#include <vector>

#include "DragTravel.h"
#include "DrawingStateChecks.h"
#include "EditorHarness.h"
#include "SceneDrag.h"
#include "TestMain.h"
#include "drawing/VxGraphicsElementMaskOwner.h"
#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsItemMaskPoint.h"

using namespace edtest;

namespace {

// The mask operator's part: a QObject, as the program's is.
struct MaskOwner : QObject, VxGraphicsElementMaskOwner {
    int refreshes = 0;
    void refresh() override { ++refreshes; }
};

// Two mask corners in the drawing's scene, as the mask layer shows them
// over the drawing; they outlive the harness that clears the scene.
struct Mask {
    MaskOwner owner;
    std::vector<std::unique_ptr<VxGraphicsElementMaskPoint>> corners;
    void add(QGraphicsScene &scene, QPointF at)
    {
        corners.push_back(std::make_unique<VxGraphicsElementMaskPoint>(at, &owner));
        corners.back()->addInteractiveItemsToScene(&scene, 40);
    }
};

QAction *action(const OpVecToVecDrawing &editor, const QString &text)
{
    for (QAction *a : editor.getDrawingToolBarActions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class TestDragSelection : public QObject {
    Q_OBJECT
private slots:
    void init() { clearSettings(); }

    void selectionChangedWhileHeld_data();
    void selectionChangedWhileHeld();
    void groupStopsTogetherAtTheLimit_data();
    void groupStopsTogetherAtTheLimit();
};

void TestDragSelection::selectionChangedWhileHeld_data()
{
    QTest::addColumn<QString>("handle"); // what the user presses on
    QTest::addColumn<QString>("change"); // what changes the selection while the button is held
    QTest::addColumn<bool>("publishes"); // the change is an edit of its own (an undo step)
    const QList<QPair<QString, bool>> changes = {{"select all (Ctrl+A)", false},
                                                 {"invert selection", false},
                                                 {"paste (Ctrl+V)", true},
                                                 {"copy (Ctrl+C)", false},
                                                 {"select element tool", false},
                                                 {"chain selection tool", false},
                                                 {"deselect all", false},
                                                 {"one more point selected", false}};
    for (const QString handle : {"point", "mask corner"})
        for (const auto &[change, publishes] : changes)
            QTest::addRow("%s, %s", qPrintable(handle), qPrintable(change)) << handle << change << publishes;
}

// Two squares and two mask corners; press on a corner of the first square
// (or on a mask corner), move, change the selection with the button held,
// move on, release. At every move each item the move takes along moves by
// exactly the mouse's travel and nothing else moves; undo and redo give
// back the drawing before and after.
void TestDragSelection::selectionChangedWhileHeld()
{
    QFETCH(QString, handle);
    QFETCH(QString, change);
    QFETCH(bool, publishes);
    Mask mask;
    Drawing input;
    input.square(0, 0, 100);
    input.square(200, 0, 100);
    EditorHarness h;
    h.editor->setInput(input.set);
    mask.add(h.scene, QPointF(-50, -50));
    mask.add(h.scene, QPointF(350, 150));

    vxtest::ViewMouse mouse(h.scene, QRectF(-500, -500, 1000, 1000));
    QVERIFY(mouse.exposed());
    QGraphicsView &view = mouse.view();
    view.addActions(h.editor->getDrawingToolBarActions());
    QApplication::setActiveWindow(&view);
    const auto key = [&](Qt::Key k) { QTest::keyClick(&view, k, Qt::ControlModifier); };

    if (change == "paste (Ctrl+V)") { // the second square copied
        h.selectAt(QPointF(250, 0), VxGraphicsItemPolygonLine::Type);
        key(Qt::Key_C);
        h.scene.clearSelection();
    }
    const QPointF from = handle == "point" ? QPointF(0, 0) : QPointF(-50, -50);
    if (change == "deselect all" || change == "copy (Ctrl+C)") { // the first square's corners go along at first
        for (QPointF corner : {QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)})
            h.selectAt(corner, VxGraphicsItemPoint::Type);
        h.itemAt(from, handle == "point" ? int(VxGraphicsItemPoint::Type) : int(VxGraphicsItemMaskPoint::Type))->setSelected(true);
    }
    const QStringList before = vxstate::describe(h.display());
    const quint64 snapshots = h.editor->getSnapshotsTaken();

    mouse.press(from);
    QVERIFY(h.scene.mouseGrabberItem());
    QCOMPARE(h.scene.mouseGrabberItem()->type(),
             handle == "point" ? int(VxGraphicsItemPoint::Type) : int(VxGraphicsItemMaskPoint::Type));
    DragTravel travel(h.scene);
    QPointF last = vxtest::mouseAt(view, from);
    bool maskMoved = false;
    const auto moveTo = [&](QPointF to) {
        for (QGraphicsItem *item : h.scene.selectedItems())
            maskMoved = maskMoved || item->type() == VxGraphicsItemMaskPoint::Type;
        travel.before();
        mouse.move(to);
        const QPointF now = vxtest::mouseAt(view, to);
        const QString problem = travel.after(now - last);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        last = now;
    };
    moveTo(from + QPointF(10, 5));
    moveTo(from + QPointF(20, 10));

    if (change == "select all (Ctrl+A)") {
        key(Qt::Key_A);
    } else if (change == "invert selection") {
        action(*h.editor, "Invert Selection")->trigger();
    } else if (change == "paste (Ctrl+V)") {
        key(Qt::Key_V);
    } else if (change == "copy (Ctrl+C)") {
        key(Qt::Key_C);
    } else if (change == "select element tool" || change == "chain selection tool") {
        h.selectAt(QPointF(250, 0), VxGraphicsItemPolygonLine::Type);
        action(*h.editor, change == "select element tool" ? "Select Element" : "Chain Selection")->trigger();
    } else if (change == "deselect all") {
        h.scene.clearSelection();
    } else if (change == "one more point selected") {
        h.selectAt(QPointF(300, 100), VxGraphicsItemPoint::Type);
    }
    const QStringList afterChange = vxstate::describe(h.display());
    const quint64 snapshotsAfterChange = h.editor->getSnapshotsTaken();
    QCOMPARE(snapshotsAfterChange - snapshots, quint64(publishes ? 1 : 0));

    moveTo(from + QPointF(35, 15));
    moveTo(from + QPointF(50, 20));
    mouse.release(from + QPointF(50, 20));
    QVERIFY(!h.scene.mouseGrabberItem());

    // Nothing landed near the scene's origin plus the travel; the elements are where their items are.
    for (QGraphicsItem *item : h.itemsOfType(VxGraphicsItemPoint::Type)) {
        const auto *point = static_cast<VxGraphicsItemPoint *>(item)->getPoint();
        QCOMPARE(point->getPosition(), item->pos());
    }
    for (QGraphicsItem *item : h.itemsOfType(VxGraphicsItemMaskPoint::Type))
        for (const auto &corner : mask.corners)
            if (corner->getId() == static_cast<VxGraphicsItemMaskPoint *>(item)->getElementId())
                QCOMPARE(corner->getPosition(), item->pos());
    // The moved mask corners make their mask recompute once.
    const int refreshes = handle == "mask corner" || maskMoved ? 1 : 0;
    QTRY_COMPARE(mask.owner.refreshes, refreshes);

    // One undo step for the drag (the change's own edit holds the moves before it).
    const QStringList after = vxstate::describe(h.display());
    const int steps = int(h.editor->getSnapshotsTaken() - snapshotsAfterChange);
    const bool changedAfter = after != (publishes ? afterChange : before);
    QCOMPARE(steps, changedAfter ? 1 : 0);
    const int total = int(h.editor->getSnapshotsTaken() - snapshots);
    for (int i = 0; i < total; ++i)
        h.editor->undo();
    QCOMPARE(vxstate::describe(h.display()), before);
    for (int i = 0; i < total; ++i)
        h.editor->redo();
    QCOMPARE(vxstate::describe(h.display()), after);
    QCOMPARE(vxstate::referenceProblems(h.display()), QStringList());
}

void TestDragSelection::groupStopsTogetherAtTheLimit_data()
{
    QTest::addColumn<QString>("along"); // what is selected with the polyline
    QTest::addColumn<bool>("upFirst");  // the drag first goes up, inside the drawing
    for (const QString along : {"nothing", "mask corner"}) {
        QTest::addRow("%s, outward only", qPrintable(along)) << along << false;
        QTest::addRow("%s, up then outward", qPrintable(along)) << along << true;
    }
}

// Open polyline (-1e9, 0) - (1e9, 0) - (1e9, 5), all selected, the view
// zoomed out so far that one pixel spans 1e7: the point at (1e9, 0) dragged
// outward. The group stops together (no point moves alone); a drag that
// moved it up first is one undo step, undone and redone exactly.
void TestDragSelection::groupStopsTogetherAtTheLimit()
{
    QFETCH(QString, along);
    QFETCH(bool, upFirst);
    Mask mask;
    Drawing input;
    input.polygon({input.point(-1e9, 0), input.point(1e9, 0), input.point(1e9, 5)}, true);
    EditorHarness h;
    if (along == "mask corner")
        mask.add(h.scene, QPointF(5e8, 3e8));
    h.editor->setInput(input.set);

    vxtest::ViewMouse mouse(h.scene, QRectF(-2e9, -2e9, 4e9, 4e9));
    mouse.zoomOut(1e-7);
    QGraphicsView &view = mouse.view();
    QVERIFY(mouse.exposed());
    h.editor->selectAllElements();
    const QStringList before = vxstate::describe(h.display());
    const quint64 snapshots = h.editor->getSnapshotsTaken();
    QHash<QGraphicsItem *, QPointF> starts;
    for (QGraphicsItem *item : h.scene.selectedItems())
        if (item->flags() & QGraphicsItem::ItemIsMovable)
            starts.insert(item, item->pos());
    QCOMPARE(starts.size(), along == "mask corner" ? 4 : 3);

    const QPointF from(1e9, 0);
    mouse.press(from);
    QVERIFY(h.scene.mouseGrabberItem());
    QPointF shift;
    if (upFirst) {
        mouse.move(from + QPointF(0, -2e8));
        shift = vxtest::mouseAt(view, from + QPointF(0, -2e8)) - vxtest::mouseAt(view, from);
        QVERIFY(shift.y() < -1e8);
    }
    for (double x : {1.1e9, 1.3e9, 1.6e9})
        mouse.move(QPointF(x, -2e8 * upFirst));
    mouse.release(QPointF(1.6e9, -2e8 * upFirst));

    // Every selected item moved by the same travel: the shape is kept.
    for (auto it = starts.cbegin(); it != starts.cend(); ++it)
        QCOMPARE(it.key()->pos(), it.value() + shift);
    for (QGraphicsItem *item : h.itemsOfType(VxGraphicsItemPoint::Type))
        QCOMPARE(static_cast<VxGraphicsItemPoint *>(item)->getPoint()->getPosition(), item->pos());

    const QStringList after = vxstate::describe(h.display());
    QCOMPARE(after != before, upFirst);
    QCOMPARE(int(h.editor->getSnapshotsTaken() - snapshots), upFirst ? 1 : 0);
    if (upFirst) {
        h.editor->undo();
        QCOMPARE(vxstate::describe(h.display()), before);
        h.editor->redo();
        QCOMPARE(vxstate::describe(h.display()), after);
    }
}

VX_REGISTER_TEST(TestDragSelection)
#include "tst_dragselection.moc"
