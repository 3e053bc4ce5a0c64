/*
 * allocatePixels and releasePixels back the uninitialised pixel buffers: small ones come from
 * malloc, large ones from aligned_alloc on 2 MiB boundaries with huge-page advice, and both kinds
 * are released with free. labelPatches finds connected patches with a union-find over provisional
 * ids. One raster pass assigns ids and records which ones meet, a pass over the ids numbers each
 * root densely, and a last pass rewrites every pixel and counts the areas.
 */
#include "Raster.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace itv {
namespace {

// 2 MiB: the threshold for the aligned path and its alignment.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

int findRoot(std::vector<int> &parent, int i)
{
    while (parent[std::size_t(i)] != i) {
        // Path halving: each visited id is pointed at its grandparent, which shortens later
        // searches.
        parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
        i = parent[std::size_t(i)];
    }
    return i;
}

void join(std::vector<int> &parent, int a, int b)
{
    a = findRoot(parent, a);
    b = findRoot(parent, b);
    // The larger root is hung under the smaller, so each set's root is its smallest id; the dense
    // numbering in labelPatches relies on this.
    if (a != b)
        parent[std::size_t(a < b ? b : a)] = a < b ? a : b;
}

} // namespace

void *allocatePixels(std::size_t bytes)
{
    if (bytes < kHugePage) {
        // Asks for at least one byte, since malloc(0) may return null and would be taken for a
        // failure.
        if (void *p = std::malloc(bytes ? bytes : 1))
            return p;
        throw std::bad_alloc();
    }
    // Rounded up to whole 2 MiB pages, as aligned_alloc expects: 3 MiB becomes 4 MiB.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *p = std::aligned_alloc(kHugePage, rounded);
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, rounded, MADV_HUGEPAGE); // only advice: no harm where refused
#endif
    return p;
}

// Both allocation paths are released with free, so the size is not needed.
void releasePixels(void *pixels, std::size_t) { std::free(pixels); }

int labelPatches(const Mask &values, bool eightConnected, PatchIds &patchOf, std::vector<int> &area)
{
    const int w = values.width, h = values.height;
    patchOf.resize(std::size_t(w) * std::size_t(h)); // every entry is written below
    std::vector<int> parent;
    // First pass: provisional ids from the left and upper neighbours.
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *v = values.row(y);
        const std::uint8_t *vUp = y > 0 ? values.row(y - 1) : nullptr;
        int *p = patchOf.data() + std::size_t(y) * std::size_t(w);
        const int *pUp = y > 0 ? p - w : nullptr;
        for (int x = 0; x < w; ++x) {
            int id = -1;
            // Takes the first equal neighbour's id and joins any other equal neighbour's differing
            // id with it.
            const auto take = [&](int other) {
                if (id < 0)
                    id = other;
                else if (other != id)
                    join(parent, id, other);
            };
            if (x > 0 && v[x - 1] == v[x])
                take(p[x - 1]);
            if (vUp) {
                if (vUp[x] == v[x])
                    take(pUp[x]);
                if (eightConnected) {
                    if (x > 0 && vUp[x - 1] == v[x])
                        take(pUp[x - 1]);
                    if (x + 1 < w && vUp[x + 1] == v[x])
                        take(pUp[x + 1]);
                }
            }
            // No equal neighbour so far: a new provisional id that is its own root.
            if (id < 0) {
                id = int(parent.size());
                parent.push_back(id);
            }
            p[x] = id;
        }
    }
    // Dense ids, then areas.
    std::vector<int> dense(parent.size());
    int patches = 0;
    for (std::size_t i = 0; i < parent.size(); ++i) {
        const int root = findRoot(parent, int(i));
        // Ids are visited in increasing order and each root is the smallest in its set, so
        // dense[root] is already set when a later id reaches it; parents 0,0,2,2 give dense
        // 0,0,1,1.
        dense[i] = root == int(i) ? patches++ : dense[std::size_t(root)];
    }
    area.assign(std::size_t(patches), 0);
    for (int &p : patchOf) {
        p = dense[std::size_t(p)];
        ++area[std::size_t(p)];
    }
    return patches;
}

} // namespace itv
