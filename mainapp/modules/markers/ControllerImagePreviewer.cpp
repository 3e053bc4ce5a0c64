/*
 * Implements the camera view controller. The constructor counts the instance and creates its own
 * scale factor and window; the destructor undoes the count and frees the scale factor. Pictures
 * arrive through setImage into the Image subject. showImage and redrawGraphicsScene put a picture
 * into the single pixmap item on the previewer's own scene.
 */
#include "modules/markers/ControllerImagePreviewer.h"

#include <QGraphicsScene>
#include <QPixmap>

#include "drawing/MatImage.h"
#include "drawing/ModelScaleFactor.h"
#include "modules/markers/ViewImagePreviewer.h"

namespace {
// A function-local counter, read through liveCount, raised in the constructor and lowered in the
// destructor.
int &previewerCount()
{
    static int count = 0;
    return count;
}
} // namespace

ControllerImagePreviewer::ControllerImagePreviewer(QObject *parent)
    : QObject(parent), scene(std::make_unique<QGraphicsScene>()), Image(cv::Mat())
{
    ++previewerCount();
    modelScaleFactor = new ModelScaleFactor("ImagePreviewerModule");
    view = new ViewImagePreviewer(this, nullptr);
    view->show();
    // The new view's first redraw may already have put the item back.
    if (imageItem.scene() != scene.get())
        scene->addItem(&imageItem);
}

ControllerImagePreviewer::~ControllerImagePreviewer()
{
    --previewerCount();
    delete modelScaleFactor;
    // The item is a member, so it is taken out of any scene still holding it, because a scene
    // deletes the items it holds.
    if (imageItem.scene())
        imageItem.scene()->removeItem(&imageItem);
}

int ControllerImagePreviewer::liveCount() { return previewerCount(); }

void ControllerImagePreviewer::setImage(const cv::Mat &image) { Image.onNext(image); }
rx::Observable<cv::Mat> ControllerImagePreviewer::getObservableImage() const { return Image.observable(); }

void ControllerImagePreviewer::showImage(const cv::Mat &image)
{
    imageItem.setPixmap(QPixmap::fromImage(vx::matToDisplayImage(image)));
}

// view is read and cleared first, because deleting the window deletes this previewer, and no
// member may be touched after that.
void ControllerImagePreviewer::closeView()
{
    ViewImagePreviewer *window = view;
    view = nullptr;
    if (!window)
        return;
    window->close();
    // The window's destructor deletes this previewer.
    delete window;
}

ModelScaleFactor *ControllerImagePreviewer::getModelScaleFactor() const { return modelScaleFactor; }

// Drags, drops and right clicks do nothing in this view.
void ControllerImagePreviewer::dragEnterEvent(QDragEnterEvent *) {}
void ControllerImagePreviewer::dropEvent(QDropEvent *) {}
void ControllerImagePreviewer::rightMouseClickReleaseEvent(QMouseEvent *, QPointF) {}

void ControllerImagePreviewer::redrawGraphicsScene()
{
    // Measuring marks go; the picture comes back.
    redrawModuleScene(scene.get(), &imageItem, vx::matToDisplayImage(Image.getValue()), true);
}

QGraphicsScene *ControllerImagePreviewer::getGraphicsScene() { return scene.get(); }
