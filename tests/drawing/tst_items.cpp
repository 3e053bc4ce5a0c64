// Scene items: type numbers and flags, the drag contract of the point, mask
// and origin items, the right-button rule, hover pens and tool tips, the
// highlight colour, the items following their points at paint, the arc's
// double click and the edges' release position. Driven in scene coordinates.
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <memory>

#include "SceneDrag.h"
#include "ElementOwnerCounters.h"
#include "TestMain.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementMaskOwner.h"
#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementMaskPolygon.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementSet.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "drawing/VxGraphicsItemArc.h"
#include "drawing/VxGraphicsItemCircle.h"
#include "drawing/VxGraphicsItemEdge.h"
#include "drawing/VxGraphicsItemInactivePoint.h"
#include "drawing/VxGraphicsItemLine.h"
#include "drawing/VxGraphicsItemMaskPoint.h"
#include "drawing/VxGraphicsItemMaskPolygonLine.h"
#include "drawing/VxGraphicsItemOrigin.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "drawing/VxGraphicsItemPolygonLine.h"
#include "drawing/VxGraphicsItemSpline.h"
#include "drawing/VxGraphicsItemSplineLine.h"
#include "options/ControllerOptions.h"

namespace {

using vxtest::MementoCounter;
using vxtest::RefreshCounter;

// One drawing of every kind, freed with the set helper; its scene is
// destroyed first.
struct Drawing {
    // Holds every element made through add, so the destructor can free them all with
    // vx::deleteElementSet; each test declares its Drawing before its QGraphicsScene, so reverse
    // declaration order destroys the scene and its items before the elements they show.
    VxGraphicsElementSet set;
    // Owner of every point made by point(); tests read its count as the number of snapshots that
    // drags have asked for.
    MementoCounter owner;
    // Owner of every mask point made by maskPoint(); maskPointRelease reads its count as the
    // number of releases the corner items reported.
    RefreshCounter maskOwner;
    ~Drawing() { vx::deleteElementSet(set); }

    // Registers the element under its own id and returns the same pointer with its full type, so a
    // test can chain d.add(new ...)->addInteractiveItemsToScene(...).
    template <typename T> T *add(T *e)
    {
        set.insert(e->getId(), e);
        return e;
    }
    VxGraphicsElementPoint *point(double x, double y) { return add(new VxGraphicsElementPoint(QPointF(x, y), &owner)); }
    VxGraphicsElementMaskPoint *maskPoint(double x, double y)
    {
        return add(new VxGraphicsElementMaskPoint(QPointF(x, y), &maskOwner));
    }
};

// Picks items by comparing type() with T::Type and then static_casts, so it depends on each item
// class answering a type number of its own. Ascending order is stacking order, bottom first; with
// equal z values the item inserted first comes first, which is what first() and at(0)/at(1) in the
// tests rely on.
template <typename T> QList<T *> itemsOfType(QGraphicsScene &scene)
{
    QList<T *> found;
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder))
        if (item->type() == T::Type)
            found << static_cast<T *>(item);
    return found;
}

// Builds one mouse event at pos and sends it to the scene, so the scene's own hit testing and
// grabber logic choose the receiving item. No view exists here, so the screen position is only the
// rounded scene position.
void sendMouse(QGraphicsScene &scene, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    event.setLastScenePos(pos);
    // A move reports no changed button, only the held one in buttons(); a release reports its
    // button but no held buttons, the same split Qt uses for real input.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    event.setModifiers(modifiers);
    QCoreApplication::sendEvent(&scene, &event);
}

// A release straight to an item, as after a drag that setPos stood in for.
void releaseOn(QGraphicsScene &scene, QGraphicsItem *item, Qt::MouseButton button)
{
    // Goes straight to the item and skips the scene's dispatch, so the item gets a release even
    // when it never saw a press; buttons() stays empty.
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseRelease);
    event.setScenePos(item->scenePos());
    event.setButton(button);
    scene.sendEvent(item, &event);
}

// Press and release at the same spot with no move between them, so an item that only snapshots
// after a move must record nothing.
void click(QGraphicsScene &scene, QPointF pos, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(scene, QEvent::GraphicsSceneMousePress, pos, button, modifiers);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, pos, button, modifiers);
}

// Left press at the first point, one move for each later point, then a release at the last point;
// the final position is therefore sent twice, once as a move and once as the release.
void drag(QGraphicsScene &scene, const QVector<QPointF> &path)
{
    sendMouse(scene, QEvent::GraphicsSceneMousePress, path.first(), Qt::LeftButton);
    for (int i = 1; i < path.size(); ++i)
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, path[i], Qt::LeftButton);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, path.last(), Qt::LeftButton);
}

// Hands the path to the shared vxtest helper with a fixed rectangle from -500 to 500 on both axes;
// maskPointRelease and originMemento drag through it rather than through sendMouse.
void dragInView(QGraphicsScene &scene, const QVector<QPointF> &path)
{
    vxtest::dragInView(scene, path, QRectF(-500, -500, 1000, 1000));
}

// Sent directly to the item with no position, so it only exercises the item's hover enter and
// leave handlers, not the scene's hover tracking.
void hover(QGraphicsScene &scene, QGraphicsItem *item, bool enter)
{
    QGraphicsSceneHoverEvent event(enter ? QEvent::GraphicsSceneHoverEnter : QEvent::GraphicsSceneHoverLeave);
    scene.sendEvent(item, &event);
}

// Both button and buttons carry the same button, so the item can test either one; it goes straight
// to the item with no preceding press.
void doubleClick(QGraphicsScene &scene, QGraphicsItem *item, Qt::MouseButton button)
{
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
    event.setButton(button);
    event.setButtons(button);
    scene.sendEvent(item, &event);
}

// Paints the scene, which refreshes the items' geometry.
void render(QGraphicsScene &scene)
{
    // The image is discarded; painting is only done for its side effect on item geometry. The
    // empty target rectangle means the whole 200 by 200 image, so the 400 by 400 scene area
    // starting at (-100, -100) is drawn at half size.
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(), QRectF(-100, -100, 400, 400));
}

// Uses a fixed absolute tolerance of 1e-6 on each axis, for arc and spline path points that come
// out of floating-point arithmetic rather than being copied from the input.
bool fuzzyEqual(QPointF a, QPointF b) { return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6; }

// Opaque red, the element colour most tests pass; selectedItemsLookAsQtDrawsThem also compares a
// line's shown pen against it to tell plain from highlighted.
const QColor kRed(255, 0, 0, 255);

} // namespace

// Qt Test calls init before and cleanup after each slot, and runs each slot once for every row its
// _data slot adds.
class TestItems : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typesAndFlags_data();
    void typesAndFlags();
    void pointDragContract();
    void pointDraggedWithTheMouse();
    void dragEndsWithOneSnapshot_data();
    void dragEndsWithOneSnapshot();
    void rightButtonRule_data();
    void rightButtonRule();
    void pointHoverAndSelectionPens();
    void pointOptions_data();
    void pointOptions();
    void inactivePoint();
    void maskPointRelease();
    void originMemento();
    void highlightColor_data();
    void highlightColor();
    void toolTips_data();
    void toolTips();
    void selectionPens();
    void splineEdgePens();
    void selectedItemsLookAsQtDrawsThem_data();
    void selectedItemsLookAsQtDrawsThem();
    void itemsFollowTheirPoints();
    void reboundEdgeFollowsItsNewPoints();
    void arcDoubleClick();
    void edgeClickStoresReleasePosition();
    void splineCurveItem();
    void outlinesMatchTheStroke_data();
    void outlinesMatchTheStroke();
};

// Empties the settings store and then writes the four point options, so every test starts with
// size 6 markers that follow the view's transformation, whatever an earlier test set.
void TestItems::init()
{
    vxtest::clearSettingsStore();
    ControllerOptions *options = ControllerOptions::instance();
    options->setDrawingPointCircleSize(6);
    options->setDrawingPointIgnoreTransformation(false);
    options->setDetectPointCircleSize(6);
    options->setDetectPointIgnoreTransformation(false);
}

