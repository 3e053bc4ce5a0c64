#include "editor/OpVecToVecDrawing.h"

// The selection record that updateSelection rebuilds from the scene, the
// commands that select, and the dock's edits of the selected element.

#include <QAction>
#include <QDebug>
#include <QGraphicsScene>
#include <algorithm>
#include <utility>

#include "drawing/VxDraggableItem.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsItemArc.h"
#include "drawing/VxGraphicsItemCircle.h"
#include "drawing/VxGraphicsItemLine.h"
#include "drawing/VxGraphicsItemOrigin.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "drawing/VxGraphicsItemPolygonLine.h"
#include "drawing/VxGraphicsItemSplineLine.h"
#include "io/ExportGeometry.h"

namespace geo = vx::geometry;

namespace {

// Up to this many selected items, the selection record keeps Qt's order.
constexpr int kQtOrderedSelection = 1024;

// The editable item kinds and the element each one shows; null for others.
const VxGraphicsItem *editableItem(const QGraphicsItem *item)
{
    switch (item->type()) {
    case VxGraphicsItemPoint::Type:
        return static_cast<const VxGraphicsItemPoint *>(item);
    case VxGraphicsItemLine::Type:
        return static_cast<const VxGraphicsItemLine *>(item);
    case VxGraphicsItemPolygonLine::Type:
        return static_cast<const VxGraphicsItemPolygonLine *>(item);
    case VxGraphicsItemSplineLine::Type:
        return static_cast<const VxGraphicsItemSplineLine *>(item);
    case VxGraphicsItemCircle::Type:
        return static_cast<const VxGraphicsItemCircle *>(item);
    case VxGraphicsItemArc::Type:
        return static_cast<const VxGraphicsItemArc *>(item);
    default:
        return nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Selection record

void OpVecToVecDrawing::updateSelectedElement()
{
    setSelectedElement(nullptr);
    QList<QUuid> shapes;
    for (const QSet<QUuid> *ids :
         {&selectedPolygonIds, &selectedSplineIds, &selectedLineIds, &selectedCircleIds, &selectedArcIds})
        for (const QUuid &id : *ids)
            shapes.append(id);

    VxGraphicsElement *selected = nullptr;
    if (shapes.size() == 1) {
        selected = currentElements.value(shapes.first(), nullptr);
    } else if (shapes.isEmpty() && selectedPointIds.size() == 1) {
        if (const VxGraphicsElement *point = currentElements.value(selectedPointIds.first(), nullptr)) {
            const QList<QUuid> users = point->getReferencedElementIds();
            if (users.size() == 1)
                selected = currentElements.value(users.first(), nullptr);
        }
    }
    setSelectedElement(selected);
}

void OpVecToVecDrawing::restoreSelection()
{
    finishSceneItems(); // every element's items, not only those made so far
    QGraphicsScene *scene = liveScene();
    if (!scene)
        return;
    const bool wasBlocked = scene->blockSignals(true);
    if (!sceneItems.isEmpty()) {
        const QSet<QUuid> ids(reselectElementIds.cbegin(), reselectElementIds.cend());
        for (QGraphicsItem *item : qAsConst(sceneItems))
            if (const VxGraphicsItem *editable = editableItem(item))
                if (ids.contains(editable->getElementId()))
                    item->setSelected(true);
    }
    scene->blockSignals(wasBlocked);
    emit scene->selectionChanged();
}

QGraphicsScene *OpVecToVecDrawing::liveScene()
{
    if (!m_scene && !sceneItems.isEmpty())
        clearSelectionRecord();
    return m_scene.data();
}

void OpVecToVecDrawing::clearSelectionRecord()
{
    clearSelectionLists();
    if (m_selectedPoint->getValue())
        setSelectedPoint(nullptr);
    if (m_selectedElement->getValue())
        setSelectedElement(nullptr);
}

void OpVecToVecDrawing::clearSelectionLists()
{
    sceneItems.clear();
    selectedSceneItems.clear();
    selectedPointItems.clear();
    selectedLineItems.clear();
    selectedPolygonLineItems.clear();
    selectedSplineLineItems.clear();
    selectedCircleItems.clear();
    selectedArcItems.clear();
    selectedPointIds.clear();
    selectedElementIds.clear();
    selectedOpenElementIds.clear();
    selectedPolygonIds.clear();
    selectedSplineIds.clear();
    selectedLineIds.clear();
    selectedCircleIds.clear();
    selectedArcIds.clear();
}

QList<const QGraphicsItem *> OpVecToVecDrawing::getSelectionRecordItems() const
{
    QList<const QGraphicsItem *> items;
    for (const QList<QGraphicsItem *> *list : {&sceneItems, &selectedSceneItems})
        for (const QGraphicsItem *item : *list)
            items.append(item);
    for (const QGraphicsItem *item : selectedPointItems)
        items.append(item);
    for (const QGraphicsItem *item : selectedLineItems)
        items.append(item);
    for (const QGraphicsItem *item : selectedPolygonLineItems)
        items.append(item);
    for (const QGraphicsItem *item : selectedSplineLineItems)
        items.append(item);
    for (const QGraphicsItem *item : selectedCircleItems)
        items.append(item);
    for (const QGraphicsItem *item : selectedArcItems)
        items.append(item);
    if (const QGraphicsItem *point = m_selectedPoint->getValue())
        items.append(point);
    return items;
}

void OpVecToVecDrawing::forgetRecordedItem(QGraphicsItem *item)
{
    // Only the editor's own helpers go this way: no selectable kind, so the
    // typed lists never hold one.
    sceneItems.removeOne(item);
    selectedSceneItems.removeOne(item);
}

void OpVecToVecDrawing::updateSelection(QGraphicsScene *scene)
{
    if (!isActive()) {
        // The sound form of "nothing happens": forget what a redraw may have deleted.
        clearSelectionRecord();
        return;
    }
    if (!scene)
        return;

    // 1. Start afresh; the old origin marker goes.
    m_scene = scene;
    const int previousSelectionSize = selectedSceneItems.size();
    clearSelectionLists();
    // One item list serves the marker removal and the record. It is left
    // unsorted (Qt's index hands its items over as they are for this order
    // value): sorting a large drawing's items by stacking order cost more
    // than the rest of this update, and only alignArcEndPointItems walks
    // the items in an order, which it takes from the scene itself.
    QList<QGraphicsItem *> all = scene->items(Qt::SortOrder(-1));
    removeOriginMarkers(scene, all);

    // 2. Typed item lists. Qt's selectedItems() rebuilds its whole selected
    // set on every call, so a large selection (just made by select all or
    // invert, or large last time) is read from the item list at hand. A
    // small one keeps Qt's order, which the commands on two points take as
    // the order of their points.
    if (std::exchange(m_wideSelection, false) || previousSelectionSize > kQtOrderedSelection)
        for (QGraphicsItem *item : qAsConst(all))
            if (item->isSelected())
                selectedSceneItems.append(item);
    if (selectedSceneItems.size() <= kQtOrderedSelection)
        selectedSceneItems = scene->selectedItems();
    for (QGraphicsItem *item : qAsConst(selectedSceneItems)) {
        switch (item->type()) {
        case VxGraphicsItemPoint::Type: selectedPointItems.append(static_cast<VxGraphicsItemPoint *>(item)); break;
        case VxGraphicsItemLine::Type: selectedLineItems.append(static_cast<VxGraphicsItemLine *>(item)); break;
        case VxGraphicsItemPolygonLine::Type:
            selectedPolygonLineItems.append(static_cast<VxGraphicsItemPolygonLine *>(item));
            break;
        case VxGraphicsItemSplineLine::Type:
            selectedSplineLineItems.append(static_cast<VxGraphicsItemSplineLine *>(item));
            break;
        case VxGraphicsItemCircle::Type: selectedCircleItems.append(static_cast<VxGraphicsItemCircle *>(item)); break;
        case VxGraphicsItemArc::Type: selectedArcItems.append(static_cast<VxGraphicsItemArc *>(item)); break;
        default: break;
        }
    }
    sceneItems = std::move(all);

    // 3. Identifiers, each once, in item order. A point element has exactly
    // one item, so only shapes, whose edges share their element's identifier,
    // go through the set; edges of one shape mostly come in a row.
    QSet<QUuid> seenShapes;
    QUuid lastShape;
    QVector<QUuid> shapeIds;
    for (QGraphicsItem *item : qAsConst(selectedSceneItems)) {
        const VxGraphicsItem *editable = editableItem(item);
        if (!editable)
            continue;
        const QUuid id = editable->getElementId();
        if (item->type() == VxGraphicsItemPoint::Type) {
            selectedElementIds.append(id);
            selectedPointIds.append(id);
            continue;
        }
        if (id == lastShape || seenShapes.contains(id))
            continue;
        lastShape = id;
        seenShapes.insert(id);
        selectedElementIds.append(id);
        shapeIds.append(id);
    }
    for (const QUuid &id : qAsConst(shapeIds)) {
        const VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (!e)
            continue;
        switch (e->getElementType()) {
        case VxGraphicsElement::PolygonType:
        case VxGraphicsElement::SplineType:
            (e->getElementType() == VxGraphicsElement::PolygonType ? selectedPolygonIds : selectedSplineIds).insert(id);
            if (static_cast<const VxGraphicsElementPolygon *>(e)->isOpen())
                selectedOpenElementIds.insert(id);
            break;
        case VxGraphicsElement::LineType: selectedLineIds.insert(id); break;
        case VxGraphicsElement::CircleType: selectedCircleIds.insert(id); break;
        case VxGraphicsElement::ArcType: selectedArcIds.insert(id); break;
        default: break;
        }
    }

    // 4. The pivot marker of rotate, scale and mirror.
    if (selectedPointItems.size() > 1) {
        // Point markers are all the same size and centred on their
        // position: the centre of their positions is that of their outlines.
        QPointF low = selectedPointItems.first()->scenePos();
        QPointF high = low;
        for (const VxGraphicsItemPoint *item : qAsConst(selectedPointItems)) {
            const QPointF p = item->scenePos();
            low = QPointF(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
            high = QPointF(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
        }
        auto *origin = new VxGraphicsItemOrigin(this, (low + high) / 2);
        origin->setZValue(25);
        const bool wasBlocked = scene->blockSignals(true);
        scene->addItem(origin);
        scene->blockSignals(wasBlocked);
    }

    // 5. Actions and the dock's view of the selection.
    updateActionsEnabled();
    setSelectedPoint(selectedPointItems.size() == 1 ? selectedPointItems.first() : nullptr);
    updateSelectedElement();
}

void OpVecToVecDrawing::removeOriginMarkers(QGraphicsScene *scene, QList<QGraphicsItem *> &items)
{
    for (auto it = items.begin(); it != items.end();) {
        QGraphicsItem *item = *it;
        if (item->type() != VxGraphicsItemOrigin::Type) {
            ++it;
            continue;
        }
        it = items.erase(it);
        const bool wasBlocked = scene->blockSignals(true);
        scene->removeItem(item);
        scene->blockSignals(wasBlocked);
        delete item;
    }
}

bool OpVecToVecDrawing::canOpenElement(const QUuid &id) const
{
    const VxGraphicsElement *e = currentElements.value(id, nullptr);
    if (!e || (e->getElementType() != VxGraphicsElement::PolygonType &&
               e->getElementType() != VxGraphicsElement::SplineType))
        return false;
    const auto *polygon = static_cast<const VxGraphicsElementPolygon *>(e);
    return !polygon->isOpen() || polygon->getPointIds().size() > 2;
}

void OpVecToVecDrawing::updateActionsEnabled()
{
    const int P = selectedPointItems.size();
    const int L = selectedLineItems.size();
    const int E = selectedPolygonLineItems.size();
    const int S = selectedSplineLineItems.size();
    const int C = selectedCircleItems.size();
    const int A = selectedArcItems.size();

    m_actionCloseElement->setEnabled(!selectedOpenElementIds.isEmpty());
    m_actionDeletePoint->setEnabled(P > 0);
    m_actionConnectPointsAtSameLocation->setEnabled(P > 0);
    m_actionConnectTwoSameTypeElements->setEnabled(P == 2);
    m_actionConnectTwoPointsAtCenter->setEnabled(P == 2);
    const bool align = P >= 2 || L == 1 || E == 1 || S == 1;
    m_actionAlignSelectionHorizontal->setEnabled(align);
    m_actionAlignSelectionVertical->setEnabled(align);
    const bool shapes = L + E + S + C + A > 0;
    m_actionAddPoint->setEnabled(shapes);
    setSelectionActionsEnabled(shapes);
    m_actionTransformConnectedLinesToPolygons->setEnabled(L > 0);
    m_actionTransformToSpline->setEnabled(E > 0);
    m_actionTransformPolygonToCircle->setEnabled(E > 0);
    m_actionTransformPolygonToConnectedLines->setEnabled(E > 0);
    m_actionTransformToPolygon->setEnabled(S > 0);
    m_actionSetSplineRadius->setEnabled(S > 0);
    m_actionSetChamfer->setEnabled(E > 0 || S > 0 || L > 0);
    m_actionChainSelection->setEnabled(P > 0 || L > 0 || E > 0 || S > 0);

    // A fillet needs a corner where exactly two lines meet.
    bool fillet = false;
    // Read in place: a list of users per point would allocate for every
    // point of a select-all.
    for (const VxGraphicsItemPoint *item : qAsConst(selectedPointItems)) {
        VxGraphicsElement *point = currentElements.value(item->getElementId(), nullptr);
        if (!point)
            continue;
        const VxElementReferences &users = point->getReferencedElements();
        if (users.size() != 2)
            continue;
        fillet = true;
        for (auto it = users.cbegin(); it != users.cend() && fillet; ++it) {
            const VxGraphicsElement *user = currentElements.value(it.key(), nullptr);
            fillet = user && user->getElementType() == VxGraphicsElement::LineType;
        }
        if (fillet)
            break;
    }
    m_actionSetFillet->setEnabled(fillet);

    bool open = E == 1 && canOpenElement(selectedPolygonLineItems.first()->getElementId());
    if (S == 1)
        open = canOpenElement(selectedSplineLineItems.first()->getElementId());
    m_actionOpenElement->setEnabled(open);
}

void OpVecToVecDrawing::selectItemsOfElements(const QList<QUuid> &ids)
{
    finishSceneItems(); // every element's items, not only those made so far
    QGraphicsScene *scene = liveScene();
    if (!scene || sceneItems.isEmpty())
        return;
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    const bool wasBlocked = scene->blockSignals(true);
    for (QGraphicsItem *item : qAsConst(sceneItems))
        if (const VxGraphicsItem *editable = editableItem(item))
            if (wanted.contains(editable->getElementId()))
                item->setSelected(true);
    scene->blockSignals(wasBlocked);
    emit scene->selectionChanged();
}

void OpVecToVecDrawing::selectElement()
{
    QSet<QUuid> extended(selectedElementIds.cbegin(), selectedElementIds.cend());
    for (const QUuid &id : qAsConst(selectedElementIds))
        if (const VxGraphicsElement *e = currentElements.value(id, nullptr))
            for (const QUuid &ref : e->getReferencedElementIds())
                extended.insert(ref);
    // The points of every shape now in the set.
    const QSet<QUuid> shapes = extended;
    for (const QUuid &id : shapes)
        if (const VxGraphicsElement *e = currentElements.value(id, nullptr))
            if (e->getElementType() != VxGraphicsElement::PointType)
                for (const QUuid &ref : e->getReferencedElementIds())
                    extended.insert(ref);
    selectItemsOfElements(extended.values());
}

void OpVecToVecDrawing::chainSelection()
{
    qInfo() << "Clicked on method chain selection ";
    if (selectedElementIds.isEmpty())
        return;
    int size;
    do {
        size = selectedElementIds.size();
        selectElement();
    } while (selectedElementIds.size() != size);
}

void OpVecToVecDrawing::selectAllElements()
{
    finishSceneItems(); // every element's items, not only those made so far
    QGraphicsScene *scene = liveScene();
    if (!scene || sceneItems.isEmpty())
        return;
    const bool wasBlocked = scene->blockSignals(true);
    for (QGraphicsItem *item : qAsConst(sceneItems))
        item->setSelected(true);
    scene->blockSignals(wasBlocked);
    m_wideSelection = true;
    emit scene->selectionChanged();
}

void OpVecToVecDrawing::invertSelection()
{
    finishSceneItems(); // every element's items, not only those made so far
    QGraphicsScene *scene = liveScene();
    if (!scene)
        return;
    const bool wasBlocked = scene->blockSignals(true);
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items)
        item->setSelected(!item->isSelected());
    scene->blockSignals(wasBlocked);
    m_wideSelection = true;
    emit scene->selectionChanged();
}

void OpVecToVecDrawing::selectEndPointsOfSelectedEdge()
{
    QUuid first;
    QUuid second;
    if (!selectedLineItems.isEmpty()) {
        qInfo() << "Get the two points on selected line position on line";
        first = selectedLineItems.first()->getFirstPointId();
        second = selectedLineItems.first()->getSecondPointId();
    }
    if (selectedPolygonLineItems.size() == 1) {
        qInfo() << "Get the two points on selected line position on polygon";
        first = selectedPolygonLineItems.first()->getFirstPointId();
        second = selectedPolygonLineItems.first()->getSecondPointId();
    }
    if (selectedSplineLineItems.size() == 1) {
        qInfo() << "Get the two points on selected line position on spline";
        first = selectedSplineLineItems.first()->getFirstPointId();
        second = selectedSplineLineItems.first()->getSecondPointId();
    }
    finishSceneItems();
    QGraphicsScene *scene = liveScene();
    if (!scene)
        return;
    const bool wasBlocked = scene->blockSignals(true);
    for (QGraphicsItem *item : qAsConst(sceneItems)) {
        if (item->type() != VxGraphicsItemPoint::Type)
            continue;
        const QUuid id = static_cast<const VxGraphicsItemPoint *>(item)->getElementId();
        if (id == first || id == second)
            item->setSelected(true);
    }
    scene->blockSignals(wasBlocked);
    emit scene->selectionChanged();
}

// ---------------------------------------------------------------------------
// Property edits of the drawing dock

bool OpVecToVecDrawing::setSelectedPointPosition(QPointF position)
{
    VxGraphicsItemPoint *item = m_selectedPoint->getValue();
    if (!item || !resultFitsDrawing(tr("Point position"), {position},
                                    circlesAfterEdit({{item->getElementId(), position}})))
        return false;
    item->setPos(position);
    createMemento();
    return true;
}

// Dragged origin markers and mask corners stop where the exports stop.
static_assert(VxDraggableItem::kCoordinateLimit == ExportGeometry::kCoordinateLimit);

bool OpVecToVecDrawing::acceptsPointPosition(VxGraphicsElementPoint &point, QPointF position)
{
    // A command checked its whole result before it moves the points.
    if (m_commandMovesPoints)
        return true;
    // Called for every point of a dragged selection at every mouse move:
    // one that no circle or arc is centred on costs no allocation. An arc's
    // end goes onto its circle, which stays where it was.
    QVector<geo::Circle> circles;
    VxElementReferences &users = point.getReferencedElements();
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        QUuid centerId;
        double radius = 0.0;
        if (circleOf(it.value(), &centerId, &radius) && centerId == point.getId())
            circles.append({position, radius});
    }
    if (ExportGeometry::fits(position.x()) && ExportGeometry::fits(position.y()) && geo::circlesFitDrawing(circles))
        return true;
    return resultFitsDrawing(tr("Move point"), {position}, circles);
}

bool OpVecToVecDrawing::setSelectedElementRadius(double radius)
{
    VxGraphicsElement *e = getSelectedElement();
    if (!e || (e->getElementType() != VxGraphicsElement::CircleType &&
               e->getElementType() != VxGraphicsElement::ArcType))
        return false;
    // The circle's rim, or the arc's ends on it, must stay within the drawing.
    if (!resultFitsDrawing(tr("Radius"), {}, circlesAfterEdit({}, {{e->getId(), radius}})))
        return false;
    if (e->getElementType() == VxGraphicsElement::CircleType)
        static_cast<VxGraphicsElementCircle *>(e)->setRadius(radius);
    else
        static_cast<VxGraphicsElementArc *>(e)->setRadius(radius);
    reselectElementIds = selectedElementIds;
    setDisplayElements(currentElements);
    restoreSelection();
    return true;
}

void OpVecToVecDrawing::applyPropertiesToSelectedElement()
{
    VxGraphicsElement *e = getSelectedElement();
    if (!e)
        return;
    e->setName(m_selectedElementName->getValue());
    e->setMetaData(m_selectedElementMetaData->getValue());
    e->setColor(m_selectedElementColor->getValue());
    e->setLineThickness(m_selectedElementLineThickness->getValue());
    createMemento();
}

bool OpVecToVecDrawing::isRetiredElementInUse(const VxGraphicsElement *e) const
{
    return e == m_selectedElement->getValue();
}
