/*
 * Rotates, scales and mirrors the selected points about the centre of their bounding box, and
 * applies a change only after the whole result has been checked. Each command reads the positions
 * of selectedPointItems and computes every new position with placedAboutCentre. It then predicts
 * the circles and arcs the move would change with selectedPointMoves and circlesAfterEdit, and
 * asks resultFitsDrawing. Only on success does moveSelectedPointsTo move items and point elements
 * together. Positions and items are matched by index in selectedPointItems throughout, so that
 * list must not change between reading and writing.
 */
#include "editor/OpVecToVecDrawing.h"

// Rotate, scale and mirror: the selected points move about the centre of
// their bounding box.

#include <QGraphicsScene>
#include <QScopedValueRollback>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "drawing/UserDialogs.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "editor/DrawingGeometry.h"
#include "editor/ViewScaleFactorSettingsDialog.h"
#include "io/ExportGeometry.h"

namespace geo = vx::geometry;

namespace {

// Each position put by place(position, pivot), the pivot being the centre
// of the positions' bounding box.
template <typename Place> QVector<QPointF> placedAboutCentre(const QVector<QPointF> &positions, Place place)
{
    // The pivot is taken once, before anything moves, so every point turns about the same centre.
    // For example, (0,0) and (4,2) share the pivot (2,1).
    const QPointF pivot = geo::boxCenter(positions);
    QVector<QPointF> moved;
    moved.reserve(positions.size());
    for (const QPointF &p : positions)
        moved.append(place(p, pivot));
    return moved;
}

} // namespace

// Points and circles must both pass. On failure the status bar names the command, and callers
// return before touching any element.
bool OpVecToVecDrawing::resultFitsDrawing(const QString &command, const QVector<QPointF> &positions,
                                          const QVector<geo::Circle> &circles)
{
    const bool fits = geo::fitsDrawing(positions) && geo::circlesFitDrawing(circles);
    if (!fits)
        setStatusMessage(tr("%1: the result would lie beyond ±1e9, more than a drawing can hold; nothing changed.")
                             .arg(command));
    return fits;
}

// Fills centerId and radius only for a circle or an arc. For null or any other type it returns
// false and leaves both outputs as they were, which is why callers start radius at 0.0.
bool OpVecToVecDrawing::circleOf(const VxGraphicsElement *e, QUuid *centerId, double *radius)
{
    if (e && e->getElementType() == VxGraphicsElement::CircleType) {
        *centerId = static_cast<const VxGraphicsElementCircle *>(e)->getCenterPointId();
        *radius = static_cast<const VxGraphicsElementCircle *>(e)->getRadius();
        return true;
    }
    if (e && e->getElementType() == VxGraphicsElement::ArcType) {
        *centerId = static_cast<const VxGraphicsElementArc *>(e)->getCenterPointId();
        *radius = static_cast<const VxGraphicsElementArc *>(e)->getRadius();
        return true;
    }
    return false;
}

// Gathers every circle or arc an edit could change: those given a new radius in radii, and every
// user of a moved point. Each takes its centre from moved if that point moved, else its current
// position, and its radius from radii if given, else its current one. Moving a centre point to
// (5,5) under a circle of radius 2 yields {(5,5), 2}.
QVector<geo::Circle> OpVecToVecDrawing::circlesAfterEdit(const QHash<QUuid, QPointF> &moved,
                                                         const QHash<QUuid, double> &radii) const
{
    // A set, so a circle reached both by a radius change and by a moved point is checked once.
    QSet<QUuid> touched;
    for (auto it = radii.cbegin(); it != radii.cend(); ++it)
        touched.insert(it.key());
    for (auto it = moved.cbegin(); it != moved.cend(); ++it)
        if (const VxGraphicsElement *point = currentElements.value(it.key(), nullptr))
            for (const QUuid &user : point->getReferencedElementIds())
                touched.insert(user);
    QVector<geo::Circle> circles;
    for (const QUuid &id : qAsConst(touched)) {
        const VxGraphicsElement *e = currentElements.value(id, nullptr);
        QUuid centerId;
        double radius = 0.0;
        if (!circleOf(e, &centerId, &radius))
            continue;
        const VxGraphicsElement *center = currentElements.value(centerId, nullptr);
        if (!center || center->getElementType() != VxGraphicsElement::PointType)
            continue; // drawn nowhere, exported nowhere
        circles.append({moved.value(centerId, static_cast<const VxGraphicsElementPoint *>(center)->getPosition()),
                        radii.value(id, radius)});
    }
    return circles;
}

// Pairs each selected point's element id with the position at the same index, stopping at the
// shorter list.
QHash<QUuid, QPointF> OpVecToVecDrawing::selectedPointMoves(const QVector<QPointF> &positions) const
{
    QHash<QUuid, QPointF> moves;
    for (int i = 0; i < selectedPointItems.size() && i < positions.size(); ++i)
        moves.insert(selectedPointItems.at(i)->getElementId(), positions.at(i));
    return moves;
}

QVector<QPointF> OpVecToVecDrawing::selectedPointPositions() const
{
    QVector<QPointF> positions;
    positions.reserve(selectedPointItems.size());
    for (const VxGraphicsItemPoint *item : selectedPointItems)
        positions.append(item->pos());
    return positions;
}

