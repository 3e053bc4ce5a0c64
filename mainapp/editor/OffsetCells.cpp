#include "editor/OffsetCells.h"

#include "editor/OffsetEdges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <utility>

namespace vx {
namespace geometry {

namespace {

using namespace ClipperLib;

// A cell with at most this many points is joined in one Clipper call.
constexpr size_t kCellPoints = 512;
// A division that leaves a quarter with more than this share of the cell's
// points gains nothing (pieces that all cross the cell, as the arcs of a
// large offset do near its outline): the cell is joined whole, in steps.
constexpr double kUsefulDivision = 0.75;
// Pieces handed to one union when a cell is joined in steps.
constexpr size_t kPiecesPerUnion = 32;
// Edges assembled between two progress reports.
constexpr size_t kEdgesPerStep = size_t(1) << 16;
// Crossings per edge up to which the raw outline is cut into cells as it
// is (measured: up to about a hundred, its cells join faster than pieces;
// far beyond, pieces win).
constexpr size_t kCrossingsPerEdge = 128;
// Share of the work before the assembly.
constexpr double kCellsShare = 0.9;

using Wide = __int128;

// The open box between left and right, top and bottom (top < bottom).
struct Box {
    cInt left = 0;
    cInt top = 0;
    cInt right = 0;
    cInt bottom = 0;
    long double area() const { return static_cast<long double>(right - left) * static_cast<long double>(bottom - top); }
};

Box boundsOf(const Path &path)
{
    Box b{path.front().X, path.front().Y, path.front().X, path.front().Y};
    for (const IntPoint &p : path) {
        b.left = std::min(b.left, p.X);
        b.right = std::max(b.right, p.X);
        b.top = std::min(b.top, p.Y);
        b.bottom = std::max(b.bottom, p.Y);
    }
    return b;
}

bool overlaps(const Box &a, const Box &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Positive for p left of the way from a to b (positive turning).
Wide turn(const IntPoint &a, const IntPoint &b, const IntPoint &p)
{
    return Wide(b.X - a.X) * Wide(p.Y - a.Y) - Wide(b.Y - a.Y) * Wide(p.X - a.X);
}

Path boxPath(const Box &b, int sign)
{
    Path path{IntPoint(b.left, b.top), IntPoint(b.right, b.top), IntPoint(b.right, b.bottom),
              IntPoint(b.left, b.bottom)};
    if (sign < 0)
        std::reverse(path.begin(), path.end());
    return path;
}

// --- Clipping to a box ------------------------------------------------------
// Sutherland-Hodgman, one side at a time: what lies outside a side is
// replaced by its way along the side. For any point inside the box the
// winding number stays what it was (an excursion outside and the way back
// along the side enclose nothing inside), so the source outline, however it
// crosses itself, keeps its count in every cell. Runs of points along a
// side are cut to their ends, which changes no winding inside either; so a
// cell keeps the points of what crosses it, not of all that goes around it.
// A crossing is computed from the edge's end with the lower coordinate, so
// two cells that share a side cut an edge at the same point.

enum class Side { Left, Top, Right, Bottom };

bool inside(const IntPoint &p, Side side, cInt at)
{
    switch (side) {
    case Side::Left: return p.X >= at;
    case Side::Right: return p.X <= at;
    case Side::Top: return p.Y >= at;
    case Side::Bottom: return p.Y <= at;
    }
    return true;
}

bool along(const IntPoint &p, Side side, cInt at)
{
    return side == Side::Left || side == Side::Right ? p.X == at : p.Y == at;
}

IntPoint crossing(IntPoint s, IntPoint e, Side side, cInt at)
{
    if (side == Side::Left || side == Side::Right) {
        if (e.X < s.X)
            std::swap(s, e);
        const long double t = static_cast<long double>(at - s.X) / static_cast<long double>(e.X - s.X);
        return IntPoint(at, s.Y + static_cast<cInt>(std::llroundl(t * static_cast<long double>(e.Y - s.Y))));
    }
    if (e.Y < s.Y)
        std::swap(s, e);
    const long double t = static_cast<long double>(at - s.Y) / static_cast<long double>(e.Y - s.Y);
    return IntPoint(s.X + static_cast<cInt>(std::llroundl(t * static_cast<long double>(e.X - s.X))), at);
}

void pushPoint(Path &path, const IntPoint &p)
{
    if (path.empty() || !(path.back() == p))
        path.push_back(p);
}

Path clipToSide(const Path &in, Side side, cInt at)
{
    Path out;
    out.reserve(in.size() + 4);
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const IntPoint &s = in[(i + n - 1) % n];
        const IntPoint &e = in[i];
        const bool sIn = inside(s, side, at);
        if (inside(e, side, at)) {
            if (!sIn)
                pushPoint(out, crossing(s, e, side, at));
            pushPoint(out, e);
        } else if (sIn) {
            pushPoint(out, crossing(s, e, side, at));
        }
    }
    while (out.size() > 1 && out.front() == out.back())
        out.pop_back();
    // Runs along the side cut to their ends; a path wholly along it winds
    // around nothing.
    const size_t m = out.size();
    std::vector<char> on(m);
    size_t count = 0;
    for (size_t i = 0; i < m; ++i)
        count += (on[i] = along(out[i], side, at));
    if (count == 0)
        return out;
    if (count == m)
        return {};
    Path cut;
    cut.reserve(m);
    for (size_t i = 0; i < m; ++i)
        if (!(on[i] && on[(i + m - 1) % m] && on[(i + 1) % m]))
            cut.push_back(out[i]);
    return cut;
}

Path clipToBox(const Path &path, const Box &box)
{
    Path clipped = clipToSide(path, Side::Left, box.left);
    if (clipped.size() >= 3)
        clipped = clipToSide(clipped, Side::Right, box.right);
    if (clipped.size() >= 3)
        clipped = clipToSide(clipped, Side::Top, box.top);
    if (clipped.size() >= 3)
        clipped = clipToSide(clipped, Side::Bottom, box.bottom);
    if (clipped.size() < 3)
        clipped.clear();
    return clipped;
}

// --- Cells ------------------------------------------------------------------

struct Piece {
    Path path;
    Box bounds;
};

struct Cell {
    Box box;
    Paths outline;
    std::vector<Piece> pieces;
    // Pieces that hold the whole cell: each adds the sign everywhere in it.
    int covering = 0;
    // Made of the source outline and the pieces; else of the raw outline.
    bool fromPieces = false;

