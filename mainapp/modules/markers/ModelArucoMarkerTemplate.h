#pragma once
// One marker board: its size, the side of its ArUco markers and the top-left
// corner of each marker by id, with the four corners of every marker derived
// from them, the address of its printable file, the scale factor the stitched
// result gets and the output picture's size. An immutable value: the
// derived corners always agree with the positions it was built from.
// Downloaded records also carry the backend's object id, by which the
// module remembers the chosen board (positions in the list can change).

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVector>
#include <opencv2/core/types.hpp>

class ModelArucoMarkerTemplate {
public:
    // The largest side of a stitched picture and of a template's output:
    // what the scene, the clean-up and the picture writers handle.
    static constexpr int kLargestCanvasSide = 32767;
    // A marker id of the boards' ArUco dictionary (6 x 6 bits, 250 markers).
    static constexpr int kMarkerIdCount = 250;

    // "nullTemplate": no markers, every number 0.
    ModelArucoMarkerTemplate();
    ModelArucoMarkerTemplate(QString name, float templateWidth, float templateHeight, float markerSize,
                             QHash<int, cv::Point_<float>> arucoMarkerPositions, QString templateFileUrl,
                             int scaleFactorUnit, double scaleFactor, float outputImageWidth,
                             float outputImageHeight, QString objectId = QString());

    QString getName() const { return name; }
    // The name on one line, for lists and messages: line breaks and other
    // control characters become blanks, format characters (direction
    // overrides, zero-width marks) are dropped.
    QString getDisplayName() const { return oneLine(name); }
    static QString oneLine(const QString &text);
    float getTemplateWidth() const { return templateWidth; }
    float getTemplateHeight() const { return templateHeight; }
    // The marker side cut toward zero.
    int getMarkerSizeInPx() const { return static_cast<int>(markerSize); }
    QHash<int, cv::Point_<float>> getArucoMarkerPositions() const { return arucoMarkerPositions; }
    // Per id: top-left, top-right, bottom-right, bottom-left, the order in
    // which ArUco detection reports a marker's corners.
    QHash<int, QVector<cv::Point_<float>>> getArucoMarkerCorners() const { return arucoMarkerCorners; }
    // Every top-left corner once, in no particular order.
    QVector<cv::Point_<float>> getArucoMarkerPositionList() const { return arucoMarkerPositionList; }
    QString getTemplateFileUrl() const { return templateFileUrl; }
    int getScaleFactorUnit() const { return scaleFactorUnit; }
    double getScaleFactor() const { return scaleFactor; }
    float getOutputImageWidth() const { return outputImageWidth; }
    float getOutputImageHeight() const { return outputImageHeight; }
    QString getObjectId() const { return objectId; }

private:
    void buildArucoMarkerCorners();

    QString name;
    float templateWidth = 0.0f;
    float templateHeight = 0.0f;
    float markerSize = 0.0f;
    QHash<int, cv::Point_<float>> arucoMarkerPositions;
    QHash<int, QVector<cv::Point_<float>>> arucoMarkerCorners;
    QString templateFileUrl;
    int scaleFactorUnit = 0;
    double scaleFactor = 0.0;
    float outputImageWidth = 0.0f;
    float outputImageHeight = 0.0f;
    QVector<cv::Point_<float>> arucoMarkerPositionList;
    QString objectId;
};

Q_DECLARE_METATYPE(ModelArucoMarkerTemplate)
Q_DECLARE_METATYPE(QVector<ModelArucoMarkerTemplate>)
