#pragma once
// Base of the operators that turn one element set into another: the set last
// received (borrowed from upstream), the working set (owned), a display and
// an output stream, and a history of at most 30 snapshots with undo and redo.
//
// One door for edits: every edit ends by publishing the working set, and
// every output publication takes exactly one snapshot, so one edit is one
// undo step; a drag of many points ends in one createMemento. Undo and redo
// republish the restored set (elements that stand as the snapshot holds
// them stay, the others are copied) and drop the snapshot that
// republication added.
//
// Ownership (see VxGraphicsElementSet): the working set, each snapshot and
// the retired elements are ours. An element taken out of the working set is
// retired, not deleted: scene items and the sets published last may still
// point at it. Retired elements are freed once the outermost publication
// has returned (every subscriber, the scene redraw included, has seen the
// new set) and neither stream still holds them. Whoever draws the working
// set's items must redraw on every display publication. Knows nothing of
// scenes, tool bars or the pipeline that feeds it.

#include <QVector>

#include "drawing/VxGraphicsElementOwner.h"
#include "drawing/VxGraphicsElementSet.h"
#include "editor/ElementSetSnapshot.h"
#include "pipeline/Operator.h"
#include "rx/Rx.h"

class QAction;

class OpVecToVec : public Operator, public VxGraphicsElementOwner {
    Q_OBJECT
public:
    static constexpr int kMaxMementos = 30;
    // One snapshot: frozen copies of the working set's elements, each under
    // the identifier of the element it copies; copies of elements that did
    // not change are shared with the snapshot before (ElementSetSnapshot).
    using Snapshot = ElementSetSnapshot;

    explicit OpVecToVec(const QString &name);
    ~OpVecToVec() override;

    virtual void setInput(const VxGraphicsElementSet &elements) = 0;
    virtual void processInput() = 0;
    virtual void publishOutput() = 0;

    virtual rx::Observable<VxGraphicsElementSet> getObservableDisplayElements() const;
    virtual void setDisplayElements(const VxGraphicsElementSet &elements);
    virtual VxGraphicsElementSet getDisplayElements() const;
    virtual rx::Observable<VxGraphicsElementSet> getObservableOutputElements() const;
    virtual void setOutputElements(const VxGraphicsElementSet &elements);
    virtual VxGraphicsElementSet getOutputElements() const;

    // The history's sizes, for the tool bar's owner and for diagnostics.
    int getUndoMementoCount() const { return undoMementos.size(); }
    int getRedoMementoCount() const { return redoMementos.size(); }
    // Snapshots taken since construction (those of undo's and redo's own
    // republication not counted): how many undo steps a change made.
    quint64 getSnapshotsTaken() const { return m_snapshotsTaken; }
    // Distinct frozen element copies that the two histories hold together.
    int getHeldSnapshotElementCount() const;
    QAction *getUndoAction() const { return undoAction; }
    QAction *getRedoAction() const { return redoAction; }

public slots:
    void undo() override;
    void redo() override;
    // Takes one snapshot of the working set.
    void createMemento() override;

protected:
    // Takes e out of the working set's responsibility: freed after the next
    // complete publication. The caller has removed it from currentElements
    // and settled the references of the elements that stay.
    void retireElement(VxGraphicsElement *e);
    // Retires every element of currentElements and empties it.
    void retireCurrentElements();
    // Number of retired elements not yet freed.
    int getRetiredElementCount() const { return m_retired.size(); }
    // A subclass that still shows a retired element (a selection property)
    // keeps it from being freed by answering true.
    virtual bool isRetiredElementInUse(const VxGraphicsElement *e) const;
    // Re-points each reference of every element of set to set's element of
    // that identifier, or null when set has none (the key stays).
    static void rewireReferences(VxGraphicsElementSet &set);
    // After rewireReferences over a set that joined elements of two sources
    // (new input added to the user's edits): a shape's point learns that the
    // shape uses it, and a point forgets a shape that does not use it, so
    // that every reference is mutual again.
    static void settleMutualReferences(VxGraphicsElementSet &set);

    bool clearRedoOnNextMemento = true;
    QVector<Snapshot> undoMementos;
    QVector<Snapshot> redoMementos;
    VxGraphicsElementSet inputElements;
    VxGraphicsElementSet currentElements;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;

private:
    // Restores the last snapshot of undoMementos into the working set and
    // republishes it; true when that publication took a snapshot.
    bool restoreLastMemento();
    // Frees the oldest snapshots until keep are left.
    void dropOldestMementos(int keep);
    void releaseRetiredElements();
    // Publishes value on subject; retired elements are freed when the
    // outermost publication returns.
    void publish(rx::BehaviorSubject<VxGraphicsElementSet> &subject, const VxGraphicsElementSet &value);

    std::unique_ptr<rx::BehaviorSubject<VxGraphicsElementSet>> m_displayElements;
    std::unique_ptr<rx::BehaviorSubject<VxGraphicsElementSet>> m_outputElements;
    // Set while a restore republishes: the snapshots that publication takes
    // are dropped at once, so they are left empty instead of taken.
    bool m_restoring = false;
    // May hold an element twice; freeing removes duplicates first.
    QVector<VxGraphicsElement *> m_retired;
    int m_publishDepth = 0;
    quint64 m_snapshotsTaken = 0;
};
