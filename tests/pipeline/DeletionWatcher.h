#pragma once
// Test helper that knows which of the elements it watches are still alive:
// a dying element tells every element connected to it, the watcher included.
// Create it before the owner of the elements, so that it outlives them.
#include "drawing/VxGraphicsElement.h"
#include "drawing/VxGraphicsElementSet.h"

namespace vxtest {

class DeletionWatcher : public VxGraphicsElement {
public:
    void watch(const VxGraphicsElementSet &set)
    {
        for (VxGraphicsElement *e : set) {
            addReferencedElement(e);
            e->addReferencedElement(this);
        }
    }
    int alive() { return getReferencedElements().size(); }
    bool allAlive(const VxGraphicsElementSet &set)
    {
        for (auto it = set.cbegin(); it != set.cend(); ++it)
            if (getReferencedElements().value(it.key(), nullptr) != it.value())
                return false;
        return true;
    }

    VxGraphicsElement *clone() const override { return nullptr; }
    VxGraphicsElement *duplicate() const override { return nullptr; }
    void setColor(QColor) override {}
    QColor getColor() const override { return QColor(); }
    void setLineThickness(double) override {}
    double getLineThickness() const override { return 0.0; }
    void addInteractiveItemsToScene(QGraphicsScene *, int) override {}
    void addStaticItemsToScene(QGraphicsScene *, int) override {}
};

} // namespace vxtest
