/*
 * Turns mouse presses, moves and releases into rectangles, circles, arcs and open polygons, and
 * edits the points and connections of the current elements. Each tool keeps a preview item in the
 * live scene that follows the mouse and is dropped on release or reset. Arcs and polygons step
 * through several clicks, counted in drawShapeStep. The edits read the selected scene items and
 * look up their elements by id in currentElements. They change or replace those elements there and
 * finish with setDisplayElements. New shapes take the contour's colour, thickness, name and
 * metadata, while replacements copy the attributes of the element they replace.
 */
#include "editor/OpVecToVecDrawing.h"

// The drawing editor's mouse tools (rectangle, circle, arc, open polygon)
// and its point and connection edits.
//
// Every edit ends in one publication of the working set (one undo step).
// A command whose selection does not fit says so in the status message and
// publishes nothing. Elements taken out of the working set are retired, not
// deleted: the items of the last redraw still point at them.

#include <QBrush>
#include <QDebug>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLineF>
#include <QScopedValueRollback>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "drawing/VxGraphicsItemLine.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "drawing/VxGraphicsItemPolygonLine.h"
#include "drawing/VxGraphicsItemSplineLine.h"
#include "editor/ShapeToolGeometry.h"

namespace st = vx::shapetools;

namespace {

// Every preview gets this z value, which sets its stacking order against the other scene items.
constexpr int kPreviewZ = 25;

// A preview item that clears the editor's pointer to it, and takes itself
// out of the editor's selection record, whenever it is deleted: by the
// tool, or by a scene clear. A redraw in place keeps it in the scene, so the
// record made after that redraw may hold it. The guard dies with the
// editor; after that nothing is touched.
template <typename Item> class PreviewItem : public Item {
public:
    // slot is the editor's pointer field for this preview, guard a weak handle on a value the
    // editor owns, and gone the hook that runs on deletion.
    PreviewItem(Item **slot, std::weak_ptr<int> guard, std::function<void(QGraphicsItem *)> gone)
        : m_slot(slot), m_guard(std::move(guard)), m_gone(std::move(gone))
    {
    }
    ~PreviewItem() override
    {
        // Once the guard has expired, slot and gone would reach into a dead editor, so neither is
        // used.
        if (m_guard.expired())
            return;
        // dropPreview nulls the slot before deleting, so this clears it only when the item goes
        // some other way, such as a scene clear.
        if (*m_slot == this)
            *m_slot = nullptr;
        m_gone(this);
    }

private:
    Item **m_slot;
    std::weak_ptr<int> m_guard;
    std::function<void(QGraphicsItem *)> m_gone;
};

// False for a null item or scene, and for an item that belongs to another scene or to none.
bool inScene(const QGraphicsItem *item, const QGraphicsScene *scene)
{
    return item && scene && item->scene() == scene;
}

// Removes the preview from scene when it is still there and forgets it.
template <typename Item> void dropPreview(QGraphicsScene *scene, Item *&item)
{
    // The pointer is nulled first, so the destructor's slot check finds nothing to clear. An item
    // outside this scene is forgotten but not deleted here.
    Item *doomed = item;
    item = nullptr;
    if (inScene(doomed, scene)) {
        scene->removeItem(doomed);
        delete doomed;
    }
}

bool isOutline(const VxGraphicsElement *e)
{
    return e && (e->getElementType() == VxGraphicsElement::PolygonType ||
                 e->getElementType() == VxGraphicsElement::SplineType);
}

// Lines, polygons and splines follow a merged point; arcs and circles keep theirs.
bool followsMergedPoint(const VxGraphicsElement *e)
{
    return e && (e->getElementType() == VxGraphicsElement::LineType || isOutline(e));
}

// A new polygon or spline of shape's kind over points, with its attributes.
VxGraphicsElementPolygon *newOutlineLike(const VxGraphicsElementPolygon *shape,
                                         const QList<VxGraphicsElementPoint *> &points, bool open)
{
    // Copies visibility, colour, thickness, name and metadata from shape; only the points and the
    // open flag are new.
    if (shape->getElementType() == VxGraphicsElement::SplineType)
        return new VxGraphicsElementSpline(points, shape->isVisible(), shape->getColor(), shape->getLineThickness(),
                                           open, shape->getName(), shape->getMetaData());
    return new VxGraphicsElementPolygon(points, shape->isVisible(), shape->getColor(), shape->getLineThickness(), open,
                                        shape->getName(), shape->getMetaData());
}

} // namespace

// ---------------------------------------------------------------------------
// Shared steps

