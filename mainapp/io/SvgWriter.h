#pragma once
// Renders a whole graphics scene into an SVG file through QSvgGenerator:
// the scene rectangle widened to whole numbers (and kept on the scene), the
// drawing at its own scene coordinates inside a view box of that rectangle,
// a title taken from the file name and a description, both XML-escaped.
// The file replaces the target only when complete. Draws what the scene
// shows; knows nothing of elements.

#include <QCoreApplication>
#include <QRectF>
#include <QString>

class QGraphicsScene;
class ExportReport;

class SvgWriter {
    Q_DECLARE_TR_FUNCTIONS(SvgWriter)
public:
    // path without every "." + word characters, then its file name:
    // "C:/my.files/part.svg" gives "part".
    static QString titleFromPath(const QString &path);
    // Left and top down, right and bottom up to whole numbers, so that no
    // content is cut off.
    static QRectF wholeNumberRect(const QRectF &rect);
    // False when the scene is null or the file could not be written (the
    // reason goes to report); the scene's rectangle is set all the same.
    static bool write(const QString &path, QGraphicsScene *scene, const QString &description,
                      ExportReport &report);
};
