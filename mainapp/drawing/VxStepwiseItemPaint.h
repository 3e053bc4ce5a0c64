#pragma once
// Which part of a view's viewport a paint repaints. Qt asks for the part a
// change touched (the items' old and new places); the rest of the viewport
// keeps its picture. A part whose items would hold the window for long (a
// large drawing seen whole after a zoom, a large result with thick edges
// and large markers) is repainted a band at a time, a band per paint, the
// next paint asked for through the event loop; until its band is painted a
// place shows the picture it had, never an empty one. Qt looks up only the
// items of the band being painted, so a picture in bands costs about what
// one paint of it would. A band's work is counted per item from its size on
// the screen, not timed.

#include <QRegion>
#include <QSize>
#include <QTransform>

class QGraphicsItem;
class QGraphicsView;

class VxStepwiseItemPaint {
public:
    // Work of one band, in units of a small item (a marker or edge a few
    // pixels long, about 3 microseconds each here): about a tenth of a
    // second. An item's work grows with its extent on the screen, a filled
    // ellipse's beyond the size markers are copied at with its area; an
    // item crossing several bands counts in each. A band does not grow
    // with the drawing's item count: a part of many items takes more bands.
    static constexpr double kStepWork = 40000.0;

    // Start of a paint of the view's viewport where Qt asks for exposed:
    // the part to paint now (viewport coordinates), all of what is out of
    // date or its top band that the work allows.
    QRegion begin(const QGraphicsView *view, const QRegion &exposed);
    // What is left to paint in later paints.
    QRegion pending() const { return m_todo; }
    // Whether the viewport changed size since the paint before: what the
    // window holds of it outside the part may be of no picture at all.
    bool resized() const { return m_resized; }

    // The work an item costs to paint through this transform (view to device).
    static double workOf(const QGraphicsItem *item, const QTransform &view, const QSizeF &viewport);

    // What the last paint did: the items and the work it painted, whether
    // it painted a band of the part, whether nothing is left, and whether
    // the band was a single row (the items crossing it may go over the work).
    struct Step {
        int items = 0;
        double work = 0.0;
        double budget = kStepWork;
        bool stepwise = false;
        bool frameComplete = true;
        bool oneRow = false;
    };
    Step lastStep() const { return m_last; }

private:
    QRegion m_todo; // out of date, not painted yet
    QSize m_size;
    bool m_resized = false;
    double m_density = 0.0; // work per pixel where items were last looked up
    int m_nextRow = 0;      // where the next band starts
    Step m_last;
};
