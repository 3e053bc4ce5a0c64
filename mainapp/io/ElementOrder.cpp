/*
 * Copies the non-null entries of the hash into (identifier, element) pairs, sorts them by
 * identifier and returns the elements in that order.
 */
#include "io/ElementOrder.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vx {

QList<VxGraphicsElement *> elementsInIdOrder(const VxGraphicsElementSet &set)
{
    std::vector<std::pair<QUuid, VxGraphicsElement *>> entries;
    entries.reserve(std::size_t(set.size()));
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        if (it.value())
            entries.emplace_back(it.key(), it.value());
    // Keys of a hash are distinct, so no two pairs compare equal and the unstable sort still gives
    // a single order.
    std::sort(entries.begin(), entries.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });

    QList<VxGraphicsElement *> ordered;
    ordered.reserve(int(entries.size()));
    for (const auto &entry : entries)
        ordered << entry.second;
    return ordered;
}

} // namespace vx