// Resetting again after each slot keeps the option changes of pointOptions, inactivePoint and
// outlinesMatchTheStroke from reaching whatever runs next.
void TestItems::cleanup() { init(); }

// One row per item type number with the flags it must carry and whether it derives from
// VxGraphicsItem; the origin, inactive point and spline curve are the rows expected not to.
void TestItems::typesAndFlags_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("isVxItem");
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<bool>("movable");
    QTest::addColumn<bool>("ignoresTransformations");
    QTest::newRow("origin") << 100 << false << false << true << true;
    QTest::newRow("point") << 105 << true << true << true << false;
    QTest::newRow("inactive point") << 106 << false << false << false << false;
    QTest::newRow("line") << 107 << true << true << false << false;
    QTest::newRow("polygon edge") << 108 << true << true << false << false;
    QTest::newRow("spline curve") << 109 << false << false << false << false;
    QTest::newRow("spline edge") << 110 << true << true << false << false;
    QTest::newRow("mask point") << 111 << true << true << true << true;
    QTest::newRow("mask polygon edge") << 112 << true << false << false << false;
    QTest::newRow("circle") << 113 << true << true << false << false;
    QTest::newRow("arc") << 114 << true << true << false << false;
}

// All the elements of the table are drawn into one scene and the row picks an item of its type
// from there. shown records which element produced each VxGraphicsItem type, so getElementId can
// be checked against it.
void TestItems::typesAndFlags()
{
    QFETCH(int, type);
    QFETCH(bool, isVxItem);
    QFETCH(bool, selectable);
    QFETCH(bool, movable);
    QFETCH(bool, ignoresTransformations);
    Drawing d;
    auto *a = d.point(0, 0);
    auto *b = d.point(10, 0);
    auto *c = d.point(0, 10);
    auto *ma = d.maskPoint(0, 0);
    auto *mb = d.maskPoint(10, 0);
    QGraphicsScene scene;
    QHash<int, QUuid> shown;
    const auto draw = [&](VxGraphicsElement *e, bool interactive = true) {
        // Interactive items are the editable ones; the static call is used once, below, to get the
        // inactive point.
        interactive ? e->addInteractiveItemsToScene(&scene, 0) : e->addStaticItemsToScene(&scene, 0);
        return e->getId();
    };
    shown[105] = draw(a);
    // The static items of point a give the inactive point, type 106, which is not a VxGraphicsItem
    // and so is left out of shown.
    draw(a, false);
    shown[107] = draw(d.add(new VxGraphicsElementLine(a, b, true, kRed, 1, QString(), QString())));
    shown[108] = draw(d.add(new VxGraphicsElementPolygon({a, b, c}, true, kRed, 1, false, QString(), QString())));
    shown[110] = draw(d.add(new VxGraphicsElementSpline({a, b, c}, true, kRed, 1, false, QString(), QString())));
    shown[111] = draw(ma);
    shown[112] = draw(d.add(new VxGraphicsElementMaskPolygon({ma, mb}, true, kRed, 1)));
    shown[113] = draw(d.add(new VxGraphicsElementCircle(a, 5, true, kRed, 1, QString(), QString())));
    shown[114] = draw(d.add(new VxGraphicsElementArc(a, b, c, 5, false, true, kRed, 1, QString(), QString())));
    // The origin marker is not made by an element; it is added directly and reports to the
    // drawing's owner counter.
    scene.addItem(new VxGraphicsItemOrigin(&d.owner, QPointF(5, 5)));

    QGraphicsItem *item = nullptr;
    // When several items share a type, as the polygon's three edges do, the last one in scene
    // order is the one checked, so the row's flags must hold for every item of that type.
    for (QGraphicsItem *candidate : scene.items())
        if (candidate->type() == type)
            item = candidate;
    QVERIFY(item);
    QCOMPARE(item->flags().testFlag(QGraphicsItem::ItemIsSelectable), selectable);
    QCOMPARE(item->flags().testFlag(QGraphicsItem::ItemIsMovable), movable);
    QCOMPARE(item->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations), ignoresTransformations);
    // dynamic_cast is what separates the VxGraphicsItem subclasses from the helper items in the
    // table; a static_cast here would accept both.
    auto *vxItem = dynamic_cast<VxGraphicsItem *>(item);
    QCOMPARE(vxItem != nullptr, isVxItem);
    if (vxItem)
        QCOMPARE(vxItem->getElementId(), shown.value(type));
    // The three line-like editor items answer the edge accessors alike.
    if (type == 107 || type == 108 || type == 110) {
        // The static_cast is only valid because 107, 108 and 110 are all edge items.
        auto *edge = static_cast<VxGraphicsItemEdge *>(item);
        QVERIFY(!edge->getFirstPointId().isNull());
        QVERIFY(edge->getFirstPoint() != nullptr);
    }
}

// The point item sits 3 above the z value passed to addInteractiveItemsToScene: 20 gives 23.
void TestItems::pointDragContract()
{
    Drawing d;
    auto *p = d.point(10, 10);
    QGraphicsScene scene;
    p->addInteractiveItemsToScene(&scene, 20);
    auto *item = itemsOfType<VxGraphicsItemPoint>(scene).first();
    QCOMPARE(item->pos(), QPointF(10, 10));
    QCOMPARE(item->zValue(), 23.0);
    QList<QPointF> published;
    // The expected list checked below starts with (0, 0), so subscribing yields (0, 0) first
    // rather than the item's (10, 10), then one value for each setPos.
    item->getObservablePosition().subscribe([&](const QPointF &pos) { published << pos; });

    // Moves by a command (setPos) move the point but are no drag.
    item->setPos(20, 10);
    item->setPos(30, 10);
    // The element follows each setPos at once; no release is needed for that.
    QCOMPARE(p->getPosition(), QPointF(30, 10));
    // A release with no drag behind it asks the owner for nothing.
    releaseOn(scene, item, Qt::LeftButton);
    QCOMPARE(published, (QList<QPointF>{{0, 0}, {20, 10}, {30, 10}}));
    QCOMPARE(d.owner.count, 0);
    // A press and release with no move between them is not a drag either.
    click(scene, QPointF(30, 10));
    QCOMPARE(d.owner.count, 0);

    // A drag records once, at the release, not before.
    sendMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(30, 10), Qt::LeftButton);
    sendMouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(35, 10), Qt::LeftButton);
    sendMouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(40, 10), Qt::LeftButton);
    // During the drag the element already holds the item's position, moved by the travel of (10,
    // 0) from (30, 10); only the snapshot waits for the release.
    QCOMPARE(p->getPosition(), QPointF(40, 10));
    QCOMPARE(d.owner.count, 0);
    // A right release while the left button is held ends nothing.
    releaseOn(scene, item, Qt::RightButton);
    QCOMPARE(d.owner.count, 0);
    // This left release ends the drag: the last published position is the final one and the owner
    // is asked exactly once.
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(40, 10), Qt::LeftButton);
    QCOMPARE(published.last(), QPointF(40, 10));
    QCOMPARE(d.owner.count, 1);
    // A point without owner ends its drag quietly.
    p->setOwner(nullptr);
    // The element still follows the drag; the count stays at 1 because the point no longer reports
    // to d.owner.
    drag(scene, {QPointF(40, 10), QPointF(50, 10)});
    QCOMPARE(p->getPosition(), QPointF(50, 10));
    QCOMPARE(d.owner.count, 1);
}

// Seven ways to end a drag for each of the two kinds, each expecting one snapshot, plus a row per
// kind where the item is pressed and deleted without moving and expects none. Seven more rows drag
// a mask corner next, giving 23 rows in all.
void TestItems::dragEndsWithOneSnapshot_data()
{
    QTest::addColumn<int>("itemType");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("snapshots");
    QTest::addColumn<int>("nextType"); // the item dragged next
    const QList<QPair<int, QString>> kinds = {{VxGraphicsItemPoint::Type, "point"},
                                              {VxGraphicsItemOrigin::Type, "origin"}};
    // Each string must match one of the branches in dragEndsWithOneSnapshot exactly; an unknown
    // string takes no branch and leaves the drag running.
    const QStringList ends = {"release",       "grab taken by another item",
                              "grab given up", "taken out of the scene",
                              "deleted",       "scene cleared",
                              "new press after a lost release"};
    for (const auto &kind : kinds) {
        for (const QString &end : ends)
            QTest::addRow("%s, %s", qPrintable(kind.second), qPrintable(end))
                << kind.first << end << true << 1 << kind.first;
        QTest::addRow("%s, deleted after a press without a move", qPrintable(kind.second))
            << kind.first << "deleted" << false << 0 << kind.first;
    }
    // The mask's corners are dragged in the same scene (another layer).
    for (const QString &end : ends)
        QTest::addRow("point, %s, then a mask corner", qPrintable(end))
            << int(VxGraphicsItemPoint::Type) << end << true << 1 << int(VxGraphicsItemMaskPoint::Type);
}

