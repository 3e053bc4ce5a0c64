// The item cache makes a large change's items a step at a time: no build,
// update or step makes more than a step's items (one shape of many edges
// included), and once every step is made the scene holds what one build of
// the same elements makes. Elements that change, go, come or are replaced
// between steps (with an update in between, as the editor's redraw does, or
// without one) end up shown as they are, and nothing is left of what went.
#include <QGraphicsScene>
#include <algorithm>
#include <tuple>

#include "TestMain.h"
#include "drawing/ElementWorkMeter.h"
#include "drawing/VxElementItemCache.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "drawing/VxGraphicsItem.h"

namespace {

constexpr int kZ = 20;
constexpr std::uint64_t kOptions = 12;

// Elements the test owns; replaced ones stay alive until the end, as the
// editor keeps them until the redraw after their publication.
struct Elements {
    VxGraphicsElementSet set;
    QList<VxGraphicsElement *> owned;
    ~Elements()
    {
        for (VxGraphicsElement *e : qAsConst(owned))
            e->getReferencedElements().clear();
        qDeleteAll(owned);
    }
    template <typename T> T *add(T *e)
    {
        owned << e;
        set.insert(e->getId(), e);
        return e;
    }
    QList<VxGraphicsElementPoint *> points(int count, double y)
    {
        QList<VxGraphicsElementPoint *> made;
        for (int i = 0; i < count; ++i)
            made << add(new VxGraphicsElementPoint(QPointF(i * 3.0, y + (i % 2) * 2.0)));
        return made;
    }
    VxGraphicsElementPolygon *polygon(int corners, double y)
    {
        return add(new VxGraphicsElementPolygon(points(corners, y), true, Qt::red, 1.0, false, QString(), QString()));
    }
    VxGraphicsElementSpline *spline(int corners, double y)
    {
        return add(new VxGraphicsElementSpline(points(corners, y), true, Qt::green, 1.0, true, QString(), QString()));
    }
};

// What a scene shows: each item's kind, element and place, in stacking
// order or sorted.
using Shown = std::tuple<int, QString, qreal, qreal, qreal, qreal>;
QVector<Shown> shown(const QGraphicsScene &scene, bool sorted)
{
    QVector<Shown> all;
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        const auto *vx = dynamic_cast<const VxGraphicsItem *>(item);
        const QRectF r = item->sceneBoundingRect();
        all << Shown(item->type(), vx ? vx->getElementId().toString() : QString(), r.x(), r.y(), r.width(),
                     r.height());
    }
    if (sorted)
        std::sort(all.begin(), all.end());
    return all;
}

QVector<Shown> shownByOneBuild(const VxGraphicsElementSet &set, bool sorted)
{
    QGraphicsScene scene;
    VxElementItemCache cache;
    cache.setStepItems(0);
    cache.build(&scene, set, kZ, kOptions);
    return shown(scene, sorted);
}

// Runs the steps to the end; every step within its bound, and each made
// item in the scene.
void finishInSteps(VxElementItemCache &cache, QGraphicsScene &scene, const VxGraphicsElementSet &set, int step)
{
    int steps = 0;
    while (cache.hasPending()) {
        QVERIFY2(++steps < 10000, "the steps never end");
        const int before = scene.items().size();
        const VxElementItemCache::Step made = cache.makePending(set);
        QVERIFY2(made.made.size() <= step, qPrintable(QString("a step made %1 items").arg(made.made.size())));
        for (QGraphicsItem *item : made.made)
            QCOMPARE(item->scene(), &scene);
        if (!made.deleted)
            QCOMPARE(scene.items().size(), before + made.made.size());
    }
}

} // namespace

class TestItemCache : public QObject {
    Q_OBJECT

private slots:
    void itemsAreMadeInSteps_data();
    void itemsAreMadeInSteps();
    void changesBetweenSteps_data();
    void changesBetweenSteps();
    void stepsFillTheDrawingFromTheTop();
    void longOutlineInStepsCostsItsLength_data();
    void longOutlineInStepsCostsItsLength();
};

