#pragma once
// Plain geometry of the drawing editor's mouse tools and point and
// connection edits: no scene, no elements, so each rule can be checked on
// its own.

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QUuid>
#include <QVector>

namespace vx {
namespace shapetools {

// Two points closer than this in both x and y (scene units) are merged.
constexpr double kSameLocationTolerance = 1.0;
// Rectangles and circles need a drag at least this far in x and in y.
constexpr double kMinimumDrag = 2.0;

bool isFinite(QPointF p);
bool atSameLocation(QPointF keeper, QPointF candidate);

// For each position, the index of the earlier position it merges into, or
// its own index. Each keeper absorbs every later position at its location
// (atSameLocation); an absorbed position is never a keeper itself, so
// merging is not transitive.
QVector<int> sameLocationKeepers(const QVector<QPointF> &positions);

// Joins the point lists of two open outlines so that a (in first) and b (in
// second) become neighbours where the ends allow it: a first and b first
// gives first reversed then second; a last and b last, first then second
// reversed; a first and b last, both reversed; otherwise first then second.
// "First" and "last" refer to a point's first occurrence in its list.
QList<QUuid> joinOpenPointLists(const QList<QUuid> &first, const QUuid &a, const QList<QUuid> &second,
                                const QUuid &b);

// The centre of the values' extent (not their mean); 0 for none.
double centreOfExtent(const QVector<double> &values);

// Sweep in degrees, within [0, 360), counter-clockwise on the screen (as
// QLineF::angle counts) from the direction of start to that of cursor,
// both seen from center.
double counterClockwiseSweep(QPointF center, QPointF start, QPointF cursor);

// The arc tool's preview: from the centre to the start point, then along
// the circle through start, counter-clockwise up to the cursor's direction.
QPainterPath arcPreviewPath(QPointF center, QPointF start, QPointF cursor);

// The open polygon tool's preview: the vertices joined in order.
QPainterPath polylinePath(const QVector<QPointF> &vertices);

} // namespace shapetools
} // namespace vx
