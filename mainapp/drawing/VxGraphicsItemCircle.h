#pragma once
// The selectable item of a circle element (type 113): follows its centre
// point (at once in a drag, else at every paint), with the radius the circle had when the item was
// made (a new radius shows when the scene is redrawn).

#include <QCoreApplication>
#include <QGraphicsEllipseItem>

#include "drawing/VxGraphicsItemSelectable.h"
#include "drawing/VxPointFollower.h"

class VxGraphicsElementCircle;
class VxGraphicsElementPoint;

class VxGraphicsItemCircle : public VxGraphicsItemSelectable<QGraphicsEllipseItem>, private VxPointFollower {
    Q_DECLARE_TR_FUNCTIONS(VxGraphicsItemCircle)
public:
    enum { Type = 113 };

    VxGraphicsItemCircle(VxGraphicsElementCircle *circle, VxGraphicsElementPoint *center, double radius);
    int type() const override { return Type; }
    QUuid getElementId() const override;
    // Another copy of the same circle and centre (a redraw that keeps the item).
    void rebind(VxGraphicsElementCircle *circle, VxGraphicsElementPoint *center);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QPen getItemPen(bool highlighted) const override;
    QString getHoverToolTip() const override;
    void pointsMoved() override { refreshRect(); }

private:
    // False when the centre is missing.
    bool refreshRect();

    VxGraphicsElementCircle *m_circle;
    VxGraphicsElementPoint *m_centerPoint;
    double m_radius;
};
