// The commands on a large selection cost about its size, not its square:
// one traced outline of 30,000 points, wholly or half selected, deleted,
// cut, copied and pasted, counted by the entries of element lists walked
// (a per-point walk of the outline counts its length once per point), not
// by the clock; and the result checked, so that the quick road is also
// the right one. The scene's items of a deleted selection are taken from
// the end of its list, seen in Qt's own record of that list.
#include <algorithm>
#include <functional>

#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "SelectionCommandsSupport.h"
#include "TestMain.h"
#include "drawing/ElementWorkMeter.h"
#include "drawing/SceneItemDeletion.h"

using namespace edtest;

namespace {

constexpr int kPoints = 30000;
// A few walks of the outline per command; a walk per point is thousands.
constexpr double kWalksPerCommand = 20.0;

// Counts list entries walked while it lives.
struct WorkCount {
    double entries = 0;
    WorkCount()
    {
        vx::setElementWorkMeter([this](int n) { entries += n; });
    }
    ~WorkCount() { vx::setElementWorkMeter({}); }
    WorkCount(const WorkCount &) = delete;
    WorkCount &operator=(const WorkCount &) = delete;
};

// Whether the scene would search its whole list for every item it removes
// from now on: for a large deletion, its square.
bool sceneSearchesItsList(QGraphicsScene &scene) { return vx::sceneSearchesItsList(&scene); }

// A closed outline of n points on a circle, in list order.
VxGraphicsElementPolygon *outline(Drawing &input, int n)
{
    QList<VxGraphicsElementPoint *> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        points << input.point(2000 + 1500 * std::cos(a), 2000 + 1500 * std::sin(a));
    }
    return input.polygon(points);
}

// The drawing in the editor, shown in spite of its size.
void load(EditorHarness &h, const Drawing &input)
{
    ScriptedUserDialogs dialogs;
    dialogs.buttons << QMessageBox::Yes;
    h.editor->setInput(input.set);
    QVERIFY(h.waitForItems());
}

// Selects the items that pass, in one selection change, as a rubber band does.
void selectWhere(EditorHarness &h, const std::function<bool(QGraphicsItem *)> &wanted)
{
    h.waitForItems();
    {
        const QSignalBlocker blocker(&h.scene);
        for (QGraphicsItem *item : h.scene.items())
            if (wanted(item))
                item->setSelected(true);
    }
    emit h.scene.selectionChanged();
}

} // namespace

class TestSelectionWork : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    void deleteWholeOutline_data();
    void deleteWholeOutline();
    void deleteEveryOtherPoint();
    void copyAndPaste();
};

void TestSelectionWork::deleteWholeOutline_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("select all, delete point") << "deletePoint";
    QTest::newRow("select all, delete element") << "deleteElement";
    QTest::newRow("select all, cut") << "cutElement";
}

void TestSelectionWork::deleteWholeOutline()
{
    QFETCH(QString, command);
    Drawing input;
    outline(input, kPoints);
    EditorHarness h;
    load(h, input);
    h.editor->selectAllElements();
    const quint64 steps = h.editor->getSnapshotsTaken();
    WorkCount work;
    QVERIFY(QMetaObject::invokeMethod(h.editor.get(), qPrintable(command)));
    QVERIFY2(work.entries <= kWalksPerCommand * kPoints,
             qPrintable(QStringLiteral("%1 list entries walked").arg(work.entries)));
    QVERIFY(h.display().isEmpty());
    QCOMPARE(h.editor->getSnapshotsTaken(), steps + 1);
    QVERIFY(h.waitForItems());
    QCOMPARE(h.scene.items().size(), 0);
    QVERIFY(!sceneSearchesItsList(h.scene));
}