    size_t points() const
    {
        size_t n = 0;
        for (const Path &p : outline)
            n += p.size();
        for (const Piece &p : pieces)
            n += p.path.size();
        return n;
    }
    // What a Clipper call on the cell costs, about: its points times the
    // edges a line across it meets (on average: their heights over the
    // cell's), as the sweep keeps those edges in its list.
    double cost() const
    {
        long double heights = 0;
        size_t n = 0;
        auto take = [&heights, &n](const Path &path) {
            n += path.size();
            for (size_t i = 0; i < path.size(); ++i)
                heights += std::abs(static_cast<long double>(path[(i + 1) % path.size()].Y - path[i].Y));
        };
        for (const Path &p : outline)
            take(p);
        for (const Piece &p : pieces)
            take(p.path);
        const long double across = heights / static_cast<long double>(std::max<cInt>(box.bottom - box.top, 1));
        return static_cast<double>(static_cast<long double>(n) * (1 + across));
    }
};

// A convex piece turning the way of sign holds every corner of the box.
bool holdsBox(const Path &piece, int sign, const Box &box)
{
    if (piece.size() < 3)
        return false;
    const IntPoint corners[] = {IntPoint(box.left, box.top), IntPoint(box.right, box.top),
                                IntPoint(box.right, box.bottom), IntPoint(box.left, box.bottom)};
    for (size_t i = 0; i < piece.size(); ++i) {
        const IntPoint &a = piece[i];
        const IntPoint &b = piece[(i + 1) % piece.size()];
        for (const IntPoint &c : corners)
            if (turn(a, b, c) * sign < 0)
                return false;
    }
    return true;
}

// The outline within the box, each path clipped alone.
Paths clipOutline(const Paths &outline, const Box &box)
{
    Paths clipped;
    for (const Path &path : outline) {
        Path part = clipToBox(path, box);
        if (!part.empty())
            clipped.push_back(std::move(part));
    }
    return clipped;
}

std::array<Cell, 4> divide(const Cell &cell, int sign)
{
    const Box &b = cell.box;
    const cInt midX = b.left + (b.right - b.left) / 2;
    const cInt midY = b.top + (b.bottom - b.top) / 2;
    std::array<Cell, 4> children;
    children[0].box = {b.left, b.top, midX, midY};
    children[1].box = {midX, b.top, b.right, midY};
    children[2].box = {b.left, midY, midX, b.bottom};
    children[3].box = {midX, midY, b.right, b.bottom};
    for (Cell &child : children) {
        child.covering = cell.covering;
        child.fromPieces = cell.fromPieces;
        child.outline = clipOutline(cell.outline, child.box);
        for (const Piece &piece : cell.pieces) {
            if (!overlaps(piece.bounds, child.box))
                continue;
            if (holdsBox(piece.path, sign, child.box)) {
                ++child.covering;
                continue;
            }
            Path clipped = clipToBox(piece.path, child.box);
            if (!clipped.empty()) {
                const Box bounds = boundsOf(clipped);
                child.pieces.push_back({std::move(clipped), bounds});
            }
        }
    }
    return children;
}

// The winding number of paths that all run along the box's sides, for any
// point inside the box.
int windingInside(const Paths &paths, const Box &box)
{
    const long double x = box.left + static_cast<long double>(box.right - box.left) / 2;
    const long double y = box.top + static_cast<long double>(box.bottom - box.top) / 2;
    int winding = 0;
    for (const Path &path : paths)
        for (size_t i = 0; i < path.size(); ++i) {
            const IntPoint &a = path[i];
            const IntPoint &b = path[(i + 1) % path.size()];
            if (a.X != b.X || a.X <= x)
                continue; // only the vertical ways right of the centre cross a ray to the right
            if (a.Y <= y && b.Y > y)
                ++winding;
            else if (b.Y <= y && a.Y > y)
                --winding;
        }
    return winding;
}

bool alongBoxOnly(const Paths &paths, const Box &box)
{
    for (const Path &path : paths)
        for (size_t i = 0; i < path.size(); ++i) {
            const IntPoint &a = path[i];
            const IntPoint &b = path[(i + 1) % path.size()];
            const bool vertical = a.X == b.X && (a.X == box.left || a.X == box.right);
            const bool horizontal = a.Y == b.Y && (a.Y == box.top || a.Y == box.bottom);
            if (!vertical && !horizontal)
                return false;
        }
    return true;
}

Paths unite(const Paths &paths, PolyFillType fill)
{
    Clipper clipper;
    clipper.AddPaths(paths, ptSubject, true);
    Paths result;
    clipper.Execute(ctUnion, result, fill, fill);
    return result;
}

Paths clip(ClipType type, const Paths &subject, const Paths &by)
{
    Clipper clipper;
    clipper.AddPaths(subject, ptSubject, true);
    clipper.AddPaths(by, ptClip, true);
    Paths result;
    clipper.Execute(type, result, pftNonZero, pftNonZero);
    return result;
}

// What a cell hands to Clipper. Clipped paths run along the cell's sides
// between their crossings, often over each other in both directions, and
// pieces along a side all on top of each other: Clipper's sweep mishandles
// such ways (it lost or added whole regions to them). Each way along a side
// goes a little way outside the cell instead, at a distance of its own, so
// that no two ways overlap; for any point inside the cell the winding
// number stays what it was. What lies outside the cell is cut away at the
// end (within).
class Outside {
public:
    explicit Outside(const Box &box) : m_box(box) {}

