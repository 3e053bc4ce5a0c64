#pragma once
// The depth of a scene's item index for a drawing of many items in a small
// area. Qt picks the depth from the number of items alone (log2 of it), so
// a dense outline of a few scene units, with markers of several units, got
// cells far smaller than a marker: every marker went into hundreds of cells
// and rebuilding the index after a large edit took about half a second in
// the first paint. The depth is kept where a cell is no smaller than the
// given size (a point marker's width), and never above Qt's own choice.

class QGraphicsScene;

namespace vx {

// Sets the scene's index depth for its items over this extent (the longer
// side of what they cover; at most the scene's, so that a cell stays no
// smaller than smallestCell). Taking the scene's own walks every item.
void fitSceneIndexDepth(QGraphicsScene *scene, double extent, double smallestCell);

// The depth for this many items over this extent (the longer side) with
// cells no smaller than smallestCell; Qt's own for the count when it is less.
int sceneIndexDepth(int itemCount, double extent, double smallestCell);

} // namespace vx
