#pragma once
// Base of the raster-to-vector operators: owns the last input image, the
// detected elements, the sent elements (what goes on to the drawing editor)
// and every element set it created. A set no stream holds any more is given
// up once the outermost publication has returned, and freed from the event
// loop, after the change has reached the end of the chain (freeing costs as
// much as detecting); the rest goes with the operator. Knows nothing of the
// drawing editor, docks or chains. Declares no signals or slots of its own.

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
