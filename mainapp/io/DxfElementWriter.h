#pragma once
// Maps one vector element to one DXF entity of a DxfWriter: polygons to
// LWPOLYLINE, splines to SPLINE (or a sampled LWPOLYLINE), lines, circles
// and arcs to LINE, CIRCLE and ARC. Scene points (y down) become
// (x*s, -(y*s)) in the export unit; colours become colour indexes. A
// closed spline is written as the clamped spline of its Bézier pieces, the
// one form that every reader draws as the program does. The whole entity is
// computed before anything is written, so an element that cannot be written
// (ExportGeometry: a missing point, too few points, a radius not above zero,
// a coordinate beyond the exports' range) leaves no trace in the file. Knows
// elements and the writer, not the operator's properties or the file names
// it chooses.

#include <QColor>
#include <QHash>
#include <QString>

class DxfWriter;
class VxGraphicsElement;

class DxfElementWriter {
public:
    struct Options {
        double scale = 1.0; // export unit per scene unit
        int exportUnit = 0;
        bool ignoreColors = false;
        bool splineAsPolyline = false;
        int splineGranularity = 1; // samples per control point
        const QHash<int, QColor> *colorTable = nullptr;
    };

    enum class Result {
        Written,    // one entity written
        NoEntity,   // nothing to write: points, mask elements, empty polygons
        Skipped,    // cannot be written; reason tells why
        OpenFailed, // openFirst: the file could not be opened; reason tells why
    };

    // One writer serves a whole export: it keeps the colour indexes it found.
    explicit DxfElementWriter(const Options &options) : m_options(options) {}

    // Writes element into writer; with openFirst, opens the writer on path
    // just before the entity (and not at all when there is none).
    Result write(DxfWriter &writer, VxGraphicsElement &element, bool openFirst, const QString &path,
                 QString *reason) const;

    // The file name of the n-th element of a per-element export: path
    // without its own ".dxf" suffix (any case), then "_n", "_name" and
    // "_metaData" when not empty, then ".dxf". Name and metadata are reduced
    // to characters that keep the file in path's folder. Empty when the
    // result would still leave that folder.
    static QString singleContourPath(const QString &path, int number, const QString &name, const QString &metaData);

private:
    int colourFor(const VxGraphicsElement &element, bool polylineOrSpline) const;

    Options m_options;
    // Colour index per RGB value met so far: a drawing has few colours.
    mutable QHash<QRgb, int> m_colourIndexes;
};
