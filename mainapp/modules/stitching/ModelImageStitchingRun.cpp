// The feature-based stitching run of ModelImageStitching: read, describe and
// match every picture against the first, estimate each pair's homography
// with our RANSAC, size the canvas in the first picture's frame and blend.
#include <QElapsedTimer>
#include <QException>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QRegularExpression>
#include <QtConcurrent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <utility>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "Business/BusinessHomographyRansac.h"
#include "Business/BusinessStitchingBlend.h"
#include "Business/Homography.h"
#include "drawing/FailureText.h"
#include "drawing/LocaleNumber.h"
#include "drawing/ModuleRunGuard.h"
#include "drawing/PictureHeader.h"
#include "drawing/PictureReader.h"
#include "drawing/SaveTarget.h"
#include "modules/stitching/ModelImageStitching.h"
#include "modules/stitching/StitchingMemory.h"

namespace {
// Mapped corners further out than this (px) come from a useless homography;
// the bound also keeps every coordinate inside int.
constexpr double kMaxCornerCoordinate = 1.0e8;

QString baseNameOfPicture(const QString &path) { return QFileInfo(path).baseName(); }
QString absolutePath(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

// Only a PNG's transparency is honoured; other formats are read opaque.
bool isPng(const QString &path)
{
    // Never opened when it is no regular file: a pipe would block the run.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8);
}

// 255 where the picture shows something, 0 where it is fully transparent;
// empty when nothing is transparent.
cv::Mat visibleMaskOf(const cv::Mat &unchanged, cv::Size size)
{
    const int channels = unchanged.channels();
    if ((channels != 2 && channels != 4) || unchanged.size() != size)
        return cv::Mat();
    cv::Mat alpha;
    cv::extractChannel(unchanged, alpha, channels - 1);
    cv::Mat visible = alpha != 0;
    return cv::countNonZero(visible) == static_cast<int>(visible.total()) ? cv::Mat() : visible;
}

// The file's path with links resolved as far as it exists: a file not yet
// written is named through its folder's resolved path.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + "/" + info.fileName();
}

// Qt's task runner passes on QExceptions only: anything else arrives as a
// QUnhandledException that no longer says what happened (memory running
// out, above all). A task hands its error over in this.
class TaskError : public QException {
public:
    explicit TaskError(std::exception_ptr error) : m_error(std::move(error)) {}
    void raise() const override { throw *this; }
    TaskError *clone() const override { return new TaskError(*this); }
    std::exception_ptr error() const { return m_error; }

private:
    std::exception_ptr m_error;
};

// The task body f, its errors kept for the one who waits.
template <typename F> auto keepingErrors(F f)
{
    return [f]() mutable -> decltype(f()) {
        try {
            return f();
        } catch (...) {
            throw TaskError(std::current_exception());
        }
    };
}

// The error a task threw, as it threw it.
std::exception_ptr asThrown(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TaskError &e) {
        return e.error();
    } catch (...) {
        return error;
    }
}

