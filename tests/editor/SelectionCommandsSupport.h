#pragma once
// Helpers of the tests of the commands on the selection: a comparable
// description of a working set (for "undo restores exactly"), lookups of
// elements by kind and position, and checks that no position is NaN.
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "DrawingStateChecks.h"
#include "EditorHarness.h"

namespace edtest {

using vxstate::describe;
using vxstate::describePoint;

template <typename T> QList<T *> elementsOfType(const VxGraphicsElementSet &set)
{
    QList<T *> found;
    for (VxGraphicsElement *e : set)
        if (e && e->getElementType() == T::Type)
            found << static_cast<T *>(e);
    return found;
}

inline QPointF positionIn(const VxGraphicsElementSet &set, const QUuid &id)
{
    const VxGraphicsElement *e = set.value(id, nullptr);
    if (!e || e->getElementType() != VxGraphicsElement::PointType)
        return QPointF(qQNaN(), qQNaN());
    return static_cast<const VxGraphicsElementPoint *>(e)->getPosition();
}

// Positions of an outline's points in list order.
inline QList<QPointF> outlineOf(const VxGraphicsElementSet &set, const VxGraphicsElementPolygon *polygon)
{
    QList<QPointF> positions;
    for (const QUuid &id : polygon->getPointIds())
        positions << positionIn(set, id);
    return positions;
}

inline bool near(QPointF a, QPointF b, double tolerance = 1e-6)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

using vxstate::allFinite;

// The box around points (QRectF::united would skip the empty ones).
template <typename Points> QRectF boxAround(const Points &points)
{
    double left = qInf(), top = qInf(), right = -qInf(), bottom = -qInf();
    for (const QPointF &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The working set's point at a position, or null.
inline VxGraphicsElementPoint *pointAt(const VxGraphicsElementSet &set, QPointF at, double tolerance = 1e-6)
{
    for (VxGraphicsElement *e : set)
        if (e && e->getElementType() == VxGraphicsElement::PointType &&
            near(static_cast<VxGraphicsElementPoint *>(e)->getPosition(), at, tolerance))
            return static_cast<VxGraphicsElementPoint *>(e);
    return nullptr;
}

} // namespace edtest
