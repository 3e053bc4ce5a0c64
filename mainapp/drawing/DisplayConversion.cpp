/*
 * One file-level pointer marks the kept conversion, and holding a new image clears the previous
 * holder's pixels.
 */
#include "drawing/DisplayConversion.h"

namespace vx {

namespace {
QImage *g_heldConversion = nullptr;
} // namespace

void holdDisplayConversion(QImage *image)
{
    // Holding the same image again does not clear it.
    if (g_heldConversion && g_heldConversion != image)
        *g_heldConversion = QImage();
    g_heldConversion = image;
}

void forgetDisplayConversion(const QImage *image)
{
    if (g_heldConversion == image)
        g_heldConversion = nullptr;
}

} // namespace vx
