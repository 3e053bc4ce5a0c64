// Undo snapshots that share the frozen copies of unchanged elements: every
// element kind survives a round trip with all its fields, a change of any
// field gives a new copy while the rest stay shared, and a copy shared by
// two states is never changed through either of them; a restore over the
// live set keeps what stands and re-points the references of the rest.
#include <QAction>
#include <typeinfo>

#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementMaskPolygon.h"
#include "editor/ElementSetSnapshot.h"

#include "EditorHarness.h"
#include "ElementDescription.h"
#include "TestMain.h"

using namespace edtest;

namespace {

// Gives the fixture's points a non-null owner with no undo history behind it; createMemento is
// overridden to do nothing.
class TestOwner : public VxGraphicsElementOwner {
public:
    void createMemento() override {}
};

// Every field an element carries, references by key in hash order.
QString fieldsOf(const VxGraphicsElement *e)
{
    // Two elements count as equal exactly when these strings match: the common fields first, then
    // the kind's own fields, then the reference ids, all joined with '|'.
    QStringList out;
    out << QString::number(e->getElementType()) << e->getId().toString() << e->getName() << e->getMetaData()
        << QString::number(e->isVisible()) << e->getColor().name(QColor::HexArgb)
        << QString::number(e->getLineThickness());
    switch (e->getElementType()) {
    case VxGraphicsElement::PointType: {
        const auto *p = static_cast<const VxGraphicsElementPoint *>(e);
        // The owner goes in as its pointer value, so setting it to null shows as a change and a
        // restored point must carry the very same owner.
        out << edtable::position(p->getPosition())
            << QString::number(reinterpret_cast<quintptr>(p->getOwner()));
        break;
    }
    // Mask points add only their position; no owner of theirs is read here.
    case VxGraphicsElement::MaskPointType:
        out << edtable::position(static_cast<const VxGraphicsElementMaskPoint *>(e)->getPosition());
        break;
    case VxGraphicsElement::LineType: {
        const auto *l = static_cast<const VxGraphicsElementLine *>(e);
        out << l->getFirstPointId().toString() << l->getSecondPointId().toString();
        break;
    }
    // A spline adds its polyline flag and granularity, then falls through so that its open flag
    // and point ids are listed by the polygon case as well.
    case VxGraphicsElement::SplineType: {
        const auto *s = static_cast<const VxGraphicsElementSpline *>(e);
        out << QString::number(s->isSplineAsPolylineActive()) << QString::number(s->getSplineAsPolylineGranularity());
    }
        Q_FALLTHROUGH();
    case VxGraphicsElement::PolygonType: {
        const auto *p = static_cast<const VxGraphicsElementPolygon *>(e);
        out << QString::number(p->isOpen());
        for (const QUuid &id : p->getPointIds())
            out << id.toString();
        break;
    }
    case VxGraphicsElement::MaskPolygonType:
        for (const QUuid &id : static_cast<const VxGraphicsElementMaskPolygon *>(e)->getPointIds())
            out << id.toString();
        break;
    case VxGraphicsElement::CircleType: {
        const auto *c = static_cast<const VxGraphicsElementCircle *>(e);
        out << c->getCenterPointId().toString() << QString::number(c->getRadius());
        break;
    }
    case VxGraphicsElement::ArcType: {
        const auto *a = static_cast<const VxGraphicsElementArc *>(e);
        out << a->getCenterPointId().toString() << a->getStartPointId().toString() << a->getEndPointId().toString()
            << QString::number(a->getRadius()) << QString::number(a->isClockwise());
        break;
    }
    }
    // The marker keeps the kind's fields apart from the reference ids that follow, in the order
    // getReferencedElementIds gives them.
    out << "refs:";
    for (const QUuid &id : e->getReferencedElementIds())
        out << id.toString();
    return out.join('|');
}

// Keyed by id in a QMap, which orders by key, so two maps compare equal whatever order the sets
// iterate in.
QMap<QUuid, QString> fieldsOf(const VxGraphicsElementSet &set)
{
    QMap<QUuid, QString> out;
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        out.insert(it.key(), fieldsOf(it.value()));
    return out;
}

// Linear search for the copy a snapshot holds for one id. The raw pointer lets tests compare
// identity: the same pointer from two snapshots means the copy is shared. Returns nullptr when the
// id is absent.
const ElementSnapshot *copyIn(const ElementSetSnapshot &snapshot, const QUuid &id)
{
    for (const ElementSnapshot::Ptr &copy : snapshot.elements())
        if (copy->getId() == id)
            return copy.data();
    return nullptr;
}

// A drawing with one element of the kind under test (its points beside it),
// every field away from its default.
struct KindFixture {
    // Holds every element of the fixture; the tests read and compare this set.
    Drawing drawing;
    // Owner given to each point made through the p lambda in the constructor.
    TestOwner owner;
    // The one element of the kind under test; the other elements exist for it.
    VxGraphicsElement *subject = nullptr;
    VxGraphicsElementPoint *spare = nullptr; // for point replacements

