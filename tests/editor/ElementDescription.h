#pragma once
// Elements written out by their coordinates, so that tests compare drawings
// with tables of expected elements: "line (0,0)-(50,0)", "polygon closed
// (0,0) (10,0) (10,10)", "spline open ...", "circle (5,5) r=10",
// "arc (0,0) (10,0) (0,10) r=10 ccw", and "point (x,y)" for points that no
// element uses. Coordinates are rounded to three decimals. Also the run of
// one edit checked against such a table, with its undo.
#include <QSet>
#include <QStringList>
#include <cmath>
#include <functional>

#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "EditorHarness.h"

// Own namespace: other test helpers of this program use the same short names.
namespace edtable {

using namespace edtest;

inline QString coordinate(double v)
{
    const double rounded = std::round(v * 1000) / 1000 + 0.0; // no "-0"
    return QString::number(rounded, 'g', 12);
}

inline QString position(QPointF p) { return QStringLiteral("(%1,%2)").arg(coordinate(p.x()), coordinate(p.y())); }

inline QString pointAt(const VxGraphicsElementSet &set, const QUuid &id)
{
    const VxGraphicsElement *e = set.value(id, nullptr);
    if (!e || e->getElementType() != VxGraphicsElement::PointType)
        return QStringLiteral("(missing)");
    return position(static_cast<const VxGraphicsElementPoint *>(e)->getPosition());
}

inline QString describe(const VxGraphicsElementSet &set, const VxGraphicsElement *e)
{
    switch (e->getElementType()) {
    case VxGraphicsElement::PointType:
        return QStringLiteral("point ") + position(static_cast<const VxGraphicsElementPoint *>(e)->getPosition());
    case VxGraphicsElement::LineType: {
        const auto *line = static_cast<const VxGraphicsElementLine *>(e);
        return QStringLiteral("line %1-%2").arg(pointAt(set, line->getFirstPointId()),
                                                pointAt(set, line->getSecondPointId()));
    }
    case VxGraphicsElement::PolygonType:
    case VxGraphicsElement::SplineType: {
        const auto *outline = static_cast<const VxGraphicsElementPolygon *>(e);
        QStringList points;
        for (const QUuid &id : outline->getPointIds())
            points << pointAt(set, id);
        return QStringLiteral("%1 %2 %3")
            .arg(e->getElementType() == VxGraphicsElement::SplineType ? "spline" : "polygon",
                 outline->isOpen() ? "open" : "closed", points.join(' '));
    }
    case VxGraphicsElement::CircleType: {
        const auto *circle = static_cast<const VxGraphicsElementCircle *>(e);
        return QStringLiteral("circle %1 r=%2").arg(pointAt(set, circle->getCenterPointId()),
                                                    coordinate(circle->getRadius()));
    }
    case VxGraphicsElement::ArcType: {
        const auto *arc = static_cast<const VxGraphicsElementArc *>(e);
        return QStringLiteral("arc %1 %2 %3 r=%4 %5")
            .arg(pointAt(set, arc->getCenterPointId()), pointAt(set, arc->getStartPointId()),
                 pointAt(set, arc->getEndPointId()), coordinate(arc->getRadius()),
                 arc->isClockwise() ? "cw" : "ccw");
    }
    default:
        return QStringLiteral("element of type %1").arg(e->getElementType());
    }
}

// Every shape and every point that no shape uses, sorted.
inline QStringList describe(const VxGraphicsElementSet &set)
{
    QStringList out;
    for (const VxGraphicsElement *e : set) {
        if (!e)
            continue;
        if (e->getElementType() == VxGraphicsElement::PointType && !e->getReferencedElementIds().isEmpty())
            continue;
        out << describe(set, e);
    }
    out.sort();
    return out;
}

// What after has that before has not (and the other way round).
inline QStringList added(const QStringList &before, const QStringList &after)
{
    QStringList out;
    QStringList rest = before;
    for (const QString &s : after)
        if (!rest.removeOne(s))
            out << s;
    out.sort();
    return out;
}

inline QSet<QUuid> idsOf(const VxGraphicsElementSet &set)
{
    QSet<QUuid> ids;
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

// True when some point of the set has a coordinate that is not a number.
inline bool hasNonFinitePoint(const VxGraphicsElementSet &set)
{
    for (const VxGraphicsElement *e : set)
        if (e && e->getElementType() == VxGraphicsElement::PointType) {
            const QPointF p = static_cast<const VxGraphicsElementPoint *>(e)->getPosition();
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return true;
        }
    return false;
}

// An item to select: the topmost one of that type under a scene position.
struct ItemPick {
    QPointF at;
    int type;
};

// Point markers are picked by their exact position, since markers of
// points closer than their size overlap; other items by a hit.
inline void selectAll(EditorHarness &h, const QVector<ItemPick> &picks)
{
    for (const ItemPick &pick : picks) {
        if (pick.type != VxGraphicsItemPoint::Type) {
            h.selectAt(pick.at, pick.type);
            continue;
        }
        QGraphicsItem *found = nullptr;
        for (QGraphicsItem *item : h.itemsOfType(VxGraphicsItemPoint::Type))
            if (item->pos() == pick.at)
                found = item;
        QVERIFY2(found, qPrintable(QStringLiteral("no point at %1").arg(position(pick.at))));
        found->setSelected(true);
    }
}

// A right click on the scene: the edge under it remembers the position and
// becomes the only selected item.
inline void rightClick(EditorHarness &h, QPointF pos)
{
    sendMouse(h.scene, QEvent::GraphicsSceneMousePress, pos, Qt::RightButton);
    sendMouse(h.scene, QEvent::GraphicsSceneMouseRelease, pos, Qt::RightButton);
}

// Runs the editor's slot and compares what left and what joined the
// drawing with the expected descriptions. A change must be one undo step
// that undo takes back to the same elements and identifiers; no change
// must leave the history alone and say why in the status message.
// afterEdit, when given, looks at the edited drawing before the undo.
inline void checkEdit(EditorHarness &h, const char *slot, const QStringList &expectedRemoved,
                      const QStringList &expectedAdded, const std::function<void()> &afterEdit = {})
{
    const QStringList before = describe(h.display());
    const QSet<QUuid> beforeIds = idsOf(h.display());
    const int snapshots = h.editor->getUndoMementoCount();
    QVERIFY(QMetaObject::invokeMethod(h.editor.get(), slot));
    const QStringList after = describe(h.display());
    QCOMPARE(added(after, before), expectedRemoved);
    QCOMPARE(added(before, after), expectedAdded);
    QVERIFY(!hasNonFinitePoint(h.display()));
    if (expectedRemoved.isEmpty() && expectedAdded.isEmpty()) {
        QCOMPARE(h.editor->getUndoMementoCount(), snapshots);
        QCOMPARE(idsOf(h.display()), beforeIds);
        QVERIFY2(!h.editor->getStatusMessage().startsWith("Visible Elements"),
                 qPrintable(h.editor->getStatusMessage()));
        return;
    }
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots + 1);
    if (afterEdit) {
        afterEdit();
        if (QTest::currentTestFailed())
            return;
    }
    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(idsOf(h.display()), beforeIds);
}

} // namespace edtable

Q_DECLARE_METATYPE(QVector<edtable::ItemPick>)