    Path push(const Path &path)
    {
        const size_t n = path.size();
        std::vector<char> along(n);
        size_t count = 0;
        for (size_t i = 0; i < n; ++i)
            count += (along[i] = alongSide(path[i], path[(i + 1) % n]));
        if (count == 0)
            return path;
        Path pushed;
        pushed.reserve(n + 2 * count);
        if (count == n) { // all along the sides: a ring around the cell
            const cInt by = m_next++;
            for (const IntPoint &p : path)
                pushed.push_back(out(p, by));
            return pushed;
        }
        // From the start of a way along the sides, out, along, and back in.
        size_t first = 0;
        while (along[(first + n - 1) % n])
            first = (first + n - 1) % n; // a point whose way in is not along a side
        cInt by = 0;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (first + k) % n;
            const bool inWay = along[(i + n - 1) % n];
            const bool outWay = along[i];
            if (!inWay && outWay) {
                by = m_next++;
                pushed.push_back(path[i]);
                pushed.push_back(out(path[i], by));
            } else if (inWay && outWay) {
                pushed.push_back(out(path[i], by));
            } else if (inWay && !outWay) {
                pushed.push_back(out(path[i], by));
                pushed.push_back(path[i]);
            } else {
                pushed.push_back(path[i]);
            }
        }
        return pushed;
    }
    Paths push(const Paths &paths)
    {
        Paths pushed;
        pushed.reserve(paths.size());
        for (const Path &path : paths)
            pushed.push_back(push(path));
        return pushed;
    }
    // A ring around the cell, turning the way of sign.
    Path ring(int sign)
    {
        const cInt by = m_next++;
        return boxPath({m_box.left - by, m_box.top - by, m_box.right + by, m_box.bottom + by}, sign);
    }
    // Where the paths' winding number passes the fill rule, inside the cell.
    Paths within(const Paths &paths, PolyFillType fill) const
    {
        Clipper clipper;
        clipper.AddPaths(paths, ptSubject, true);
        clipper.AddPath(boxPath(m_box, 1), ptClip, true);
        Paths result;
        clipper.Execute(ctIntersection, result, fill, pftNonZero);
        return result;
    }

private:
    bool alongSide(const IntPoint &a, const IntPoint &b) const
    {
        return (a.X == b.X && (a.X == m_box.left || a.X == m_box.right)) ||
               (a.Y == b.Y && (a.Y == m_box.top || a.Y == m_box.bottom));
    }
    IntPoint out(const IntPoint &p, cInt by) const
    {
        const cInt dx = p.X == m_box.left ? -by : p.X == m_box.right ? by : 0;
        const cInt dy = p.Y == m_box.top ? -by : p.Y == m_box.bottom ? by : 0;
        return IntPoint(p.X + dx, p.Y + dy);
    }