    // Builds one subject of the named kind. A name outside kKinds leaves subject null, and the
    // setters below would then dereference it.
    explicit KindFixture(const QString &kind)
    {
        auto p = [this](double x, double y) {
            VxGraphicsElementPoint *point = drawing.point(x, y);
            point->setOwner(&owner);
            return point;
        };
        // Made first and for every kind, so the "reference keys" and "points" changes always have
        // a point to use; it sits in the set, so each snapshot copies it too.
        spare = p(-7, -7);
        if (kind == "point") {
            subject = p(1.5, -2.25);
        } else if (kind == "line") {
            subject = drawing.line(p(0, 0), p(30, 4));
        } else if (kind == "polygon") {
            subject = drawing.polygon({p(0, 0), p(10, 0), p(10, 10)}, true);
        } else if (kind == "spline") {
            auto *s = drawing.spline({p(0, 0), p(10, 5), p(20, 0), p(30, 5)}, false);
            s->setSplineAsPolylineActive(true);
            s->setSplineAsPolylineGranularity(7);
            subject = s;
        } else if (kind == "circle") {
            subject = drawing.circle(5, 5, 12.5);
        } else if (kind == "arc") {
            auto *a = drawing.arc(QPointF(0, 0), QPointF(10, 0), QPointF(0, 10), 10);
            a->setClockwise(true);
            subject = a;
        } else if (kind == "mask point") {
            // Mask points are made with a null owner.
            subject = drawing.add(new VxGraphicsElementMaskPoint(QPointF(3, 4), nullptr));
        } else if (kind == "mask polygon") {
            QList<VxGraphicsElementMaskPoint *> corners;
            for (QPointF c : {QPointF(0, 0), QPointF(8, 0), QPointF(8, 8)})
                corners << drawing.add(new VxGraphicsElementMaskPoint(c, nullptr));
            subject = drawing.add(new VxGraphicsElementMaskPolygon(corners, true, Qt::cyan, 2.0));
        }
        // Every common field is moved off its default (hidden, colour with alpha 40, thickness
        // 3.25), so a round trip that fell back to any default would show in fieldsOf.
        subject->setName(QStringLiteral("name of ") + kind);
        subject->setMetaData(QStringLiteral("meta of ") + kind);
        subject->setVisible(false);
        subject->setColor(QColor(10, 20, 30, 40));
        subject->setLineThickness(3.25);
    }
};

// Changes one field of the subject; false when the kind has no such field.
bool changeField(KindFixture &f, const QString &field)
{
    // Each field name maps to exactly one edit; fields the kind lacks fall through to false, which
    // the data function uses to leave that row out. For example "point: colour" gets no row, since
    // colour and thickness are refused for both point kinds.
    VxGraphicsElement *e = f.subject;
    const int type = e->getElementType();
    if (field == "name")
        e->setName(e->getName() + "!");
    else if (field == "metadata")
        e->setMetaData(QString());
    else if (field == "visible")
        e->setVisible(true);
    else if (field == "reference keys")
        e->addReferencedElement(f.spare);
    else if (field == "colour" && type != VxGraphicsElement::PointType && type != VxGraphicsElement::MaskPointType)
        e->setColor(QColor(10, 20, 30, 41));
    else if (field == "thickness" && type != VxGraphicsElement::PointType && type != VxGraphicsElement::MaskPointType)
        e->setLineThickness(3.5);
    else if (field == "position" && type == VxGraphicsElement::PointType)
        static_cast<VxGraphicsElementPoint *>(e)->setPosition(QPointF(1.5, -2.5));
    else if (field == "position" && type == VxGraphicsElement::MaskPointType)
        static_cast<VxGraphicsElementMaskPoint *>(e)->setPosition(QPointF(3, 5));
    else if (field == "owner" && type == VxGraphicsElement::PointType)
        static_cast<VxGraphicsElementPoint *>(e)->setOwner(nullptr);
    else if (field == "points" && (type == VxGraphicsElement::LineType || type == VxGraphicsElement::CircleType ||
                                   type == VxGraphicsElement::ArcType || type == VxGraphicsElement::PolygonType ||
                                   type == VxGraphicsElement::SplineType)) {
        // The first point the shape names is replaced by the spare one.
        VxGraphicsElement *first = f.drawing.set.value(e->getReferencedElementIds().first());
        // Polygons and splines take their first listed point instead of the first reference key,
        // because the key order comes from a hash and need not start with a vertex.
        if (type == VxGraphicsElement::PolygonType || type == VxGraphicsElement::SplineType)
            first = f.drawing.set.value(static_cast<VxGraphicsElementPolygon *>(e)->getPointIds().first());
        // Swapping in the spare also changes the references of the spare and of the point it
        // replaces, so those two elements count as touched as well.
        e->replacePoint(first, f.spare);
    } else if (field == "open" && (type == VxGraphicsElement::PolygonType || type == VxGraphicsElement::SplineType))
        static_cast<VxGraphicsElementPolygon *>(e)->setOpen(!static_cast<VxGraphicsElementPolygon *>(e)->isOpen());
    else if (field == "polyline" && type == VxGraphicsElement::SplineType)
        static_cast<VxGraphicsElementSpline *>(e)->setSplineAsPolylineActive(false);
    else if (field == "granularity" && type == VxGraphicsElement::SplineType)
        static_cast<VxGraphicsElementSpline *>(e)->setSplineAsPolylineGranularity(8);
    else if (field == "radius" && type == VxGraphicsElement::CircleType)
        static_cast<VxGraphicsElementCircle *>(e)->setRadius(12.75);
    else if (field == "radius" && type == VxGraphicsElement::ArcType)
        static_cast<VxGraphicsElementArc *>(e)->setRadius(11);
    else if (field == "clockwise" && type == VxGraphicsElement::ArcType)
        static_cast<VxGraphicsElementArc *>(e)->setClockwise(false);
    else
        return false;
    // Reached only after one of the edits above ran.
    return true;
}

// The eight kinds; two data functions make one row per kind from this list.
const QStringList kKinds = {"point",  "line", "polygon",    "spline",
                            "circle", "arc",  "mask point", "mask polygon"};

} // namespace