// However a drag of a point or of the origin marker ends, it asks its owner
// for exactly one snapshot when it moved, and none when it did not; and the
// next drag (another item of the same kind) moves by the mouse's travel,
// not from the scene's origin.
void TestItems::dragEndsWithOneSnapshot()
{
    QFETCH(int, itemType);
    QFETCH(QString, end);
    QFETCH(bool, moved);
    QFETCH(int, snapshots);
    QFETCH(int, nextType);
    // The item dragged second reports here, so its snapshot cannot be mistaken for one from the
    // first drag in d.owner.
    MementoCounter nextOwner;
    Drawing d;
    // The scene lives in a unique_ptr so it can be destroyed on purpose at the end while the
    // Drawing is still alive, which shows that tearing down the scene adds no snapshot.
    auto scene = std::make_unique<QGraphicsScene>();
    QGraphicsItem *item = nullptr;
    if (itemType == VxGraphicsItemPoint::Type) {
        d.point(10, 10)->addInteractiveItemsToScene(scene.get(), 20);
        item = itemsOfType<VxGraphicsItemPoint>(*scene).first();
    } else {
        // The origin marker takes d.owner directly, so both kinds report to the same counter that
        // snapshots compares against.
        item = new VxGraphicsItemOrigin(&d.owner, QPointF(10, 10));
        scene->addItem(item);
    }
    // A movable rectangle far from the dragged item, used only to take the mouse grab away from
    // it.
    auto *other = scene->addRect(QRectF(200, 200, 10, 10));
    other->setFlag(QGraphicsItem::ItemIsMovable);
    {
        vxtest::ViewMouse mouse(*scene, QRectF(-500, -500, 1000, 1000));
        // Without an exposed view the mouse helper would have nothing to send input through, and
        // every later check would test nothing.
        QVERIFY(mouse.exposed());
        mouse.press(QPointF(10, 10));
        QCOMPARE(scene->mouseGrabberItem(), item);
        if (moved) {
            // The item starts at (10, 10) and the pointer travels (20, 10) from the press, so it
            // ends at (30, 20).
            mouse.move(QPointF(20, 15));
            mouse.move(QPointF(30, 20));
            QCOMPARE(item->pos(), QPointF(30, 20));
        }
        QCOMPARE(d.owner.count, 0);

        if (end == "release") {
            mouse.release(QPointF(30, 20));
        } else if (end == "grab taken by another item") {
            // An explicit grab by another item takes the grab away from the dragged one without
            // any release reaching it.
            other->grabMouse();
        } else if (end == "grab given up") {
            item->ungrabMouse();
        } else if (end == "taken out of the scene") {
            // Removing the item from the scene also ends its grab; the item survives and is
            // deleted at the end of the test.
            scene->removeItem(item);
        } else if (end == "deleted") {
            delete item;
            item = nullptr;
        } else if (end == "scene cleared") {
            scene->clear();
            item = nullptr;
        } else if (end == "new press after a lost release") {
            // The release went to a menu; the next press reaches the grabber first.
            mouse.press(QPointF(30, 20));
        }
        // At this point the drag has ended in the row's way, and it must have asked for exactly
        // the row's number of snapshots.
        QCOMPARE(d.owner.count, snapshots);
        // The release that follows (to whom it may reach) ends nothing more.
        mouse.release(QPointF(30, 20));
        QCOMPARE(d.owner.count, snapshots);

        // An explicit grab outlives the release.
        if (QGraphicsItem *grabber = scene->mouseGrabberItem())
            grabber->ungrabMouse();
        // The next item is made at (100, 60), away from where the first drag ended.
        QGraphicsItem *next = nullptr;
        if (nextType == VxGraphicsItemPoint::Type) {
            // scene->items at a point returns the topmost item first, and value(0) yields null if
            // nothing is there, which the QVERIFY below catches.
            d.add(new VxGraphicsElementPoint(QPointF(100, 60), &nextOwner))->addInteractiveItemsToScene(scene.get(), 20);
            next = scene->items(QPointF(100, 60)).value(0);
        } else if (nextType == VxGraphicsItemMaskPoint::Type) {
            d.maskPoint(100, 60)->addInteractiveItemsToScene(scene.get(), 20);
            next = scene->items(QPointF(100, 60)).value(0);
        } else {
            next = new VxGraphicsItemOrigin(&nextOwner, QPointF(100, 60));
            scene->addItem(next);
        }
        QVERIFY(next && next->type() == nextType);
        // The pointer travels (25, 15) from (100, 60), so a drag that measures from its own press
        // ends at (125, 75).
        mouse.press(QPointF(100, 60));
        mouse.move(QPointF(110, 65));
        mouse.move(QPointF(125, 75));
        QCOMPARE(next->pos(), QPointF(125, 75));
        mouse.release(QPointF(125, 75));
        // A point or origin reports to nextOwner and a mask corner to d.maskOwner; only one of
        // them can be non-zero, so their sum must be exactly one.
        QCOMPARE(nextOwner.count + d.maskOwner.count, 1);
    }
    // An item still in the scene is deleted with it; one that was only removed from the scene is
    // no longer the scene's to free, so the test deletes it.
    if (item && !item->scene())
        delete item;
    // Destroying the scene with its items still in it must leave the count unchanged.
    scene.reset();
    QCOMPARE(d.owner.count, snapshots);
}

void TestItems::pointDraggedWithTheMouse()
{
    // A real drag of two selected points moves both elements and ends with
    // one snapshot (the grabbed item's); the line on them follows at its next paint.
    Drawing d;
    // The drag below grabs the item of a; b's item moves only because it is selected too.
    auto *a = d.point(10, 10);
    auto *b = d.point(50, 10);
    auto *line = d.add(new VxGraphicsElementLine(a, b, true, kRed, 1, QString(), QString()));
    QGraphicsScene scene;
    for (VxGraphicsElement *e : {static_cast<VxGraphicsElement *>(a), static_cast<VxGraphicsElement *>(b),
                                 static_cast<VxGraphicsElement *>(line)})
        e->addInteractiveItemsToScene(&scene, 20);
    const auto points = itemsOfType<VxGraphicsItemPoint>(scene);
    for (auto *item : points)
        item->setSelected(true);
    // The pointer travels (10, 4): a goes from (10, 10) to (20, 14) and b from (50, 10) to (60,
    // 14). Only the grabbed item asks for a snapshot, so the count is 1 and not 2.
    drag(scene, {QPointF(10, 10), QPointF(15, 12), QPointF(20, 14)});
    QCOMPARE(a->getPosition(), QPointF(20, 14));
    QCOMPARE(b->getPosition(), QPointF(60, 14));
    QCOMPARE(d.owner.count, 1);
    // The line item picks up the moved points only when it is painted, not when they move.
    render(scene);
    QCOMPARE(itemsOfType<VxGraphicsItemLine>(scene).first()->line(), QLineF(20, 14, 60, 14));
}

// A right click selects the item under the pointer; only Ctrl on its own keeps the earlier
// selection, and Ctrl+Shift behaves like no modifier.
void TestItems::rightButtonRule_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("firstStaysSelected");
    for (const QString kind : {"point", "line"}) {
        QTest::newRow(qPrintable(kind + ", no modifier")) << kind << int(Qt::NoModifier) << false;
        QTest::newRow(qPrintable(kind + ", Ctrl")) << kind << int(Qt::ControlModifier) << true;
        QTest::newRow(qPrintable(kind + ", Ctrl+Shift")) << kind << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    }
}

