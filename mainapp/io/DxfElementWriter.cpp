#include "io/DxfElementWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QLineF>
#include <QPointF>
#include <optional>
#include <vector>

#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/AciColorTable.h"
#include "io/DxfWriter.h"
#include "spline/BSpline2D.h"

namespace {

// Per-element file names: longest kept part of a name or a metadata text,
// so that the whole name stays well below the usual 255-byte limit.
constexpr int kMaxNamePart = 64;

std::optional<QPointF> pointPosition(VxGraphicsElement &element, const QUuid &id)
{
    VxGraphicsElement *e = element.getReferencedElements().value(id, nullptr);
    if (!e || e->getElementType() != VxGraphicsElement::PointType)
        return std::nullopt;
    return static_cast<VxGraphicsElementPoint *>(e)->getPosition();
}

// The positions of a polygon's or spline's points in list order; none when
// one of them is missing.
std::optional<std::vector<QPointF>> vertexPositions(VxGraphicsElementPolygon &polygon)
{
    const QList<QUuid> ids = polygon.getPointIds();
    const QHash<QUuid, VxGraphicsElement *> &references = polygon.getReferencedElements();
    std::vector<QPointF> positions;
    positions.reserve(std::size_t(ids.size()));
    for (const QUuid &id : ids) {
        const VxGraphicsElement *e = references.value(id, nullptr);
        if (!e || e->getElementType() != VxGraphicsElement::PointType)
            return std::nullopt;
        positions.push_back(static_cast<const VxGraphicsElementPoint *>(e)->getPosition());
    }
    return positions;
}

QString safeNamePart(const QString &text)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString safe = text.left(kMaxNamePart);
    for (QChar &c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || reserved.contains(c))
            c = QLatin1Char('_');
    return safe;
}

} // namespace

int DxfElementWriter::colourFor(const VxGraphicsElement &element, bool polylineOrSpline) const
{
    if (m_options.ignoreColors)
        return polylineOrSpline ? -1 : 255;
    // Alpha plays no part in the match, so the opaque value is the key.
    const QRgb rgb = element.getColor().rgb();
    auto known = m_colourIndexes.constFind(rgb);
    if (known != m_colourIndexes.cend())
        return *known;
    static const QHash<int, QColor> emptyTable;
    const int index = AciColorTable::nearestIndex(m_options.colorTable ? *m_options.colorTable : emptyTable,
                                                  QColor(rgb));
    m_colourIndexes.insert(rgb, index);
    return index;
}

