#pragma once
// Emptying a scene that is rebuilt at every change.

class QGraphicsScene;

namespace vx {

// QGraphicsScene::clear(), made linear: Qt finds every removed item that
// still waits for its polish (items added since the event loop last ran) by
// a linear search of the waiting list, so clearing a freshly drawn scene
// costs the square of its items. The waiting items are polished first, as
// the event loop would polish them.
void clearScene(QGraphicsScene *scene);

} // namespace vx
