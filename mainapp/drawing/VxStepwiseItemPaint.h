#pragma once
// A view's items painted in steps when painting them all at once would hold
// the window: a large drawing seen close (a many-corner Offset result zoomed
// to fit, its markers and thick edges tens of pixels wide) took seconds in
// one paint. The items of such a frame are painted a step at a time into a
// picture kept between paints, the picture so far is shown at every step,
// and the next step is asked for through the event loop, so input, timers
// and the progress of other work go on between steps. A frame's work is
// counted per item from its size on the screen, not timed. A frame that
// fits in one step is painted as before, straight into the view. Any change
// of the scene, the view's transform or its size starts the frame again.

#include <QImage>
#include <QSize>
#include <QTransform>
#include <algorithm>
#include <functional>

class QGraphicsItem;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

class VxStepwiseItemPaint {
public:
    // Work of one step, in units of a small item (a marker or edge a few
    // pixels long, about 3 microseconds each here); an item's work grows
    // with its extent on the screen, a filled ellipse's beyond the size
    // markers are copied at with its area. The step does not grow with the
    // frame's item count: a frame of many items takes more steps, each
    // bounded, rather than one long one.
    static constexpr double kStepWork = 8000.0;

    using DrawItems = std::function<void(QPainter *, int, QGraphicsItem **, const QStyleOptionGraphicsItem *)>;

    // Paints the exposed items (in stacking order, as the view hands them to
    // drawItems) with the painter set up by the view: all of them, or the
    // next step of the frame and the frame so far. True when a step is left.
    bool paint(QPainter *painter, int count, QGraphicsItem *items[], const QStyleOptionGraphicsItem options[],
               const QWidget *viewport, const DrawItems &drawItems);
    // The scene changed: the next paint starts its frame again.
    void invalidate() { m_dirty = true; }

    // The work an item costs to paint through this transform (view to device).
    static double workOf(const QGraphicsItem *item, const QTransform &view, const QSizeF &viewport);

    // What the last paint did: the items and the work it painted, and
    // whether it was a step of a frame in steps and the frame is whole.
    struct Step {
        int items = 0;
        double work = 0.0;
        double budget = kStepWork;
        bool stepwise = false;
        bool frameComplete = true;
    };
    Step lastStep() const { return m_last; }

private:
    QImage m_frame;
    QTransform m_transform;
    QSize m_size;
    double m_budget = kStepWork;
    int m_painted = 0;
    bool m_active = false;
    bool m_dirty = true;
    Step m_last;
};
