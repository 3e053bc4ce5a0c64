#pragma once
// Records what Qt's SVG renderer draws (CSS styling on) as an SVG text the
// import's walk reads: one element per shape Qt drew, with every digit Qt
// had. Qt draws a shape in up to two passes (its fill with no pen, then its
// outline with no brush; a polyline's outline as an open polyline); here
// each pass is a call of our own paint engine, so the passes of one shape
// are joined by what they are (the same geometry drawn again at once, in
// the pass that belongs to the first), never by where they stand in a list.
//
// Qt's drawing cannot tell a polyline's fill pass from a polygon's, nor a
// stroke the file left unset from stroke="none". The text Qt reads is marked
// so it can (svgload::markForQtRenderer): every polyline draws with a
// composition mode of its own, and the root gives unset strokes a stand-in
// colour and width, which the recording writes back as unset (a file that
// uses that very colour or width for a stroke loads it as unset).
#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QString>
#include <cstddef>
#include <utility>
#include <vector>

class QSvgRenderer;

namespace svgload {

// The marks Qt's renderer reads, and how they reach the paint engine.
constexpr char kPolylineMark[] = "comp-op=\"xor\"";
constexpr char kUnsetStroke[] = "#0a0b0c";
constexpr QRgb kUnsetStrokeRgb = 0x0a0b0c;
constexpr char kUnsetStrokeWidth[] = "0.0078125"; // 2^-7: the same double whoever parses it
constexpr double kUnsetStrokeWidthValue = 0.0078125;

// The text Qt's renderer is given in place of the file's: the elements
// whose ranges are given (shapes the walk of the file leaves out) become
// elements of the same name and attributes without their geometry, hidden,
// so every CSS selector picks the same shapes; polylines and the root are
// marked as above, and a root without a width or height gets a stand-in.
// Text that does not parse comes back with no change.
QByteArray markForQtRenderer(const char *text, std::size_t size,
                             const std::vector<std::pair<std::size_t, std::size_t>> &hiddenRanges);

// Lets the renderer draw into our own paint device of the given size (one
// unit a pixel) and returns the SVG text of what it drew.
QByteArray recordQtDrawing(QSvgRenderer &renderer, const QSize &size, const QString &title,
                           const QString &description);

} // namespace svgload