void OpVecToVecDrawing::takeOutOfWorkingSet(VxGraphicsElement *e)
{
    // Returns when the id is absent or maps to another object, so retiring an element twice, or
    // one never added, does nothing.
    if (!e || currentElements.value(e->getId(), nullptr) != e)
        return;
    currentElements.remove(e->getId());
    // Each neighbour drops its link back to e, so no element still in the set refers to the
    // retired one.
    const QList<VxGraphicsElement *> neighbours = e->getReferencedElements().values();
    for (VxGraphicsElement *neighbour : neighbours)
        if (neighbour && neighbour != e)
            neighbour->removeReferencedElement(e);
    // Its own links go too: nothing may reach a freed point through it.
    e->getReferencedElements().clear();
    retireElement(e);
}

VxGraphicsElementPoint *OpVecToVecDrawing::insertNewPoint(QPointF position)
{
    // The point enters the working set at once but is shown only after the next
    // setDisplayElements.
    auto *point = new VxGraphicsElementPoint(position, this);
    currentElements.insert(point->getId(), point);
    return point;
}

void OpVecToVecDrawing::refuseCommand(const QString &reason)
{
    // Logged without quotes and shown as the status message; every caller returns right after,
    // publishing nothing.
    qInfo().noquote() << reason;
    setStatusMessage(reason);
}

// ---------------------------------------------------------------------------
// Shape tools

// Presses and moves reach the tools only while one is on (the main window
// sees to that); an editor that is off takes no shapes.
bool OpVecToVecDrawing::toolsEnabled() const { return isDrawShapeActive() && isActive(); }

// The callback captures this; PreviewItem's guard keeps it from running once the editor is gone.
std::function<void(QGraphicsItem *)> OpVecToVecDrawing::previewGone()
{
    return [this](QGraphicsItem *item) { forgetRecordedItem(item); };
}

QPen OpVecToVecDrawing::drawShapePreviewPen(Qt::PenStyle style) const
{
    // Uses the current contour colour and thickness, so a preview looks like the shape it will
    // become.
    return QPen(QBrush(getDrawingContourColor()), getDrawingContourLineThickness(), style, Qt::SquareCap,
                Qt::BevelJoin);
}

void OpVecToVecDrawing::drawShapeMousePressed(QPointF position)
{
    QGraphicsScene *scene = liveScene();
    // Without a live scene, or while the tools are off, a press leaves all tool state as it was.
    if (!scene || !toolsEnabled())
        return;
    // drawShapePressed marks that the next release belongs to a press the tools saw.
    drawShapePressPosition = position;
    drawShapePressed = true;
    // Shape types: 0 rectangle, 1 circle, 2 arc, 3 open polygon.
    switch (getDrawShapeType()) {
    case 0: {
        // Any leftover rectangle preview from an earlier press is removed before the new one is
        // made.
        dropPreview(scene, rectanglePreviewItem);
        auto *item = new PreviewItem<QGraphicsRectItem>(&rectanglePreviewItem, m_previewGuard, previewGone());
        item->setPen(drawShapePreviewPen(Qt::SolidLine));
        item->setZValue(kPreviewZ);
        rectanglePreviewItem = item;
        scene->addItem(item);
        break;
    }
    case 1:
    case 2: {
        // Arc steps: 0 waits for the centre press, 1 for the release that fixes the start, 2
        // follows the mouse toward the end, and 3 waits for the release that fixes the end. A
        // press in step 2 moves to step 3. A press in any step but 0 adds no circle preview.
        if (getDrawShapeType() == 2) {
            if (drawShapeStep == 2)
                drawShapeStep = 3;
            if (drawShapeStep != 0)
                break;
            // The circle preview on the centre shows the radius while the first drag lasts.
            arcCenterPosition = position;
            drawShapeStep = 1;
        }
        dropPreview(scene, circlePreviewItem);
        auto *item = new PreviewItem<QGraphicsEllipseItem>(&circlePreviewItem, m_previewGuard, previewGone());
        item->setPen(drawShapePreviewPen(Qt::SolidLine));
        item->setZValue(kPreviewZ);
        circlePreviewItem = item;
        scene->addItem(item);
        break;
    }
    case 3:
        // The first press puts the vertex in twice, once fixed and once following the cursor. Each
        // later press appends a new follower, fixing the old one where the mouse last moved it.
        // Pressing at A, B and C and then finishing gives [A,A], then [A,B,B], then [A,B,C,C], and
        // finally [A,B,C].
        if (drawShapeStep == 0) {
            polygonVertices.clear();
            polygonVertices << position << position;
            polygonPreviewPath = QPainterPath();
            polygonPreviewPath.addPolygon(polygonVertices);
            dropPreview(scene, polygonPreviewItem);
            auto *item = new PreviewItem<QGraphicsPathItem>(&polygonPreviewItem, m_previewGuard, previewGone());
            item->setPath(polygonPreviewPath);
            item->setPen(drawShapePreviewPen(Qt::DashLine));
            item->setZValue(kPreviewZ);
            polygonPreviewItem = item;
            scene->addItem(item);
            drawShapeStep = 1;
        } else {
            polygonVertices.append(position);
            updatePolygonPreview();
        }
        break;
    default: break;
    }
}

