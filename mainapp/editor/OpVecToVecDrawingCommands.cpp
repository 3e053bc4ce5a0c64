/*
 * Works on the currentElements map by looking up ids from selectedElementIds and from the per-kind
 * selection sets. A kind change or an edited outline builds a new element and discards the old
 * one; only chamfer and fillet rewire existing lines in place. The anonymous helpers resolve point
 * ids to point elements, find two-line corners and take a revision snapshot of the working set.
 * The member helpers add fresh points, drop an element together with its back-references, rebuild
 * an outline of the same kind, and ask for a length in export units that they convert to scene
 * units. The corner commands gather their targets, ask for the length only once targets exist,
 * make the cuts, and then pass their counts to finishCornerCommand, which either only reports or
 * publishes the working set.
 */
#include "editor/OpVecToVecDrawing.h"

// Commands on the selection: kind transforms, offset, chamfer, fillet and
// spline radius (the clipboard and rotate, scale and mirror have files of
// their own). Each one checks that the selection fits, edits the working set
// and ends in one publication (one undo step); one that finds nothing to do
// says why in the status message and changes nothing. Elements leave the working set
// through discardElement: items of the last redraw may still point at them.

#include <QHash>
#include <QPair>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "drawing/ModelScaleFactor.h"
#include "drawing/UserDialogs.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "editor/DrawingGeometry.h"
#include "editor/OffsetWithProgress.h"
#include "editor/ViewOffsetSettingsDialog.h"

namespace geo = vx::geometry;