class TestSnapshotSharing : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so stored settings from one cannot leak into the next.
    void init() { vxtest::clearSettingsStore(); }

    void roundTripKeepsEveryField_data();
    void roundTripKeepsEveryField();
    void changedFieldGivesNewCopy_data();
    void changedFieldGivesNewCopy();
    // Reuses the rows of changedFieldGivesNewCopy, so restoreOver is tried for every kind and
    // field that changeField accepts.
    void restoreOverKeepsWhatStands_data() { changedFieldGivesNewCopy_data(); }
    void restoreOverKeepsWhatStands();
    void structuralChangeKeepsSharing_data();
    void structuralChangeKeepsSharing();
    void sharedCopyUntouchedByEitherState_data();
    void sharedCopyUntouchedByEitherState();
    void historyAcrossTheCapSharesAndRestores();
    void restoreOverRepointsOneSidedReference();
};

// A line whose point does not name it back (as re-sent input once left
// it): restoring a moved point over the live set must not leave the kept
// line on the dropped point, which is freed afterwards.
void TestSnapshotSharing::restoreOverRepointsOneSidedReference()
{
    // Two points and a line between them, all created through the Drawing helpers.
    Drawing d;
    VxGraphicsElementPoint *a = d.point(0, 0);
    VxGraphicsElementLine *line = d.line(a, d.point(10, 0));
    // The line still names point a, but a no longer names the line.
    a->getReferencedElements().remove(line->getId());
    // Taken while a is still at the origin, so the moved a differs from its copy.
    const ElementSetSnapshot snapshot = ElementSetSnapshot::take(d.set);
    a->setPosition(QPointF(5, 5));

    QVector<VxGraphicsElement *> dropped;
    // restoreOver fills dropped with the live elements it did not keep; a is the only one, since
    // its position changed.
    VxGraphicsElementSet restored = snapshot.restoreOver(d.set, dropped);
    QCOMPARE(dropped, QVector<VxGraphicsElement *>{a});
    // The unchanged line stays the very same live object.
    QCOMPARE(restored.value(line->getId()), static_cast<VxGraphicsElement *>(line));
    QVERIFY(restored.value(a->getId()) != a);
    // The kept line's reference for a's id now leads to the restored copy, not to the dropped a.
    QCOMPARE(line->getReferencedElements().value(a->getId()), restored.value(a->getId()));
    // As with other dropped elements, a's hash is emptied before it is freed.
    a->getReferencedElements().clear();
    delete a;
    // From here the drawing holds the restored set, which contains the new copy of a and not the
    // freed one.
    d.set = restored;
}