void OpVecToVecDrawing::drawShapeMouseDragged(QPointF position)
{
    QGraphicsScene *scene = liveScene();
    if (!scene || !toolsEnabled())
        return;
    // A rectangle preview outside this scene stops the drag update for both previews.
    if (rectanglePreviewItem) {
        if (!inScene(rectanglePreviewItem, scene))
            return;
        rectanglePreviewItem->setRect(QRectF(drawShapePressPosition, position).normalized());
    }
    if (inScene(circlePreviewItem, scene)) {
        // Centred on the press, with the press-to-mouse distance as radius: a press at (0,0) and
        // the mouse at (3,4) give the rect (-5,-5, 10,10).
        const double r = QLineF(drawShapePressPosition, position).length();
        const QPointF c = drawShapePressPosition;
        circlePreviewItem->setRect(c.x() - r, c.y() - r, 2 * r, 2 * r);
    }
}

void OpVecToVecDrawing::drawShapeMouseMoved(QPointF position)
{
    QGraphicsScene *scene = liveScene();
    if (!scene || !toolsEnabled())
        return;
    const int type = getDrawShapeType();
    // In step 2 the arc preview is redrawn from centre and start to the mouse; a polygon moves its
    // follower vertex.
    if (type == 2 && drawShapeStep == 2) {
        if (inScene(arcPreviewItem, scene))
            arcPreviewItem->setPath(st::arcPreviewPath(arcCenterPosition, arcStartPosition, position));
    } else if (type == 3 && !polygonVertices.isEmpty()) {
        polygonVertices.last() = position;
        updatePolygonPreview();
    }
}

void OpVecToVecDrawing::drawShapeMouseReleased(QPointF position)
{
    // Tool state changes only while the tools are on; otherwise the release only aligns the arc
    // end points.
    if (toolsEnabled()) {
        drawShapeReleasePosition = position;
        QGraphicsScene *scene = liveScene();
        // Rectangle and circle previews go on every release; the arc and polygon previews stay for
        // their next step.
        dropPreview(scene, rectanglePreviewItem);
        dropPreview(scene, circlePreviewItem);

        // Not normalised: its top-left is the press, its bottom-right the release.
        const QRectF rect(drawShapePressPosition, position);
        // A drag whose press the tools did not see (reset since) makes nothing.
        const bool bigEnough = std::exchange(drawShapePressed, false) &&
                               std::abs(rect.width()) >= st::kMinimumDrag &&
                               std::abs(rect.height()) >= st::kMinimumDrag;
        const int type = getDrawShapeType();
        if (bigEnough && type == 0)
            addRectanglePolygon(rect);
        else if (bigEnough && type == 1)
            addCircleFromTwoPoints(drawShapePressPosition, position);

        // Only the release that ends the centre drag starts the arc preview. Without a scene the
        // step still moves on, and later moves update nothing.
        if (type == 2 && drawShapeStep == 1) {
            arcStartPosition = position;
            if (scene) {
                dropPreview(scene, arcPreviewItem);
                auto *item = new PreviewItem<QGraphicsPathItem>(&arcPreviewItem, m_previewGuard, previewGone());
                item->setPen(drawShapePreviewPen(Qt::DashLine));
                item->setZValue(kPreviewZ);
                arcPreviewItem = item;
                scene->addItem(item);
            }
            drawShapeStep = 2;
        } else if (type == 2 && drawShapeStep == 3) {
            // The step returns to 0 before the arc is added, so a refused arc still ends the
            // tool's sequence.
            drawShapeStep = 0;
            arcEndPosition = position;
            dropPreview(liveScene(), arcPreviewItem);
            addArcFromThreePoints(arcCenterPosition, arcStartPosition, arcEndPosition);
        }
    }
    // Every left release, whatever the tool state, keeps arcs closed.
    alignArcEndPointItems();
}

void OpVecToVecDrawing::updatePolygonPreview()
{
    // The path is rebuilt even when the preview item is gone, so the stored path follows the
    // vertices.
    polygonPreviewPath = st::polylinePath(polygonVertices);
    QGraphicsScene *scene = liveScene();
    if (!inScene(polygonPreviewItem, scene))
        return;
    // The pen is read again, so a change of contour style shows on the next update.
    polygonPreviewItem->setPen(drawShapePreviewPen(Qt::DashLine));
    polygonPreviewItem->setPath(polygonPreviewPath);
}

