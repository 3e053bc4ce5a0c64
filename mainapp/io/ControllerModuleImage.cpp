/*
 * Holds the current picture in a BehaviorSubject that starts as an empty cv::Mat, and shows it
 * through the member pixmap item in the scene that getGraphicsScene returns. Drag, drop and
 * right-click handling go to helpers, and derived classes receive the dropped paths through
 * addDroppedImages. redrawGraphicsScene redraws the module scene and then shows the latest picture
 * again.
 */
#include "io/ControllerModuleImage.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QStringList>

#include "drawing/MatImage.h"

ControllerModuleImage::ControllerModuleImage(QObject *parent) : QObject(parent), m_image(cv::Mat()) {}

ControllerModuleImage::~ControllerModuleImage() = default;

// This only publishes the picture. It appears on screen through showImage, for example on the next
// redraw.
void ControllerModuleImage::setImage(const cv::Mat &image) { m_image.onNext(image); }
rx::Observable<cv::Mat> ControllerModuleImage::getObservableImage() const { return m_image.observable(); }

void ControllerModuleImage::showImage(const cv::Mat &image) { vx::showInPixmapItem(m_pixmapItem, getGraphicsScene(), image); }

void ControllerModuleImage::dragEnterEvent(QDragEnterEvent *event) { acceptJpegDrag(event); }

void ControllerModuleImage::dropEvent(QDropEvent *event) { addDroppedImages(droppedFilePaths(event)); }

void ControllerModuleImage::rightMouseClickReleaseEvent(QMouseEvent *, QPointF)
{
    logRightClickNotHandled(metaObject()->className());
}

void ControllerModuleImage::redrawGraphicsScene()
{
    QGraphicsScene *scene = getGraphicsScene();
    // Without a scene, the redraw logs and changes nothing.
    if (!scene) {
        qInfo() << "QGraphicScene is not set";
        return;
    }
    redrawModuleScene(scene, nullptr, QImage(), false);
    // getValue gives the last published picture, or the empty initial one.
    showImage(m_image.getValue());
}

void ControllerModuleImage::leaveScene()
{
    // The removal happens only while the item is in a scene, so a second call, or a call before
    // anything was shown, does nothing.
    if (m_pixmapItem.scene())
        m_pixmapItem.scene()->removeItem(&m_pixmapItem);
}