// Waits for every task before anything is rethrown, so that no task still
// reads the run data when a failed run clears it. `failure` (when set) is
// rethrown in place of what the tasks threw.
template <typename T> void waitForAll(QList<QFuture<T>> &tasks, std::exception_ptr failure = nullptr)
{
    for (QFuture<T> &task : tasks) {
        try {
            task.waitForFinished();
        } catch (...) {
            if (!failure)
                failure = asThrown(std::current_exception());
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// The picture with its transparent pixels coloured like the visible ones
// nearby, so that the blur of the low band carries no hidden colour into
// what is visible.
cv::Mat withTransparentFilled(const cv::Mat &picture, const cv::Mat &visible)
{
    cv::Mat weight;
    visible.convertTo(weight, CV_32F, 1.0 / 255.0);
    cv::Mat colour;
    picture.convertTo(colour, CV_32FC3);
    cv::Mat weight3;
    cv::merge(std::vector<cv::Mat>(3, weight), weight3);
    colour = colour.mul(weight3);
    cv::Mat spreadColour, spreadWeight;
    cv::GaussianBlur(colour, spreadColour, cv::Size(0, 0), 2.0);
    cv::GaussianBlur(weight3, spreadWeight, cv::Size(0, 0), 2.0);
    cv::divide(spreadColour, cv::max(spreadWeight, 1e-6), spreadColour);
    cv::Mat filled = picture.clone();
    cv::Mat spread8;
    spreadColour.convertTo(spread8, CV_8UC3);
    spread8.copyTo(filled, visible == 0);
    return filled;
}

// The data a blend row reads, sharing the run's buffers.
StitchingBlendData blendDataOf(const ModelImageStitching &model)
{
    StitchingBlendData data;
    data.images = model.colorImages;
    data.lowPassImages = model.lowPassImages;
    data.highPassImages = model.highPassImages;
    data.homographies = model.homographies;
    data.weightMatrices = model.weightMatrices;
    data.offsetX = model.offsetX;
    data.offsetY = model.offsetY;
    return data;
}
} // namespace

QString ModelImageStitching::stitchImages(QStringList imagePaths)
{
    // A run pumps events: a second start from inside them is refused.
    ModuleRunGuard guard(m_running);
    if (!guard.acquired())
        return tr("An image stitching run is already under way.");
    {
        // A run reports and removes only its own.
        std::lock_guard<std::mutex> lock(m_filesMutex);
        m_writtenFiles.clear();
        m_unwrittenFiles.clear();
    }
    m_resultImageWritten = false;
    QString result;
    try {
        result = runStitching(imagePaths);
    } catch (...) {
        // Library errors (SIFT, matching, allocation) end the run, never the
        // program. The library's own text goes to the log; the user reads
        // "there is not enough memory" in their language.
        const std::exception_ptr error = std::current_exception();
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            std::cout << "Image stitching failed: " << e.what() << std::endl;
            logInfo(QStringLiteral("Image stitching failed: ") + QString::fromLocal8Bit(e.what()));
        } catch (...) {
            std::cout << "Image stitching failed by an unknown error" << std::endl;
        }
        result = tr("Failed to stitch images.") + "\n" + tr("Error:") + " " + vx::failureReason(error);
    }
    if (result != kSuccessful) {
        // The log says the whole of what the user is told.
        const QStringList unwritten = takeUnwrittenFiles();
        if (!unwritten.isEmpty())
            result += "\n" + unwritten.join('\n');
        endFailedRun(result);
    } else {
        forgetEarlierFiles();
    }
    // Closes the log, which may fail too.
    clearStitchingData();
    // Every file of the run that could not be written is named with why,
    // also when the stitched picture itself was written.
    const QStringList unwritten = takeUnwrittenFiles();
    if (unwritten.isEmpty())
        return result;
    if (result == kSuccessful)
        return tr("The stitched image was written, but not every file of the run:") + "\n" + unwritten.join('\n');
    return result + "\n" + unwritten.join('\n');
}

void ModelImageStitching::endFailedRun(const QString &failure)
{
    // The log stays and says why; the pictures and the settings file of a
    // failed run go, so that nothing looks like a result, and a file of an
    // earlier run that this one wrote over comes back as it was.
    logInfo("Image stitching failed: " + QString(failure).replace('\n', ' '));
    std::vector<WrittenFile> written;
    {
        std::lock_guard<std::mutex> lock(m_filesMutex);
        written.swap(m_writtenFiles);
    }
    for (const WrittenFile &file : written) {
        QString reason;
        if (file.earlier.isEmpty()) {
            if (!QFile::remove(file.path))
                logInfo("Cannot remove " + file.path + " of the failed run");
        } else if (!vx::replaceFile(file.earlier, file.replaced, &reason)) {
            logInfo("Cannot put back the earlier " + file.replaced + ", kept as " + file.earlier + ": " + reason);
        }
    }
}

void ModelImageStitching::forgetEarlierFiles()
{
    std::vector<WrittenFile> written;
    {
        std::lock_guard<std::mutex> lock(m_filesMutex);
        written.swap(m_writtenFiles);
    }
    for (const WrittenFile &file : written)
        if (!file.earlier.isEmpty())
            QFile::remove(file.earlier);
}

QString ModelImageStitching::readImages(const QStringList &imagePaths)
{
    vx::PictureReadOptions options;
    options.limitMegapixels = vx::pictureLimitMegapixels();
    const auto cannotRead = [](const QString &path, const QString &why) {
        return tr("Failed to stitch images.") + "\n" + why + "\n" + tr("Cannot read image:") + "\n" +
               absolutePath(path);
    };
    // The feature step is the run's peak, far above the pictures themselves:
    // refused before anything is decoded, with the decoded pictures counted
    // at the sizes their headers declare. A picture above the picture limit
    // is named as the reader names it.
    std::vector<qint64> declared;
    qint64 estimate = 0;
    for (const QString &path : imagePaths) {
        const cv::Size size = stitching::declaredSize(path);
        const QString aboveLimit = vx::pictureSizeRefusal(size, options.limitMegapixels);
        if (!aboveLimit.isEmpty())
            return cannotRead(path, aboveLimit);
        declared.push_back(static_cast<qint64>(size.area()));
        estimate += declared.back() *
                    (stitching::kDecodedBytesPerPixel + (isPng(path) ? stitching::kMaskBytesPerPixel : 0));
    }
    estimate += stitching::featureStepExtraBytes(declared);
    const QString tooLarge = stitching::memoryRefusal(0, estimate);
    if (!tooLarge.isEmpty())
        return tr("Failed to stitch images.") + "\n" + tooLarge;

    // Every file is read and checked before any work, so the text names the
    // culprit: missing, not a regular file, above the picture limit, or
    // damaged. Colour and grey are decoded from one reading of the file.
    for (const QString &path : imagePaths) {
        QString why;
        const bool png = isPng(path);
        const std::vector<cv::Mat> read =
            png ? vx::readPictureAs(path, {cv::IMREAD_COLOR, cv::IMREAD_GRAYSCALE, cv::IMREAD_UNCHANGED}, &why, options)
                : vx::readPictureAs(path, {cv::IMREAD_COLOR, cv::IMREAD_GRAYSCALE}, &why, options);
        if (read.size() != (png ? 3u : 2u))
            return cannotRead(path, why);
        colorImages.push_back(read[0]);
        grayImages.push_back(read[1]);
        visibleMasks.push_back(png ? visibleMaskOf(read[2], read[0].size()) : cv::Mat());
    }
    // A header that did not tell, or told less than was decoded: asked again
    // with what the run holds now.
    std::vector<qint64> decoded;
    for (const cv::Mat &m : colorImages)
        decoded.push_back(static_cast<qint64>(m.total()));
    const qint64 extra = stitching::featureStepExtraBytes(decoded);
    if (heldBytes() + extra > estimate) {
        const QString stillTooLarge = stitching::memoryRefusal(heldBytes(), extra);
        if (!stillTooLarge.isEmpty())
            return tr("Failed to stitch images.") + "\n" + stillTooLarge;
    }
    return QString();
}

QString ModelImageStitching::inputOverwrittenBy(const QStringList &imagePaths) const
{
    // Every extension of the output's name goes, so B.stitched.jpg writes
    // B.jpg: a run whose files would replace one of its pictures is refused
    // before it writes anything.
    const QString base = getBaseName();
    QStringList fixedNames{base + ".jpg"};
    if (getSaveLog())
        fixedNames << base + "_Log.txt";
    if (m_saveSettings.getValue())
        fixedNames << base + "_Settings.ini";
    // Names with a time stamp, which may be any second of the run.
    QStringList stamped;
    if (getWithMultiBandBlending() && m_saveLPResult.getValue())
        stamped << "_img_lp";
    if (getWithMultiBandBlending() && m_saveHPResult.getValue())
        stamped << "_img_hp";
    if (getSaveMatchingResults())
        for (int j = 1; j < imagePaths.size(); ++j)
            stamped << "_img_matches_" + baseNameOfPicture(imagePaths[0]) + "_and_" + baseNameOfPicture(imagePaths[j]);
    for (QString &suffix : stamped)
        suffix = QRegularExpression::escape(suffix + ".jpg");
    const QRegularExpression stampedName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(resolvedPath(base)) + "_\\d{4}(_\\d{2}){5}(" + stamped.join('|') + ")"));

    for (const QString &input : imagePaths) {
        bool overwritten = !stamped.isEmpty() && stampedName.match(resolvedPath(input)).hasMatch();
        // The same file under any name: links, another spelling of the path.
        for (const QString &output : fixedNames) {
            std::error_code error;
            overwritten = overwritten || std::filesystem::equivalent(QFile::encodeName(input).toStdString(),
                                                                     QFile::encodeName(output).toStdString(), error);
        }
        if (overwritten)
            return tr("Failed to stitch images.") + "\n" + tr("The run would write over its input picture:") + "\n" +
                   absolutePath(input);
    }
    return QString();
}

