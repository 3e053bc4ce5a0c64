#include "ColorLayers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace itv {
namespace {

using Color = std::array<int, 3>;

int channelDistance(const Color &a, const Color &b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

bool samePixel(const std::uint8_t *a, const std::uint8_t *b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// A round of merging rarely leaves small patches; a few more catch those
// it left (a patch whose only neighbours were merged away from it).
constexpr int kMergeRounds = 4;

} // namespace

int ColorLayers::speckleArea(const ItvOptions &options)
{
    return options.filterSpeckle * options.filterSpeckle - 1;
}

ColorLayers::ColorLayers(const Picture &picture, const ItvOptions &options)
{
    if (options.colorMode && picture.channels != 3) {
        Picture bgr(picture.width, picture.height, 3);
        for (std::size_t i = 0; i < picture.data.size(); ++i)
            bgr.data[3 * i] = bgr.data[3 * i + 1] = bgr.data[3 * i + 2] = picture.data[i];
        *this = ColorLayers(bgr, options);
        return;
    }
    if (options.colorMode) {
        clusterColors(picture, options.colorPrecision, options.gradientStep);
        computeColors(picture);
        // Left to the speckle filter, a small patch would vanish and let
        // whatever lies below show through in the wrong colour.
        const int maxArea = speckleArea(options);
        if (maxArea <= 0)
            return;
        const Mask clustered = m_labels;
        if (!mergeSmallPatches(maxArea))
            return;
        for (int round = 1; round < kMergeRounds && mergeSmallPatches(maxArea); ++round) {
        }
        // Where the regrowth moved a pixel away from the merge's choice it
        // may have cut a thin bridge; what that left too small joins a
        // neighbour as before.
        if (regrowSpecks(picture, clustered))
            for (int round = 0; round < kMergeRounds && mergeSmallPatches(maxArea); ++round) {
            }
        // The specks a layer took in are drawn in its colour too; the
        // median lets them count only as far as that lowers the error.
        computeColors(picture);
        return;
    }
    // Dark: grey below 128.
    m_labelsAreMask = true;
    m_colors.assign(1, Bgr{});
    m_labels = Mask(picture.width, picture.height);
    const std::uint8_t *in = picture.data.data();
    if (picture.channels == 1) {
        for (std::uint8_t &out : m_labels.data)
            out = *in++ < 128 ? 255 : 0;
        return;
    }
    for (std::uint8_t &out : m_labels.data) {
        out = greyOf(in[0], in[1], in[2]) < 128 ? 255 : 0;
        in += 3;
    }
}

ColorLayers::ColorLayers(Picture &&picture, const ItvOptions &options)
{
    if (options.colorMode || picture.channels != 1) {
        *this = ColorLayers(static_cast<const Picture &>(picture), options);
        return;
    }
    m_labelsAreMask = true;
    m_colors.assign(1, Bgr{});
    m_labels = std::move(picture);
    for (std::uint8_t &value : m_labels.data)
        value = value < 128 ? 255 : 0;
}

const Mask &ColorLayers::mask(std::size_t layer, Mask &out) const
{
    if (m_labelsAreMask)
        return m_labels;
    if (out.width != m_labels.width || out.height != m_labels.height || out.channels != 1)
        out = Mask(m_labels.width, m_labels.height);
    const std::uint8_t value = std::uint8_t(layer);
    const std::size_t n = m_labels.data.size();
    const std::uint8_t *in = m_labels.data.data();
    std::uint8_t *o = out.data.data();
    for (std::size_t i = 0; i < n; ++i)
        o[i] = in[i] == value ? 255 : 0;
    return out;
}

Mask ColorLayers::mask(std::size_t layer) const
{
    Mask scratch;
    return mask(layer, scratch);
}

void ColorLayers::clusterColors(const Picture &picture, int colorPrecision, int gradientStep)
{
    const int bits = std::clamp(colorPrecision, 1, 8); // 0 bits would merge every colour
    const int shift = 8 - bits;
    const int half = shift > 0 ? 1 << (shift - 1) : 0; // bucket centre
    const auto keyOf = [bits, shift](const std::uint8_t *p) {
        return (std::uint32_t(p[0] >> shift) << (2 * bits)) | (std::uint32_t(p[1] >> shift) << bits) |
               std::uint32_t(p[2] >> shift);
    };
    const auto colorOf = [bits, shift, half](std::uint32_t key) {
        const std::uint32_t m = (1u << bits) - 1;
        return Color{int((key >> (2 * bits)) & m) << shift | half, int((key >> bits) & m) << shift | half,
                     int(key & m) << shift | half};
    };

    // Histogram of quantised colours, counted in runs of equal pixels; the
    // same table later maps key -> layer.
    std::vector<std::uint32_t> table(std::size_t(1) << (3 * bits), 0);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t *row = picture.row(y);
        int start = 0;
        for (int x = 1; x <= picture.width; ++x)
            if (x == picture.width || !samePixel(row + 3 * x, row + 3 * start)) {
                table[keyOf(row + 3 * start)] += std::uint32_t(x - start);
                start = x;
            }
    }
    std::vector<std::uint32_t> keys;
    for (std::uint32_t k = 0; k < table.size(); ++k)
        if (table[k])
            keys.push_back(k);
    std::stable_sort(keys.begin(), keys.end(), [&table](std::uint32_t a, std::uint32_t b) { return table[a] > table[b]; });

    // Most frequent colours open layers; a colour closer than the gradient
    // step to a layer's first colour joins it; beyond the cap, the nearest.
    std::vector<Color> seeds;
    for (std::uint32_t key : keys) {
        const Color c = colorOf(key);
        int nearest = -1;
        int nearestDistance = 1 << 30;
        for (int i = 0; i < int(seeds.size()); ++i) {
            const int d = channelDistance(c, seeds[std::size_t(i)]);
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = i;
            }
        }
        if (nearest < 0 || (nearestDistance >= gradientStep && int(seeds.size()) < kMaxLayers)) {
            seeds.push_back(c);
            nearest = int(seeds.size()) - 1;
        }
        table[key] = std::uint32_t(nearest);
    }

