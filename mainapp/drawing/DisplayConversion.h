#pragma once
// The main view shows one raster layer at a time, so one display conversion
// (a picture-sized image) is worth keeping for the next redraw: the holder
// that converted last keeps it, and the holder before lets its own go.
// A pixmap made from a released image keeps its pixels. GUI thread only.

#include <QImage>

namespace vx {

// Makes *image the kept conversion: the previous holder's image is set to a
// null image. Call before storing a new conversion in *image.
void holdDisplayConversion(QImage *image);

// For the holder's destructor: *image is no longer there to be released.
void forgetDisplayConversion(const QImage *image);

} // namespace vx