void TestItemCache::itemsAreMadeInSteps_data()
{
    QTest::addColumn<int>("polygonCorners");
    QTest::addColumn<int>("splineCorners");
    QTest::addColumn<int>("looseCorners");
    QTest::addColumn<int>("step");
    // One polygon of many edges: its edges are made a step at a time.
    QTest::newRow("one shape larger than a step") << 100 << 0 << 0 << 7;
    QTest::newRow("spline, curve then edges") << 0 << 30 << 0 << 4;
    QTest::newRow("shapes and points") << 40 << 25 << 60 << 9;
    QTest::newRow("a step of one item") << 12 << 5 << 3 << 1;
    QTest::newRow("everything in the first step") << 10 << 10 << 10 << 1000;
}

void TestItemCache::itemsAreMadeInSteps()
{
    QFETCH(int, polygonCorners);
    QFETCH(int, splineCorners);
    QFETCH(int, looseCorners);
    QFETCH(int, step);
    Elements d;
    if (polygonCorners)
        d.polygon(polygonCorners, 0);
    if (splineCorners)
        d.spline(splineCorners, 50);
    d.points(looseCorners, 100);
    const QVector<Shown> whole = shownByOneBuild(d.set, false);

    QGraphicsScene scene;
    VxElementItemCache cache;
    cache.setStepItems(step);
    cache.build(&scene, d.set, kZ, kOptions);
    QVERIFY(scene.items().size() <= step);
    QCOMPARE(cache.hasPending(), whole.size() > step);
    finishInSteps(cache, scene, d.set, step);
    // The same items in the same stacking order as one build.
    QCOMPARE(shown(scene, false), whole);

    // Nothing changed: an update keeps them all and makes none.
    cache.update(&scene, d.set, kZ, kOptions);
    QCOMPARE(cache.getLastCounts().made, 0);
    QCOMPARE(cache.getLastCounts().kept, whole.size());
    QVERIFY(!cache.hasPending());
}

// Each step's items lie in a strip of the drawing, from the top down: the
// view repaints what a step touched, and steps spread over the whole
// drawing would have it repaint all of it at every step.
void TestItemCache::stepsFillTheDrawingFromTheTop()
{
    constexpr int kRows = 60;
    constexpr int kColumns = 50;
    constexpr int kStep = 500; // ten rows
    Elements d;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            d.add(new VxGraphicsElementPoint(QPointF(column * 10.0, row * 10.0)));
    QGraphicsScene scene;
    VxElementItemCache cache;
    cache.setStepItems(kStep);
    cache.build(&scene, d.set, kZ, kOptions);
    auto boundsOf = [](const QList<QGraphicsItem *> &items) {
        QRectF r;
        for (const QGraphicsItem *item : items)
            r |= item->sceneBoundingRect();
        return r;
    };
    const QRectF first = boundsOf(scene.items());
    QVERIFY2(first.height() < 11 * 10.0, qPrintable(QString("the first step spans %1 units").arg(first.height())));
    double lastTop = first.top();
    while (cache.hasPending()) {
        const VxElementItemCache::Step step = cache.makePending(d.set);
        const QRectF r = boundsOf(QList<QGraphicsItem *>(step.made.cbegin(), step.made.cend()));
        QVERIFY2(r.height() < 11 * 10.0, qPrintable(QString("a step spans %1 units").arg(r.height())));
        QVERIFY(r.top() >= lastTop);
        lastTop = r.top();
    }
    QCOMPARE(scene.items().size(), kRows * kColumns);
}

void TestItemCache::longOutlineInStepsCostsItsLength_data()
{
    QTest::addColumn<bool>("spline");
    QTest::newRow("polygon") << false;
    QTest::newRow("spline") << true;
}

// The edges of a traced outline of 30,000 corners made a hundred at a time:
// each step goes on along the point list from where the last one stopped,
// so the whole costs a few walks of the list, not one walk per step.
void TestItemCache::longOutlineInStepsCostsItsLength()
{
    QFETCH(bool, spline);
    constexpr int kCorners = 30000;
    Elements d;
    if (spline)
        d.spline(kCorners, 0);
    else
        d.polygon(kCorners, 0);
    QGraphicsScene scene;
    VxElementItemCache cache;
    cache.setStepItems(100);
    double walked = 0;
    vx::setElementWorkMeter([&walked](int n) { walked += n; });
    cache.build(&scene, d.set, kZ, kOptions);
    while (cache.hasPending())
        cache.makePending(d.set);
    vx::setElementWorkMeter({});
    QVERIFY2(walked <= 3.0 * kCorners, qPrintable(QString("%1 list entries walked").arg(walked)));
    QCOMPARE(shown(scene, true), shownByOneBuild(d.set, true));
}