// Two items of the same kind, the first already selected; after a right click on the second, the
// second is always selected and the first only keeps its selection with Ctrl alone.
void TestItems::rightButtonRule()
{
    QFETCH(QString, kind);
    QFETCH(int, modifiers);
    QFETCH(bool, firstStaysSelected);
    Drawing d;
    auto *a = d.point(0, 0);
    auto *b = d.point(100, 0);
    auto *c = d.point(100, 100);
    QGraphicsScene scene;
    QGraphicsItem *first = nullptr;
    QGraphicsItem *second = nullptr;
    QPointF target;
    if (kind == "point") {
        a->addInteractiveItemsToScene(&scene, 0);
        b->addInteractiveItemsToScene(&scene, 0);
        first = itemsOfType<VxGraphicsItemPoint>(scene).at(0);
        second = itemsOfType<VxGraphicsItemPoint>(scene).at(1);
        target = second->pos();
    } else {
        d.add(new VxGraphicsElementLine(a, b, true, kRed, 3, QString(), QString()))->addInteractiveItemsToScene(&scene, 0);
        d.add(new VxGraphicsElementLine(b, c, true, kRed, 3, QString(), QString()))->addInteractiveItemsToScene(&scene, 0);
        for (auto *line : itemsOfType<VxGraphicsItemLine>(scene))
            (line->getFirstPoint() == a ? first : second) = line;
        // (100, 50) is the middle of the vertical line from b to c and lies on no other item.
        target = QPointF(100, 50);
    }
    first->setSelected(true);
    click(scene, target, Qt::RightButton, Qt::KeyboardModifiers(modifiers));
    QVERIFY(second->isSelected());
    QCOMPARE(first->isSelected(), firstStaysSelected);
}

void TestItems::pointHoverAndSelectionPens()
{
    Drawing d;
    auto *a = d.point(0, 0);
    auto *b = d.point(10, 0);
    auto *c = d.point(0, 10);
    // The polygon is never put in the scene; it exists only so that a is used by one element,
    // which the tool tip reports.
    d.add(new VxGraphicsElementPolygon({a, b, c}, true, kRed, 1, false, QString(), QString()));
    QGraphicsScene scene;
    a->addInteractiveItemsToScene(&scene, 0);
    auto *item = itemsOfType<VxGraphicsItemPoint>(scene).first();
    const QColor normal(0, 75, 73, 200);
    const QColor highlight(226, 0, 116, 120);
    QCOMPARE(item->pen().color(), normal);
    QCOMPARE(item->brush().color(), QColor(200, 200, 210, 120));

    // Hovering changes the pen itself, fills in the tool tip and sets the pointing hand cursor.
    hover(scene, item, true);
    QCOMPARE(item->pen().color(), highlight);
    QCOMPARE(item->toolTip(), QString("Type: Point\nReferenced Elements: 1"));
    QCOMPARE(item->cursor().shape(), Qt::PointingHandCursor);
    hover(scene, item, false);
    QCOMPARE(item->pen().color(), normal);
    QCOMPARE(item->cursor().shape(), Qt::PointingHandCursor); // never reset

    // Selection shows the highlight without changing the item's own pen.
    item->setSelected(true);
    // Selection is shown through shownPen, while pen stays at the plain colour.
    QCOMPARE(item->shownPen().color(), highlight);
    QCOMPARE(item->pen().color(), normal);
    // Entering and leaving a hover while selected must not drop the selection highlight.
    hover(scene, item, true);
    hover(scene, item, false);
    QCOMPARE(item->shownPen().color(), highlight);
    item->setSelected(false);
    QCOMPARE(item->shownPen().color(), normal);
    QCOMPARE(item->pen().color(), normal);
}

// The marker rectangle is centred on the item's position with a side equal to the option, so 11
// gives -5.5 to 5.5 and 0 gives an empty rectangle. screenScale is 1 when the marker ignores
// transformations and 4 when it follows the view's zoom.
void TestItems::pointOptions_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("ignoreTransformations");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("screenScale"); // the marker's scale on screen in a view zoomed 4 times
    QTest::newRow("size 6, static") << 6 << false << QRectF(-3, -3, 6, 6) << 4.0;
    QTest::newRow("size 6, dynamic") << 6 << true << QRectF(-3, -3, 6, 6) << 1.0;
    QTest::newRow("size 11") << 11 << false << QRectF(-5.5, -5.5, 11, 11) << 4.0;
    QTest::newRow("size 0") << 0 << true << QRectF(0, 0, 0, 0) << 1.0;
}

void TestItems::pointOptions()
{
    QFETCH(int, size);
    QFETCH(bool, ignoreTransformations);
    QFETCH(QRectF, rect);
    QFETCH(double, screenScale);
    // Options are read when the item is made, so they must be set before the point is drawn.
    ControllerOptions::instance()->setDrawingPointCircleSize(size);
    ControllerOptions::instance()->setDrawingPointIgnoreTransformation(ignoreTransformations);
    Drawing d;
    QGraphicsScene scene;
    d.point(10, 10)->addInteractiveItemsToScene(&scene, 0);
    auto *item = itemsOfType<VxGraphicsItemPoint>(scene).first();
    QCOMPARE(item->rect(), rect);
    QGraphicsView view(&scene);
    view.scale(4, 4);
    // m11 is the horizontal scale from item to viewport coordinates, so it shows whether the
    // view's 4x zoom reaches the marker.
    QCOMPARE(item->deviceTransform(view.viewportTransform()).m11(), screenScale);
}

// The inactive point takes its size and transformation flag from the detect options; a size of 8
// gives a rectangle from -4 to 4.
void TestItems::inactivePoint()
{
    ControllerOptions::instance()->setDetectPointCircleSize(8);
    ControllerOptions::instance()->setDetectPointIgnoreTransformation(true);
    ControllerOptions::instance()->setDrawingPointCircleSize(20); // not read here
    Drawing d;
    QGraphicsScene scene;
    d.point(3, 4)->addStaticItemsToScene(&scene, 20);
    auto *item = itemsOfType<VxGraphicsItemInactivePoint>(scene).first();
    QCOMPARE(item->pos(), QPointF(3, 4));
    // Like the editable point, the inactive point sits 3 above the layer value: 20 gives 23.
    QCOMPARE(item->zValue(), 23.0);
    QCOMPARE(item->rect(), QRectF(-4, -4, 8, 8));
    QVERIFY(item->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
    QCOMPARE(item->pen().color(), QColor(0, 75, 73, 200));
    QCOMPARE(item->pen().style(), Qt::DashLine);
    QVERIFY(item->pen().isCosmetic());
    QCOMPARE(item->brush().color(), QColor(200, 200, 210, 120));
    QVERIFY(item->toolTip().isEmpty());
    // A click on the inactive point selects nothing, matching the flags checked in typesAndFlags.
    click(scene, QPointF(3, 4));
    QVERIFY(scene.selectedItems().isEmpty());
}

// The mask corner sits 20 above the layer value (40 for 20), and its rectangle is 10 wide although
// init leaves the drawing option at 6.
void TestItems::maskPointRelease()
{
    Drawing d;
    auto *corner = d.maskPoint(10, 10);
    QGraphicsScene scene;
    corner->addInteractiveItemsToScene(&scene, 20);
    auto *item = itemsOfType<VxGraphicsItemMaskPoint>(scene).first();
    QCOMPARE(item->zValue(), 40.0);
    QCOMPARE(item->rect(), QRectF(-5, -5, 10, 10));
    QCOMPARE(item->pen().color(), QColor(222, 211, 0, 200));
    QCOMPARE(item->pen().widthF(), 3.0);
    QCOMPARE(item->pen().capStyle(), Qt::RoundCap);
    QCOMPARE(item->pen().joinStyle(), Qt::RoundJoin);

    // Every release recomputes, moved or not and for any button.
    click(scene, QPointF(10, 10));
    // Unlike the point item, the mask corner changes its own pen on selection, not just a shown
    // pen.
    QCOMPARE(d.maskOwner.count, 1);
    QVERIFY(item->isSelected());
    QCOMPARE(item->pen().color(), QColor(226, 0, 116, 120));
    // A right click releases too and is counted, so the count only depends on the number of
    // releases.
    click(scene, QPointF(10, 10), Qt::RightButton);
    QCOMPARE(d.maskOwner.count, 2);
    // The drag ends at (30, 20) with a single release, so the count rises by exactly one.
    dragInView(scene, {QPointF(10, 10), QPointF(20, 15), QPointF(30, 20)});
    QCOMPARE(corner->getPosition(), QPointF(30, 20));
    QCOMPARE(d.maskOwner.count, 3);
    // Deselecting restores the corner's plain pen.
    item->setSelected(false);
    QCOMPARE(item->pen().color(), QColor(222, 211, 0, 200));
}

// The origin marker's bounding rectangle is 30 by 30, centred on its position.
void TestItems::originMemento()
{
    MementoCounter drawing;
    QGraphicsScene scene;
    auto *origin = new VxGraphicsItemOrigin(&drawing, QPointF(50, 50));
    origin->setZValue(25);
    scene.addItem(origin);
    QCOMPARE(origin->boundingRect(), QRectF(-15, -15, 30, 30));

    // A click with no move asks the drawing for nothing.
    click(scene, QPointF(50, 50));
    QCOMPARE(drawing.count, 0);
    // The pointer travels (20, 5) from (50, 50), so the marker ends at (70, 55) and asks once, at
    // the release.
    dragInView(scene, {QPointF(50, 50), QPointF(60, 50), QPointF(70, 55)});
    QCOMPARE(origin->pos(), QPointF(70, 55));
    QCOMPARE(drawing.count, 1);
    // Pressing the marker never selects it, since it carries no selectable flag.
    QVERIFY(!origin->isSelected());

    // The picture comes from the resources and is painted around the position.
    QVERIFY(!QPixmap(":/faveicon/pics/VxGraphicsItemOrigin_GraphicsView_OriginPoint.svg").isNull());
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The source area runs from (50, 35) to (90, 75); the marker at (70, 55) covers 55 to 85
        // and 40 to 70, so it lies wholly inside the 40 by 40 image.
        scene.render(&painter, QRectF(), QRectF(50, 35, 40, 40));
    }
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    // At least 200 of the 1600 pixels must have any alpha at all, which shows the picture was
    // drawn and not left transparent.
    QVERIFY2(painted > 200, qPrintable(QString::number(painted)));
}