    Box m_box;
    cInt m_next = 1;
};

class CellJoiner {
public:
    CellJoiner(int sign, const OffsetProgress &progress, double from, long double totalArea)
        : m_sign(sign), m_progress(progress), m_from(from), m_totalArea(totalArea)
    {
    }

    // False when stopped.
    bool report(OffsetStage stage, double share)
    {
        if (!m_progress)
            return true;
        return m_progress(stage, m_from + (1.0 - m_from) * std::min(share, 1.0));
    }
    double cellsDone() const
    {
        return m_totalArea > 0 ? static_cast<double>(kCellsShare * m_doneArea / m_totalArea) : kCellsShare;
    }

    // The region of the cell, added to out; false when stopped.
    bool join(const Cell &cell, Paths &out)
    {
        const bool ok = joinCell(cell, out);
        m_doneArea += cell.box.area();
        return ok && report(OffsetStage::Join, cellsDone());
    }

private:
    bool joinCell(const Cell &cell, Paths &out)
    {
        const Box &box = cell.box;
        Outside outside(box);
        Paths pieces;
        pieces.reserve(cell.pieces.size());
        for (const Piece &piece : cell.pieces)
            pieces.push_back(outside.push(piece.path));

        if (alongBoxOnly(cell.outline, box)) {
            // The outline only winds around the cell: a count everywhere in it.
            const int count = windingInside(cell.outline, box) + m_sign * cell.covering;
            if ((pieces.empty() && count > 0) || (m_sign > 0 && count >= 1)) {
                out.push_back(boxPath(box, 1));
                return true;
            }
            if (pieces.empty() || (m_sign < 0 && count <= 0))
                return true;
            if (count == 0 || (m_sign < 0 && count == 1)) {
                Paths united;
                if (!uniteInSteps(pieces, united))
                    return false;
                // The pieces' union, or the cell less it.
                const Paths kept = count == 0 ? outside.within(united, pftNonZero)
                                              : clip(ctDifference, {boxPath(box, 1)}, united);
                out.insert(out.end(), kept.begin(), kept.end());
                return true;
            }
            // Counts the pieces must overcome (or may lose) more than once:
            // as many rings around the cell of that sign.
            Paths all;
            for (int k = 0; k < std::abs(count); ++k)
                all.push_back(outside.ring(count > 0 ? 1 : -1));
            all.insert(all.end(), pieces.begin(), pieces.end());
            const Paths kept = outside.within(all, pftPositive);
            out.insert(out.end(), kept.begin(), kept.end());
            return true;
        }

        // The outline runs through the cell.
        const Paths outline = outside.push(cell.outline);
        if (pieces.empty() && cell.covering == 0) {
            const Paths kept = outside.within(outline, pftPositive);
            out.insert(out.end(), kept.begin(), kept.end());
            return true;
        }
        if (m_sign > 0 && outside.within(outline, pftNegative).empty()) {
            // Nowhere below zero: the outline's inside joins the pieces'
            // union, or, held by a piece, the cell is kept whole.
            if (cell.covering > 0) {
                out.push_back(boxPath(box, 1));
                return true;
            }
            Paths all = outside.within(outline, pftPositive);
            all.insert(all.end(), pieces.begin(), pieces.end());
            Paths united;
            if (!uniteInSteps(all, united))
                return false;
            const Paths kept = outside.within(united, pftNonZero);
            out.insert(out.end(), kept.begin(), kept.end());
            return true;
        }
        if (m_sign < 0) {
            Paths above = outline;
            above.push_back(outside.ring(-1));
            if (outside.within(above, pftPositive).empty()) {
                // Nowhere above one: the outline's inside less the pieces'
                // union, or, taken by a piece, nothing.
                if (cell.covering > 0)
                    return true;
                Paths united;
                if (!uniteInSteps(pieces, united))
                    return false;
                const Paths kept = clip(ctDifference, outside.within(outline, pftPositive), united);
                out.insert(out.end(), kept.begin(), kept.end());
                return true;
            }
        }
        // Every count spelt out (an outline that crosses itself): the
        // winding within the cell stays below the outline's points, so more
        // covering pieces change nothing.
        size_t outlinePoints = 0;
        for (const Path &path : cell.outline)
            outlinePoints += path.size();
        Paths all = outline;
        const size_t rings = std::min<size_t>(static_cast<size_t>(cell.covering), outlinePoints + 1);
        for (size_t k = 0; k < rings; ++k)
            all.push_back(outside.ring(m_sign));
        all.insert(all.end(), pieces.begin(), pieces.end());
        const Paths kept = outside.within(all, pftPositive);
        out.insert(out.end(), kept.begin(), kept.end());
        return true;
    }

