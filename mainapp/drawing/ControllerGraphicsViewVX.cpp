#include "drawing/ControllerGraphicsViewVX.h"

#include <QDebug>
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
    for (QGraphicsItem *item : items)
        if (!item->parentItem())
            scene->removeItem(item);

    if (!pixmapItem)
        return;
    pixmapItem->setPixmap(QPixmap::fromImage(image));
    if (putItemBack)
        scene->addItem(pixmapItem);
}

void ControllerGraphicsViewVX::logRightClickNotHandled(const QString &className)
{
    qInfo().noquote() << QStringLiteral("Event/Method rightMouseClickReleaseEvent() is not handled in ") + className +
                             QStringLiteral(" class yet");
}
