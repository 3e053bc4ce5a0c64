/*
 * Builds a static dashed marker centred on a point's position, sized from the detection options.
 */
#include "drawing/VxGraphicsItemInactivePoint.h"

#include <QBrush>
#include <QPen>

#include "drawing/VxGraphicsElementPoint.h"
#include "options/ControllerOptions.h"

VxGraphicsItemInactivePoint::VxGraphicsItemInactivePoint(VxGraphicsElement *point)
{
    if (point && point->getElementType() == VxGraphicsElementPoint::Type)
        setPos(static_cast<VxGraphicsElementPoint *>(point)->getPosition());
    setAcceptHoverEvents(true);
    // Width 0: one screen pixel at every zoom.
    QPen pen(QColor(0, 75, 73, 200), 0, Qt::DashLine);
    setPen(pen);
    const ControllerOptions *options = ControllerOptions::instance();
    // With the flag set, the marker keeps its screen size at every zoom, and the size is counted
    // in screen pixels.
    setFlag(ItemIgnoresTransformations, options->getDetectPointIgnoreTransformation());
    const qreal d = options->getDetectPointCircleSize();
    // The rectangle is centred on the item's position: a size of 8 gives (-4, -4, 8, 8).
    setRect(-d / 2, -d / 2, d, d);
    setBrush(QBrush(QColor(200, 200, 210, 120)));
}
