#pragma once
// Renders a whole graphics scene into an SVG file through QSvgGenerator:
// the bounds of the items the scene holds now, widened to whole numbers
// (not the scene's rectangle: unless set, that is the largest bounds the
// scene ever had, updated whenever Qt gets to it, so it depends on which
// items a redraw kept or replaced; it is left alone), the drawing at its own
// scene coordinates inside a view box of that rectangle, a title taken from
// the file name and a description, both XML-escaped. With a physical scale
// the file declares its real width and height in millimetres. The file
// replaces the target only when complete. Draws what the scene shows;
// knows nothing of elements.

#include <QCoreApplication>
#include <QRectF>
#include <QString>

class QGraphicsScene;
class ExportReport;

class SvgWriter {
    Q_DECLARE_TR_FUNCTIONS(SvgWriter)
public:
    // Items whose data under this key is true are not drawn: the caller left
    // their element out of the file and names it itself.
    static constexpr int kLeftOutKey = 0x5658;

    // path without every "." + word characters, then its file name:
    // "C:/my.files/part.svg" gives "part".
    static QString titleFromPath(const QString &path);
    // Left and top down, right and bottom up to whole numbers, so that no
    // content is cut off.
    static QRectF wholeNumberRect(const QRectF &rect);
    // False when the scene is null, the file could not be written or a
    // shape was left out (each goes to report): shapes beyond the exports'
    // coordinate range (ExportGeometry) are not drawn. millimetresPerUnit > 0
    // gives the width and height in millimetres of the drawing's real size;
    // 0 keeps scene units at 96 dots per inch.
    static bool write(const QString &path, QGraphicsScene *scene, const QString &description,
                      ExportReport &report, double millimetresPerUnit = 0.0);
};