namespace {

// Splines are cast to VxGraphicsElementPolygon throughout this file, so both kinds count as
// outlines here; null counts as no outline.
bool isOutline(const VxGraphicsElement *e)
{
    return e && (e->getElementType() == VxGraphicsElement::PolygonType ||
                 e->getElementType() == VxGraphicsElement::SplineType);
}

// Null or any element of another kind gives null, so a map lookup can go straight into this call
// and only one pointer needs testing.
VxGraphicsElementPoint *asPoint(VxGraphicsElement *e)
{
    return e && e->getElementType() == VxGraphicsElement::PointType ? static_cast<VxGraphicsElementPoint *>(e)
                                                                      : nullptr;
}

// The point elements of an outline in list order; missing ones left out.
QList<VxGraphicsElementPoint *> outlinePoints(const VxGraphicsElementPolygon *shape, const VxGraphicsElementSet &set)
{
    // Ids that resolve to nothing or to a non-point are skipped, so the result can be shorter than
    // getPointIds, and its indices need not match the id list.
    QList<VxGraphicsElementPoint *> points;
    const QList<QUuid> ids = shape->getPointIds();
    points.reserve(ids.size());
    for (const QUuid &id : ids)
        if (VxGraphicsElementPoint *p = asPoint(set.value(id, nullptr)))
            points.append(p);
    return points;
}

QVector<QPointF> positionsOf(const QList<VxGraphicsElementPoint *> &points)
{
    // The result has the same order and length as points, so an index into one is an index into
    // the other.
    QVector<QPointF> positions;
    positions.reserve(points.size());
    for (const VxGraphicsElementPoint *p : points)
        positions.append(p->getPosition());
    return positions;
}

// The two lines that meet at a point and nothing else, or false.
bool twoLinesAt(VxGraphicsElement *point, VxGraphicsElementLine **line1, VxGraphicsElementLine **line2)
{
    const VxElementReferences &users = point->getReferencedElements();
    // Exactly two referencing entries are required: a point also used by a polygon, an arc or a
    // third line is no corner.
    if (users.size() != 2)
        return false;
    // With size two, begin and its successor are the only entries; their order in the map decides
    // which becomes line1.
    VxGraphicsElement *first = users.begin().value();
    VxGraphicsElement *last = std::next(users.begin()).value();
    if (!first || !last || first->getElementType() != VxGraphicsElement::LineType ||
        last->getElementType() != VxGraphicsElement::LineType)
        return false;
    *line1 = static_cast<VxGraphicsElementLine *>(first);
    *line2 = static_cast<VxGraphicsElementLine *>(last);
    return true;
}

QUuid otherEnd(const VxGraphicsElementLine *line, const QUuid &pointId)
{
    // If pointId is neither end, the first point id comes back.
    return line->getFirstPointId() == pointId ? line->getSecondPointId() : line->getFirstPointId();
}

// A point where exactly two lines meet, with the positions of the corner and
// of both lines' far ends.
struct LineCorner {
    VxGraphicsElementLine *line1 = nullptr;
    VxGraphicsElementLine *line2 = nullptr;
    // Plain copies taken when the corner is found; moving the points later does not update them.
    QPointF corner;
    QPointF end1;
    QPointF end2;
};

// False when corner is no such point or a far end is missing from set.
bool lineCornerAt(VxGraphicsElement *corner, const VxGraphicsElementSet &set, LineCorner *at)
{
    // On a later failure line1 and line2 may already be filled in, so at only means something when
    // true is returned.
    if (!twoLinesAt(corner, &at->line1, &at->line2))
        return false;
    const VxGraphicsElementPoint *end1 = asPoint(set.value(otherEnd(at->line1, corner->getId()), nullptr));
    const VxGraphicsElementPoint *end2 = asPoint(set.value(otherEnd(at->line2, corner->getId()), nullptr));
    if (!end1 || !end2)
        return false;
    // The static_cast relies on corner being a point; both callers obtain it through asPoint.
    at->corner = static_cast<VxGraphicsElementPoint *>(corner)->getPosition();
    at->end1 = end1->getPosition();
    at->end2 = end2->getPosition();
    return true;
}

// The drawing as it is: each element of the working set with the revision
// of its content. Any change since gives another, an element added,
// removed or replaced as much as a point moved in place by a drag.
using DrawingState = QHash<QUuid, QPair<const VxGraphicsElement *, std::uint64_t>>;
DrawingState stateOf(const VxGraphicsElementSet &set)
{
    DrawingState state;
    state.reserve(set.size());
    // A null entry is stored with revision 0, so a null that stays null compares equal.
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        state.insert(it.key(), qMakePair(static_cast<const VxGraphicsElement *>(it.value()),
                                         it.value() ? it.value()->getRevision() : 0));
    return state;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared helpers

void OpVecToVecDrawing::discardElement(VxGraphicsElement *e)
{
    if (!e)
        return;
    // The element is taken out of the map first, and then each neighbour drops its back-reference,
    // so no element left in the working set still refers to e.
    currentElements.remove(e->getId());
    // This is a snapshot of the neighbours, so the loop never walks references while they are
    // being removed.
    const QList<VxGraphicsElement *> neighbours = e->getReferencedElements().values();
    for (VxGraphicsElement *neighbour : neighbours)
        if (neighbour && neighbour != e)
            neighbour->removeReferencedElement(e);
    retireElement(e);
}

VxGraphicsElement *OpVecToVecDrawing::addWorkingPoint(QPointF position)
{
    // The point is in currentElements at once, but nothing refers to it until an element is built
    // on it.
    auto *point = new VxGraphicsElementPoint(position, this);
    currentElements.insert(point->getId(), point);
    return point;
}

bool OpVecToVecDrawing::promptLength(const QString &title, const QString &labelPrefix,
                                     rx::BehaviorSubject<double> &property, const QString &notPositive,
                                     double *sceneLength)
{
    // A labelPrefix of "Set Fillet Radius " and a unit name u give the label "Set Fillet Radius
    // [u]:".
    const QString label = labelPrefix + QLatin1Char('[') + m_scaleFactor->getExportUnitName() + QStringLiteral("]:");
    bool ok = false;
    // The dialog accepts 0 to 999999 with three decimals and starts from the property's current
    // value.
    const double value =
        UserDialogs::instance()->getDouble(nullptr, title, label, property.getValue(), 0, 999999.0, 3, &ok);
    if (!ok)
        return false;
    // The entry is stored back into property before it is checked, so a rejected zero still
    // becomes the next default.
    property.onNext(value);
    *sceneLength = value / m_scaleFactor->getScaleFactorInExportUnit();
    // The negated test also rejects NaN, which a zero entry divided by a zero factor would
    // produce.
    if (!(*sceneLength > 0.0)) {
        setStatusMessage(notPositive);
        return false;
    }
    return true;
}

void OpVecToVecDrawing::replaceOutline(VxGraphicsElement *shape, const QList<VxGraphicsElement *> &points)
{
    // shape must be a polygon or a spline; the static_cast does not check this.
    auto *old = static_cast<VxGraphicsElementPolygon *>(shape);
    QList<VxGraphicsElementPoint *> vertices;
    vertices.reserve(points.size());
    // Entries that are not points are dropped without a message.
    for (VxGraphicsElement *p : points)
        if (VxGraphicsElementPoint *point = asPoint(p))
            vertices.append(point);
    VxGraphicsElementPolygon *replacement = nullptr;
    // The replacement keeps the old kind, visibility, colour, thickness, openness, name and meta
    // data; only the vertex list changes.
    if (old->getElementType() == VxGraphicsElement::SplineType)
        replacement = new VxGraphicsElementSpline(vertices, old->isVisible(), old->getColor(), old->getLineThickness(),
                                                  old->isOpen(), old->getName(), old->getMetaData());
    else
        replacement = new VxGraphicsElementPolygon(vertices, old->isVisible(), old->getColor(), old->getLineThickness(),
                                                   old->isOpen(), old->getName(), old->getMetaData());
    // Only the outline itself leaves the working set; its vertices stay, and the ones still wanted
    // are reused by the replacement.
    discardElement(old);
    currentElements.insert(replacement->getId(), replacement);
}

// ---------------------------------------------------------------------------
// Element kind transforms

void OpVecToVecDrawing::transformConnectedLinesToPolygons()
{
    int done = 0;
    // The loop walks a copy of the selection, so changes to selectedElementIds while elements are
    // added and discarded do not affect it.
    for (const QUuid &id : QVector<QUuid>(selectedElementIds)) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (!e || e->getElementType() != VxGraphicsElement::LineType)
            continue;
        auto *line = static_cast<VxGraphicsElementLine *>(e);
        const VxGraphicsElementPoint *first = asPoint(currentElements.value(line->getFirstPointId(), nullptr));
        const VxGraphicsElementPoint *second = asPoint(currentElements.value(line->getSecondPointId(), nullptr));
        if (!first || !second)
            continue;
        // The polygon gets new points at the line's end positions instead of sharing the line's
        // points, so it is detached from any other line that met there.
        auto *a = static_cast<VxGraphicsElementPoint *>(addWorkingPoint(first->getPosition()));
        auto *b = static_cast<VxGraphicsElementPoint *>(addWorkingPoint(second->getPosition()));
        // The polygon is always visible and open, whatever the line's visibility; two open points
        // give a single segment.
        auto *polygon = new VxGraphicsElementPolygon({a, b}, true, line->getColor(), line->getLineThickness(), true,
                                                     line->getName(), line->getMetaData());
        currentElements.insert(polygon->getId(), polygon);
        discardElement(line);
        ++done;
    }
    if (done == 0) {
        setStatusMessage(tr("Transform connected lines to polygons: no line is selected."));
        return;
    }
    // The sweep runs only after at least one replacement, because the line's old end points may
    // now be used by nothing.
    removeUnreferencedPoints();
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::transformPolygonToCircle()
{
    int done = 0;
    int empty = 0;
    int beyondRange = 0;
    for (const QUuid &id : QVector<QUuid>(selectedElementIds)) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (!e || e->getElementType() != VxGraphicsElement::PolygonType)
            continue;
        auto *polygon = static_cast<VxGraphicsElementPolygon *>(e);
        // Only point ids that resolve take part in the mean circle.
        const geo::MeanCircle circle = geo::meanCircle(positionsOf(outlinePoints(polygon, currentElements)));
        if (!circle.valid) {
            ++empty; // no point, no centre
            continue;
        }
        // An out-of-range circle leaves its polygon in place and is counted as a skip.
        if (!geo::circlesFitDrawing({{circle.center, circle.radius}})) {
            ++beyondRange;
            continue;
        }
        // The attributes are read before the polygon is discarded, so nothing touches it
        // afterwards.
        const bool visible = polygon->isVisible();
        const QColor color = polygon->getColor();
        const double thickness = polygon->getLineThickness();
        const QString name = polygon->getName();
        const QString metaData = polygon->getMetaData();
        discardElement(polygon);
        // The circle gets a new centre point; the polygon's old points are left for
        // removeUnreferencedPoints.
        VxGraphicsElement *center = addWorkingPoint(circle.center);
        auto *replacement =
            new VxGraphicsElementCircle(center, circle.radius, visible, color, thickness, name, metaData);
        currentElements.insert(replacement->getId(), replacement);
        ++done;
    }
    // %n with beyondRange as the count picks the plural form.
    const QString beyond = tr("Transform polygon to circle: %n polygon(s) left as they were: the circle would lie "
                              "beyond ±1e9, more than a drawing can hold.",
                              "", beyondRange);
    if (done == 0) {
        // When nothing changed, one reason is shown, chosen in this order: out of range, then no
        // points, then no polygon. One empty polygon and one out-of-range polygon therefore report
        // the range.
        setStatusMessage(beyondRange ? beyond
                         : empty     ? tr("Transform polygon to circle: the selected polygon has no points.")
                                     : tr("Transform polygon to circle: no polygon is selected."));
        return;
    }
    removeUnreferencedPoints();
    setDisplayElements(currentElements);
    // After a partial success only the range skips are reported; polygons without points go
    // unmentioned.
    if (beyondRange)
        setStatusMessage(beyond);
}

void OpVecToVecDrawing::transformPolygonToConnectedLines()
{
    int done = 0;
    for (const QUuid &id : QVector<QUuid>(selectedElementIds)) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (!e || e->getElementType() != VxGraphicsElement::PolygonType)
            continue;
        auto *polygon = static_cast<VxGraphicsElementPolygon *>(e);
        const QList<QUuid> ids = polygon->getPointIds();
        const int n = ids.size();
        // An open outline of n points gives n-1 lines and a closed one gives n, where the modulo
        // joins the last point back to the first. For example, 4 closed points give 0-1, 1-2, 2-3
        // and 3-0. With no points the loop does not run.
        const int count = polygon->isOpen() ? n - 1 : n;
        for (int i = 0; i < count; ++i) {
            // The lines reuse the polygon's existing point elements rather than copies.
            VxGraphicsElement *a = asPoint(currentElements.value(ids.at(i), nullptr));
            VxGraphicsElement *b = asPoint(currentElements.value(ids.at((i + 1) % n), nullptr));
            // A segment with a missing end is skipped and leaves a gap, but the polygon is still
            // replaced.
            if (!a || !b)
                continue;
            auto *line = new VxGraphicsElementLine(a, b, true, polygon->getColor(), polygon->getLineThickness(),
                                                   polygon->getName(), polygon->getMetaData());
            currentElements.insert(line->getId(), line);
        }
        discardElement(polygon);
        ++done;
    }
    if (done == 0) {
        setStatusMessage(tr("Transform polygon to connected lines: no polygon is selected."));
        return;
    }
    // No point sweep runs here, because the new lines reuse every point that resolved.
    setDisplayElements(currentElements);
}

