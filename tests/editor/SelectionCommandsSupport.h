#pragma once
// Helpers of the tests of the commands on the selection: a comparable
// description of a working set (for "undo restores exactly"), lookups of
// elements by kind and position, and checks that no position is NaN.
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "EditorHarness.h"

namespace edtest {

inline QString describePoint(const VxGraphicsElement *e)
{
    const QPointF p = static_cast<const VxGraphicsElementPoint *>(e)->getPosition();
    return QStringLiteral("(%1,%2)").arg(p.x(), 0, 'g', 12).arg(p.y(), 0, 'g', 12);
}

// One line per element: id, kind, geometry and references, sorted.
inline QStringList describe(const VxGraphicsElementSet &set)
{
    QStringList lines;
    for (VxGraphicsElement *e : set) {
        if (!e) {
            lines << QStringLiteral("null");
            continue;
        }
        QString text = e->getId().toString() + QLatin1Char(' ') + QString::number(e->getElementType());
        switch (e->getElementType()) {
        case VxGraphicsElement::PointType: text += describePoint(e); break;
        case VxGraphicsElement::LineType: {
            const auto *line = static_cast<const VxGraphicsElementLine *>(e);
            text += line->getFirstPointId().toString() + line->getSecondPointId().toString();
            break;
        }
        case VxGraphicsElement::PolygonType:
        case VxGraphicsElement::SplineType: {
            const auto *polygon = static_cast<const VxGraphicsElementPolygon *>(e);
            for (const QUuid &id : polygon->getPointIds())
                text += id.toString();
            text += polygon->isOpen() ? QStringLiteral(" open") : QStringLiteral(" closed");
            break;
        }
        case VxGraphicsElement::CircleType: {
            const auto *circle = static_cast<const VxGraphicsElementCircle *>(e);
            text += circle->getCenterPointId().toString() + QString::number(circle->getRadius(), 'g', 12);
            break;
        }
        case VxGraphicsElement::ArcType: {
            const auto *arc = static_cast<const VxGraphicsElementArc *>(e);
            text += arc->getCenterPointId().toString() + arc->getStartPointId().toString() +
                    arc->getEndPointId().toString() + QString::number(arc->getRadius(), 'g', 12) +
                    (arc->isClockwise() ? QStringLiteral(" cw") : QStringLiteral(" ccw"));
            break;
        }
        default: break;
        }
        text += e->isVisible() ? QStringLiteral(" visible") : QStringLiteral(" hidden");
        QStringList refs;
        for (const QUuid &id : e->getReferencedElementIds())
            refs << id.toString();
        refs.sort();
        lines << text + QStringLiteral(" refs ") + refs.join(QLatin1Char(','));
    }
    lines.sort();
    return lines;
}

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

// Every point of the set has finite coordinates and no value is null.
inline bool allFinite(const VxGraphicsElementSet &set)
{
    for (VxGraphicsElement *e : set) {
        if (!e)
            return false;
        if (e->getElementType() == VxGraphicsElement::PointType) {
            const QPointF p = static_cast<const VxGraphicsElementPoint *>(e)->getPosition();
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return false;
        }
        if (e->getElementType() == VxGraphicsElement::CircleType &&
            !std::isfinite(static_cast<const VxGraphicsElementCircle *>(e)->getRadius()))
            return false;
        if (e->getElementType() == VxGraphicsElement::ArcType &&
            !std::isfinite(static_cast<const VxGraphicsElementArc *>(e)->getRadius()))
            return false;
    }
    return true;
}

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
