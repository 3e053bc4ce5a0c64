#pragma once
// The drawing editor's origin marker (type 100): a movable picture that keeps
// its screen size at every zoom. Moving it and letting go asks the editor for
// one undo snapshot; what the position means is the editor's business. Not
// selectable and not a VxGraphicsItem.

#include <QGraphicsItem>

class VxGraphicsElementOwner;

class VxGraphicsItemOrigin : public QGraphicsItem {
public:
    enum { Type = 100 };

    VxGraphicsItemOrigin(VxGraphicsElementOwner *drawing, QPointF position);
    int type() const override { return Type; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    VxGraphicsElementOwner *m_drawing;
    double m_size = 30;
    bool m_moved = false;
};
