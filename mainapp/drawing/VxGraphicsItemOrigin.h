#pragma once
// The drawing editor's origin marker (type 100): a movable picture that keeps
// its screen size at every zoom. Qt drags the selected items along with it,
// so its drag, however it ends (VxItemDrag), asks the editor for one undo
// snapshot; what the position means is the editor's business. Not
// selectable and not a VxGraphicsItem.

#include <QGraphicsItem>

#include "drawing/VxItemDrag.h"

class VxGraphicsElementOwner;

class VxGraphicsItemOrigin : public QGraphicsItem {
public:
    enum { Type = 100 };

    VxGraphicsItemOrigin(VxGraphicsElementOwner *drawing, QPointF position);
    ~VxGraphicsItemOrigin() override;
    int type() const override { return Type; }
    // The user's drag of the marker: what of it waits for an undo snapshot.
    VxItemDrag &drag() { return m_drag; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    // The loss of the mouse grab (QEvent::UngrabMouse) ends a drag too.
    bool sceneEvent(QEvent *event) override;

private:
    VxGraphicsElementOwner *m_drawing;
    double m_size = 30;
    VxItemDrag m_drag;
};
