#include "io/SvgWriter.h"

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
}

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

bool SvgWriter::write(const QString &path, QGraphicsScene *scene, const QString &description, ExportReport &report)
{
    if (!scene) {
        report.addFailedFile(path, tr("there is no drawing to render"));
        return false;
    }
    const QRectF rect = wholeNumberRect(scene->sceneRect());
    scene->setSceneRect(rect);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report.addFailedFile(path, file.errorString());
        return false;
    }

    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setResolution(kResolution);
    generator.setSize(QSize(int(rect.width()), int(rect.height())));
    // The view box is the scene rectangle and the scene is painted 1:1 into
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

    if (!file.commit()) {
        report.addFailedFile(path, file.errorString());
        return false;
    }
    report.addWrittenFile(path);
    return true;
}
