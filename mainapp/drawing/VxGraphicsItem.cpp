#include "drawing/VxGraphicsItem.h"

#include <QBrush>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

QColor VxGraphicsItem::selectionHighlightColor(const QColor &color)
{
    if (color == QColor(0, 0, 0, 255) || color == QColor(255, 255, 255, 255))
        return QColor(202, 31, 123, 255);
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue(), 255);
}

QPen VxGraphicsItem::selectionPen(const QColor &color, double lineThickness, bool highlighted)
{
    const QColor c = highlighted ? selectionHighlightColor(color) : color;
    // Items made in a row mostly share colour and width: handing out the same
    // shared pen saves a pen and a brush allocation per item.
    struct LastPen {
        bool made = false;
        QPen pen;
    };
    static thread_local LastPen last;
    if (!last.made || last.pen.color() != c || last.pen.widthF() != lineThickness) {
        last.pen = QPen(QBrush(c), lineThickness, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        last.made = true;
    }
    return last.pen;
}

void VxGraphicsItem::applyRightButtonSelection(QGraphicsItem *item, const QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        return;
    if (event->modifiers() != Qt::ControlModifier && item->scene())
        item->scene()->clearSelection();
    item->setSelected(true);
}

void VxGraphicsItem::paintSelectionFrame(QPainter *painter, const QStyleOptionGraphicsItem *option, const QRectF &bounds)
{
    // Nothing when the item is smaller than a device pixel or the painter
    // collapses everything.
    const QRectF unit = painter->transform().mapRect(QRectF(0, 0, 1, 1));
    if (qFuzzyIsNull(qMax(unit.width(), unit.height())))
        return;
    const QRectF onDevice = painter->transform().mapRect(bounds);
    if (qMin(onDevice.width(), onDevice.height()) < 1.0)
        return;
    const qreal pad = 0.5; // half of the unit pen Qt assumes for item types of its users
    const QRectF frame = bounds.adjusted(pad, pad, -pad, -pad);
    const QColor foreground = option->palette.windowText().color();
    const QColor background(foreground.red() > 127 ? 0 : 255, foreground.green() > 127 ? 0 : 255,
                            foreground.blue() > 127 ? 0 : 255);
    painter->setPen(QPen(background, 0, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
    painter->setPen(QPen(option->palette.windowText(), 0, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
}
