#pragma once
// The draggable marker of a point element in the drawing editor (type 105).
// Dragging moves the element live and publishes each position; the end of a
// drag, however it ends (VxItemDrag), asks the point's owner for one undo
// snapshot. Size and zoom behaviour come from the options when the item is
// made. Owns its position property, never the element.

#include <QCoreApplication>
#include <QGraphicsEllipseItem>
#include <memory>

#include "drawing/VxDraggableItem.h"
#include "drawing/VxGraphicsItem.h"
#include "drawing/VxItemDrag.h"
#include "rx/Rx.h"

class VxGraphicsElementPoint;

class VxGraphicsItemPoint : public QGraphicsEllipseItem, public VxGraphicsItem, public VxDraggableItem {
    Q_DECLARE_TR_FUNCTIONS(VxGraphicsItemPoint)
public:
    enum { Type = 105 };

    explicit VxGraphicsItemPoint(VxGraphicsElementPoint *point);
    ~VxGraphicsItemPoint() override;

    int type() const override { return Type; }
    // The disc grown by half the pen, exact and cheap: the base class strokes
    // the outline of every new item to find it.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // Drawn in the highlight pen while selected; the item's own pen stays the
    // normal one (or the hover pen), so selecting many points never changes
    // their geometry in the scene's index.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    const QPen &shownPen() const { return isSelected() || m_highlighted ? highlightPen() : normalPen(); }
    QUuid getElementId() const override;
    VxGraphicsElementPoint *getPoint() const { return m_point; }
    // Shows another copy of the same point (a redraw that keeps the item).
    void rebind(VxGraphicsElementPoint *point) { m_point = point; }
    // Every position the item is moved to while in a scene; (0, 0) at first.
    rx::Observable<QPointF> getObservablePosition() const;
    // The user's drag while the item holds the mouse.
    VxItemDrag &drag() override { return m_drag; }
    // Where the point's owner lets the point go.
    bool acceptsDragTo(QPointF position) override;
    void movedBy(VxItemDrag &running) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    // The loss of the mouse grab (QEvent::UngrabMouse) ends a drag too.
    bool sceneEvent(QEvent *event) override;

private:
    // The same for every point item: shared, not stored in each.
    static const QPen &normalPen();
    static const QPen &highlightPen();
    static const QBrush &fillBrush();
    // The item's pen, highlighted or not; paints read the shared pens
    // instead of copying the item's at every paint.
    void setHighlighted(bool highlighted);

    VxItemDrag m_drag;
    bool m_highlighted = false;
    VxGraphicsElementPoint *m_point;
    std::unique_ptr<rx::BehaviorSubject<QPointF>> m_position;
};
