#include "editor/OffsetCells.h"

#include "editor/OffsetCellBox.h"
#include "editor/OffsetEdges.h"
#include "editor/OffsetWorkMeter.h"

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
// points gains little (pieces that all cross the cell, as the arcs of a
// large offset do near its outline): the cell is joined whole, in steps,
// unless a Clipper call on it would cost more than kCellWork.
constexpr double kUsefulDivision = 0.75;
// The most a Clipper call on one cell may cost, in the units of Cell::cost
// (a point of the sweep's list passed on: about 12 ns measured), and what a
// crossing of two edges costs it in those units (about 0.5 us).
constexpr double kCellWork = double(1 << 21);
constexpr double kCrossingWork = 40.0;
// Work of clipping one point of a piece to a cell, in the units of
// Cell::cost: its copy is written to memory not yet touched (about 5
// measured where a page fault is slow).
constexpr size_t kClipWork = 8;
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

using namespace cells;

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
    // Turns of the outline around the cell taken out of it: they add to the
    // winding number everywhere in it.
    int turns = 0;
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


// The piece's share of the cell: a count where it holds the whole cell,
// else what of it lies in the cell.
void takePiece(Cell &cell, const Piece &piece, int sign)
{
    if (!overlaps(piece.bounds, cell.box))
        return;
    if (holdsBox(piece.path, sign, cell.box)) {
        ++cell.covering;
        return;
    }
    Path clipped = clipToBox(piece.path, cell.box);
    if (!clipped.empty()) {
        const Box bounds = boundsOf(clipped);
        cell.pieces.push_back({std::move(clipped), bounds});
    }
}

// Each of the pieces' share of the cell, with step() after every
// kEdgesPerStep of their points (at first one cell holds every piece);
// false when stopped.
bool takePieces(Cell &cell, const std::vector<Piece> &pieces, int sign, const std::function<bool()> &step)
{
    size_t taken = 0;
    for (const Piece &piece : pieces) {
        takePiece(cell, piece, sign);
        taken += piece.path.size();
        if (taken >= kEdgesPerStep) {
            countOwnWork(kClipWork * taken);
            taken = 0;
            if (!step())
                return false;
        }
    }
    countOwnWork(kClipWork * taken);
    return true;
}

// The cell's quarters, each with what lies in it, with step() now and
// then; false when stopped.
bool divide(const Cell &cell, int sign, std::array<Cell, 4> &children, const std::function<bool()> &step)
{
    const Box &b = cell.box;
    const cInt midX = b.left + (b.right - b.left) / 2;
    const cInt midY = b.top + (b.bottom - b.top) / 2;
    children = {};
    children[0].box = {b.left, b.top, midX, midY};
    children[1].box = {midX, b.top, b.right, midY};
    children[2].box = {b.left, midY, midX, b.bottom};
    children[3].box = {midX, midY, b.right, b.bottom};
    size_t outlinePoints = 0;
    for (const Path &path : cell.outline)
        outlinePoints += path.size();
    countOwnWork(4 * outlinePoints);
    for (Cell &child : children) {
        child.covering = cell.covering;
        child.fromPieces = cell.fromPieces;
        child.turns = cell.turns;
        child.outline = clipOutline(cell.outline, child.box, child.turns);
        if (!takePieces(child, cell.pieces, sign, step))
            return false;
    }
    return true;
}

// The most times the paths wind around any point: a closed path of n
// edges winds at most n / 2 times (a ray from the point crosses each edge
// at most once, and a way around takes at least two).
size_t mostWinding(const Paths &paths)
{
    size_t most = 0;
    for (const Path &path : paths)
        most += path.size() / 2;
    return most;
}

// Whether one Clipper call on the paths within the box, with rings around
// it, costs at most kCellWork: its sweep (the points times the edges a line
// across meets, the rings' too) and the crossings of the edges.
bool affordable(const std::vector<const Path *> &paths, const Box &box, size_t rings)
{
    long double heights = 0;
    size_t points = 0;
    for (const Path *path : paths) {
        points += path->size();
        for (size_t i = 0; i < path->size(); ++i)
            heights += std::abs(static_cast<long double>((*path)[(i + 1) % path->size()].Y - (*path)[i].Y));
    }
    countOwnWork(points);
    const long double across =
        heights / static_cast<long double>(std::max<cInt>(box.bottom - box.top, 1)) + 2.0L * rings;
    const double sweep = static_cast<double>((static_cast<long double>(points) + 4.0L * rings) * (1 + across));
    if (sweep > kCellWork)
        return false;
    // Ways along the cell's sides go to Clipper pushed apart (Outside),
    // where they cross nothing of each other.
    const auto alongSide = [&box](const Edge &e) {
        return (e.from.X == e.to.X && (e.from.X == box.left || e.from.X == box.right)) ||
               (e.from.Y == e.to.Y && (e.from.Y == box.top || e.from.Y == box.bottom));
    };
    return !crossMoreThan(paths, static_cast<size_t>((kCellWork - sweep) / kCrossingWork), alongSide);
}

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

    // The region of the cell, added to out; Divide (nothing added) when a
    // Clipper call on what it holds would cost more than kCellWork and the
    // cell may be divided.
    enum class Joined { Done, Stopped, Divide };
    Joined join(const Cell &cell, Paths &out, bool mayDivide)
    {
        m_mayDivide = mayDivide;
        const Joined joined = cell.turns == 0 ? joinCell(cell, out) : joinCell(turnsCounted(cell), out);
        if (joined != Joined::Done)
            return joined;
        m_doneArea += cell.box.area();
        return report(OffsetStage::Join, cellsDone()) ? Joined::Done : Joined::Stopped;
    }

