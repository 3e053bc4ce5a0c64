// Vector elements: identifiers and the two-way reference graph, clone and
// duplicate, replacePoint, the polygon list operations, the spline and arc
// geometry, the mask elements, what each kind adds to a scene, and the
// element-set helpers (snapshot and delete), and the reference map.
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <functional>
#include <memory>
#include <thread>

#include "ElementOwnerCounters.h"
#include "TestMain.h"
#include "drawing/ElementIds.h"
#include "drawing/ElementLifetime.h"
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
#include "drawing/VxGraphicsItemInactivePoint.h"
#include "drawing/VxGraphicsItemLine.h"
#include "drawing/VxGraphicsItemMaskPoint.h"
#include "drawing/VxGraphicsItemMaskPolygonLine.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "drawing/VxGraphicsItemPolygonLine.h"
#include "drawing/VxGraphicsItemSpline.h"
#include "drawing/VxGraphicsItemSplineLine.h"
#include "pipeline/Operator.h"

namespace {

// The colour given to every test shape; staticShapes checks that the pens use it.
const QColor kRed(255, 0, 0, 255);

// Owns the elements of one test and frees them with the set helper.
struct Elements {
    // Every element added to the set is freed by deleteElementSet when the fixture ends, so tests
    // never delete added elements themselves except through remove().
    VxGraphicsElementSet set;
    ~Elements() { vx::deleteElementSet(set); }

    // Stores the element under its own identifier and returns the same pointer with its concrete
    // type, so callers can keep using the kind's own methods.
    template <typename T> T *add(T *e)
    {
        set.insert(e->getId(), e);
        return e;
    }
    VxGraphicsElementPoint *point(double x, double y) { return add(new VxGraphicsElementPoint(QPointF(x, y))); }
    QList<VxGraphicsElementPoint *> points(const QVector<QPointF> &positions)
    {
        QList<VxGraphicsElementPoint *> list;
        for (const QPointF &p : positions)
            list << point(p.x(), p.y());
        return list;
    }
    VxGraphicsElementPolygon *polygon(const QList<VxGraphicsElementPoint *> &pts, bool open = false)
    {
        return add(new VxGraphicsElementPolygon(pts, true, kRed, 1.0, open, QString(), QString()));
    }
    VxGraphicsElementSpline *spline(const QList<VxGraphicsElementPoint *> &pts, bool open)
    {
        return add(new VxGraphicsElementSpline(pts, true, kRed, 1.0, open, QString(), QString()));
    }
    VxGraphicsElementLine *line(VxGraphicsElement *a, VxGraphicsElement *b)
    {
        return add(new VxGraphicsElementLine(a, b, true, kRed, 1.0, QString(), QString()));
    }
    // Takes e out of the set and deletes it, as the drawing editor does.
    void remove(VxGraphicsElement *e)
    {
        // The element leaves the set before it is deleted, so the fixture's destructor does not
        // free it a second time. The delete is what drops its references, which referenceGraph
        // checks.
        set.remove(e->getId());
        delete e;
    }
};

using vxtest::MementoCounter;
using vxtest::RefreshCounter;

// How the drawing editor plugs in: an operator that also owns points. Its one
// override serves both the Qt slot and the element hook.
class DrawingOperator : public Operator, public VxGraphicsElementOwner {
public:
    // The settings and scene overrides do nothing. Only createMemento matters here, counting each
    // call in mementos.
    DrawingOperator() : Operator("Drawing_1") {}
    void loadSettings() override {}
    void saveSettings() override {}
    void addToScene(QGraphicsScene *, int) override {}
    void createMemento() override { ++mementos; }
    int mementos = 0;
};

// An element kind that keeps the base's type.
class BareElement : public VxGraphicsElement {
public:
    // Clone keeps the identifier; duplicate goes through duplicateOf. typeNumbers expects this
    // kind to report type 0.
    BareElement *clone() const override { return new BareElement(*this); }
    BareElement *duplicate() const override { return duplicateOf(*this); }
    void setColor(QColor) override {}
    QColor getColor() const override { return QColor(); }
    void setLineThickness(double) override {}
    double getLineThickness() const override { return 0; }
    void addInteractiveItemsToScene(QGraphicsScene *, int) override {}
    void addStaticItemsToScene(QGraphicsScene *, int) override {}
};

// Keeps the order of the points, so the result can be compared directly with getPointIds().
QList<QUuid> ids(const QList<VxGraphicsElementPoint *> &points)
{
    QList<QUuid> list;
    for (auto *p : points)
        list << p->getId();
    return list;
}

// Walks the scene in ascending stacking order and keeps the items whose type() equals T::Type,
// cast to T.
template <typename T> QList<T *> itemsOfType(QGraphicsScene &scene)
{
    QList<T *> found;
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder))
        if (item->type() == T::Type)
            found << static_cast<T *>(item);
    return found;
}

// The positions a painter path passes through, one per element.
QVector<QPointF> pathPoints(const QPainterPath &path)
{
    QVector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points << QPointF(path.elementAt(i));
    return points;
}

// Compares each coordinate separately against the tolerance.
bool fuzzyEqual(QPointF a, QPointF b, double tolerance = 1e-3)
{
    return qAbs(a.x() - b.x()) < tolerance && qAbs(a.y() - b.y()) < tolerance;
}

// Samples 2001 points along the path by percentage and returns the smallest distance to p, a close
// estimate of the true distance.
double distanceToPath(const QPainterPath &path, QPointF p)
{
    double best = 1e300;
    for (int i = 0; i <= 2000; ++i)
        best = qMin(best, QLineF(path.pointAtPercent(i / 2000.0), p).length());
    return best;
}

} // namespace

class TestElements : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void newElementDefaults();
    void elementIdsAreRandomAndUnique();
    void seededElementIdsReplay();
    void typeNumbers_data();
    void typeNumbers();
    void referenceGraph();
    void deletedPointsAreSkippedWhenDrawing();
    void cloneAndDuplicate_data();
    void cloneAndDuplicate();
    void destroyingAnUnrepointedCloneStripsTheSource();
    void replacePoint_data();
    void replacePoint();
    void polygonListOperations();
    void polygonEdges_data();
    void polygonEdges();
    void staticShapes();
    void splineShapes_data();
    void splineShapes();
    void closedSplines();
    void splinesThatCannotBeBuilt();
    void splinePolyline_data();
    void splinePolyline();
    void arcSweep_data();
    void arcSweep();
    void arcRadiusAndRoles();
    void pointAndMaskPointAreFixed();
    void ownersAreNotified();
    void maskPolygon();
    void zValues_data();
    void zValues();
    void snapshotIsAClosedCopy();
    void deleteElementSetFreesEverything_data();
    void deleteElementSetFreesEverything();
    void referenceMapActsAsAHash_data();
    void referenceMapActsAsAHash();
};

// A new point is visible, unnamed, without metadata or references, and carries a non-null
// random-version identifier different from the next point's.
void TestElements::newElementDefaults()
{
    Elements e;
    auto *a = e.point(1, 2);
    auto *b = e.point(3, 4);
    QVERIFY(a->isVisible());
    QVERIFY(a->getName().isEmpty());
    QVERIFY(a->getMetaData().isEmpty());
    QVERIFY(a->getReferencedElementIds().isEmpty());
    QVERIFY(!a->getId().isNull());
    QVERIFY(a->getId() != b->getId());
    QCOMPARE(a->getId().version(), QUuid::Random);
    QCOMPARE(a->getPosition(), QPointF(1, 2));
}