DxfElementWriter::Result DxfElementWriter::write(DxfWriter &writer, VxGraphicsElement &element, bool openFirst,
                                                 const QString &path, QString *reason) const
{
    const double s = m_options.scale;
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return Result::Skipped;
    };
    const auto open = [&]() {
        if (!openFirst || writer.open(path, m_options.exportUnit))
            return true;
        if (reason)
            *reason = writer.errorString();
        return false;
    };
    const float thickness = float(element.getLineThickness()); // unscaled, scene units

    switch (element.getElementType()) {
    case VxGraphicsElement::PolygonType: {
        auto &polygon = static_cast<VxGraphicsElementPolygon &>(element);
        const auto positions = vertexPositions(polygon);
        if (!positions)
            return fail(tr("a point of the polygon is missing"));
        if (positions->empty())
            return Result::NoEntity;
        std::vector<double> xs, ys;
        xs.reserve(positions->size());
        ys.reserve(positions->size());
        for (const QPointF &p : *positions) {
            xs.push_back(p.x() * s);
            ys.push_back(-(p.y() * s));
        }
        if (!open())
            return Result::OpenFailed;
        writer.writeLwPolyline(xs, ys, 0, colourFor(element, true), !polygon.isOpen());
        return Result::Written;
    }
    case VxGraphicsElement::SplineType: {
        auto &spline = static_cast<VxGraphicsElementSpline &>(element);
        const auto positions = vertexPositions(spline);
        if (!positions)
            return fail(tr("a control point of the spline is missing"));
        const bool isOpen = spline.isOpen();
        const int count = int(positions->size());
        if (isOpen && count < 2)
            return fail(tr("an open spline needs at least two points"));
        if (!isOpen && count < 3)
            return fail(tr("a closed spline needs at least three points"));

        // Control points in the export unit, y up; a closed spline repeats
        // its first three over a uniform knot vector.
        std::vector<vx::BSpline2D::Point> controlPoints;
        controlPoints.reserve(std::size_t(count) + 3);
        for (const QPointF &p : *positions)
            controlPoints.push_back({p.x() * s, -(p.y() * s)});
        if (!isOpen)
            for (int k = 0; k < 3; ++k)
                controlPoints.push_back(controlPoints[std::size_t(k)]);
        std::string error;
        const auto curve = vx::BSpline2D::tryCreate(
            std::move(controlPoints), std::size_t(VxGraphicsElementSpline::degreeFor(count, isOpen)),
            isOpen ? vx::BSpline2D::KnotType::Clamped : vx::BSpline2D::KnotType::Opened, &error);
        if (!curve)
            return fail(QString::fromStdString(error));

        const int colour = colourFor(element, true);
        if (m_options.splineAsPolyline) {
            std::vector<double> xs, ys;
            for (const auto &p : curve->sample(m_options.splineGranularity)) {
                xs.push_back(p.x);
                ys.push_back(p.y);
            }
            if (!open())
                return Result::OpenFailed;
            writer.writeLwPolyline(xs, ys, 0, colour, !isOpen);
            return Result::Written;
        }
        if (!open())
            return Result::OpenFailed;
        writer.writeSpline(isOpen ? 0 : 1, int(curve->degree()), int(curve->knotCount()), curve->knots(),
                           int(curve->controlPointCount()), curve->controlPointCoordinates(), 0, 0, colour);
        return Result::Written;
    }
    case VxGraphicsElement::LineType: {
        auto &line = static_cast<VxGraphicsElementLine &>(element);
        const auto p1 = pointPosition(line, line.getFirstPointId());
        const auto p2 = pointPosition(line, line.getSecondPointId());
        if (!p1 || !p2)
            return fail(tr("an end point of the line is missing"));
        if (!open())
            return Result::OpenFailed;
        writer.writeLine(float(p1->x() * s), float(-(p1->y() * s)), float(p2->x() * s), float(-(p2->y() * s)),
                         thickness, 0, colourFor(element, false));
        return Result::Written;
    }
    case VxGraphicsElement::CircleType: {
        auto &circle = static_cast<VxGraphicsElementCircle &>(element);
        const auto centre = pointPosition(circle, circle.getCenterPointId());
        if (!centre)
            return fail(tr("the centre of the circle is missing"));
        if (!open())
            return Result::OpenFailed;
        writer.writeCircle(float(circle.getRadius() * s), float(centre->x() * s), float(-(centre->y() * s)),
                           thickness, 0, colourFor(element, false));
        return Result::Written;
    }
    case VxGraphicsElement::ArcType: {
        auto &arc = static_cast<VxGraphicsElementArc &>(element);
        const auto centre = pointPosition(arc, arc.getCenterPointId());
        const auto start = pointPosition(arc, arc.getStartPointId());
        const auto end = pointPosition(arc, arc.getEndPointId());
        if (!centre || !start || !end)
            return fail(tr("a point of the arc is missing"));
        // Angles as seen on the screen; with y flipped, DXF's counter-clockwise
        // run from start to end shows the same part of the circle.
        // (+ 0.0 turns the -0 that QLineF gives for a direction along +x into 0.)
        double startAngle = QLineF(*centre, *start).angle() + 0.0;
        double endAngle = QLineF(*centre, *end).angle() + 0.0;
        if (arc.isClockwise())
            std::swap(startAngle, endAngle);
        if (!open())
            return Result::OpenFailed;
        writer.writeArc(float(centre->x() * s), float(-(centre->y() * s)), float(arc.getRadius() * s),
                        float(startAngle), float(endAngle), thickness, 0, colourFor(element, false));
        return Result::Written;
    }
    default:
        return Result::NoEntity;
    }
}

QString DxfElementWriter::singleContourPath(const QString &path, int number, const QString &name,
                                            const QString &metaData)
{
    QString base = path;
    if (base.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive))
        base.chop(4);
    base += '_' + QString::number(number);
    if (!name.isEmpty())
        base += '_' + safeNamePart(name);
    if (!metaData.isEmpty())
        base += '_' + safeNamePart(metaData);
    base += QLatin1String(".dxf");

    // The added parts hold no separator; check all the same that the file
    // lands in the chosen folder.
    if (QFileInfo(base).absoluteDir() != QFileInfo(path).absoluteDir())
        return QString();
    return base;
}
