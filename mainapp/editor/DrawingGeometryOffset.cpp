// Offsets of outlines. Clipper's own offset hands its whole raw outline to
// one union, one sweep that cannot stop: its cost grows with the square of
// the corners once the distance is large against the outline (every
// corner's arc crosses every other), or once the outline is spiky (a line
// across it meets a good share of its edges): minutes for a few thousand
// corners. The raw outline is taken apart into the outline itself and
// simple pieces instead: one quad per edge and one fan per corner that gets
// a join (and one per round or square line end). Added up they wind as the
// raw outline does, crossing itself or not, so the region Clipper's union
// keeps, where the winding number is above zero, is found from them cell by
// cell (OffsetCells), in steps that each handle a bounded part and between
// which the work reports progress and can stop. Outlines of a few corners
// still go to Clipper whole.
#include "editor/DrawingGeometry.h"

#include "editor/OffsetCells.h"
#include "editor/OffsetWorkMeter.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <exception>
#include <polyclipping/clipper.hpp>

namespace vx {
namespace geometry {

namespace {

using namespace ClipperLib;

// Clipper works on integers: thousandths of a scene unit.
constexpr double kClipperUnits = 1000.0;
// Deviation of a round join from its arc, in Clipper units, where the
// budget allows.
constexpr double kArcTolerance = 0.25;
// Clipper's own coarsest step: a deviation of a quarter of the distance.
const double kCoarsestStep = 2.0 * std::acos(0.75);
// Up to this many corners Clipper's own offset is quick whatever the
// distance (its arcs keep to the same budget).
constexpr int kFewCorners = 64;
// Points of pieces made between two progress reports, and the work of
// making one (written to memory not yet touched), in the units of a point
// of a Clipper sweep.
constexpr size_t kPiecePointsPerStep = size_t(1) << 16;
constexpr size_t kPiecePointWork = 32;

struct Normal {
    double x = 0.0;
    double y = 0.0;
};

Path toPath(const QVector<QPointF> &outline, bool closed)
{
    Path path;
    path.reserve(outline.size());
    for (const QPointF &p : outline) {
        const IntPoint point(static_cast<cInt>(p.x() * kClipperUnits), static_cast<cInt>(p.y() * kClipperUnits));
        if (path.empty() || !(path.back() == point))
            path.push_back(point);
    }
    if (closed && path.size() > 1 && path.front() == path.back())
        path.pop_back();
    return path;
}

IntPoint shifted(const IntPoint &v, double x, double y)
{
    return IntPoint(static_cast<cInt>(std::llround(static_cast<double>(v.X) + x)),
                    static_cast<cInt>(std::llround(static_cast<double>(v.Y) + y)));
}

// Clipper's normal: to the right of the edge's direction.
Normal normalOf(const IntPoint &a, const IntPoint &b)
{
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    const double length = std::hypot(dx, dy);
    return length > 0.0 ? Normal{dy / length, -dx / length} : Normal{};
}

// One corner that gets a join: from the normal before to the one after,
// turning by angle on the side where the offset lies (sign of delta).
struct Join {
    int vertex = 0;
    Normal before;
    Normal after;
    double angle = 0.0;
    double delta = 0.0;
};

struct Outline {
    Path path;
    bool closed = false;
    std::vector<Normal> normals; // one per edge
    std::vector<Join> joins;
    double turning = 0.0; // sum of the joins' angles and round line ends
};

// The corners that get a join for the offset by delta (Clipper units): on
// a closed outline those that turn towards the offset's side, on an open
// one every corner on the side it turns away from.
Outline outlineFor(const QVector<QPointF> &points, OffsetKind kind, int joinStyle, double delta)
{
    Outline o;
    o.closed = kind == OffsetKind::Closed;
    o.path = toPath(points, o.closed);
    if (o.closed && o.path.size() >= 3 && !Orientation(o.path))
        ReversePath(o.path);
    const int m = static_cast<int>(o.path.size());
    const int edges = o.closed ? m : m - 1;
    for (int j = 0; j < edges; ++j)
        o.normals.push_back(normalOf(o.path[j], o.path[(j + 1) % m]));
    const int first = o.closed ? 0 : 1;
    const int last = o.closed ? m - 1 : m - 2;
    for (int j = first; j <= last && edges > 1; ++j) {
        const Normal k = o.normals[(j + edges - 1) % edges];
        const Normal n = o.normals[j % edges];
        const double sinA = k.x * n.y - n.x * k.y;
        const double cosA = k.x * n.x + k.y * n.y;
        if (sinA == 0.0 && cosA > 0.0)
            continue; // straight on
        Join join{j, k, n, std::atan2(sinA, cosA), delta};
        if (o.closed) {
            if (sinA == 0.0)
                join.angle = std::copysign(M_PI, delta); // folds back: half a turn around its tip
            else if (sinA * delta < 0.0)
                continue; // turns away from the offset: the edges' quads overlap there
        } else if (sinA < 0.0) {
            join.before = {-k.x, -k.y};
            join.after = {-n.x, -n.y};
            join.delta = delta;
        } else if (sinA == 0.0) {
            join.angle = M_PI;
        }
        o.turning += std::abs(join.angle);
        o.joins.push_back(join);
    }
    if (kind == OffsetKind::Line && joinStyle == 1)
        o.turning += 2.0 * M_PI;
    return o;
}

double arcStep(const Outline &o, double delta)
{
    const double d = std::abs(delta);
    if (!(d > 0.0))
        return kCoarsestStep;
    const double fine = 2.0 * std::acos(1.0 - std::min(kArcTolerance, 0.25 * d) / d);
    const double perTurn = 2.0 * M_PI / kRoundPointsPerTurn;
    const double budget =
        o.turning / (kRoundPointsPerTurn + kRoundPointsPerCorner * static_cast<double>(o.path.size()));
    return std::min(std::max({fine, perTurn, budget}), kCoarsestStep);
}

void addPiece(Paths &pieces, Path piece)
{
    if (piece.size() < 3)
        return;
    if (!Orientation(piece))
        ReversePath(piece);
    pieces.push_back(std::move(piece));
}

// Rotates (x, y) by the angle.
Normal rotated(Normal n, double s, double c) { return {n.x * c - n.y * s, n.x * s + n.y * c}; }

void addJoin(Paths &pieces, const IntPoint &v, const Join &join, int joinStyle, double step)
{
    const double d = join.delta;
    const Normal k = join.before;
    const Normal n = join.after;
    Path fan{v, shifted(v, k.x * d, k.y * d)};
    const double cosA = k.x * n.x + k.y * n.y;
    if (joinStyle == 1) {
        const int steps = std::max(1, static_cast<int>(std::lround(std::abs(join.angle) / step)));
        const double s = std::sin(join.angle / steps);
        const double c = std::cos(join.angle / steps);
        Normal r = k;
        for (int i = 1; i < steps; ++i) {
            r = rotated(r, s, c);
            fan.push_back(shifted(v, r.x * d, r.y * d));
        }
    } else if (joinStyle != 2 && 1.0 + cosA >= 2.0 / (5.0 * 5.0)) { // miter limit 5
        const double q = d / (1.0 + cosA);
        fan.push_back(shifted(v, (k.x + n.x) * q, (k.y + n.y) * q));
    } else {
        const double dx = std::tan(join.angle / 4.0);
        fan.push_back(shifted(v, d * (k.x - k.y * dx), d * (k.y + k.x * dx)));
        fan.push_back(shifted(v, d * (n.x + n.y * dx), d * (n.y - n.x * dx)));
    }
    fan.push_back(shifted(v, n.x * d, n.y * d));
    addPiece(pieces, std::move(fan));
}

// A line's end beyond v, pointing away along t with n to its right.
void addLineEnd(Paths &pieces, const IntPoint &v, Normal n, int joinStyle, double d, double step)
{
    if (joinStyle == 0)
        return; // butt
    const Normal t{-n.y, n.x};
    if (joinStyle == 1) {
        const int steps = std::max(1, static_cast<int>(std::lround(M_PI / step)));
        const double s = std::sin(M_PI / steps);
        const double c = std::cos(M_PI / steps);
        Path fan{v};
        Normal r = n;
        for (int i = 0; i <= steps; ++i) {
            fan.push_back(shifted(v, r.x * d, r.y * d));
            r = rotated(r, s, c);
        }
        addPiece(pieces, std::move(fan));
        return;
    }
    addPiece(pieces, {shifted(v, n.x * d, n.y * d), shifted(v, (n.x + t.x) * d, (n.y + t.y) * d),
                      shifted(v, (t.x - n.x) * d, (t.y - n.y) * d), shifted(v, -n.x * d, -n.y * d), v});
}

Paths clipperOffset(const Path &path, OffsetKind kind, int joinStyle, double delta, double step)
{
    JoinType join = jtMiter;
    EndType lineEnd = etOpenSquare;
    switch (joinStyle) {
    case 0: join = jtMiter; lineEnd = etOpenButt; break;
    case 1: join = jtRound; lineEnd = etOpenRound; break;
    case 2: join = jtSquare; lineEnd = etOpenSquare; break;
    default: break;
    }
    const EndType end = kind == OffsetKind::Closed ? etClosedPolygon : kind == OffsetKind::Open ? etOpenButt : lineEnd;
    ClipperOffset offset;
    offset.MiterLimit = 5.0;
    offset.ArcTolerance = std::max(kArcTolerance, std::abs(delta) * (1.0 - std::cos(step / 2.0)));
    countClipperCall(path);
    offset.AddPath(path, join, end);
    Paths solution;
    offset.Execute(solution, delta);
    return solution;
}

// Where two pieces meet, rounding leaves slivers thinner than a unit and
// points within half a unit of the straight line through their neighbours
// (a miter fan's edge continuing an edge's quad): both go. A round join's
// points lie at least a unit off that line, so its arcs keep every point.
void tidy(Paths &paths)
{
    for (Path &path : paths) {
        bool removed = true;
        while (removed && path.size() > 3) {
            removed = false;
            Path kept;
            kept.reserve(path.size());
            for (size_t i = 0; i < path.size(); ++i) {
                const IntPoint &a = kept.empty() ? path.back() : kept.back();
                const IntPoint &b = path[i];
                const IntPoint &c = path[(i + 1) % path.size()];
                const double abx = static_cast<double>(b.X - a.X), aby = static_cast<double>(b.Y - a.Y);
                const double acx = static_cast<double>(c.X - a.X), acy = static_cast<double>(c.Y - a.Y);
                const double ac = std::hypot(acx, acy);
                const bool between = abx * acx + aby * acy > 0.0 && abx * acx + aby * acy < ac * ac;
                if (between && std::abs(abx * acy - aby * acx) <= 0.5 * ac && path.size() - (i + 1) + kept.size() >= 3) {
                    removed = true;
                    continue;
                }
                kept.push_back(b);
            }
            path.swap(kept);
        }
    }
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [](const Path &p) {
                                   double perimeter = 0.0;
                                   for (size_t i = 0; i < p.size(); ++i) {
                                       const IntPoint &a = p[i];
                                       const IntPoint &b = p[(i + 1) % p.size()];
                                       perimeter += std::hypot(static_cast<double>(b.X - a.X),
                                                               static_cast<double>(b.Y - a.Y));
                                   }
                                   return p.size() < 3 || std::abs(Area(p)) < 0.5 * perimeter;
                               }),
                paths.end());
}

// false when stopped.
bool offsetPaths(const QVector<QPointF> &points, OffsetKind kind, int joinStyle, double distance,
                 const OffsetProgress &progress, Paths &solution)
{
    const double delta = (kind == OffsetKind::Closed ? distance : std::abs(distance)) * kClipperUnits;
    const Outline o = outlineFor(points, kind, joinStyle, delta);
    const double step = arcStep(o, delta);
    const int m = static_cast<int>(o.path.size());
    if (m <= kFewCorners) {
        solution = clipperOffset(o.path, kind, joinStyle, delta, step);
        return !progress || progress(OffsetStage::Join, 1.0);
    }

    // The pieces, all turning the way of the offset's side: outward for a
    // closed outline that grows (and every open one), inward for one that
    // shrinks. The outline itself counts as it winds, crossing itself or not.
    CellWork work;
    work.sign = o.closed && delta < 0.0 ? -1 : 1;
    if (o.closed)
        work.outline.push_back(o.path);
    Paths &pieces = work.pieces;
    if (delta != 0.0) {
        pieces.reserve(o.path.size() + o.joins.size() + 2);
        const int edges = static_cast<int>(o.normals.size());
        size_t nextJoin = 0;
        size_t made = 0; // points of the pieces made since the last report
        for (int j = 0; j < edges; ++j) {
            const size_t before = pieces.size();
            const IntPoint &a = o.path[j];
            const IntPoint &b = o.path[(j + 1) % m];
            const Normal n = o.normals[j];
            if (o.closed)
                addPiece(pieces, {a, shifted(a, n.x * delta, n.y * delta), shifted(b, n.x * delta, n.y * delta), b});
            else // both sides, through the ends, where the joins and line ends meet it
                addPiece(pieces, {shifted(a, n.x * delta, n.y * delta), shifted(b, n.x * delta, n.y * delta), b,
                                  shifted(b, -n.x * delta, -n.y * delta), shifted(a, -n.x * delta, -n.y * delta), a});
            for (; nextJoin < o.joins.size() && o.joins[nextJoin].vertex <= j + 1 && o.joins[nextJoin].vertex < m;
                 ++nextJoin) {
                const Join &join = o.joins[nextJoin];
                addJoin(pieces, o.path[join.vertex], join, joinStyle, step);
            }
            for (size_t k = before; k < pieces.size(); ++k)
                made += pieces[k].size();
            if (made >= kPiecePointsPerStep) {
                countOwnWork(kPiecePointWork * made);
                made = 0;
                if (progress && !progress(OffsetStage::Pieces, 0.05 * (j + 1) / std::max(edges, 1)))
                    return false;
            }
        }
        countOwnWork(kPiecePointWork * made);
        if (kind == OffsetKind::Line && joinStyle != 0) {
            addLineEnd(pieces, o.path.back(), o.normals.back(), joinStyle, delta, step);
            const Normal tail = o.normals.front();
            addLineEnd(pieces, o.path.front(), {-tail.x, -tail.y}, joinStyle, delta, step);
        }
        if (work.sign < 0)
            for (Path &piece : pieces)
                ReversePath(piece);
    }
    if (progress && !progress(OffsetStage::Pieces, 0.05))
        return false;

    if (!joinInCells(std::move(work), solution, progress, 0.05))
        return false;
    tidy(solution);
    return true;
}

} // namespace

