#pragma once
// The behaviour shared by the selectable shape items (line, polygon and
// spline edges, circle, arc) over their Qt item class: hover shows the
// pointing hand, the highlight pen and a tool tip; leaving and selection
// changes restore the pen that fits the selection; a press is taken without
// effect (the item grabs the mouse and Qt's release selects it); a right
// release selects by the right-button rule. Derived classes give the pen and
// the tool tip and set their first pen in their own constructor.

#include <QCursor>
#include <QGraphicsItem>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

#include "drawing/VxGraphicsItem.h"

template <typename QtItem> class VxGraphicsItemSelectable : public QtItem, public VxGraphicsItem {
public:
    VxGraphicsItemSelectable()
    {
        this->setAcceptHoverEvents(true);
        this->setFlag(QGraphicsItem::ItemIsSelectable);
    }

protected:
    virtual QPen getItemPen(bool highlighted) const = 0;
    virtual QString getHoverToolTip() const = 0;

    // Every pen the item takes goes through here.
    virtual void setItemPen(const QPen &pen) { this->setPen(pen); }

    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override
    {
        this->setCursor(Qt::PointingHandCursor);
        setItemPen(getItemPen(true));
        this->setToolTip(getHoverToolTip());
        QtItem::hoverEnterEvent(event);
    }

    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override
    {
        setItemPen(getItemPen(this->isSelected()));
        QtItem::hoverLeaveEvent(event);
    }

    // Called when the item's selection changed: sets the pen that fits.
    virtual void applySelectionPen(bool selected) { setItemPen(getItemPen(selected)); }

    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value) override
    {
        if (change == QGraphicsItem::ItemSelectedHasChanged)
            applySelectionPen(value.toBool());
        return QtItem::itemChange(change, value);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override { event->accept(); }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        applyRightButtonSelection(this, event);
        QtItem::mouseReleaseEvent(event);
    }
};
