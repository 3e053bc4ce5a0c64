#include "drawing/VxGraphicsItemOrigin.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "drawing/VxGraphicsElementOwner.h"

// The picture lives in a static library: register it before first use.
// (Outside any namespace, as Q_INIT_RESOURCE requires.)
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(drawing_items);
        return true;
    }();
    Q_UNUSED(done)
}

VxGraphicsItemOrigin::VxGraphicsItemOrigin(VxGraphicsElementOwner *drawing, QPointF position)
    : m_drawing(drawing)
{
    initResources();
    setAcceptHoverEvents(true);
    setFlags(ItemIsMovable | ItemSendsScenePositionChanges | ItemIgnoresTransformations);
    setPos(position);
}

VxGraphicsItemOrigin::~VxGraphicsItemOrigin()
{
    // Deleted while dragged (a redraw, a cleared scene).
    m_drag.end();
}

QRectF VxGraphicsItemOrigin::boundingRect() const { return QRectF(-m_size / 2, -m_size / 2, m_size, m_size); }

void VxGraphicsItemOrigin::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // QPixmap looks the file up in the pixmap cache first, so this is cheap.
    const QPixmap picture(QStringLiteral(":/faveicon/pics/VxGraphicsItemOrigin_GraphicsView_OriginPoint.svg"));
    const int corner = static_cast<int>(-m_size / 2);
    painter->drawPixmap(QPoint(corner, corner), picture);
}

void VxGraphicsItemOrigin::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    QGraphicsItem::hoverEnterEvent(event);
}

void VxGraphicsItemOrigin::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_drag.pressed(event);
    QGraphicsItem::mousePressEvent(event);
}

void VxGraphicsItemOrigin::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The marker together with the selected items.
    m_drag.moved(this, event);
}

void VxGraphicsItemOrigin::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_drag.released(event);
    QGraphicsItem::mouseReleaseEvent(event);
}

bool VxGraphicsItemOrigin::sceneEvent(QEvent *event)
{
    m_drag.sceneEvent(event);
    return QGraphicsItem::sceneEvent(event);
}