QString ModelImageStitching::runStitching(const QStringList &imagePaths)
{
    // 1-4: clock, base name, run log, run settings file.
    QElapsedTimer clock;
    clock.start();
    const int n = imagePaths.size();
    if (n < 2)
        return tr("Failed to stitch images.") + "\n" + tr("Please select some images!");
    const QString baseName = getBaseName();
    if (m_resultPathAndName.getValue().isEmpty())
        return tr("Failed to stitch images.") + "\n" + tr("No output file was chosen.");
    // Every file of the run goes into the output's folder: missing, the run
    // is refused now rather than failing at its end.
    const QString outputFolder = QFileInfo(m_resultPathAndName.getValue()).absolutePath();
    if (!QFileInfo(outputFolder).isDir())
        return tr("Failed to stitch images.") + "\n" + tr("The folder of the output file does not exist:") + "\n" +
               outputFolder;
    const QString overwritten = inputOverwrittenBy(imagePaths);
    if (!overwritten.isEmpty())
        return overwritten;
    if (getSaveLog())
        createRunLogger(baseName + "_Log.txt");
    if (m_saveSettings.getValue()) {
        // One that cannot be written is named in the run's result.
        const QString settingsFile = baseName + "_Settings.ini";
        if (writeRunFile(settingsFile, [&](QString *reason) { return saveSettingsFile(settingsFile, reason); }))
            logInfo("Own Algo Settings Saved");
        else
            logInfo("Cannot write " + settingsFile);
    }

    // 5-7: announce, store the settings, read the pictures.
    advanceProgress();
    const QString firstFileName = QFileInfo(imagePaths[0]).fileName();
    setProgressMessage(tr("Start image stitching calculation... first image: ") + firstFileName);
    logInfo("Start image stitching calculation... first image: " + firstFileName);
    saveSettings();
    const QString unreadable = readImages(imagePaths);
    if (!unreadable.isEmpty())
        return unreadable;

    // 12, before the costly features: a further picture must share the first
    // picture's width with its width or, turned by a quarter, with its height.
    const int firstWidth = colorImages[0].cols;
    for (int i = 1; i < n; ++i) {
        const cv::Mat &picture = colorImages[static_cast<size_t>(i)];
        if (picture.cols != firstWidth && picture.rows != firstWidth) {
            return tr("Failed to stitch images.") + "\n" + tr("Images size is different from image:") + "\n" +
                   absolutePath(imagePaths[0]) + "\n" + tr("and image:") + "\n" + absolutePath(imagePaths[i]);
        }
    }
    // 8-9: SIFT key points and descriptors, a new detector per picture.
    advanceProgress();
    setProgressMessage(tr("Get all descriptors with position..."));
    logInfo("Get all descriptors with position...");
    keyPoints.resize(static_cast<size_t>(n));
    descriptors.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const size_t ii = static_cast<size_t>(i);
        cv::Ptr<cv::SIFT> sift = cv::SIFT::create(0, 3, 0.04, 10.0, 1.6);
        // Transparent parts of a picture show nothing: no features there (an
        // empty mask is none).
        sift->detectAndCompute(grayImages[ii], visibleMasks[ii], keyPoints[ii], descriptors[ii]);
        logInfo(tr("Image:") + " " + baseNameOfPicture(imagePaths[i]) + " - " + tr("Keypoints detected:") + " " +
                QString::number(keyPoints[ii].size()));
    }

    // 10-11: match every further picture against the first, ratio test.
    advanceProgress();
    std::cout << descriptors.size() << std::endl;
    const QString firstBase = baseNameOfPicture(imagePaths[0]);
    for (int i = 1; i < n; ++i) {
        const size_t ii = static_cast<size_t>(i);
        std::vector<std::vector<cv::DMatch>> neighbours;
        if (!descriptors[0].empty() && !descriptors[ii].empty()) {
            cv::BFMatcher matcher(cv::NORM_L2);
            matcher.knnMatch(descriptors[0], descriptors[ii], neighbours, 2);
        }
        std::vector<cv::DMatch> kept;
        for (const std::vector<cv::DMatch> &v : neighbours) {
            // A picture with fewer than two descriptors gives shorter lists.
            if (v.size() < 2)
                continue;
            if (0.6f * v[1].distance > v[0].distance)
                kept.push_back(v[0]);
        }
        goodMatches.push_back(kept);
        const QString base = baseNameOfPicture(imagePaths[i]);
        logInfo("Image: " + firstBase + " and Image:" + base);
        std::cout << "Matches: " << kept.size() << std::endl;
        setProgressMessage(tr("Image:") + " " + base + " - " + tr("Matches:") + " " + QString::number(kept.size()));
        logInfo("Image: " + base + " - " + "Matches: " + QString::number(kept.size()));
    }

    // 13: match pictures, one task each.
    if (getSaveMatchingResults()) {
        advanceProgress();
        setProgressMessage(tr("Draw matches..."));
        QList<QFuture<void>> drawings;
        for (int j = 1; j < n; ++j)
            drawings << QtConcurrent::run(keepingErrors([this, j, &imagePaths] { drawPairMatches(j, imagePaths); }));
        waitForAll(drawings);
    }

    // 14: enough matches for every pair.
    const QString matchFailure = tr("Failed to stitch image: ") + "\n" + absolutePath(imagePaths[0]) + "\n" +
                                 tr(" and image:") + "\n";
    for (int k = 0; k + 1 < n; ++k) {
        const int found = static_cast<int>(goodMatches[static_cast<size_t>(k)].size());
        if (found < kMinimumMatches) {
            return matchFailure + absolutePath(imagePaths[k + 1]) + "\n" +
                   tr("Matches found: %1, needed: %2").arg(found).arg(kMinimumMatches);
        }
    }

    // 15: correspondence points in match order.
    advanceProgress();
    setProgressMessage(tr("Get all correspondence points..."));
    const int pairs = n - 1;
    firstImagePoints.resize(static_cast<size_t>(pairs));
    otherImagePoints.resize(static_cast<size_t>(pairs));
    for (int k = 0; k < pairs; ++k) {
        const size_t kk = static_cast<size_t>(k);
        for (const cv::DMatch &m : goodMatches[kk]) {
            firstImagePoints[kk].push_back(keyPoints[0][static_cast<size_t>(m.queryIdx)].pt);
            otherImagePoints[kk].push_back(keyPoints[kk + 1][static_cast<size_t>(m.trainIdx)].pt);
        }
    }
    logInfo("Size of matches: " + QString::number(pairs));
    logInfo("Correspondence Points Image: " + QString::number(pairs));

    // 16: RANSAC per pair, one task each with its own random engine. The
    // lists have their final length before the first task writes its slot.
    advanceProgress();
    setProgressMessage(tr("Determine the best homogeneous matrix with RANSAC..."));
    homographies.assign(static_cast<size_t>(pairs), {});
    inverseHomographies.assign(static_cast<size_t>(pairs), {});
    const double maxDistance = getMaxFeatureDistanceInPx();
    const auto timeSeed = static_cast<std::uint32_t>(std::time(nullptr));
    QList<QFuture<int>> estimations;
    for (int k = 0; k < pairs; ++k) {
        estimations << QtConcurrent::run(keepingErrors([this, k, maxDistance, timeSeed] {
            const size_t kk = static_cast<size_t>(k);
            // Seeded from the time, mixed with the pair so that pairs of one
            // second draw different samples.
            const RansacHomographyResult best =
                findHomographyRansac(firstImagePoints[kk], otherImagePoints[kk], maxDistance,
                                     timeSeed ^ (static_cast<std::uint32_t>(k) * 0x9E3779B9u), kRansacIterations);
            homographies[kk] = best.homography;
            inverseHomographies[kk] = invertHomography(best.homography);
            return best.inliers;
        }));
    }
    waitForAll(estimations);
    for (int k = 0; k < pairs; ++k) {
        const int hits = estimations[k].result();
        setProgressMessage("Maximum hits found: " + QString::number(hits) + "...");
        std::cout << "Maximum hits found: " << hits << std::endl;
    }
    // A pair without a model, or with one that cannot be inverted, cannot
    // be placed: it fails like a pair with too few matches.
    for (int k = 0; k < pairs; ++k) {
        const size_t kk = static_cast<size_t>(k);
        if (!isFiniteHomography(homographies[kk]) || !isFiniteHomography(inverseHomographies[kk]))
            return matchFailure + absolutePath(imagePaths[k + 1]);
    }

    // 17: weight matrices.
    advanceProgress();
    setProgressMessage(tr("Calculation of weight matrices..."));
    for (size_t i = 0; i < colorImages.size(); ++i) {
        const cv::Mat &picture = colorImages[i];
        if (!visibleMasks[i].empty()) {
            // Transparent pixels are no picture: they weigh nothing.
            cv::Mat weights = calculateWeightMatrix(picture.cols, picture.rows);
            weights.setTo(0.0, visibleMasks[i] == 0);
            weightMatrices.push_back(weights);
            continue;
        }
        // Opaque pictures of one size have the same weights: they share one
        // matrix (the blend rows only read it).
        cv::Mat weights;
        for (size_t j = 0; j < weightMatrices.size() && weights.empty(); ++j)
            if (visibleMasks[j].empty() && colorImages[j].size() == picture.size())
                weights = weightMatrices[j];
        weightMatrices.push_back(weights.empty() ? calculateWeightMatrix(picture.cols, picture.rows) : weights);
    }

    // 18: the canvas.
    advanceProgress();
    setProgressMessage(tr("Calculation of the image size for output..."));
    const QString canvasFailure = calculateOutputImage(imagePaths);
    if (!canvasFailure.isEmpty())
        return canvasFailure;
    std::cout << "dx: " << offsetX << std::endl << "dy: " << offsetY << std::endl;
    logInfo("dx: " + QString::number(offsetX));
    logInfo("dy: " + QString::number(offsetY));
    setProgressMessage("Dx: " + QString::number(offsetX) + ", Dy: " + QString::number(offsetY) + ", " +
                       tr("Output image size:") + " " + QString::number(outputImage.cols) + ", " +
                       QString::number(outputImage.rows));

    // 19: the blend writes the result picture.
    advanceProgress();
    setProgressMessage(tr("Stitching image..."));
    m_resultImageWritten = getWithMultiBandBlending() ? blendTwoBands() : blendSingleBand();
    if (!m_resultImageWritten) {
        return tr("Failed to stitch images.") + "\n" + tr("Cannot write the result image:") + "\n" + baseName +
               ".jpg";
    }

    // 20-21: timing and the end.
    const double seconds = clock.nsecsElapsed() / 1.0e9;
    std::cout << std::endl << "Image stitching completed!" << std::endl;
    std::cout << "Elapsed time: " << seconds << " s" << std::endl;
    logInfo("Image stitching completed in: " + QString::number(seconds, 'g', 6) + " " + "s");
    setProgressMessage(tr("Image stitching completed in:") + " " + vx::localNumber(seconds, 'g', 6) + " " + "s");
    setProgress(100);
    return kSuccessful;
}

