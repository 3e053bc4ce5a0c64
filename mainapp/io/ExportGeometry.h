#pragma once
// What every writer checks before an element goes into a file: its points
// are all there, it has the points its kind needs, a circle or arc has a
// radius above zero, and every coordinate it puts into the file is a finite
// number within one range shared by the DXF, G-code and SVG writers. An
// element that fails is left out of the file and named in the export report
// with the reason given here, the same way in every format. Knows elements,
// not files.

#include <QCoreApplication>
#include <QString>
#include <cmath>

class VxGraphicsElement;

class ExportGeometry {
    Q_DECLARE_TR_FUNCTIONS(ExportGeometry)
public:
    // Largest coordinate, in the file's own unit, that any export writes.
    // Beyond it readers break in different ways: G-code lines grow past
    // what LinuxCNC reads, an SVG canvas past int, CAD programs lose the
    // drawing. 1e9 keeps a G-code move under 50 characters and the widest
    // SVG canvas (2e9 units and a pen) within int.
    static constexpr double kCoordinateLimit = 1e9;

    static bool fits(double value) { return std::isfinite(value) && std::fabs(value) <= kCoordinateLimit; }

    // Scene point (x, y) in the file: (scale * x, yScale * y + yOffset).
    struct Mapping {
        double scale = 1.0;
        double yScale = 1.0;
        double yOffset = 0.0;
        // The file draws the element's line: its half width (taken whole,
        // for caps and joins) reaches beyond the points.
        bool withStroke = false;
    };

    // Why element cannot be written under mapping; empty when it can. A
    // polygon without any point is no fault (the writers write nothing for
    // it); bare points and mask elements are checked for their coordinates
    // only.
    static QString problem(VxGraphicsElement &element, const Mapping &mapping);

    static QString beyondRangeReason();
};
