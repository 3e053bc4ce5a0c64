#pragma once
// Base of the raster-to-vector operators. Owns the last input image, the
// detected elements (published after every run) and the sent elements (what
// goes on to the drawing editor), and the element sets it created itself.
//
// Ownership: a set is given up once it is neither the current detected nor
// the current sent set (see VxGraphicsElementSet.h), and only after the
// outermost publication has returned, so no subscriber still being called
// can see a freed element. Given-up sets are freed from the event loop, after
// the change has run down the chain and the view has been redrawn (freeing
// tens of thousands of elements costs as much as detecting them); the rest
// is freed with the operator. Knows nothing of the drawing editor, docks or
// chains. Declares no signals or slots of its own.

#include <QList>
#include <opencv2/core.hpp>

#include "drawing/VxGraphicsElementSet.h"
#include "pipeline/Operator.h"

class OpRasToVec : public Operator {
public:
    explicit OpRasToVec(const QString &name);
    // Frees every set this operator created.
    ~OpRasToVec() override;

    virtual void setInput(const cv::Mat &image) = 0;
    // The detection: publishes a new detected set.
    virtual void process() = 0;
    virtual void sendToDrawing() = 0;
    virtual rx::Observable<VxGraphicsElementSet> getObservableOutput() const;
    // Publishes the set on the detected elements.
    virtual void setOutput(const VxGraphicsElementSet &set);
    virtual VxGraphicsElementSet getOutput() const;
    virtual rx::Observable<VxGraphicsElementSet> getObservableSentOutput() const;
    VxGraphicsElementSet getSentOutput() const;

protected:
    // Publishes the set on the sent elements.
    void setSentOutput(const VxGraphicsElementSet &set);
    // Takes a set this operator has just created into its ownership.
    void adoptElementSet(const VxGraphicsElementSet &set);

    cv::Mat m_inputImage;
    std::unique_ptr<rx::BehaviorSubject<VxGraphicsElementSet>> m_output;
    std::unique_ptr<rx::BehaviorSubject<VxGraphicsElementSet>> m_sentOutput;

private:
    // Publishes on subject, then gives up what no stream holds any more.
    void publish(rx::BehaviorSubject<VxGraphicsElementSet> &subject, const VxGraphicsElementSet &set);
    void giveUpUnpublishedSets();
    void freeGivenUpSets();

    QList<VxGraphicsElementSet> m_ownedSets;
    QList<VxGraphicsElementSet> m_givenUpSets;
    int m_publishDepth = 0;
    bool m_freeScheduled = false;
};
