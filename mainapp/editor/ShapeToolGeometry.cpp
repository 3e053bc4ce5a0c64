/*
 * Implements the shape tools' geometry on plain Qt values: merging near points, joining open point
 * lists, the centre of an extent, and the arc and polyline previews. The functions share no state.
 * arcPreviewPath builds on counterClockwiseSweep, and both take their angles from QLineF::angle in
 * degrees.
 */
#include "editor/ShapeToolGeometry.h"

#include <QLineF>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace vx {
namespace shapetools {

bool isFinite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

bool atSameLocation(QPointF keeper, QPointF candidate)
{
    // This tests a box, not a distance: (0,0) and (0.9,0.9) merge although they are about 1.27
    // apart. Exactly 1.0 apart does not merge, because the test is strict.
    return std::abs(keeper.x() - candidate.x()) < kSameLocationTolerance &&
           std::abs(keeper.y() - candidate.y()) < kSameLocationTolerance;
}

QVector<int> sameLocationKeepers(const QVector<QPointF> &positions)
{
    const int n = positions.size();
    QVector<int> keepers(n);
    for (int i = 0; i < n; ++i)
        keepers[i] = i;
    // Trace for A(0,0), B(0.8,0), C(1.6,0): B goes to A, giving [0,0,2]. C is 1.6 from A, and B is
    // not a keeper, so C stays its own.
    for (int k = 0; k < n; ++k) {
        // An absorbed position never scans for later positions.
        if (keepers.at(k) != k)
            continue;
        for (int d = k + 1; d < n; ++d)
            if (keepers.at(d) == d && atSameLocation(positions.at(k), positions.at(d)))
                keepers[d] = k;
    }
    return keepers;
}

namespace {

QList<QUuid> reversed(const QList<QUuid> &list)
{
    QList<QUuid> out;
    out.reserve(list.size());
    std::reverse_copy(list.cbegin(), list.cend(), std::back_inserter(out));
    return out;
}

} // namespace

QList<QUuid> joinOpenPointLists(const QList<QUuid> &first, const QUuid &a, const QList<QUuid> &second, const QUuid &b)
{
    // An id that is absent gives -1, so every flag is false and the lists are simply appended.
    const int ia = first.indexOf(a);
    const int ib = second.indexOf(b);
    const bool aFirst = ia == 0;
    // The ia >= 0 check stops an empty list, where size() - 1 is -1, from matching a missing id.
    const bool aLast = ia >= 0 && ia == first.size() - 1;
    const bool bFirst = ib == 0;
    const bool bLast = ib >= 0 && ib == second.size() - 1;
    // A one-element list is both first and last. The order of these tests then decides: [a] with b
    // first gives reversed([a]) + second.
    if (aFirst && bFirst)
        return reversed(first) + second;
    if (aLast && bLast)
        return first + reversed(second);
    if (aFirst && bLast)
        return reversed(first) + reversed(second);
    return first + second;
}

double centreOfExtent(const QVector<double> &values)
{
    if (values.isEmpty())
        return 0;
    // For {3, 9, 4} the result is 3 + 6 * 0.5 = 6.
    const auto [lo, hi] = std::minmax_element(values.cbegin(), values.cend());
    return *lo + (*hi - *lo) * 0.5;
}

double counterClockwiseSweep(QPointF center, QPointF start, QPointF cursor)
{
    const double a0 = QLineF(center, start).angle();
    const double a1 = QLineF(center, cursor).angle();
    // Both angles lie in [0,360), so the difference lies in (-360,360) and one +360 is enough. For
    // example, 350 to 10 gives -340 + 360 = 20. The same direction gives 0.
    double sweep = a1 - a0;
    if (sweep < 0)
        sweep += 360;
    return sweep;
}

QPainterPath arcPreviewPath(QPointF center, QPointF start, QPointF cursor)
{
    // The radius comes from start only. The cursor gives just a direction.
    const double r = QLineF(center, start).length();
    QPainterPath path;
    // arcTo draws a line from the current point to the arc's start, which gives the
    // centre-to-start segment.
    path.moveTo(center);
    path.arcTo(QRectF(center.x() - r, center.y() - r, 2 * r, 2 * r), QLineF(center, start).angle(),
               counterClockwiseSweep(center, start, cursor));
    return path;
}

QPainterPath polylinePath(const QVector<QPointF> &vertices)
{
    QPainterPath path;
    // An empty input gives an empty path. One vertex gives only a moveTo.
    if (vertices.isEmpty())
        return path;
    path.moveTo(vertices.first());
    for (int i = 1; i < vertices.size(); ++i)
        path.lineTo(vertices.at(i));
    return path;
}

} // namespace shapetools
} // namespace vx