template <typename NewKind> int OpVecToVecDrawing::replaceSelectedOutlineKind(int fromType)
{
    // Returns how many outlines were replaced, so the caller can choose between a status message
    // and a publication.
    int done = 0;
    for (const QUuid &id : QVector<QUuid>(selectedElementIds)) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (!e || e->getElementType() != fromType)
            continue;
        auto *old = static_cast<VxGraphicsElementPolygon *>(e);
        // The new outline reuses the old one's point elements; ids that do not resolve are dropped
        // through outlinePoints.
        auto *replacement = new NewKind(outlinePoints(old, currentElements), old->isVisible(), old->getColor(),
                                        old->getLineThickness(), old->isOpen(), old->getName(), old->getMetaData());
        discardElement(old);
        currentElements.insert(replacement->getId(), replacement);
        ++done;
    }
    return done;
}

void OpVecToVecDrawing::transformPolygonToSpline()
{
    if (replaceSelectedOutlineKind<VxGraphicsElementSpline>(VxGraphicsElement::PolygonType) == 0) {
        setStatusMessage(tr("Transform to Spline: no polygon is selected."));
        return;
    }
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::transformSplineToPolygon()
{
    if (replaceSelectedOutlineKind<VxGraphicsElementPolygon>(VxGraphicsElement::SplineType) == 0) {
        setStatusMessage(tr("Transform to Polygon: no spline is selected."));
        return;
    }
    setDisplayElements(currentElements);
}

// ---------------------------------------------------------------------------
// Offset

void OpVecToVecDrawing::setOffsetElement()
{
    QList<VxGraphicsElement *> sources;
    // Only lines, polygons, splines, circles and arcs are kept; the other selected kinds are
    // ignored.
    for (const QUuid &id : qAsConst(selectedElementIds)) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (!e)
            continue;
        switch (e->getElementType()) {
        case VxGraphicsElement::LineType:
        case VxGraphicsElement::PolygonType:
        case VxGraphicsElement::SplineType:
        case VxGraphicsElement::CircleType:
        case VxGraphicsElement::ArcType: sources.append(e); break;
        default: break;
        }
    }
    if (sources.isEmpty()) {
        setStatusMessage(tr("Offset: select a line, polygon, spline, circle or arc."));
        return;
    }

    {
        // The dialog lives in its own scope and is destroyed before the offset work starts; a
        // result of 0 ends the command with no message.
        ViewOffsetSettingsDialog dialog(this, m_scaleFactor, nullptr);
        if (UserDialogs::instance()->exec(&dialog) == 0)
            return;
    }
    const double h = m_offsetValue->getValue();
    const double s = m_scaleFactor->getScaleFactorInExportUnit();
    // An entry of 3 export units with a factor of 1.5 gives 2 scene units. The sign of h is kept,
    // so a negative entry offsets the other way.
    const double distance = h / s;
    const int join = m_offsetPushButtonSelection->getValue();

    // Outlines first: their offsets run off the event loop, and a long one
    // can be cancelled before anything changed.
    int emptyResults = 0;
    int badRadii = 0;
    int beyondRange = 0;
    QVector<geo::OffsetJob> jobs;
    QHash<const VxGraphicsElement *, int> jobOf;
    for (VxGraphicsElement *e : qAsConst(sources)) {
        const int type = e->getElementType();
        if (type != VxGraphicsElement::PolygonType && type != VxGraphicsElement::SplineType &&
            type != VxGraphicsElement::LineType)
            continue;
        geo::OffsetJob job;
        // Lines keep the kind Line; outlines switch below to Open or Closed according to their own
        // flag.
        job.kind = geo::OffsetKind::Line;
        job.joinStyle = join;
        job.distance = distance;
        if (type == VxGraphicsElement::LineType) {
            const auto *line = static_cast<const VxGraphicsElementLine *>(e);
            const VxGraphicsElementPoint *a = asPoint(currentElements.value(line->getFirstPointId(), nullptr));
            const VxGraphicsElementPoint *b = asPoint(currentElements.value(line->getSecondPointId(), nullptr));
            if (a && b)
                job.outline = {a->getPosition(), b->getPosition()};
        } else {
            const auto *shape = static_cast<const VxGraphicsElementPolygon *>(e);
            job.outline = positionsOf(outlinePoints(shape, currentElements));
            job.kind = shape->isOpen() ? geo::OffsetKind::Open : geo::OffsetKind::Closed;
        }
        // Clipper counts in whole thousandths: only coordinates a drawing
        // holds go in, and only for a result that can fit one.
        if (!geo::fitsDrawing(job.outline) ||
            !geo::fitsDrawing(geo::offsetLeastReach(job.outline, job.kind, distance))) {
            ++beyondRange;
            continue;
        }
        // jobOf maps each source to its index in jobs, so its result can be found after
        // offsetWithProgress has filled it in.
        jobOf.insert(e, jobs.size());
        jobs.append(job);
    }
    // The outlines were taken at OK; the user may go on working until the
    // progress dialog holds the window, and anything changed meanwhile
    // voids them.
    const DrawingState before = stateOf(currentElements);
    // If this operation is destroyed while the progress dialog runs, the QPointer becomes null and
    // the method returns without touching any member.
    QPointer<OpVecToVecDrawing> self(this);
    const bool completed = geo::offsetWithProgress(jobs, tr("Offset"), tr("Making the offset outlines…"));
    if (!self)
        return;
    if (!completed) {
        setStatusMessage(tr("Offset: cancelled; nothing changed."));
        return;
    }
    // A difference in ids, element objects or revisions aborts the whole command, for outlines,
    // circles and arcs alike.
    if (stateOf(currentElements) != before) {
        setStatusMessage(tr("Offset: the drawing changed while the offset was made; nothing changed."));
        return;
    }

    QList<VxGraphicsElement *> offsetSources;
    for (VxGraphicsElement *e : qAsConst(sources)) {
        const int type = e->getElementType();
        // -1 marks an outline or line that was refused before the jobs ran.
        const int jobIndex = jobOf.value(e, -1);
        if (type == VxGraphicsElement::PolygonType || type == VxGraphicsElement::SplineType ||
            type == VxGraphicsElement::LineType) {
            if (jobIndex < 0)
                continue; // refused above
            const QVector<QVector<QPointF>> &results = jobs.at(jobIndex).result;
            if (results.isEmpty()) {
                ++emptyResults;
                continue;
            }
            // If any path of the result is out of range, the source gets no offset at all.
            if (!std::all_of(results.cbegin(), results.cend(), geo::fitsDrawing)) {
                ++beyondRange;
                continue;
            }
            // Each path of the result is an outline of its own: islands and
            // holes stay apart.
            for (const QVector<QPointF> &result : results) {
                QList<VxGraphicsElementPoint *> points;
                points.reserve(result.size());
                for (const QPointF &p : result)
                    points.append(static_cast<VxGraphicsElementPoint *>(addWorkingPoint(p)));
                VxGraphicsElementPolygon *offset = nullptr;
                // Offsets are always open, whatever the source's openness. A spline source gives
                // spline offsets; a line or polygon source gives polygons.
                if (type == VxGraphicsElement::SplineType)
                    offset = new VxGraphicsElementSpline(points, e->isVisible(), e->getColor(), e->getLineThickness(),
                                                         false, e->getName(), e->getMetaData());
                else
                    offset = new VxGraphicsElementPolygon(points, e->isVisible(), e->getColor(), e->getLineThickness(),
                                                          false, e->getName(), e->getMetaData());
                currentElements.insert(offset->getId(), offset);
            }
            offsetSources.append(e);
        } else if (type == VxGraphicsElement::CircleType) {
            const auto *circle = static_cast<const VxGraphicsElementCircle *>(e);
            const VxGraphicsElementPoint *center = asPoint(currentElements.value(circle->getCenterPointId(), nullptr));
            // Circles and arcs do not go through the jobs: the radius simply grows by distance.
            // For example, radius 10 with distance -4 gives 6, while distance -12 gives -2, which
            // counts as a bad radius.
            const double radius = circle->getRadius() + distance;
            // The negated comparison also rejects NaN.
            if (!center || !(radius > 0.0) || !std::isfinite(radius)) {
                ++badRadii;
                continue;
            }
            if (!geo::circlesFitDrawing({{center->getPosition(), radius}})) {
                ++beyondRange;
                continue;
            }
            // The centre is copied, so the offset circle does not share its centre point with the
            // source.
            VxGraphicsElement *newCenter = addWorkingPoint(center->getPosition());
            auto *offset = new VxGraphicsElementCircle(newCenter, radius, true, circle->getColor(),
                                                       circle->getLineThickness(), circle->getName(),
                                                       circle->getMetaData());
            currentElements.insert(offset->getId(), offset);
            offsetSources.append(e);
        } else {
            const auto *arc = static_cast<const VxGraphicsElementArc *>(e);
            const VxGraphicsElementPoint *center = asPoint(currentElements.value(arc->getCenterPointId(), nullptr));
            const VxGraphicsElementPoint *start = asPoint(currentElements.value(arc->getStartPointId(), nullptr));
            const VxGraphicsElementPoint *end = asPoint(currentElements.value(arc->getEndPointId(), nullptr));
            const double radius = arc->getRadius() + distance;
            if (!center || !start || !end || !(radius > 0.0) || !std::isfinite(radius)) {
                ++badRadii;
                continue;
            }
            // The new arc's ends go onto its circle.
            if (!geo::circlesFitDrawing({{center->getPosition(), radius}})) {
                ++beyondRange;
                continue;
            }
            // All three points are copied, so the offset arc shares no point with its source.
            auto *newCenter = static_cast<VxGraphicsElementPoint *>(addWorkingPoint(center->getPosition()));
            auto *newStart = static_cast<VxGraphicsElementPoint *>(addWorkingPoint(start->getPosition()));
            VxGraphicsElement *newEnd = addWorkingPoint(end->getPosition());
            auto *offset = new VxGraphicsElementArc(newCenter, newStart, newEnd, radius, arc->isClockwise(), true,
                                                    arc->getColor(), arc->getLineThickness(), arc->getName(),
                                                    arc->getMetaData());
            currentElements.insert(offset->getId(), offset);
            offsetSources.append(e);
        }
    }

    QStringList problems;
    if (emptyResults)
        problems << tr("%n element(s) left as they were: the offset leaves nothing of them.", "", emptyResults);
    if (badRadii)
        problems << tr("%n circle(s) or arc(s) left as they were: the radius would not stay above zero.", "",
                       badRadii);
    if (beyondRange)
        problems << tr("%n element(s) left as they were: the offset would lie beyond ±1e9, more than a drawing "
                       "can hold.",
                       "", beyondRange);
    // Every source either got an offset or was counted in one of the three tallies, so problems is
    // not empty here.
    if (offsetSources.isEmpty()) {
        setStatusMessage(tr("Offset: ") + problems.join(QLatin1Char(' ')));
        return;
    }

    if (m_offsetDeleteOriginalContour->getValue()) {
        // Only sources that got an offset go, with the points no one else uses.
        for (VxGraphicsElement *source : qAsConst(offsetSources)) {
            // The ids are read before discarding, because discardElement detaches the source from
            // its points.
            const QList<QUuid> pointIds = source->getReferencedElementIds();
            discardElement(source);
            for (const QUuid &id : pointIds) {
                VxGraphicsElement *point = asPoint(currentElements.value(id, nullptr));
                // A point still used by another element stays.
                if (point && point->getReferencedElements().isEmpty())
                    discardElement(point);
            }
        }
    }
    // The selection is cleared on every run that made an offset, whether or not the originals were
    // deleted.
    selectedElementIds.clear();
    setDisplayElements(currentElements);
    // After a partial success the skipped sources are still reported, after the publication.
    if (!problems.isEmpty())
        setStatusMessage(tr("Offset: ") + problems.join(QLatin1Char(' ')));
}

