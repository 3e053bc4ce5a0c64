#include "drawing/VxGraphicsItemPoint.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include "drawing/VxGraphicsElementPoint.h"
#include "shell/ControllerOptions.h"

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
    // Shared by all point items: a copy is a reference, not two allocations.
    static thread_local const QBrush fill(QColor(200, 200, 210, 120));
    setPen(normalPen());
    setBrush(fill);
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

QPen VxGraphicsItemPoint::shownPen() const { return isSelected() ? highlightPen() : pen(); }

void VxGraphicsItemPoint::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    painter->setPen(shownPen());
    painter->setBrush(brush());
    painter->drawEllipse(rect());
    if (option->state & QStyle::State_Selected)
        paintSelectionFrame(painter, option, boundingRect());
}

VxGraphicsItemPoint::~VxGraphicsItemPoint() = default;

QRectF VxGraphicsItemPoint::boundingRect() const
{
    const QPen outline = pen();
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
    setPen(highlightPen());
    const int references = m_point ? m_point->getReferencedElements().size() : 0;
    setToolTip(tr("Type: Point") + QLatin1Char('\n') + tr("Referenced Elements: ") + QString::number(references));
    QGraphicsEllipseItem::hoverEnterEvent(event);
}

void VxGraphicsItemPoint::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!isSelected())
        setPen(normalPen());
    QGraphicsEllipseItem::hoverLeaveEvent(event);
}

QVariant VxGraphicsItemPoint::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged) {
        // Normally already the normal pen (no change, no re-index); only a
        // point left highlighted by hovering while selected gets it back.
        setPen(normalPen());
        m_moved = false;
    } else if (change == ItemPositionChange && scene()) {
        const QPointF position = value.toPointF();
        if (m_point)
            m_point->setPosition(position);
        m_position->onNext(position);
        m_moved = true;
    }
    return QGraphicsEllipseItem::itemChange(change, value);
}

void VxGraphicsItemPoint::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    applyRightButtonSelection(this, event);
    if (event->button() == Qt::LeftButton && m_moved) {
        // One undo snapshot per drag.
        m_moved = false;
        if (m_point)
            m_point->notifyOwner();
    }
    QGraphicsEllipseItem::mouseReleaseEvent(event);
}