// Each row gives an element colour and the highlight it must produce. Opaque black and opaque
// black at alpha 200 give different results, so alpha takes part; every expected highlight is
// opaque.
void TestItems::highlightColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("highlight");
    QTest::newRow("opaque black") << QColor(0, 0, 0, 255) << QColor(202, 31, 123, 255);
    QTest::newRow("opaque white") << QColor(255, 255, 255, 255) << QColor(202, 31, 123, 255);
    QTest::newRow("blue") << QColor(0, 0, 255, 255) << QColor(255, 255, 0, 255);
    QTest::newRow("black with alpha 200") << QColor(0, 0, 0, 200) << QColor(255, 255, 255, 255);
    QTest::newRow("red") << QColor(255, 0, 0, 255) << QColor(0, 255, 255, 255);
    QTest::newRow("translucent grey") << QColor(100, 110, 120, 30) << QColor(155, 145, 135, 255);
}

// selectionHighlightColor is static and takes only the colour, so the rows need no scene.
void TestItems::highlightColor()
{
    QFETCH(QColor, color);
    QFETCH(QColor, highlight);
    QCOMPARE(VxGraphicsItem::selectionHighlightColor(color), highlight);
}

// The flag means open for polygons and splines, clockwise for arcs, and is ignored for lines and
// circles.
void TestItems::toolTips_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("flag"); // open, or clockwise
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("line") << "line" << false << "Type: Line";
    QTest::newRow("open polygon") << "polygon" << true << "Type: Polygon\nElement open: True";
    QTest::newRow("closed polygon") << "polygon" << false << "Type: Polygon\nElement open: False";
    QTest::newRow("open spline") << "spline" << true << "Type: Spline\nElement open: True";
    QTest::newRow("closed spline") << "spline" << false << "Type: Spline\nElement open: False";
    QTest::newRow("circle") << "circle" << false << "Type: Circle";
    QTest::newRow("clockwise arc") << "arc" << true << "Type: Arc\nDirection: Clockwise";
    QTest::newRow("anti-clockwise arc") << "arc" << false << "Type: Arc\nDirection: Anti-Clockwise";
}

void TestItems::toolTips()
{
    QFETCH(QString, kind);
    QFETCH(bool, flag);
    QFETCH(QString, toolTip);
    Drawing d;
    auto *a = d.point(0, 0);
    auto *b = d.point(10, 0);
    auto *c = d.point(10, 10);
    VxGraphicsElement *e = nullptr;
    if (kind == "line")
        e = new VxGraphicsElementLine(a, b, true, kRed, 1, QString(), QString());
    else if (kind == "polygon")
        e = new VxGraphicsElementPolygon({a, b, c}, true, kRed, 1, flag, QString(), QString());
    else if (kind == "spline")
        e = new VxGraphicsElementSpline({a, b, c}, true, kRed, 1, flag, QString(), QString());
    else if (kind == "circle")
        e = new VxGraphicsElementCircle(a, 5, true, kRed, 1, QString(), QString());
    else
        e = new VxGraphicsElementArc(a, b, c, 5, flag, true, kRed, 1, QString(), QString());
    // Registering the element lets Drawing free it whichever branch created it.
    d.add(e);
    QGraphicsScene scene;
    e->addInteractiveItemsToScene(&scene, 0);
    // The last VxGraphicsItem found is checked; for polygons and splines that can be any of the
    // edges, so every edge must give the same text.
    QGraphicsItem *item = nullptr;
    for (QGraphicsItem *candidate : scene.items())
        if (dynamic_cast<VxGraphicsItem *>(candidate))
            item = candidate;
    QVERIFY(item);
    // The tool tip stays empty until the first hover enter fills it in.
    QVERIFY(item->toolTip().isEmpty());
    hover(scene, item, true);
    QCOMPARE(item->toolTip(), toolTip);
    QCOMPARE(item->cursor().shape(), Qt::PointingHandCursor);
}

void TestItems::selectionPens()
{
    Drawing d;
    auto *line = d.add(new VxGraphicsElementLine(d.point(0, 0), d.point(10, 0), true, QColor(0, 0, 0, 255), 2.5,
                                                 QString(), QString()));
    QGraphicsScene scene;
    line->addInteractiveItemsToScene(&scene, 20);
    auto *item = itemsOfType<VxGraphicsItemLine>(scene).first();
    // A line item sits 2 above the layer value: 20 gives 22.
    QCOMPARE(item->zValue(), 22.0);
    QCOMPARE(item->pen().color(), QColor(0, 0, 0, 255));
    QCOMPARE(item->pen().widthF(), 2.5);
    QCOMPARE(item->pen().style(), Qt::SolidLine);
    QCOMPARE(item->pen().capStyle(), Qt::SquareCap);
    QCOMPARE(item->pen().joinStyle(), Qt::BevelJoin);

    hover(scene, item, true);
    // The hover colour for black matches the opaque black row of highlightColor.
    QCOMPARE(item->pen().color(), QColor(202, 31, 123, 255));
    hover(scene, item, false);
    QCOMPARE(item->pen().color(), QColor(0, 0, 0, 255));
    item->setSelected(true);
    QCOMPARE(item->shownPen().color(), QColor(202, 31, 123, 255));
    // Hovering in and out while selected must keep the highlight.
    hover(scene, item, true);
    hover(scene, item, false);
    QCOMPARE(item->shownPen().color(), QColor(202, 31, 123, 255));
    // The element's colour and thickness are read again at the next change.
    line->setColor(QColor(0, 0, 255, 255));
    line->setLineThickness(4);
    // The element changes reach the item here, at the selection change, and not at the setters
    // above.
    item->setSelected(false);
    QCOMPARE(item->pen().color(), QColor(0, 0, 255, 255));
    QCOMPARE(item->pen().widthF(), 4.0);
    item->setSelected(true);
    // The highlight is worked out again from the new blue colour and matches the blue row of
    // highlightColor; the width follows the new thickness of 4.
    QCOMPARE(item->shownPen().color(), QColor(255, 255, 0, 255));
    QCOMPARE(item->shownPen().widthF(), 4.0);
}

