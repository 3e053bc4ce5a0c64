#include "editor/OffsetEdges.h"

#include "editor/OffsetWorkMeter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vx {
namespace geometry {

namespace {

using namespace ClipperLib;
using Wide = __int128;

// Edges linked, sorted, added up or compared between two progress reports.
constexpr size_t kEdgesPerStep = size_t(1) << 16;
// Work of writing one item (an edge or a list entry) to memory not yet
// touched, in the units of a point of a Clipper sweep: up to a microsecond
// where a page fault takes tens of microseconds (measured on a loaded
// virtual machine), so a loop over all edges is no short step.
constexpr size_t kFreshItemWork = 32;
// Work of linking one edge, in the units of a point of a Clipper sweep: a
// search for the edges leaving its end, whose cache misses grow with the
// list (about 150 ns measured on a small one, up to 1.5 us among 500,000
// edges on a loaded machine); and the edges linked between two reports.
constexpr size_t kLinkWork = 64;
constexpr size_t kLinksPerStep = kEdgesPerStep / 4;
// Edges checked against all others when counting crossings.
constexpr size_t kCrossingSamples = 256;
// Edges compared with all others when the crossings in a cell are
// estimated rather than counted.
constexpr size_t kCellCrossingSamples = 64;

bool before(const IntPoint &a, const IntPoint &b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); }

// Positive for p left of the way from a to b.
Wide turn(const IntPoint &a, const IntPoint &b, const IntPoint &p)
{
    return Wide(b.X - a.X) * Wide(p.Y - a.Y) - Wide(b.Y - a.Y) * Wide(p.X - a.X);
}

// Whether two segments cross or touch, apart from a shared end.
bool segmentsMeet(const Edge &a, const Edge &b)
{
    if (a.from == b.from || a.from == b.to || a.to == b.from || a.to == b.to)
        return false;
    const auto side = [](Wide t) { return t > 0 ? 1 : t < 0 ? -1 : 0; };
    const int d1 = side(turn(a.from, a.to, b.from));
    const int d2 = side(turn(a.from, a.to, b.to));
    const int d3 = side(turn(b.from, b.to, a.from));
    const int d4 = side(turn(b.from, b.to, a.to));
    if (d1 * d2 > 0 || d3 * d4 > 0)
        return false;
    if (d1 != 0 || d2 != 0 || d3 != 0 || d4 != 0)
        return true;
    // On one line: overlapping spans.
    const bool vertical = a.from.X == a.to.X;
    const cInt a0 = vertical ? std::min(a.from.Y, a.to.Y) : std::min(a.from.X, a.to.X);
    const cInt a1 = vertical ? std::max(a.from.Y, a.to.Y) : std::max(a.from.X, a.to.X);
    const cInt b0 = vertical ? std::min(b.from.Y, b.to.Y) : std::min(b.from.X, b.to.X);
    const cInt b1 = vertical ? std::max(b.from.Y, b.to.Y) : std::max(b.from.X, b.to.X);
    return a0 <= b1 && b0 <= a1;
}

// A sort in steps: blocks sorted one at a time, then merged in pairs into
// a second buffer, a bounded number of items between two steps (one merge
// of the two halves of a large list in one go wrote the whole list at once).
template <typename T, typename Less>
bool sortInSteps(std::vector<T> &items, Less less, const std::function<bool()> &step)
{
    const size_t block = kEdgesPerStep;
    const size_t n = items.size();
    for (size_t i = 0; i < n; i += block) {
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(i),
                  items.begin() + static_cast<std::ptrdiff_t>(std::min(n, i + block)), less);
        countOwnWork(16 * std::min(block, n - i)); // a block's sort: its items times their log
        if (!step())
            return false;
    }
    if (n <= block)
        return true;
    std::vector<T> merged;
    merged.reserve(n);
    size_t sinceStep = 0;
    const auto moved = [&sinceStep, &step] {
        if (++sinceStep < kEdgesPerStep)
            return true;
        countOwnWork(kFreshItemWork * sinceStep);
        sinceStep = 0;
        return step();
    };
    for (size_t width = block; width < n; width *= 2) {
        merged.clear();
        for (size_t i = 0; i < n; i += 2 * width) {
            size_t a = i;
            const size_t aEnd = std::min(n, i + width);
            size_t b = aEnd;
            const size_t bEnd = std::min(n, i + 2 * width);
            while (a < aEnd || b < bEnd) {
                // Stable: the first run's item goes first on a tie.
                const bool fromB = a == aEnd || (b < bEnd && less(items[b], items[a]));
                merged.push_back(fromB ? items[b++] : items[a++]);
                if (!moved())
                    return false;
            }
        }
        items.swap(merged);
    }
    countOwnWork(kFreshItemWork * sinceStep);
    return true;
}