    // Labels, filled per run of equal pixels.
    m_labels = Mask(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t *row = picture.row(y);
        std::uint8_t *out = m_labels.row(y);
        int start = 0;
        for (int x = 1; x <= picture.width; ++x)
            if (x == picture.width || !samePixel(row + 3 * x, row + 3 * start)) {
                std::fill(out + start, out + x, std::uint8_t(table[keyOf(row + 3 * start)]));
                start = x;
            }
    }
    m_colors.assign(seeds.size(), Bgr{});
}

bool ColorLayers::mergeSmallPatches(int maxArea)
{
    if (maxArea <= 0 || m_labels.empty())
        return false;
    const int w = m_labels.width, h = m_labels.height;
    PatchIds patchOf;
    std::vector<int> area;
    const int patches = labelPatches(m_labels, false, patchOf, area);
    bool anySmall = false;
    for (int a : area)
        anySmall = anySmall || a <= maxArea;
    if (!anySmall)
        return false;
    std::vector<std::uint8_t> layerOf(std::size_t(patches), 0);
    for (std::size_t i = 0; i < patchOf.size(); ++i)
        layerOf[std::size_t(patchOf[i])] = m_labels.data[i];

    // Each small patch's neighbours, from the pixel pairs across patch
    // borders (only small patches need them).
    std::vector<std::pair<int, int>> touching;
    const auto note = [&](int a, int b) {
        if (area[std::size_t(a)] <= maxArea)
            touching.emplace_back(a, b);
        if (area[std::size_t(b)] <= maxArea)
            touching.emplace_back(b, a);
    };
    for (int y = 0; y < h; ++y) {
        const int *p = patchOf.data() + std::size_t(y) * std::size_t(w);
        const int *pDown = y + 1 < h ? p + w : nullptr;
        for (int x = 0; x < w; ++x) {
            if (x + 1 < w && p[x + 1] != p[x])
                note(p[x], p[x + 1]);
            if (pDown && pDown[x] != p[x])
                note(p[x], pDown[x]);
        }
    }
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());

    // Smallest first, each small patch joins the region of its neighbour
    // nearest in colour (ties: the larger), and its region grows by it; a
    // patch whose region has meanwhile grown past the limit stays. So a
    // thin stroke split between two close colours stays a stroke, and a
    // speck takes on its surroundings' colour.
    const auto distance = [this](std::uint8_t a, std::uint8_t b) {
        const Bgr &x = m_colors[a], &y = m_colors[b];
        const int db = x.b - y.b, dg = x.g - y.g, dr = x.r - y.r;
        return db * db + dg * dg + dr * dr;
    };
    std::vector<int> region(static_cast<std::size_t>(patches));
    for (int i = 0; i < patches; ++i)
        region[std::size_t(i)] = i;
    const auto regionOf = [&region](int i) {
        while (region[std::size_t(i)] != i) {
            region[std::size_t(i)] = region[std::size_t(region[std::size_t(i)])];
            i = region[std::size_t(i)];
        }
        return i;
    };
    std::vector<int> order;
    for (int i = 0; i < patches; ++i)
        if (area[std::size_t(i)] <= maxArea)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&area](int a, int b) { return area[std::size_t(a)] < area[std::size_t(b)]; });
    bool changed = false;
    for (const int patch : order) {
        const int own = regionOf(patch);
        if (area[std::size_t(own)] > maxArea)
            continue;
        auto it = std::lower_bound(touching.begin(), touching.end(), std::make_pair(patch, -1));
        int best = -1;
        for (; it != touching.end() && it->first == patch; ++it) {
            const int other = regionOf(it->second);
            if (other == own)
                continue;
            if (best < 0) {
                best = other;
                continue;
            }
            const int d = distance(layerOf[std::size_t(own)], layerOf[std::size_t(other)]);
            const int dBest = distance(layerOf[std::size_t(own)], layerOf[std::size_t(best)]);
            if (d < dBest || (d == dBest && area[std::size_t(other)] > area[std::size_t(best)]))
                best = other;
        }
        if (best < 0)
            continue;
        region[std::size_t(own)] = best;
        area[std::size_t(best)] += area[std::size_t(own)];
        changed = changed || layerOf[std::size_t(own)] != layerOf[std::size_t(best)];
    }
    if (!changed)
        return false;
    for (std::size_t i = 0; i < patchOf.size(); ++i)
        m_labels.data[i] = layerOf[std::size_t(regionOf(patchOf[i]))];
    return true;
}

