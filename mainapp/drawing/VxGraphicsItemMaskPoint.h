#pragma once
// The draggable corner handle of the mask (type 111): a square that keeps
// its screen size at every zoom. Dragging moves the mask point live, with
// the other selected movable items (VxItemDrag), never beyond ±1e9; every
// mouse release on it makes the mask operator recompute, moved or not.

#include <QGraphicsRectItem>
#include <QPen>

#include "drawing/VxDraggableItem.h"
#include "drawing/VxGraphicsItem.h"
#include "drawing/VxItemDrag.h"

class VxGraphicsElementMaskPoint;

class VxGraphicsItemMaskPoint : public QGraphicsRectItem, public VxGraphicsItem, public VxDraggableItem {
public:
    enum { Type = 111 };

    explicit VxGraphicsItemMaskPoint(VxGraphicsElementMaskPoint *maskPoint);
    ~VxGraphicsItemMaskPoint() override;
    int type() const override { return Type; }
    QUuid getElementId() const override;
    // The user's drag while the handle holds the mouse.
    VxItemDrag &drag() override { return m_drag; }
    bool acceptsDragTo(QPointF position) override { return withinLimit(position); }
    void movedBy(VxItemDrag &running) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    // The loss of the mouse grab (QEvent::UngrabMouse) ends a drag too.
    bool sceneEvent(QEvent *event) override;

private:
    QColor m_fillColor;
    QPen m_normalPen;
    QPen m_selectedPen;
    VxGraphicsElementMaskPoint *m_maskPoint;
    VxItemDrag m_drag;
};