// An open spline through three points gives two edge items.
void TestItems::splineEdgePens()
{
    Drawing d;
    auto *spline = d.add(new VxGraphicsElementSpline({d.point(0, 0), d.point(10, 0), d.point(10, 10)}, true, kRed,
                                                     3, true, QString(), QString()));
    QGraphicsScene scene;
    spline->addInteractiveItemsToScene(&scene, 20);
    const auto edges = itemsOfType<VxGraphicsItemSplineLine>(scene);
    QCOMPARE(edges.size(), 2);
    auto *edge = edges.first();
    // A spline edge sits 1 above the layer value, below the line and point items.
    QCOMPARE(edge->zValue(), 21.0);
    // The edge pen is grey, dashed and 1 wide whatever the spline's colour and thickness of 3.
    QCOMPARE(edge->pen().color(), QColor(105, 105, 105, 255));
    QCOMPARE(edge->pen().style(), Qt::DashLine);
    QCOMPARE(edge->pen().widthF(), 1.0);
    edge->setSelected(true);
    // Selection changes only the shown colour; the dash and the width of 1 stay.
    QCOMPARE(edge->shownPen().color(), QColor(0, 255, 255, 255));
    QCOMPARE(edge->shownPen().style(), Qt::DashLine);
    QCOMPARE(edge->shownPen().widthF(), 1.0);
    edge->setSelected(false);
    // Hovering changes the pen itself, unlike selection, and leaving restores the grey.
    hover(scene, edge, true);
    QCOMPARE(edge->pen().color(), QColor(0, 255, 255, 255));
    hover(scene, edge, false);
    QCOMPARE(edge->pen().color(), QColor(105, 105, 105, 255));
}

namespace {
// Qt's own items drawn with a given pen and bounds, answering our type
// number so that Qt frames a selected one as it framed ours.
template <typename QtItem> struct ReferenceItem : QtItem {
    // Returned by type(), so the reference answers the same type number as the item it copies.
    int kind = 0;
    // Returned by boundingRect(); Qt's frame for a selected item follows the bounding rectangle,
    // so both pictures get the same frame.
    QRectF bounds;
    int type() const override { return kind; }
    QRectF boundingRect() const override { return bounds; }
};

// White background and antialiasing in both pictures, with the scene area stretched over 200 by
// 200 pixels: an 8 by 8 area is drawn 25 times larger and a 50 by 50 area 4 times larger.
QImage rendered(QGraphicsScene &scene, const QRectF &area)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, 200, 200), area);
    return image;
}
} // namespace

// Selected items paint their highlight themselves instead of taking it as
// their pen: pixel for pixel what Qt drew when the pen was set.
void TestItems::selectedItemsLookAsQtDrawsThem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hovered");
    for (const char *kind : {"point", "line", "spline edge"}) {
        QTest::newRow(qPrintable(QString("%1, plain").arg(kind))) << QString(kind) << false << false;
        QTest::newRow(qPrintable(QString("%1, selected").arg(kind))) << QString(kind) << true << false;
        QTest::newRow(qPrintable(QString("%1, hovered").arg(kind))) << QString(kind) << false << true;
        QTest::newRow(qPrintable(QString("%1, selected and hovered").arg(kind))) << QString(kind) << true << true;
    }
}

// Paints our item alone, then a Qt shape item with the same geometry, brush and shown pen, and
// asks for identical pixels.
void TestItems::selectedItemsLookAsQtDrawsThem()
{
    QFETCH(QString, kind);
    QFETCH(bool, selected);
    QFETCH(bool, hovered);
    Drawing d;
    auto *a = d.point(5, 5);
    auto *b = d.point(35, 25);
    QGraphicsScene scene;
    QGraphicsItem *ours = nullptr;
    QPen shown;
    if (kind == "point") {
        a->addInteractiveItemsToScene(&scene, 0);
        auto *point = itemsOfType<VxGraphicsItemPoint>(scene).first();
        ours = point;
    } else if (kind == "line") {
        d.add(new VxGraphicsElementLine(a, b, true, kRed, 2.5, QString(), QString()))->addInteractiveItemsToScene(&scene, 0);
        ours = itemsOfType<VxGraphicsItemLine>(scene).first();
    } else {
        d.add(new VxGraphicsElementSpline({a, b, d.point(5, 40)}, true, kRed, 3, true, QString(), QString()))
            ->addInteractiveItemsToScene(&scene, 0);
        ours = itemsOfType<VxGraphicsItemSplineLine>(scene).first();
    }
    // Order matters: in the selected-and-hovered row the hover is entered, the item selected and
    // the hover left, so the picture shows that leaving a hover does not drop the highlight.
    if (hovered)
        hover(scene, ours, true);
    ours->setSelected(selected);
    if (hovered && selected)
        hover(scene, ours, false);
    const bool isPoint = kind == "point";
    // A marker seen this close (150 pixels) is drawn by Qt itself; the
    // copied pictures of smaller ones are held to Qt's drawing by the view's
    // paint test, within a sixteenth of a pixel.
    const QRectF area = isPoint ? QRectF(1, 1, 8, 8) : QRectF(0, 0, 50, 50);
    shown = isPoint ? static_cast<VxGraphicsItemPoint *>(ours)->shownPen()
                    : static_cast<VxGraphicsItemEdge *>(ours)->shownPen();
    // Every other item, such as the other point's marker, is hidden so only ours appears in the
    // picture.
    for (QGraphicsItem *other : scene.items())
        other->setVisible(other == ours);
    const QImage ourImage = rendered(scene, area);

    QGraphicsScene referenceScene;
    QGraphicsItem *reference = nullptr;
    if (isPoint) {
        auto *point = static_cast<VxGraphicsItemPoint *>(ours);
        auto *ellipse = new ReferenceItem<QGraphicsEllipseItem>;
        // The reference copies type, bounds, geometry, position and the shown pen, so any
        // difference in the pictures comes from painting.
        ellipse->kind = point->type();
        ellipse->bounds = point->boundingRect();
        ellipse->setRect(point->rect());
        ellipse->setPos(point->pos());
        ellipse->setPen(shown);
        ellipse->setBrush(point->brush());
        reference = ellipse;
    } else {
        auto *edge = static_cast<VxGraphicsItemEdge *>(ours);
        auto *line = new ReferenceItem<QGraphicsLineItem>;
        line->kind = edge->type();
        line->bounds = edge->boundingRect();
        line->setLine(edge->line());
        line->setPos(edge->pos());
        line->setPen(shown);
        reference = line;
    }
    reference->setZValue(ours->zValue());
    // Qt ignores setSelected on an item that is not selectable, so the flag must come first.
    reference->setFlag(QGraphicsItem::ItemIsSelectable);
    referenceScene.addItem(reference);
    reference->setSelected(selected);
    QCOMPARE(ours->isSelected(), selected);
    // The shown pen must differ from the plain colour of its kind (point, red line or grey spline
    // edge) exactly when the item is selected or hovered.
    QCOMPARE(shown.color() != (isPoint ? QColor(0, 75, 73, 200) : ours->type() == VxGraphicsItemLine::Type ? kRed
                                                                                            : QColor(105, 105, 105)),
             selected || hovered);
    // Plain image equality: a single differing pixel fails the row.
    QCOMPARE(ourImage, rendered(referenceScene, area));
}

