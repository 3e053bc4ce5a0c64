#pragma once
// The G-code file of a drawing: every visible polygon as a closed run of
// straight feed moves (G1), polygons from left to right by their left-most
// point, each written once. Scene points (y down) become X = s*x and
// Y = H - s*y. Numbers are in fixed notation with at most four decimals
// (G-code has no exponent form). The file replaces the target only when
// complete. Knows elements, not the operator's properties; other element
// kinds, and polygons that ExportGeometry refuses (a single point, a
// coordinate beyond the exports' range), are reported as left out.

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <string>

#include "drawing/VxGraphicsElementSet.h"

class ExportReport;

class GCodeWriter {
    Q_DECLARE_TR_FUNCTIONS(GCodeWriter)
public:
    // The visible polygons (type 3) that have points, all of them present,
    // each once, sorted by the x of their left-most point (the first of
    // equally left points); equal x keeps identifier order.
    static QList<VxGraphicsElement *> sortPolygons(const VxGraphicsElementSet &set);

    // Writes path; scale is s (millimetres per scene unit when the export
    // unit is a length), zeroOffsetY is H. False when the file could not be
    // written or an element was left out (both go to report).
    static bool write(const QString &path, const VxGraphicsElementSet &set, double scale, int zeroOffsetY,
                      ExportReport &report);

    // A coordinate as the file holds it: fixed notation, at most four
    // decimals, no trailing zeros or point, and 0 for a negative zero.
    static void appendNumber(std::string &out, double value);
};
