/*
 * Composes SVG transforms and turns an element's inherited paint into a draw decision plus a
 * colour and thickness; strokeDrawn feeds both drawsNothing and resolvedPaint.
 */
#include "io/SvgWalkState.h"

namespace svgload {

// m * n applies n first, then m: the offset is m's linear part times (n.e, n.f), plus (m.e, m.f).
Affine operator*(const Affine &m, const Affine &n)
{
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b, m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.e + m.c * n.f + m.e, m.b * n.e + m.d * n.f + m.f};
}

bool strokeDrawn(const PaintFrame &frame) { return !frame.strokeNone && !(frame.hasWidth && frame.width == 0.0); }

bool drawsNothing(const PaintFrame &frame)
{
    return frame.hidden || frame.invisible || (frame.fillNone && !strokeDrawn(frame));
}

ResolvedPaint resolvedPaint(const PaintFrame &frame)
{
    ResolvedPaint r;
    // Only a Colour fill sets the colour; any other kind keeps the default black, which a drawn
    // stroke's colour then replaces.
    if (frame.fill.kind == Paint::Colour)
        r.color = QColor::fromRgb(frame.fill.colour);
    // A black fill does not hide the stroke colour.
    if (frame.stroke.kind == Paint::Colour && strokeDrawn(frame) && r.color == QColor(0, 0, 0, 255))
        r.color = QColor::fromRgb(frame.stroke.colour);
    if (frame.hasWidth)
        r.thickness = frame.width;
    return r;
}

} // namespace svgload