void TestItems::itemsFollowTheirPoints()
{
    Drawing d;
    auto *a = d.point(0, 0);
    auto *b = d.point(40, 0);
    auto *c = d.point(40, 40);
    auto *line = d.add(new VxGraphicsElementLine(a, b, true, kRed, 1, QString(), QString()));
    auto *polygon = d.add(new VxGraphicsElementPolygon({a, b}, true, kRed, 1, true, QString(), QString()));
    auto *circle = d.add(new VxGraphicsElementCircle(a, 10, true, kRed, 1, QString(), QString()));
    auto *arc = d.add(new VxGraphicsElementArc(a, b, c, 10, false, true, kRed, 1, QString(), QString()));
    auto *spline = d.add(new VxGraphicsElementSpline({a, b, c}, true, kRed, 1, true, QString(), QString()));
    auto *ma = d.maskPoint(0, 0);
    auto *mb = d.maskPoint(40, 0);
    auto *mask = d.add(new VxGraphicsElementMaskPolygon({ma, mb}, true, kRed, 1));
    QGraphicsScene scene;
    for (VxGraphicsElement *e : QList<VxGraphicsElement *>{line, polygon, circle, arc, spline, mask})
        e->addInteractiveItemsToScene(&scene, 0);
    auto *lineItem = itemsOfType<VxGraphicsItemLine>(scene).first();
    auto *arcItem = itemsOfType<VxGraphicsItemArc>(scene).first();
    auto *splineItem = itemsOfType<VxGraphicsItemSpline>(scene).first();
    // Before any move the line runs between a and b as made, and the circle's rectangle is centred
    // on a at (0, 0) with radius 10.
    QCOMPARE(lineItem->line(), QLineF(0, 0, 40, 0));
    QCOMPARE(itemsOfType<VxGraphicsItemCircle>(scene).first()->rect(), QRectF(-10, -10, 20, 20));

    // Move the points as a drag does; the items pick the positions up when painted.
    a->setPosition(QPointF(10, 5));
    b->setPosition(QPointF(50, 5));
    // Only the mask's second corner moves, so its outline runs from (0, 0) to (30, 30).
    mb->setPosition(QPointF(30, 30));
    circle->setRadius(99); // the circle item keeps the radius it was made with
    render(scene);
    QCOMPARE(lineItem->line(), QLineF(10, 5, 50, 5));
    QCOMPARE(itemsOfType<VxGraphicsItemPolygonLine>(scene).first()->line(), QLineF(10, 5, 50, 5));
    // The centre is the midpoint of (10, 5) and (50, 5).
    QCOMPARE(itemsOfType<VxGraphicsItemPolygonLine>(scene).first()->getCenterPosition(), QPointF(30, 5));
    // The circle is now centred on a at (10, 5) with the radius 10 it was made with: x from 0 to
    // 20 and y from -5 to 15.
    QCOMPARE(itemsOfType<VxGraphicsItemCircle>(scene).first()->rect(), QRectF(0, -5, 20, 20));
    QCOMPARE(itemsOfType<VxGraphicsItemMaskPolygonLine>(scene).first()->line(), QLineF(0, 0, 30, 30));
    // The arc's path starts 10 to the right of a's new position (10, 5), its radius away.
    QVERIFY(fuzzyEqual(arcItem->path().elementAt(0), QPointF(20, 5)));
    // The spline item shows the element's own curve path, which starts at a.
    QCOMPARE(splineItem->path(), spline->getCurvePath(false));
    QVERIFY(fuzzyEqual(splineItem->path().elementAt(0), QPointF(10, 5)));
    // The arc also follows its radius.
    arc->setRadius(5);
    render(scene);
    // With the radius down to 5, the start point is 5 to the right of a's position, at (15, 5).
    QVERIFY(fuzzyEqual(arcItem->path().elementAt(0), QPointF(15, 5)));
}

// A redraw that keeps an edge item hands it the copies of its points; an
// edge reads its points at a paint only after a point moved, so the
// re-pointed edge must read them anew even though nothing moved since.
void TestItems::reboundEdgeFollowsItsNewPoints()
{
    // The polygon's original points, at (0, 0) and (40, 0), are not kept in variables; only the
    // new points are.
    Drawing d;
    auto *polygon = d.add(new VxGraphicsElementPolygon({d.point(0, 0), d.point(40, 0)}, true, kRed, 1, true,
                                                       QString(), QString()));
    QGraphicsScene scene;
    polygon->addInteractiveItemsToScene(&scene, 0);
    auto *edge = itemsOfType<VxGraphicsItemPolygonLine>(scene).first();
    // This paint brings the edge up to date, so nothing has moved when the next paint runs.
    render(scene);
    QCOMPARE(edge->line(), QLineF(0, 0, 40, 0));
    auto *first = d.point(5, 30);
    auto *second = d.point(60, 35);
    // New points at (5, 30) and (60, 35), neither of which moved, so only the rebind can make the
    // edge read them.
    edge->rebind(polygon, first, second);
    render(scene);
    QCOMPARE(edge->line(), QLineF(5, 30, 60, 35));
    // The centre is the midpoint: (5 + 60) / 2 and (30 + 35) / 2 give (32.5, 32.5).
    QCOMPARE(edge->getCenterPosition(), QPointF(32.5, 32.5));
}

void TestItems::arcDoubleClick()
{
    Drawing d;
    auto *arc = d.add(new VxGraphicsElementArc(d.point(0, 0), d.point(10, 0), d.point(0, -10), 10, false, true, kRed,
                                               1, QString(), QString()));
    QGraphicsScene scene;
    arc->addInteractiveItemsToScene(&scene, 0);
    auto *item = itemsOfType<VxGraphicsItemArc>(scene).first();
    // The arc was made with clockwise false, so this is the counter-clockwise path all later
    // checks compare against.
    const QPainterPath counterClockwise = item->path();
    QVERIFY(!counterClockwise.isEmpty());

    // A right double click changes nothing: direction and path stay as they were.
    doubleClick(scene, item, Qt::RightButton);
    QVERIFY(!item->isClockwise());
    QCOMPARE(item->path(), counterClockwise);

    // A left double click flips the direction on both the item and the element, and the path
    // becomes the one arcPath gives for clockwise.
    doubleClick(scene, item, Qt::LeftButton);
    QVERIFY(item->isClockwise());
    QVERIFY(arc->isClockwise());
    QVERIFY(item->path() != counterClockwise);
    QCOMPARE(item->path(), VxGraphicsElementArc::arcPath(QPointF(0, 0), QPointF(10, 0), QPointF(0, -10), 10, true));
    // The tool tip is rebuilt at the next hover and shows the new direction.
    hover(scene, item, true);
    QCOMPARE(item->toolTip(), QString("Type: Arc\nDirection: Clockwise"));

    // A second left double click flips back to the first path exactly.
    doubleClick(scene, item, Qt::LeftButton);
    QVERIFY(!item->isClockwise());
    QVERIFY(!arc->isClockwise());
    QCOMPARE(item->path(), counterClockwise);
}

void TestItems::edgeClickStoresReleasePosition()
{
    Drawing d;
    auto *a = d.point(0, 0);
    auto *b = d.point(100, 0);
    auto *c = d.point(100, 100);
    // The polygon's edge runs from (0, 0) to (100, 0) and is 4 thick; the spline's edge runs from
    // (100, 0) to (100, 100).
    auto *polygon = d.add(new VxGraphicsElementPolygon({a, b}, true, kRed, 4, true, QString(), QString()));
    auto *spline = d.add(new VxGraphicsElementSpline({b, c}, true, kRed, 4, true, QString(), QString()));
    auto *ma = d.maskPoint(0, 200);
    auto *mb = d.maskPoint(100, 200);
    auto *mask = d.add(new VxGraphicsElementMaskPolygon({ma, mb}, true, kRed, 4));
    QGraphicsScene scene;
    for (VxGraphicsElement *e : QList<VxGraphicsElement *>{polygon, spline, mask})
        e->addInteractiveItemsToScene(&scene, 0);
    auto *edge = itemsOfType<VxGraphicsItemPolygonLine>(scene).first();
    auto *splineEdge = itemsOfType<VxGraphicsItemSplineLine>(scene).first();
    // Before any release the stored position is (0, 0).
    QCOMPARE(edge->getLastReleasePosition(), QPointF(0, 0));

    // A press selects nothing yet; the release selects and is remembered.
    sendMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(30, 1), Qt::LeftButton);
    QVERIFY(!edge->isSelected());
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(30, 1), Qt::LeftButton);
    QVERIFY(edge->isSelected());
    // The release both selects the edge and stores where it happened, alongside the edge's point
    // ids.
    QCOMPARE(edge->getLastReleasePosition(), QPointF(30, 1));
    QCOMPARE(edge->getFirstPointId(), a->getId());
    QCOMPARE(edge->getSecondPointId(), b->getId());

    // (100, 70) lies on the vertical spline edge; a click there with no modifier selects it and
    // clears the polygon edge.
    click(scene, QPointF(100, 70));
    QVERIFY(splineEdge->isSelected());
    QVERIFY(!edge->isSelected());
    QCOMPARE(splineEdge->getLastReleasePosition(), QPointF(100, 70));

    // The mask outline cannot be selected.
    click(scene, QPointF(50, 200));
    QVERIFY(scene.selectedItems().isEmpty());
}

