#pragma once
// One camera calibration module: creates and owns its settings model, its
// calibration run and its scale factor ("CameraCalibrationModule"); showView
// creates its window, which deletes this controller when it closes. Offers
// the window the picture list, the chessboard pattern document, the dialogs
// around a run and the streams to observe; for the window's graphics view it
// takes JPEG drops and shows the current picture through one pixmap item.
// While a run pumps events, nothing that changes the list or starts a run
// goes through. Dialogs go through UserDialogs.

#include <QString>
#include <QStringList>

#include "io/ControllerModuleImage.h"
#include "modules/calibration/ModelCameraCalibration.h"
#include "rx/Rx.h"

class BusinessCameraCalibration;
class ModelScaleFactor;
class ViewCameraCalibration;

class ControllerCameraCalibration : public ControllerModuleImage {
    Q_OBJECT
public:
    static constexpr const char *kPatternDocument = "/Docs/Velorix-PatternChessboard.pdf";

    ControllerCameraCalibration();
    ~ControllerCameraCalibration() override;

    // Creates the window (which owns and deletes this controller) and shows it.
    void showView();

    // No drags while a run is going.
    void dragEnterEvent(QDragEnterEvent *event) override;
    QGraphicsScene *getGraphicsScene() override;

    // Shows the picture; when it cannot be, shows none and returns why.
    QString selectCalibrationPicture(const QString &path);

    // The list is left alone while a run is going.
    void chooseCalibrationPictures();
    void removeCalibrationPicture(const QString &path);
    void removeAllCalibrationPictures();

    // Opens the pattern document with the desktop's launcher; tells the user
    // once the launcher has answered whether anything opened it.
    void openChessboardPattern();
    // The questions, the save dialog, the run and its result box. Refused
    // while a run is going.
    void createCalibrationFile();
    bool isRunning() const;

    ModelScaleFactor *getModelScaleFactor() const;
    ModelCameraCalibration *getModel() const;
    rx::Observable<QString> getObservableMessage() const;
    rx::Observable<CalibrationPictureMap> getObservableCalibrationPictures() const;

protected:
    void addDroppedImages(const QStringList &paths) override;

private:
    void addCalibrationPictures(const QStringList &paths);
    void reportPatternOpening(const QString &path, bool opened);

    BusinessCameraCalibration *m_business = nullptr;
    ModelCameraCalibration *m_model = nullptr;
    ModelScaleFactor *m_scaleFactor = nullptr;
    ViewCameraCalibration *m_view = nullptr;
};
