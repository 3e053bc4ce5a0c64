#include "LayerTracer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <potracelib.h>
#include <vector>

#include "ColorLayers.h"

namespace itv {
namespace {

// Up to three decimals, trailing zeros cut; always the C locale's point.
void appendNumber(std::string &out, double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string text(buffer);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    if (text == "-0")
        text = "0";
    out += text;
}

void appendPoint(std::string &out, const potrace_dpoint_t &p)
{
    appendNumber(out, p.x);
    out += ' ';
    appendNumber(out, p.y);
}

int turdSizeFor(const ItvOptions &options) { return ColorLayers::speckleArea(options); }

struct ParamDeleter {
    void operator()(potrace_param_t *p) const { potrace_param_free(p); }
};
struct StateDeleter {
    void operator()(potrace_state_t *s) const { potrace_state_free(s); }
};

// One piece of an outline as potrace gives it: a corner (c[1] the vertex,
// c[2] the end) or a cubic Bezier (c[0], c[1] controls, c[2] the end).
struct Segment {
    bool corner = false;
    potrace_dpoint_t c[3];
};

using Point = potrace_dpoint_t;
using Quad = std::array<Point, 4>; // a cubic's start, two controls and end
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(double k, Point a) { return {k * a.x, k * a.y}; }
double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double length(Point a) { return std::hypot(a.x, a.y); }

Point bezier(const Quad &p, double t)
{
    const double u = 1.0 - t;
    return (u * u * u) * p[0] + (3 * u * u * t) * p[1] + (3 * u * t * t) * p[2] + (t * t * t) * p[3];
}
Point bezierTangent(const Quad &p, double t)
{
    const double u = 1.0 - t;
    return (3 * u * u) * (p[1] - p[0]) + (6 * u * t) * (p[2] - p[1]) + (3 * t * t) * (p[3] - p[2]);
}

// The signed area the curve sweeps against the origin, (x dy - y dx) / 2:
// a polynomial of degree 5, which 3-point Gauss-Legendre integrates exactly.
double sweptArea(const Quad &p)
{
    static const double nodes[3] = {0.5 - 0.3872983346207417, 0.5, 0.5 + 0.3872983346207417};
    static const double weights[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};
    double area = 0.0;
    for (int k = 0; k < 3; ++k)
        area += weights[k] * cross(bezier(p, nodes[k]), bezierTangent(p, nodes[k]));
    return area / 2.0;
}

// Start and end direction (unit) of a smooth segment starting at from.
Point startDirection(const Quad &p)
{
    Point d = p[1] - p[0];
    if (length(d) < 1e-12)
        d = p[2] - p[0];
    return (1.0 / std::max(length(d), 1e-12)) * d;
}
Point endDirection(const Quad &p)
{
    Point d = p[3] - p[2];
    if (length(d) < 1e-12)
        d = p[3] - p[1];
    return (1.0 / std::max(length(d), 1e-12)) * d;
}
double turnOf(Point from, Point to) { return std::atan2(cross(from, to), dot(from, to)); }

double distanceToPolyline(Point q, const std::vector<Point> &line)
{
    double best = 1e300;
    for (std::size_t k = 1; k < line.size(); ++k) {
        const Point a = line[k - 1], ab = line[k] - a;
        const double l2 = dot(ab, ab);
        const double t = l2 > 0 ? std::clamp(dot(q - a, ab) / l2, 0.0, 1.0) : 0.0;
        best = std::min(best, length(q - (a + t * ab)));
    }
    return best;
}

// One curve for the smooth segments first..last (control points of each
// from its start point): the ends and end directions kept, the inner
// controls on the tangents, placed to enclose the same area as the run
// (potrace's construction). False when no such curve stays within tolerance.
bool fitRun(const std::vector<Quad> &run, std::size_t first, std::size_t last, double runArea, double tolerance,
            Quad &out)
{
    const Point p0 = run[first][0], p3 = run[last][3];
    const Point t0 = startDirection(run[first]), t3 = endDirection(run[last]);
    const double det = cross(t0, t3);
    if (std::abs(det) < 1e-9)
        return false; // a straight run is already one curve each; a U-turn cannot be one
    const Point chord = p3 - p0;
    const double s = cross(chord, t3) / det, u = cross(t0, chord) / det;
    if (s <= 0 || u <= 0)
        return false;
    const Point corner = p0 + s * t0;
    const auto areaFor = [&](double alpha) {
        const Quad q = {p0, p0 + alpha * (corner - p0), p3 + alpha * (corner - p3), p3};
        return sweptArea(q);
    };
    // The swept area is quadratic in alpha: through three of its values.
    const double f0 = areaFor(0.0), f1 = areaFor(0.5), f2 = areaFor(1.0);
    const double a = 2.0 * (f0 - 2.0 * f1 + f2), b = -3.0 * f0 + 4.0 * f1 - f2, c = f0 - runArea;
    double alpha = -1.0;
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12)
            alpha = -c / b;
    } else {
        const double disc = b * b - 4.0 * a * c;
        if (disc >= 0) {
            for (const double root : {(-b + std::sqrt(disc)) / (2.0 * a), (-b - std::sqrt(disc)) / (2.0 * a)})
                if (root >= 0.5 && root <= 1.0)
                    alpha = root;
        }
    }
    if (alpha < 0.5 || alpha > 1.0)
        return false;
    out[0] = p0;
    out[1] = p0 + alpha * (corner - p0);
    out[2] = p3 + alpha * (corner - p3);
    out[3] = p3;
    constexpr int kSamples = 32;
    std::vector<Point> line;
    line.reserve(kSamples + 1);
    for (int k = 0; k <= kSamples; ++k)
        line.push_back(bezier(out, double(k) / kSamples));
    for (std::size_t i = first; i <= last; ++i)
        for (const double t : {0.25, 0.5, 0.75, 1.0})
            if (distanceToPolyline(bezier(run[i], t), line) > tolerance)
                return false;
    return true;
}