void TestItems::splineCurveItem()
{
    Drawing d;
    auto *spline = d.add(new VxGraphicsElementSpline({d.point(0, 0), d.point(10, 20), d.point(20, 0), d.point(30, 20)},
                                                     true, kRed, 8, true, QString(), QString()));
    QGraphicsScene scene;
    spline->addInteractiveItemsToScene(&scene, 20);
    auto *curve = itemsOfType<VxGraphicsItemSpline>(scene).first();
    // The curve sits at the layer value itself, under the edges and points.
    QCOMPARE(curve->zValue(), 20.0);
    QCOMPARE(curve->pen().color(), kRed);
    QCOMPARE(curve->pen().widthF(), 8.0);
    QCOMPARE(curve->pen().capStyle(), Qt::SquareCap);
    QCOMPARE(curve->pen().joinStyle(), Qt::BevelJoin);
    // The stroke of the pen, up to a square cap's corner, lies inside.
    const qreal margin = 8 * M_SQRT1_2;
    QCOMPARE(curve->boundingRect(), curve->path().boundingRect().adjusted(-margin, -margin, margin, margin));
    // The curve takes no hover events and a click on its middle does not select it; only its edges
    // are interactive.
    QVERIFY(curve->acceptHoverEvents() == false);
    click(scene, curve->path().pointAtPercent(0.5));
    QVERIFY(!curve->isSelected());
}


// Point and edge items answer their outline without stroking it: it must
// cover what Qt's own stroke covers, for clicks, rubber bands and the index.
void TestItems::outlinesMatchTheStroke_data()
{
    // Point rows ignore the end point and the thickness; line-like rows ignore the size except
    // through init.
    QTest::addColumn<int>("type");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("thickness");
    QTest::addColumn<int>("size"); // drawing point circle size
    QTest::newRow("point") << 105 << QPointF(10, 10) << QPointF() << 0.0 << 6;
    QTest::newRow("large point") << 105 << QPointF(-3, 7) << QPointF() << 0.0 << 11;
    QTest::newRow("horizontal line") << 107 << QPointF(0, 0) << QPointF(10, 0) << 2.5 << 6;
    QTest::newRow("diagonal line") << 107 << QPointF(0, 0) << QPointF(7, -4) << 4.0 << 6;
    QTest::newRow("steep thin line") << 107 << QPointF(2, 3) << QPointF(2.5, 20) << 1.0 << 6;
    QTest::newRow("zero-length line") << 107 << QPointF(5, 5) << QPointF(5, 5) << 3.0 << 6;
    // A thickness of 0 gives a hairline pen, which may leave no covered grid point.
    QTest::newRow("hairline") << 107 << QPointF(0, 0) << QPointF(10, 10) << 0.0 << 6;
    QTest::newRow("polygon edge") << 108 << QPointF(1, 2) << QPointF(-6, 9) << 3.0 << 6;
    QTest::newRow("spline edge, dashed") << 110 << QPointF(0, 0) << QPointF(8, 6) << 5.0 << 6;
}

void TestItems::outlinesMatchTheStroke()
{
    QFETCH(int, type);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(double, thickness);
    QFETCH(int, size);
    // The size must be set before the point is drawn, since items read it when made.
    ControllerOptions::instance()->setDrawingPointCircleSize(size);
    Drawing d;
    auto *a = d.point(from.x(), from.y());
    auto *b = d.point(to.x(), to.y());
    // A third point far away, so polygons and splines have more than one edge; the loop below
    // keeps only the edge that starts at a.
    auto *c = d.point(-20, -20);
    QGraphicsScene scene;
    if (type == 105)
        a->addInteractiveItemsToScene(&scene, 0);
    else if (type == 107)
        d.add(new VxGraphicsElementLine(a, b, true, kRed, thickness, QString(), QString()))
            ->addInteractiveItemsToScene(&scene, 0);
    else if (type == 108)
        d.add(new VxGraphicsElementPolygon({a, b, c}, true, kRed, thickness, true, QString(), QString()))
            ->addInteractiveItemsToScene(&scene, 0);
    else
        d.add(new VxGraphicsElementSpline({a, b, c}, true, kRed, thickness, true, QString(), QString()))
            ->addInteractiveItemsToScene(&scene, 0);
    QGraphicsItem *item = nullptr;
    // The references are never added to a scene, so the test must free them itself.
    std::unique_ptr<QAbstractGraphicsShapeItem> ellipse;
    std::unique_ptr<QGraphicsLineItem> line;
    QGraphicsItem *reference = nullptr;
    for (QGraphicsItem *candidate : scene.items())
        if (candidate->type() == type && (type == 105 || static_cast<VxGraphicsItemEdge *>(candidate)->getFirstPoint() == a))
            item = candidate;
    QVERIFY(item);
    if (type == 105) {
        auto *point = static_cast<VxGraphicsItemPoint *>(item);
        auto *plain = new QGraphicsEllipseItem(point->rect());
        plain->setPen(point->pen());
        plain->setBrush(point->brush());
        ellipse.reset(plain);
        reference = plain;
    } else {
        auto *edge = static_cast<VxGraphicsItemEdge *>(item);
        // The edge must already run from a to b, so the reference line copies it exactly.
        QCOMPARE(edge->line(), QLineF(from, to));
        line = std::make_unique<QGraphicsLineItem>(edge->line());
        line->setPen(edge->pen());
        reference = line.get();
    }
    // Qt bounds the stroke by its curves' control points: never smaller.
    const QRectF bounds = item->boundingRect();
    const QRectF expected = reference->boundingRect();
    // Our bounds must not reach outside Qt's, allowing only 1e-9 of rounding on each side.
    QVERIFY2(bounds == expected || expected.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(bounds),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(bounds.x()).arg(bounds.y()).arg(bounds.width()).arg(bounds.height())));
    // 1 percent of the reference width, with a floor of 1: a width of 10 gives a slack of 0.1.
    const qreal slack = 0.01 * qMax<qreal>(1.0, expected.width());
    // Grown by that slack, our bounds must cover Qt's, so they may be tighter but only by that
    // much.
    QVERIFY(bounds == expected || bounds.adjusted(-slack, -slack, slack, slack).contains(expected));
    // The same hit area, sampled on a grid; Qt's flattened stroke of a
    // circle may differ from the exact disc right at the outline.
    const auto nearOutline = [reference](QPointF p) {
        const bool in = reference->contains(p);
        for (const QPointF step : {QPointF(0.05, 0), QPointF(-0.05, 0), QPointF(0, 0.05), QPointF(0, -0.05)})
            if (reference->contains(p + step) != in)
                return true;
        return false;
    };
    // The grid spans the reference bounds grown by 1, so it also samples points just outside the
    // stroke.
    const QRectF area = expected.adjusted(-1, -1, 1, 1);
    int inside = 0;
    for (qreal x = area.left() + 0.013; x < area.right(); x += 0.171)
        for (qreal y = area.top() + 0.029; y < area.bottom(); y += 0.163) {
            const QPointF p(x, y);
            if (!nearOutline(p))
                QVERIFY2(item->contains(p) == reference->contains(p),
                         qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
            // Counts grid points inside our outline, whether or not they were compared.
            inside += item->contains(p) ? 1 : 0;
        }
    // Some grid point must fall inside, except for a hairline or a zero-length line, where the
    // outline may cover none.
    QVERIFY(inside > 0 || thickness == 0.0 || from == to);
}

VX_REGISTER_TEST(TestItems)
#include "tst_items.moc"
