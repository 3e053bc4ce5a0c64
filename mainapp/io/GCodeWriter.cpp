#include "io/GCodeWriter.h"

#include <QDebug>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "io/ElementOrder.h"
#include "io/ExportGeometry.h"
#include "io/ExportReport.h"
#include "drawing/SaveTarget.h"

namespace {

// Positions of a polygon's points in list order; none when one is missing.
std::optional<std::vector<QPointF>> polygonPositions(VxGraphicsElement *element)
{
    auto *polygon = static_cast<VxGraphicsElementPolygon *>(element);
    const VxElementReferences &references = polygon->getReferencedElements();
    const QList<QUuid> ids = polygon->getPointIds();
    std::vector<QPointF> positions;
    positions.reserve(std::size_t(ids.size()));
    for (const QUuid &id : ids) {
        VxGraphicsElement *e = references.value(id, nullptr);
        if (!e || e->getElementType() != VxGraphicsElement::PointType)
            return std::nullopt;
        positions.push_back(static_cast<VxGraphicsElementPoint *>(e)->getPosition());
    }
    return positions;
}

struct Entry {
    double leftX;
    VxGraphicsElement *polygon;
    std::vector<QPointF> positions;
};

// The writable polygons with their positions, sorted by the x of their
// left-most point; with a report, what cannot be written is named there.
std::vector<Entry> writablePolygons(const VxGraphicsElementSet &set, ExportReport *report)
{
    std::vector<Entry> entries;
    for (VxGraphicsElement *e : vx::elementsInIdOrder(set)) {
        if (!e->isVisible())
            continue;
        switch (e->getElementType()) {
        case VxGraphicsElement::PolygonType: {
            auto positions = polygonPositions(e);
            if (!positions) {
                if (report)
                    report->addSkippedElement(*e, ExportGeometry::problem(*e, {}));
            } else if (positions->empty()) {
                if (report)
                    qInfo().noquote() << "G-code export: polygon without points left out" << e->getId().toString();
            } else {
                double leftX = positions->front().x();
                for (const QPointF &p : *positions)
                    if (p.x() < leftX)
                        leftX = p.x();
                entries.push_back({leftX, e, std::move(*positions)});
            }
            break;
        }
        case VxGraphicsElement::PointType:
        case VxGraphicsElement::MaskPointType:
        case VxGraphicsElement::MaskPolygonType:
            break; // not part of the drawing's outline
        default:
            if (report)
                report->addSkippedElement(*e, GCodeWriter::tr("G-code files hold polygons only"));
            break;
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.leftX < b.leftX; });
    return entries;
}

void appendMove(std::string &out, double x, double y)
{
    out += "G1 X";
    GCodeWriter::appendNumber(out, x);
    out += "  Y";
    GCodeWriter::appendNumber(out, y);
    out += '\n';
}

} // namespace

void GCodeWriter::appendNumber(std::string &out, double value)
{
    // Fixed notation of the largest double takes 309 digits before the point.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    char *end = result.ptr;
    if (result.ec != std::errc()) { // cannot happen for finite values
        out += '0';
        return;
    }
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    if (end - text == 2 && text[0] == '-' && text[1] == '0') { // -0 and what rounds to it
        out += '0';
        return;
    }
    out.append(text, end);
}

QList<VxGraphicsElement *> GCodeWriter::sortPolygons(const VxGraphicsElementSet &set)
{
    QList<VxGraphicsElement *> result;
    for (const Entry &entry : writablePolygons(set, nullptr))
        result << entry.polygon;
    return result;
}

bool GCodeWriter::write(const QString &path, const VxGraphicsElementSet &set, double scale, int zeroOffsetY,
                        ExportReport &report)
{
    // What the file cannot hold is reported, never dropped unseen.
    const std::vector<Entry> entries = writablePolygons(set, &report);

    vx::TargetSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report.addFailedFile(path, file.errorString());
        return false;
    }

    std::string out;
    out += "G21 ; millimeters\n"
           "G90 ; absolute coordinate\n"
           "G17 ; XY plane\n"
           "G94 ; units per minute feed rate mode\n"
           "\n"
           "\n"
           "; Go to zero location\n"
           "F10000\n";

    const double h = zeroOffsetY;
    for (const Entry &entry : entries) {
        // A single point, or a coordinate beyond the range every export
        // keeps to (a move of hundreds of digits is more than LinuxCNC reads).
        const QString problem = ExportGeometry::problem(*entry.polygon, {scale, -scale, h, false});
        if (!problem.isEmpty()) {
            report.addSkippedElement(*entry.polygon, problem);
            continue;
        }
        out += "; Create polygon element\n";
        for (const QPointF &p : entry.positions)
            appendMove(out, scale * p.x(), h - scale * p.y());
        // Back to the first point, also for an open polygon: a closed cut.
        const QPointF &first = entry.positions.front();
        appendMove(out, scale * first.x(), h - scale * first.y());
        out += '\n';
    }
    out += "G0 X574 Y400\n"
           "M02\n";

    if (file.write(out.data(), qint64(out.size())) != qint64(out.size()) || !file.commit()) {
        report.addFailedFile(path, file.errorString());
        return false;
    }
    report.addWrittenFile(path);
    return report.isSuccess();
}
