#include "modules/markers/ModelArucoMarkerTemplate.h"

#include <utility>

ModelArucoMarkerTemplate::ModelArucoMarkerTemplate() : name(QStringLiteral("nullTemplate")) {}

ModelArucoMarkerTemplate::ModelArucoMarkerTemplate(QString name, float templateWidth, float templateHeight,
                                                   float markerSize,
                                                   QHash<int, cv::Point_<float>> arucoMarkerPositions,
                                                   QString templateFileUrl, int scaleFactorUnit, double scaleFactor,
                                                   float outputImageWidth, float outputImageHeight,
                                                   QString objectId)
    : name(std::move(name)), templateWidth(templateWidth), templateHeight(templateHeight), markerSize(markerSize),
      arucoMarkerPositions(std::move(arucoMarkerPositions)), templateFileUrl(std::move(templateFileUrl)),
      scaleFactorUnit(scaleFactorUnit), scaleFactor(scaleFactor), outputImageWidth(outputImageWidth),
      outputImageHeight(outputImageHeight), objectId(std::move(objectId))
{
    buildArucoMarkerCorners();
}

void ModelArucoMarkerTemplate::buildArucoMarkerCorners()
{
    const float s = markerSize;
    arucoMarkerCorners.reserve(arucoMarkerPositions.size());
    arucoMarkerPositionList.reserve(arucoMarkerPositions.size());
    for (auto it = arucoMarkerPositions.cbegin(); it != arucoMarkerPositions.cend(); ++it) {
        const cv::Point_<float> p = it.value();
        arucoMarkerCorners.insert(it.key(), {p, {p.x + s, p.y}, {p.x + s, p.y + s}, {p.x, p.y + s}});
        arucoMarkerPositionList.append(p);
    }
}

QString ModelArucoMarkerTemplate::oneLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return line.trimmed();
}
