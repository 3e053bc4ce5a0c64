#pragma once
// A fixed order for walking an element set. The set is a hash whose order
// changes from run to run, so the writers walk it sorted by identifier:
// the same drawing always gives the same bytes.

#include <QList>

#include "drawing/VxGraphicsElementSet.h"

namespace vx {

// The elements of set sorted by identifier; null entries are left out.
QList<VxGraphicsElement *> elementsInIdOrder(const VxGraphicsElementSet &set);

} // namespace vx
