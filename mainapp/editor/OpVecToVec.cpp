#include "editor/OpVecToVec.h"

#include <QAction>
#include <QIcon>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

#include "drawing/VxGraphicsElement.h"

// The tool bar icons live in this static library: register them before
// the first icon is made. (Outside any namespace, as Q_INIT_RESOURCE requires.)
static void initEditorResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(editor_toolbar);
        return true;
    }();
    Q_UNUSED(done)
}

namespace {

// Frees elements whose neighbours may already be gone or re-pointed to
// newer copies under the same identifiers: the hashes are emptied first, so
// no destructor touches another element.
template <typename Container> void freeDetached(const Container &elements)
{
    for (VxGraphicsElement *e : elements)
        if (e)
            e->getReferencedElements().clear();
    qDeleteAll(elements);
}

} // namespace

OpVecToVec::OpVecToVec(const QString &name)
    : Operator(name),
      m_displayElements(std::make_unique<rx::BehaviorSubject<VxGraphicsElementSet>>()),
      m_outputElements(std::make_unique<rx::BehaviorSubject<VxGraphicsElementSet>>())
{
    initEditorResources();
    undoAction = new QAction(QIcon(QStringLiteral(":/faveicon/pics/OpVecToVec_DrawingToolBar_Undo.svg")),
                             tr("Undo last change"));
    undoAction->setEnabled(false);
    redoAction = new QAction(QIcon(QStringLiteral(":/faveicon/pics/OpVecToVec_DrawingToolBar_Redo.svg")),
                             tr("Redo last undo"));
    redoAction->setEnabled(false);

    // Every output publication is one undo step; the current (empty) value
    // arrives at once and gives the first snapshot. The subject dies with
    // this object, so the subscription needs no handle.
    m_outputElements->observable().subscribe([this](const VxGraphicsElementSet &) { createMemento(); });
}

OpVecToVec::~OpVecToVec()
{
    // Snapshots free their own copies, which touch no live element.
    undoMementos.clear();
    redoMementos.clear();
    std::vector<VxGraphicsElement *> owned(m_retired.cbegin(), m_retired.cend());
    owned.insert(owned.end(), currentElements.cbegin(), currentElements.cend());
    std::sort(owned.begin(), owned.end());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    currentElements.clear();
    m_retired.clear();
    freeDetached(owned);
    delete undoAction;
    delete redoAction;
}

rx::Observable<VxGraphicsElementSet> OpVecToVec::getObservableDisplayElements() const
{
    return m_displayElements->observable();
}

void OpVecToVec::setDisplayElements(const VxGraphicsElementSet &elements) { publish(*m_displayElements, elements); }

VxGraphicsElementSet OpVecToVec::getDisplayElements() const { return m_displayElements->getValue(); }

rx::Observable<VxGraphicsElementSet> OpVecToVec::getObservableOutputElements() const
{
    return m_outputElements->observable();
}

void OpVecToVec::setOutputElements(const VxGraphicsElementSet &elements) { publish(*m_outputElements, elements); }

VxGraphicsElementSet OpVecToVec::getOutputElements() const { return m_outputElements->getValue(); }

void OpVecToVec::createMemento()
{
    // The cap applies to new edits only: inside undo and redo the list is one
    // over for a moment, and trimming then would lose the oldest step.
    if (clearRedoOnNextMemento)
        dropOldestMementos(kMaxMementos - 1);
    // The working set came from the last snapshot (an edit since, or a
    // restore of it): what did not change shares that snapshot's copies.
    const Snapshot *previous = undoMementos.isEmpty() ? nullptr : &undoMementos.last();
    undoMementos.append(m_restoring ? Snapshot() : Snapshot::take(currentElements, previous));
    if (!m_restoring)
        ++m_snapshotsTaken;

    if (undoMementos.size() >= 2)
        undoAction->setEnabled(true);
    if (!redoMementos.isEmpty())
        redoAction->setEnabled(true);

    if (clearRedoOnNextMemento) {
        redoMementos.clear();
        redoAction->setEnabled(false);
    }
    clearRedoOnNextMemento = true;
}

void OpVecToVec::undo()
{
    clearRedoOnNextMemento = false;
    if (undoMementos.size() < 2) {
        undoAction->setEnabled(false);
        clearRedoOnNextMemento = true;
        return;
    }
    redoMementos.append(undoMementos.takeLast());
    if (!restoreLastMemento())
        clearRedoOnNextMemento = true;
    redoAction->setEnabled(!redoMementos.isEmpty());
    undoAction->setEnabled(undoMementos.size() >= 2);
}

void OpVecToVec::redo()
{
    clearRedoOnNextMemento = false;
    if (redoMementos.isEmpty()) {
        redoAction->setEnabled(false);
        clearRedoOnNextMemento = true;
        return;
    }
    undoMementos.append(redoMementos.takeLast());
    if (!restoreLastMemento())
        clearRedoOnNextMemento = true;
    dropOldestMementos(kMaxMementos);
    redoAction->setEnabled(!redoMementos.isEmpty());
    undoAction->setEnabled(undoMementos.size() >= 2);
}

