#include "editor/OpVecToVecDrawing.h"

// The editor's own clipboard: cut, copy and paste of the selection, closed
// over the points its shapes use.

#include <QAction>
#include <QPointF>
#include <QVector>
#include <algorithm>

#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"

namespace {

VxGraphicsElementPoint *asPoint(VxGraphicsElement *e)
{
    return e && e->getElementType() == VxGraphicsElement::PointType ? static_cast<VxGraphicsElementPoint *>(e)
                                                                      : nullptr;
}

} // namespace

OpVecToVecDrawing::ClipboardRelease::~ClipboardRelease() { vx::deleteElementSet(*set); }

void OpVecToVecDrawing::duplicateElements(const QList<VxGraphicsElement *> &sources, const VxGraphicsElementSet &lookup,
                                          VxGraphicsElementSet &target)
{
    target.clear();
    QHash<QUuid, QUuid> duplicateOf;
    for (const VxGraphicsElement *source : sources) {
        if (!source || duplicateOf.contains(source->getId()))
            continue;
        VxGraphicsElement *copy = source->duplicate();
        target.insert(copy->getId(), copy);
        duplicateOf.insert(source->getId(), copy->getId());
    }
    // Shapes move over to the duplicated points, at the same list places;
    // an outline all at once (a call per point walks its list each time).
    for (VxGraphicsElement *copy : qAsConst(target)) {
        QVector<QPair<VxGraphicsElement *, VxGraphicsElement *>> replacements;
        const VxElementReferences &references = copy->getReferencedElements();
        for (auto it = references.cbegin(); it != references.cend(); ++it) {
            const QUuid mapped = duplicateOf.value(it.key());
            if (!mapped.isNull())
                replacements.append(qMakePair(lookup.value(it.key(), nullptr), target.value(mapped, nullptr)));
        }
        if (copy->getElementType() == VxGraphicsElement::PolygonType ||
            copy->getElementType() == VxGraphicsElement::SplineType) {
            static_cast<VxGraphicsElementPolygon *>(copy)->replacePoints(replacements);
            continue;
        }
        for (const auto &replacement : qAsConst(replacements))
            copy->replacePoint(replacement.first, replacement.second);
    }
    // Whatever still points outside the copy goes.
    for (VxGraphicsElement *copy : qAsConst(target)) {
        const QList<QUuid> references = copy->getReferencedElements().keys();
        for (const QUuid &ref : references) {
            if (target.contains(ref))
                continue;
            if (VxGraphicsElement *foreign = lookup.value(ref, nullptr))
                copy->removeReferencedElement(foreign);
            else
                copy->getReferencedElements().remove(ref); // a dangling key of a restored snapshot
        }
    }
}

void OpVecToVecDrawing::copyElement()
{
    if (selectedElementIds.isEmpty()) {
        setStatusMessage(tr("Copy: nothing is selected."));
        return;
    }
    selectElement();
    // The points of every shape belong to the copy, also where no item of
    // theirs could be selected.
    QList<VxGraphicsElement *> sources;
    QSet<QUuid> taken;
    auto take = [&](const QUuid &id) {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (e && !taken.contains(id)) {
            taken.insert(id);
            sources.append(e);
        }
        return e;
    };
    for (const QUuid &id : qAsConst(selectedElementIds))
        if (VxGraphicsElement *e = take(id))
            if (e->getElementType() != VxGraphicsElement::PointType)
                for (const QUuid &ref : e->getReferencedElementIds())
                    take(ref);
    if (sources.isEmpty()) {
        setStatusMessage(tr("Copy: the selection holds no element of the drawing."));
        return;
    }
    vx::deleteElementSet(clipboardElements);
    duplicateElements(sources, currentElements, clipboardElements);
    m_actionPasteElement->setEnabled(true);
}

void OpVecToVecDrawing::cutElement()
{
    if (selectedElementIds.isEmpty()) {
        setStatusMessage(tr("Cut: nothing is selected."));
        return;
    }
    copyElement();
    deleteElement();
}

void OpVecToVecDrawing::pasteElement()
{
    const QPointF position = pastePosition;
    pastePosition = QPointF(0, 0);
    if (clipboardElements.isEmpty()) {
        setStatusMessage(tr("Paste: the clipboard is empty."));
        return;
    }
    // Switched off, the working set is not what the user sees.
    if (!isActive()) {
        setStatusMessage(tr("Paste: the drawing editor is switched off."));
        return;
    }
    duplicateElements(clipboardElements.values(), clipboardElements, pasteElements);

    // Top-left corner of the pasted points onto the right-click position;
    // without one, 20 units up and to the left of the copied place.
    QPointF corner(20, 20);
    const bool hasPosition = position.x() != 0 && position.y() != 0;
    QVector<QPointF> pastedPositions;
    for (VxGraphicsElement *e : qAsConst(pasteElements))
        if (const VxGraphicsElementPoint *p = asPoint(e))
            pastedPositions.append(p->getPosition());
    if (hasPosition && !pastedPositions.isEmpty()) {
        corner = pastedPositions.first();
        for (const QPointF &p : qAsConst(pastedPositions)) {
            corner.setX(std::min(corner.x(), p.x()));
            corner.setY(std::min(corner.y(), p.y()));
        }
    }
    QVector<QPointF> placed;
    placed.reserve(pastedPositions.size());
    for (const QPointF &p : qAsConst(pastedPositions))
        placed.append(p - corner + position);
    // Circles and arcs reach their radius around their moved centres.
    QVector<vx::geometry::Circle> circles;
    for (const VxGraphicsElement *e : qAsConst(pasteElements)) {
        QUuid centerId;
        double radius = 0.0;
        if (!circleOf(e, &centerId, &radius))
            continue;
        if (const VxGraphicsElementPoint *center = asPoint(pasteElements.value(centerId, nullptr)))
            circles.append({center->getPosition() - corner + position, radius});
    }
    if (!resultFitsDrawing(tr("Paste"), placed, circles)) {
        vx::deleteElementSet(pasteElements);
        return;
    }
    for (VxGraphicsElement *e : qAsConst(pasteElements)) {
        if (VxGraphicsElementPoint *p = asPoint(e)) {
            p->setPosition(p->getPosition() - corner + position);
            p->setOwner(this);
        }
        currentElements.insert(e->getId(), e);
    }
    pasteElements.clear();
    setDisplayElements(currentElements);
}
