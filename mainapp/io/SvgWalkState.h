#pragma once
// What the SVG walk keeps for each open element: the transform it is drawn
// with and its paint, each as SVG inherits it from the element's ancestors.
// Plain values, no heap: one of each per open element.
#include <QColor>
#include <QRgb>

namespace svgload {

// An affine transform in SVG's order: the matrix with the rows (a, c, e),
// (b, d, f), (0, 0, 1).
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;
};

Affine operator*(const Affine &m, const Affine &n);

// One entry per open element: its own matrix and the product of every
// matrix from the bottom of the stack up to it, so an element end costs the
// same at any depth.
struct TransformEntry {
    Affine local;
    Affine product;
};

// Paint as SVG inherits it: each property is the element's own value, else
// its parent's. Other means a value that gives no colour (currentColor, a
// reference into the document).
struct Paint {
    enum Kind { Unset, None, Colour, Other } kind = Unset;
    QRgb colour = 0;
};

struct PaintFrame {
    Paint fill;
    Paint stroke;
    bool hasWidth = false;
    double width = 0.0;
    // The skip marks, set and cleared by the paint of the element and its
    // ancestors in document order: a shape is skipped while its fill is
    // none and its stroke draws nothing.
    bool fillNone = false;
    bool strokeNone = false;
    bool hidden = false; // display none here or on an ancestor
    // visibility hidden or collapse, inherited; a descendant may show
    // itself again with visibility visible.
    bool invisible = false;
};

// A stroke draws unless it is none or has no width; one the file leaves
// unset draws (in the colour of the fill, else black).
bool strokeDrawn(const PaintFrame &frame);
// Hidden or invisible, or neither a fill nor a stroke that draws: whatever
// else the paint says, nothing of the shape is drawn.
bool drawsNothing(const PaintFrame &frame);

// Colour and thickness of a shape: the fill colour, else the colour of a
// stroke that draws, else black; the stroke width, else 0.
struct ResolvedPaint {
    QColor color{0, 0, 0, 255};
    double thickness = 0.0;
};
ResolvedPaint resolvedPaint(const PaintFrame &frame);

} // namespace svgload
