#pragma once
// Deleting many items of a large scene. Qt keeps its top-level items in a
// list and takes an item from it by index only while every removal so far
// took the last entry; after any other it searches the list from the front
// for every item removed. An update that deletes thousands of items lying
// between kept ones (an undo that keeps a few points where they were) then
// walks the whole list once per item: minutes at 80,000 items.

#include <QVector>

class QGraphicsItem;
class QGraphicsScene;

namespace vx {

// Deletes the items of scene, which must be its top-level items or their
// descendants, none the child of another in the list. Past a few items
// they first go to the end of Qt's list, in its order otherwise unchanged,
// so that each deletion takes the last entry.
void deleteSceneItems(QGraphicsScene *scene, const QVector<QGraphicsItem *> &items);

// Whether the scene would now search its list for an item it removes.
bool sceneSearchesItsList(const QGraphicsScene *scene);

} // namespace vx