void ModelImageStitching::advanceProgress() { setProgress(getProgress() + 5); }

qint64 ModelImageStitching::heldBytes() const
{
    // Pictures of one size share their weights: each buffer counts once.
    std::vector<const uchar *> seen;
    qint64 bytes = 0;
    const auto add = [&](const std::vector<cv::Mat> &list) {
        for (const cv::Mat &m : list) {
            if (m.empty() || std::find(seen.begin(), seen.end(), m.datastart) != seen.end())
                continue;
            seen.push_back(m.datastart);
            bytes += static_cast<qint64>(m.total() * m.elemSize());
        }
    };
    add(colorImages);
    add(grayImages);
    add(visibleMasks);
    add(descriptors);
    add(weightMatrices);
    return bytes;
}

QString ModelImageStitching::calculateOutputImage(const QStringList &imagePaths)
{
    const cv::Mat &first = colorImages[0];
    std::vector<int> xs{0, first.cols, 0, first.cols};
    std::vector<int> ys{0, 0, first.rows, first.rows};
    for (size_t k = 1; k < colorImages.size(); ++k) {
        const cv::Mat &picture = colorImages[k];
        const cv::Point2f corners[] = {{0.f, 0.f},
                                       {static_cast<float>(picture.cols), 0.f},
                                       {0.f, static_cast<float>(picture.rows)},
                                       {static_cast<float>(picture.cols), static_cast<float>(picture.rows)}};
        for (const cv::Point2f &corner : corners) {
            const cv::Point2f mapped = transformPoint(inverseHomographies[k - 1], corner);
            if (!std::isfinite(mapped.x) || !std::isfinite(mapped.y) || std::abs(mapped.x) > kMaxCornerCoordinate ||
                std::abs(mapped.y) > kMaxCornerCoordinate)
                return tr("Failed to stitch image: ") + "\n" + absolutePath(imagePaths[0]) + "\n" +
                       tr(" and image:") + "\n" + absolutePath(imagePaths[static_cast<int>(k)]);
            // Nearest, halves to even (the default rounding mode).
            xs.push_back(static_cast<int>(std::nearbyint(static_cast<double>(mapped.x))));
            ys.push_back(static_cast<int>(std::nearbyint(static_cast<double>(mapped.y))));
        }
    }
    const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
    const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
    const double width = static_cast<double>(*maxX) - *minX;
    const double height = static_cast<double>(*maxY) - *minY;
    const double limit = getMaxCanvasMegapixels() * 1.0e6;
    if (width * height > limit || width > INT_MAX / 4 || height > INT_MAX / 4)
        return tr("Failed to stitch images.") + "\n" +
               tr("The output image would be %1 x %2 pixels, more than the limit of %3 megapixels.")
                   .arg(width, 0, 'f', 0)
                   .arg(height, 0, 'f', 0)
                   .arg(getMaxCanvasMegapixels());
    const cv::Size canvas(static_cast<int>(width), static_cast<int>(height));
    const QString tooLarge =
        stitching::memoryRefusal(heldBytes(), stitching::blendBytes(canvas, colorImages, getWithMultiBandBlending()));
    if (!tooLarge.isEmpty())
        return tr("Failed to stitch images.") + "\n" + tooLarge;
    offsetX = *minX;
    offsetY = *minY;
    // Pictures are read in colour: the canvas always has three channels.
    outputImage = cv::Mat::zeros(static_cast<int>(height), static_cast<int>(width), CV_8UC3);
    std::cout << "img_out.size:[" << outputImage.cols << " x " << outputImage.rows << "]" << std::endl;
    return QString();
}

