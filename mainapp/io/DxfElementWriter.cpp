#include "io/DxfElementWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QLineF>
#include <QPointF>
#include <algorithm>
#include <cmath>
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
#include "io/ExportGeometry.h"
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
    const VxElementReferences &references = polygon.getReferencedElements();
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

bool allFit(const std::vector<double> &values)
{
    return std::all_of(values.cbegin(), values.cend(), [](double v) { return ExportGeometry::fits(v); });
}

// Flag 0: the clamped form carries its closing itself; with the closed bit
// some readers add a wrap-around of their own.
constexpr int kClosedSplineFlags = 0;

struct ClampedForm {
    std::vector<double> knots;
    std::vector<double> controlPoints; // x0, y0, x1, y1, ...
};

// The curve's Bézier pieces joined as one clamped B-spline: each inner knot
// repeated degree times, the shared end points written once.
ClampedForm clampedForm(const vx::BSpline2D &curve)
{
    const std::size_t degree = curve.degree();
    const std::vector<vx::BSpline2D::BezierSegment> segments = curve.toBeziers();
    ClampedForm form;
    form.controlPoints.reserve(2 * (segments.size() * degree + 1));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto &points = segments[i].points;
        for (std::size_t k = i == 0 ? 0 : 1; k < points.size(); ++k) {
            form.controlPoints.push_back(points[k].x);
            form.controlPoints.push_back(points[k].y);
        }
    }
    // The loop closes; single-precision knots leave a gap of rounding size.
    if (form.controlPoints.size() >= 4) {
        form.controlPoints[form.controlPoints.size() - 2] = form.controlPoints[0];
        form.controlPoints[form.controlPoints.size() - 1] = form.controlPoints[1];
    }
    form.knots.assign(degree + 1, 0.0);
    for (std::size_t i = 1; i < segments.size(); ++i)
        form.knots.insert(form.knots.end(), degree, double(i) / double(segments.size()));
    form.knots.insert(form.knots.end(), degree + 1, 1.0);
    return form;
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

    switch (element.getElementType()) {
    case VxGraphicsElement::PolygonType:
    case VxGraphicsElement::SplineType:
    case VxGraphicsElement::LineType:
    case VxGraphicsElement::CircleType:
    case VxGraphicsElement::ArcType: {
        // Missing points, too few of them, a radius not above zero, or a
        // coordinate beyond the range every export keeps to.
        const QString problem = ExportGeometry::problem(element, {s, -s, 0.0, false});
        if (!problem.isEmpty())
            return fail(problem);
        break;
    }
    default:
        return Result::NoEntity;
    }

    switch (element.getElementType()) {
    case VxGraphicsElement::PolygonType: {
        auto &polygon = static_cast<VxGraphicsElementPolygon &>(element);
        const auto positions = vertexPositions(polygon);
        if (!positions || positions->empty())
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
            return Result::NoEntity;
        const bool isOpen = spline.isOpen();
        const int count = int(positions->size());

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

        // The curve stays within its control points; what is computed from
        // them is checked all the same.
        const int colour = colourFor(element, true);
        if (m_options.splineAsPolyline) {
            std::vector<double> xs, ys;
            for (const auto &p : curve->sample(m_options.splineGranularity)) {
                xs.push_back(p.x);
                ys.push_back(p.y);
            }
            if (!allFit(xs) || !allFit(ys))
                return fail(ExportGeometry::beyondRangeReason());
            if (!open())
                return Result::OpenFailed;
            writer.writeLwPolyline(xs, ys, 0, colour, !isOpen);
            return Result::Written;
        }
        if (isOpen) {
            if (!open())
                return Result::OpenFailed;
            writer.writeSpline(0, int(curve->degree()), int(curve->knotCount()), curve->knots(),
                               int(curve->controlPointCount()), curve->controlPointCoordinates(), 0, 0, colour);
            return Result::Written;
        }
        // A closed spline goes out as the clamped curve of its Bézier
        // pieces: the same shape, but without the periodic form that
        // readers wrap around in different ways.
        const ClampedForm clamped = clampedForm(*curve);
        if (!allFit(clamped.controlPoints))
            return fail(ExportGeometry::beyondRangeReason());
        if (!open())
            return Result::OpenFailed;
        writer.writeSpline(kClosedSplineFlags, int(curve->degree()), int(clamped.knots.size()), clamped.knots,
                           int(clamped.controlPoints.size() / 2), clamped.controlPoints, 0, 0, colour);
        return Result::Written;
    }
    case VxGraphicsElement::LineType: {
        auto &line = static_cast<VxGraphicsElementLine &>(element);
        const auto p1 = pointPosition(line, line.getFirstPointId());
        const auto p2 = pointPosition(line, line.getSecondPointId());
        if (!p1 || !p2)
            return Result::NoEntity;
        if (!open())
            return Result::OpenFailed;
        writer.writeLine(float(p1->x() * s), float(-(p1->y() * s)), float(p2->x() * s), float(-(p2->y() * s)), 0,
                         colourFor(element, false));
        return Result::Written;
    }
    case VxGraphicsElement::CircleType: {
        auto &circle = static_cast<VxGraphicsElementCircle &>(element);
        const auto centre = pointPosition(circle, circle.getCenterPointId());
        if (!centre)
            return Result::NoEntity;
        if (!open())
            return Result::OpenFailed;
        writer.writeCircle(float(circle.getRadius() * s), float(centre->x() * s), float(-(centre->y() * s)), 0,
                           colourFor(element, false));
        return Result::Written;
    }
    case VxGraphicsElement::ArcType: {
        auto &arc = static_cast<VxGraphicsElementArc &>(element);
        const auto centre = pointPosition(arc, arc.getCenterPointId());
        const auto start = pointPosition(arc, arc.getStartPointId());
        const auto end = pointPosition(arc, arc.getEndPointId());
        if (!centre || !start || !end)
            return Result::NoEntity;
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
                        float(startAngle), float(endAngle), 0, colourFor(element, false));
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