    // The union of pieces that all turn the same way: small unions of
    // neighbouring pieces, then their results in pairs; false when stopped.
    bool uniteInSteps(const Paths &pieces, Paths &united)
    {
        size_t points = 0;
        for (const Path &p : pieces)
            points += p.size();
        if (points <= kCellPoints) {
            united = unite(pieces, pftNonZero);
            return true;
        }
        std::vector<Paths> nodes;
        for (size_t i = 0; i < pieces.size(); i += kPiecesPerUnion) {
            const Paths group(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                              pieces.begin() + static_cast<std::ptrdiff_t>(std::min(pieces.size(), i + kPiecesPerUnion)));
            nodes.push_back(unite(group, pftNonZero));
            if (!report(OffsetStage::Join, cellsDone()))
                return false;
        }
        while (nodes.size() > 1) {
            std::vector<Paths> next;
            next.reserve(nodes.size() / 2 + 1);
            for (size_t i = 0; i < nodes.size(); i += 2) {
                if (i + 1 == nodes.size()) {
                    next.push_back(std::move(nodes[i]));
                    continue;
                }
                Paths pair = std::move(nodes[i]);
                pair.insert(pair.end(), nodes[i + 1].begin(), nodes[i + 1].end());
                next.push_back(unite(pair, pftNonZero));
                if (!report(OffsetStage::Join, cellsDone()))
                    return false;
            }
            nodes.swap(next);
        }
        united = nodes.empty() ? Paths() : std::move(nodes.front());
        return true;
    }