void TestSnapshotSharing::roundTripKeepsEveryField_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString &kind : kKinds)
        QTest::newRow(qPrintable(kind)) << kind;
}

// One snapshot, restored twice and compared field by field with the original set.
void TestSnapshotSharing::roundTripKeepsEveryField()
{
    QFETCH(QString, kind);
    KindFixture f(kind);
    const QMap<QUuid, QString> before = fieldsOf(f.drawing.set);

    const ElementSetSnapshot snapshot = ElementSetSnapshot::take(f.drawing.set);
    // One copy per element in the set.
    QCOMPARE(snapshot.size(), f.drawing.set.size());
    VxGraphicsElementSet restored = snapshot.restore();
    QCOMPARE(fieldsOf(restored), before);
    const auto *restoredSubject = restored.value(f.subject->getId());
    QVERIFY(restoredSubject);
    // The restored subject has the same dynamic class as the original, not just the same type
    // number.
    QCOMPARE(typeid(*restoredSubject), typeid(*f.subject));
    for (auto it = restored.cbegin(); it != restored.cend(); ++it) {
        // Every restored element is a new object, never one of the originals.
        QVERIFY(it.value() != f.drawing.set.value(it.key()));
        const auto &refs = it.value()->getReferencedElements();
        // Each reference resolves inside the restored set, so no restored element points back into
        // the originals.
        for (auto ref = refs.cbegin(); ref != refs.cend(); ++ref)
            QCOMPARE(ref.value(), restored.value(ref.key()));
    }
    // A second restore is as good as the first: the copies were not spent.
    VxGraphicsElementSet again = snapshot.restore();
    QCOMPARE(fieldsOf(again), before);
    // Both restored sets are separate objects and are freed one by one.
    vx::deleteElementSet(again);
    vx::deleteElementSet(restored);
    // The originals were never touched.
    QCOMPARE(fieldsOf(f.drawing.set), before);
}

// "nothing" is always a row; any other field is a row only when changeField succeeds on a
// throwaway probe fixture of that kind.
void TestSnapshotSharing::changedFieldGivesNewCopy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    const QStringList fields = {"nothing",   "name",   "metadata", "visible",  "reference keys",
                                "colour",    "thickness", "position", "owner", "points",
                                "open",      "polyline", "granularity", "radius", "clockwise"};
    for (const QString &kind : kKinds)
        for (const QString &field : fields) {
            KindFixture probe(kind);
            if (field == "nothing" || changeField(probe, field))
                QTest::newRow(qPrintable(kind + ": " + field)) << kind << field;
        }
}

// The previous snapshot's copy is kept exactly when nothing of the element
// changed; each state restores its own values.
void TestSnapshotSharing::changedFieldGivesNewCopy()
{
    // Each row compares the first snapshot with a second one taken after at most one edit.
    QFETCH(QString, kind);
    QFETCH(QString, field);
    KindFixture f(kind);
    const QMap<QUuid, QString> before = fieldsOf(f.drawing.set);
    const ElementSetSnapshot first = ElementSetSnapshot::take(f.drawing.set);
    const bool changed = field != "nothing";
    if (changed)
        QVERIFY(changeField(f, field));
    const QMap<QUuid, QString> after = fieldsOf(f.drawing.set);
    // Passing the first snapshot lets the second reuse its copies of unchanged elements.
    const ElementSetSnapshot second = ElementSetSnapshot::take(f.drawing.set, &first);

    for (VxGraphicsElement *e : qAsConst(f.drawing.set)) {
        // An element counts as touched when its field string moved. A "points" edit thus touches
        // the subject, the spare and the replaced point, because their references changed.
        const bool touched = changed && before.value(e->getId()) != after.value(e->getId());
        // Mask points cannot be compared (their owner is hidden): always copied.
        const bool shared = !touched && e->getElementType() != VxGraphicsElement::MaskPointType;
        // Whether the two snapshots hold the same copy must equal whether it may be shared.
        QVERIFY2((copyIn(first, e->getId()) == copyIn(second, e->getId())) == shared,
                 qPrintable(fieldsOf(e)));
    }
    // Each snapshot restores its own values, the shared copies included.
    VxGraphicsElementSet restoredFirst = first.restore();
    VxGraphicsElementSet restoredSecond = second.restore();
    QCOMPARE(fieldsOf(restoredFirst), before);
    QCOMPARE(fieldsOf(restoredSecond), after);
    vx::deleteElementSet(restoredFirst);
    vx::deleteElementSet(restoredSecond);
}