void TestElements::elementIdsAreRandomAndUnique()
{
    // Drawn from a generator of our own, not the system's: still random
    // (version 4) UUIDs, none repeated, another thread's stream its own.
    constexpr int kCount = 200000;
    QSet<QUuid> seen;
    seen.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        // Checks every identifier for the random version and the DCE variant, failing at the first
        // one that is neither.
        const QUuid id = vx::createElementId();
        if (id.version() != QUuid::Random || id.variant() != QUuid::DCE)
            QFAIL(qPrintable("not a random UUID: " + id.toString()));
        seen.insert(id);
    }
    // All 200000 identifiers went into a set, so an equal size means none repeated.
    QCOMPARE(seen.size(), kCount);
    QList<QUuid> fromThread;
    // Identifiers made on another thread must not meet any of those made on this one.
    std::thread other([&fromThread] {
        for (int i = 0; i < 1000; ++i)
            fromThread << vx::createElementId();
    });
    other.join();
    for (const QUuid &id : qAsConst(fromThread))
        QVERIFY(!seen.contains(id));
}

// A seed gives the same identifiers again, to new elements and to
// duplicates alike, so a random test replays its steps exactly; afterwards
// they are random again.
void TestElements::seededElementIdsReplay()
{
    // Makes three identifiers in order: a new point's, its duplicate's, and one taken directly.
    const auto draw = [] {
        QList<QUuid> ids;
        VxGraphicsElementPoint point(QPointF(1, 2), nullptr);
        ids << point.getId();
        std::unique_ptr<VxGraphicsElementPoint> copy(point.duplicate());
        ids << copy->getId() << vx::createElementId();
        return ids;
    };
    // The same seed before each call must give the same three identifiers, and they must differ
    // from one another.
    vx::seedElementIds(7);
    const QList<QUuid> first = draw();
    vx::seedElementIds(7);
    QCOMPARE(draw(), first);
    QCOMPARE(QSet<QUuid>(first.begin(), first.end()).size(), first.size());
    for (const QUuid &id : first)
        QCOMPARE(id.version(), QUuid::Random);
    // A different seed gives a different first identifier.
    vx::seedElementIds(8);
    QVERIFY(!draw().contains(first.first()));
    // Returning to random identifiers after seeding with 7 must not replay the seed-7 sequence.
    vx::randomElementIds();
    vx::seedElementIds(7);
    vx::randomElementIds();
    QVERIFY(!draw().contains(first.first()));
}

// Each kind, from the bare base to the arc, expects a type number equal to its own index, 0 to 8.
void TestElements::typeNumbers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    const char *names[] = {"base", "point", "line", "polygon", "spline", "mask point", "mask polygon", "circle", "arc"};
    for (int kind = 0; kind <= 8; ++kind)
        QTest::newRow(names[kind]) << kind << kind;
}

// Only the type is checked, so degenerate shapes will do: a line from a point to itself, one-point
// polygons and splines.
void TestElements::typeNumbers()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    Elements e;
    auto *p = e.point(0, 0);
    auto *mp = e.add(new VxGraphicsElementMaskPoint(QPointF(), nullptr));
    VxGraphicsElement *element = nullptr;
    switch (kind) {
    case 0: element = e.add(new BareElement); break;
    case 1: element = p; break;
    case 2: element = e.line(p, p); break;
    case 3: element = e.polygon({p}); break;
    case 4: element = e.spline({p}, true); break;
    case 5: element = mp; break;
    case 6: element = e.add(new VxGraphicsElementMaskPolygon({mp}, true, kRed, 1.0)); break;
    case 7: element = e.add(new VxGraphicsElementCircle(p, 1, true, kRed, 1, QString(), QString())); break;
    case 8: element = e.add(new VxGraphicsElementArc(p, p, p, 1, false, true, kRed, 1, QString(), QString())); break;
    }
    QCOMPARE(element->getElementType(), type);
}

// Building a line registers the link in both directions: the line refers to both points and each
// point refers back to the line.
void TestElements::referenceGraph()
{
    Elements e;
    auto *a = e.point(0, 0);
    auto *b = e.point(10, 0);
    auto *line = e.line(a, b);
    QCOMPARE(line->getReferencedElements().size(), 2);
    QCOMPARE(a->getReferencedElementIds(), QList<QUuid>{line->getId()});
    QCOMPARE(b->getReferencedElementIds(), QList<QUuid>{line->getId()});

    // The same element twice leaves one entry.
    a->addReferencedElement(line);
    QCOMPARE(a->getReferencedElements().size(), 1);
    // Removing what is not there does nothing.
    a->removeReferencedElement(b);
    QCOMPARE(a->getReferencedElements().size(), 1);

    // Deleting the line removes its entry from both points.
    e.remove(line);
    QVERIFY(a->getReferencedElements().isEmpty());
    QVERIFY(b->getReferencedElements().isEmpty());

    // Deleting a point: the line forgets it but still names it.
    auto *line2 = e.line(a, b);
    const QUuid aId = a->getId();
    // Deleting point a drops it from the line's references, but the line still reports a's
    // identifier as its first point.
    e.remove(a);
    QCOMPARE(line2->getReferencedElementIds(), QList<QUuid>{b->getId()});
    QCOMPARE(line2->getFirstPointId(), aId);

    // Deleting a vertex of a closed square.
    auto square = e.points({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto *polygon = e.polygon(square);
    // Deleting a vertex also removes its identifier from the polygon's point list, leaving three
    // points and three references.
    e.remove(square[1]);
    QCOMPARE(polygon->getPointIds(), (QList<QUuid>{square[0]->getId(), square[2]->getId(), square[3]->getId()}));
    QCOMPARE(polygon->getReferencedElements().size(), 3);
}

void TestElements::deletedPointsAreSkippedWhenDrawing()
{
    // A shape whose point was deleted, or whose snapshot holds null for it,
    // draws nothing for that point instead of crashing.
    Elements e;
    auto *a = e.point(0, 0);
    auto *b = e.point(10, 0);
    auto *c = e.point(10, 10);
    auto *line = e.line(a, b);
    auto *circle = e.add(new VxGraphicsElementCircle(a, 5, true, kRed, 1, QString(), QString()));
    auto *arc = e.add(new VxGraphicsElementArc(a, b, c, 5, false, true, kRed, 1, QString(), QString()));
    auto *polygon = e.polygon({a, b, c});
    // A snapshot of the polygon with a and c but without b.
    VxGraphicsElementSet partial{{polygon->getId(), polygon}, {a->getId(), a}, {c->getId(), c}};
    Elements snapshot;
    snapshot.set = vx::cloneElementSet(partial);
    VxGraphicsElement *polygonCopy = snapshot.set.value(polygon->getId());
    QCOMPARE(polygonCopy->getReferencedElements().value(b->getId(), a), nullptr);
    // Deletes a, leaving the line, circle and arc with a missing point.
    e.remove(a);

    QGraphicsScene scene;
    line->addStaticItemsToScene(&scene, 20);
    circle->addStaticItemsToScene(&scene, 20);
    arc->addStaticItemsToScene(&scene, 20);
    line->addInteractiveItemsToScene(&scene, 20);
    circle->addInteractiveItemsToScene(&scene, 20);
    // With a gone, neither the line nor the circle draws anything, and the arc draws no static
    // item.
    QCOMPARE(scene.items().size(), 0);
    // The arc item stays, empty.
    arc->addInteractiveItemsToScene(&scene, 20);
    QCOMPARE(itemsOfType<VxGraphicsItemArc>(scene).size(), 1);
    QVERIFY(itemsOfType<VxGraphicsItemArc>(scene).first()->path().isEmpty());
    // The arc's centre position still answers (0, 0), where a stood.
    QCOMPARE(arc->getCenterPointPosition(), QPointF(0, 0));
    // a - b - c: only the edge c-a of the copy has both its points.
    polygonCopy->addInteractiveItemsToScene(&scene, 20);
    QCOMPARE(itemsOfType<VxGraphicsItemPolygonLine>(scene).size(), 1);
    polygonCopy->addStaticItemsToScene(&scene, 20);
    auto polygons = itemsOfType<QGraphicsPolygonItem>(scene);
    QCOMPARE(polygons.size(), 1);
    // The copy's static outline keeps only the points that are present: (0, 0) for a and (10, 10)
    // for c.
    QCOMPARE(polygons.first()->polygon(), QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(10, 10)}));
    // Rendering paints every item, so a missing point that was only caught when adding items would
    // still fail here.
    QImage image(64, 64, QImage::Format_ARGB32);
    QPainter painter(&image);
    scene.render(&painter);
}

