/*
 * Classifies the exception with dynamic_cast, trying these in order: out of memory, OpenCV's own
 * message, then what().
 */
#include "drawing/FailureReason.h"

#include <QCoreApplication>
#include <new>
#include <opencv2/core.hpp>

namespace vx {

bool isOutOfMemory(const std::exception &error)
{
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return true;
    const auto *cvError = dynamic_cast<const cv::Exception *>(&error);
    return cvError && cvError->code == cv::Error::StsNoMem;
}

QString failureReason(const std::exception &error)
{
    if (isOutOfMemory(error))
        return QCoreApplication::translate("FailureReason", "there is not enough memory.");
    // For an OpenCV error, only err, its description without file and line, is shown.
    if (const auto *cvError = dynamic_cast<const cv::Exception *>(&error))
        return QString::fromStdString(cvError->err);
    // what() is decoded in the local 8-bit encoding.
    return QString::fromLocal8Bit(error.what());
}

} // namespace vx
