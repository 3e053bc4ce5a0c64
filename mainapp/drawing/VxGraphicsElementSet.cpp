#include "drawing/VxGraphicsElementSet.h"

#include "drawing/VxGraphicsElement.h"

#include <utility>

namespace vx {

VxGraphicsElementSet cloneElementSet(const VxGraphicsElementSet &set)
{
    VxGraphicsElementSet copy;
    copy.reserve(set.size());
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        if (it.value())
            copy.insert(it.key(), it.value()->clone());

    for (VxGraphicsElement *clone : qAsConst(copy)) {
        VxElementReferences &references = clone->getReferencedElements();
        for (auto ref = references.begin(); ref != references.end(); ++ref)
            ref.value() = copy.value(ref.key(), nullptr);
    }
    return copy;
}

void deleteElementSet(VxGraphicsElementSet &set)
{
    // Links between members need no undoing: drop them first, so that each
    // element tells only the elements outside the set that it is connected
    // with (and polygons skip their vertex-list updates).
    for (VxGraphicsElement *e : qAsConst(set)) {
        if (!e)
            continue;
        VxElementReferences &references = e->getReferencedElements();
        for (auto ref = references.begin(); ref != references.end();) {
            if (!ref.value() || set.value(ref.key(), nullptr) == ref.value())
                ref = references.erase(ref);
            else
                ++ref;
        }
    }
    const VxGraphicsElementSet doomed = std::exchange(set, VxGraphicsElementSet());
    qDeleteAll(doomed);
}

} // namespace vx