// ---------------------------------------------------------------------------
// Chamfer, fillet and spline radius

geo::CornerCut OpVecToVecDrawing::cutSelectedCorners(VxGraphicsElementPolygon *shape, const QSet<QUuid> &selected,
                                                     double length, geo::CornerCutMode mode)
{
    const QList<VxGraphicsElementPoint *> points = outlinePoints(shape, currentElements);
    // isSelected runs in parallel with points rather than with getPointIds, so each v.source below
    // is an index into points.
    QVector<bool> isSelected;
    isSelected.reserve(points.size());
    for (const VxGraphicsElementPoint *p : points)
        isSelected.append(selected.contains(p->getId()));
    const geo::CornerCut result = geo::cutCorners(positionsOf(points), isSelected, shape->isOpen(), length, mode);
    if (result.cut > 0) {
        QList<VxGraphicsElement *> vertices;
        for (const geo::CornerCutVertex &v : result.vertices)
            vertices.append(v.source >= 0 ? points.at(v.source) : addWorkingPoint(v.position));
        // Only a shape with at least one cut is rebuilt; otherwise it stays the same object.
        replaceOutline(shape, vertices);
    }
    return result;
}

geo::CornerCut OpVecToVecDrawing::cutSelectedCorners(const QList<VxGraphicsElement *> &shapes,
                                                     const QSet<QUuid> &selected, double length,
                                                     geo::CornerCutMode mode)
{
    // Only the three counters are summed; the vertices in total stay empty.
    geo::CornerCut total;
    for (VxGraphicsElement *e : shapes) {
        const geo::CornerCut result =
            cutSelectedCorners(static_cast<VxGraphicsElementPolygon *>(e), selected, length, mode);
        total.tooShort += result.tooShort;
        total.collinear += result.collinear;
        total.cut += result.cut;
    }
    return total;
}

