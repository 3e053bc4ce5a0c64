#include "drawing/SceneItemDeletion.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QSet>
#include <QtWidgets/private/qgraphicsitem_p.h>
#include <QtWidgets/private/qgraphicsscene_p.h>
#include <algorithm>

namespace {

// Below this a search per item costs less than putting the list in order.
constexpr int kFewItems = 64;

QGraphicsScenePrivate *privateOf(QGraphicsScene *scene)
{
    return static_cast<QGraphicsScenePrivate *>(QObjectPrivate::get(scene));
}

// Puts these items at the end of the scene's list, the others keeping their
// order before them, and numbers the list as Qt does when it renumbers it.
// Returns the items moved, in list order; the rest stay in items.
QVector<QGraphicsItem *> moveToEnd(QGraphicsScene *scene, QSet<QGraphicsItem *> &leaving)
{
    QGraphicsScenePrivate *d = privateOf(scene);
    QList<QGraphicsItem *> &list = d->topLevelItems;
    if (!d->topLevelSequentialOrdering) {
        // Sorted for painting: back into the order the items came in, as
        // Qt itself does before its next addition.
        std::stable_sort(list.begin(), list.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
            return QGraphicsItemPrivate::get(a)->siblingIndex < QGraphicsItemPrivate::get(b)->siblingIndex;
        });
    }
    QList<QGraphicsItem *> staying;
    staying.reserve(list.size());
    QVector<QGraphicsItem *> atEnd;
    atEnd.reserve(leaving.size());
    for (QGraphicsItem *item : qAsConst(list)) {
        if (leaving.remove(item))
            atEnd.append(item);
        else
            staying.append(item);
    }
    for (QGraphicsItem *item : qAsConst(atEnd))
        staying.append(item);
    list.swap(staying);
    for (int i = 0; i < list.size(); ++i)
        QGraphicsItemPrivate::get(list.at(i))->siblingIndex = i;
    d->topLevelSequentialOrdering = true;
    d->holesInTopLevelSiblingIndex = false;
    d->needSortTopLevelItems = true; // painting sorts by stacking order again
    return atEnd;
}

} // namespace

namespace vx {

void deleteSceneItems(QGraphicsScene *scene, const QVector<QGraphicsItem *> &items)
{
    if (!scene || items.size() <= kFewItems) {
        for (int i = items.size() - 1; i >= 0; --i)
            delete items.at(i);
        return;
    }
    // Children first: their parents' lists are theirs, and a parent deleted
    // first would take them along.
    QSet<QGraphicsItem *> leaving;
    leaving.reserve(items.size());
    for (QGraphicsItem *item : items) {
        if (item && item->parentItem())
            delete item;
        else if (item && item->scene() == scene)
            leaving.insert(item);
        else
            delete item; // not in this scene: nothing to search
    }
    const QVector<QGraphicsItem *> topLevel = moveToEnd(scene, leaving);
    for (int i = topLevel.size() - 1; i >= 0; --i)
        delete topLevel.at(i);
    for (QGraphicsItem *item : qAsConst(leaving))
        delete item; // not in the list after all
}

bool sceneSearchesItsList(const QGraphicsScene *scene)
{
    const auto *d = static_cast<const QGraphicsScenePrivate *>(QObjectPrivate::get(scene));
    return d->holesInTopLevelSiblingIndex || !d->topLevelSequentialOrdering;
}

} // namespace vx