// Closed outlines from edges that meet end to end (as many leave each point
// as arrive). At a point where outlines touch, the way that turns most to
// the left goes on, which keeps each outline apart. The winding number of
// the result is the edges' however they are linked.
class EdgeLinker {
public:
    explicit EdgeLinker(std::vector<Edge> edges) : m_edges(std::move(edges)) {}

    // step(linked) is asked now and then; false when it stopped the work.
    bool link(Paths &result, const std::function<bool(size_t)> &step)
    {
        m_leaving.reserve(m_edges.size());
        for (size_t i = 0; i < m_edges.size(); ++i) {
            m_leaving.push_back(i);
            if ((i + 1) % kEdgesPerStep == 0) {
                countOwnWork(kFreshItemWork * kEdgesPerStep);
                if (!step(0))
                    return false;
            }
        }
        countOwnWork(kFreshItemWork * (m_edges.size() % kEdgesPerStep));
        if (!sortInSteps(m_leaving, [this](size_t a, size_t b) { return before(m_edges[a].from, m_edges[b].from); },
                         [&step] { return step(0); }))
            return false;
        std::vector<char> used(m_edges.size(), 0);
        size_t linked = 0;
        size_t reported = 0;
        for (size_t first = 0; first < m_edges.size(); ++first) {
            if (used[first])
                continue;
            Path path{m_edges[first].from};
            size_t current = first;
            bool closed = false;
            for (;;) {
                used[current] = 1;
                ++linked;
                // Reports also within an outline of many edges.
                if (linked - reported >= kLinksPerStep) {
                    countOwnWork(kLinkWork * (linked - reported));
                    reported = linked;
                    if (!step(linked))
                        return false;
                }
                const Edge &edge = m_edges[current];
                if (edge.to == m_edges[first].from) {
                    closed = true;
                    break;
                }
                path.push_back(edge.to);
                const size_t next = nextEdge(used, edge);
                if (next == size_t(-1))
                    break;
                current = next;
            }
            if (closed && path.size() >= 3)
                result.push_back(std::move(path));
        }
        return true;
    }

private:
    size_t nextEdge(const std::vector<char> &used, const Edge &in) const
    {
        const auto range = std::equal_range(m_leaving.begin(), m_leaving.end(), in.to,
                                            Leaving{m_edges});
        const long double ux = static_cast<long double>(in.to.X - in.from.X);
        const long double uy = static_cast<long double>(in.to.Y - in.from.Y);
        size_t best = size_t(-1);
        long double bestAngle = -10;
        for (auto it = range.first; it != range.second; ++it) {
            if (used[*it])
                continue;
            const Edge &out = m_edges[*it];
            const long double wx = static_cast<long double>(out.to.X - out.from.X);
            const long double wy = static_cast<long double>(out.to.Y - out.from.Y);
            const long double angle = std::atan2(ux * wy - uy * wx, ux * wx + uy * wy);
            if (angle > bestAngle) {
                bestAngle = angle;
                best = *it;
            }
        }
        return best;
    }

