#include "editor/OffsetCellBox.h"

#include "editor/OffsetWorkMeter.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vx {
namespace geometry {
namespace cells {

using namespace ClipperLib;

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

namespace {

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

} // namespace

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

namespace {

// Where a point on the box's sides lies along them, from the top left
// corner the way boxPath(box, 1) goes.
cInt alongFromCorner(const IntPoint &p, const Box &box)
{
    const cInt w = box.right - box.left;
    const cInt h = box.bottom - box.top;
    if (p.Y == box.top)
        return p.X - box.left;
    if (p.X == box.right)
        return w + (p.Y - box.top);
    if (p.Y == box.bottom)
        return w + h + (box.right - p.X);
    return 2 * w + h + (box.bottom - p.Y);
}

bool onSides(const IntPoint &a, const IntPoint &b, const Box &box)
{
    return (a.X == b.X && (a.X == box.left || a.X == box.right)) ||
           (a.Y == b.Y && (a.Y == box.top || a.Y == box.bottom));
}

// Each run of ways along the box's sides (which may go around the box any
// number of times, as an outline that winds around a cell many times
// does) becomes the way from its start to its end the way boxPath(box, 1)
// goes; the turns taken out, which add to the winding number of every
// point inside alike, are returned.
int takeOutTurns(Path &path, const Box &box)
{
    const size_t n = path.size();
    std::vector<char> side(n);
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        count += (side[i] = onSides(path[i], path[(i + 1) % n], box));
    if (count == 0)
        return 0;
    if (count == n) {
        const int turns = windingInside({path}, box);
        path.clear();
        return turns;
    }
    const cInt w = box.right - box.left;
    const cInt h = box.bottom - box.top;
    const IntPoint corners[] = {IntPoint(box.left, box.top), IntPoint(box.right, box.top),
                                IntPoint(box.right, box.bottom), IntPoint(box.left, box.bottom)};
    const cInt cornerAt[] = {0, w, w + h, 2 * w + h};
    const cInt perimeter = 2 * (w + h);
    size_t first = 0;
    while (side[(first + n - 1) % n])
        first = (first + n - 1) % n; // a point whose way in is not along a side
    int turns = 0;
    Path out;
    out.reserve(n);
    for (size_t k = 0; k < n;) {
        const size_t i = (first + k) % n;
        out.push_back(path[i]);
        if (!side[i]) {
            ++k;
            continue;
        }
        // The run from path[i] along the sides to its end.
        Path run{path[i]};
        size_t m = k;
        while (m < n && side[(first + m) % n]) {
            run.push_back(path[(first + m + 1) % n]);
            ++m;
        }
        // How far the run goes along the sides, the way boxPath(box, 1)
        // goes counted positive; less whole laps, the direct way goes as
        // far the same way.
        cInt travel = 0;
        for (size_t r = 0; r + 1 < run.size(); ++r) {
            cInt step = alongFromCorner(run[r + 1], box) - alongFromCorner(run[r], box);
            if (step > perimeter / 2)
                step -= perimeter;
            else if (step <= -perimeter / 2)
                step += perimeter;
            travel += step;
        }
        const cInt rest = travel % perimeter;
        const cInt from = alongFromCorner(path[i], box);
        std::vector<std::pair<cInt, IntPoint>> passed;
        for (int lap = -1; lap <= 1; ++lap)
            for (int c = 0; c < 4; ++c) {
                const cInt at = cornerAt[c] + lap * perimeter;
                if ((rest > 0 && at > from && at < from + rest) || (rest < 0 && at < from && at > from + rest))
                    passed.push_back({rest > 0 ? at : -at, corners[c]});
            }
        std::sort(passed.begin(), passed.end(),
                  [](const std::pair<cInt, IntPoint> &a, const std::pair<cInt, IntPoint> &b) { return a.first < b.first; });
        Path direct;
        for (const auto &corner : passed)
            direct.push_back(corner.second);
        // The run and the direct way back make a loop along the sides.
        Path loop = run;
        for (auto it = direct.rbegin(); it != direct.rend(); ++it)
            loop.push_back(*it);
        turns += windingInside({loop}, box);
        out.insert(out.end(), direct.begin(), direct.end());
        k = m; // the run's end starts the next step
        if (k == n)
            break;
    }
    // The last run may end where the path began.
    while (out.size() > 1 && out.front() == out.back())
        out.pop_back();
    path.swap(out);
    if (path.size() < 3)
        path.clear();
    return turns;
}

} // namespace

Paths clipOutline(const Paths &outline, const Box &box, int &turns)
{
    Paths clipped;
    for (const Path &path : outline) {
        Path part = clipToBox(path, box);
        turns += takeOutTurns(part, box);
        if (!part.empty())
            clipped.push_back(std::move(part));
    }
    return clipped;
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
    countClipperCall(paths);
    Clipper clipper;
    clipper.AddPaths(paths, ptSubject, true);
    Paths result;
    clipper.Execute(ctUnion, result, fill, fill);
    return result;
}

Paths clip(ClipType type, const Paths &subject, const Paths &by)
{
    countClipperCall(subject, by);
    Clipper clipper;
    clipper.AddPaths(subject, ptSubject, true);
    clipper.AddPaths(by, ptClip, true);
    Paths result;
    clipper.Execute(type, result, pftNonZero, pftNonZero);
    return result;
}

Paths withinBox(const Paths &paths, const Box &box, PolyFillType fill)
{
    const Paths frame{boxPath(box, 1)};
    countClipperCall(paths, frame);
    Clipper clipper;
    clipper.AddPaths(paths, ptSubject, true);
    clipper.AddPaths(frame, ptClip, true);
    Paths result;
    clipper.Execute(ctIntersection, result, fill, pftNonZero);
    return result;
}

} // namespace cells
} // namespace geometry
} // namespace vx
