#pragma once
// One edge of the mask outline (type 112): a fixed pen in the mask polygon's
// colour and thickness, refreshed from the two mask points at every paint.
// Not selectable and without hover or mouse handling of its own.

#include <QGraphicsLineItem>

#include "drawing/VxGraphicsItem.h"

class VxGraphicsElementMaskPolygon;
class VxGraphicsElementMaskPoint;

class VxGraphicsItemMaskPolygonLine : public QGraphicsLineItem, public VxGraphicsItem {
public:
    enum { Type = 112 };

    VxGraphicsItemMaskPolygonLine(VxGraphicsElementMaskPolygon *maskPolygon, VxGraphicsElementMaskPoint *first,
                                  VxGraphicsElementMaskPoint *second);
    int type() const override { return Type; }
    QUuid getElementId() const override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    bool refreshLine();

    VxGraphicsElementMaskPolygon *m_maskPolygon;
    VxGraphicsElementMaskPoint *m_firstPoint;
    VxGraphicsElementMaskPoint *m_secondPoint;
};
