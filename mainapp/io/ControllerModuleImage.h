#pragma once
// What the image stitching and camera calibration controllers share for
// their window's graphics view: the current picture (Image), shown through
// one pixmap item in the module's scene; JPEG drags accepted and the dropped
// files handed on as one list; a redraw that keeps the picture; and the
// right button left unhandled. The derived controller hands out its model's
// scene and calls leaveScene() before its model deletes that scene (the
// scene would delete the item with it).

#include <QGraphicsPixmapItem>
#include <QObject>
#include <opencv2/core.hpp>

#include "drawing/ControllerGraphicsViewVX.h"
#include "rx/Rx.h"

class QStringList;

class ControllerModuleImage : public QObject, public ControllerGraphicsViewVX {
    Q_OBJECT
public:
    explicit ControllerModuleImage(QObject *parent = nullptr);
    ~ControllerModuleImage() override;

    // ControllerGraphicsViewVX, but for the scene.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void rightMouseClickReleaseEvent(QMouseEvent *event, QPointF scenePos) override;
    void redrawGraphicsScene() override;

    void setImage(const cv::Mat &image);
    rx::Observable<cv::Mat> getObservableImage() const;
    void showImage(const cv::Mat &image);

protected:
    // The dropped files' absolute paths, in the order of the drop.
    virtual void addDroppedImages(const QStringList &paths) = 0;
    void leaveScene();

private:
    QGraphicsPixmapItem m_pixmapItem;
    rx::BehaviorSubject<cv::Mat> m_image;
};
