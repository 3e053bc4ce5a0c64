#pragma once
// The outline of the mask: a closed polygon over mask point elements. It has
// no open state and no editing operations; removing a referenced point keeps
// its identifier in the list (the mask operator never deletes its corners),
// and corners that cannot be found are skipped when drawn. Owns nothing.

#include "drawing/VxGraphicsElement.h"

class VxGraphicsElementMaskPolygon : public VxGraphicsElement {
public:
    static constexpr int Type = MaskPolygonType;

    VxGraphicsElementMaskPolygon(const QList<VxGraphicsElementMaskPoint *> &points, bool visible, QColor color,
                                 double lineThickness);
    VxGraphicsElementMaskPolygon(const VxGraphicsElementMaskPolygon &other) = default;

    QList<QUuid> getPointIds() const { return m_pointIds; }

    VxGraphicsElementMaskPolygon *clone() const override;
    VxGraphicsElementMaskPolygon *duplicate() const override;
    void setColor(QColor color) override
    {
        m_color = color;
        touch();
    }
    QColor getColor() const override { return m_color; }
    void setLineThickness(double thickness) override
    {
        m_lineThickness = thickness;
        touch();
    }
    double getLineThickness() const override { return m_lineThickness; }
    // One edge item per edge, the closing edge included.
    void addInteractiveItemsToScene(QGraphicsScene *scene, int zValue) override;
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;
    int getElementType() const override { return Type; }

private:
    QList<QUuid> m_pointIds;
    QColor m_color;
    double m_lineThickness;
};