// Kinds 1 to 8 from typeNumbers; the name list starts at the point, hence the offset of one.
void TestElements::cloneAndDuplicate_data()
{
    QTest::addColumn<int>("kind");
    const char *names[] = {"point", "line", "polygon", "spline", "mask point", "mask polygon", "circle", "arc"};
    for (int kind = 1; kind <= 8; ++kind)
        QTest::newRow(names[kind - 1]) << kind;
}

// Sets name, metadata, visibility, colour and thickness on the source, then checks that both a
// clone and a duplicate carry them with the same type and references. Only the clone keeps the
// identifier. The references of every element in the set are recorded first, to show that copying
// changes none of them.
void TestElements::cloneAndDuplicate()
{
    QFETCH(int, kind);
    Elements e;
    auto *p = e.point(1, 2);
    auto *q = e.point(3, 4);
    auto *mp = e.add(new VxGraphicsElementMaskPoint(QPointF(5, 6), nullptr));
    VxGraphicsElement *source = nullptr;
    switch (kind) {
    case 1: source = p; break;
    case 2: source = e.line(p, q); break;
    case 3: source = e.polygon({p, q}, true); break;
    case 4: source = e.spline({p, q}, true); break;
    case 5: source = mp; break;
    case 6: source = e.add(new VxGraphicsElementMaskPolygon({mp}, true, kRed, 2.0)); break;
    case 7: source = e.add(new VxGraphicsElementCircle(p, 7, true, kRed, 2, QString(), QString())); break;
    // An arc over centre p and end q with radius 7 and the clockwise flag set.
    case 8: source = e.add(new VxGraphicsElementArc(p, q, q, 7, true, true, kRed, 2, QString(), QString())); break;
    }
    source->setName("name");
    source->setMetaData("meta");
    source->setVisible(false);
    source->setColor(QColor(1, 2, 3));
    source->setLineThickness(4.5);
    const auto before = [&] {
        QList<VxElementReferences> hashes;
        for (VxGraphicsElement *x : qAsConst(e.set))
            hashes << x->getReferencedElements();
        return hashes;
    };
    const auto hashesBefore = before();

    std::unique_ptr<VxGraphicsElement> clone(source->clone());
    std::unique_ptr<VxGraphicsElement> duplicate(source->duplicate());
    for (VxGraphicsElement *copy : {clone.get(), duplicate.get()}) {
        QCOMPARE(copy->getElementType(), source->getElementType());
        QCOMPARE(copy->getReferencedElements(), source->getReferencedElements());
        QCOMPARE(copy->getName(), QString("name"));
        QCOMPARE(copy->getMetaData(), QString("meta"));
        QVERIFY(!copy->isVisible());
        QCOMPARE(copy->getColor(), source->getColor());
        QCOMPARE(copy->getLineThickness(), source->getLineThickness());
    }
    QCOMPARE(clone->getId(), source->getId());
    QVERIFY(duplicate->getId() != source->getId());
    QVERIFY(!duplicate->getId().isNull());
    QCOMPARE(before(), hashesBefore); // nobody was told

    // Kind fields travel too.
    if (kind == 2) {
        QCOMPARE(static_cast<VxGraphicsElementLine *>(duplicate.get())->getSecondPointId(), q->getId());
    } else if (kind == 4) {
        auto *s = static_cast<VxGraphicsElementSpline *>(source);
        s->setSplineAsPolylineActive(true);
        s->setSplineAsPolylineGranularity(7);
        std::unique_ptr<VxGraphicsElementSpline> c(s->clone());
        QVERIFY(c->isSplineAsPolylineActive());
        QCOMPARE(c->getSplineAsPolylineGranularity(), 7);
        QVERIFY(c->isOpen());
        QCOMPARE(c->getPointIds(), (QList<QUuid>{p->getId(), q->getId()}));
        c->getReferencedElements().clear(); // not re-pointed: detach before it dies
    } else if (kind == 8) {
        auto *arc = static_cast<VxGraphicsElementArc *>(duplicate.get());
        QVERIFY(arc->isClockwise());
        QCOMPARE(arc->getRadius(), 7.0);
        QCOMPARE(arc->getEndPointId(), q->getId());
    }
    // The copies were never re-pointed; unlink them so their end leaves the source alone.
    clone->getReferencedElements().clear();
    duplicate->getReferencedElements().clear();
}

void TestElements::destroyingAnUnrepointedCloneStripsTheSource()
{
    // Why a snapshot must re-point its clones before anything else: a clone
    // shares the identifier, so its end removes the source's entries.
    Elements e;
    auto *a = e.point(0, 0);
    auto *b = e.point(1, 0);
    auto *line = e.line(a, b);
    // The clone shares the line's identifier, so deleting it removes the line's entries from both
    // a and b.
    delete line->clone();
    QVERIFY(a->getReferencedElements().isEmpty());
    QVERIFY(b->getReferencedElements().isEmpty());
    // A duplicate has its own identifier and leaves them alone.
    a->addReferencedElement(line);
    delete line->duplicate();
    QCOMPARE(a->getReferencedElementIds(), QList<QUuid>{line->getId()});
}

void TestElements::replacePoint_data()
{
    QTest::addColumn<QString>("shape");     // the shape over points A (and B)
    QTest::addColumn<QString>("replaced");  // the point replaced by C
    QTest::addColumn<QString>("expected");  // the shape's points afterwards
    // Every occurrence of the replaced point changes in a line or polygon: line A-A gives C-C and
    // A-B-A gives C-B-C. An arc changes one role per call, taking the first of centre, start and
    // end that holds it: A-A-B gives C-A-B and A-B-B gives A-C-B.
    QTest::newRow("line A-B, first end") << "line AB" << "A" << "CB";
    QTest::newRow("line A-B, second end") << "line AB" << "B" << "AC";
    QTest::newRow("line A-B, unused point") << "line AB" << "D" << "AB";
    QTest::newRow("line A-A, both ends") << "line AA" << "A" << "CC";
    QTest::newRow("circle centre") << "circle A" << "A" << "C";
    QTest::newRow("circle, unused point") << "circle A" << "B" << "A";
    QTest::newRow("polygon A-B-A") << "polygon ABA" << "A" << "CBC";
    QTest::newRow("arc, centre role first") << "arc AAB" << "A" << "CAB";
    QTest::newRow("arc, end") << "arc ABB" << "B" << "ACB";
}