// Writes both the scene item and its point element, so the display and the data agree.
void OpVecToVecDrawing::moveSelectedPointsTo(const QVector<QPointF> &positions)
{
    QGraphicsScene *scene = liveScene();
    if (!scene)
        return;
    // Moving items must not re-enter updateSelection.
    const bool wasBlocked = scene->blockSignals(true);
    // While set, acceptsPointPosition accepts every point without its per-point check, since the
    // whole result was checked beforehand. The rollback clears it again on return.
    const QScopedValueRollback<bool> checked(m_commandMovesPoints, true);
    for (int i = 0; i < selectedPointItems.size() && i < positions.size(); ++i) {
        VxGraphicsItemPoint *item = selectedPointItems.at(i);
        item->setPos(positions.at(i));
        if (VxGraphicsElementPoint *point = item->getPoint())
            point->setPosition(positions.at(i));
    }
    // Restores the earlier blocked state rather than unblocking, so a caller's own block survives.
    scene->blockSignals(wasBlocked);
}

void OpVecToVecDrawing::rotateSelection()
{
    if (!liveScene() || selectedPointItems.isEmpty()) {
        setStatusMessage(tr("Rotate selection: select the points to turn."));
        return;
    }
    bool ok = false;
    // The angle is limited to -360..360 with four decimals. Cancelling returns before anything
    // changes.
    const double angle = UserDialogs::instance()->getDouble(nullptr, tr("Enter rotation angle"),
                                                            tr("Rotation angle:"), 0, -360, 360, 4, &ok);
    if (!ok)
        return;
    const QVector<QPointF> turned = placedAboutCentre(selectedPointPositions(), [angle](QPointF p, QPointF pivot) {
        return geo::rotateAbout(p, pivot, angle);
    });
    // Rotation keeps every radius, so only the moved centres are passed.
    if (!resultFitsDrawing(tr("Rotate selection"), turned, circlesAfterEdit(selectedPointMoves(turned))))
        return;
    moveSelectedPointsTo(turned);
    // Like a drag: the points moved in place, one snapshot records it.
    createMemento();
}

void OpVecToVecDrawing::scaleSelection()
{
    if (!liveScene() || selectedPointItems.isEmpty()) {
        setStatusMessage(tr("Scale selection: select the points to scale."));
        return;
    }
    {
        // exec returning 0 means the dialog was rejected. After it, the factors are read back
        // through this object's getters.
        ViewScaleFactorSettingsDialog dialog(this, nullptr);
        if (UserDialogs::instance()->exec(&dialog) == 0)
            return;
    }
    const double sx = getScaleFactorXAxis();
    const double sy = getScaleFactorYAxis();
    const QVector<QPointF> scaled = placedAboutCentre(selectedPointPositions(), [sx, sy](QPointF p, QPointF pivot) {
        return geo::scaleAbout(p, pivot, sx, sy);
    });
    // Predicted radii use |sx| only. A radius of 3 with sx = -2 becomes 6, whatever sy is.
    QHash<QUuid, double> radii;
    for (const QUuid &id : qAsConst(selectedElementIds)) {
        QUuid centerId;
        double radius = 0.0;
        if (circleOf(currentElements.value(id, nullptr), &centerId, &radius))
            radii.insert(id, radius * std::abs(sx));
    }
    if (!resultFitsDrawing(tr("Scale selection"), scaled, circlesAfterEdit(selectedPointMoves(scaled), radii)))
        return;
    moveSelectedPointsTo(scaled);
    // A radius stays a length; a factor below zero mirrors, which turns arcs round.
    const bool mirrors = sx * sy < 0;
    for (const QUuid &id : QVector<QUuid>(selectedElementIds)) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (!e)
            continue;
        if (e->getElementType() == VxGraphicsElement::CircleType) {
            auto *circle = static_cast<VxGraphicsElementCircle *>(e);
            circle->setRadius(circle->getRadius() * std::abs(sx));
        } else if (e->getElementType() == VxGraphicsElement::ArcType) {
            auto *arc = static_cast<VxGraphicsElementArc *>(e);
            arc->setRadius(arc->getRadius() * std::abs(sx));
            if (mirrors)
                arc->setClockwise(!arc->isClockwise());
        }
    }
    // The display is rebuilt from the edited elements so radii and arc directions appear.
    setDisplayElements(currentElements);
}

// true mirrors horizontally and false vertically. Both go through mirrorSeleciton.
void OpVecToVecDrawing::mirrorSelecitonHorizontal() { mirrorSeleciton(true); }

void OpVecToVecDrawing::mirrorSelecitonVertical() { mirrorSeleciton(false); }

void OpVecToVecDrawing::mirrorSeleciton(bool horizontal)
{
    if (!liveScene() || selectedPointItems.isEmpty()) {
        setStatusMessage(tr("Mirror selection: select the points to mirror."));
        return;
    }
    const QVector<QPointF> mirrored =
        placedAboutCentre(selectedPointPositions(), [horizontal](QPointF p, QPointF pivot) {
            return geo::mirrorAbout(p, pivot, horizontal);
        });
    if (!resultFitsDrawing(tr("Mirror selection"), mirrored, circlesAfterEdit(selectedPointMoves(mirrored))))
        return;
    moveSelectedPointsTo(mirrored);
    // Any mirror reverses orientation, so each selected arc's direction is flipped to keep it on
    // the same side of its new end points.
    for (const QUuid &id : QVector<QUuid>(selectedElementIds)) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (e && e->getElementType() == VxGraphicsElement::ArcType) {
            auto *arc = static_cast<VxGraphicsElementArc *>(e);
            arc->setClockwise(!arc->isClockwise());
        }
    }
    setDisplayElements(currentElements);
}
