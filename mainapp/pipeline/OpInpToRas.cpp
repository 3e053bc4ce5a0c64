/*
 * Keeps the output image in a subject that starts as an empty Mat and errors in a subject with no
 * starting value, and draws the output into a scene, converting it for display only when it was
 * published anew or the converted copy was dropped.
 */
#include "pipeline/OpInpToRas.h"

#include "drawing/DisplayConversion.h"
#include "drawing/MatImage.h"

OpInpToRas::OpInpToRas(const QString &name)
    : Operator(name),
      m_outputImage(std::make_unique<rx::BehaviorSubject<cv::Mat>>(cv::Mat())),
      m_errorMessage(std::make_unique<rx::Subject<QString>>())
{
}

OpInpToRas::~OpInpToRas() { vx::forgetDisplayConversion(&m_conversionImage); }

cv::Mat OpInpToRas::getOutputImage() const { return m_outputImage->getValue(); }
rx::Observable<cv::Mat> OpInpToRas::getObservableOutputImage() const { return m_outputImage->observable(); }
rx::Observable<QString> OpInpToRas::getObservableErrorMessage() const { return m_errorMessage->observable(); }

void OpInpToRas::addToScene(QGraphicsScene *scene, int z)
{
    // Two redraws after one publication see the same count and reuse the converted image.
    const std::uint64_t count = m_outputImage->observable().publicationCount();
    // Null also when another layer's conversion took its place.
    if (count != m_convertedCount || m_conversionImage.isNull()) {
        vx::holdDisplayConversion(&m_conversionImage);
        m_conversionImage = QImage(); // not two of them at once
        m_conversionImage = vx::matToDisplayImage(getOutputImage());
        m_convertedCount = count;
    }
    m_lastItem = vx::addImageToScene(scene, m_conversionImage, z);
}