double offsetArcStep(const QVector<QPointF> &outline, OffsetKind kind, double distance)
{
    const double delta = (kind == OffsetKind::Closed ? distance : std::abs(distance)) * kClipperUnits;
    return arcStep(outlineFor(outline, kind, 1, delta), delta);
}

QVector<QPointF> offsetLeastReach(const QVector<QPointF> &outline, OffsetKind kind, double distance)
{
    QVector<QPointF> reach;
    if (kind == OffsetKind::Closed && distance <= 0.0)
        return reach;
    const double d = std::abs(distance);
    const int edges = kind == OffsetKind::Closed ? outline.size() : outline.size() - 1;
    reach.reserve(4 * std::max(edges, 0));
    for (int i = 0; i < edges; ++i) {
        const QPointF a = outline.at(i);
        const QPointF b = outline.at((i + 1) % outline.size());
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (!(length > 0.0))
            continue;
        const QPointF side = QPointF(-(b.y() - a.y()), b.x() - a.x()) * (d / length);
        reach << a + side << a - side << b + side << b - side;
    }
    return reach;
}

QVector<QVector<QPointF>> offsetOutline(const QVector<QPointF> &outline, OffsetKind kind, int joinStyle,
                                        double distance, const OffsetProgress &progress)
{
    QVector<QVector<QPointF>> outlines;
    if (outline.isEmpty() || !std::isfinite(distance))
        return outlines;
    Paths solution;
    try {
        if (!offsetPaths(outline, kind, joinStyle, distance, progress, solution))
            return outlines;
    } catch (const std::exception &e) {
        // Coordinates beyond Clipper's range: no outline rather than a wrong one.
        qWarning() << "Offset failed:" << e.what();
        return outlines;
    }
    outlines.reserve(static_cast<int>(solution.size()));
    for (const Path &result : solution) {
        if (result.size() < 2)
            continue;
        QVector<QPointF> points;
        points.reserve(static_cast<int>(result.size()));
        for (const IntPoint &p : result)
            points.append(QPointF(p.X / kClipperUnits, p.Y / kClipperUnits));
        outlines.append(points);
    }
    return outlines;
}

} // namespace geometry
} // namespace vx
