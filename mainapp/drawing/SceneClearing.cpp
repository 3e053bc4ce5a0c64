#include "drawing/SceneClearing.h"

#include <QGraphicsScene>
#include <QMetaObject>

namespace vx {

void clearScene(QGraphicsScene *scene)
{
    if (!scene)
        return;
    // The scene's own queued polish step, run now: it empties the waiting list.
    QMetaObject::invokeMethod(scene, "_q_polishItems", Qt::DirectConnection);
    scene->clear();
}

} // namespace vx