void OpVecToVecDrawing::finishCornerCommand(int done, const QStringList &problems, const QString &nothingChanged,
                                            const QString &partly, bool dropUnusedPoints)
{
    // The callers end their prefixes with ". " or ": ", so the reasons follow directly, as in "Set
    // Chamfer: nothing changed. 2 corner(s) left: …".
    const QString reasons = problems.join(QLatin1Char(' '));
    if (done == 0) {
        setStatusMessage(nothingChanged + reasons);
        return;
    }
    // Chamfer and fillet pass true here; spline radius passes false.
    if (dropUnusedPoints)
        removeUnreferencedPoints();
    setDisplayElements(currentElements);
    if (!problems.isEmpty())
        setStatusMessage(partly + reasons);
}

void OpVecToVecDrawing::setChamferForSelection()
{
    // Turned into a set so the per-point membership tests below are cheap.
    const QSet<QUuid> selected(selectedElementIds.cbegin(), selectedElementIds.cend());
    // Outlines with a selected corner, then points where two lines meet.
    QList<VxGraphicsElement *> outlines;
    // An outline qualifies only if it is selected and also has a selected point; a selected
    // outline with no selected corner is left alone.
    for (const QSet<QUuid> *ids : {&selectedPolygonIds, &selectedSplineIds})
        for (const QUuid &id : *ids) {
            VxGraphicsElement *e = currentElements.value(id, nullptr);
            if (!isOutline(e))
                continue;
            const QList<QUuid> pointIds = static_cast<VxGraphicsElementPolygon *>(e)->getPointIds();
            if (std::any_of(pointIds.cbegin(), pointIds.cend(), [&](const QUuid &p) { return selected.contains(p); }))
                outlines.append(e);
        }
    QList<VxGraphicsElement *> corners;
    for (const QUuid &id : qAsConst(selectedPointIds)) {
        VxGraphicsElement *point = asPoint(currentElements.value(id, nullptr));
        VxGraphicsElementLine *line1 = nullptr;
        VxGraphicsElementLine *line2 = nullptr;
        // A point qualifies when exactly two lines meet there and at least one of them is selected
        // too.
        if (point && twoLinesAt(point, &line1, &line2) &&
            (selected.contains(line1->getId()) || selected.contains(line2->getId())))
            corners.append(point);
    }
    if (outlines.isEmpty() && corners.isEmpty()) {
        setStatusMessage(tr("Set Chamfer: select the corner points to cut, with their polygon, spline or lines."));
        return;
    }

    double length = 0.0;
    // The prompt comes only after targets are found, so an empty selection never opens the dialog.
    if (!promptLength(tr("Set Chamfer Length"), tr("Set Chamfer length "), *m_chamferLength,
                      tr("Set Chamfer: the length must be greater than zero; nothing changed."), &length))
        return;

    const geo::CornerCut outlineCuts = cutSelectedCorners(outlines, selected, length, geo::CornerCutMode::Replace);
    int cut = outlineCuts.cut;
    int tooShort = outlineCuts.tooShort;
    int collinear = outlineCuts.collinear;
    // Each corner is read from the current state. When two selected corners share a line, the
    // second sees the first corner's new chamfer point as that line's far end.
    for (VxGraphicsElement *corner : qAsConst(corners)) {
        LineCorner at;
        // A corner that no longer has exactly two lines, or whose far end is missing, is skipped
        // and not counted.
        if (!lineCornerAt(corner, currentElements, &at))
            continue;
        const geo::ChamferCorner chamfer = geo::chamferCorner(at.corner, at.end1, at.end2, length);
        if (chamfer.fault == geo::CornerFault::Collinear) {
            ++collinear;
            continue;
        }
        if (chamfer.fault != geo::CornerFault::None) {
            ++tooShort;
            continue;
        }
        VxGraphicsElement *n1 = addWorkingPoint(chamfer.point1);
        VxGraphicsElement *n2 = addWorkingPoint(chamfer.point2);
        // The chamfer edge takes line1's colour, thickness, name and meta data.
        auto *edge = new VxGraphicsElementLine(n1, n2, true, at.line1->getColor(), at.line1->getLineThickness(),
                                               at.line1->getName(), at.line1->getMetaData());
        // Each line is moved from the corner to its own new point, which leaves the corner point
        // to the sweep of unused points.
        at.line1->replacePoint(corner, n1);
        at.line2->replacePoint(corner, n2);
        currentElements.insert(edge->getId(), edge);
        ++cut;
    }

    QStringList problems;
    if (tooShort)
        problems << tr("%n corner(s) left: the length does not fit on their edges.", "", tooShort);
    if (collinear)
        problems << tr("%n corner(s) left: their edges lie on one straight line.", "", collinear);
    finishCornerCommand(cut, problems, tr("Set Chamfer: nothing changed. "), tr("Set Chamfer: "), true);
}