private:
    Joined joinCell(const Cell &cell, Paths &out)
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
                return Joined::Done;
            }
            if (pieces.empty() || (m_sign < 0 && count <= 0))
                return Joined::Done;
            if (count == 0 || (m_sign < 0 && count == 1)) {
                Paths united;
                if (!uniteInSteps(pieces, united))
                    return Joined::Stopped;
                // The pieces' union, or the cell less it.
                const Paths kept = count == 0 ? outside.within(united, pftNonZero)
                                              : clip(ctDifference, {boxPath(box, 1)}, united);
                out.insert(out.end(), kept.begin(), kept.end());
                return Joined::Done;
            }
            // Counts the pieces must overcome (or may lose) more than once:
            // as many rings around the cell of that sign.
            if (tooCostly(cell, false, true, static_cast<size_t>(std::abs(count))))
                return Joined::Divide;
            Paths all;
            for (int k = 0; k < std::abs(count); ++k)
                all.push_back(outside.ring(count > 0 ? 1 : -1));
            all.insert(all.end(), pieces.begin(), pieces.end());
            const Paths kept = outside.within(all, pftPositive);
            out.insert(out.end(), kept.begin(), kept.end());
            return Joined::Done;
        }

        // The outline runs through the cell. Pieces that hold it more often
        // than the outline can wind around any point in it decide alone.
        if (static_cast<size_t>(cell.covering) > mostWinding(cell.outline)) {
            if (m_sign > 0)
                out.push_back(boxPath(box, 1));
            return Joined::Done;
        }
        // What the outline alone is handed to Clipper for.
        if (tooCostly(cell, true, false, 1))
            return Joined::Divide;
        const Paths outline = outside.push(cell.outline);
        if (pieces.empty() && cell.covering == 0) {
            const Paths kept = outside.within(outline, pftPositive);
            out.insert(out.end(), kept.begin(), kept.end());
            return Joined::Done;
        }
        if (m_sign > 0 && outside.within(outline, pftNegative).empty()) {
            // Nowhere below zero: the outline's inside joins the pieces'
            // union, or, held by a piece, the cell is kept whole.
            if (cell.covering > 0) {
                out.push_back(boxPath(box, 1));
                return Joined::Done;
            }
            Paths all = outside.within(outline, pftPositive);
            all.insert(all.end(), pieces.begin(), pieces.end());
            Paths united;
            if (!uniteInSteps(all, united))
                return Joined::Stopped;
            const Paths kept = outside.within(united, pftNonZero);
            out.insert(out.end(), kept.begin(), kept.end());
            return Joined::Done;
        }
        if (m_sign < 0) {
            Paths above = outline;
            above.push_back(outside.ring(-1));
            if (outside.within(above, pftPositive).empty()) {
                // Nowhere above one: the outline's inside less the pieces'
                // union, or, taken by a piece, nothing.
                if (cell.covering > 0)
                    return Joined::Done;
                Paths united;
                if (!uniteInSteps(pieces, united))
                    return Joined::Stopped;
                const Paths kept = clip(ctDifference, outside.within(outline, pftPositive), united);
                out.insert(out.end(), kept.begin(), kept.end());
                return Joined::Done;
            }
        }
        // Every count spelt out (an outline that crosses itself): the
        // winding within the cell stays below the outline's points, so more
        // covering pieces change nothing.
        const size_t rings = std::min<size_t>(static_cast<size_t>(cell.covering), mostWinding(cell.outline) + 1);
        if (tooCostly(cell, true, true, rings))
            return Joined::Divide;
        Paths all = outline;
        for (size_t k = 0; k < rings; ++k)
            all.push_back(outside.ring(m_sign));
        all.insert(all.end(), pieces.begin(), pieces.end());
        const Paths kept = outside.within(all, pftPositive);
        out.insert(out.end(), kept.begin(), kept.end());
        return Joined::Done;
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

    // The cell with the outline's turns taken out and the covering pieces
    // counted together: as covering pieces where they add the sign, as
    // rings along the sides where they take it away; no more of either
    // than the rest of the cell can change the count by.
    Cell turnsCounted(const Cell &cell) const
    {
        Cell counted = cell;
        counted.turns = 0;
        const long long most = static_cast<long long>(mostWinding(cell.outline) + cell.pieces.size()) + 1;
        const long long uniform =
            std::clamp(static_cast<long long>(cell.turns) + m_sign * static_cast<long long>(cell.covering), -most, most);
        if (uniform * m_sign >= 0) {
            counted.covering = static_cast<int>(std::abs(uniform));
        } else {
            counted.covering = 0;
            for (long long k = 0; k < std::abs(uniform); ++k)
                counted.outline.push_back(boxPath(cell.box, uniform > 0 ? 1 : -1));
        }
        return counted;
    }

    // Whether one Clipper call on the cell's outline, its pieces or both,
    // with rings around it, would cost more than kCellWork while the cell
    // may still be divided.
    bool tooCostly(const Cell &cell, bool outline, bool pieces, size_t rings) const
    {
        if (!m_mayDivide)
            return false;
        std::vector<const Path *> paths;
        if (outline)
            for (const Path &path : cell.outline)
                paths.push_back(&path);
        if (pieces)
            for (const Piece &piece : cell.pieces)
                paths.push_back(&piece.path);
        return !affordable(paths, cell.box, rings);
    }

    int m_sign;
    bool m_mayDivide = false;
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
    countOwnWork(total);
    // What is left along each line, as edges (x and y swapped for a
    // vertical line), with a report after every kEdgesPerStep ends.
    size_t netted = 0;
    size_t nettedReported = 0;
    const auto netLines = [&](std::unordered_map<cInt, std::vector<std::pair<cInt, int>>> &lines, bool isVertical) {
        for (auto &[line, ends] : lines) {
            const cInt at = line;
            netted += ends.size();
            countOwnWork(ends.size());
            netAlongLine(ends, [&edges, at, isVertical](cInt from, cInt to, int sum) {
                const IntPoint a = isVertical ? IntPoint(at, from) : IntPoint(from, at);
                const IntPoint b = isVertical ? IntPoint(at, to) : IntPoint(to, at);
                for (int k = 0; k < std::abs(sum); ++k)
                    edges.push_back(sum > 0 ? Edge{a, b} : Edge{b, a});
            });
            std::vector<std::pair<cInt, int>>().swap(ends);
            if (netted - nettedReported >= kEdgesPerStep) {
                nettedReported = netted;
                if (!report(total / 3))
                    return false;
            }
        }
        lines.clear();
        return true;
    };
    if (!netLines(vertical, true) || !netLines(horizontal, false))
        return false;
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
bool asPieces(const Box &box, const Paths &outline, const std::vector<Piece> &pieces, int sign, Cell &cell,
              const std::function<bool()> &step)
{
    cell = Cell();
    cell.box = box;
    cell.fromPieces = true;
    cell.outline = clipOutline(outline, box, cell.turns);
    return takePieces(cell, pieces, sign, step);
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
        if (crossings <= kCrossingsPerEdge) {
            open.push_back(std::move(whole));
        } else {
            open.emplace_back();
            if (!asPieces(root, work.outline, pieces, sign, open.back(), stepped))
                return false;
        }
    }
    const auto dividing = [&joiner] { return joiner.report(OffsetStage::Cells, joiner.cellsDone()); };

    Paths joined;
    while (!open.empty()) {
        Cell cell = std::move(open.back());
        open.pop_back();
        const size_t points = cell.points();
        const bool small = cell.box.right - cell.box.left < 4 || cell.box.bottom - cell.box.top < 4;
        if (points > kCellPoints && !small) {
            std::array<Cell, 4> children;
            if (!divide(cell, sign, children, dividing))
                return false;
            // Dividing helps when the largest quarter costs a Clipper call
            // less: about its points times the ways that cross a line
            // through it. Ways that all cross every quarter (the arcs of
            // many corners) cost as much in each: such a cell is joined
            // whole, in steps where it can be.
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
        // A cell joined in one Clipper call must be one that call does
        // soon: its sweep and the crossings of its edges, which grow with
        // the square of the edges where they all cross each other and which
        // dividing shares out (each crossing lies in one quarter). However
        // slowly the cost falls, the quarters' calls each cost less than
        // their cell's.
        const CellJoiner::Joined joinedCell = joiner.join(cell, joined, !small);
        if (joinedCell == CellJoiner::Joined::Stopped)
            return false;
        if (joinedCell == CellJoiner::Joined::Divide) {
            std::array<Cell, 4> children;
            if (!divide(cell, sign, children, dividing))
                return false;
            for (Cell &child : children)
                open.push_back(std::move(child));
            if (!joiner.report(OffsetStage::Cells, joiner.cellsDone()))
                return false;
        }
    }

    Paths assembled;
    if (!assemble(joined, assembled, joiner))
        return false;
    result.swap(assembled);
    return true;
}

} // namespace geometry
} // namespace vx