#pragma once
// The tracer's own picture buffers: packed rows of 8-bit pixels with no
// library behind them, so that the program starts with libc, libpng,
// libjpeg and libpotrace alone (OpenCV's core pulls in two dozen libraries
// whose loading cost more than tracing a small picture). Also the labelling
// of patches (connected pixels of equal value) that colour layers and the
// speckle filter share.

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace itv {

// Whole-picture buffers in 2 MB pages where the system offers them: each
// fresh 4 kB page costs a fault, which for a few megabytes of pixels took
// longer than the tracing.
void *allocatePixels(std::size_t bytes);
void releasePixels(void *pixels, std::size_t bytes);

// Leaves new pixels unset: every buffer is written whole right after, and
// zeroing it first would be one more pass over fresh pages.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(allocatePixels(n * sizeof(T))); }
    void deallocate(T *p, std::size_t n) { releasePixels(p, n * sizeof(T)); }
    template <typename U> void construct(U *p) { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

// channels: 3 (blue, green, red) or 1 (grey, a mask, layer indices).
// Every fresh page costs a fault, so grey stays grey.
struct Raster {
    int width = 0;
    int height = 0;
    int channels = 1;
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> data;

    Raster() = default;
    Raster(int w, int h, int c = 1) : width(w), height(h), channels(c), data(std::size_t(w) * std::size_t(h) * std::size_t(c)) {}
    bool empty() const { return data.empty(); }
    std::size_t stride() const { return std::size_t(width) * std::size_t(channels); }
    std::uint8_t *row(int y) { return data.data() + std::size_t(y) * stride(); }
    const std::uint8_t *row(int y) const { return data.data() + std::size_t(y) * stride(); }
};

using Picture = Raster; // 3 or 1 channels
using Mask = Raster;    // 1 channel

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
};

// Grey of a colour pixel: BT.601 weights in 14-bit fixed point. The one
// formula for the dark pixels of black-and-white mode, wherever the
// picture is made grey.
inline std::uint8_t greyOf(unsigned b, unsigned g, unsigned r)
{
    return std::uint8_t((b * 1868u + g * 9617u + r * 4899u + 8192u) >> 14);
}

// Patches of a value raster: pixels of equal value joined through their
// four (or eight) neighbours. patchOf gets each pixel's patch, area each
// patch's pixel count; returns the number of patches.
using PatchIds = std::vector<int, UninitialisedAllocator<int>>;
int labelPatches(const Mask &values, bool eightConnected, PatchIds &patchOf, std::vector<int> &area);

} // namespace itv