void OpVecToVecDrawing::setFilletForSelection()
{
    QList<VxGraphicsElement *> corners;
    // Unlike chamfer, the lines do not need to be selected: a selected point where exactly two
    // lines meet is enough.
    for (const QUuid &id : qAsConst(selectedPointIds)) {
        VxGraphicsElement *point = asPoint(currentElements.value(id, nullptr));
        VxGraphicsElementLine *line1 = nullptr;
        VxGraphicsElementLine *line2 = nullptr;
        if (point && twoLinesAt(point, &line1, &line2))
            corners.append(point);
    }
    if (corners.isEmpty()) {
        setStatusMessage(tr("Set Fillet: select a point where exactly two lines meet."));
        return;
    }

    double radius = 0.0;
    if (!promptLength(tr("Set Fillet Radius"), tr("Set Fillet Radius "), *m_filletRadius,
                      tr("Set Fillet: the radius must be greater than zero; nothing changed."), &radius))
        return;

    int made = 0;
    int tooShort = 0;
    int collinear = 0;
    int beyondRange = 0;
    for (VxGraphicsElement *corner : qAsConst(corners)) {
        LineCorner at;
        if (!lineCornerAt(corner, currentElements, &at))
            continue;
        const geo::FilletCorner fillet = geo::filletCorner(at.corner, at.end1, at.end2, radius);
        if (fillet.fault == geo::CornerFault::Collinear) {
            ++collinear;
            continue;
        }
        if (fillet.fault != geo::CornerFault::None) {
            ++tooShort;
            continue;
        }
        // Both the three points and the arc's whole circle must fit, otherwise the corner is
        // counted as out of range.
        if (!geo::fitsDrawing({fillet.center, fillet.tangent1, fillet.tangent2}) ||
            !geo::circlesFitDrawing({{fillet.center, radius}})) {
            ++beyondRange;
            continue;
        }
        auto *center = static_cast<VxGraphicsElementPoint *>(addWorkingPoint(fillet.center));
        auto *start = static_cast<VxGraphicsElementPoint *>(addWorkingPoint(fillet.tangent1));
        VxGraphicsElement *end = addWorkingPoint(fillet.tangent2);
        // The direction comes from filletCorner; the arc takes line1's attributes.
        auto *arc = new VxGraphicsElementArc(center, start, end, radius, fillet.clockwise, true, at.line1->getColor(),
                                             at.line1->getLineThickness(), at.line1->getName(),
                                             at.line1->getMetaData());
        currentElements.insert(arc->getId(), arc);
        // line1 now ends at the arc's start and line2 at its end, so the arc bridges the cut
        // corner.
        at.line1->replacePoint(corner, start);
        at.line2->replacePoint(corner, end);
        ++made;
    }

    QStringList problems;
    if (tooShort)
        problems << tr("%n corner(s) left: the radius does not fit on their lines.", "", tooShort);
    if (collinear)
        problems << tr("%n corner(s) left: their lines lie on one straight line.", "", collinear);
    if (beyondRange)
        problems << tr("%n corner(s) left: the arc's centre would lie beyond ±1e9, more than a drawing can hold.", "",
                       beyondRange);
    finishCornerCommand(made, problems, tr("Set Fillet: nothing changed. "), tr("Set Fillet: "), true);
}

