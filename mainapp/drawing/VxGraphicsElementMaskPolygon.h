#pragma once
// The outline of the mask: a closed polygon over mask point elements. It has
// no open state and no editing operations; removing a referenced point keeps
// its identifier in the list (the mask operator never deletes its corners),
// and corners that cannot be found are skipped when drawn. Owns nothing.

#include "drawing/VxGraphicsElementShape.h"

class VxGraphicsElementMaskPolygon : public VxGraphicsElementShape {
public:
    static constexpr int Type = MaskPolygonType;
    int getElementType() const override { return Type; }

    VxGraphicsElementMaskPolygon(const QList<VxGraphicsElementMaskPoint *> &points, bool visible, QColor color,
                                 double lineThickness);
    VxGraphicsElementMaskPolygon(const VxGraphicsElementMaskPolygon &other) = default;
    VxGraphicsElementMaskPolygon *clone() const override;
    VxGraphicsElementMaskPolygon *duplicate() const override;

    QList<QUuid> getPointIds() const { return m_pointIds; }

    // One edge item per edge, the closing edge included.
    void addInteractiveItemsToScene(QGraphicsScene *scene, int zValue) override;
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;

private:
    QList<QUuid> m_pointIds;
};
