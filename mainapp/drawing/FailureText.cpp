/*
 * Maps exceptions to reasons the user can read, and turns byte counts into size texts that differ.
 * The exception_ptr overload rethrows the exception to reach the std::exception overload.
 */
#include "drawing/FailureText.h"

#include <QCoreApplication>
#include <QLocale>
#include <new>
#include <opencv2/core.hpp>

namespace vx {

namespace {
QString sizeText(qint64 bytes, int decimals)
{
    return QLocale().formattedDataSize(bytes, decimals, QLocale::DataSizeTraditionalFormat);
}
} // namespace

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
        return QCoreApplication::translate("vx::FailureText", "there is not enough memory.");
    // An OpenCV error with an empty err falls through to what().
    if (const auto *cvError = dynamic_cast<const cv::Exception *>(&error))
        if (!cvError->err.empty())
            return QString::fromStdString(cvError->err);
    return QString::fromLocal8Bit(error.what());
}

QString failureReason(std::exception_ptr error)
{
    // A null pointer, or an exception not derived from std::exception, ends at the generic text.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return failureReason(e);
    } catch (...) {
    }
    return QCoreApplication::translate("vx::FailureText", "an unexpected error occurred.");
}

std::pair<QString, QString> distinctSizeTexts(qint64 a, qint64 b)
{
    // Qt shows at most three decimals a unit step (nine for gigabytes).
    constexpr int kMostDecimals = 9;
    int decimals = 1;
    // Example: 1340000000 and 1310000000 bytes both read 1.2 GB with one decimal, so decimals
    // rises to 2, giving 1.25 GB and 1.22 GB. Equal sizes stop at once.
    while (a != b && decimals < kMostDecimals && sizeText(a, decimals) == sizeText(b, decimals))
        ++decimals;
    return {sizeText(a, decimals), sizeText(b, decimals)};
}

} // namespace vx
