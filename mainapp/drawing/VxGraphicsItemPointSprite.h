#pragma once
// Small point markers drawn from pictures made once per look. An
// antialiased ellipse is flattened and rasterised anew at every paint, which
// made the point markers most of the repaint of a large drawing; a marker of
// a few pixels is instead rendered once per look (device size, pen and
// fill) at each eighth of a pixel, and copied to the device at a whole
// pixel, so it lies within a sixteenth of a pixel of where the ellipse
// would. Only where it looks the same: the raster engine, antialiasing on,
// full opacity, source-over, a transform that scales uniformly (flips and
// quarter turns allowed), a solid pen and fill, and a marker at most
// kMaxDeviceSize pixels wide (a drawing zoomed in closely has thousands of
// markers that wide; larger ones are few on screen); elsewhere
// draw() draws nothing and says so.

#include <QtGlobal>

class QBrush;
class QPainter;
class QPen;
class QRectF;

class VxGraphicsItemPointSprite {
public:
    static constexpr qreal kMaxDeviceSize = 128.0;

    // Draws the ellipse of rect (item coordinates) with pen and brush, as
    // QPainter::drawEllipse would; false, having drawn nothing, where the
    // picture would not look the same.
    static bool draw(QPainter *painter, const QRectF &rect, const QPen &pen, const QBrush &brush);
    // How often draw() has said no on this thread: markers drawn the slow way.
    static quint64 fallbacks();
};