    // Orders edge indices by their start against a point, both ways.
    struct Leaving {
        const std::vector<Edge> &edges;
        bool operator()(size_t i, const IntPoint &p) const { return before(edges[i].from, p); }
        bool operator()(const IntPoint &p, size_t i) const { return before(p, edges[i].from); }
    };

    std::vector<Edge> m_edges;
    std::vector<size_t> m_leaving;
};

} // namespace

bool linkEdges(std::vector<Edge> edges, Paths &result, const std::function<bool()> &step)
{
    return EdgeLinker(std::move(edges)).link(result, [&step](size_t) { return step(); });
}

bool addUp(const std::vector<const Path *> &paths, Paths &result, const std::function<bool()> &step)
{
    struct Way {
        IntPoint low;  // the lesser end
        IntPoint high; // the other
        int dir;       // +1 from low to high
    };
    std::vector<Way> ways;
    size_t total = 0;
    for (const Path *path : paths)
        total += path->size();
    ways.reserve(total);
    auto take = [&ways](const Path &path) {
        for (size_t i = 0; i < path.size(); ++i) {
            const IntPoint &a = path[i];
            const IntPoint &b = path[(i + 1) % path.size()];
            if (a == b)
                continue;
            ways.push_back(before(a, b) ? Way{a, b, 1} : Way{b, a, -1});
        }
    };
    size_t taken = 0;
    for (const Path *path : paths) {
        take(*path);
        taken += path->size();
        if (taken >= kEdgesPerStep) {
            countOwnWork(kFreshItemWork * taken);
            taken = 0;
            if (!step())
                return false;
        }
    }
    countOwnWork(kFreshItemWork * taken);
    if (!sortInSteps(ways,
                     [](const Way &a, const Way &b) {
                         return before(a.low, b.low) || (a.low == b.low && before(a.high, b.high));
                     },
                     step))
        return false;
    // No more edges are left than ways went in.
    std::vector<Edge> left;
    left.reserve(ways.size());
    size_t netted = 0;
    for (size_t i = 0; i < ways.size();) {
        size_t j = i;
        int sum = 0;
        for (; j < ways.size() && ways[j].low == ways[i].low && ways[j].high == ways[i].high; ++j)
            sum += ways[j].dir;
        for (int k = 0; k < std::abs(sum); ++k)
            left.push_back(sum > 0 ? Edge{ways[i].low, ways[i].high} : Edge{ways[i].high, ways[i].low});
        netted += j - i;
        i = j;
        if (netted >= kEdgesPerStep) {
            countOwnWork(kFreshItemWork * netted);
            netted = 0;
            if (!step())
                return false;
        }
    }
    countOwnWork(kFreshItemWork * netted);
    ways.clear();
    ways.shrink_to_fit();
    if (!step())
        return false;
    return linkEdges(std::move(left), result, step);
}

void netAlongLine(std::vector<std::pair<cInt, int>> &ends, const std::function<void(cInt, cInt, int)> &take)
{
    std::sort(ends.begin(), ends.end());
    int sum = 0;
    for (size_t i = 0; i < ends.size();) {
        const cInt at = ends[i].first;
        while (i < ends.size() && ends[i].first == at)
            sum += ends[i++].second;
        if (sum != 0 && i < ends.size())
            take(at, ends[i].first, sum);
    }
}

