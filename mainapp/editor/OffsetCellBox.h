#pragma once
// The box geometry the offset's cells are made of: boxes, paths clipped to
// a box with the winding number kept inside it, the winding of paths that
// only run along a box's sides, and what a cell hands to Clipper (its ways
// along the sides pushed apart, the result cut back to the box). Plain
// integer geometry, used only by OffsetCells.

#include <polyclipping/clipper.hpp>
#include <vector>

namespace vx {
namespace geometry {
namespace cells {

using ClipperLib::cInt;
using ClipperLib::ClipType;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using ClipperLib::PolyFillType;
using Wide = __int128;

// The open box between left and right, top and bottom (top < bottom).
struct Box {
    cInt left = 0;
    cInt top = 0;
    cInt right = 0;
    cInt bottom = 0;
    long double area() const { return static_cast<long double>(right - left) * static_cast<long double>(bottom - top); }
};

Box boundsOf(const Path &path);
bool overlaps(const Box &a, const Box &b);
// Positive for p left of the way from a to b (positive turning).
Wide turn(const IntPoint &a, const IntPoint &b, const IntPoint &p);
Path boxPath(const Box &b, int sign);

// The path within the box, its winding number kept for every point inside
// (empty when nothing of it is left there).
Path clipToBox(const Path &path, const Box &box);
// The outline within the box, each path clipped alone, with the turns its
// ways along the box's sides take around the box taken out and added to
// turns (the winding number they add to every point inside).
Paths clipOutline(const Paths &outline, const Box &box, int &turns);
// A convex piece turning the way of sign holds every corner of the box.
bool holdsBox(const Path &piece, int sign, const Box &box);

// The winding number of paths that all run along the box's sides, for any
// point inside the box.
int windingInside(const Paths &paths, const Box &box);
bool alongBoxOnly(const Paths &paths, const Box &box);

// Clipper's union and clip, each one call, counted as work.
Paths unite(const Paths &paths, PolyFillType fill);
Paths clip(ClipType type, const Paths &subject, const Paths &by);
// Where the paths' winding number passes the fill rule, inside the box.
Paths withinBox(const Paths &paths, const Box &box, PolyFillType fill);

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
        return withinBox(paths, m_box, fill);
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

} // namespace cells
} // namespace geometry
} // namespace vx