void TestElements::replacePoint()
{
    QFETCH(QString, shape);
    QFETCH(QString, replaced);
    QFETCH(QString, expected);
    Elements e;
    QHash<QChar, VxGraphicsElementPoint *> points;
    // Points A to D stand at x equal to their letter's code, so each has its own position.
    for (QChar name : QString("ABCD"))
        points[name] = e.point(name.unicode(), 0);
    // Takes the role letters after the space in the shape name, for example ABA from polygon ABA.
    const QString roles = shape.section(' ', 1);
    VxGraphicsElement *element = nullptr;
    std::function<QString()> current;
    // Turns an identifier back into its letter, or a question mark when it names none of the four
    // points.
    const auto nameOf = [&](const QUuid &id) {
        for (auto it = points.cbegin(); it != points.cend(); ++it)
            if (it.value()->getId() == id)
                return QString(it.key());
        return QString("?");
    };
    if (shape.startsWith("line")) {
        auto *line = e.line(points[roles[0]], points[roles[1]]);
        current = [=] { return nameOf(line->getFirstPointId()) + nameOf(line->getSecondPointId()); };
        element = line;
    } else if (shape.startsWith("circle")) {
        auto *circle = e.add(new VxGraphicsElementCircle(points[roles[0]], 1, true, kRed, 1, QString(), QString()));
        current = [=] { return nameOf(circle->getCenterPointId()); };
        element = circle;
    } else if (shape.startsWith("polygon")) {
        QList<VxGraphicsElementPoint *> list;
        for (QChar r : roles)
            list << points[r];
        auto *polygon = e.polygon(list);
        current = [=] {
            QString s;
            for (const QUuid &id : polygon->getPointIds())
                s += nameOf(id);
            return s;
        };
        element = polygon;
    } else {
        auto *arc = e.add(new VxGraphicsElementArc(points[roles[0]], points[roles[1]], points[roles[2]], 1, false,
                                                   true, kRed, 1, QString(), QString()));
        current = [=] {
            return nameOf(arc->getCenterPointId()) + nameOf(arc->getStartPointId()) + nameOf(arc->getEndPointId());
        };
        element = arc;
    }

    VxGraphicsElementPoint *old = points[replaced[0]];
    VxGraphicsElementPoint *c = points['C'];
    // Tells whether the replaced point played any role. C must gain exactly one reference only
    // then; an unused point leaves everything unchanged.
    const bool used = roles.contains(replaced);
    element->replacePoint(old, c);
    QCOMPARE(current(), expected);
    // The references follow on both sides; the old point is disconnected even
    // where an arc still names it in another role.
    QCOMPARE(c->getReferencedElements().size(), used ? 1 : 0);
    QCOMPARE(c->getReferencedElements().contains(element->getId()), used);
    QCOMPARE(element->getReferencedElements().contains(c->getId()), used);
    QVERIFY(!element->getReferencedElements().contains(old->getId()));
    QVERIFY(!old->getReferencedElements().contains(element->getId()));
}

void TestElements::polygonListOperations()
{
    Elements e;
    auto pts = e.points({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto *a = pts[0], *b = pts[1], *c = pts[2], *d = pts[3];
    auto *polygon = e.polygon(pts);

    // Repeated vertex: A B C A, replace A by D.
    {
        auto *p2 = e.polygon({a, b, c, a});
        p2->replacePoint(a, d);
        QCOMPARE(p2->getPointIds(), ids({d, b, c, d}));
        const QList<QUuid> onD = d->getReferencedElementIds();
        // D stands twice in the list but is referenced by the polygon only once.
        QCOMPARE(onD.count(p2->getId()), 1);
        QVERIFY(!a->getReferencedElements().contains(p2->getId()));
        QVERIFY(!p2->getReferencedElements().contains(a->getId()));
        e.remove(p2);
    }

    // Insert after an edge's first point; the closing edge appends.
    VxGraphicsItemPolygonLine edgeBC(polygon, b, c);
    VxGraphicsItemPolygonLine edgeDA(polygon, d, a);
    auto *x = e.point(10, 5);
    // Inserting after edge B-C puts x right after b, giving a b x c d.
    polygon->insertPointAfterLine(&edgeBC, x);
    QCOMPARE(polygon->getPointIds(), ids({a, b, x, c, d}));
    QVERIFY(x->getReferencedElements().contains(polygon->getId()));
    auto *y = e.point(0, 5);
    // Edge D-A starts at d, the last point, so y is appended at the end.
    polygon->insertPointAfterLine(&edgeDA, y);
    QCOMPARE(polygon->getPointIds(), ids({a, b, x, c, d, y}));
    // An edge whose first point is not in the list inserts at 0.
    auto *z = e.point(-1, -1);
    auto *stranger = e.point(50, 50);
    VxGraphicsItemPolygonLine foreign(polygon, stranger, a);
    polygon->insertPointAfterLine(&foreign, z);
    QCOMPARE(polygon->getPointIds().first(), z->getId());
    // Deleting the inserted points removes them from the list again, leaving a b c d.
    e.remove(x);
    e.remove(y);
    e.remove(z);
    QCOMPARE(polygon->getPointIds(), ids({a, b, c, d}));

    // Rotation; an unknown identifier changes nothing.
    polygon->setStartPoint(c->getId());
    // Rotates the list so it starts at c, keeping the cyclic order: c d a b.
    QCOMPARE(polygon->getPointIds(), ids({c, d, a, b}));
    polygon->setStartPoint(stranger->getId());
    polygon->setStartPoint(QUuid());
    QCOMPARE(polygon->getPointIds(), ids({c, d, a, b}));

    // insertPoint clamps its index; deleting B of A B C leaves A C.
    auto *tri = e.polygon({a, b, c}, true);
    // Index 99 lies past the end, so d is appended: a b c d.
    tri->insertPoint(99, d);
    QCOMPARE(tri->getPointIds(), ids({a, b, c, d}));
    e.remove(d);
    e.remove(b);
    QCOMPARE(tri->getPointIds(), ids({a, c}));
    // The square, rotated to c d a b earlier, loses b and d as well, leaving c a.
    QCOMPARE(polygon->getPointIds(), ids({c, a}));
}

// A closed outline of n points has n edges and an open one n - 1. One closed point makes a single
// edge back to itself; an open single point and an empty list make none.
void TestElements::polygonEdges_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("edges");
    QTest::newRow("closed quad") << 4 << false << 4;
    QTest::newRow("open quad") << 4 << true << 3;
    QTest::newRow("closed single point") << 1 << false << 1;
    QTest::newRow("open single point") << 1 << true << 0;
    QTest::newRow("empty") << 0 << false << 0;
}

void TestElements::polygonEdges()
{
    QFETCH(int, points);
    QFETCH(bool, open);
    QFETCH(int, edges);
    Elements e;
    const QVector<QPointF> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto pts = e.points(corners.mid(0, points));
    QGraphicsScene scene;
    // The same points feed a polygon and a spline, whose edge items must match in number. The
    // spline adds one curve item in every row, including the empty one.
    e.polygon(pts, open)->addInteractiveItemsToScene(&scene, 20);
    e.spline(pts, open)->addInteractiveItemsToScene(&scene, 20);
    const auto polygonEdges = itemsOfType<VxGraphicsItemPolygonLine>(scene);
    QCOMPARE(polygonEdges.size(), edges);
    QCOMPARE(itemsOfType<VxGraphicsItemSplineLine>(scene).size(), edges);
    QCOMPARE(itemsOfType<VxGraphicsItemSpline>(scene).size(), 1);
    if (points == 4 && !open) {
        // One edge closes the outline from the fourth point back to the first.
        bool closing = false;
        // Looks for the edge that goes from the fourth point back to the first.
        for (auto *edge : polygonEdges)
            closing |= edge->getFirstPoint() == pts[3] && edge->getSecondPoint() == pts[0];
        QVERIFY(closing);
    }
    if (points == 1 && !open)
        QCOMPARE(polygonEdges.first()->getFirstPoint(), polygonEdges.first()->getSecondPoint());
}

void TestElements::staticShapes()
{
    Elements e;
    auto pts = e.points({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    QGraphicsScene scene;

    auto *closed = e.polygon(pts);
    closed->setLineThickness(2.5);
    // A closed polygon is drawn as one polygon item with a solid square-capped, bevel-joined pen
    // in its colour and thickness, no fill, at the z value passed in.
    closed->addStaticItemsToScene(&scene, 20);
    auto polygons = itemsOfType<QGraphicsPolygonItem>(scene);
    QCOMPARE(polygons.size(), 1);
    QCOMPARE(polygons.first()->polygon(), QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)}));
    const QPen pen = polygons.first()->pen();
    QCOMPARE(pen.color(), kRed);
    QCOMPARE(pen.widthF(), 2.5);
    QCOMPARE(pen.style(), Qt::SolidLine);
    QCOMPARE(pen.capStyle(), Qt::SquareCap);
    QCOMPARE(pen.joinStyle(), Qt::BevelJoin);
    QCOMPARE(polygons.first()->brush().style(), Qt::NoBrush);
    QCOMPARE(polygons.first()->zValue(), 20.0);

    // Open: a path without the closing segment.
    e.polygon(pts, true)->addStaticItemsToScene(&scene, 20);
    auto paths = itemsOfType<QGraphicsPathItem>(scene);
    QCOMPARE(paths.size(), 1);
    QCOMPARE(pathPoints(paths.first()->path()), (QVector<QPointF>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));

    // Circle of radius 10 around (50, 40).
    auto *centre = e.point(50, 40);
    auto *circle = e.add(new VxGraphicsElementCircle(centre, 10, true, kRed, 1, QString(), QString()));
    circle->addStaticItemsToScene(&scene, 20);
    auto ellipses = itemsOfType<QGraphicsEllipseItem>(scene);
    QCOMPARE(ellipses.size(), 1);
    // Centre (50, 40) with radius 10 gives the bounding square from (40, 30), 20 by 20.
    QCOMPARE(ellipses.first()->rect(), QRectF(40, 30, 20, 20));
    QCOMPARE(ellipses.first()->pen().color(), kRed);

    // A point without owner is drawn static, at its position.
    centre->addStaticItemsToScene(&scene, 20);
    auto inactive = itemsOfType<VxGraphicsItemInactivePoint>(scene);
    QCOMPARE(inactive.size(), 1);
    QCOMPARE(inactive.first()->pos(), QPointF(50, 40));
}