void ModelImageStitching::reportRowProgress(int row, int rows, int startProgress)
{
    const double span = 99 - startProgress;
    const double fraction = static_cast<double>(row) / rows;
    if (getProgress() < static_cast<int>(span * fraction) + startProgress) {
        setProgressMessage(tr("Stitching image...") + " " + tr("row") + " " + QString::number(row) + " " + tr("from") +
                           " " + QString::number(rows) + " = " + vx::localNumber(fraction * 100.0, 'f', 1) + " %");
        setProgress(static_cast<int>(fraction * span + startProgress));
    }
}

bool ModelImageStitching::blendSingleBand()
{
    const StitchingBlendData data = blendDataOf(*this);
    cv::Mat canvas = outputImage; // shared header: rows write into the run's canvas
    const int rows = canvas.rows;
    QList<QFuture<int>> tasks;
    for (int y = 0; y < rows; ++y)
        tasks << QtConcurrent::run(
            keepingErrors([&data, canvas, y]() mutable { return blendSingleBandRow(data, canvas, y); }));
    const int start = getProgress();
    try {
        for (int y = 0; y < rows; ++y) {
            tasks[y].waitForFinished();
            reportRowProgress(y, rows, start);
        }
    } catch (...) {
        waitForAll(tasks, asThrown(std::current_exception()));
    }
    std::cout << "img_out.channels(): " << outputImage.channels() << std::endl;
    return saveResultImage(outputImage, QString(), false);
}