bool crossingsPerEdge(const Paths &paths, size_t enough, size_t &perEdge, const std::function<bool()> &step)
{
    // The edges are read where they lie: a copy of a large outline's edges
    // was a long step of its own.
    size_t total = 0;
    for (const Path &path : paths)
        total += path.size();
    perEdge = 0;
    if (total == 0)
        return true;
    const size_t samples = std::min(total, kCrossingSamples);
    size_t found = 0;
    size_t path = 0;  // the path that holds the sample
    size_t start = 0; // the index of its first edge
    for (size_t k = 0; k < samples; ++k) {
        const size_t index = k * total / samples;
        while (index >= start + paths[path].size())
            start += paths[path++].size();
        const Path &holder = paths[path];
        const Edge e{holder[index - start], holder[(index - start + 1) % holder.size()]};
        const cInt left = std::min(e.from.X, e.to.X), right = std::max(e.from.X, e.to.X);
        const cInt top = std::min(e.from.Y, e.to.Y), bottom = std::max(e.from.Y, e.to.Y);
        // Reports also within a sample of many edges.
        size_t compared = 0;
        for (const Path &other : paths) {
            const IntPoint *previous = other.empty() ? nullptr : &other.back();
            for (const IntPoint &point : other) {
                if (++compared == kEdgesPerStep) {
                    countOwnWork(compared);
                    compared = 0;
                    if (!step())
                        return false;
                }
                const Edge f{*previous, point};
                previous = &point;
                if (std::max(f.from.X, f.to.X) < left || std::min(f.from.X, f.to.X) > right ||
                    std::max(f.from.Y, f.to.Y) < top || std::min(f.from.Y, f.to.Y) > bottom)
                    continue;
                found += segmentsMeet(e, f);
            }
        }
        countOwnWork(compared);
        perEdge = found / (k + 1);
        if (perEdge > enough && k + 1 >= kCrossingSamples / 8)
            return true;
        if (!step())
            return false;
    }
    return true;
}

bool crossMoreThan(const std::vector<const Path *> &paths, size_t limit, const std::function<bool(const Edge &)> &skip)
{
    struct Span {
        Edge edge;
        cInt top, bottom, left, right;
    };
    std::vector<Span> spans;
    long double heights = 0;
    cInt top = 0, bottom = 0;
    for (const Path *path : paths)
        for (size_t i = 0; i < path->size(); ++i) {
            const IntPoint &a = (*path)[i];
            const IntPoint &b = (*path)[(i + 1) % path->size()];
            if (skip && skip({a, b}))
                continue;
            const Span s{{a, b}, std::min(a.Y, b.Y), std::max(a.Y, b.Y), std::min(a.X, b.X), std::max(a.X, b.X)};
            top = spans.empty() ? s.top : std::min(top, s.top);
            bottom = spans.empty() ? s.bottom : std::max(bottom, s.bottom);
            heights += static_cast<long double>(s.bottom - s.top);
            spans.push_back(s);
        }
    const size_t n = spans.size();
    countOwnWork(n);
    if (n < 2)
        return false;
    const auto meet = [](const Span &s, const Span &f) {
        return !(f.right < s.left || f.left > s.right || f.bottom < s.top || f.top > s.bottom) &&
               segmentsMeet(s.edge, f.edge);
    };
    // The pairs whose heights overlap, about: the edges times those a line
    // across meets.
    const long double across = heights / static_cast<long double>(std::max<cInt>(bottom - top, 1));
    const long double pairs = static_cast<long double>(n) * (1 + across);
    if (pairs > static_cast<long double>(kCellCrossingSamples * n)) {
        size_t found = 0;
        for (size_t k = 0; k < kCellCrossingSamples; ++k) {
            const Span &s = spans[k * n / kCellCrossingSamples];
            for (const Span &f : spans)
                found += meet(s, f);
        }
        countOwnWork(kCellCrossingSamples * n);
        // Each crossing is met from both of its edges.
        return static_cast<long double>(found) * n / (2.0L * kCellCrossingSamples) > limit;
    }
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.top < b.top; });
    size_t found = 0;
    size_t compared = 0;
    for (size_t i = 0; i < n && found <= limit; ++i)
        for (size_t j = i + 1; j < n && spans[j].top <= spans[i].bottom; ++j) {
            ++compared;
            found += meet(spans[i], spans[j]);
        }
    countOwnWork(compared);
    return found > limit;
}

} // namespace geometry
} // namespace vx