void OpVecToVecDrawing::setSplineRadiusForSelection()
{
    const QSet<QUuid> selected(selectedElementIds.cbegin(), selectedElementIds.cend());
    QList<VxGraphicsElement *> splines;
    for (const QUuid &id : qAsConst(selectedSplineIds)) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        // Only splines qualify here, even if a polygon id is present in selectedSplineIds.
        if (!e || e->getElementType() != VxGraphicsElement::SplineType)
            continue;
        const QList<QUuid> pointIds = static_cast<VxGraphicsElementPolygon *>(e)->getPointIds();
        if (std::any_of(pointIds.cbegin(), pointIds.cend(), [&](const QUuid &p) { return selected.contains(p); }))
            splines.append(e);
    }
    if (splines.isEmpty()) {
        setStatusMessage(tr("Set Spline Radius: select control points of a spline."));
        return;
    }

    double length = 0.0;
    if (!promptLength(tr("Set Spline Radius"), tr("Set Spline Radius length "), *m_splineRadius,
                      tr("Set Spline Radius: the length must be greater than zero; nothing changed."), &length))
        return;

    const geo::CornerCut cuts = cutSelectedCorners(splines, selected, length, geo::CornerCutMode::Keep);
    // Only the too-short count becomes a message.
    QStringList problems;
    if (cuts.tooShort)
        problems << tr("%n control point(s) left: the length does not fit on their edges.", "", cuts.tooShort);
    // No point sweep runs for spline radius.
    finishCornerCommand(cuts.cut, problems, tr("Set Spline Radius: nothing changed. "), tr("Set Spline Radius: "), false);
}
