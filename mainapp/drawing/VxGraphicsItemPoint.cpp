#include "drawing/VxGraphicsItemPoint.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include "drawing/VxGraphicsElementOwner.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsItemPointSprite.h"
#include "drawing/VxPointFollower.h"
#include "options/ControllerOptions.h"

VxGraphicsItemPoint::VxGraphicsItemPoint(VxGraphicsElementPoint *point)
    : m_point(point),
      m_position(std::make_unique<rx::BehaviorSubject<QPointF>>(QPointF(0, 0)))
{
    if (m_point)
        setPos(m_point->getPosition());
    setAcceptHoverEvents(true);
    const ControllerOptions *options = ControllerOptions::instance();
    GraphicsItemFlags flags = ItemIsMovable | ItemIsSelectable | ItemSendsScenePositionChanges;
    if (options->getDrawingPointIgnoreTransformation())
        flags |= ItemIgnoresTransformations;
    setFlags(flags);
    const qreal d = options->getDrawingPointCircleSize();
    setRect(-d / 2, -d / 2, d, d);
    setPen(normalPen());
    setBrush(fillBrush());
}

// Shared by all point items: a copy is a reference, not two allocations.
const QBrush &VxGraphicsItemPoint::fillBrush()
{
    static thread_local const QBrush fill(QColor(200, 200, 210, 120));
    return fill;
}

void VxGraphicsItemPoint::setHighlighted(bool highlighted)
{
    // Qt takes the item out of its index by the old bounds first.
    setPen(highlighted ? highlightPen() : normalPen());
    m_highlighted = highlighted;
}

const QPen &VxGraphicsItemPoint::normalPen()
{
    static thread_local const QPen pen(QColor(0, 75, 73, 200));
    return pen;
}

const QPen &VxGraphicsItemPoint::highlightPen()
{
    static thread_local const QPen pen(QColor(226, 0, 116, 120));
    return pen;
}

void VxGraphicsItemPoint::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QPen &shown = shownPen();
    const QBrush &fill = fillBrush();
    // A marker of a few pixels (the whole drawing in view) is copied from a
    // picture made once; larger ones are few and drawn as they are.
    if (!VxGraphicsItemPointSprite::draw(painter, rect(), shown, fill)) {
        painter->setPen(shown);
        painter->setBrush(fill);
        painter->drawEllipse(rect());
    }
    if (option->state & QStyle::State_Selected)
        paintSelectionFrame(painter, option, boundingRect());
}

VxGraphicsItemPoint::~VxGraphicsItemPoint()
{
    // Deleted while dragged (a redraw, a cleared scene).
    m_drag.end();
}

QRectF VxGraphicsItemPoint::boundingRect() const
{
    const QPen &outline = m_highlighted ? highlightPen() : normalPen();
    const qreal half = outline.style() == Qt::NoPen ? 0.0 : outline.widthF() / 2;
    return rect().adjusted(-half, -half, half, half);
}

QPainterPath VxGraphicsItemPoint::shape() const
{
    // Filled disc and stroked outline together.
    QPainterPath path;
    path.addEllipse(boundingRect());
    return path;
}

QUuid VxGraphicsItemPoint::getElementId() const { return m_point ? m_point->getId() : QUuid(); }

rx::Observable<QPointF> VxGraphicsItemPoint::getObservablePosition() const { return m_position->observable(); }

void VxGraphicsItemPoint::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    setHighlighted(true);
    const int references = m_point ? m_point->getReferencedElements().size() : 0;
    setToolTip(tr("Type: Point") + QLatin1Char('\n') + tr("Referenced Elements: ") + QString::number(references));
    QGraphicsEllipseItem::hoverEnterEvent(event);
}

void VxGraphicsItemPoint::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!isSelected())
        setHighlighted(false);
    QGraphicsEllipseItem::hoverLeaveEvent(event);
}

QVariant VxGraphicsItemPoint::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged) {
        // Normally already the normal pen (no change, no re-index); only a
        // point left highlighted by hovering while selected gets it back.
        // A drag going on keeps its moves: they are still to be recorded.
        setHighlighted(false);
    } else if (change == ItemPositionChange && scene()) {
        const QPointF position = value.toPointF();
        // A drag (of this item or others selected with it) to where the
        // drawing cannot hold the point leaves it where it is.
        if (m_point && m_point->getOwner() && position != m_point->getPosition() &&
            !m_point->getOwner()->acceptsPointPosition(*m_point, position))
            return pos();
        if (m_point) {
            m_point->setPosition(position);
            // The shapes on the point take their new geometry now, not
            // during the paint (which would paint the view twice).
            VxPointFollower::pointMoved(m_point);
        }
        m_position->onNext(position);
    }
    return QGraphicsEllipseItem::itemChange(change, value);
}

bool VxGraphicsItemPoint::acceptsDragTo(QPointF position)
{
    VxGraphicsElementOwner *owner = m_point ? m_point->getOwner() : nullptr;
    if (!owner)
        return withinLimit(position);
    return position == m_point->getPosition() || owner->acceptsPointPosition(*m_point, position);
}

void VxGraphicsItemPoint::movedBy(VxItemDrag &running)
{
    if (m_point)
        running.snapshotAtEnd(m_point->getOwner());
}

void VxGraphicsItemPoint::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_drag.pressed(event);
    QGraphicsEllipseItem::mousePressEvent(event);
}

void VxGraphicsItemPoint::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The grabbed item together with the other selected ones.
    m_drag.moved(this, event);
}

void VxGraphicsItemPoint::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    applyRightButtonSelection(this, event);
    // One undo snapshot per drag, before Qt's release handling.
    m_drag.released(event);
    QGraphicsEllipseItem::mouseReleaseEvent(event);
}

bool VxGraphicsItemPoint::sceneEvent(QEvent *event)
{
    m_drag.sceneEvent(event);
    return QGraphicsEllipseItem::sceneEvent(event);
}
