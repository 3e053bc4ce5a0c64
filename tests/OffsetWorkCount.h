#pragma once
// The work an Offset does between two of its progress reports, counted
// rather than timed, so that a bound on it holds however fast or busy the
// machine: the work of the offset's own loops as it tells it (the edges
// they go through, weighted where they write to fresh memory), and for
// every Clipper call what its sweep costs, counted here from the
// call's input alone: its points times the edges a line across it meets,
// and each crossing of two of its edges as kCrossingWork (counted pair by
// pair). In the units of a point passed in the sweep's list, about 12 to
// 25 ns on the machines measured; a crossing about half a microsecond.
// Shared by the tests and the benchmark of Offset.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <polyclipping/clipper.hpp>
#include <vector>

#include "editor/OffsetWorkMeter.h"

namespace vxtest {

class OffsetWorkCount {
public:
    static constexpr double kCrossingWork = 40.0;

    OffsetWorkCount()
    {
        vx::geometry::OffsetWorkMeter meter;
        meter.own = [this](size_t edges) { add(static_cast<double>(edges)); };
        meter.clipperCall = [this](const ClipperLib::Paths &subject, const ClipperLib::Paths &clip) {
            ++m_calls;
            add(clipperWork(subject, clip));
        };
        vx::geometry::setOffsetWorkMeter(meter);
    }
    ~OffsetWorkCount() { vx::geometry::setOffsetWorkMeter({}); }

    // Called at every progress report: the work since the last one ends.
    void report()
    {
        m_most = std::max(m_most, m_sinceReport);
        m_sinceReport = 0;
        ++m_reports;
    }
    // Work since the last report (after the run: what followed the last).
    double sinceReport() const { return m_sinceReport; }
    double mostBetweenReports() const { return std::max(m_most, m_sinceReport); }
    double total() const { return m_total; }
    int reports() const { return m_reports; }
    long long clipperCalls() const { return m_calls; }
    // Called on each Clipper call before it runs, with the work it will do.
    std::function<void(double)> onWork;

    static double clipperWork(const ClipperLib::Paths &subject, const ClipperLib::Paths &clip)
    {
        struct Span {
            ClipperLib::IntPoint a, b;
            ClipperLib::cInt top, bottom, left, right;
        };
        std::vector<Span> spans;
        long double heights = 0;
        ClipperLib::cInt top = 0, bottom = 0;
        for (const ClipperLib::Paths *paths : {&subject, &clip})
            for (const ClipperLib::Path &path : *paths)
                for (size_t i = 0; i < path.size(); ++i) {
                    const ClipperLib::IntPoint &a = path[i];
                    const ClipperLib::IntPoint &b = path[(i + 1) % path.size()];
                    const Span s{a, b, std::min(a.Y, b.Y), std::max(a.Y, b.Y), std::min(a.X, b.X), std::max(a.X, b.X)};
                    top = spans.empty() ? s.top : std::min(top, s.top);
                    bottom = spans.empty() ? s.bottom : std::max(bottom, s.bottom);
                    heights += static_cast<long double>(s.bottom - s.top);
                    spans.push_back(s);
                }
        const double points = static_cast<double>(spans.size());
        const double across = static_cast<double>(heights / std::max<long double>(bottom - top, 1));
        double work = points * (1.0 + across);
        std::sort(spans.begin(), spans.end(), [](const Span &x, const Span &y) { return x.top < y.top; });
        long long crossings = 0;
        for (size_t i = 0; i < spans.size(); ++i)
            for (size_t j = i + 1; j < spans.size() && spans[j].top <= spans[i].bottom; ++j) {
                const Span &s = spans[i];
                const Span &f = spans[j];
                if (f.right < s.left || f.left > s.right)
                    continue;
                crossings += cross(s.a, s.b, f.a, f.b);
            }
        return work + kCrossingWork * static_cast<double>(crossings);
    }

private:
    void add(double work)
    {
        if (onWork)
            onWork(work);
        m_sinceReport += work;
        m_total += work;
    }
    // Whether two segments cross away from their ends.
    static bool cross(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b, const ClipperLib::IntPoint &c,
                      const ClipperLib::IntPoint &d)
    {
        using Wide = __int128;
        const auto side = [](const ClipperLib::IntPoint &p, const ClipperLib::IntPoint &q, const ClipperLib::IntPoint &r) {
            const Wide t = Wide(q.X - p.X) * Wide(r.Y - p.Y) - Wide(q.Y - p.Y) * Wide(r.X - p.X);
            return t > 0 ? 1 : t < 0 ? -1 : 0;
        };
        return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
    }

    double m_sinceReport = 0;
    double m_most = 0;
    double m_total = 0;
    int m_reports = 0;
    long long m_calls = 0;
};

} // namespace vxtest