void OpVecToVecDrawing::resetDrawShapePreviews()
{
    // Without a live scene the previews died with it and cleared themselves.
    QGraphicsScene *scene = liveScene();
    dropPreview(scene, rectanglePreviewItem);
    dropPreview(scene, circlePreviewItem);
    dropPreview(scene, arcPreviewItem);
    dropPreview(scene, polygonPreviewItem);
    // Clears every tool state as well as the previews, so the next press starts each tool at its
    // first step.
    polygonPreviewPath = QPainterPath();
    drawShapePressPosition = QPointF(0, 0);
    drawShapePressed = false;
    drawShapeReleasePosition = QPointF(0, 0);
    arcCenterPosition = QPointF(0, 0);
    arcStartPosition = QPointF(0, 0);
    arcEndPosition = QPointF(0, 0);
    drawShapeStep = 0;
    polygonVertices.clear();
}

void OpVecToVecDrawing::addRectanglePolygon(const QRectF &rect)
{
    // Corners of the unnormalised rectangle, starting at the press. A drag from (0,0) to (4,3)
    // gives (0,0), (0,3), (4,3), (4,0).
    const QList<QPointF> corners = {rect.topLeft(), rect.bottomLeft(), rect.bottomRight(), rect.topRight()};
    // A non-finite corner drops the shape silently, with no status message.
    for (const QPointF &corner : corners)
        if (!st::isFinite(corner))
            return;
    // Checked before any point is made, so a refusal leaves the working set untouched.
    if (!resultFitsDrawing(tr("Draw rectangular polygons"), corners.toVector()))
        return;
    QList<VxGraphicsElementPoint *> points;
    for (const QPointF &corner : corners)
        points << insertNewPoint(corner);
    // Visible and closed (open flag false), drawn in the contour style.
    auto *polygon =
        new VxGraphicsElementPolygon(points, true, getDrawingContourColor(), getDrawingContourLineThickness(), false,
                                     getDrawingContourName(), getDrawingContourMetaData());
    currentElements.insert(polygon->getId(), polygon);
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::addCircleFromTwoPoints(QPointF center, QPointF rim)
{
    if (!st::isFinite(center) || !st::isFinite(rim))
        return;
    // The radius is the centre-to-rim distance: (0,0) to (3,4) gives 5.
    const double radius = QLineF(center, rim).length();
    if (!resultFitsDrawing(tr("Draw circles"), {center}, {{center, radius}}))
        return;
    VxGraphicsElementPoint *centerPoint = insertNewPoint(center);
    auto *circle = new VxGraphicsElementCircle(centerPoint, radius, true, getDrawingContourColor(),
                                               getDrawingContourLineThickness(), getDrawingContourName(),
                                               getDrawingContourMetaData());
    currentElements.insert(circle->getId(), circle);
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::addArcFromThreePoints(QPointF center, QPointF start, QPointF end)
{
    if (!st::isFinite(center) || !st::isFinite(start) || !st::isFinite(end))
        return;
    // The end goes onto the circle through the start.
    if (!resultFitsDrawing(tr("Draw arcs"), {center, start, end}, {{center, QLineF(center, start).length()}}))
        return;
    // Three new points are made even if one lies on an existing point. The radius is the
    // centre-to-start distance.
    VxGraphicsElementPoint *centerPoint = insertNewPoint(center);
    VxGraphicsElementPoint *startPoint = insertNewPoint(start);
    VxGraphicsElementPoint *endPoint = insertNewPoint(end);
    auto *arc = new VxGraphicsElementArc(centerPoint, startPoint, endPoint, QLineF(center, start).length(), false, true,
                                         getDrawingContourColor(), getDrawingContourLineThickness(),
                                         getDrawingContourName(), getDrawingContourMetaData());
    currentElements.insert(arc->getId(), arc);
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::finishPolygon()
{
    if (!polygonVertices.isEmpty())
        polygonVertices.removeLast(); // the vertex that followed the cursor
    // At least two fixed vertices are needed. With fewer, the vertices stay as they are and
    // nothing is drawn.
    if (polygonVertices.size() < 2)
        return;
    for (const QPointF &vertex : qAsConst(polygonVertices))
        if (!st::isFinite(vertex))
            return;
    if (!resultFitsDrawing(tr("Draw open polygons"), polygonVertices))
        return;
    QList<VxGraphicsElementPoint *> points;
    for (const QPointF &vertex : qAsConst(polygonVertices))
        points << insertNewPoint(vertex);
    // Same style as the rectangle, but with the open flag set, so no edge joins the last vertex to
    // the first.
    auto *polygon =
        new VxGraphicsElementPolygon(points, true, getDrawingContourColor(), getDrawingContourLineThickness(), true,
                                     getDrawingContourName(), getDrawingContourMetaData());
    currentElements.insert(polygon->getId(), polygon);
    setDisplayElements(currentElements);
}

// ---------------------------------------------------------------------------
// Point edits

void OpVecToVecDrawing::addPoint()
{
    // Refused when no line, polygon edge or spline edge item is selected at all.
    if (selectedLineItems.isEmpty() && selectedPolygonLineItems.isEmpty() && selectedSplineLineItems.isEmpty()) {
        refuseCommand(tr("Add Point needs a selected line, polygon edge or spline edge."));
        return;
    }
    // One clicked edge gets its point where it was clicked; otherwise every
    // edge of the group gets one at its middle. A release at exactly (0, 0)
    // counts as none.
    auto positionFor = [](const VxGraphicsItemEdge *item, bool single) {
        return single ? item->getLastReleasePosition() : item->getCenterPosition();
    };
    auto isSingle = [](const auto &items) {
        return items.size() == 1 && items.first()->getLastReleasePosition() != QPointF(0, 0);
    };
    bool changed = false;

    // Decided per group: one clicked line uses its click position even while several polygon edges
    // are selected too.
    const bool singleLine = isSingle(selectedLineItems);
    for (const VxGraphicsItemLine *item : qAsConst(selectedLineItems)) {
        // The line element and both of its end points must still be in the working set; a stale
        // item is skipped.
        VxGraphicsElement *line = currentElements.value(item->getElementId(), nullptr);
        VxGraphicsElement *first = currentElements.value(item->getFirstPointId(), nullptr);
        VxGraphicsElement *second = currentElements.value(item->getSecondPointId(), nullptr);
        const QPointF position = positionFor(item, singleLine);
        if (!line || line->getElementType() != VxGraphicsElement::LineType || !first || !second ||
            !st::isFinite(position))
            continue;
        VxGraphicsElementPoint *point = insertNewPoint(position);
        // The line is replaced by first→point and point→second, both copying its attributes. The
        // old line is retired only after the halves are in.
        for (auto *half : {new VxGraphicsElementLine(first, point, line->isVisible(), line->getColor(),
                                                     line->getLineThickness(), line->getName(), line->getMetaData()),
                           new VxGraphicsElementLine(point, second, line->isVisible(), line->getColor(),
                                                     line->getLineThickness(), line->getName(), line->getMetaData())})
            currentElements.insert(half->getId(), half);
        takeOutOfWorkingSet(line);
        changed = true;
    }

    auto addToOutlines = [&](const auto &items, int type) {
        const bool single = isSingle(items);
        for (auto *item : items) {
            VxGraphicsElement *e = currentElements.value(item->getElementId(), nullptr);
            const QPointF position = positionFor(item, single);
            if (!e || e->getElementType() != type || !st::isFinite(position))
                continue;
            qInfo() << (single ? "Add point on selected position on polygon" : "Add centered point on polygon");
            // The outline stays the same element; the new point goes in after the edge the item
            // stands for.
            static_cast<VxGraphicsElementPolygon *>(e)->insertPointAfterLine(item, insertNewPoint(position));
            changed = true;
        }
    };
    addToOutlines(selectedPolygonLineItems, VxGraphicsElement::PolygonType);
    addToOutlines(selectedSplineLineItems, VxGraphicsElement::SplineType);

    // Reached when every item was skipped as stale, of the wrong type or at a non-finite position.
    if (!changed) {
        refuseCommand(tr("Add Point found no selected edge in the drawing."));
        return;
    }
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::deletePoint()
{
    // Several items of one point count once, so the per-shape counts below are not inflated.
    QVector<VxGraphicsElement *> points;
    QSet<QUuid> pointIds;
    for (const VxGraphicsItemPoint *item : qAsConst(selectedPointItems))
        if (VxGraphicsElement *point = currentElements.value(item->getElementId(), nullptr))
            if (point->getElementType() == VxGraphicsElement::PointType && !pointIds.contains(point->getId())) {
                pointIds.insert(point->getId());
                points << point;
            }
    if (points.isEmpty()) {
        refuseCommand(tr("Delete Point needs a selected point."));
        return;
    }
    // The points go one after the other, so a shape has lost its selected
    // points before the k-th at that one: it has its distinct points less
    // k - 1 then. Counted for all points at once, the same outcome costs
    // the selection's size, not a walk over a long outline per point.
    QVector<VxGraphicsElement *> users;
    QHash<VxGraphicsElement *, int> selectedOfUser;
    for (VxGraphicsElement *point : qAsConst(points)) {
        const VxElementReferences &references = point->getReferencedElements();
        for (auto it = references.cbegin(); it != references.cend(); ++it) {
            VxGraphicsElement *user = currentElements.value(it.key(), nullptr);
            if (!user || user == point)
                continue;
            // selectedOfUser counts the selected points each user refers to; users keeps the order
            // in which they were first seen.
            int &count = selectedOfUser[user];
            if (count++ == 0)
                users << user;
        }
    }
    for (VxGraphicsElement *user : qAsConst(users)) {
        // Shapes that cannot stand without the points go with them: lines,
        // circles, arcs, and outlines left with fewer than two points.
        const int leastPoints = user->getReferencedElements().size() - (selectedOfUser.value(user) - 1);
        if (leastPoints <= 2 || (leastPoints == 3 && user->getElementType() == VxGraphicsElement::ArcType)) {
            takeOutOfWorkingSet(user);
        } else if (user->getElementType() == VxGraphicsElement::PolygonType ||
                   user->getElementType() == VxGraphicsElement::SplineType) {
            // Outlines that keep standing lose every vertex of the points.
            static_cast<VxGraphicsElementPolygon *>(user)->removePoints(pointIds);
        }
    }
    for (VxGraphicsElement *point : qAsConst(points))
        takeOutOfWorkingSet(point);
    // The items' points are retired, so the list is emptied with them.
    selectedPointItems.clear();
    removeUnreferencedPoints();
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::alignSelectionCenterHorizontal() { alignSelectionCenter(true); }

void OpVecToVecDrawing::alignSelectionCenterVertical() { alignSelectionCenter(false); }

void OpVecToVecDrawing::alignSelectionCenter(bool horizontal)
{
    // The end points of one selected edge join the selection first; the
    // scene's selectionChanged rebuilds the lists before this returns.
    if (selectedSplineLineItems.size() == 1 || selectedPolygonLineItems.size() == 1 || !selectedLineItems.isEmpty())
        selectEndPointsOfSelectedEdge();
    // Fewer than two points, even after an edge's ends have joined, is refused.
    if (selectedPointItems.size() < 2) {
        refuseCommand(tr("Aligning needs two selected points or one selected edge."));
        return;
    }
    QVector<double> values;
    values.reserve(selectedPointItems.size());
    for (const VxGraphicsItemPoint *item : qAsConst(selectedPointItems))
        values << (horizontal ? item->pos().y() : item->pos().x());
    const double centre = st::centreOfExtent(values);
    if (!std::isfinite(centre)) {
        refuseCommand(tr("The selected points have no valid position."));
        return;
    }
    // Copied: moving items must not meet a rebuilt list.
    const QList<VxGraphicsItemPoint *> items = selectedPointItems;
    QVector<QPointF> aligned;
    for (const VxGraphicsItemPoint *item : items) {
        const QPointF p = item->pos();
        aligned << (horizontal ? QPointF(p.x(), centre) : QPointF(centre, p.y()));
    }
    // A circle or arc on a moved centre must still fit.
    if (!resultFitsDrawing(horizontal ? tr("Align selection to horizontal center")
                                      : tr("Align selection to vertical center"),
                           aligned, circlesAfterEdit(selectedPointMoves(aligned))))
        return;
    {
        // The flag is true only while these moves run and gets its old value back when the block
        // ends.
        const QScopedValueRollback<bool> checked(m_commandMovesPoints, true);
        for (int i = 0; i < items.size(); ++i)
            items.at(i)->setPos(aligned.at(i));
    }
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::connectPointsAtSameLocation()
{
    // Distinct selected point elements, in selection order.
    QList<VxGraphicsElementPoint *> candidates;
    for (const VxGraphicsItemPoint *item : qAsConst(selectedPointItems)) {
        VxGraphicsElement *e = currentElements.value(item->getElementId(), nullptr);
        if (e && e->getElementType() == VxGraphicsElement::PointType &&
            !candidates.contains(static_cast<VxGraphicsElementPoint *>(e)))
            candidates << static_cast<VxGraphicsElementPoint *>(e);
    }
    if (candidates.size() < 2) {
        refuseCommand(tr("Connecting points at the same location needs two selected points."));
        return;
    }
    QVector<QPointF> positions;
    positions.reserve(candidates.size());
    for (const VxGraphicsElementPoint *point : qAsConst(candidates))
        positions << point->getPosition();
    // keepers[d] is the index of the candidate that point d merges into, or d itself when it keeps
    // its place.
    const QVector<int> keepers = st::sameLocationKeepers(positions);
    int replaced = 0;
    for (int d = 0; d < candidates.size(); ++d) {
        if (keepers.at(d) == d)
            continue;
        VxGraphicsElementPoint *absorbed = candidates.at(d);
        VxGraphicsElementPoint *keeper = candidates.at(keepers.at(d));
        for (const QUuid &id : absorbed->getReferencedElementIds()) {
            VxGraphicsElement *user = currentElements.value(id, nullptr);
            // Only lines, polygons and splines switch to the keeper; an arc or circle stays on the
            // absorbed point.
            if (followsMergedPoint(user)) {
                user->replacePoint(absorbed, keeper);
                ++replaced;
            }
        }
    }
    // Zero also when points coincide but only arcs and circles use them.
    if (replaced == 0) {
        refuseCommand(tr("No two selected points lie at the same location."));
        return;
    }
    removeUnreferencedPoints();
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::connectTwoPointsAtCenter()
{
    if (selectedPointItems.size() != 2) {
        refuseCommand(tr("Connecting two points at their center needs exactly two selected points."));
        return;
    }
    VxGraphicsElement *a = currentElements.value(selectedPointItems.at(0)->getElementId(), nullptr);
    VxGraphicsElement *b = currentElements.value(selectedPointItems.at(1)->getElementId(), nullptr);
    if (!a || !b || a == b || a->getElementType() != VxGraphicsElement::PointType ||
        b->getElementType() != VxGraphicsElement::PointType) {
        refuseCommand(tr("Connecting two points at their center needs exactly two selected points."));
        return;
    }
    // Both markers have the same size and sit on their points: the centre
    // of their bounds is the midpoint.
    const QPointF pa = static_cast<VxGraphicsElementPoint *>(a)->getPosition();
    const QPointF pb = static_cast<VxGraphicsElementPoint *>(b)->getPosition();
    // Points at (0,0) and (4,2) meet at (2,1).
    const QPointF middle = (pa + pb) / 2;
    if (!st::isFinite(middle)) {
        refuseCommand(tr("The selected points have no valid position."));
        return;
    }
    // The new point is in the working set even if no element ends up using it.
    VxGraphicsElementPoint *center = insertNewPoint(middle);
    // Every line, polygon or spline on either point moves to the midpoint; arcs and circles keep
    // the old point.
    for (VxGraphicsElement *old : {a, b})
        for (const QUuid &id : old->getReferencedElementIds()) {
            VxGraphicsElement *user = currentElements.value(id, nullptr);
            if (followsMergedPoint(user))
                user->replacePoint(old, center);
        }
    removeUnreferencedPoints();
    setDisplayElements(currentElements);
}

// ---------------------------------------------------------------------------
// Connection edits

void OpVecToVecDrawing::connectTwoElementsForTwoSelectedPoints()
{
    const QString needs = tr("Connecting needs two selected points, each the end of one element, "
                             "both elements of the same kind.");
    if (selectedPointItems.size() != 2) {
        refuseCommand(needs);
        return;
    }
    VxGraphicsElement *a = currentElements.value(selectedPointItems.at(0)->getElementId(), nullptr);
    VxGraphicsElement *b = currentElements.value(selectedPointItems.at(1)->getElementId(), nullptr);
    if (!a || !b || a == b) {
        refuseCommand(needs);
        return;
    }
    const QList<QUuid> usersOfA = a->getReferencedElementIds();
    const QList<QUuid> usersOfB = b->getReferencedElementIds();
    // Each point must be used by exactly one element, f for a and h for b; a point shared by two
    // elements is refused.
    VxGraphicsElement *f = usersOfA.size() == 1 ? currentElements.value(usersOfA.first(), nullptr) : nullptr;
    VxGraphicsElement *h = usersOfB.size() == 1 ? currentElements.value(usersOfB.first(), nullptr) : nullptr;
    if (!f || !h || f->getElementType() != h->getElementType()) {
        refuseCommand(needs);
        return;
    }

    // Two lines get a third line a–b in f's style; f and h stay as they were.
    if (f->getElementType() == VxGraphicsElement::LineType) {
        auto *line = new VxGraphicsElementLine(a, b, f->isVisible(), f->getColor(), f->getLineThickness(),
                                               f->getName(), f->getMetaData());
        currentElements.insert(line->getId(), line);
        setDisplayElements(currentElements);
        return;
    }
    if (!isOutline(f)) {
        refuseCommand(tr("Only lines, polygons and splines can be connected."));
        return;
    }
    auto *first = static_cast<VxGraphicsElementPolygon *>(f);
    auto *second = static_cast<VxGraphicsElementPolygon *>(h);
    if (!first->isOpen() || !second->isOpen()) {
        refuseCommand(tr("Only open polygons and splines can be connected."));
        return;
    }
    const QList<QUuid> firstIds = first->getPointIds();
    // If b is one of f's own points, f and h are the same open outline, and connecting closes it
    // instead of merging.
    if (firstIds.contains(b->getId())) {
        // Two points of the same open outline: close it.
        first->setOpen(false);
        setDisplayElements(currentElements);
        return;
    }
    // joinOpenPointLists sets the merged order from a and b; ids that no longer name a point are
    // left out.
    const QList<QUuid> joined = st::joinOpenPointLists(firstIds, a->getId(), second->getPointIds(), b->getId());
    QList<VxGraphicsElementPoint *> points;
    points.reserve(joined.size());
    for (const QUuid &id : joined) {
        VxGraphicsElement *point = currentElements.value(id, nullptr);
        if (point && point->getElementType() == VxGraphicsElement::PointType)
            points << static_cast<VxGraphicsElementPoint *>(point);
    }
    // The merge takes first's kind and style even when second differs in colour or name, and both
    // old outlines are retired.
    VxGraphicsElementPolygon *merged = newOutlineLike(first, points, true);
    takeOutOfWorkingSet(first);
    takeOutOfWorkingSet(second);
    currentElements.insert(merged->getId(), merged);
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::setOpenElementForOneSelectedLine()
{
    // Polygon edges first, then spline edges, each as they were selected.
    QList<VxGraphicsItemEdge *> edges;
    for (VxGraphicsItemPolygonLine *item : qAsConst(selectedPolygonLineItems))
        edges << item;
    for (VxGraphicsItemSplineLine *item : qAsConst(selectedSplineLineItems))
        edges << item;
    bool changed = false;
    for (VxGraphicsItemEdge *item : qAsConst(edges)) {
        VxGraphicsElement *e = currentElements.value(item->getElementId(), nullptr);
        // Opening an open outline of two points would leave nothing of it.
        if (!isOutline(e) || !canOpenElement(e->getId()))
            continue;
        auto *outline = static_cast<VxGraphicsElementPolygon *>(e);
        // The cut falls at the edge's second point.
        const QUuid cut = item->getSecondPointId();
        const QList<QUuid> ids = outline->getPointIds();
        const int k = ids.indexOf(cut);
        if (k < 0)
            continue;
        // A closed outline stays one element, now open and starting at the cut.
        if (!outline->isOpen()) {
            // The edge that ended at the cut becomes the missing closing edge.
            outline->setOpen(true);
            outline->setStartPoint(cut);
            changed = true;
            continue;
        }
        // An open outline is split into ids[k..] and ids[0..k-1], losing the cut edge. P0..P4 cut
        // at P2 gives P2..P4 and P0..P1. A cut at P1 gives P1..P4 and the one-point piece P0,
        // which is dropped.
        for (const QList<QUuid> &piece : {ids.mid(k), ids.mid(0, k)}) {
            if (piece.size() < 2)
                continue;
            QList<VxGraphicsElementPoint *> points;
            for (const QUuid &id : piece) {
                VxGraphicsElement *point = currentElements.value(id, nullptr);
                if (point && point->getElementType() == VxGraphicsElement::PointType)
                    points << static_cast<VxGraphicsElementPoint *>(point);
            }
            VxGraphicsElementPolygon *part = newOutlineLike(outline, points, true);
            currentElements.insert(part->getId(), part);
        }
        takeOutOfWorkingSet(outline);
        changed = true;
    }
    if (!changed) {
        refuseCommand(tr("Open Element needs one selected edge of a closed element, "
                         "or of an open one with more than two points."));
        return;
    }
    // The split outlines are retired, so their ids must not stay selected.
    selectedElementIds.clear();
    removeUnreferencedPoints();
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::setCloseElementForSelection()
{
    bool changed = false;
    // Only outlines that are still open count; an already closed one is no change.
    for (const QUuid &id : qAsConst(selectedOpenElementIds)) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (isOutline(e) && static_cast<VxGraphicsElementPolygon *>(e)->isOpen()) {
            static_cast<VxGraphicsElementPolygon *>(e)->setOpen(false);
            changed = true;
        }
    }
    if (!changed) {
        refuseCommand(tr("Close Element needs a selected open polygon or spline."));
        return;
    }
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::deleteElement()
{
    // Copied, so the loop runs over a fixed list of ids.
    const QVector<QUuid> ids = selectedElementIds;
    QList<VxGraphicsElement *> points;
    bool changed = false;
    for (const QUuid &id : ids) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (!e)
            continue;
        // Points wait until every selected shape is gone, so a point used only by selected shapes
        // has lost those users by then.
        if (e->getElementType() == VxGraphicsElement::PointType) {
            points << e;
            continue;
        }
        takeOutOfWorkingSet(e);
        changed = true;
    }
    // A selected point stays while an unselected element still uses it.
    for (VxGraphicsElement *point : qAsConst(points))
        if (point->getReferencedElementIds().isEmpty()) {
            takeOutOfWorkingSet(point);
            changed = true;
        }
    // Also refused when every selected item was a point still used by an unselected element.
    if (!changed) {
        refuseCommand(tr("Delete Element needs a selected element."));
        return;
    }
    // Every element these ids named has been retired or kept as a used point, so the selection
    // starts empty.
    selectedElementIds.clear();
    removeUnreferencedPoints();
    setDisplayElements(currentElements);
}