bool ColorLayers::regrowSpecks(const Picture &picture, const Mask &clustered)
{
    // The merge gave each speck the colour of one neighbour. Its pixels are
    // handed out again, one at a time, to whichever touching region is
    // nearest in colour to the pixel itself (seeded region growing), so a
    // speck on the edge between two layers splits along its own colours
    // (the anti-aliased rim of a letter goes half to the ink, half to the
    // paper). Pixels the merge left in their own layer are the seeds; every
    // released pixel joins a region it touches, so no speck comes back.
    const int w = m_labels.width, h = m_labels.height;
    const std::size_t n = m_labels.data.size();
    if (n > std::numeric_limits<std::uint32_t>::max())
        return false; // the merge's result stands
    // A released pixel keeps the layer the merge gave it below this mark.
    constexpr std::uint8_t kReleased = 0x80;
    static_assert(kMaxLayers <= kReleased, "layer indices stay below the release mark");
    std::size_t released = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (m_labels.data[i] != clustered.data[i]) {
            m_labels.data[i] |= kReleased;
            ++released;
        }
    if (released == 0)
        return false;

    // A bucket queue on the colour distance, first in first out within a
    // bucket: the result depends on the picture alone.
    struct Entry {
        std::uint32_t pixel;
        std::uint8_t layer;
    };
    std::vector<std::vector<Entry>> buckets(3 * 255 + 1);
    std::vector<std::size_t> readAt(buckets.size(), 0);
    std::size_t lowest = buckets.size();
    const std::uint8_t *pixels = picture.data.data();
    std::uint8_t *labels = m_labels.data.data();
    const auto push = [&](std::size_t pixel, std::uint8_t layer) {
        const std::uint8_t *p = pixels + 3 * pixel;
        const Bgr &c = m_colors[layer];
        const std::size_t d = std::size_t(std::abs(p[0] - c.b) + std::abs(p[1] - c.g) + std::abs(p[2] - c.r));
        buckets[d].push_back({std::uint32_t(pixel), layer});
        lowest = std::min(lowest, d);
    };
    // With offer, i hands its layer to its released neighbours; without,
    // the released i is offered its settled neighbours' layers.
    const auto visitNeighbours = [&](std::size_t i, bool offer) {
        const std::size_t x = i % std::size_t(w), y = i / std::size_t(w);
        const std::size_t around[4] = {x > 0 ? i - 1 : n, x + 1 < std::size_t(w) ? i + 1 : n,
                                       y > 0 ? i - std::size_t(w) : n, y + 1 < std::size_t(h) ? i + std::size_t(w) : n};
        for (const std::size_t j : around) {
            if (j == n)
                continue;
            if (offer && (labels[j] & kReleased))
                push(j, labels[i]);
            else if (!offer && !(labels[j] & kReleased))
                push(i, labels[j]);
        }
    };
    for (std::size_t i = 0; i < n; ++i)
        if (labels[i] & kReleased)
            visitNeighbours(i, false);
    bool changed = false;
    while (released > 0 && lowest < buckets.size()) {
        std::vector<Entry> &bucket = buckets[lowest];
        if (readAt[lowest] == bucket.size()) {
            bucket.clear();
            readAt[lowest] = 0;
            ++lowest;
            continue;
        }
        const Entry e = bucket[readAt[lowest]++];
        if (!(labels[e.pixel] & kReleased))
            continue;
        changed = changed || e.layer != (labels[e.pixel] & ~kReleased);
        labels[e.pixel] = e.layer;
        --released;
        visitNeighbours(e.pixel, true);
    }
    // Every released pixel is reached (some pixel of the picture kept its
    // layer); should one not be, it keeps the merge's.
    if (released > 0)
        for (std::size_t i = 0; i < n; ++i)
            labels[i] &= std::uint8_t(~kReleased);
    return changed;
}