bool OpVecToVec::restoreLastMemento()
{
    // Elements that stand as the snapshot holds them stay (with their
    // scene items); the others are replaced by fresh copies.
    QVector<VxGraphicsElement *> dropped;
    VxGraphicsElementSet restored = undoMementos.last().restoreOver(currentElements, dropped);
    m_retired.reserve(m_retired.size() + dropped.size());
    for (VxGraphicsElement *e : qAsConst(dropped))
        retireElement(e);
    currentElements = std::move(restored);

    // The republication normally takes one snapshot of what was just
    // restored; drop it (and only it: an inactive editor without input
    // publishes nothing, and the restored snapshot must stay).
    const int before = undoMementos.size();
    m_restoring = true;
    setDisplayElements(currentElements);
    m_restoring = false;
    const bool added = undoMementos.size() > before;
    while (undoMementos.size() > before)
        undoMementos.removeLast();
    return added;
}

void OpVecToVec::dropOldestMementos(int keep)
{
    if (undoMementos.size() > keep)
        undoMementos.remove(0, undoMementos.size() - keep);
}

int OpVecToVec::getHeldSnapshotElementCount() const
{
    QSet<const ElementSnapshot *> held;
    for (const QVector<Snapshot> *history : {&undoMementos, &redoMementos})
        for (const Snapshot &snapshot : *history)
            for (const ElementSnapshot::Ptr &copy : snapshot.elements())
                held.insert(copy.data());
    return held.size();
}

void OpVecToVec::retireElement(VxGraphicsElement *e)
{
    if (e)
        m_retired.append(e);
}

void OpVecToVec::retireCurrentElements()
{
    m_retired.reserve(m_retired.size() + currentElements.size());
    for (VxGraphicsElement *e : qAsConst(currentElements))
        retireElement(e);
    currentElements.clear();
}

bool OpVecToVec::isRetiredElementInUse(const VxGraphicsElement *) const { return false; }

void OpVecToVec::rewireReferences(VxGraphicsElementSet &set)
{
    for (VxGraphicsElement *e : qAsConst(set)) {
        if (!e)
            continue;
        VxElementReferences &references = e->getReferencedElements();
        for (auto ref = references.begin(); ref != references.end(); ++ref)
            ref.value() = set.value(ref.key(), nullptr);
    }
}

void OpVecToVec::settleMutualReferences(VxGraphicsElementSet &set)
{
    auto isPoint = [](const VxGraphicsElement *e) {
        return e->getElementType() == VxGraphicsElement::PointType ||
               e->getElementType() == VxGraphicsElement::MaskPointType;
    };
    QVector<std::pair<VxGraphicsElement *, QUuid>> staleClaims;
    for (VxGraphicsElement *e : qAsConst(set)) {
        if (!e)
            continue;
        // Read through a constant reference: hashes shared with snapshots
        // stay shared unless they really change.
        const VxElementReferences &references = e->getReferencedElements();
        for (auto ref = references.cbegin(); ref != references.cend(); ++ref) {
            VxGraphicsElement *partner = ref.value();
            if (!partner || partner->getReferencedElements().value(e->getId(), nullptr) == e)
                continue;
            if (isPoint(e))
                staleClaims.append({e, ref.key()});
            else
                partner->getReferencedElements().insert(e->getId(), e);
        }
    }
    for (const auto &[point, user] : qAsConst(staleClaims))
        point->getReferencedElements().remove(user);
}

void OpVecToVec::publish(rx::BehaviorSubject<VxGraphicsElementSet> &subject, const VxGraphicsElementSet &value)
{
    ++m_publishDepth;
    subject.onNext(value);
    if (--m_publishDepth == 0)
        releaseRetiredElements();
}

void OpVecToVec::releaseRetiredElements()
{
    if (m_retired.isEmpty())
        return;
    std::sort(m_retired.begin(), m_retired.end());
    m_retired.erase(std::unique(m_retired.begin(), m_retired.end()), m_retired.end());
    // Usually both streams hold the working set itself: one lookup then.
    const VxGraphicsElementSet display = m_displayElements->getValue();
    const VxGraphicsElementSet output = m_outputElements->getValue();
    const bool checkDisplay = !display.isSharedWith(currentElements);
    const bool checkOutput = !output.isSharedWith(currentElements) && !output.isSharedWith(display);
    QVector<VxGraphicsElement *> keep;
    QVector<VxGraphicsElement *> doomed;
    doomed.reserve(m_retired.size());
    for (VxGraphicsElement *e : qAsConst(m_retired)) {
        const QUuid id = e->getId();
        if (currentElements.value(id, nullptr) == e)
            continue; // back in the working set: owned there again
        if ((checkDisplay && display.value(id, nullptr) == e) || (checkOutput && output.value(id, nullptr) == e) ||
            isRetiredElementInUse(e))
            keep.append(e);
        else
            doomed.append(e);
    }
    m_retired = keep;
    freeDetached(doomed);
}