void TestSnapshotSharing::restoreOverKeepsWhatStands()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    KindFixture f(kind);
    const QMap<QUuid, QString> before = fieldsOf(f.drawing.set);
    const ElementSetSnapshot snapshot = ElementSetSnapshot::take(f.drawing.set);
    if (field != "nothing")
        QVERIFY(changeField(f, field));
    const QMap<QUuid, QString> after = fieldsOf(f.drawing.set);
    // A copy of the set's pointers, so live still lists every element after f.drawing.set is
    // replaced.
    const VxGraphicsElementSet live = f.drawing.set;

    QVector<VxGraphicsElement *> dropped;
    VxGraphicsElementSet restored = snapshot.restoreOver(live, dropped);
    QCOMPARE(fieldsOf(restored), before);
    for (auto it = restored.cbegin(); it != restored.cend(); ++it) {
        // The live element under the same id, or null when there is none.
        VxGraphicsElement *current = live.value(it.key(), nullptr);
        // Unchanged elements stay themselves (mask points are always copied).
        const bool stands = current && after.value(it.key()) == before.value(it.key()) &&
                            current->getElementType() != VxGraphicsElement::MaskPointType;
        // A restored element is the live object itself exactly when it may stand.
        QVERIFY2((it.value() == current) == stands, qPrintable(fieldsOf(it.value())));
        // References of kept and copied elements alike must resolve within the restored set.
        const auto &refs = it.value()->getReferencedElements();
        for (auto ref = refs.cbegin(); ref != refs.cend(); ++ref)
            QCOMPARE(ref.value(), restored.value(ref.key()));
    }
    // Every live element is either kept in the restored set or listed as dropped, never both and
    // never neither.
    for (VxGraphicsElement *e : live)
        QCOMPARE(dropped.contains(e), restored.value(e->getId(), nullptr) != e);
    // Dropped elements may point at anything: empty their hashes first.
    for (VxGraphicsElement *e : qAsConst(dropped))
        e->getReferencedElements().clear();
    // Dropped elements are no longer in any set, so they are freed here.
    qDeleteAll(dropped);
    // The fixture's drawing now holds the restored set in place of the dropped elements.
    f.drawing.set = restored;
}

void TestSnapshotSharing::structuralChangeKeepsSharing_data()
{
    // How many of the 500 points are taken out, how many are added, and whether the set is rebuilt
    // in another insertion order.
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("nothing") << 0 << 0 << false;
    QTest::newRow("a few added") << 0 << 5 << false;
    QTest::newRow("a few removed") << 5 << 0 << false;
    // 600 new points on top of 500.
    QTest::newRow("grown past a rehash") << 0 << 600 << false;
    QTest::newRow("half removed, some added") << 250 << 40 << false;
    // Nothing is added or removed; only the hash is rebuilt from scratch.
    QTest::newRow("same elements, set built anew") << 0 << 0 << true;
}

