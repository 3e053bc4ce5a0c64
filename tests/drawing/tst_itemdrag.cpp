// The drag of movable items (point, origin marker, mask corner) in a real
// view while the selection changes with the button held: each item taken
// along moves by exactly the mouse's travel from where it was when it
// started moving, the drawing's owner gets one snapshot and the mask one
// recompute; a group that would leave ±1e9 stops together.
#include <QGraphicsScene>
#include <QGraphicsView>
#include <memory>

#include "DragTravel.h"
#include "SceneDrag.h"
#include "ElementOwnerCounters.h"
#include "TestMain.h"
#include "drawing/VxGraphicsElementMaskOwner.h"
#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementSet.h"
#include "drawing/VxGraphicsItemMaskPoint.h"
#include "drawing/VxGraphicsItemOrigin.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "options/ControllerOptions.h"

namespace {

using vxtest::MementoCounter;
using vxtest::RefreshCounter;

// Three points, two mask corners and the origin marker in one scene, shown
// through a view; the elements outlive the scene.
struct Scene {
    MementoCounter owner;
    RefreshCounter maskOwner;
    VxGraphicsElementSet set;
    std::unique_ptr<QGraphicsScene> scene = std::make_unique<QGraphicsScene>();
    VxGraphicsItemOrigin *origin = nullptr;

    ~Scene()
    {
        scene.reset();
        vx::deleteElementSet(set);
    }
    void point(QPointF at)
    {
        auto *p = new VxGraphicsElementPoint(at, &owner);
        set.insert(p->getId(), p);
        p->addInteractiveItemsToScene(scene.get(), 20);
    }
    void maskCorner(QPointF at)
    {
        auto *m = new VxGraphicsElementMaskPoint(at, &maskOwner);
        set.insert(m->getId(), m);
        m->addInteractiveItemsToScene(scene.get(), 20);
    }
    void addOrigin(QPointF at)
    {
        origin = new VxGraphicsItemOrigin(&owner, at);
        origin->setZValue(25);
        scene->addItem(origin);
    }
    QGraphicsItem *at(QPointF pos, int type) const
    {
        for (QGraphicsItem *item : scene->items())
            if (item->type() == type && item->pos() == pos)
                return item;
        return nullptr;
    }
};


} // namespace

class TestItemDrag : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ControllerOptions::instance()->setDrawingPointCircleSize(6);
        ControllerOptions::instance()->setDrawingPointIgnoreTransformation(false);
    }
    void cleanup() { init(); }

    void selectionChangedWhileHeld_data();
    void selectionChangedWhileHeld();
    void groupStopsTogetherAtTheLimit_data();
    void groupStopsTogetherAtTheLimit();
};

void TestItemDrag::selectionChangedWhileHeld_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<QString>("change");
    const QList<QPair<int, QString>> handles = {{VxGraphicsItemPoint::Type, "point"},
                                                {VxGraphicsItemOrigin::Type, "origin"},
                                                {VxGraphicsItemMaskPoint::Type, "mask corner"}};
    for (const auto &[type, name] : handles)
        for (const QString change : {"select all", "invert", "deselect all", "one more point", "one more mask corner"})
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(change)) << type << change;
}

void TestItemDrag::selectionChangedWhileHeld()
{
    QFETCH(int, handle);
    QFETCH(QString, change);
    Scene s;
    s.point(QPointF(0, 0));
    s.point(QPointF(100, 0));
    s.point(QPointF(100, 100));
    s.maskCorner(QPointF(-50, -50));
    s.maskCorner(QPointF(200, 200));
    s.addOrigin(QPointF(50, 50));
    const QPointF from = handle == VxGraphicsItemPoint::Type    ? QPointF(0, 0)
                         : handle == VxGraphicsItemOrigin::Type ? QPointF(50, 50)
                                                                : QPointF(-50, -50);
    if (change == "deselect all") { // these go along until the selection is cleared
        s.at(QPointF(100, 0), VxGraphicsItemPoint::Type)->setSelected(true);
        s.at(QPointF(200, 200), VxGraphicsItemMaskPoint::Type)->setSelected(true);
        // A press on an item outside the selection would clear it.
        if (QGraphicsItem *grabbed = s.at(from, handle); grabbed->flags() & QGraphicsItem::ItemIsSelectable)
            grabbed->setSelected(true);
    }

    vxtest::ViewMouse mouse(*s.scene, QRectF(-500, -500, 1000, 1000));
    QVERIFY(mouse.exposed());
    QGraphicsView &view = mouse.view();
    mouse.press(from);
    QVERIFY(s.scene->mouseGrabberItem());
    QCOMPARE(s.scene->mouseGrabberItem()->type(), handle);

    edtest::DragTravel travel(*s.scene);
    QPointF last = vxtest::mouseAt(view, from);
    bool pointsMoved = false;
    bool maskMoved = false;
    const auto moveTo = [&](QPointF to) {
        for (QGraphicsItem *item : s.scene->items())
            if (item->isSelected() || item == s.scene->mouseGrabberItem()) {
                pointsMoved = pointsMoved || item->type() != VxGraphicsItemMaskPoint::Type;
                maskMoved = maskMoved || item->type() == VxGraphicsItemMaskPoint::Type;
            }
        travel.before();
        mouse.move(to);
        const QString problem = travel.after(vxtest::mouseAt(view, to) - last);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        last = vxtest::mouseAt(view, to);
    };
    moveTo(from + QPointF(10, 5));
    moveTo(from + QPointF(20, 10));
    const QList<QGraphicsItem *> items = s.scene->items();
    if (change == "select all") {
        for (QGraphicsItem *item : items)
            item->setSelected(true);
    } else if (change == "invert") {
        for (QGraphicsItem *item : items)
            item->setSelected(!item->isSelected());
    } else if (change == "deselect all") {
        s.scene->clearSelection();
    } else if (change == "one more point") {
        s.at(QPointF(100, 100), VxGraphicsItemPoint::Type)->setSelected(true);
    } else {
        s.at(QPointF(200, 200), VxGraphicsItemMaskPoint::Type)->setSelected(true);
    }
    QVERIFY(travel.moving() >= 1);
    moveTo(from + QPointF(35, 15));
    moveTo(from + QPointF(50, 20));
    QCOMPARE(s.owner.count, 0);
    mouse.release(from + QPointF(50, 20));

    // The elements are where their items are.
    for (QGraphicsItem *item : s.scene->items())
        if (item->type() == VxGraphicsItemPoint::Type)
            QCOMPARE(static_cast<VxGraphicsItemPoint *>(item)->getPoint()->getPosition(), item->pos());
    // One snapshot of the drawing when any of its items moved, one
    // recompute of the mask when its corners moved or one was released.
    QCOMPARE(s.owner.count, pointsMoved ? 1 : 0);
    QCOMPARE(s.maskOwner.count, maskMoved || handle == VxGraphicsItemMaskPoint::Type ? 1 : 0);
}

