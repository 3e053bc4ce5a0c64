#include "spline/BSpline2D.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vx {

namespace {

using Point = BSpline2D::Point;

// i / n in single precision, widened: the knot values other programs write.
double floatRatio(std::size_t i, std::size_t n)
{
    return static_cast<double>(static_cast<float>(i) / static_cast<float>(n));
}

std::vector<double> makeKnots(std::size_t n, std::size_t p, BSpline2D::KnotType type)
{
    const std::size_t count = n + p + 1;
    std::vector<double> knots(count);
    if (type == BSpline2D::KnotType::Opened) {
        for (std::size_t i = 0; i < count; ++i)
            knots[i] = floatRatio(i, count - 1);
        return knots;
    }
    // Clamped: p+1 zeros and p+1 ones around the inner knots.
    const std::size_t spans = n - p;
    for (std::size_t i = 0; i <= p; ++i) {
        knots[i] = 0.0;
        knots[n + i] = 1.0;
    }
    for (std::size_t i = 1; i < spans; ++i)
        knots[p + i] = floatRatio(i, spans);
    return knots;
}

// Blossom (polar form) of the curve piece on knot span [t[k], t[k+1]]:
// de Boor's triangle with the parameter us[r-1] at level r. With all us
// equal to u it is the curve point at u; with us made of t[k] and t[k+1] it
// gives the Bézier control points of the span. Every denominator covers the
// non-empty span, so none is zero.
Point blossom(const std::vector<Point> &cps, const std::vector<double> &t, std::size_t p, std::size_t k,
              const double *us)
{
    // p is at most 3 in the program; larger degrees take the heap.
    Point local[8];
    std::vector<Point> heap;
    Point *d = local;
    if (p + 1 > std::size(local)) {
        heap.resize(p + 1);
        d = heap.data();
    }
    for (std::size_t j = 0; j <= p; ++j)
        d[j] = cps[k - p + j];
    for (std::size_t r = 1; r <= p; ++r) {
        const double u = us[r - 1];
        for (std::size_t j = p; j >= r; --j) {
            const std::size_t i = k - p + j;
            const double alpha = (u - t[i]) / (t[i + p + 1 - r] - t[i]);
            d[j].x = (1.0 - alpha) * d[j - 1].x + alpha * d[j].x;
            d[j].y = (1.0 - alpha) * d[j - 1].y + alpha * d[j].y;
        }
    }
    return d[p];
}

Point deBoor(const std::vector<Point> &cps, const std::vector<double> &t, std::size_t p, std::size_t k, double u)
{
    double local[8];
    std::vector<double> heap;
    double *us = local;
    if (p > std::size(local)) {
        heap.resize(p);
        us = heap.data();
    }
    std::fill(us, us + p, u);
    return blossom(cps, t, p, k, us);
}

} // namespace

BSpline2D::BSpline2D(std::vector<Point> controlPoints, std::size_t degree, KnotType type)
    : m_controlPoints(std::move(controlPoints)), m_degree(degree), m_knotType(type)
{
    const std::size_t n = m_controlPoints.size();
    if (m_degree >= n)
        throw BSplineError("degree (" + std::to_string(m_degree) + ") >= num(control_points) (" + std::to_string(n)
                           + ")");
    const std::size_t knotCount = n + m_degree + 1;
    if (knotCount > kMaxKnots)
        throw BSplineError("unsupported number of knots: " + std::to_string(knotCount) + " > "
                           + std::to_string(kMaxKnots));
    m_knots = makeKnots(n, m_degree, m_knotType);
}

std::optional<BSpline2D> BSpline2D::tryCreate(std::vector<Point> controlPoints, std::size_t degree, KnotType type,
                                              std::string *error)
{
    try {
        return BSpline2D(std::move(controlPoints), degree, type);
    } catch (const BSplineError &e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

std::vector<double> BSpline2D::controlPointCoordinates() const
{
    std::vector<double> xy;
    xy.reserve(2 * m_controlPoints.size());
    for (const Point &cp : m_controlPoints) {
        xy.push_back(cp.x);
        xy.push_back(cp.y);
    }
    return xy;
}

BSpline2D::Point BSpline2D::evaluate(double u) const
{
    const double start = domainStart();
    const double end = domainEnd();
    if (!(u >= start)) // also NaN
        u = start;
    else if (u > end)
        u = end;
    // Span k in [p, N-1] with t[k] <= u < t[k+1]; the domain's end falls into
    // the last span.
    const auto first = m_knots.begin() + static_cast<std::ptrdiff_t>(m_degree);
    const auto last = m_knots.begin() + static_cast<std::ptrdiff_t>(m_controlPoints.size());
    const auto above = std::upper_bound(first, last, u);
    const std::size_t k = above == first ? m_degree : static_cast<std::size_t>(above - m_knots.begin()) - 1;
    return deBoor(m_controlPoints, m_knots, m_degree, k, u);
}

std::size_t BSpline2D::sampleCount(int granularity) const
{
    const std::size_t n = m_controlPoints.size();
    const std::size_t count = granularity > 0 ? n * static_cast<std::size_t>(granularity) : 0;
    return count > 0 ? count : (n - m_degree) * 30;
}

std::vector<BSpline2D::Point> BSpline2D::sample(int granularity) const
{
    const std::size_t count = sampleCount(granularity);
    const std::size_t n = m_controlPoints.size();
    const double start = domainStart();
    const double end = domainEnd();
    std::vector<Point> samples;
    samples.reserve(count);
    samples.push_back(evaluate(start));
    if (count == 1)
        return samples;
    // Parameters only grow, so the span is found by walking forward.
    const double step = (end - start) / static_cast<double>(count - 1);
    std::size_t k = m_degree;
    for (std::size_t j = 1; j + 1 < count; ++j) {
        const double u = start + step * static_cast<double>(j);
        while (k + 1 < n && m_knots[k + 1] <= u)
            ++k;
        samples.push_back(deBoor(m_controlPoints, m_knots, m_degree, k, u));
    }
    samples.push_back(evaluate(end));
    return samples;
}

std::vector<BSpline2D::BezierSegment> BSpline2D::toBeziers() const
{
    const std::size_t p = m_degree;
    const std::size_t n = m_controlPoints.size();
    std::vector<BezierSegment> segments;
    segments.reserve(n - p);
    std::vector<double> us(p);
    for (std::size_t k = p; k < n; ++k) {
        const double a = m_knots[k];
        const double b = m_knots[k + 1];
        if (!(a < b))
            continue;
        BezierSegment segment;
        segment.points.reserve(p + 1);
        // Control point j of the span is the blossom at (a x (p-j), b x j).
        for (std::size_t j = 0; j <= p; ++j) {
            std::fill(us.begin(), us.begin() + static_cast<std::ptrdiff_t>(p - j), a);
            std::fill(us.begin() + static_cast<std::ptrdiff_t>(p - j), us.end(), b);
            segment.points.push_back(blossom(m_controlPoints, m_knots, p, k, us.data()));
        }
        // Equal in exact arithmetic; made bit-equal so paths join without gaps.
        if (p > 0 && !segments.empty())
            segment.points.front() = segments.back().points.back();
        segments.push_back(std::move(segment));
    }
    return segments;
}

} // namespace vx
