#include "drawing/VxGraphicsItem.h"

#include <QBrush>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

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
