#pragma once
// What a graphics view asks of the controller that owns its scene: take a
// drag and a drop, handle a right-button click, redraw the scene, hand out
// the scene. Every controller with a view implements it after QObject.
// Controllers are deleted through their own class, so the destructor is
// protected and not virtual. Also the helpers the module controllers share
// for their redraw and their unhandled right button. Knows nothing of views.

#include <QPointF>

class QDragEnterEvent;
class QDropEvent;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QImage;
class QMouseEvent;
class QString;
class QStringList;

class ControllerGraphicsViewVX {
public:
    // Every drag entering the view; it arrives refused, so a controller that
    // wants the drop accepts it here (an empty body refuses all drags).
    virtual void dragEnterEvent(QDragEnterEvent *event) = 0;
    // Every drop on the view.
    virtual void dropEvent(QDropEvent *event) = 0;
    // Right button released over the view, after the view's own handling.
    virtual void rightMouseClickReleaseEvent(QMouseEvent *event, QPointF scenePos) = 0;
    // Draws the scene afresh; afterwards none of the view's measuring marks
    // may be left in it (they may be deleted or only taken out).
    virtual void redrawGraphicsScene() = 0;
    // Asked once, when the view is built: never null, owned by the
    // controller, alive as long as the view.
    virtual QGraphicsScene *getGraphicsScene() = 0;

protected:
    ~ControllerGraphicsViewVX() = default;

    // The module redraw: takes every item out of scene without deleting
    // any, shows image on pixmapItem and, with putItemBack, adds that item
    // again. Without a scene it writes "QGraphicScene is not set" and stops.
    static void redrawModuleScene(QGraphicsScene *scene, QGraphicsPixmapItem *pixmapItem, const QImage &image,
                                  bool putItemBack);
    // Info line of a controller that does not handle the right button.
    static void logRightClickNotHandled(const QString &className);
    // The modules' JPEG drag rule: accepted when the first URL's local file
    // ends in jpg or jpeg (any case); the other URLs are not looked at.
    static void acceptJpegDrag(QDragEnterEvent *event);
    // The absolute paths of every dropped URL's local file, in order.
    static QStringList droppedFilePaths(QDropEvent *event);
};
