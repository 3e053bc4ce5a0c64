#include "editor/OpVecToVec.h"

#include <QAction>
#include <QIcon>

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
    for (VxGraphicsElementSet &snapshot : undoMementos)
        vx::deleteElementSet(snapshot);
    for (VxGraphicsElementSet &snapshot : redoMementos)
        vx::deleteElementSet(snapshot);
    QSet<VxGraphicsElement *> owned = m_retired;
    for (VxGraphicsElement *e : qAsConst(currentElements))
        owned.insert(e);
    owned.remove(nullptr);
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
    undoMementos.append(vx::cloneElementSet(currentElements));
    // The cap applies to new edits only: inside undo and redo the list is one
    // over for a moment, and trimming then would lose the oldest step.
    if (clearRedoOnNextMemento)
        dropOldestMementos();

    if (undoMementos.size() >= 2)
        undoAction->setEnabled(true);
    if (!redoMementos.isEmpty())
        redoAction->setEnabled(true);

    if (clearRedoOnNextMemento) {
        for (VxGraphicsElementSet &snapshot : redoMementos)
            vx::deleteElementSet(snapshot);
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
    dropOldestMementos();
    redoAction->setEnabled(!redoMementos.isEmpty());
    undoAction->setEnabled(undoMementos.size() >= 2);
}

bool OpVecToVec::restoreLastMemento()
{
    retireCurrentElements();
    currentElements = vx::cloneElementSet(undoMementos.last());

    // The republication normally takes one snapshot of what was just
    // restored; drop it (and only it: an inactive editor without input
    // publishes nothing, and the restored snapshot must stay).
    const int before = undoMementos.size();
    setDisplayElements(currentElements);
    const bool added = undoMementos.size() > before;
    while (undoMementos.size() > before) {
        vx::deleteElementSet(undoMementos.last());
        undoMementos.removeLast();
    }
    return added;
}

void OpVecToVec::dropOldestMementos()
{
    while (undoMementos.size() > kMaxMementos) {
        vx::deleteElementSet(undoMementos.first());
        undoMementos.removeFirst();
    }
}

void OpVecToVec::retireElement(VxGraphicsElement *e)
{
    if (e)
        m_retired.insert(e);
}

void OpVecToVec::retireCurrentElements()
{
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
        QHash<QUuid, VxGraphicsElement *> &references = e->getReferencedElements();
        for (auto ref = references.begin(); ref != references.end(); ++ref)
            ref.value() = set.value(ref.key(), nullptr);
    }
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
    const VxGraphicsElementSet display = m_displayElements->getValue();
    const VxGraphicsElementSet output = m_outputElements->getValue();
    QVector<VxGraphicsElement *> doomed;
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        VxGraphicsElement *e = *it;
        const QUuid id = e->getId();
        if (currentElements.value(id, nullptr) == e) {
            // Back in the working set: owned there again.
            it = m_retired.erase(it);
        } else if (display.value(id, nullptr) == e || output.value(id, nullptr) == e || isRetiredElementInUse(e)) {
            ++it;
        } else {
            doomed.append(e);
            it = m_retired.erase(it);
        }
    }
    freeDetached(doomed);
}
