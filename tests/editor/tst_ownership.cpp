// Who frees the editor's elements: every copy the editor makes (working set,
// snapshots, copies dropped by edits, undo, redo and new input) is counted
// through elements whose clones count themselves. After every complete
// edit cycle the live count is exactly the input plus the working set plus
// the distinct copies the snapshots hold (unchanged elements share one);
// the input itself is never freed by the editor.
#include <QAction>

#include "EditorHarness.h"
#include "TestMain.h"

using namespace edtest;

namespace {

int g_live = 0;

class CountedPoint : public VxGraphicsElementPoint {
public:
    explicit CountedPoint(QPointF p) : VxGraphicsElementPoint(p) { ++g_live; }
    CountedPoint(const CountedPoint &other) : VxGraphicsElementPoint(other) { ++g_live; }
    ~CountedPoint() override { --g_live; }
    CountedPoint *clone() const override { return new CountedPoint(*this); }
};

class CountedPolygon : public VxGraphicsElementPolygon {
public:
    explicit CountedPolygon(const QList<VxGraphicsElementPoint *> &points)
        : VxGraphicsElementPolygon(points, true, Qt::red, 1.0, false, QString(), QString())
    {
        ++g_live;
    }
    CountedPolygon(const CountedPolygon &other) : VxGraphicsElementPolygon(other) { ++g_live; }
    ~CountedPolygon() override { --g_live; }
    CountedPolygon *clone() const override { return new CountedPolygon(*this); }
};

// Squares of counted elements, five elements each.
struct CountedDrawing {
    VxGraphicsElementSet set;
    explicit CountedDrawing(int squares)
    {
        for (int i = 0; i < squares; ++i) {
            QList<VxGraphicsElementPoint *> points;
            for (QPointF p : {QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)}) {
                auto *point = new CountedPoint(p + QPointF(20 * i, 0));
                set.insert(point->getId(), point);
                points << point;
            }
            auto *polygon = new CountedPolygon(points);
            set.insert(polygon->getId(), polygon);
        }
    }
    ~CountedDrawing() { vx::deleteElementSet(set); }
};

} // namespace

class TestOwnership : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        g_live = 0;
    }

    void liveCountFollowsHistory();
    void droppedPointsAreFreedAfterTheRedraw();
    void selectedElementOutlivesItsRemoval();
};

void TestOwnership::liveCountFollowsHistory()
{
    constexpr int kSquares = 3;
    constexpr int k = kSquares * 5;
    {
        CountedDrawing input(kSquares);
        QCOMPARE(g_live, k);
        {
            EditorHarness h;
            OpVecToVecDrawing &e = *h.editor;
            // Input, working set and the copies the history holds.
            auto expectLive = [&](const char *step) {
                const int expected = k + k + e.getHeldSnapshotElementCount();
                QVERIFY2(g_live == expected,
                         qPrintable(QString("%1: %2 live, %3 expected").arg(step).arg(g_live).arg(expected)));
            };

            e.setInput(input.set);
            expectLive("input");
            for (int i = 0; i < 35; ++i)
                i % 2 ? e.showAllElementsWrapper() : e.hideAllElementsWrapper();
            QCOMPARE(e.getUndoMementoCount(), 30);
            expectLive("edits at the cap");

            for (int i = 0; i < 10; ++i)
                e.undo();
            expectLive("undo");
            for (int i = 0; i < 5; ++i)
                e.redo();
            expectLive("redo");
            e.showAllElementsWrapper();
            QCOMPARE(e.getRedoMementoCount(), 0);
            expectLive("edit clearing redo");

            for (int i = 0; i < 5; ++i)
                e.setInput(input.set);
            expectLive("recompute");
            e.setClearExistingGraphicsElements(false);
            e.setInput(input.set); // same identifiers: copies replaced, not added
            expectLive("recompute adding");

            // A drag's snapshot, and undo of it.
            const QUuid pointId = input.set.begin().value()->getElementType() == VxGraphicsElement::PointType
                                      ? input.set.begin().key()
                                      : input.set.begin().value()->getReferencedElementIds().first();
            static_cast<VxGraphicsElementPoint *>(h.display().value(pointId))->setPosition(QPointF(3, 3));
            e.createMemento();
            e.undo();
            expectLive("drag");

            e.setActive(false);
            e.setActive(true);
            expectLive("off and on");
            QCOMPARE(h.lastOutput, h.display());
        }
        // The editor freed all it made and none of the input.
        QCOMPARE(g_live, k);
        for (VxGraphicsElement *el : input.set)
            QCOMPARE(input.set.value(el->getId()), el);
    }
    QCOMPARE(g_live, 0);
}

// Points left without users are taken out of the working set at once but
// freed only after the publication that redraws the scene without them.
void TestOwnership::droppedPointsAreFreedAfterTheRedraw()
{
    CountedDrawing input(1);
    auto *free = new CountedPoint(QPointF(50, 50));
    input.set.insert(free->getId(), free);
    {
        EditorHarness h;
        h.editor->setClearExistingGraphicsElements(false);
        h.editor->setInput(input.set);
        QGraphicsItem *item = h.itemAt(QPointF(50, 50), VxGraphicsItemPoint::Type);
        QVERIFY(item);
        const int before = g_live;

        h.editor->removeUnreferencedPoints();
        QVERIFY(!h.display().isEmpty());
        QCOMPARE(g_live, before); // still drawn: not freed yet
        QCOMPARE(static_cast<VxGraphicsItemPoint *>(item)->getElementId(), free->getId());
        h.editor->showAllElementsWrapper();
        QVERIFY(!h.copyOf(free));
        QVERIFY(!h.itemAt(QPointF(50, 50), VxGraphicsItemPoint::Type));
        QCOMPARE(g_live, before - 1); // one copy freed; the new snapshot shares the square's copies
    }
    QCOMPARE(g_live, 6);
}

// The dock may still show the selected element when an undo drops it: it
// stays alive until the selection moves on.
void TestOwnership::selectedElementOutlivesItsRemoval()
{
    CountedDrawing input(1);
    ModelScaleFactor scaleFactor("EditorTest");
    {
        OpVecToVecDrawing editor("Drawing_1", &scaleFactor);
        editor.setInput(input.set);
        QGraphicsScene scene;
        editor.addToScene(&scene, 20);
        editor.updateSelection(&scene);
        scene.items().first()->setSelected(true);
        editor.updateSelection(&scene);
        VxGraphicsElement *selected = editor.getSelectedElement();
        QVERIFY(selected);

        editor.hideAllElementsWrapper();
        editor.undo(); // no redraw here: the selection still names the old copy
        QVERIFY(!editor.getDisplayElements().values().contains(selected));
        QCOMPARE(editor.getSelectedElement(), selected);
        QVERIFY(selected->getId() == input.set.value(selected->getId())->getId());

        editor.setActive(false); // forgets the selection
        editor.setActive(true);
        QCOMPARE(editor.getSelectedElement(), nullptr);
        scene.clear();
    }
    QCOMPARE(g_live, 5);
}

VX_REGISTER_TEST(TestOwnership)
#include "tst_ownership.moc"
