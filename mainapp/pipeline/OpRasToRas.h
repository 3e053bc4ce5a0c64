#pragma once
// Base of the raster-to-raster filters. Owns the last input (shared pixels),
// the output and preview output properties and the preview flag.
//
// setInput contract, which every filter follows through processInput():
//   1. keep the input as the last input;
//   2. result = the input itself when inactive, empty or an identity, else a
//      new matrix; an error while computing (memory running out, a picture
//      the library rejects) is kept as the operator's failure and the result
//      is an empty matrix, so every call publishes exactly one result and
//      nothing the step did not make goes on; a computation that succeeds,
//      or has nothing to do, clears the failure;
//   3. publish on the preview output while the preview flag is set, else on
//      the output (filters without a slider to drag always use the output).
// A run whose compute step set off a nested run of the same operator (a
// subscriber of a flag it published changed a parameter) publishes nothing:
// the nested run's result is the newer one.
// Declares no signals or slots of its own.

#include <QImage>
#include <cstdint>
#include <exception>
#include <functional>
#include <opencv2/core.hpp>

#include "pipeline/Operator.h"

class QGraphicsPixmapItem;

class OpRasToRas : public Operator {
public:
    explicit OpRasToRas(const QString &name);
    ~OpRasToRas() override;

    // The filter's processing step.
    virtual void setInput(const cv::Mat &input) = 0;
    virtual rx::Observable<bool> getObservablePreview() const;
    virtual cv::Mat getOutputImage() const;
    virtual rx::Observable<cv::Mat> getObservableOutputImage() const;
    virtual rx::Observable<cv::Mat> getObservablePreviewImage() const;

    // Nothing happens for an unchanged value; otherwise publish and recompute.
    void setActive(bool active) override;
    void addToScene(QGraphicsScene *scene, int z) override;

    // Publishes the flag (also when unchanged) and recomputes the last input.
    void setPreview(bool preview);
    bool isPreview() const;
    cv::Mat getPreviewImage() const;

protected:
    using Compute = std::function<cv::Mat(const cv::Mat &)>;
    enum class PublishTo { FollowPreviewFlag, OutputOnly };
    // Runs steps 1-3 of the contract; compute is called only for an active
    // operator and a non-empty input, and may return its argument (identity).
    void processInput(const cv::Mat &input, const Compute &compute,
                      PublishTo target = PublishTo::FollowPreviewFlag);
    // A computation outside processInput failed: keeps the failure and
    // publishes an empty result, as processInput does.
    void failComputation(const std::exception &error, PublishTo target = PublishTo::FollowPreviewFlag);
    // Number of the latest run; a compute step that publishes compares it
    // with the number it started with to learn that it was superseded.
    quint64 currentRun() const { return m_run; }
    // Recomputes the last input, as every parameter setter does.
    void reprocess();
    // The preview or output image converted for display; a redraw of a value
    // already converted (an edit drawn over this layer) reuses the conversion.
    const QImage &displayImage(bool preview);

    cv::Mat m_lastInput;
    std::unique_ptr<rx::BehaviorSubject<cv::Mat>> m_outputImage;
    std::unique_ptr<rx::BehaviorSubject<cv::Mat>> m_previewImage;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_preview;
    // Owned by the scene it was added to; never dereferenced here.
    QGraphicsPixmapItem *m_lastItem = nullptr;
    QImage m_conversionImage;

private:
    void publish(const cv::Mat &result, PublishTo target);

    quint64 m_run = 0;
    // Which publication m_conversionImage shows (0: none yet).
    std::uint64_t m_convertedCount = 0;
    bool m_convertedPreview = false;
};
