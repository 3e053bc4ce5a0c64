#pragma once
// Offsets of several outlines made on the thread pool while the event loop
// goes on: the window keeps painting, and an offset that takes a while shows
// a progress dialog (application-modal, so nothing else edits the drawing
// meanwhile) whose Cancel stops the work between two of its small steps.
// Knows nothing of elements or the editor: outlines in, outlines out.

#include <QString>
#include <QVector>
#include <functional>

#include "editor/DrawingGeometry.h"

namespace vx {
namespace geometry {

struct OffsetJob {
    QVector<QPointF> outline;
    OffsetKind kind = OffsetKind::Closed;
    int joinStyle = 0;
    double distance = 0.0;
    QVector<QVector<QPointF>> result; // filled when the run completes
};

// The dialog appears once the work has run this long.
constexpr int kOffsetProgressDelayMs = 300;

// Runs every job; false when the user cancelled or the program is ending
// (its event loop was told to end while the work ran): the results are
// then empty, and the work stops after the step it is in. label and title
// are the dialog's texts.
bool offsetWithProgress(QVector<OffsetJob> &jobs, const QString &title, const QString &label);

// Called on the worker after each progress report with the stage it
// reported from, before its next step; it may block. Lets a test hold the
// work where it wants, whatever the machine's speed. Set it only while no
// offset runs; empty by default.
void setOffsetStepObserver(std::function<void(OffsetStage)> observer);

} // namespace geometry
} // namespace vx
