#pragma once
// The selectable item of an arc element (type 114). Its path follows the
// three points and the arc's current radius at every paint; with a point
// missing it stays empty. It keeps a direction of its own, taken from the
// arc when made; a left double click reverses it and writes it to the arc
// (no undo snapshot).

#include <QCoreApplication>
#include <QGraphicsPathItem>

#include "drawing/VxGraphicsItemSelectable.h"
#include "drawing/VxPointFollower.h"

class VxGraphicsElementArc;
class VxGraphicsElementPoint;

class VxGraphicsItemArc : public VxGraphicsItemSelectable<QGraphicsPathItem>, private VxPointFollower {
    Q_DECLARE_TR_FUNCTIONS(VxGraphicsItemArc)
public:
    enum { Type = 114 };

    // Missing points are passed as null.
    VxGraphicsItemArc(VxGraphicsElementArc *arc, VxGraphicsElementPoint *center, VxGraphicsElementPoint *start,
                      VxGraphicsElementPoint *end, bool clockwise);
    int type() const override { return Type; }
    QUuid getElementId() const override;
    bool isClockwise() const { return m_clockwise; }
    // Another copy of the same arc and points (a redraw that keeps the item).
    void rebind(VxGraphicsElementArc *arc, VxGraphicsElementPoint *center, VxGraphicsElementPoint *start,
                VxGraphicsElementPoint *end);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QPen getItemPen(bool highlighted) const override;
    QString getHoverToolTip() const override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void pointsMoved() override { rebuildPath(); }

private:
    void rebuildPath();

    VxGraphicsElementArc *m_arc;
    VxGraphicsElementPoint *m_centerPoint;
    VxGraphicsElementPoint *m_startPoint;
    VxGraphicsElementPoint *m_endPoint;
    bool m_clockwise;
};
