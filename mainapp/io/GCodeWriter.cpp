#include "io/GCodeWriter.h"

#include <QDebug>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <optional>

#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "io/ElementOrder.h"
#include "io/ExportReport.h"

namespace {

// Positions of a polygon's points in list order; none when one is missing.
std::optional<QList<QPointF>> polygonPositions(VxGraphicsElement *element)
{
    auto *polygon = static_cast<VxGraphicsElementPolygon *>(element);
    QHash<QUuid, VxGraphicsElement *> &references = polygon->getReferencedElements();
    QList<QPointF> positions;
    for (const QUuid &id : polygon->getPointIds()) {
        VxGraphicsElement *e = references.value(id, nullptr);
        if (!e || e->getElementType() != VxGraphicsElement::PointType)
            return std::nullopt;
        positions << static_cast<VxGraphicsElementPoint *>(e)->getPosition();
    }
    return positions;
}

bool isWritablePolygon(VxGraphicsElement *e)
{
    if (!e || !e->isVisible() || e->getElementType() != VxGraphicsElement::PolygonType)
        return false;
    const auto positions = polygonPositions(e);
    return positions && !positions->isEmpty();
}

} // namespace

QList<VxGraphicsElement *> GCodeWriter::sortPolygons(const VxGraphicsElementSet &set)
{
    struct Entry {
        double leftX;
        VxGraphicsElement *polygon;
    };
    std::vector<Entry> entries;
    for (VxGraphicsElement *e : vx::elementsInIdOrder(set)) {
        if (!isWritablePolygon(e))
            continue;
        const QList<QPointF> positions = *polygonPositions(e);
        double leftX = positions.first().x();
        for (const QPointF &p : positions)
            if (p.x() < leftX)
                leftX = p.x();
        entries.push_back({leftX, e});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.leftX < b.leftX; });

    QList<VxGraphicsElement *> result;
    result.reserve(int(entries.size()));
    for (const Entry &entry : entries)
        result << entry.polygon;
    return result;
}

bool GCodeWriter::write(const QString &path, const VxGraphicsElementSet &set, double scale, int zeroOffsetY,
                        ExportReport &report)
{
    // What the file cannot hold is reported, never dropped unseen.
    for (VxGraphicsElement *e : vx::elementsInIdOrder(set)) {
        if (!e || !e->isVisible())
            continue;
        switch (e->getElementType()) {
        case VxGraphicsElement::PolygonType:
            if (!polygonPositions(e))
                report.addSkippedElement(*e, tr("a point of the polygon is missing"));
            else if (polygonPositions(e)->isEmpty())
                qInfo().noquote() << "G-code export: polygon without points left out" << e->getId().toString();
            break;
        case VxGraphicsElement::PointType:
        case VxGraphicsElement::MaskPointType:
        case VxGraphicsElement::MaskPolygonType:
            break; // not part of the drawing's outline
        default:
            report.addSkippedElement(*e, tr("G-code files hold polygons only"));
            break;
        }
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report.addFailedFile(path, file.errorString());
        return false;
    }

    QTextStream out(&file);
    out << "G21 ; millimeters\n"
        << "G90 ; absolute coordinate\n"
        << "G17 ; XY plane\n"
        << "G94 ; units per minute feed rate mode\n"
        << "\n"
        << "\n"
        << "; Go to zero location\n"
        << "F10000\n";

    const double h = zeroOffsetY;
    for (VxGraphicsElement *polygon : sortPolygons(set)) {
        const QList<QPointF> positions = *polygonPositions(polygon);
        out << "; Create polygon element\n";
        for (const QPointF &p : positions)
            out << "G1 X" << scale * p.x() << "  Y" << h - scale * p.y() << '\n';
        // Back to the first point, also for an open polygon: a closed cut.
        const QPointF &first = positions.first();
        out << "G1 X" << scale * first.x() << "  Y" << h - scale * first.y() << '\n';
        out << '\n';
    }
    out << "G0 X574 Y400\n"
        << "M02\n";

    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        report.addFailedFile(path, file.errorString());
        return false;
    }
    report.addWrittenFile(path);
    return report.isSuccess();
}
