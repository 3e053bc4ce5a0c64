/*
 * Builds a B-spline from the current positions of the polygon's points each time it is asked, and
 * draws it as Bézier segments or as a sampled polyline. Open lists use a clamped knot vector;
 * closed ones append copies of the first three control points and use the Opened knot type.
 * Interactive items are numbered with the curve item first and then one line per control-polygon
 * edge. Point lists, edges and connections come from the polygon base.
 */
#include "drawing/VxGraphicsElementSpline.h"

#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPolygonF>
#include <algorithm>
#include <limits>

#include "drawing/VxGraphicsItemSpline.h"
#include "drawing/VxGraphicsItemSplineLine.h"

namespace {
QPointF toQt(const vx::BSpline2D::Point &p) { return QPointF(p.x, p.y); }
} // namespace

VxGraphicsElementSpline::VxGraphicsElementSpline(const QList<VxGraphicsElementPoint *> &points, bool visible,
                                                 QColor color, double lineThickness, bool open, QString name,
                                                 QString metaData)
    : VxGraphicsElementPolygon(points, visible, color, lineThickness, open, std::move(name), std::move(metaData))
{
}

// Examples: five points give 3; three give 2 when open and 3 when closed; two or fewer give 1.
int VxGraphicsElementSpline::degreeFor(int pointCount, bool open)
{
    if (pointCount >= 4)
        return 3;
    if (pointCount == 3)
        return open ? 2 : 3;
    return 1;
}

std::optional<vx::BSpline2D> VxGraphicsElementSpline::getCurve() const
{
    const QVector<QPointF> positions = getPointPositions();
    const int m = positions.size();
    const bool open = isOpen();
    // A closed single point still builds a curve from p0 repeated four times; an empty list or an
    // open single point gives none.
    if (m == 0 || (open && m < 2))
        return std::nullopt;

    std::vector<vx::BSpline2D::Point> controlPoints;
    controlPoints.reserve(m + 3);
    for (const QPointF &p : positions)
        controlPoints.push_back({p.x(), p.y()});
    // Closed: repeat the first three control points, reading the growing list,
    // so two points give p0 p1 p0 p1 p0 and one point p0 four times.
    if (!open)
        for (int k = 0; k < 3; ++k)
            controlPoints.push_back(controlPoints[k]);

    const auto knots = open ? vx::BSpline2D::KnotType::Clamped : vx::BSpline2D::KnotType::Opened;
    // The degree is based on m, the count before the closing repeats; tryCreate can still return
    // none, and callers then draw nothing.
    return vx::BSpline2D::tryCreate(std::move(controlPoints), degreeFor(m, open), knots);
}

QPainterPath VxGraphicsElementSpline::getCurvePath(bool asPolyline) const
{
    QPainterPath path;
    const std::optional<vx::BSpline2D> curve = getCurve();
    if (!curve)
        return path;

    if (asPolyline) {
        QPolygonF polyline;
        // The samples are joined by straight segments; unlike the Bézier form, this path is never
        // closed with closeSubpath.
        for (const auto &p : curve->sample(m_polylineGranularity))
            polyline.append(toQt(p));
        path.addPolygon(polyline);
        return path;
    }

    const std::vector<vx::BSpline2D::BezierSegment> segments = curve->toBeziers();
    if (segments.empty())
        return path;
    // The path starts at the first segment's start point, and each segment then adds only its
    // later points.
    path.moveTo(toQt(segments.front().points.front()));
    for (const auto &segment : segments) {
        const auto &p = segment.points;
        // The degree selects the Qt call: 3 draws cubic curves through p[1..3], 2 draws quadratic
        // ones, and anything else draws a line to p[1], which covers degree 1 from degreeFor.
        switch (curve->degree()) {
        case 3:
            path.cubicTo(toQt(p[1]), toQt(p[2]), toQt(p[3]));
            break;
        case 2:
            path.quadTo(toQt(p[1]), toQt(p[2]));
            break;
        default:
            path.lineTo(toQt(p[1]));
            break;
        }
    }
    if (!isOpen())
        path.closeSubpath();
    return path;
}

VxGraphicsElementSpline *VxGraphicsElementSpline::clone() const { return new VxGraphicsElementSpline(*this); }
VxGraphicsElementSpline *VxGraphicsElementSpline::duplicate() const { return duplicateOf(*this); }


bool VxGraphicsElementSpline::makeInteractiveItems(int zValue, ItemList &items)
{
    makeSomeInteractiveItems(zValue, items, 0, std::numeric_limits<int>::max());
    return true;
}

VxGraphicsElement::ItemsMade VxGraphicsElementSpline::makeSomeInteractiveItems(int zValue, ItemList &items, int first,
                                                                               int limit)
{
    // The curve first, then one item per edge of the control polygon.
    first = std::max(0, first);
    limit = std::max(1, limit);
    // Item 0 is the curve and uses up one of the limit, so first 0 with limit 1 makes only the
    // curve and asks the base for zero edges, which reports Some when edges exist.
    if (first == 0) {
        items.append(new VxGraphicsItemSpline(this, zValue));
        --limit;
    }
    bool last = true;
    // Item k ≥ 1 is edge k - 1, so first 3 asks the base for edges starting at 2.
    const auto edges = getEdges(std::max(0, first - 1), limit, &last);
    items.reserve(items.size() + edges.size());
    for (const Edge &edge : edges) {
        auto *item = new VxGraphicsItemSplineLine(this, edge.first, edge.second);
        item->setZValue(zValue + 1);
        items.append(item);
    }
    return last ? ItemsMade::All : ItemsMade::Some;
}

bool VxGraphicsElementSpline::rebindInteractiveItems(const ItemList &items)
{
    const auto edges = getEdges();
    // Expects exactly the layout made above, the curve item and then one line per edge in order;
    // every type is checked before any rebind.
    if (items.size() != 1 + edges.size() || items.first()->type() != VxGraphicsItemSpline::Type)
        return false;
    for (int i = 0; i < edges.size(); ++i)
        if (items.at(i + 1)->type() != VxGraphicsItemSplineLine::Type)
            return false;
    static_cast<VxGraphicsItemSpline *>(items.first())->rebind(this);
    for (int i = 0; i < edges.size(); ++i)
        static_cast<VxGraphicsItemSplineLine *>(items.at(i + 1))->rebind(this, edges.at(i).first, edges.at(i).second);
    return true;
}

void VxGraphicsElementSpline::addStaticItemsToScene(QGraphicsScene *scene, int zValue)
{
    // An empty path, meaning no curve, adds nothing to the scene.
    const QPainterPath path = getCurvePath(m_splineAsPolyline);
    if (!scene || path.isEmpty())
        return;
    auto *item = new QGraphicsPathItem(path);
    item->setPen(getStaticPen());
    item->setZValue(zValue);
    scene->addItem(item);
}