void TestElements::splineShapes_data()
{
    QTest::addColumn<QVector<QPointF>>("controlPoints");
    QTest::addColumn<QVector<QPointF>>("pathPoints"); // moveTo, then every curve point
    QTest::newRow("2 points: a straight line") << QVector<QPointF>{{0, 0}, {10, 20}}
                                               << QVector<QPointF>{{0, 0}, {10, 20}};
    // quadTo is stored as a cubic with its elevated control points.
    QTest::newRow("3 points: one quadratic") << QVector<QPointF>{{0, 0}, {10, 20}, {20, 0}}
                                             << QVector<QPointF>{{0, 0}, {20 / 3.0, 40 / 3.0}, {40 / 3.0, 40 / 3.0}, {20, 0}};
    QTest::newRow("4 points: one cubic on them") << QVector<QPointF>{{0, 0}, {10, 20}, {20, 20}, {30, 0}}
                                                 << QVector<QPointF>{{0, 0}, {10, 20}, {20, 20}, {30, 0}};
    // Clamped knots 0 0 0 0 .5 1 1 1 1: two cubic pieces meeting at the curve's middle.
    QTest::newRow("5 points: two cubics") << QVector<QPointF>{{0, 0}, {10, 20}, {20, 0}, {30, 20}, {40, 0}}
                                          << QVector<QPointF>{{0, 0}, {10, 20}, {15, 10}, {20, 10}, {25, 10}, {30, 20}, {40, 0}};
}

void TestElements::splineShapes()
{
    QFETCH(QVector<QPointF>, controlPoints);
    QFETCH(QVector<QPointF>, pathPoints);
    Elements e;
    auto *spline = e.spline(e.points(controlPoints), true);
    // Each path element must match its expected point within 1e-3, so floating-point rounding does
    // not fail the comparison.
    const QVector<QPointF> actual = ::pathPoints(spline->getCurvePath(false));
    QCOMPARE(actual.size(), pathPoints.size());
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(fuzzyEqual(actual[i], pathPoints[i]), qPrintable(QString("point %1").arg(i)));

    // The static drawing and the curve item show the same path.
    QGraphicsScene scene;
    spline->addStaticItemsToScene(&scene, 20);
    spline->addInteractiveItemsToScene(&scene, 20);
    QCOMPARE(itemsOfType<QGraphicsPathItem>(scene).first()->path(), spline->getCurvePath(false));
    QCOMPARE(itemsOfType<VxGraphicsItemSpline>(scene).first()->path(), spline->getCurvePath(false));
}

void TestElements::closedSplines()
{
    Elements e;
    // Three points: a cubic over p0 p1 p2 p0 p1 p2 with uniform knots, three
    // segments from (p0 + 4 p1 + p2) / 6 back to it, through none of the points.
    auto tri = e.points({{0, 0}, {60, 0}, {0, 60}});
    // For (0, 0), (60, 0) and (0, 60), the start (p0 + 4 p1 + p2) / 6 is (240 / 6, 60 / 6) = (40,
    // 10). The path ends where it begins.
    const QPainterPath path = e.spline(tri, false)->getCurvePath(false);
    int curves = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        curves += path.elementAt(i).isCurveTo();
    QCOMPARE(curves, 3);
    QVERIFY(fuzzyEqual(path.elementAt(0), QPointF(40, 10)));
    QVERIFY(fuzzyEqual(path.elementAt(path.elementCount() - 1), QPointF(40, 10)));
    // A closed curve of this kind passes through none of its control points, so each stays more
    // than one unit from the path.
    for (auto *p : tri)
        QVERIFY(distanceToPath(path, p->getPosition()) > 1.0);

    // Two points: degree 1 over p0 p1 p0 p1 p0, straight segments, closed.
    auto pair = e.points({{0, 0}, {10, 0}});
    const QVector<QPointF> points = pathPoints(e.spline(pair, false)->getCurvePath(false));
    QCOMPARE(points, (QVector<QPointF>{{0, 0}, {10, 0}, {0, 0}, {10, 0}, {0, 0}}));

    // One point: p0 four times, a curve that never leaves the point.
    auto single = e.points({{5, 5}});
    const QPainterPath dot = e.spline(single, false)->getCurvePath(false);
    QVERIFY(dot.elementCount() >= 1);
    for (const QPointF &p : pathPoints(dot))
        QCOMPARE(p, QPointF(5, 5));
}

void TestElements::splinesThatCannotBeBuilt()
{
    // A closed spline without points and an open one with fewer than two draw nothing.
    Elements e;
    auto *p = e.point(1, 1);
    // A closed spline with no points, an open one with no points and an open one with a single
    // point.
    QList<VxGraphicsElementSpline *> splines{e.spline({}, false), e.spline({}, true), e.spline({p}, true)};
    QGraphicsScene scene;
    for (auto *s : splines) {
        QVERIFY(!s->getCurve());
        QVERIFY(s->getCurvePath(false).isEmpty());
        // Even with polyline output on and a negative granularity, these splines give an empty
        // path.
        s->setSplineAsPolylineActive(true);
        s->setSplineAsPolylineGranularity(-3);
        QVERIFY(s->getCurvePath(true).isEmpty());
        s->addStaticItemsToScene(&scene, 0);
    }
    QCOMPARE(scene.items().size(), 0);
    // Interactive drawing still adds one curve item per spline, three in all, and rendering the
    // scene must go through with their empty curves.
    for (auto *s : splines)
        s->addInteractiveItemsToScene(&scene, 0);
    QImage image(16, 16, QImage::Format_ARGB32);
    QPainter painter(&image);
    scene.render(&painter);
    QCOMPARE(itemsOfType<VxGraphicsItemSpline>(scene).size(), 3);
}

// Ten control points give ten samples per unit of granularity. Granularity 0 gives the row's (10 -
// 3) x 30 = 210.
void TestElements::splinePolyline_data()
{
    QTest::addColumn<int>("granularity");
    QTest::addColumn<int>("samples");
    QTest::newRow("granularity 2") << 2 << 20;
    QTest::newRow("granularity 1") << 1 << 10;
    QTest::newRow("granularity 0: (10 - 3) x 30") << 0 << 210;
}

