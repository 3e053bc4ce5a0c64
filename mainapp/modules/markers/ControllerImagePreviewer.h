#pragma once
// A "Camera View" window's controller: holds the picture to show (Image),
// its own scene with one pixmap item and the window's scale factor
// ("ImagePreviewerModule"). The marker stitching module creates one for
// its live camera view and one for the stitching preview and closes it with
// closeView; the window deletes the previewer when it goes.

#include <QGraphicsPixmapItem>
#include <QObject>
#include <memory>
#include <opencv2/core.hpp>

#include "drawing/ControllerGraphicsViewVX.h"
#include "rx/Rx.h"

class ModelScaleFactor;
class QGraphicsScene;
class ViewImagePreviewer;

class ControllerImagePreviewer : public QObject, public ControllerGraphicsViewVX {
    Q_OBJECT
public:
    explicit ControllerImagePreviewer(QObject *parent = nullptr);
    ~ControllerImagePreviewer() override;

    void setImage(const cv::Mat &image);
    rx::Observable<cv::Mat> getObservableImage() const;
    void showImage(const cv::Mat &image);
    // Closes and deletes the window, which deletes this previewer: the
    // caller must forget its pointer.
    void closeView();
    ModelScaleFactor *getModelScaleFactor() const;
    ViewImagePreviewer *getView() const { return view; }
    // How many previewers exist (the module must never stack them).
    static int liveCount();

    // ControllerGraphicsViewVX
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void rightMouseClickReleaseEvent(QMouseEvent *event, QPointF scenePos) override;
    void redrawGraphicsScene() override;
    QGraphicsScene *getGraphicsScene() override;

private:
    ModelScaleFactor *modelScaleFactor = nullptr;
    ViewImagePreviewer *view = nullptr;
    // Deleted with the previewer (after the window and its view are gone).
    std::unique_ptr<QGraphicsScene> scene;
    QGraphicsPixmapItem imageItem;
    rx::BehaviorSubject<cv::Mat> Image;
};
