#include "modules/stitching/StitchingMemory.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <mutex>

#include "Business/MarkerCanvas.h"

namespace stitching {

namespace {
std::mutex g_mutex;
AvailableMemoryFunction g_available;

qint64 systemAvailableMemoryBytes()
{
    const std::uint64_t available = availableProcessMemory();
    if (available == std::numeric_limits<std::uint64_t>::max())
        return -1;
    return qint64(std::min<std::uint64_t>(available, std::uint64_t(std::numeric_limits<qint64>::max())));
}

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}
} // namespace

qint64 availableMemoryBytes()
{
    AvailableMemoryFunction f;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        f = g_available;
    }
    return f ? f() : systemAvailableMemoryBytes();
}

AvailableMemoryFunction setAvailableMemoryFunction(AvailableMemoryFunction f)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::swap(g_available, f);
    return f;
}

qint64 featureStepExtraBytes(const std::vector<cv::Mat> &colorImages)
{
    qint64 largest = 0;
    qint64 pixels = 0;
    for (const cv::Mat &m : colorImages) {
        largest = std::max<qint64>(largest, static_cast<qint64>(m.total()));
        pixels += static_cast<qint64>(m.total());
    }
    return largest * kFeatureBytesPerPixel + pixels * kKeyPointBytesPerPixel;
}

qint64 blendBytes(cv::Size canvas, const std::vector<cv::Mat> &colorImages, bool twoBands)
{
    const qint64 canvasPixels = static_cast<qint64>(canvas.width) * canvas.height;
    if (!twoBands)
        return canvasPixels * 3;
    qint64 pictures = 0;
    for (const cv::Mat &m : colorImages)
        pictures += static_cast<qint64>(m.total());
    // Canvas 3, low band canvas 3, signed high band canvas 6; per picture a
    // low band of 3 and a signed high band of 6 bytes per pixel.
    return canvasPixels * 12 + pictures * 9;
}

QString memoryRefusal(qint64 held, qint64 more)
{
    const qint64 available = availableMemoryBytes();
    if (available < 0 || more <= available)
        return QString();
    return QCoreApplication::translate("ModelImageStitching",
                                       "The run needs about %1 of memory, but only %2 is available.")
        .arg(sizeText(held + more), sizeText(held + available));
}

} // namespace stitching
