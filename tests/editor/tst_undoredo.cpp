// The element set with undo and redo: snapshots per publication, the cap of
// 30, identities of restored elements, redo cleared by new edits, and the
// history kept whole where the plain recipe would lose or corrupt it.
#include <QAction>

#include "DrawingStateChecks.h"
#include "EditorHarness.h"
#include "SceneDrag.h"
#include "TestMain.h"
#include "options/ControllerOptions.h"

using namespace edtest;

namespace {

// Positions through a view: equal up to rounding.
bool samePosition(QPointF a, QPointF b) { return QLineF(a, b).length() < 1e-6; }

QHash<QUuid, QPointF> pointPositions(const EditorHarness &h)
{
    QHash<QUuid, QPointF> positions;
    for (const VxGraphicsElement *e : h.display())
        if (e && e->getElementType() == VxGraphicsElement::PointType)
            positions.insert(e->getId(), static_cast<const VxGraphicsElementPoint *>(e)->getPosition());
    return positions;
}

// The point element of the grabbed item; none when no point is grabbed.
QUuid grabbedPoint(const EditorHarness &h)
{
    QGraphicsItem *grabber = h.scene.mouseGrabberItem();
    return grabber && grabber->type() == VxGraphicsItemPoint::Type
               ? static_cast<VxGraphicsItemPoint *>(grabber)->getElementId()
               : QUuid();
}

} // namespace

class TestUndoRedo : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    void constructionSnapshots_data();
    void constructionSnapshots();
    void capAtThirty();
    void undoRestoresSameIdsAsNewObjects();
    void undoUndoRedoRedo();
    void newEditClearsRedo();
    void referenceWithoutTargetStaysNull();
    void dragOfManyPointsIsOneStep();
    void dragCutShortKeepsItsStep_data();
    void dragCutShortKeepsItsStep();
    void undoDuringADragTakesItBack();
    void undoRedoAtFullHistoryKeepsOldest();
    void undoWhileOffWithoutInputKeepsHistory();
    void undoWithOneSnapshotOnlyDisables();
    void resentInputKeepsReferencesMutual_data();
    void resentInputKeepsReferencesMutual();
};

void TestUndoRedo::resentInputKeepsReferencesMutual_data()
{
    QTest::addColumn<bool>("onOff"); // else the same detection sent again
    QTest::newRow("drawing off and on") << true;
    QTest::newRow("new detection") << false;
}

// With "Add to existing", the input sent again replaces its points by
// fresh copies; the lines the user made from the polygon use them too.
// Mirroring and undoing then frees the points those lines used.
void TestUndoRedo::resentInputKeepsReferencesMutual()
{
    QFETCH(bool, onOff);
    Drawing input;
    input.square(10, 10, 50);
    EditorHarness h;
    h.editor->setClearExistingGraphicsElements(false);
    h.editor->setInput(input.set);
    h.editor->selectAllElements();
    h.editor->transformPolygonToConnectedLines();
    QCOMPARE(h.itemsOfType(VxGraphicsItemLine::Type).size(), 4);

    if (onOff) {
        h.editor->setActive(false);
        h.editor->setActive(true);
    } else {
        h.editor->setInput(input.set);
    }
    // The polygon is back beside the lines, over the same four points.
    QCOMPARE(h.display().size(), 9);
    QCOMPARE(vxstate::referenceProblems(h.display()), QStringList());
    for (const QUuid &pointId : input.set.keys()) {
        const VxGraphicsElement *point = h.display().value(pointId);
        if (point->getElementType() == VxGraphicsElement::PointType)
            QCOMPARE(point->getReferencedElementIds().size(), 3);
    }

    h.selectAt(QPointF(60, 30), VxGraphicsItemLine::Type);
    h.editor->selectElement();
    const QStringList before = vxstate::describe(h.display());
    h.editor->mirrorSelecitonHorizontal();
    QVERIFY(vxstate::describe(h.display()) != before);
    h.editor->undo();
    QCOMPARE(vxstate::describe(h.display()), before);
    QCOMPARE(vxstate::referenceProblems(h.display()), QStringList());
    // The next redraw reads every line's points.
    h.redrawAll();
    QCOMPARE(h.itemsOfType(VxGraphicsItemLine::Type).size(), 4);
}

void TestUndoRedo::constructionSnapshots_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("snapshots");
    QTest::addColumn<bool>("undoEnabled");
    // On: the display subscriber and the two option subscribers publish once each.
    QTest::newRow("on") << true << 4 << true;
    QTest::newRow("off") << false << 1 << false;
}

