/*
 * Holds the published element set in a subject created empty at construction; getOutput returns an
 * empty set until setOutput is first called.
 */
#include "io/OpVecToOut.h"

OpVecToOut::OpVecToOut(const QString &name)
    : Operator(name), m_output(std::make_unique<rx::BehaviorSubject<VxGraphicsElementSet>>())
{
}

OpVecToOut::~OpVecToOut() = default;

rx::Observable<VxGraphicsElementSet> OpVecToOut::getObservableOutput() const { return m_output->observable(); }
void OpVecToOut::setOutput(const VxGraphicsElementSet &set) { m_output->onNext(set); }
VxGraphicsElementSet OpVecToOut::getOutput() const { return m_output->getValue(); }
