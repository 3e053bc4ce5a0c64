#pragma once
// One image stitching module: creates and owns its model and its scale
// factor ("ImageStitchingModule"), creates and shows its window (which
// deletes this controller when it closes) and keeps no pointer to it.
// Offers the window one-line getters and setters over the model, the edits
// of the picture list, the run and the settings files; for the window's
// graphics view it takes JPEG drops and shows the current picture through
// one pixmap item. While a run is going the list is not edited.

#include <QString>
#include <QStringList>

#include "io/ControllerModuleImage.h"
#include "rx/Rx.h"

class ModelImageStitching;
class ModelScaleFactor;

class ControllerImageStitching : public ControllerModuleImage {
    Q_OBJECT
public:
    // showWindow: tests build the controller without its window.
    explicit ControllerImageStitching(QObject *parent = nullptr, bool showWindow = true);
    ~ControllerImageStitching() override;

    QGraphicsScene *getGraphicsScene() override;

    void addImages(const QStringList &paths);
    void removeSelectedImages(const QStringList &paths);
    void removeAllImages();
    void pushUp(const QStringList &paths);
    void pushDown(const QStringList &paths);
    void pushToTop(const QStringList &paths);
    void pushToBottom(const QStringList &paths);

    QString startImageStitching();
    // True while a run holds the GUI thread (events still arrive).
    bool isRunning() const;
    // True when the last run wrote its stitched picture, whatever else failed.
    bool resultImageWritten() const;

    void loadSettingsFile(const QString &path);
    // False with *failure set to why when the file could not be written.
    bool saveSettingsFile(const QString &path, QString *failure = nullptr);
    void restoreDefaultSettings();

    ModelScaleFactor *getModelScaleFactor() const;
    ModelImageStitching *getModel() const;
    QString getLastImagePath() const;
    QString getLastLoadSettingsPath() const;
    QString getLastSaveSettingsPath() const;
    QString getResultPath() const;
    rx::Observable<QStringList> getObservableImageList() const;
    rx::Observable<double> getObservableMaxFeatureDistanceInPx() const;
    rx::Observable<int> getObservableProgress() const;
    rx::Observable<QString> getObservableProgressMessage() const;
    rx::Observable<bool> getObservableSaveHPResult() const;
    rx::Observable<bool> getObservableSaveLPResult() const;
    rx::Observable<bool> getObservableSaveLog() const;
    rx::Observable<bool> getObservableSaveMatchingResults() const;
    rx::Observable<bool> getObservableSaveSettings() const;
    rx::Observable<bool> getObservableWithMultiBandBlending() const;
    void setLastImagePath(const QString &path);
    void setLastLoadSettingsPath(const QString &path);
    void setLastSaveSettingsPath(const QString &path);
    void setResultPathAndName(const QString &path);
    void setResultPath(const QString &path);
    void setMaxFeatureDistanceInPx(double value);
    void setSaveHPResult(bool value);
    void setSaveLPResult(bool value);
    void setSaveLog(bool value);
    void setSaveMatchingResults(bool value);
    void setSaveSettings(bool value);
    void setWithMultiBandBlending(bool value);

protected:
    void addDroppedImages(const QStringList &paths) override;

private:
    // Publishes edit(copy of the list) once; refused during a run.
    template <typename Edit> void editImageList(Edit edit);

    ModelImageStitching *m_model = nullptr;
    ModelScaleFactor *m_scaleFactor = nullptr;
};