void TestUndoRedo::constructionSnapshots()
{
    QFETCH(bool, active);
    QFETCH(int, snapshots);
    QFETCH(bool, undoEnabled);
    QSettings(vx::kOrganisation, vx::kApplication).setValue("Drawing_1_Active", active);

    EditorHarness h;
    QCOMPARE(h.editor->isActive(), active);
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots);
    QCOMPARE(h.editor->getRedoMementoCount(), 0);
    QCOMPARE(h.editor->getUndoAction()->isEnabled(), undoEnabled);
    QVERIFY(!h.editor->getRedoAction()->isEnabled());
}

// 31 edits after construction leave 30 snapshots: 29 undos change the
// drawing, the 30th finds one snapshot and only disables the action.
void TestUndoRedo::capAtThirty()
{
    Drawing input;
    VxGraphicsElementPoint *p = input.point(0, 0);
    EditorHarness h;
    h.editor->setInput(input.set);

    for (int i = 1; i <= 31; ++i) {
        static_cast<VxGraphicsElementPoint *>(h.copyOf(p))->setPosition(QPointF(i, 0));
        h.editor->createMemento();
    }
    QCOMPARE(h.editor->getUndoMementoCount(), 30);

    for (int i = 30; i >= 2; --i) {
        QVERIFY(h.editor->getUndoAction()->isEnabled());
        h.editor->undo();
        QCOMPARE(h.positionOf(p), QPointF(i, 0));
    }
    QCOMPARE(h.editor->getUndoMementoCount(), 1);
    QVERIFY(!h.editor->getUndoAction()->isEnabled());
    h.editor->undo();
    QCOMPARE(h.positionOf(p), QPointF(2, 0));
    QCOMPARE(h.editor->getUndoMementoCount(), 1);
    QCOMPARE(h.editor->getRedoMementoCount(), 29);
}

void TestUndoRedo::undoRestoresSameIdsAsNewObjects()
{
    Drawing input;
    VxGraphicsElementPoint *a = input.point(0, 0);
    input.polygon({a, input.point(10, 0), input.point(0, 10)});
    EditorHarness h;
    h.editor->setInput(input.set);

    auto *pointBefore = static_cast<VxGraphicsElementPoint *>(h.copyOf(a));
    pointBefore->setPosition(QPointF(-5, -5));
    h.editor->createMemento();
    h.editor->undo();

    const VxGraphicsElementSet current = h.display();
    auto *pointAfter = static_cast<VxGraphicsElementPoint *>(current.value(a->getId()));
    QVERIFY(pointAfter);
    QVERIFY(pointAfter != pointBefore);
    QCOMPARE(pointAfter->getId(), a->getId());
    QCOMPARE(pointAfter->getPosition(), QPointF(0, 0));
    // Every reference inside the working set points at the working set's objects.
    for (VxGraphicsElement *e : current) {
        const auto &refs = e->getReferencedElements();
        for (auto it = refs.cbegin(); it != refs.cend(); ++it)
            QCOMPARE(it.value(), current.value(it.key()));
    }
    QCOMPARE(h.lastOutput, current);
}

void TestUndoRedo::undoUndoRedoRedo()
{
    Drawing input;
    VxGraphicsElementPoint *p = input.point(0, 0);
    EditorHarness h;
    h.editor->setInput(input.set);
    auto move = [&](double x) {
        static_cast<VxGraphicsElementPoint *>(h.copyOf(p))->setPosition(QPointF(x, 0));
        h.editor->createMemento();
    };
    move(1);
    move(2);
    const int snapshots = h.editor->getUndoMementoCount();

    h.editor->undo();
    QCOMPARE(h.positionOf(p), QPointF(1, 0));
    QVERIFY(h.editor->getRedoAction()->isEnabled());
    h.editor->undo();
    QCOMPARE(h.positionOf(p), QPointF(0, 0));
    h.editor->redo();
    QCOMPARE(h.positionOf(p), QPointF(1, 0));
    QVERIFY(h.editor->getRedoAction()->isEnabled());
    h.editor->redo();
    QCOMPARE(h.positionOf(p), QPointF(2, 0));
    QCOMPARE(h.display().keys(), QList<QUuid>({p->getId()}));
    QVERIFY(!h.editor->getRedoAction()->isEnabled());
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots);
    QCOMPARE(h.editor->getRedoMementoCount(), 0);
    // The exported set follows every step.
    QCOMPARE(static_cast<VxGraphicsElementPoint *>(h.lastOutput.value(p->getId()))->getPosition(), QPointF(2, 0));
}

