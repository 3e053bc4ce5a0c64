#include "drawing/ElementLifetime.h"

#include <utility>
#include <vector>

#include "drawing/VxGraphicsElement.h"

namespace vx {

void deleteElementSetShapesFirst(VxGraphicsElementSet &set)
{
    const VxGraphicsElementSet doomed = std::exchange(set, VxGraphicsElementSet());
    // A point deleted before its polygon would make the polygon search its
    // vertex list; a polygon deleted first only empties the points' hashes.
    std::vector<VxGraphicsElement *> points;
    points.reserve(static_cast<std::size_t>(doomed.size()));
    for (VxGraphicsElement *e : doomed) {
        if (!e)
            continue;
        if (e->getElementType() == VxGraphicsElement::PointType)
            points.push_back(e);
        else
            delete e;
    }
    for (VxGraphicsElement *point : points)
        delete point;
}

} // namespace vx
