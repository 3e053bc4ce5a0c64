#pragma once
// Base of the operators that turn an element set into output files: holds
// the element set the operator works on and publishes it on its output
// property. The set is borrowed, never owned: its elements belong to the
// operator that published them upstream (see VxGraphicsElementSet.h) and
// this base deletes none of them. Knows nothing of file formats.

#include "drawing/VxGraphicsElementSet.h"
#include "pipeline/Operator.h"

class OpVecToOut : public Operator {
public:
    explicit OpVecToOut(const QString &name);
    ~OpVecToOut() override;

    virtual void receiveInput(VxGraphicsElementSet input) = 0;
    virtual rx::Observable<VxGraphicsElementSet> getObservableOutput() const;
    // Publishes set on the output.
    virtual void setOutput(const VxGraphicsElementSet &set);
    virtual VxGraphicsElementSet getOutput() const;

protected:
    VxGraphicsElementSet m_elementSet;
    std::unique_ptr<rx::BehaviorSubject<VxGraphicsElementSet>> m_output;
};
