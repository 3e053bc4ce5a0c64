#pragma once
// The AutoCAD Color Index palette (256 entries, index -> RGB) that DXF
// colour groups (62) refer to, and the nearest-index lookup the DXF export
// uses for an element's colour. Plain data and functions; knows nothing of
// elements or files.

#include <QColor>
#include <QHash>

class AciColorTable {
public:
    static constexpr int kSize = 256;

    // The 256 opaque entries, keys 0 to 255.
    static QHash<int, QColor> build();

    // The key whose colour is nearest to color (sum of squared blue, green
    // and red differences); the lowest index wins a tie, alpha is ignored.
    // 255 for an empty table.
    static int nearestIndex(const QHash<int, QColor> &table, const QColor &color);
};