void TestElements::splinePolyline()
{
    QFETCH(int, granularity);
    QFETCH(int, samples);
    Elements e;
    QVector<QPointF> controls;
    // Ten control points zigzag between y = 0 and y = 15, ten units apart.
    for (int i = 0; i < 10; ++i)
        controls << QPointF(10 * i, (i % 2) * 15);
    auto *spline = e.spline(e.points(controls), true);
    spline->setSplineAsPolylineActive(true);
    spline->setSplineAsPolylineGranularity(granularity);
    QGraphicsScene scene;
    spline->addStaticItemsToScene(&scene, 20);
    const QVector<QPointF> points = pathPoints(itemsOfType<QGraphicsPathItem>(scene).first()->path());
    QCOMPARE(points.size(), samples);
    // The sampled polyline starts and ends exactly at the first and last control points.
    QCOMPARE(points.first(), controls.first());
    QCOMPARE(points.last(), controls.last());
}

void TestElements::arcSweep_data()
{
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<double>("sweep");
    QTest::addColumn<QRectF>("bounds");
    // Centre (0, 0), start (10, 0), radius 10; (0, -10) is above the centre on screen.
    QTest::newRow("counter-clockwise quarter") << QPointF(0, -10) << false << 90.0 << QRectF(0, -10, 10, 10);
    QTest::newRow("clockwise three quarters") << QPointF(0, -10) << true << -270.0 << QRectF(-10, -10, 20, 20);
    QTest::newRow("same direction, counter-clockwise") << QPointF(20, 0) << false << 0.0 << QRectF(10, 0, 0, 0);
    QTest::newRow("same direction, clockwise") << QPointF(20, 0) << true << 0.0 << QRectF(10, 0, 0, 0);
    QTest::newRow("clockwise quarter") << QPointF(0, 10) << true << -90.0 << QRectF(0, 0, 10, 10);
}