void TestItemCache::changesBetweenSteps_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("withUpdate");
    // A change reaches the cache by an update (the editor's redraw after a
    // publication); a replacement or removal may also meet the next step first.
    for (const char *change : {"point moved", "shape half made gone", "shape not yet made gone", "shape replaced",
                               "shape hidden", "shape added"})
        QTest::newRow(qPrintable(QString("%1, updated").arg(change))) << QString(change) << true;
    for (const char *change : {"shape half made gone", "shape not yet made gone", "shape replaced", "shape hidden"})
        QTest::newRow(qPrintable(QString("%1, at the next step").arg(change))) << QString(change) << false;
}

void TestItemCache::changesBetweenSteps()
{
    QFETCH(QString, change);
    QFETCH(bool, withUpdate);
    constexpr int kStep = 10;
    constexpr int kCorners = 30;
    Elements d;
    QList<VxGraphicsElementPolygon *> shapes{d.polygon(kCorners, 0), d.polygon(kCorners, 50)};
    // Hidden points have no items: the first step makes a third of one
    // shape's edges and none of the other's, whatever the set's order.
    for (VxGraphicsElement *e : d.set)
        if (e->getElementType() == VxGraphicsElement::PointType)
            e->setVisible(false);
    QGraphicsScene scene;
    VxElementItemCache cache;
    cache.setStepItems(kStep);
    cache.build(&scene, d.set, kZ, kOptions);
    QVERIFY(cache.hasPending());
    const auto edgesShownOf = [&scene](const VxGraphicsElement *shape) {
        int n = 0;
        for (QGraphicsItem *item : scene.items())
            if (auto *vx = dynamic_cast<VxGraphicsItem *>(item))
                n += vx->getElementId() == shape->getId();
        return n;
    };
    if (edgesShownOf(shapes.at(1)) > 0)
        std::swap(shapes[0], shapes[1]);
    VxGraphicsElementPolygon *halfMade = shapes.at(0);
    VxGraphicsElementPolygon *notBegun = shapes.at(1);
    QCOMPARE(edgesShownOf(halfMade), kStep);
    QCOMPARE(edgesShownOf(notBegun), 0);

    if (change == "point moved") {
        auto *p = static_cast<VxGraphicsElementPoint *>(d.set.value(halfMade->getPointIds().at(3)));
        p->setPosition(p->getPosition() + QPointF(0.5, 7));
    } else if (change == "shape half made gone") {
        d.set.remove(halfMade->getId());
    } else if (change == "shape not yet made gone") {
        d.set.remove(notBegun->getId());
    } else if (change == "shape replaced") {
        // A copy under the same identifier with a corner elsewhere, among
        // the edges made already.
        VxGraphicsElement *copy = halfMade->clone();
        d.owned << copy;
        VxGraphicsElementPoint *corner = d.add(new VxGraphicsElementPoint(QPointF(-40, -40)));
        corner->setVisible(false);
        copy->replacePoint(d.set.value(halfMade->getPointIds().at(3)), corner);
        d.set.insert(copy->getId(), copy);
    } else if (change == "shape hidden") {
        halfMade->setVisible(false);
    } else {
        d.polygon(12, 100);
    }
    if (withUpdate)
        cache.update(&scene, d.set, kZ, kOptions);
    finishInSteps(cache, scene, d.set, kStep);
    QCOMPARE(shown(scene, true), shownByOneBuild(d.set, true));
    // Whatever was made of a replaced or gone shape went with it.
    if (change == "shape replaced")
        QCOMPARE(edgesShownOf(halfMade), kCorners);
    if (change.endsWith("gone") || change == "shape hidden")
        QCOMPARE(edgesShownOf(change == "shape not yet made gone" ? notBegun : halfMade), 0);
}

VX_REGISTER_TEST(TestItemCache)
#include "tst_itemcache.moc"