// Half an outline's points deleted: the outline stays with the other half,
// in their order.
void TestSelectionWork::deleteEveryOtherPoint()
{
    Drawing input;
    VxGraphicsElementPolygon *polygon = outline(input, kPoints);
    const QList<QUuid> ids = polygon->getPointIds();
    QSet<QUuid> odd;
    QList<QUuid> even;
    for (int i = 0; i < ids.size(); ++i) {
        if (i % 2)
            odd.insert(ids.at(i));
        else
            even.append(ids.at(i));
    }
    EditorHarness h;
    load(h, input);
    selectWhere(h, [&](QGraphicsItem *item) {
        return item->type() == VxGraphicsItemPoint::Type &&
               odd.contains(static_cast<VxGraphicsItemPoint *>(item)->getElementId());
    });
    QCOMPARE(h.selectedElementIds(), odd);

    WorkCount work;
    h.editor->deletePoint();
    QVERIFY2(work.entries <= kWalksPerCommand * kPoints,
             qPrintable(QStringLiteral("%1 list entries walked").arg(work.entries)));
    auto *left = static_cast<VxGraphicsElementPolygon *>(h.copyOf(polygon));
    QVERIFY(left);
    QCOMPARE(left->getPointIds(), even);
    QCOMPARE(left->getReferencedElements().size(), even.size());
    QCOMPARE(h.display().size(), even.size() + 1);
    for (const QUuid &id : even) {
        const VxGraphicsElement *point = h.display().value(id, nullptr);
        QVERIFY(point);
        QCOMPARE(point->getReferencedElementIds(), QList<QUuid>{polygon->getId()});
    }
}

// The whole outline copied and pasted: a second outline of fresh points in
// the same order, 20 units up and to the left, that shares nothing.
void TestSelectionWork::copyAndPaste()
{
    Drawing input;
    VxGraphicsElementPolygon *polygon = outline(input, kPoints);
    EditorHarness h;
    load(h, input);
    h.editor->selectAllElements();
    {
        WorkCount work;
        h.editor->copyElement();
        QVERIFY2(work.entries <= kWalksPerCommand * kPoints,
                 qPrintable(QStringLiteral("copy: %1 list entries walked").arg(work.entries)));
    }
    const VxGraphicsElementSet before = h.display();
    QVERIFY(h.waitForItems());
    QList<QGraphicsItem *> itemsBefore = h.scene.items();
    // The selection's marker comes and goes.
    itemsBefore.erase(std::remove_if(itemsBefore.begin(), itemsBefore.end(),
                                     [](QGraphicsItem *item) { return item->type() == VxGraphicsItemOrigin::Type; }),
                      itemsBefore.end());
    {
        WorkCount work;
        h.editor->pasteElement();
        QVERIFY2(work.entries <= kWalksPerCommand * kPoints,
                 qPrintable(QStringLiteral("paste: %1 list entries walked").arg(work.entries)));
    }
    const VxGraphicsElementSet after = h.display();
    QCOMPARE(after.size(), 2 * before.size());
    VxGraphicsElementPolygon *pasted = nullptr;
    for (VxGraphicsElement *e : after)
        if (e->getElementType() == VxGraphicsElement::PolygonType && e->getId() != polygon->getId())
            pasted = static_cast<VxGraphicsElementPolygon *>(e);
    QVERIFY(pasted);
    const QList<QUuid> sourceIds = polygon->getPointIds();
    const QList<QUuid> pastedIds = pasted->getPointIds();
    QCOMPARE(pastedIds.size(), kPoints);
    QCOMPARE(pasted->getReferencedElements().size(), kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const QUuid &id = pastedIds.at(i);
        QVERIFY(!before.contains(id));
        QCOMPARE(pasted->getReferencedElements().value(id, nullptr), after.value(id, nullptr));
        QCOMPARE(after.value(id)->getReferencedElementIds(), QList<QUuid>{pasted->getId()});
        QCOMPARE(positionIn(after, id), positionIn(before, sourceIds.at(i)) - QPointF(20, 20));
    }
    // The source outline kept its own points, and its items: copying
    // changed nothing of it, so the paste only adds.
    QCOMPARE(static_cast<VxGraphicsElementPolygon *>(h.copyOf(polygon))->getPointIds(), sourceIds);
    QVERIFY(h.waitForItems());
    const QList<QGraphicsItem *> itemsAfter = h.scene.items();
    const QSet<QGraphicsItem *> nowThere(itemsAfter.cbegin(), itemsAfter.cend());
    int remade = 0;
    for (QGraphicsItem *item : itemsBefore)
        remade += nowThere.contains(item) ? 0 : 1;
    QCOMPARE(remade, 0);

    // Undone, the pasted items go and the scene is left ready to take the
    // next ones from the end of its list.
    h.editor->undo();
    QVERIFY(h.waitForItems());
    QCOMPARE(h.display().size(), before.size());
    QVERIFY(!sceneSearchesItsList(h.scene));
}

VX_REGISTER_TEST(TestSelectionWork)
#include "tst_selectionwork.moc"
