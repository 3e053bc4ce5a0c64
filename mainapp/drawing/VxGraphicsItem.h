#pragma once
// What the drawing editor asks of an interactive scene item: the identifier
// of the element it shows. Each item class inherits its Qt item class first
// and this second, and answers QGraphicsItem::type with a plain number:
//   100 origin, 105 point, 106 inactive point, 107 line, 108 polygon edge,
//   109 spline curve, 110 spline edge, 111 mask point, 112 mask polygon
//   edge, 113 circle, 114 arc (the origin, inactive point and spline curve
//   do not implement this interface).
// Also the helpers the selectable items share. Items never own elements.

#include <QColor>
#include <QPen>
#include <QUuid>

class QGraphicsItem;
class QGraphicsSceneMouseEvent;
class QPainter;
class QRectF;
class QStyleOptionGraphicsItem;

class VxGraphicsItem {
public:
    virtual ~VxGraphicsItem() = default;
    virtual QUuid getElementId() const = 0;

    // Opaque black and opaque white show as rgba(202, 31, 123, 255), any
    // other colour as its opaque inverse.
    static QColor selectionHighlightColor(const QColor &color);
    // Pen of the selectable shape items: the colour, or its highlight, with
    // the line thickness as width, solid line, square cap, bevel join.
    static QPen selectionPen(const QColor &color, double lineThickness, bool highlighted);
    // Right-button release: clears the scene's selection unless the modifiers
    // are exactly Ctrl, then selects the item. Other buttons: nothing.
    static void applyRightButtonSelection(QGraphicsItem *item, const QGraphicsSceneMouseEvent *event);
    // The dashed frame Qt's own items draw around a selected item of a type
    // it does not know. Items that paint themselves in their selection pen
    // (instead of setting it, which re-indexes the item in the scene) draw it
    // so that they look the same as before.
    static void paintSelectionFrame(QPainter *painter, const QStyleOptionGraphicsItem *option, const QRectF &bounds);
};