// Joins the smooth segments of one closed outline (greedily, from its
// first segment); corners stay as they are.
std::vector<Segment> spliceSegments(const std::vector<Segment> &in, const Splice &splice)
{
    const std::size_t n = in.size();
    const double maxTurn = std::min(splice.maxTurnDegrees, 179.0) * M_PI / 180.0;
    if (n < 2 || maxTurn <= 0.0)
        return in;
    // Each segment's four points, from the end of the one before.
    std::vector<Quad> pts(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point from = in[(i + n - 1) % n].c[2];
        pts[i][0] = from;
        pts[i][1] = in[i].c[0];
        pts[i][2] = in[i].c[1];
        pts[i][3] = in[i].c[2];
    }
    std::vector<Segment> out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        if (in[i].corner) {
            out.push_back(in[i++]);
            continue;
        }
        const double firstTurn = turnOf(startDirection(pts[i]), endDirection(pts[i]));
        double turn = firstTurn;
        // The area the run sweeps; a joined curve with the same ends must
        // sweep the same.
        double sweep = sweptArea(pts[i]);
        std::size_t last = i;
        Quad joined;
        bool haveJoin = false;
        while (last + 1 < n && !in[last + 1].corner) {
            const std::size_t next = last + 1;
            const double t = turnOf(startDirection(pts[next]), endDirection(pts[next]));
            if ((t > 0) != (turn > 0) && std::abs(t) > 1e-9 && std::abs(turn) > 1e-9)
                break; // an inflection: one curve turns one way
            if (std::abs(turn + t) > maxTurn)
                break;
            const double nextSweep = sweep + sweptArea(pts[next]);
            Quad candidate;
            if (!fitRun(pts, i, next, nextSweep, splice.tolerance, candidate))
                break;
            joined = candidate;
            haveJoin = true;
            turn += t;
            sweep = nextSweep;
            last = next;
        }
        if (!haveJoin) {
            out.push_back(in[i++]);
            continue;
        }
        Segment s;
        s.c[0] = joined[1];
        s.c[1] = joined[2];
        s.c[2] = joined[3];
        out.push_back(s);
        i = last + 1;
    }
    return out;
}

} // namespace

