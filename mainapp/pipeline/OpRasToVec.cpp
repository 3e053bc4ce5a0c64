#include "pipeline/OpRasToVec.h"

#include "drawing/ElementLifetime.h"
#include "drawing/VxGraphicsElement.h"

namespace {

// Identifiers are fresh for every run, so a set is the current value of a
// stream exactly when that value holds one of its elements.
bool holds(const VxGraphicsElementSet &current, const VxGraphicsElementSet &set)
{
    if (set.isEmpty())
        return false;
    const auto first = set.cbegin();
    return current.value(first.key(), nullptr) == first.value();
}

} // namespace

OpRasToVec::OpRasToVec(const QString &name)
    : Operator(name),
      m_output(std::make_unique<rx::BehaviorSubject<VxGraphicsElementSet>>()),
      m_sentOutput(std::make_unique<rx::BehaviorSubject<VxGraphicsElementSet>>())
{
}

OpRasToVec::~OpRasToVec()
{
    // A free still queued is dropped with this object.
    freeGivenUpSets();
    for (VxGraphicsElementSet &set : m_ownedSets)
        vx::deleteElementSetShapesFirst(set);
}

rx::Observable<VxGraphicsElementSet> OpRasToVec::getObservableOutput() const { return m_output->observable(); }
VxGraphicsElementSet OpRasToVec::getOutput() const { return m_output->getValue(); }
rx::Observable<VxGraphicsElementSet> OpRasToVec::getObservableSentOutput() const { return m_sentOutput->observable(); }
VxGraphicsElementSet OpRasToVec::getSentOutput() const { return m_sentOutput->getValue(); }

void OpRasToVec::setOutput(const VxGraphicsElementSet &set) { publish(*m_output, set); }
void OpRasToVec::setSentOutput(const VxGraphicsElementSet &set) { publish(*m_sentOutput, set); }

void OpRasToVec::adoptElementSet(const VxGraphicsElementSet &set)
{
    if (!set.isEmpty())
        m_ownedSets.append(set);
}

void OpRasToVec::publish(rx::BehaviorSubject<VxGraphicsElementSet> &subject, const VxGraphicsElementSet &set)
{
    // A subscriber may start a new run; the sets it supersedes are given up
    // only when every subscriber of this publication has seen the set.
    ++m_publishDepth;
    subject.onNext(set);
    if (--m_publishDepth == 0)
        giveUpUnpublishedSets();
}

void OpRasToVec::giveUpUnpublishedSets()
{
    const VxGraphicsElementSet detected = getOutput();
    const VxGraphicsElementSet sent = getSentOutput();
    for (auto it = m_ownedSets.begin(); it != m_ownedSets.end();) {
        if (holds(detected, *it) || holds(sent, *it)) {
            ++it;
            continue;
        }
        m_givenUpSets.append(*it);
        it = m_ownedSets.erase(it);
    }
    if (m_givenUpSets.isEmpty() || m_freeScheduled)
        return;
    m_freeScheduled = true;
    QMetaObject::invokeMethod(this, [this] { freeGivenUpSets(); }, Qt::QueuedConnection);
}

void OpRasToVec::freeGivenUpSets()
{
    m_freeScheduled = false;
    for (VxGraphicsElementSet &set : m_givenUpSets)
        vx::deleteElementSetShapesFirst(set);
    m_givenUpSets.clear();
}