void TestUndoRedo::newEditClearsRedo()
{
    Drawing input;
    input.square(0, 0, 10);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.editor->hideAllElementsWrapper();
    h.editor->undo();
    QCOMPARE(h.editor->getRedoMementoCount(), 1);

    h.editor->showAllElementsWrapper();
    QCOMPARE(h.editor->getRedoMementoCount(), 0);
    QVERIFY(!h.editor->getRedoAction()->isEnabled());
    h.editor->redo(); // nothing to redo
    QVERIFY(std::all_of(h.display().cbegin(), h.display().cend(), [](VxGraphicsElement *e) { return e->isVisible(); }));
}

void TestUndoRedo::referenceWithoutTargetStaysNull()
{
    // A polygon sent without its points: its references find nothing.
    Drawing input;
    Drawing outside;
    VxGraphicsElementPolygon *polygon = input.polygon({outside.point(0, 0), outside.point(5, 0)});
    input.point(50, 50); // something else to edit
    EditorHarness h;
    h.editor->setInput(input.set);
    h.editor->hideAllElementsWrapper();
    h.editor->undo();

    VxGraphicsElement *copy = h.copyOf(polygon);
    QVERIFY(copy && copy != polygon);
    const auto &refs = copy->getReferencedElements();
    QCOMPARE(refs.size(), 2);
    for (auto it = refs.cbegin(); it != refs.cend(); ++it)
        QCOMPARE(it.value(), nullptr);
    // The outside points were never touched by the copies.
    for (VxGraphicsElement *point : outside.set)
        QCOMPARE(point->getReferencedElements().value(polygon->getId()), polygon);
}

// The user drags three selected points at once: one release, one snapshot.
void TestUndoRedo::dragOfManyPointsIsOneStep()
{
    Drawing input;
    VxGraphicsElementPolygon *square = input.square(0, 0, 100);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt(QPointF(0, 0), VxGraphicsItemPoint::Type);
    h.selectAt(QPointF(100, 0), VxGraphicsItemPoint::Type);
    h.selectAt(QPointF(100, 100), VxGraphicsItemPoint::Type);
    const int snapshots = h.editor->getUndoMementoCount();
    const int redraws = h.redraws;

    drag(h.scene, {QPointF(100, 0), QPointF(110, 5), QPointF(120, 10)});

    QCOMPARE(h.editor->getUndoMementoCount(), snapshots + 1);
    QCOMPARE(h.redraws, redraws);
    const QList<QUuid> corners = static_cast<VxGraphicsElementPolygon *>(h.copyOf(square))->getPointIds();
    auto at = [&](int i) { return static_cast<VxGraphicsElementPoint *>(h.display().value(corners[i]))->getPosition(); };
    QCOMPARE(at(0), QPointF(20, 10));
    QCOMPARE(at(1), QPointF(120, 10));
    QCOMPARE(at(2), QPointF(120, 110));
    QCOMPARE(at(3), QPointF(0, 100));

    h.editor->undo();
    QCOMPARE(at(0), QPointF(0, 0));
    QCOMPARE(at(1), QPointF(100, 0));
    QCOMPARE(at(2), QPointF(100, 100));
}

void TestUndoRedo::dragCutShortKeepsItsStep_data()
{
    QTest::addColumn<QString>("handle"); // what the user drags
    QTest::addColumn<QString>("cut");    // what happens while the button is held
    QTest::addColumn<int>("laterSteps"); // undo steps the interruption takes itself
    for (const QString handle : {"point", "origin"}) {
        QTest::addRow("%s, another layer and back", qPrintable(handle)) << handle << "full redraw" << 0;
        QTest::addRow("%s, redraw in place without an edit", qPrintable(handle)) << handle << "granularity" << 0;
        QTest::addRow("%s, mouse grab lost", qPrintable(handle)) << handle << "grab lost" << 0;
        // Changed and changed back: two publications, the first holding the drag.
        QTest::addRow("%s, point size option", qPrintable(handle)) << handle << "point size" << 1;
        QTest::addRow("%s, editor switched off", qPrintable(handle)) << handle << "off" << 1;
        QTest::addRow("%s, detection sent again", qPrintable(handle)) << handle << "input" << 1;
    }
}