void TestElements::arcSweep()
{
    QFETCH(QPointF, end);
    QFETCH(bool, clockwise);
    QFETCH(double, sweep);
    QFETCH(QRectF, bounds);
    // The static sweepAngle is checked on its own before any element is built.
    QCOMPARE(VxGraphicsElementArc::sweepAngle(QPointF(0, 0), QPointF(10, 0), end, clockwise), sweep);

    Elements e;
    auto *arc = e.add(new VxGraphicsElementArc(e.point(0, 0), e.point(10, 0), e.point(end.x(), end.y()), 10,
                                               clockwise, true, kRed, 1, QString(), QString()));
    QGraphicsScene scene;
    arc->addStaticItemsToScene(&scene, 20);
    arc->addInteractiveItemsToScene(&scene, 20);
    // The interactive arc item and, when the sweep is not zero, the static path item must both
    // draw exactly this path, which starts at the start point.
    const QPainterPath path = VxGraphicsElementArc::arcPath(QPointF(0, 0), QPointF(10, 0), end, 10, clockwise);
    QCOMPARE(itemsOfType<VxGraphicsItemArc>(scene).first()->path(), path);
    if (sweep != 0) // a path of a single point makes an empty path item
        QCOMPARE(itemsOfType<QGraphicsPathItem>(scene).first()->path(), path);
    QVERIFY(fuzzyEqual(path.elementAt(0), QPointF(10, 0)));
    const QRectF r = path.boundingRect();
    QVERIFY2(fuzzyEqual(r.topLeft(), bounds.topLeft()) && fuzzyEqual(r.bottomRight(), bounds.bottomRight()),
             qPrintable(QString("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
}

void TestElements::arcRadiusAndRoles()
{
    Elements e;
    auto *c = e.point(0, 0);
    auto *s = e.point(10, 0);
    auto *end = e.point(0, -10);
    // The radius, not the start point, fixes where the arc begins.
    auto *arc = e.add(new VxGraphicsElementArc(c, s, end, 5, false, true, kRed, 1, QString(), QString()));
    QCOMPARE(arc->getCenterPointPosition(), QPointF(0, 0));
    // Built with radius 5 and the start point at (10, 0), the arc path begins at (5, 0).
    QVERIFY(fuzzyEqual(arc->arcPath(c->getPosition(), s->getPosition(), end->getPosition(), 5, false).elementAt(0),
                       QPointF(5, 0)));
    // The centre point refers back to the arc once, while the arc refers to its three points.
    QCOMPARE(c->getReferencedElements().size(), 1);
    QCOMPARE(arc->getReferencedElements().size(), 3);

    // One role per call: a point that is centre and start stays start.
    auto *shared = e.point(1, 1);
    auto *arc2 = e.add(new VxGraphicsElementArc(shared, shared, end, 5, false, true, kRed, 1, QString(), QString()));
    auto *q = e.point(2, 2);
    // Replacing a point the arc does not use changes no role.
    arc2->replacePoint(e.point(9, 9), q); // unrelated: nothing
    QCOMPARE(arc2->getCenterPointId(), shared->getId());
    // Shared holds the centre and the start, and only the centre role moves to q. Shared is still
    // named as the start but is no longer among the arc's references.
    arc2->replacePoint(shared, q);
    QCOMPARE(arc2->getCenterPointId(), q->getId());
    QCOMPARE(arc2->getStartPointId(), shared->getId());
    QVERIFY(!arc2->getReferencedElements().contains(shared->getId()));
    QGraphicsScene scene;
    // With its start point no longer among its references, the arc draws no static item.
    arc2->addStaticItemsToScene(&scene, 0);
    QCOMPARE(scene.items().size(), 0);
}

void TestElements::pointAndMaskPointAreFixed()
{
    Elements e;
    auto *p = e.point(1, 1);
    auto *m = e.add(new VxGraphicsElementMaskPoint(QPointF(2, 2), nullptr));
    // Both point kinds ignore these setters: the colour stays each kind's own fixed value and the
    // thickness stays 0.
    p->setColor(Qt::blue);
    p->setLineThickness(3);
    m->setColor(Qt::blue);
    m->setLineThickness(3);
    QCOMPARE(p->getColor(), QColor(0, 75, 73, 200));
    QCOMPARE(p->getLineThickness(), 0.0);
    QCOMPARE(m->getColor(), QColor(222, 211, 0, 200));
    QCOMPARE(m->getLineThickness(), 0.0);
    // Points ignore replacePoint.
    auto *q = e.point(3, 3);
    auto *line = e.line(p, q);
    // A point has no point roles, so replacePoint leaves its reference to the line untouched.
    p->replacePoint(q, p);
    QCOMPARE(p->getReferencedElementIds(), QList<QUuid>{line->getId()});
}

void TestElements::ownersAreNotified()
{
    Elements e;
    auto *loose = e.point(0, 0);
    // A point or mask point without an owner ignores notifyOwner.
    loose->notifyOwner(); // no owner: nothing
    auto *looseMask = e.add(new VxGraphicsElementMaskPoint(QPointF(), nullptr));
    looseMask->notifyOwner();

    MementoCounter owner;
    auto *owned = e.add(new VxGraphicsElementPoint(QPointF(), &owner));
    // Each notification raises the owner's count by one.
    owned->notifyOwner();
    QCOMPARE(owner.count, 1);
    std::unique_ptr<VxGraphicsElementPoint> copy(owned->clone());
    // The clone keeps the same owner, so its notification reaches that owner too, raising the
    // count to 2.
    copy->notifyOwner();
    QCOMPARE(owner.count, 2);

    RefreshCounter mask;
    auto *corner = e.add(new VxGraphicsElementMaskPoint(QPointF(), &mask));
    corner->notifyOwner();
    QCOMPARE(mask.count, 1);

    // An operator that owns points: the Qt slot and the element hook reach one override.
    DrawingOperator drawing;
    loose->setOwner(&drawing);
    QCOMPARE(loose->getOwner(), static_cast<VxGraphicsElementOwner *>(&drawing));
    loose->notifyOwner();
    // Calling createMemento by name through the meta-object system must find it and reach the same
    // override as notifyOwner, making two calls in all.
    QVERIFY(QMetaObject::invokeMethod(&drawing, "createMemento"));
    QCOMPARE(drawing.mementos, 2);
}

void TestElements::maskPolygon()
{
    Elements e;
    RefreshCounter owner;
    QList<VxGraphicsElementMaskPoint *> corners;
    // The four corners form a 100 by 50 rectangle starting at (0, 0).
    for (QPointF p : {QPointF(0, 0), QPointF(100, 0), QPointF(100, 50), QPointF(0, 50)})
        corners << e.add(new VxGraphicsElementMaskPoint(p, &owner));
    auto *mask = e.add(new VxGraphicsElementMaskPolygon(corners, true, QColor(0, 0, 255, 255), 1.0));
    QCOMPARE(mask->getReferencedElements().size(), 4);
    QCOMPARE(corners[0]->getReferencedElementIds(), QList<QUuid>{mask->getId()});

    QGraphicsScene scene;
    mask->addInteractiveItemsToScene(&scene, 20);
    const auto edges = itemsOfType<VxGraphicsItemMaskPolygonLine>(scene);
    QCOMPARE(edges.size(), 4);
    QStringList lines;
    for (auto *edge : edges)
        lines << QString("%1,%2-%3,%4").arg(edge->line().x1()).arg(edge->line().y1()).arg(edge->line().x2()).arg(edge->line().y2());
    QVERIFY2(lines.contains("0,50-0,0"), qPrintable(lines.join(' '))); // the closing edge

    mask->addStaticItemsToScene(&scene, 20);
    auto outline = itemsOfType<QGraphicsPolygonItem>(scene);
    QCOMPARE(outline.size(), 1);
    QCOMPARE(outline.first()->polygon().size(), 4);
    // The static outline sits 15 above the z value passed in: 20 + 15 = 35.
    QCOMPARE(outline.first()->zValue(), 35.0);

    // A mask point drawn static: a filled disc of 5 in its colour.
    corners[2]->addStaticItemsToScene(&scene, 20);
    auto discs = itemsOfType<QGraphicsEllipseItem>(scene);
    QCOMPARE(discs.size(), 1);
    // The disc is five units wide, centred on the item, and the item is placed at the corner's
    // position (100, 50).
    QCOMPARE(discs.first()->rect(), QRectF(-2.5, -2.5, 5, 5));
    QCOMPARE(discs.first()->pos(), QPointF(100, 50));
    QCOMPARE(discs.first()->brush().color(), QColor(222, 211, 0, 200));
    QCOMPARE(discs.first()->pen().widthF(), 1.0);

    // replacePoint does nothing; a removed point keeps its identifier in the list.
    auto *other = e.add(new VxGraphicsElementMaskPoint(QPointF(), &owner));
    // A mask polygon ignores replacePoint, so its first identifier is still that of corner 0.
    mask->replacePoint(corners[0], other);
    QCOMPARE(mask->getPointIds().first(), corners[0]->getId());
    // Removing corner 1 from the references keeps its identifier in the point list, still four
    // entries.
    mask->removeReferencedElement(corners[1]);
    QCOMPARE(mask->getPointIds().size(), 4);
    QGraphicsScene again;
    mask->addInteractiveItemsToScene(&again, 0);
    // Edges 0-1 and 1-2 touch the lost corner and are left out, leaving 2-3 and the closing 3-0.
    QCOMPARE(itemsOfType<VxGraphicsItemMaskPolygonLine>(again).size(), 2); // edges at the lost corner skipped
}

void TestElements::zValues_data()
{
    QTest::addColumn<int>("kind");
    // Each list holds pairs of item type and z value minus 20, in the scene's ascending stacking
    // order.
    QTest::addColumn<QList<int>>("interactive"); // item type, z relative to 20, ...
    QTest::addColumn<QList<int>>("statics");
    QTest::newRow("point") << 1 << QList<int>{105, 3} << QList<int>{106, 3};
    QTest::newRow("line") << 2 << QList<int>{107, 2} << QList<int>{107, 2};
    QTest::newRow("polygon") << 3 << QList<int>{108, 2, 108, 2} << QList<int>{QGraphicsPolygonItem::Type, 0};
    QTest::newRow("spline") << 4 << QList<int>{109, 0, 110, 1, 110, 1} << QList<int>{QGraphicsPathItem::Type, 0};
    QTest::newRow("mask point") << 5 << QList<int>{111, 20} << QList<int>{QGraphicsEllipseItem::Type, 0};
    QTest::newRow("mask polygon") << 6 << QList<int>{112, 15, 112, 15} << QList<int>{QGraphicsPolygonItem::Type, 15};
    QTest::newRow("circle") << 7 << QList<int>{113, 2} << QList<int>{QGraphicsEllipseItem::Type, 0};
    QTest::newRow("arc") << 8 << QList<int>{114, 2} << QList<int>{QGraphicsPathItem::Type, 0};
}

void TestElements::zValues()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, interactive);
    QFETCH(QList<int>, statics);
    Elements e;
    auto *a = e.point(0, 0);
    auto *b = e.point(10, 0);
    auto *ma = e.add(new VxGraphicsElementMaskPoint(QPointF(0, 0), nullptr));
    auto *mb = e.add(new VxGraphicsElementMaskPoint(QPointF(10, 0), nullptr));
    VxGraphicsElement *element = nullptr;
    switch (kind) {
    case 1: element = a; break;
    case 2: element = e.line(a, b); break;
    case 3: element = e.polygon({a, b}); break;
    case 4: element = e.spline({a, b}, false); break;
    case 5: element = ma; break;
    case 6: element = e.add(new VxGraphicsElementMaskPolygon({ma, mb}, true, kRed, 1)); break;
    case 7: element = e.add(new VxGraphicsElementCircle(a, 5, true, kRed, 1, QString(), QString())); break;
    case 8: element = e.add(new VxGraphicsElementArc(a, b, b, 5, false, true, kRed, 1, QString(), QString())); break;
    }
    // Draws into a fresh scene on each call, so the interactive and static lists never mix.
    const auto drawn = [&](bool isInteractive) {
        QGraphicsScene scene;
        if (isInteractive)
            element->addInteractiveItemsToScene(&scene, 20);
        else
            element->addStaticItemsToScene(&scene, 20);
        QList<int> found;
        for (QGraphicsItem *item : scene.items(Qt::AscendingOrder))
            found << item->type() << int(item->zValue()) - 20;
        return found;
    };
    QCOMPARE(drawn(true), interactive);
    QCOMPARE(drawn(false), statics);
}

void TestElements::snapshotIsAClosedCopy()
{
    Elements e;
    auto square = e.points({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto *polygon = e.polygon(square);
    auto *outside = e.point(99, 99);
    // The line joins a corner to a point that is then left out of the working set, so the snapshot
    // has a reference it cannot resolve.
    auto *line = e.line(square[0], outside);
    VxGraphicsElementSet working = e.set;
    working.remove(outside->getId()); // a set that lacks one point of the line

    // Every clone keeps its identifier, is a different object from the original, and has the same
    // number of references. Each reference leads to the clone in the snapshot, or to null when the
    // element is not in it.
    VxGraphicsElementSet snapshot = vx::cloneElementSet(working);
    QCOMPARE(snapshot.size(), working.size());
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        VxGraphicsElement *copy = it.value();
        QCOMPARE(copy->getId(), it.key());
        QVERIFY(copy != working.value(it.key()));
        QCOMPARE(copy->getReferencedElementIds().size(), working.value(it.key())->getReferencedElementIds().size());
        const auto &references = copy->getReferencedElements();
        for (auto ref = references.cbegin(); ref != references.cend(); ++ref)
            QCOMPARE(ref.value(), snapshot.value(ref.key(), nullptr)); // a clone, or null when absent
    }
    QCOMPARE(snapshot.value(line->getId())->getReferencedElements().value(outside->getId()), nullptr);

    // The copy draws like the original.
    QGraphicsScene scene;
    snapshot.value(polygon->getId())->addInteractiveItemsToScene(&scene, 0);
    QCOMPARE(itemsOfType<VxGraphicsItemPolygonLine>(scene).size(), 4);
    // Only the line's first point is in the snapshot, so the line copy adds no item.
    snapshot.value(line->getId())->addInteractiveItemsToScene(&scene, 0); // end point missing: skipped
    QCOMPARE(itemsOfType<VxGraphicsItemLine>(scene).size(), 0);
    scene.clear();

    // Freeing the snapshot leaves the working set whole.
    vx::deleteElementSet(snapshot);
    QVERIFY(snapshot.isEmpty());
    // Corner 0 is still referenced by the original polygon and line, two entries, after the clones
    // are freed.
    QCOMPARE(square[0]->getReferencedElements().size(), 2);
    QCOMPARE(polygon->getPointIds().size(), 4);
    QCOMPARE(outside->getReferencedElementIds(), QList<QUuid>{line->getId()});
}

void TestElements::deleteElementSetFreesEverything_data()
{
    // Both helpers must leave the set empty and free every element in it.
    QTest::addColumn<bool>("shapesFirst");
    QTest::newRow("deleteElementSet") << false;
    QTest::newRow("deleteElementSetShapesFirst") << true;
}

void TestElements::deleteElementSetFreesEverything()
{
    QFETCH(bool, shapesFirst);
    // Is static so the local struct's destructor can reach it; a local class cannot use the
    // enclosing function's automatic variables.
    static int destroyed = 0;
    struct CountedPoint : VxGraphicsElementPoint {
        using VxGraphicsElementPoint::VxGraphicsElementPoint;
        ~CountedPoint() override { ++destroyed; }
    };
    destroyed = 0;
    Elements keep;
    auto *keptPoint = keep.point(5, 5);
    VxGraphicsElementSet set;
    QList<VxGraphicsElementPoint *> pts;
    for (int i = 0; i < 50; ++i) {
        auto *p = new CountedPoint(QPointF(i, 0));
        pts << p;
        set.insert(p->getId(), p);
    }
    // The polygon in the set refers to all 50 points, so freeing the set involves both shapes and
    // their points.
    auto *polygon = new VxGraphicsElementPolygon(pts, true, kRed, 1, false, QString(), QString());
    set.insert(polygon->getId(), polygon);
    // A null value under a fresh key must be skipped rather than followed.
    set.insert(QUuid::createUuid(), nullptr); // tolerated
    // A line outside the set, on a point inside it and one outside.
    auto *line = keep.line(pts[3], keptPoint);

    if (shapesFirst)
        vx::deleteElementSetShapesFirst(set);
    else
        vx::deleteElementSet(set);
    QVERIFY(set.isEmpty());
    QCOMPARE(destroyed, 50);
    // After the set is freed, the line outside it refers only to the point that remains.
    QCOMPARE(line->getReferencedElementIds(), QList<QUuid>{keptPoint->getId()});
}

void TestElements::referenceMapActsAsAHash_data()
{
    // Sizes around the point where lookups switch from a scan to a hash.
    QTest::addColumn<int>("entries");
    // Sizes on both sides of kLinearLimit, plus one much larger map.
    QTest::newRow("one") << 1;
    QTest::newRow("four") << 4;
    QTest::newRow("at the limit") << VxElementReferences::kLinearLimit;
    QTest::newRow("one above") << VxElementReferences::kLinearLimit + 1;
    QTest::newRow("long contour") << 300;
}

void TestElements::referenceMapActsAsAHash()
{
    QFETCH(int, entries);
    // Values are only compared, never followed: distinct fake addresses.
    const auto fake = [](int i) { return reinterpret_cast<VxGraphicsElement *>(quintptr(16 * (i + 1))); };
    QVector<QUuid> keys;
    // Five more keys than entries are made, so some keys are never inserted and lookups can also
    // miss.
    for (int i = 0; i < entries + 5; ++i)
        keys << QUuid::createUuid();

    VxElementReferences map;
    QHash<QUuid, VxGraphicsElement *> model;
    // The map agrees with the QHash model when the sizes match, iteration yields each key once
    // with the model's value, and contains and value answer alike for every key. fake(-2) is the
    // default for misses. The comma expression adds the key to seen and evaluates to true, so that
    // clause only records the key.
    const auto agrees = [&](const VxElementReferences &m, const QHash<QUuid, VxGraphicsElement *> &h) {
        if (m.size() != h.size())
            return false;
        QSet<QUuid> seen;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (h.value(it.key(), nullptr) != it.value() || seen.contains(it.key()) || !(seen << it.key(), true))
                return false;
        for (const QUuid &k : keys)
            if (m.contains(k) != h.contains(k) || m.value(k, fake(-2)) != h.value(k, fake(-2)))
                return false;
        return true;
    };

    for (int i = 0; i < entries; ++i) {
        map.insert(keys.at(i), fake(i));
        model.insert(keys.at(i), fake(i));
    }
    // Inserting an existing key replaces its value and keeps the size.
    map.insert(keys.at(0), fake(99)); // overwrites
    model.insert(keys.at(0), fake(99));
    QVERIFY(agrees(map, model));

    // A copy shares until one side changes; the other keeps its entries.
    VxElementReferences copy = map;
    QVERIFY(copy.isSharedWith(map));
    QCOMPARE(copy, map);
    // The copy gains the key at position entries and loses the first, so its size is again entries
    // while map still agrees with the model.
    copy.insert(keys.at(entries), fake(entries));
    copy.remove(keys.at(0));
    QVERIFY(agrees(map, model));
    QCOMPARE(copy.size(), entries);
    QVERIFY(!copy.contains(keys.at(0)) && copy.contains(keys.at(entries)));
    QVERIFY(copy != map);

    // Writing through a mutable iterator of a shared map leaves the other alone.
    VxElementReferences rewired = map;
    // Writing through a mutable iterator of the copy must leave map unchanged, while the copy
    // keeps all its keys with none of them holding fake(99).
    for (auto it = rewired.begin(); it != rewired.end(); ++it)
        it.value() = nullptr;
    QVERIFY(agrees(map, model));
    QCOMPARE(rewired.keys().size(), entries);
    QVERIFY(!rewired.values().contains(fake(99)));

    // Removing while walking visits every entry once, also those moved into a gap.
    int visited = 0;
    for (auto it = map.begin(); it != map.end();) {
        ++visited;
        // Entries whose key has an even position in keys are erased. erase returns the iterator to
        // the next entry, so the loop does not advance in that case.
        const int n = keys.indexOf(it.key());
        if (n % 2 == 0) {
            model.remove(it.key());
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    // Every entry is visited exactly once, even when erasing moves another entry into the gap.
    QCOMPARE(visited, entries);
    QVERIFY(agrees(map, model));
    // Removing a key that was never inserted returns 0.
    QCOMPARE(map.remove(keys.at(entries + 1)), 0);
    // The odd-position keys that are left are removed one by one; each removal returns 1 and the
    // key can no longer be found.
    for (int i = 1; i < entries; i += 2) {
        QCOMPARE(map.remove(keys.at(i)), 1);
        model.remove(keys.at(i));
        QVERIFY(map.constFind(keys.at(i)) == map.cend());
    }
    QVERIFY(agrees(map, model));
    QVERIFY(map.isEmpty());
    // A map emptied this way takes new entries again.
    map.insert(keys.at(2), fake(2));
    QCOMPARE(map.value(keys.at(2)), fake(2));
    // After clear the map is empty and begin equals end.
    map.clear();
    QVERIFY(map.isEmpty() && map.begin() == map.end());
}

VX_REGISTER_TEST(TestElements)
#include "tst_elements.moc"
