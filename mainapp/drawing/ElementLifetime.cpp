#include "drawing/ElementLifetime.h"

#include <QRandomGenerator>
#include <utility>
#include <vector>

#include "drawing/VxGraphicsElement.h"

namespace vx {

QUuid createElementId()
{
    // Seeded with 256 bits of the system's randomness: identifiers from
    // different threads and runs are as unlikely to meet as system ones.
    thread_local QRandomGenerator generator = [] {
        quint32 seed[8];
        QRandomGenerator::system()->fillRange(seed);
        return QRandomGenerator(seed, 8);
    }();
    quint32 bits[4];
    generator.fillRange(bits);
    QUuid id(bits[0], static_cast<ushort>(bits[1] >> 16), static_cast<ushort>(bits[1]),
             static_cast<uchar>(bits[2] >> 24), static_cast<uchar>(bits[2] >> 16), static_cast<uchar>(bits[2] >> 8),
             static_cast<uchar>(bits[2]), static_cast<uchar>(bits[3] >> 24), static_cast<uchar>(bits[3] >> 16),
             static_cast<uchar>(bits[3] >> 8), static_cast<uchar>(bits[3]));
    // The version and variant fields of a random UUID (RFC 4122, 4.4).
    id.data3 = static_cast<ushort>((id.data3 & 0x0FFF) | 0x4000);
    id.data4[0] = static_cast<uchar>((id.data4[0] & 0x3F) | 0x80);
    return id;
}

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