    int m_sign;
    const OffsetProgress &m_progress;
    double m_from;
    long double m_totalArea;
    long double m_doneArea = 0;
};

// --- Assembly ---------------------------------------------------------------
// The cells' outlines added up: where two cells meet, their ways along the
// shared side run in opposite directions and cancel; what is left along a
// side is where the region's own outline runs there. The edges left are
// then linked into closed outlines.

bool assemble(const Paths &cells, Paths &result, CellJoiner &joiner)
{
    size_t total = 0;
    for (const Path &path : cells)
        total += path.size();
    const auto report = [&joiner, total](size_t done) {
        const double share = total ? static_cast<double>(std::min(done, total)) / static_cast<double>(total) : 1.0;
        return joiner.report(OffsetStage::Assemble, kCellsShare + (1.0 - kCellsShare) * share);
    };
    std::unordered_map<cInt, std::vector<std::pair<cInt, int>>> vertical;
    std::unordered_map<cInt, std::vector<std::pair<cInt, int>>> horizontal;
    std::vector<Edge> edges;
    edges.reserve(total);
    size_t seen = 0;
    size_t reported = 0;
    for (const Path &path : cells) {
        for (size_t i = 0; i < path.size(); ++i) {
            const IntPoint &a = path[i];
            const IntPoint &b = path[(i + 1) % path.size()];
            if (a == b)
                continue;
            if (a.X == b.X) {
                auto &ends = vertical[a.X];
                ends.push_back({std::min(a.Y, b.Y), b.Y > a.Y ? 1 : -1});
                ends.push_back({std::max(a.Y, b.Y), b.Y > a.Y ? -1 : 1});
            } else if (a.Y == b.Y) {
                auto &ends = horizontal[a.Y];
                ends.push_back({std::min(a.X, b.X), b.X > a.X ? 1 : -1});
                ends.push_back({std::max(a.X, b.X), b.X > a.X ? -1 : 1});
            } else {
                edges.push_back({a, b});
            }
        }
        seen += path.size();
        if (seen - reported >= kEdgesPerStep) {
            reported = seen;
            if (!report(seen / 3))
                return false;
        }
    }
    // What is left along each line, as edges (x and y swapped for a
    // vertical line).
    const auto netLines = [&edges](std::unordered_map<cInt, std::vector<std::pair<cInt, int>>> &lines,
                                   bool isVertical) {
        for (auto &[line, ends] : lines) {
            const cInt at = line;
            netAlongLine(ends, [&edges, at, isVertical](cInt from, cInt to, int sum) {
                const IntPoint a = isVertical ? IntPoint(at, from) : IntPoint(from, at);
                const IntPoint b = isVertical ? IntPoint(at, to) : IntPoint(to, at);
                for (int k = 0; k < std::abs(sum); ++k)
                    edges.push_back(sum > 0 ? Edge{a, b} : Edge{b, a});
            });
        }
        lines.clear();
    };
    netLines(vertical, true);
    netLines(horizontal, false);
    if (!report(total / 3))
        return false;
    return linkEdges(std::move(edges), result, [&report, total] { return report(2 * total / 3); });
}

// The box around the paths grown to hold these too.
void growBounds(Box &b, bool &any, const Paths &paths)
{
    for (const Path &path : paths) {
        if (path.empty())
            continue;
        const Box pb = boundsOf(path);
        if (!any) {
            b = pb;
            any = true;
            continue;
        }
        b.left = std::min(b.left, pb.left);
        b.top = std::min(b.top, pb.top);
        b.right = std::max(b.right, pb.right);
        b.bottom = std::max(b.bottom, pb.bottom);
    }
}

// A cell of the raw outline that dividing no longer helps: its points
// belong to ways that all cross it (the arcs of many corners near a large
// offset's outline), whose crossings with each other grow with the square
// of their number. The same cell from the source outline and the pieces
// instead, which small unions of neighbouring pieces join without most of
// those crossings.
Cell asPieces(const Box &box, const Paths &outline, const std::vector<Piece> &pieces, int sign)
{
    Cell cell;
    cell.box = box;
    cell.outline = clipOutline(outline, box);
    for (const Piece &piece : pieces) {
        if (!overlaps(piece.bounds, box))
            continue;
        if (holdsBox(piece.path, sign, box)) {
            ++cell.covering;
            continue;
        }
        Path clipped = clipToBox(piece.path, box);
        if (!clipped.empty()) {
            const Box bounds = boundsOf(clipped);
            cell.pieces.push_back({std::move(clipped), bounds});
        }
    }
    cell.fromPieces = true;
    return cell;
}

} // namespace

bool joinInCells(CellWork work, Paths &result, const OffsetProgress &progress, double from)
{
    result.clear();
    const int sign = work.sign < 0 ? -1 : 1;
    bool any = false;
    Box root;
    growBounds(root, any, work.outline);
    growBounds(root, any, work.pieces);
    if (!any)
        return true;
    // A margin, so that nothing runs along the outermost sides.
    root.left -= 2;
    root.top -= 2;
    root.right += 2;
    root.bottom += 2;
    CellJoiner joiner(sign, progress, from, root.area());

    std::vector<Piece> pieces;
    pieces.reserve(work.pieces.size());
    for (Path &path : work.pieces)
        if (path.size() >= 3) {
            const Box bounds = boundsOf(path);
            pieces.push_back({std::move(path), bounds});
        }
    work.pieces.clear();

    // A raw outline that crosses itself at a few places per edge (the
    // offset small against the outline's features) is cut into cells as it
    // is; one that crosses itself everywhere (the arcs of a large offset,
    // each crossing most others) goes as the source outline and its pieces,
    // whose small unions skip most of those crossings.
    std::vector<Cell> open;
    {
        Cell whole;
        whole.box = root;
        const auto stepped = [&joiner] { return joiner.report(OffsetStage::Pieces, 0.0); };
        std::vector<const Path *> paths;
        paths.reserve(work.outline.size() + pieces.size());
        for (const Path &path : work.outline)
            paths.push_back(&path);
        for (const Piece &piece : pieces)
            paths.push_back(&piece.path);
        // The raw outline Clipper's own offset makes, point for point: the
        // outline and pieces added up, an edge and its quad's base, a
        // quad's side and its fan's cancelling each other.
        if (!addUp(paths, whole.outline, stepped))
            return false;
        size_t crossings = 0;
        if (!crossingsPerEdge(whole.outline, kCrossingsPerEdge, crossings, stepped))
            return false;
        if (crossings <= kCrossingsPerEdge)
            open.push_back(std::move(whole));
        else
            open.push_back(asPieces(root, work.outline, pieces, sign));
    }

    Paths joined;
    while (!open.empty()) {
        Cell cell = std::move(open.back());
        open.pop_back();
        const size_t points = cell.points();
        const bool small = cell.box.right - cell.box.left < 4 || cell.box.bottom - cell.box.top < 4;
        if (points > kCellPoints && !small) {
            std::array<Cell, 4> children = divide(cell, sign);
            // Dividing helps when the largest quarter costs a Clipper call
            // less: about its points times the ways that cross a line
            // through it. Ways that all cross every quarter (the arcs of
            // many corners) cost as much in each: such a cell is joined whole.
            double most = 0;
            for (const Cell &child : children)
                most = std::max(most, child.cost());
            const bool useful = most <= kUsefulDivision * cell.cost();
            if (!joiner.report(OffsetStage::Cells, joiner.cellsDone()))
                return false;
            if (useful) {
                for (Cell &child : children)
                    open.push_back(std::move(child));
                continue;
            }
        }
        if (!joiner.join(cell, joined))
            return false;
    }

    Paths assembled;
    if (!assemble(joined, assembled, joiner))
        return false;
    result.swap(assembled);
    return true;
}

} // namespace geometry
} // namespace vx
