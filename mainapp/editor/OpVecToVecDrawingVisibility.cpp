/*
 * Shows, hides, isolates and inverts the elements in the editor's currentElements map, and sets
 * colour and line thickness of the selected ones through dialogs. Each method edits the element
 * objects in place, then passes the whole map to setDisplayElements. The selection-based methods
 * call selectElement first so that selectedElementIds is current. showPointsOfVisibleElements runs
 * after the changes that can leave a visible element with hidden points.
 */
#include "editor/OpVecToVecDrawing.h"

// Showing and hiding elements, and the colour and line thickness of the
// selected ones.

#include <algorithm>

#include "drawing/UserDialogs.h"

// Ids missing from the map are skipped. The selection is cleared once the change is applied.
void OpVecToVecDrawing::setVisibilityElement(bool visible)
{
    selectElement();
    for (const QUuid &id : qAsConst(selectedElementIds))
        if (VxGraphicsElement *e = currentElements.value(id, nullptr))
            e->setVisible(visible);
    // This only ever shows points. Hiding a point P that a still-visible line L references makes P
    // visible again here.
    showPointsOfVisibleElements();
    selectedElementIds.clear();
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::setHideElement() { setVisibilityElement(false); }

// Every element ends up visible exactly when it is selected. Points are not re-shown here, so a
// selected line's unselected points stay hidden.
void OpVecToVecDrawing::setIsolateElement()
{
    selectElement();
    // A set makes each contains() call a hash lookup instead of a list scan.
    const QSet<QUuid> isolated(selectedElementIds.cbegin(), selectedElementIds.cend());
    for (VxGraphicsElement *e : qAsConst(currentElements))
        if (e)
            e->setVisible(isolated.contains(e->getId()));
    setDisplayElements(currentElements);
}

// Works on every element whatever the selection, and leaves selectedElementIds untouched.
void OpVecToVecDrawing::setVisibilityElementsAll(bool active)
{
    for (VxGraphicsElement *e : qAsConst(currentElements))
        if (e)
            e->setVisible(active);
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::showAllElementsWrapper() { setVisibilityElementsAll(true); }

void OpVecToVecDrawing::hideAllElementsWrapper() { setVisibilityElementsAll(false); }

// For example, a hidden line L with a visible point P: the flip shows L and hides P, then the call
// below shows P again.
void OpVecToVecDrawing::setVisibilityInvertElementsAll()
{
    for (VxGraphicsElement *e : qAsConst(currentElements))
        if (e)
            e->setVisible(!e->isVisible());
    showPointsOfVisibleElements();
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::showPointsOfVisibleElements()
{
    for (const VxGraphicsElement *e : qAsConst(currentElements)) {
        // Null entries, points themselves and hidden elements are skipped.
        if (!e || e->getElementType() == VxGraphicsElement::PointType || !e->isVisible())
            continue;
        for (const QUuid &id : e->getReferencedElementIds())
            if (VxGraphicsElement *point = currentElements.value(id, nullptr))
                point->setVisible(true);
    }
}

void OpVecToVecDrawing::setColorForAllSelectedElements()
{
    // The dialog opens at the first selected element's colour, or at black when nothing is
    // selected or that id is missing.
    QColor start(Qt::black);
    if (!selectedElementIds.isEmpty())
        if (const VxGraphicsElement *first = currentElements.value(selectedElementIds.first(), nullptr))
            start = first->getColor();
    const QColor color =
        UserDialogs::instance()->getColor(start, nullptr, tr("Select line color for elements"));
    // A cancelled colour dialog returns an invalid QColor, so no element changes.
    if (color.isValid())
        for (const QUuid &id : qAsConst(selectedElementIds))
            if (VxGraphicsElement *e = currentElements.value(id, nullptr))
                e->setColor(color);
    // Also after a cancel: one more undo step with unchanged elements.
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::setLineThicknessForAllSelectedElements()
{
    // The dialog starts at the largest thickness among the selection, for example 1.2 for 0.5 and
    // 1.2, or at 0 when none is found.
    double start = 0;
    for (const QUuid &id : qAsConst(selectedElementIds))
        if (const VxGraphicsElement *e = currentElements.value(id, nullptr))
            start = std::max(start, e->getLineThickness());
    bool ok = false;
    const double thickness = UserDialogs::instance()->getDouble(
        nullptr, tr("Select line thickness for contours"), tr("Line thickness:"), start, 0, 100.0, 3, &ok);
    // A cancel returns before setDisplayElements, unlike the colour dialog.
    if (!ok)
        return;
    for (const QUuid &id : qAsConst(selectedElementIds))
        if (VxGraphicsElement *e = currentElements.value(id, nullptr))
            e->setLineThickness(thickness);
    setDisplayElements(currentElements);
}
