#include "io/SvgWriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPainter>
#include <QRegExp>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cmath>

#include "io/ExportReport.h"

namespace {
constexpr int kResolution = 96; // dots per inch

QByteArray millimetres(double value)
{
    return QByteArray::number(value, 'g', 10) + "mm";
}

// Replaces the width and height of the root element (the generator writes
// them first, in millimetres at its resolution).
void setPhysicalSize(QByteArray &text, double widthMm, double heightMm)
{
    const int root = text.indexOf("<svg");
    const int close = root < 0 ? -1 : text.indexOf('>', root);
    if (close < 0)
        return;
    QByteArray head = text.left(close);
    const auto replaceAttribute = [&head, root](const QByteArray &name, const QByteArray &value) {
        const QByteArray marker = ' ' + name + "=\"";
        const int at = head.indexOf(marker, root);
        if (at < 0)
            return;
        const int valueStart = at + marker.size();
        const int valueEnd = head.indexOf('"', valueStart);
        if (valueEnd >= 0)
            head.replace(valueStart, valueEnd - valueStart, value);
    };
    replaceAttribute("width", millimetres(widthMm));
    replaceAttribute("height", millimetres(heightMm));
    text.replace(0, close, head);
}
} // namespace

QString SvgWriter::titleFromPath(const QString &path)
{
    // QRegExp's \w is Unicode-aware: "Zeichnung.größe.svg" loses ".größe" too.
    QString stripped = path;
    stripped.remove(QRegExp("([.]\\w+)"));
    return QFileInfo(stripped).fileName();
}

QRectF SvgWriter::wholeNumberRect(const QRectF &rect)
{
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    const double right = std::ceil(rect.right());
    const double bottom = std::ceil(rect.bottom());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

bool SvgWriter::write(const QString &path, QGraphicsScene *scene, const QString &description, ExportReport &report,
                      double millimetresPerUnit)
{
    if (!scene) {
        report.addFailedFile(path, tr("there is no drawing to render"));
        return false;
    }
    const QRectF rect = wholeNumberRect(scene->itemsBoundingRect());
    const bool physical = std::isfinite(millimetresPerUnit) && millimetresPerUnit > 0.0;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report.addFailedFile(path, file.errorString());
        return false;
    }

    // With a physical size the generator's header is rewritten, so the text
    // goes through memory first.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(physical ? static_cast<QIODevice *>(&buffer) : &file);
    generator.setResolution(kResolution);
    generator.setSize(QSize(int(rect.width()), int(rect.height())));
    // The view box is the items' rectangle and the scene is painted 1:1 into
    // it, so SVG user units are scene units wherever the drawing lies.
    generator.setViewBox(rect);
    // QSvgGenerator writes both texts as they are: escape them.
    generator.setDescription(description.toHtmlEscaped());
    generator.setTitle(titleFromPath(path).toHtmlEscaped());

    QPainter painter;
    if (!painter.begin(&generator)) {
        report.addFailedFile(path, tr("the SVG output could not be started"));
        return false;
    }
    scene->render(&painter, rect, rect, Qt::KeepAspectRatio);
    painter.end();

    if (physical) {
        QByteArray text = buffer.data();
        setPhysicalSize(text, rect.width() * millimetresPerUnit, rect.height() * millimetresPerUnit);
        if (file.write(text) != text.size()) {
            report.addFailedFile(path, file.errorString());
            return false;
        }
    }
    if (!file.commit()) {
        report.addFailedFile(path, file.errorString());
        return false;
    }
    report.addWrittenFile(path);
    return true;
}