Splice spliceFor(const ItvOptions &options)
{
    Splice splice;
    splice.maxTurnDegrees = options.spliceThreshold;
    // 3.5 px: within half a pixel of the traced outline.
    splice.tolerance = options.segmentLength / 7.0;
    return splice;
}

potrace_param_s *makePotraceParameters(const ItvOptions &options)
{
    potrace_param_t *param = potrace_param_default();
    if (!param)
        throw TraceError("potrace: out of memory");
    param->turdsize = turdSizeFor(options);
    // Colour layers meet corner to corner all the time (a weave, a
    // checkerboard): traced 8-connected, two of them could each enclose the
    // other and one stacked shape would cover the other. 4-connected, as
    // their patches are, they nest like a tree.
    if (options.colorMode)
        param->turnpolicy = POTRACE_TURNPOLICY_WHITE;
    if (options.mode == CurveMode::Spline) {
        // 180 degrees: potrace's widest smoothing.
        param->alphamax = 1.3334 * options.cornerThreshold / 180.0;
        param->opticurve = 0;
    } else {
        param->alphamax = 0.0; // every vertex a corner: straight segments only
        param->opticurve = 0;
    }
    return param;
}

std::vector<Outline> potraceMask(const Mask &mask, const potrace_param_s &parameters, const Splice *splice)
{
    constexpr int kBits = int(sizeof(potrace_word) * CHAR_BIT);
    potrace_bitmap_t bitmap;
    bitmap.w = mask.width;
    bitmap.h = mask.height;
    bitmap.dy = (mask.width + kBits - 1) / kBits;
    // Scanline y is picture row y, so potrace's coordinates are the picture's.
    std::vector<potrace_word> words(std::size_t(bitmap.dy) * std::size_t(bitmap.h), 0);
    bitmap.map = words.data();
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t *row = mask.row(y);
        potrace_word *line = words.data() + std::size_t(y) * std::size_t(bitmap.dy);
        for (int x = 0; x < mask.width; ++x)
            if (row[x])
                line[x / kBits] |= potrace_word(1) << (kBits - 1 - x % kBits);
    }

    std::unique_ptr<potrace_state_t, StateDeleter> state(potrace_trace(&parameters, &bitmap));
    if (!state || state->status != POTRACE_STATUS_OK)
        throw TraceError("potrace could not trace a layer");

    std::vector<Outline> outlines;
    std::vector<Segment> segments;
    for (const potrace_path_t *path = state->plist; path; path = path->next) {
        const potrace_curve_t &curve = path->curve;
        if (curve.n <= 0)
            continue;
        segments.resize(std::size_t(curve.n));
        for (int i = 0; i < curve.n; ++i) {
            segments[std::size_t(i)].corner = curve.tag[i] == POTRACE_CORNER;
            std::copy(curve.c[i], curve.c[i] + 3, segments[std::size_t(i)].c);
        }
        if (splice)
            segments = spliceSegments(segments, *splice);
        Outline outline;
        outline.area = std::abs(double(path->area));
        outline.outer = path->sign == '+';
        std::string &data = outline.pathData;
        data += 'M';
        appendPoint(data, segments.back().c[2]);
        for (const Segment &segment : segments) {
            if (segment.corner) {
                data += 'L';
                appendPoint(data, segment.c[1]);
                data += 'L';
                appendPoint(data, segment.c[2]);
            } else {
                data += 'C';
                appendPoint(data, segment.c[0]);
                data += ' ';
                appendPoint(data, segment.c[1]);
                data += ' ';
                appendPoint(data, segment.c[2]);
            }
        }
        data += 'Z';
        outlines.push_back(std::move(outline));
    }
    return outlines;
}