void ColorLayers::computeColors(const Picture &picture)
{
    // Each layer's colour is the median, per channel, of the pixels drawn
    // in it: the colour closest to them in mean absolute difference. A
    // mean would be tinted by the specks a layer took in (6 % dark ones on
    // a light canvas); a median keeps a white background white at any
    // precision. One histogram per layer and channel.
    const std::size_t layers = m_colors.size();
    std::vector<std::array<std::uint32_t, 3 * 256>> histogram(layers);
    for (auto &h : histogram)
        h.fill(0);
    const std::uint8_t *in = picture.data.data();
    const std::uint8_t *label = m_labels.data.data();
    const std::size_t n = m_labels.data.size();
    for (std::size_t i = 0; i < n; ++i, in += 3) {
        std::uint32_t *h = histogram[label[i]].data();
        ++h[in[0]];
        ++h[256 + in[1]];
        ++h[512 + in[2]];
    }
    m_dominant = 0;
    std::uint64_t dominantCount = 0;
    for (std::size_t layer = 0; layer < layers; ++layer) {
        const std::uint32_t *h = histogram[layer].data();
        std::uint64_t count = 0;
        for (int v = 0; v < 256; ++v)
            count += h[v];
        if (count > dominantCount) {
            dominantCount = count;
            m_dominant = layer;
        }
        if (count == 0)
            continue; // emptied by the merge: never drawn
        std::uint8_t median[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) {
            // The lower median: the first value with half the pixels at or below it.
            std::uint64_t below = 0;
            int v = 0;
            while ((below += h[256 * c + v]) * 2 < count)
                ++v;
            median[c] = std::uint8_t(v);
        }
        m_colors[layer] = Bgr{median[0], median[1], median[2]};
    }
}

} // namespace itv
