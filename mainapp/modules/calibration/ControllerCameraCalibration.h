#pragma once
// One camera calibration module: creates and owns its settings model, its
// calibration run and its scale factor ("CameraCalibrationModule"); showView
// creates its window, which deletes this controller when it closes. Offers
// the window the picture list, the chessboard pattern document, the dialogs
// around a run and the streams to observe; for the window's graphics view it
// takes JPEG drops and shows the current picture through one pixmap item.
// While a run pumps events, nothing that changes the list or starts a run
// goes through. Dialogs go through UserDialogs.

#include <QGraphicsPixmapItem>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <opencv2/core.hpp>

#include "drawing/ControllerGraphicsViewVX.h"
#include "modules/calibration/ModelCameraCalibration.h"
#include "rx/Rx.h"

class BusinessCameraCalibration;
class ModelScaleFactor;
class ViewCameraCalibration;

class ControllerCameraCalibration : public QObject, public ControllerGraphicsViewVX {
    Q_OBJECT
public:
    static constexpr const char *kPatternDocument = "/Docs/Velorix-PatternChessboard.pdf";

    ControllerCameraCalibration();
    ~ControllerCameraCalibration() override;

    // Creates the window (which owns and deletes this controller) and shows it.
    void showView();

    // ControllerGraphicsViewVX
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void rightMouseClickReleaseEvent(QMouseEvent *event, QPointF scenePos) override;
    void redrawGraphicsScene() override;
    QGraphicsScene *getGraphicsScene() override;

    void setImage(const cv::Mat &image);
    rx::Observable<cv::Mat> getObservableImage() const;
    void showImage(const cv::Mat &image);
    // Shows the picture; when it cannot be, shows none and returns why.
    QString selectCalibrationPicture(const QString &path);

    // The list is left alone while a run is going.
    void chooseCalibrationPictures();
    void removeCalibrationPicture(const QString &path);
    void removeAllCalibrationPictures();

    void openChessboardPattern();
    // The questions, the save dialog, the run and its result box. Refused
    // while a run is going.
    void createCalibrationFile();
    bool isRunning() const;

    ModelScaleFactor *getModelScaleFactor() const;
    ModelCameraCalibration *getModel() const;
    rx::Observable<QString> getObservableMessage() const;
    rx::Observable<CalibrationPictureMap> getObservableCalibrationPictures() const;

private:
    void addCalibrationPictures(const QStringList &paths);

    std::unique_ptr<rx::BehaviorSubject<cv::Mat>> m_image;
    BusinessCameraCalibration *m_business = nullptr;
    ModelCameraCalibration *m_model = nullptr;
    ModelScaleFactor *m_scaleFactor = nullptr;
    QGraphicsPixmapItem m_pixmapItem;
    ViewCameraCalibration *m_view = nullptr;
};
