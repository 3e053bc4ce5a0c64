#include "drawing/VxItemDrag.h"

#include <QEvent>
#include <QGraphicsSceneMouseEvent>
#include <utility>

void VxItemDrag::startAfresh(const QGraphicsSceneMouseEvent *press,
                            const std::function<void(QGraphicsSceneMouseEvent *)> &baseRelease)
{
    if (press->button() != Qt::LeftButton)
        return;
    QGraphicsSceneMouseEvent noButtons(QEvent::GraphicsSceneMouseRelease);
    noButtons.setButton(Qt::NoButton);
    noButtons.setButtons(Qt::NoButton);
    baseRelease(&noButtons);
}

void VxItemDrag::pressed(const QGraphicsSceneMouseEvent *event)
{
    // A grab that outlived its release (the button let go over a menu)
    // still ends its drag before a new one starts.
    if (event->button() == Qt::LeftButton)
        end();
}

void VxItemDrag::released(const QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        end();
}

void VxItemDrag::sceneEvent(const QEvent *event)
{
    // After a release nothing is left; otherwise the grab was lost.
    if (event->type() == QEvent::UngrabMouse)
        end();
}

void VxItemDrag::mouseMoved(QPointF before, QPointF after)
{
    if (before != after)
        m_pending = true;
}

void VxItemDrag::end()
{
    // The owner may move the item once more (onto an arc) while it takes
    // the snapshot: that is no new drag.
    if (std::exchange(m_pending, false) && m_askForSnapshot)
        m_askForSnapshot();
}
