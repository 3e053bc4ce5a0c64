#pragma once
// A straight line between two point elements, named by their identifiers.
// The same selectable line item shows it in the editor and in the static
// layers. Owns nothing; a missing end point (deleted) draws nothing.

#include "drawing/VxGraphicsElement.h"

class VxGraphicsElementLine : public VxGraphicsElement {
public:
    static constexpr int Type = LineType;

    VxGraphicsElementLine(VxGraphicsElement *first, VxGraphicsElement *second, bool visible, QColor color,
                          double lineThickness, QString name, QString metaData);
    VxGraphicsElementLine(const VxGraphicsElementLine &other) = default;

    QUuid getFirstPointId() const { return m_firstPointId; }
    QUuid getSecondPointId() const { return m_secondPointId; }

    VxGraphicsElementLine *clone() const override;
    VxGraphicsElementLine *duplicate() const override;
    // Re-points each end that uses oldPoint; a line from A to A moves both ends.
    void replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint) override;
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
    void addInteractiveItemsToScene(QGraphicsScene *scene, int zValue) override;
    // The same selectable item as the interactive drawing.
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;
    bool makeInteractiveItems(int zValue, ItemList &items) override;
    bool rebindInteractiveItems(const ItemList &items) override;
    int getElementType() const override { return Type; }

private:
    QUuid m_firstPointId;
    QUuid m_secondPointId;
    QColor m_color;
    double m_lineThickness;
};
