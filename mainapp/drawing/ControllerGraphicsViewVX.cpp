/*
 * Static helpers that module controllers call from their overrides of this interface; none of them
 * keeps state, and each works only on the scene, item or event it is passed.
 */
#include "drawing/ControllerGraphicsViewVX.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPixmap>

void ControllerGraphicsViewVX::redrawModuleScene(QGraphicsScene *scene, QGraphicsPixmapItem *pixmapItem,
                                                 const QImage &image, bool putItemBack)
{
    if (!scene) {
        qInfo() << "QGraphicScene is not set";
        return;
    }
    // Taken out, not deleted: their owners may add them again. Children
    // leave with their parents.
    const auto items = scene->items();
    // The loop walks a list copied before any removal, so taking items out does not disturb it.
    for (QGraphicsItem *item : items)
        if (!item->parentItem())
            scene->removeItem(item);

    // With a null pixmapItem the scene is left empty and image is ignored.
    if (!pixmapItem)
        return;
    pixmapItem->setPixmap(QPixmap::fromImage(image));
    // Without putItemBack the item still gets the new pixmap but stays outside the scene.
    if (putItemBack)
        scene->addItem(pixmapItem);
}

void ControllerGraphicsViewVX::logRightClickNotHandled(const QString &className)
{
    qInfo().noquote() << QStringLiteral("Event/Method rightMouseClickReleaseEvent() is not handled in ") + className +
                             QStringLiteral(" class yet");
}

void ControllerGraphicsViewVX::acceptJpegDrag(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty())
        return;
    // A URL that is not a local file gives an empty path and so an empty suffix, which is refused.
    const QString suffix = QFileInfo(mime->urls().first().toLocalFile()).suffix().toLower();
    if (suffix == "jpg" || suffix == "jpeg")
        event->acceptProposedAction();
}

QStringList ControllerGraphicsViewVX::droppedFilePaths(QDropEvent *event)
{
    QStringList paths;
    const QMimeData *mime = event->mimeData();
    if (!mime)
        return paths;
    // Unlike acceptJpegDrag, no suffix is checked here, so every URL is returned.
    for (const QUrl &url : mime->urls())
        paths << QFileInfo(url.toLocalFile()).absoluteFilePath();
    return paths;
}
