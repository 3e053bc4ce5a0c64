#pragma once
// A straight line between two point elements, named by their identifiers.
// The same selectable line item shows it in the editor and in the static
// layers. Owns nothing; a missing end point (deleted) draws nothing.

#include "drawing/VxGraphicsElementShape.h"

class VxGraphicsElementLine : public VxGraphicsElementShape {
public:
    static constexpr int Type = LineType;
    int getElementType() const override { return Type; }

    VxGraphicsElementLine(VxGraphicsElement *first, VxGraphicsElement *second, bool visible, QColor color,
                          double lineThickness, QString name, QString metaData);
    VxGraphicsElementLine(const VxGraphicsElementLine &other) = default;
    VxGraphicsElementLine *clone() const override;
    VxGraphicsElementLine *duplicate() const override;

    QUuid getFirstPointId() const { return m_firstPointId; }
    QUuid getSecondPointId() const { return m_secondPointId; }

    // Re-points each end that uses oldPoint; a line from A to A moves both ends.
    void replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint) override;
    // The same selectable item as the interactive drawing.
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;
    bool makeInteractiveItems(int zValue, ItemList &items) override;
    bool rebindInteractiveItems(const ItemList &items) override;

private:
    QUuid m_firstPointId;
    QUuid m_secondPointId;
};