void TestItemDrag::groupStopsTogetherAtTheLimit_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<double>("travel"); // to the right, in scene units
    QTest::addColumn<bool>("moves");
    QTest::newRow("mask corner alone, beyond") << int(VxGraphicsItemMaskPoint::Type) << 5e8 << false;
    QTest::newRow("mask corner alone, inside") << int(VxGraphicsItemMaskPoint::Type) << 5e7 << true;
    QTest::newRow("point with a mask corner selected, beyond") << int(VxGraphicsItemPoint::Type) << 5e8 << false;
    QTest::newRow("point with a mask corner selected, inside") << int(VxGraphicsItemPoint::Type) << 5e7 << true;
    QTest::newRow("origin with a mask corner selected, beyond") << int(VxGraphicsItemOrigin::Type) << 5e8 << false;
}

// A mask corner at x = 9e8 in a view zoomed out so far that one pixel spans
// 1e7: dragged alone or with the item that has the mouse, it never goes
// past 1e9 (a picture's corner at 1.4e9 wraps in the mask's whole pixels),
// and what moves with it stops with it.
void TestItemDrag::groupStopsTogetherAtTheLimit()
{
    QFETCH(int, handle);
    QFETCH(double, travel);
    QFETCH(bool, moves);
    ControllerOptions::instance()->setDrawingPointIgnoreTransformation(true);
    Scene s;
    s.point(QPointF(0, 0));
    s.maskCorner(QPointF(9e8, 3e8));
    s.addOrigin(QPointF(-3e8, -3e8));
    vxtest::ViewMouse mouse(*s.scene, QRectF(-2e9, -2e9, 4e9, 4e9));
    mouse.zoomOut(1e-7);
    QGraphicsView &view = mouse.view();
    QVERIFY(mouse.exposed());
    QGraphicsItem *corner = s.at(QPointF(9e8, 3e8), VxGraphicsItemMaskPoint::Type);
    corner->setSelected(true);
    QGraphicsItem *grabbed = handle == VxGraphicsItemMaskPoint::Type ? corner
                             : handle == VxGraphicsItemOrigin::Type  ? static_cast<QGraphicsItem *>(s.origin)
                                                                     : s.at(QPointF(0, 0), VxGraphicsItemPoint::Type);
    // A press outside the selection would clear it.
    if (grabbed->flags() & QGraphicsItem::ItemIsSelectable)
        grabbed->setSelected(true);
    const QPointF from = grabbed->pos();
    const QPointF cornerStart = corner->pos();
    mouse.press(from);
    QCOMPARE(s.scene->mouseGrabberItem(), grabbed);
    for (int i = 1; i <= 4; ++i)
        mouse.move(from + QPointF(travel * i / 4, 0));
    mouse.release(from + QPointF(travel, 0));

    const QPointF shift = moves ? vxtest::mouseAt(view, from + QPointF(travel, 0)) - vxtest::mouseAt(view, from) : QPointF();
    QCOMPARE(corner->pos(), cornerStart + shift);
    QCOMPARE(grabbed->pos(), from + shift);
    QVERIFY(qAbs(corner->pos().x()) <= 1e9);
    QCOMPARE(s.owner.count, moves && handle != VxGraphicsItemMaskPoint::Type ? 1 : 0);
}

VX_REGISTER_TEST(TestItemDrag)
#include "tst_itemdrag.moc"
