#include "drawing/ElementIds.h"

#include <QRandomGenerator>

namespace vx {
namespace {

// Seeded with 256 bits of the system's randomness: identifiers from
// different threads and runs are as unlikely to meet as system ones.
void seedFromSystem(QRandomGenerator &generator)
{
    quint32 seed[8];
    QRandomGenerator::system()->fillRange(seed);
    generator = QRandomGenerator(seed, 8);
}

QRandomGenerator &threadGenerator()
{
    thread_local QRandomGenerator generator = [] {
        QRandomGenerator fresh;
        seedFromSystem(fresh);
        return fresh;
    }();
    return generator;
}

} // namespace

QUuid createElementId()
{
    quint32 bits[4];
    threadGenerator().fillRange(bits);
    QUuid id(bits[0], static_cast<ushort>(bits[1] >> 16), static_cast<ushort>(bits[1]),
             static_cast<uchar>(bits[2] >> 24), static_cast<uchar>(bits[2] >> 16), static_cast<uchar>(bits[2] >> 8),
             static_cast<uchar>(bits[2]), static_cast<uchar>(bits[3] >> 24), static_cast<uchar>(bits[3] >> 16),
             static_cast<uchar>(bits[3] >> 8), static_cast<uchar>(bits[3]));
    // The version and variant fields of a random UUID (RFC 4122, 4.4).
    id.data3 = static_cast<ushort>((id.data3 & 0x0FFF) | 0x4000);
    id.data4[0] = static_cast<uchar>((id.data4[0] & 0x3F) | 0x80);
    return id;
}

void seedElementIds(quint32 seed) { threadGenerator().seed(seed); }

void randomElementIds() { seedFromSystem(threadGenerator()); }

} // namespace vx
