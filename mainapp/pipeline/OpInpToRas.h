#pragma once
// Base of operators that read a raster image from outside the pipeline.
// Owns the output image property and a plain error message stream; draws its
// output as a pixmap item. Declares no signals or slots of its own.

#include <QImage>
#include <cstdint>
#include <opencv2/core.hpp>

#include "pipeline/Operator.h"

class QGraphicsPixmapItem;

class OpInpToRas : public Operator {
public:
    explicit OpInpToRas(const QString &name);
    ~OpInpToRas() override;

    virtual cv::Mat getOutputImage() const;
    virtual rx::Observable<cv::Mat> getObservableOutputImage() const;
    // No current value: subscribers see only errors published after subscribing.
    virtual rx::Observable<QString> getObservableErrorMessage() const;

    void addToScene(QGraphicsScene *scene, int z) override;

protected:
    // Owned by the scene it was added to; never dereferenced here.
    QGraphicsPixmapItem *m_lastItem = nullptr;
    QImage m_conversionImage;
    // Which publication m_conversionImage shows: redraws of the same picture
    // reuse it (0: none yet).
    std::uint64_t m_convertedCount = 0;
    std::unique_ptr<rx::BehaviorSubject<cv::Mat>> m_outputImage;
    std::unique_ptr<rx::Subject<QString>> m_errorMessage;
};
