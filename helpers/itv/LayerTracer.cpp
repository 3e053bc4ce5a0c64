#include "LayerTracer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <potracelib.h>
#include <vector>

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

// Speckles: patches of at most turdSize pixels (potrace's meaning of turdsize).
int turdSizeFor(const ItvOptions &options)
{
    return options.filterSpeckle * options.filterSpeckle - 1;
}

struct ParamDeleter {
    void operator()(potrace_param_t *p) const { potrace_param_free(p); }
};
struct StateDeleter {
    void operator()(potrace_state_t *s) const { potrace_state_free(s); }
};

} // namespace

potrace_param_s *makePotraceParameters(const ItvOptions &options)
{
    potrace_param_t *param = potrace_param_default();
    if (!param)
        throw TraceError("potrace: out of memory");
    param->turdsize = turdSizeFor(options);
    if (options.mode == CurveMode::Spline) {
        // 180 degrees: potrace's widest smoothing; 3.5 px: its default tolerance 0.2.
        param->alphamax = 1.3334 * options.cornerThreshold / 180.0;
        param->opticurve = 1;
        param->opttolerance = options.segmentLength / 17.5;
    } else {
        param->alphamax = 0.0; // every vertex a corner: straight segments only
        param->opticurve = 0;
    }
    return param;
}

std::vector<Outline> potraceMask(const cv::Mat1b &mask, const potrace_param_s &parameters)
{
    constexpr int kBits = int(sizeof(potrace_word) * CHAR_BIT);
    potrace_bitmap_t bitmap;
    bitmap.w = mask.cols;
    bitmap.h = mask.rows;
    bitmap.dy = (mask.cols + kBits - 1) / kBits;
    // Scanline y is picture row y, so potrace's coordinates are the picture's.
    std::vector<potrace_word> words(std::size_t(bitmap.dy) * std::size_t(bitmap.h), 0);
    bitmap.map = words.data();
    for (int y = 0; y < mask.rows; ++y) {
        const uchar *row = mask.ptr<uchar>(y);
        potrace_word *line = words.data() + std::size_t(y) * std::size_t(bitmap.dy);
        for (int x = 0; x < mask.cols; ++x)
            if (row[x])
                line[x / kBits] |= potrace_word(1) << (kBits - 1 - x % kBits);
    }

    std::unique_ptr<potrace_state_t, StateDeleter> state(potrace_trace(&parameters, &bitmap));
    if (!state || state->status != POTRACE_STATUS_OK)
        throw TraceError("potrace could not trace a layer");

    std::vector<Outline> outlines;
    for (const potrace_path_t *path = state->plist; path; path = path->next) {
        const potrace_curve_t &curve = path->curve;
        if (curve.n <= 0)
            continue;
        Outline outline;
        outline.area = std::abs(double(path->area));
        outline.outer = path->sign == '+';
        std::string &data = outline.pathData;
        data += 'M';
        appendPoint(data, curve.c[curve.n - 1][2]);
        for (int i = 0; i < curve.n; ++i) {
            if (curve.tag[i] == POTRACE_CORNER) {
                data += 'L';
                appendPoint(data, curve.c[i][1]);
                data += 'L';
                appendPoint(data, curve.c[i][2]);
            } else {
                data += 'C';
                appendPoint(data, curve.c[i][0]);
                data += ' ';
                appendPoint(data, curve.c[i][1]);
                data += ' ';
                appendPoint(data, curve.c[i][2]);
            }
        }
        data += 'Z';
        outlines.push_back(std::move(outline));
    }
    return outlines;
}

std::vector<Outline> pixelOutline(const cv::Mat1b &source, int turdSize)
{
    cv::Mat1b mask = source != 0;
    if (turdSize > 0) {
        cv::Mat1i labels;
        cv::Mat stats, centroids;
        const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
        std::vector<uchar> keep(std::size_t(n), 1);
        keep[0] = 0;
        for (int i = 1; i < n; ++i)
            keep[std::size_t(i)] = stats.at<int>(i, cv::CC_STAT_AREA) > turdSize;
        for (int y = 0; y < mask.rows; ++y) {
            const int *l = labels.ptr<int>(y);
            uchar *m = mask.ptr<uchar>(y);
            for (int x = 0; x < mask.cols; ++x)
                m[x] = keep[std::size_t(l[x])] ? 255 : 0;
        }
    }

    // Directed unit edges on the pixel grid with the inside on their right
    // (screen coordinates, y down): bit d of out[v] is an edge leaving
    // vertex v in direction d = right, down, left, up.
    const int w = mask.cols, h = mask.rows;
    const int vw = w + 1;
    const int dx[4] = {1, 0, -1, 0};
    const int dy[4] = {0, 1, 0, -1};
    std::vector<uchar> out(std::size_t(vw) * std::size_t(h + 1), 0);
    const auto inside = [&mask, w, h](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask(y, x); };
    const auto vertex = [vw](int x, int y) { return std::size_t(y) * std::size_t(vw) + std::size_t(x); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!mask(y, x))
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
                    uchar &bits = out[vertex(x, y)];
                    if (previous >= 0) {
                        const int right = (previous + 1) % 4, left = (previous + 3) % 4;
                        d = (bits & (1 << right)) ? right : (bits & (1 << previous)) ? previous : left;
                    }
                    if (!(bits & (1 << d)))
                        throw TraceError("broken pixel outline"); // cannot happen: in- and out-degrees match
                    bits &= uchar(~(1 << d));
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

std::vector<Outline> traceLayer(const cv::Mat1b &mask, const ItvOptions &options)
{
    if (options.mode == CurveMode::Pixel)
        return pixelOutline(mask, turdSizeFor(options));
    std::unique_ptr<potrace_param_t, ParamDeleter> parameters(makePotraceParameters(options));
    return potraceMask(mask, *parameters);
}

} // namespace itv
