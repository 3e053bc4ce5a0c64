/*
 * Builds marker board values: the full constructor copies the board data in and then derives each
 * marker's four corners from its top-left position. oneLine cleans a name for display on one line.
 */
#include "modules/markers/ModelArucoMarkerTemplate.h"

#include <utility>

// Builds no corners, so both derived collections stay empty.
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
    // Runs once, here; with no setters, the corners cannot drift from the positions later.
    buildArucoMarkerCorners();
}

void ModelArucoMarkerTemplate::buildArucoMarkerCorners()
{
    const float s = markerSize;
    arucoMarkerCorners.reserve(arucoMarkerPositions.size());
    arucoMarkerPositionList.reserve(arucoMarkerPositions.size());
    for (auto it = arucoMarkerPositions.cbegin(); it != arucoMarkerPositions.cend(); ++it) {
        const cv::Point_<float> p = it.value();
        // Corners go clockwise from the top-left: a marker at (10, 20) with side 5 gets (10, 20),
        // (15, 20), (15, 25) and (10, 25).
        arucoMarkerCorners.insert(it.key(), {p, {p.x + s, p.y}, {p.x + s, p.y + s}, {p.x, p.y + s}});
        arucoMarkerPositionList.append(p);
    }
}

QString ModelArucoMarkerTemplate::oneLine(const QString &text)
{
    // By code point: format characters beyond the first plane come as
    // surrogate pairs.
    const QVector<uint> codePoints = text.toUcs4();
    QVector<uint> kept;
    kept.reserve(codePoints.size());
    for (const uint c : codePoints) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            // One blank per character, and runs are not merged: "a\r\nb" becomes "a  b" with two
            // blanks.
            kept.append(' ');
            break;
        case QChar::Other_Format:
            // Invisible, yet they turn or join what follows (a right-to-left
            // override shows the rest of the line reversed): dropped.
            break;
        default:
            kept.append(c);
        }
    }
    // trimmed then drops the blanks at both ends, so "\tName\n" becomes "Name".
    return QString::fromUcs4(kept.constData(), kept.size()).trimmed();
}