bool ModelImageStitching::blendTwoBands()
{
    for (size_t i = 0; i < colorImages.size(); ++i) {
        cv::Mat low, high;
        splitBands(visibleMasks[i].empty() ? colorImages[i] : withTransparentFilled(colorImages[i], visibleMasks[i]),
                   low, high);
        lowPassImages.push_back(low);
        highPassImages.push_back(high);
    }
    // Two fresh canvases of their own, left unfilled: every row task writes
    // its whole row, black where no picture weighs anything. Copying the black
    // canvas into them would first touch every page of both on this thread.
    lowPassOutputImage = cv::Mat(outputImage.size(), outputImage.type());
    highPassOutputImage = cv::Mat(outputImage.size(), CV_16SC3); // signed detail

    const StitchingBlendData data = blendDataOf(*this);
    cv::Mat low = lowPassOutputImage;
    cv::Mat high = highPassOutputImage;
    const int rows = low.rows;
    QList<QFuture<int>> tasks;
    for (int y = 0; y < rows; ++y)
        tasks << QtConcurrent::run(
            keepingErrors([&data, low, high, y]() mutable { return blendTwoBandsRow(data, low, high, y); }));
    const int start = getProgress();
    try {
        for (int y = 0; y < rows; ++y) {
            tasks[y].waitForFinished();
            reportRowProgress(y, rows, start);
        }
    } catch (...) {
        waitForAll(tasks, asThrown(std::current_exception()));
    }

    // The signed detail goes back onto the low band, saturated to 8 bits
    // only here.
    cv::add(lowPassOutputImage, highPassOutputImage, outputImage, cv::noArray(), CV_8U);
    if (m_saveLPResult.getValue())
        saveResultImage(lowPassOutputImage, "_img_lp", true);
    if (m_saveHPResult.getValue()) {
        // A JPEG holds 8 bits: the picture shows the detail's lighter part.
        cv::Mat highPass;
        highPassOutputImage.convertTo(highPass, CV_8U);
        saveResultImage(highPass, "_img_hp", true);
    }
    return saveResultImage(outputImage, QString(), false);
}