std::vector<Outline> pixelOutline(const Mask &source, int turdSize)
{
    Mask mask(source.width, source.height);
    for (std::size_t i = 0; i < source.data.size(); ++i)
        mask.data[i] = source.data[i] ? 255 : 0;
    if (turdSize > 0) {
        // Patches of the layer (8-connected) up to turdSize pixels go.
        PatchIds patchOf;
    std::vector<int> area;
        labelPatches(mask, true, patchOf, area);
        for (std::size_t i = 0; i < mask.data.size(); ++i)
            if (mask.data[i] && area[std::size_t(patchOf[i])] <= turdSize)
                mask.data[i] = 0;
    }

    // Directed unit edges on the pixel grid with the inside on their right
    // (screen coordinates, y down): bit d of out[v] is an edge leaving
    // vertex v in direction d = right, down, left, up.
    const int w = mask.width, h = mask.height;
    const int vw = w + 1;
    const int dx[4] = {1, 0, -1, 0};
    const int dy[4] = {0, 1, 0, -1};
    std::vector<std::uint8_t> out(std::size_t(vw) * std::size_t(h + 1), 0);
    const auto inside = [&mask, w, h](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask.row(y)[x]; };
    const auto vertex = [vw](int x, int y) { return std::size_t(y) * std::size_t(vw) + std::size_t(x); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!mask.row(y)[x])
                continue;
            if (!inside(x, y - 1))
                out[vertex(x, y)] |= 1 << 0;
            if (!inside(x + 1, y))
                out[vertex(x + 1, y)] |= 1 << 1;
            if (!inside(x, y + 1))
                out[vertex(x + 1, y + 1)] |= 1 << 2;
            if (!inside(x - 1, y))
                out[vertex(x, y + 1)] |= 1 << 3;
        }

    // Follow each loop, turning right at a saddle so that loops never cross
    // and each is an outer boundary (clockwise on screen, positive area) or
    // a hole. Only the corners are written.
    std::vector<Outline> outlines;
    for (int sy = 0; sy <= h; ++sy)
        for (int sx = 0; sx <= w; ++sx) {
            while (out[vertex(sx, sy)]) {
                int x = sx, y = sy;
                int d = 0;
                while (!(out[vertex(x, y)] & (1 << d)))
                    ++d;
                Outline outline;
                std::string &data = outline.pathData;
                long long twiceArea = 0; // shoelace sum
                data += 'M';
                appendNumber(data, x);
                data += ' ';
                appendNumber(data, y);
                int previous = -1;
                do {
                    std::uint8_t &bits = out[vertex(x, y)];
                    if (previous >= 0) {
                        const int right = (previous + 1) % 4, left = (previous + 3) % 4;
                        d = (bits & (1 << right)) ? right : (bits & (1 << previous)) ? previous : left;
                    }
                    if (!(bits & (1 << d)))
                        throw TraceError("broken pixel outline"); // cannot happen: in- and out-degrees match
                    bits &= std::uint8_t(~(1 << d));
                    if (previous >= 0 && d != previous) {
                        data += 'L';
                        appendNumber(data, x);
                        data += ' ';
                        appendNumber(data, y);
                    }
                    twiceArea += (long long)x * (y + dy[d]) - (long long)(x + dx[d]) * y;
                    x += dx[d];
                    y += dy[d];
                    previous = d;
                } while (x != sx || y != sy);
                data += 'Z';
                outline.outer = twiceArea > 0;
                outline.area = std::abs(double(twiceArea)) / 2.0;
                outlines.push_back(std::move(outline));
            }
        }
    return outlines;
}

std::vector<Outline> traceLayer(const Mask &mask, const ItvOptions &options)
{
    if (options.mode == CurveMode::Pixel)
        return pixelOutline(mask, turdSizeFor(options));
    std::unique_ptr<potrace_param_t, ParamDeleter> parameters(makePotraceParameters(options));
    if (options.mode != CurveMode::Spline)
        return potraceMask(mask, *parameters);
    const Splice splice = spliceFor(options);
    return potraceMask(mask, *parameters, &splice);
}

} // namespace itv
