#include "pipeline/OpRasToRas.h"

#include <QDebug>

#include "drawing/DisplayConversion.h"
#include "drawing/FailureText.h"
#include "drawing/MatImage.h"

OpRasToRas::OpRasToRas(const QString &name)
    : Operator(name),
      m_outputImage(std::make_unique<rx::BehaviorSubject<cv::Mat>>(cv::Mat())),
      m_previewImage(std::make_unique<rx::BehaviorSubject<cv::Mat>>(cv::Mat())),
      m_preview(std::make_unique<rx::BehaviorSubject<bool>>(false))
{
}

OpRasToRas::~OpRasToRas() { vx::forgetDisplayConversion(&m_conversionImage); }

rx::Observable<bool> OpRasToRas::getObservablePreview() const { return m_preview->observable(); }
cv::Mat OpRasToRas::getOutputImage() const { return m_outputImage->getValue(); }
rx::Observable<cv::Mat> OpRasToRas::getObservableOutputImage() const { return m_outputImage->observable(); }
rx::Observable<cv::Mat> OpRasToRas::getObservablePreviewImage() const { return m_previewImage->observable(); }
cv::Mat OpRasToRas::getPreviewImage() const { return m_previewImage->getValue(); }
bool OpRasToRas::isPreview() const { return m_preview->getValue(); }

void OpRasToRas::setActive(bool active)
{
    if (active == isActive())
        return;
    m_active->onNext(active);
    reprocess();
}

void OpRasToRas::setPreview(bool preview)
{
    m_preview->onNext(preview);
    reprocess();
}

void OpRasToRas::reprocess()
{
    // A local header: setInput overwrites m_lastInput with its argument.
    const cv::Mat last = m_lastInput;
    setInput(last);
}

void OpRasToRas::processInput(const cv::Mat &input, const Compute &compute, PublishTo target)
{
    const quint64 run = ++m_run;
    m_lastInput = input;
    cv::Mat result = input;
    QString failure;
    if (isActive() && !input.empty()) {
        try {
            result = compute(input);
        } catch (const std::exception &e) {
            logFailure(e);
            failure = vx::failureReason(e);
            // Nothing the step did not make goes on: the steps after it
            // get no picture and its layer shows none.
            result = cv::Mat();
        }
        if (run != m_run)
            return;
    }
    // Known before the result goes on, so whoever the result reaches can
    // tell a failed step from an empty picture.
    setFailure(failure);
    publish(result, target);
}

void OpRasToRas::failComputation(const std::exception &error, PublishTo target)
{
    ++m_run;
    logFailure(error);
    setFailure(vx::failureReason(error));
    publish(cv::Mat(), target);
}

void OpRasToRas::publish(const cv::Mat &result, PublishTo target)
{
    if (target == PublishTo::FollowPreviewFlag && isPreview())
        m_previewImage->onNext(result);
    else
        m_outputImage->onNext(result);
}

const QImage &OpRasToRas::displayImage(bool preview)
{
    const rx::BehaviorSubject<cv::Mat> &shown = preview ? *m_previewImage : *m_outputImage;
    const std::uint64_t count = shown.observable().publicationCount();
    // Null also when another layer's conversion took its place.
    if (count != m_convertedCount || preview != m_convertedPreview || m_conversionImage.isNull()) {
        vx::holdDisplayConversion(&m_conversionImage);
        m_conversionImage = QImage(); // not two of them at once
        m_conversionImage = vx::matToDisplayImage(shown.getValue());
        m_convertedCount = count;
        m_convertedPreview = preview;
    }
    return m_conversionImage;
}

void OpRasToRas::addToScene(QGraphicsScene *scene, int z)
{
    m_lastItem = vx::addImageToScene(scene, displayImage(isPreview()), z);
}