// Drag one corner and let go; drag another (alone, or with a second point
// by the origin marker) and, with the button held, something deletes the
// grabbed item or takes the mouse. The second drag is one undo step of its
// own all the same: undo gives back the drawing after the first drag, redo
// the one after the second, and nothing is recorded twice. Then an ordinary
// drag of a third corner moves it by the mouse's travel (not from the
// scene's origin), as one undo step of its own.
void TestUndoRedo::dragCutShortKeepsItsStep()
{
    QFETCH(QString, handle);
    QFETCH(QString, cut);
    QFETCH(int, laterSteps);
    Drawing input;
    input.square(0, 0, 100);
    EditorHarness h;
    h.editor->setInput(input.set);

    // Through a view: the origin marker ignores the view's transformation.
    vxtest::ViewMouse mouse(h.scene, QRectF(-500, -500, 1000, 1000));
    QVERIFY(mouse.exposed());
    mouse.press(QPointF(0, 0));
    mouse.move(QPointF(-10, -5));
    mouse.release(QPointF(-20, -10));
    const QStringList afterFirst = vxstate::describe(h.display());
    const int redos = h.editor->getRedoMementoCount();

    QPointF from(100, 0);
    if (handle == "origin") {
        h.scene.clearSelection();
        h.selectAt(QPointF(100, 0), VxGraphicsItemPoint::Type);
        h.selectAt(QPointF(100, 100), VxGraphicsItemPoint::Type);
        const QList<QGraphicsItem *> origins = h.itemsOfType(VxGraphicsItemOrigin::Type);
        QCOMPARE(origins.size(), 1);
        from = origins.first()->pos();
    }
    mouse.press(from);
    QVERIFY(h.scene.mouseGrabberItem());
    const QUuid second = grabbedPoint(h);
    mouse.move(from + QPointF(15, 5));
    mouse.move(from + QPointF(30, 10));
    const QStringList afterSecond = vxstate::describe(h.display());
    QVERIFY(afterSecond != afterFirst);
    if (handle == "point") // after a drag that ended by its release
        QVERIFY(samePosition(pointPositions(h).value(second), QPointF(130, 10)));

    if (cut == "full redraw") {
        h.redrawAll();
    } else if (cut == "granularity") {
        h.editor->setSplineAsPolylinieGranularityValue(h.editor->getSplineAsPolylinieGranularityValue() + 1);
    } else if (cut == "grab lost") {
        h.scene.mouseGrabberItem()->ungrabMouse();
    } else if (cut == "point size") {
        ControllerOptions *options = ControllerOptions::instance();
        options->setDrawingPointCircleSize(options->getDrawingPointCircleSize() + 2);
        options->setDrawingPointCircleSize(options->getDrawingPointCircleSize() - 2);
    } else if (cut == "off") {
        h.editor->setActive(false);
    } else if (cut == "input") {
        h.editor->setInput(input.set);
    }
    mouse.move(from + QPointF(40, 10));
    mouse.release(from + QPointF(40, 10));
    h.editor->drawShapeMouseReleased(from + QPointF(40, 10));
    QCOMPARE(h.editor->getRedoMementoCount(), redos);

    for (int i = 0; i < laterSteps; ++i)
        h.editor->undo();
    QCOMPARE(vxstate::describe(h.display()), afterSecond);
    h.editor->undo();
    QCOMPARE(vxstate::describe(h.display()), afterFirst);
    h.editor->redo();
    QCOMPARE(vxstate::describe(h.display()), afterSecond);

    if (!h.editor->isActive())
        h.editor->setActive(true);
    const QStringList beforeThird = vxstate::describe(h.display());
    const QHash<QUuid, QPointF> positions = pointPositions(h);
    const QPointF corner(0, 100), travel(25, -15);
    mouse.press(corner);
    const QUuid id = grabbedPoint(h);
    QVERIFY(positions.contains(id));
    mouse.move(corner + travel / 2);
    mouse.move(corner + travel);
    mouse.release(corner + travel);
    h.editor->drawShapeMouseReleased(corner + travel);
    QHash<QUuid, QPointF> expected = positions;
    expected[id] = corner + travel;
    const QHash<QUuid, QPointF> landed = pointPositions(h);
    QCOMPARE(landed.size(), expected.size());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(samePosition(landed.value(it.key()), it.value()),
                 qPrintable(QString("(%1, %2) instead of (%3, %4)")
                                .arg(landed.value(it.key()).x())
                                .arg(landed.value(it.key()).y())
                                .arg(it.value().x())
                                .arg(it.value().y())));
    const QStringList afterThird = vxstate::describe(h.display());
    h.editor->undo();
    QCOMPARE(vxstate::describe(h.display()), beforeThird);
    h.editor->redo();
    QCOMPARE(vxstate::describe(h.display()), afterThird);
}