// However the set's iteration order moved, every element that stayed
// unchanged keeps its copy, and only the new ones are copied.
void TestSnapshotSharing::structuralChangeKeepsSharing()
{
    QFETCH(int, removed);
    QFETCH(int, added);
    QFETCH(bool, rebuilt);
    Drawing drawing;
    // 500 points, each with its own position.
    for (int i = 0; i < 500; ++i)
        drawing.point(i, -i);
    const ElementSetSnapshot first = ElementSetSnapshot::take(drawing.set);
    // The set's elements in the order the hash gives them.
    QList<VxGraphicsElement *> kept = drawing.set.values();
    QList<VxGraphicsElement *> gone; // taken out of the set, freed at the end
    for (int i = 0; i < removed; ++i) {
        // takeAt on a list that shrinks each time takes every other element: with 5 removals, the
        // original positions 0, 2, 4, 6 and 8 go.
        gone << kept.takeAt(i);
        drawing.set.remove(gone.last()->getId());
    }
    QSet<QUuid> fresh;
    // Only these ids may get new copies in the second snapshot.
    for (int i = 0; i < added; ++i)
        fresh.insert(drawing.point(1000 + i, i)->getId());
    if (rebuilt) {
        VxGraphicsElementSet reversed;
        const QList<VxGraphicsElement *> all = drawing.set.values();
        // Inserting in reverse iteration order gives a new hash of the same elements.
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            reversed.insert((*it)->getId(), *it);
        drawing.set = reversed;
    }

    const ElementSetSnapshot second = ElementSetSnapshot::take(drawing.set, &first);
    // One copy per element that is in the set now; removed points are not carried over.
    QCOMPARE(second.size(), drawing.set.size());
    for (VxGraphicsElement *e : qAsConst(drawing.set)) {
        const ElementSnapshot *copy = copyIn(second, e->getId());
        QVERIFY(copy);
        // A copy is shared exactly when the element is not new.
        QCOMPARE(copy == copyIn(first, e->getId()), !fresh.contains(e->getId()));
    }
    VxGraphicsElementSet restored = second.restore();
    QCOMPARE(fieldsOf(restored), fieldsOf(drawing.set));
    vx::deleteElementSet(restored);
    // The removed points are in no set, so they are freed here.
    qDeleteAll(gone);
}

void TestSnapshotSharing::sharedCopyUntouchedByEitherState_data()
{
    QTest::addColumn<bool>("throughRedo");
    QTest::newRow("undo, then edit the shared element") << false;
    QTest::newRow("undo, redo, then edit the shared element") << true;
}

// State A and state B (one square moved) share the other square's copies.
// Editing that shared square from B's or A's state, in place and by the
// connection edits, must leave both A and B as they were.
void TestSnapshotSharing::sharedCopyUntouchedByEitherState()
{
    // Whether state B was redone before the shared square is edited.
    QFETCH(bool, throughRedo);
    Drawing input;
    VxGraphicsElementPolygon *moved = input.square(0, 0, 10);
    VxGraphicsElementPolygon *shared = input.square(100, 0, 10);
    input.circle(50, 50, 5);
    EditorHarness h;
    h.editor->setInput(input.set);
    const QStringList stateA = edtable::describe(h.display());
    // Number of element copies the editor's snapshots hold at state A.
    const int copiesA = h.editor->getHeldSnapshotElementCount();
    const QUuid movedCorner = moved->getPointIds().first();
    const QUuid sharedCorner = shared->getPointIds().first();

    // Moves a corner of the working copy of the first square, then records state B.
    static_cast<VxGraphicsElementPoint *>(h.display().value(movedCorner))->setPosition(QPointF(-5, -5));
    h.editor->createMemento();
    const QStringList stateB = edtable::describe(h.display());
    QVERIFY(stateB != stateA);
    // Only the moved point got a new copy.
    QCOMPARE(h.editor->getHeldSnapshotElementCount(), copiesA + 1);

    h.editor->undo();
    QCOMPARE(edtable::describe(h.display()), stateA);
    if (throughRedo) {
        h.editor->redo();
        QCOMPARE(edtable::describe(h.display()), stateB);
    }
    // The working set's shared square: moved in place, one corner's
    // references changed, and its colour and name changed.
    auto *corner = static_cast<VxGraphicsElementPoint *>(h.display().value(sharedCorner));
    // Each edit below goes to the working copy, which must not reach the copy shared by the
    // recorded states.
    corner->setPosition(QPointF(200, 200));
    corner->addReferencedElement(h.display().value(moved->getId()));
    VxGraphicsElement *square = h.display().value(shared->getId());
    square->setColor(Qt::magenta);
    square->setName(QStringLiteral("changed"));
    // Recording state C after an undo clears the redo history, so the redo action turns off.
    h.editor->createMemento();
    const QStringList stateC = edtable::describe(h.display());
    QVERIFY(!h.editor->getRedoAction()->isEnabled());

    h.editor->undo();
    const QStringList expected = throughRedo ? stateB : stateA;
    QCOMPARE(edtable::describe(h.display()), expected);
    VxGraphicsElement *restoredSquare = h.display().value(shared->getId());
    // The restored square has the colour and empty name it had in A and B, so the edits reached
    // only the working copy.
    QCOMPARE(restoredSquare->getColor(), QColor(Qt::red));
    QCOMPARE(restoredSquare->getName(), QString());
    // The corner again names only its own square; the reference added before C is gone.
    QCOMPARE(h.display().value(sharedCorner)->getReferencedElementIds(), QList<QUuid>({shared->getId()}));
    if (throughRedo) {
        h.editor->undo();
        QCOMPARE(edtable::describe(h.display()), stateA);
    }
    // A change to the restored copy without a snapshot is no change of the history either.
    static_cast<VxGraphicsElementPoint *>(h.display().value(sharedCorner))->setPosition(QPointF(300, 300));
    // Redo walks forward over the recorded states to C, so the unrecorded move to (300,300) is
    // replaced.
    h.editor->redo();
    if (throughRedo) {
        QCOMPARE(edtable::describe(h.display()), stateB);
        h.editor->redo();
    }
    QCOMPARE(edtable::describe(h.display()), stateC);
}

