#pragma once
// The draggable corner handle of the mask (type 111): a square that keeps
// its screen size at every zoom. Dragging moves the mask point live; every
// mouse release on it makes the mask operator recompute, moved or not.

#include <QGraphicsRectItem>
#include <QPen>

#include "drawing/VxGraphicsItem.h"

class VxGraphicsElementMaskPoint;

class VxGraphicsItemMaskPoint : public QGraphicsRectItem, public VxGraphicsItem {
public:
    enum { Type = 111 };

    explicit VxGraphicsItemMaskPoint(VxGraphicsElementMaskPoint *maskPoint);
    int type() const override { return Type; }
    QUuid getElementId() const override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QColor m_fillColor;
    QPen m_normalPen;
    QPen m_selectedPen;
    VxGraphicsElementMaskPoint *m_maskPoint;
};