// Ctrl+Z with the button still held takes back the drag under way (the
// one before stays), and Ctrl+Y brings it back.
void TestUndoRedo::undoDuringADragTakesItBack()
{
    Drawing input;
    input.square(0, 0, 100);
    EditorHarness h;
    h.editor->setInput(input.set);
    drag(h.scene, {QPointF(0, 0), QPointF(-10, -5), QPointF(-20, -10)});
    const QStringList afterFirst = vxstate::describe(h.display());

    sendMouse(h.scene, QEvent::GraphicsSceneMousePress, QPointF(100, 0), Qt::LeftButton);
    sendMouse(h.scene, QEvent::GraphicsSceneMouseMove, QPointF(120, 10), Qt::LeftButton);
    const QStringList afterSecond = vxstate::describe(h.display());
    h.editor->undo();
    QCOMPARE(vxstate::describe(h.display()), afterFirst);
    sendMouse(h.scene, QEvent::GraphicsSceneMouseRelease, QPointF(120, 10), Qt::LeftButton);
    QCOMPARE(vxstate::describe(h.display()), afterFirst);
    QVERIFY(h.editor->getRedoAction()->isEnabled());
    h.editor->redo();
    QCOMPARE(vxstate::describe(h.display()), afterSecond);
    h.editor->undo();
    QCOMPARE(vxstate::describe(h.display()), afterFirst);
}

// With the history full, undo followed by redo must not drop the oldest
// snapshot (the plain recipe trims inside redo, before the republished
// snapshot is removed again).
void TestUndoRedo::undoRedoAtFullHistoryKeepsOldest()
{
    Drawing input;
    VxGraphicsElementPoint *p = input.point(0, 0);
    EditorHarness h;
    h.editor->setInput(input.set);
    for (int i = 1; i <= 40; ++i) {
        static_cast<VxGraphicsElementPoint *>(h.copyOf(p))->setPosition(QPointF(i, 0));
        h.editor->createMemento();
    }
    QCOMPARE(h.editor->getUndoMementoCount(), 30);
    for (int round = 0; round < 3; ++round) {
        h.editor->undo();
        h.editor->redo();
        QCOMPARE(h.editor->getUndoMementoCount(), 30);
    }
    int undos = 0;
    while (h.editor->getUndoAction()->isEnabled()) {
        h.editor->undo();
        ++undos;
    }
    QCOMPARE(undos, 29);
    QCOMPARE(h.positionOf(p), QPointF(11, 0));
}

// Off and without input, a republication publishes nothing and takes no
// snapshot: undo must then keep the snapshot it restored.
void TestUndoRedo::undoWhileOffWithoutInputKeepsHistory()
{
    EditorHarness h;
    h.editor->hideAllElementsWrapper();
    h.editor->showAllElementsWrapper();
    const int snapshots = h.editor->getUndoMementoCount();
    QCOMPARE(snapshots, 6);
    h.editor->setActive(false);
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots);

    h.editor->undo();
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots - 1);
    QCOMPARE(h.editor->getRedoMementoCount(), 1);
    h.editor->undo();
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots - 2);
    h.editor->redo();
    h.editor->redo();
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots);
    QCOMPARE(h.editor->getRedoMementoCount(), 0);

    // A later new edit still clears the redo history.
    h.editor->undo();
    h.editor->setActive(true);
    QCOMPARE(h.editor->getRedoMementoCount(), 0);
}

// An undo with nothing to undo must not leave the next edit unable to
// clear the redo history.
void TestUndoRedo::undoWithOneSnapshotOnlyDisables()
{
    QSettings(vx::kOrganisation, vx::kApplication).setValue("Drawing_1_Active", false);
    EditorHarness h;
    QCOMPARE(h.editor->getUndoMementoCount(), 1);
    h.editor->undo();
    QCOMPARE(h.editor->getUndoMementoCount(), 1);
    QVERIFY(!h.editor->getUndoAction()->isEnabled());

    h.editor->setActive(true);
    h.editor->hideAllElementsWrapper();
    h.editor->undo();
    QCOMPARE(h.editor->getRedoMementoCount(), 1);
    h.editor->undo();
    h.editor->undo(); // down to one snapshot: stops
    h.editor->showAllElementsWrapper();
    QCOMPARE(h.editor->getRedoMementoCount(), 0);
}

VX_REGISTER_TEST(TestUndoRedo)
#include "tst_undoredo.moc"
