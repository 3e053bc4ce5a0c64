/*
 * Decides whether one element can be written. problem() switches on the element's type and feeds
 * every point the element draws through into a Reach. Reach maps each point into file coordinates
 * and widens it by a radius and the stroke. A missing point, too few points or a radius at or
 * below zero gives its own reason at once. Otherwise the answer is empty unless some widened
 * coordinate, or the stroke itself, left the limit, which gives beyondRangeReason().
 */
#include "io/ExportGeometry.h"

#include <QPointF>
#include <QRectF>

#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementMaskPolygon.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"

namespace {

// The points an element draws through, and how far its shape reaches
// around each of them (a circle's radius); false when one is missing.
class Reach {
public:
    Reach(VxGraphicsElement &element, const ExportGeometry::Mapping &mapping)
        : m_element(element), m_mapping(mapping)
    {
        const double thickness = element.getLineThickness();
        // The half width is taken whole, by magnitude, since a negative scale flips the drawing
        // without shrinking it: thickness 2 at scale 25.4 widens every point by 50.8.
        m_stroke = mapping.withStroke ? std::fabs(thickness * mapping.scale) : 0.0;
        // Kept apart from m_fits so that an element with no points, which add() never sees, still
        // fails on a non-finite thickness.
        m_strokeFinite = !mapping.withStroke || std::isfinite(thickness);
    }

    bool point(const QUuid &id, double around = 0.0)
    {
        // value() gives null for an unknown id; a referenced element of any kind but a point
        // counts as missing as well.
        const VxGraphicsElement *e = m_element.getReferencedElements().value(id, nullptr);
        if (!e || e->getElementType() != VxGraphicsElement::PointType)
            return false;
        add(static_cast<const VxGraphicsElementPoint *>(e)->getPosition(), around);
        return true;
    }

    void add(const QPointF &p, double around = 0.0)
    {
        const double x = m_mapping.scale * p.x();
        // Only y gets an offset; x is scaled alone.
        const double y = m_mapping.yScale * p.y() + m_mapping.yOffset;
        // Circle of radius 10 at scene x 5, scale 2, stroke 1: x is 10, reach 21, so both -11 and
        // 31 must fit; a NaN radius or stroke makes the reach NaN, and the test fails.
        const double reach = std::fabs(around * m_mapping.scale) + m_stroke;
        // Once false it stays false, so a single point out of range fails the whole element.
        m_fits = m_fits && ExportGeometry::fits(x - reach) && ExportGeometry::fits(x + reach) &&
                 ExportGeometry::fits(y - reach) && ExportGeometry::fits(y + reach);
    }

    bool fits() const { return m_fits && m_strokeFinite; }

private:
    VxGraphicsElement &m_element;
    const ExportGeometry::Mapping &m_mapping;
    double m_stroke = 0.0;
    bool m_strokeFinite = true;
    bool m_fits = true;
};

} // namespace

QString ExportGeometry::beyondRangeReason()
{
    return tr("a coordinate is not a finite number or lies beyond ±1e9 in the file");
}

QString ExportGeometry::problem(VxGraphicsElement &element, const Mapping &mapping)
{
    Reach reach(element, mapping);
    switch (element.getElementType()) {
    case VxGraphicsElement::PolygonType: {
        auto &polygon = static_cast<VxGraphicsElementPolygon &>(element);
        const QList<QUuid> ids = polygon.getPointIds();
        for (const QUuid &id : ids)
            if (!reach.point(id))
                return tr("a point of the polygon is missing");
        // An empty polygon passes, because the loop adds nothing, while one point is refused.
        if (ids.size() == 1)
            return tr("a polygon needs at least two points");
        break;
    }
    case VxGraphicsElement::SplineType: {
        auto &spline = static_cast<VxGraphicsElementSpline &>(element);
        const QList<QUuid> ids = spline.getPointIds();
        for (const QUuid &id : ids)
            if (!reach.point(id))
                return tr("a control point of the spline is missing");
        // Open splines need two points, closed ones three.
        if (spline.isOpen() && ids.size() < 2)
            return tr("an open spline needs at least two points");
        if (!spline.isOpen() && ids.size() < 3)
            return tr("a closed spline needs at least three points");
        break;
    }
    case VxGraphicsElement::LineType: {
        auto &line = static_cast<VxGraphicsElementLine &>(element);
        if (!reach.point(line.getFirstPointId()) || !reach.point(line.getSecondPointId()))
            return tr("an end point of the line is missing");
        break;
    }
    case VxGraphicsElement::CircleType: {
        auto &circle = static_cast<VxGraphicsElementCircle &>(element);
        const double radius = circle.getRadius();
        // The radius widens the centre, so the whole circle, not just its centre, must lie within
        // the limit.
        if (!reach.point(circle.getCenterPointId(), radius))
            return tr("the centre of the circle is missing");
        // A NaN or infinite radius skips this test and fails later through the range check, as its
        // reach is not finite.
        if (std::isfinite(radius) && radius <= 0.0)
            return tr("the radius of the circle is zero or negative");
        break;
    }
    case VxGraphicsElement::ArcType: {
        auto &arc = static_cast<VxGraphicsElementArc &>(element);
        const double radius = arc.getRadius();
        // The centre carries the full circle's reach, even though the arc may cover only part of
        // it; its end points are checked bare.
        if (!reach.point(arc.getCenterPointId(), radius) || !reach.point(arc.getStartPointId()) ||
            !reach.point(arc.getEndPointId()))
            return tr("a point of the arc is missing");
        if (std::isfinite(radius) && radius <= 0.0)
            return tr("the radius of the arc is zero or negative");
        break;
    }
    case VxGraphicsElement::PointType:
        reach.add(static_cast<VxGraphicsElementPoint &>(element).getPosition());
        break;
    case VxGraphicsElement::MaskPointType:
        reach.add(static_cast<VxGraphicsElementMaskPoint &>(element).getPosition(), 2.5); // its disc
        break;
    // Corners that are missing or not mask points are skipped rather than reported, and no count
    // of corners is demanded.
    case VxGraphicsElement::MaskPolygonType:
        // Drawn through the corners that are there.
        for (const QUuid &id : static_cast<VxGraphicsElementMaskPolygon &>(element).getPointIds())
            if (const VxGraphicsElement *e = element.getReferencedElements().value(id, nullptr))
                if (e->getElementType() == VxGraphicsElement::MaskPointType)
                    reach.add(static_cast<const VxGraphicsElementMaskPoint *>(e)->getPosition());
        break;
    default:
        break;
    }
    // The range is judged only after every other test passed, so a missing point is reported ahead
    // of a range fault.
    return reach.fits() ? QString() : beyondRangeReason();
}
