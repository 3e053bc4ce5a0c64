#pragma once
// The drawing editor's origin marker (type 100): a movable picture that keeps
// its screen size at every zoom. Its drag moves the selected items along
// with it and, however it ends (VxItemDrag), asks the editor for one undo
// snapshot; what the position means is the editor's business. Not
// selectable and not a VxGraphicsItem.

#include <QGraphicsItem>

#include "drawing/VxDraggableItem.h"
#include "drawing/VxItemDrag.h"

class VxGraphicsElementOwner;

class VxGraphicsItemOrigin : public QGraphicsItem, public VxDraggableItem {
public:
    enum { Type = 100 };

    VxGraphicsItemOrigin(VxGraphicsElementOwner *drawing, QPointF position);
    ~VxGraphicsItemOrigin() override;
    int type() const override { return Type; }
    // The user's drag while the marker holds the mouse.
    VxItemDrag &drag() override { return m_drag; }
    bool acceptsDragTo(QPointF position) override { return withinLimit(position); }
    void movedBy(VxItemDrag &running) override { running.snapshotAtEnd(m_drawing); }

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
