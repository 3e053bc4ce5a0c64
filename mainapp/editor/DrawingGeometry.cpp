/*
 * Computes the positions behind the editor's corner, circle and transform commands from plain
 * points. The corner functions measure both edges from the corner as unit directions and refuse,
 * with a CornerFault and no points, any corner without a sound answer, so no NaN reaches a caller.
 * cutCorners walks a whole outline and lists kept input points by index and new points by
 * position, counting each corner it cut or refused. The range checks test candidate positions
 * against what exports accept before they are applied. The transforms move one point about a
 * pivot, which boxCenter supplies.
 */
#include "editor/DrawingGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "io/ExportGeometry.h"

namespace vx {
namespace geometry {

namespace {

// std::hypot does not overflow the way squaring each coordinate first can for large vectors.
double lengthOf(QPointF v) { return std::hypot(v.x(), v.y()); }

QPointF unitOf(QPointF v)
{
    const double length = lengthOf(v);
    // A zero vector gives (0, 0) instead of dividing by zero.
    return length > 0.0 ? v / length : QPointF();
}

bool isFinite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Angle between two unit directions in [0, pi]. The dot product of unit
// vectors may round past +-1, where acos would give NaN.
double angleBetween(QPointF u1, QPointF u2)
{
    const double dot = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
    return std::acos(dot);
}

// The directions point away from the corner: an angle near pi means the edges continue each other,
// near 0 that they fold back.
bool isStraight(double angle) { return angle < kCollinearTolerance || M_PI - angle < kCollinearTolerance; }

} // namespace

ChamferCorner chamferCorner(QPointF corner, QPointF end1, QPointF end2, double length)
{
    ChamferCorner result;
    const double length1 = lengthOf(end1 - corner);
    const double length2 = lengthOf(end2 - corner);
    // Written as negated comparisons so that a NaN length or radius is refused too.
    if (!(length > 0.0) || !std::isfinite(length) || !(length1 > 0.0) || !(length2 > 0.0)) {
        result.fault = CornerFault::ZeroLength;
        return result;
    }
    const QPointF u1 = (end1 - corner) / length1;
    const QPointF u2 = (end2 - corner) / length2;
    if (isStraight(angleBetween(u1, u2))) {
        result.fault = CornerFault::Collinear;
        return result;
    }
    // The cut must be strictly shorter than both edges: edges 3 and 5 with length 3 give TooShort.
    if (!(length < std::min(length1, length2))) {
        result.fault = CornerFault::TooShort;
        return result;
    }
    result.point1 = corner + length * u1;
    result.point2 = corner + length * u2;
    return result;
}

FilletCorner filletCorner(QPointF corner, QPointF end1, QPointF end2, double radius)
{
    FilletCorner result;
    const double length1 = lengthOf(end1 - corner);
    const double length2 = lengthOf(end2 - corner);
    if (!(radius > 0.0) || !std::isfinite(radius) || !(length1 > 0.0) || !(length2 > 0.0)) {
        result.fault = CornerFault::ZeroLength;
        return result;
    }
    const QPointF u1 = (end1 - corner) / length1;
    const QPointF u2 = (end2 - corner) / length2;
    const double angle = angleBetween(u1, u2);
    if (isStraight(angle)) {
        result.fault = CornerFault::Collinear;
        return result;
    }
    const double half = angle / 2.0;
    // For a right angle, half is pi/4 and tan is 1, so the tangent points lie at the radius from
    // the corner; the centre lies at radius / sin(pi/4), about 1.41 radii, along the bisector.
    const double tangentDistance = radius / std::tan(half);
    if (!(tangentDistance <= length1) || !(tangentDistance <= length2)) {
        result.fault = CornerFault::TooShort;
        return result;
    }
    result.tangent1 = corner + tangentDistance * u1;
    result.tangent2 = corner + tangentDistance * u2;
    // u1 + u2 points along the bisector; it is not zero because straight corners were refused
    // above.
    result.center = corner + (radius / std::sin(half)) * unitOf(u1 + u2);
    // The sign of the cross product: u1 (1, 0) and u2 (0, 1) give +1, an arc from the top of the
    // circle to its left on a y-down screen, which is counter-clockwise.
    result.clockwise = (u1.x() * u2.y() - u2.x() * u1.y()) < 0.0;
    // An angle just above the tolerance can overflow these values; such a corner is refused as
    // Collinear.
    if (!isFinite(result.center) || !isFinite(result.tangent1) || !isFinite(result.tangent2))
        result = FilletCorner{CornerFault::Collinear, {}, {}, {}, false};
    return result;
}

CornerCut cutCorners(const QVector<QPointF> &points, const QVector<bool> &selected, bool open, double length,
                     CornerCutMode mode)
{
    CornerCut result;
    const int n = points.size();
    result.vertices.reserve(n + 4);
    auto keep = [&](int i) { result.vertices.append({i, points.at(i)}); };
    for (int i = 0; i < n; ++i) {
        // The neighbours wrap for open outlines too; their ends are never cut.
        const int prev = i == 0 ? n - 1 : i - 1;
        const int next = i == n - 1 ? 0 : i + 1;
        const QPointF c = points.at(i);
        // Unselected corners, ends of an open outline and outlines of two points or fewer are kept
        // unchanged.
        if (!selected.value(i) || (open && (i == 0 || i == n - 1)) || (!open && n <= 2)) {
            keep(i);
            continue;
        }
        // Two cut corners share the edge between them, so it must hold both cuts: with length 1,
        // an edge of 1.5 next to a selected corner is too short.
        const double factor = selected.value(next) || selected.value(prev) ? 2.0 : 1.0;
        const double shorter = std::min(lengthOf(points.at(next) - c), lengthOf(c - points.at(prev)));
        if (!(shorter > factor * length)) {
            ++result.tooShort;
            keep(i);
            continue;
        }
        if (mode == CornerCutMode::Replace &&
            isStraight(angleBetween(unitOf(points.at(prev) - c), unitOf(points.at(next) - c)))) {
            ++result.collinear;
            keep(i);
            continue;
        }
        // The new point on the incoming edge comes first; Keep puts the original corner between
        // the two new points.
        result.vertices.append({-1, c - length * unitOf(c - points.at(prev))});
        if (mode == CornerCutMode::Keep)
            keep(i);
        result.vertices.append({-1, c + length * unitOf(points.at(next) - c)});
        ++result.cut;
    }
    return result;
}

MeanCircle meanCircle(const QVector<QPointF> &points)
{
    MeanCircle circle;
    if (points.isEmpty())
        return circle;
    QPointF sum;
    for (const QPointF &p : points)
        sum += p;
    circle.center = sum / points.size();
    double distances = 0.0;
    for (const QPointF &p : points)
        distances += lengthOf(p - circle.center);
    circle.radius = distances / points.size();
    circle.valid = true;
    return circle;
}

bool fitsDrawing(const QVector<QPointF> &positions)
{
    return std::all_of(positions.cbegin(), positions.cend(), [](const QPointF &p) {
        return ExportGeometry::fits(p.x()) && ExportGeometry::fits(p.y());
    });
}

bool circlesFitDrawing(const QVector<Circle> &circles)
{
    return std::all_of(circles.cbegin(), circles.cend(), [](const Circle &c) {
        // The box is the centre plus and minus the radius on both axes; abs makes a negative
        // radius give the same box, and a NaN radius is refused first.
        const double r = std::abs(c.radius);
        const QPointF corner(r, r);
        return std::isfinite(r) && fitsDrawing({c.center - corner, c.center + corner});
    });
}

QPointF boxCenter(const QVector<QPointF> &points)
{
    if (points.isEmpty())
        return QPointF();
    // Any point replaces these starting extremes.
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = maxX;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // Halved first: the sum of two large coordinates would overflow.
    return QPointF(minX / 2.0 + maxX / 2.0, minY / 2.0 + maxY / 2.0);
}

QPointF rotateAbout(QPointF p, QPointF pivot, double degrees)
{
    // With y down, an offset of (1, 0) turned by 90 degrees becomes (0, -1), up on the screen:
    // counter-clockwise.
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const QPointF d = p - pivot;
    return pivot + QPointF(d.x() * c + d.y() * s, -d.x() * s + d.y() * c);
}

QPointF scaleAbout(QPointF p, QPointF pivot, double sx, double sy)
{
    const QPointF d = p - pivot;
    return pivot + QPointF(sx * d.x(), sy * d.y());
}

QPointF mirrorAbout(QPointF p, QPointF pivot, bool horizontal)
{
    // Reflects across the pivot's line: a pivot y of 2 takes a y of 5 to -1.
    return horizontal ? QPointF(p.x(), 2.0 * pivot.y() - p.y()) : QPointF(2.0 * pivot.x() - p.x(), p.y());
}

} // namespace geometry
} // namespace vx