// 40 edits, each moving a different point of a larger drawing: the history
// keeps the newest 30 states, every undo and redo shows exactly the state
// recorded, and the copies are shared (one set plus one copy per edit).
void TestSnapshotSharing::historyAcrossTheCapSharesAndRestores()
{
    // Twelve squares side by side; all their corners go into one list.
    Drawing input;
    QList<VxGraphicsElementPoint *> corners;
    for (int i = 0; i < 12; ++i) {
        VxGraphicsElementPolygon *square = input.square(20 * i, 0, 10);
        for (const QUuid &id : square->getPointIds())
            corners << static_cast<VxGraphicsElementPoint *>(input.set.value(id));
    }
    EditorHarness h;
    h.editor->setInput(input.set);
    QVector<QStringList> states{edtable::describe(h.display())};
    QVector<QSet<QUuid>> ids{edtable::idsOf(h.display())};
    for (int i = 0; i < 40; ++i) {
        // The step of 7 shares no factor with the 48 corners, so the 40 edits land on 40 different
        // corners; for example i = 7 gives index 1.
        VxGraphicsElementPoint *corner = corners[(i * 7) % corners.size()];
        // The display holds its own copy of each input element, so the edit goes to that copy.
        auto *live = static_cast<VxGraphicsElementPoint *>(h.copyOf(corner));
        live->setPosition(live->getPosition() + QPointF(1, 2));
        h.editor->createMemento();
        states << edtable::describe(h.display());
        ids << edtable::idsOf(h.display());
    }
    const int kept = 30;
    // 41 states were recorded, but only the newest 30 are held.
    QCOMPARE(h.editor->getUndoMementoCount(), kept);
    // One copy of every element for the oldest held state, plus one new copy of a point for each
    // of the 29 later states.
    QCOMPARE(h.editor->getHeldSnapshotElementCount(), input.set.size() + kept - 1);

    // states holds the 41 recorded states, so last is 40.
    const int last = states.size() - 1;
    // 29 undos walk back from state 40 to state 11, the oldest one held.
    for (int step = 1; step < kept; ++step) {
        h.editor->undo();
        QCOMPARE(edtable::describe(h.display()), states[last - step]);
        QCOMPARE(edtable::idsOf(h.display()), ids[last - step]);
    }
    QVERIFY(!h.editor->getUndoAction()->isEnabled());
    // One more undo leaves the display on state 11.
    h.editor->undo(); // the oldest kept state is as far as it goes
    QCOMPARE(edtable::describe(h.display()), states[last - kept + 1]);
    // 29 redos walk forward again to state 40.
    for (int step = kept - 2; step >= 0; --step) {
        h.editor->redo();
        QCOMPARE(edtable::describe(h.display()), states[last - step]);
    }
    QVERIFY(!h.editor->getRedoAction()->isEnabled());
    // Undo and redo added no copies and freed none.
    QCOMPARE(h.editor->getHeldSnapshotElementCount(), input.set.size() + kept - 1);
}

// Registers the class with the test runner, so its slots run as one test case.
VX_REGISTER_TEST(TestSnapshotSharing)
#include "tst_snapshotsharing.moc"
