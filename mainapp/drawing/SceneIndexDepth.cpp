#include "drawing/SceneIndexDepth.h"

#include <QGraphicsScene>
#include <algorithm>
#include <cmath>

namespace vx {

int sceneIndexDepth(int itemCount, double extent, double smallestCell)
{
    // Qt's automatic depth: log2 of the count, at least 5.
    const int automatic = itemCount > 0 ? std::max(int(std::ceil(std::log2(double(itemCount)))), 5) : 0;
    if (!(extent > 0) || !(smallestCell > 0) || !std::isfinite(extent))
        return automatic;
    // Each level halves one axis: two levels per halving of the cell's side.
    const double halvings = std::floor(std::log2(extent / smallestCell));
    const int bySize = std::max(1, 2 * int(std::max(0.0, halvings)));
    return std::min(automatic, bySize);
}

void fitSceneIndexDepth(QGraphicsScene *scene, double extent, double smallestCell)
{
    if (!scene || scene->itemIndexMethod() != QGraphicsScene::BspTreeIndex)
        return;
    const int depth = sceneIndexDepth(scene->items(Qt::SortOrder(-1)).size(), extent, smallestCell);
    // The index is rebuilt only when the depth changes.
    if (depth > 0 && depth != scene->bspTreeDepth())
        scene->setBspTreeDepth(depth);
}

} // namespace vx
