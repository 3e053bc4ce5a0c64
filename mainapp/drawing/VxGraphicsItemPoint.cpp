#include "drawing/VxGraphicsItemPoint.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

#include "drawing/VxGraphicsElementPoint.h"
#include "shell/ControllerOptions.h"

VxGraphicsItemPoint::VxGraphicsItemPoint(VxGraphicsElementPoint *point)
    : m_normalColor(0, 75, 73, 200),
      m_highlightColor(226, 0, 116, 120),
      m_fillColor(200, 200, 210, 120),
      m_point(point),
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
    static thread_local const QPen normalPen(m_normalColor);
    static thread_local const QBrush fill(m_fillColor);
    setPen(normalPen);
    setBrush(fill);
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
    setPen(QPen(m_highlightColor));
    const int references = m_point ? m_point->getReferencedElements().size() : 0;
    setToolTip(tr("Type: Point") + QLatin1Char('\n') + tr("Referenced Elements: ") + QString::number(references));
    QGraphicsEllipseItem::hoverEnterEvent(event);
}

void VxGraphicsItemPoint::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!isSelected())
        setPen(QPen(m_normalColor));
    QGraphicsEllipseItem::hoverLeaveEvent(event);
}

QVariant VxGraphicsItemPoint::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged) {
        setPen(QPen(value.toBool() ? m_highlightColor : m_normalColor));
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
