#pragma once
// A B-spline curve in the plane: control points, a degree and a generated
// knot vector, with evaluation, even sampling and conversion to Bézier
// segments. The spline element draws with it and the DXF export writes its
// degree, knots and control points as a SPLINE entity.
//
// - Knot vectors are generated over [0, 1], never given by the caller:
//   Clamped  p+1 zeros, inner knots i/(N-p) for i = 1..N-p-1, p+1 ones;
//            the curve starts on the first and ends on the last control point.
//   Opened   uniform, knot[i] = i/(N+p) for i = 0..N+p; with the first p
//            control points repeated at the end the curve closes smoothly.
//   Each knot value is computed in single precision and then widened, so the
//   knots written to files match those of other CAD programs to the last
//   digit (1/9 is 0.111111111939, not 0.111111111111).
// - The curve is defined on its domain [knot[p], knot[N]] (N control
//   points, degree p): [0, 1] when clamped, [p/(N+p), N/(N+p)] when opened.
// - Control points and every computed point are double precision.
// - Knows nothing of Qt or of elements: the callers choose degree and knot
//   type and convert points at the boundary.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {

// Thrown when a curve cannot be built; what() is one of the texts listed at
// the BSpline2D constructor.
class BSplineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BSpline2D {
public:
    struct Point {
        double x = 0.0;
        double y = 0.0;
        friend bool operator==(const Point &a, const Point &b) { return a.x == b.x && a.y == b.y; }
        friend bool operator!=(const Point &a, const Point &b) { return !(a == b); }
    };

    enum class KnotType { Clamped, Opened };

    // One polynomial piece of the curve: degree + 1 control points, the
    // first and last on the curve.
    struct BezierSegment {
        std::vector<Point> points;
    };

    // Largest knot vector accepted (control points + degree + 1).
    static constexpr std::size_t kMaxKnots = 10000;

    // Builds the curve and its knot vector. Throws BSplineError with
    //   "degree (p) >= num(control_points) (N)"        when degree >= N
    //                                                  (so also for N = 0),
    //   "unsupported number of knots: K > 10000"       when N + p + 1 > kMaxKnots,
    // checked in that order (p, N and K in decimal).
    BSpline2D(std::vector<Point> controlPoints, std::size_t degree, KnotType type);

    // As the constructor, but a refused curve gives no value instead of an
    // exception; error, when given, receives the refusal text.
    static std::optional<BSpline2D> tryCreate(std::vector<Point> controlPoints, std::size_t degree,
                                              KnotType type, std::string *error = nullptr);

    // --- What a DXF SPLINE entity needs -----------------------------------
    std::size_t degree() const { return m_degree; }
    KnotType knotType() const { return m_knotType; }
    std::size_t controlPointCount() const { return m_controlPoints.size(); }
    const std::vector<Point> &controlPoints() const { return m_controlPoints; }
    // The control points as x0, y0, x1, y1, ...
    std::vector<double> controlPointCoordinates() const;
    std::size_t knotCount() const { return m_knots.size(); } // N + degree + 1
    const std::vector<double> &knots() const { return m_knots; }

    // --- Domain and evaluation --------------------------------------------
    double domainStart() const { return m_knots[m_degree]; }
    double domainEnd() const { return m_knots[m_controlPoints.size()]; }

    // The curve point at u (de Boor). u outside the domain (or NaN) is taken
    // at the nearer end (NaN: the start). At the domain ends a clamped curve
    // returns its first and last control points exactly.
    Point evaluate(double u) const;

    // --- Sampling -----------------------------------------------------------
    // Number of samples for a granularity (samples per control point):
    // N * granularity, or (N - degree) * 30 when that is 0. A negative
    // granularity counts as 0.
    std::size_t sampleCount(int granularity) const;

    // sampleCount(granularity) curve points at parameters spread evenly over
    // the domain, the first exactly at its start and the last exactly at its
    // end. A count of 1 gives the start point alone.
    std::vector<Point> sample(int granularity) const;

    // --- Bézier form --------------------------------------------------------
    // The curve as N - degree consecutive Bézier segments, one per knot span
    // of the domain, in parameter order. Each segment has degree + 1 points
    // and starts exactly where the previous one ends; the first starts at
    // evaluate(domainStart()) and the last ends at evaluate(domainEnd()).
    // Degree 0 is the exception: its one-point segments are the steps of a
    // piecewise constant curve and do not join.
    std::vector<BezierSegment> toBeziers() const;

private:
    std::vector<Point> m_controlPoints;
    std::vector<double> m_knots;
    std::size_t m_degree;
    KnotType m_knotType;
};

} // namespace vx
