/*
 * Implements the stitching model's reactive properties, its settings in the program store and in
 * INI files, and the bookkeeping of the files a run writes. Each property is a BehaviorSubject:
 * setters check their input and then publish, and the progress setters also let the event loop
 * run. Settings are read in the constructor and stored in the destructor. algorithmSettings is the
 * one key list used by the program store and by INI files. writeRunFile keeps aside any file it
 * replaces and records every write under m_filesMutex, because match pictures are written from
 * tasks; the run log goes to a temporary file that finishRunLog renames over its target.
 */
#include "modules/stitching/ModelImageStitching.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QRegularExpression>
#include <QSettings>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>
#include <utility>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "settings/AppSettings.h"
#include "drawing/EventPump.h"
#include "drawing/FailureText.h"
#include "settings/ProgramSettings.h"
#include "drawing/SaveTarget.h"
#include "settings/SettingsFileCheck.h"
#include "settings/SettingsWriter.h"
#include "settings/StoredValue.h"

namespace {
// Algorithm keys in the order they are written and read.
constexpr const char *kSaveMatchingResults = "setSaveMatchingResults";
constexpr const char *kSaveHPResult = "setSaveHPResult";
constexpr const char *kSaveLPResult = "setSaveLPResult";
constexpr const char *kWithMultiBandBlending = "setWithMultiBandBlending";
constexpr const char *kSaveLog = "setSaveLog";
constexpr const char *kSaveSettings = "setSaveSettings";
constexpr const char *kMaxFeatureDistanceInPx = "setMaxFeatureDistanceInPx";
constexpr const char *kResultPath = "setResultPath";
constexpr const char *kLastImagePath = "setLastImagePath";
constexpr const char *kLastSaveSettingsPath = "setLastSaveSettingsPath";
constexpr const char *kLastLoadSettingsPath = "setLastLoadSettingsPath";
// Read and written only by loadSettings and saveSettings, never by algorithmSettings, so INI
// settings files carry no canvas limit.
constexpr const char *kMaxCanvasMegapixels = "setMaxCanvasMegapixels";
// The pause that lets the window repaint whenever progress is published.
constexpr int kProgressPumpMs = 2;
} // namespace

ModelImageStitching::ModelImageStitching(QObject *parent)
    : QObject(parent), m_graphicsScene(std::make_unique<QGraphicsScene>())
{
    // The setters reject empty paths, so a key missing from the store leaves that path at its
    // empty initial value instead of publishing an empty string.
    loadSettings();
}

// Stores every current value, so a change made through any setter survives without an explicit
// save.
ModelImageStitching::~ModelImageStitching()
{
    // No clearStitchingData here: its progress publication would run the
    // event loop inside a destructor. Members go by themselves.
    saveSettings();
}

QGraphicsScene *ModelImageStitching::getGraphicsScene() const { return m_graphicsScene.get(); }
bool ModelImageStitching::isRunning() const { return m_running; }

QStringList ModelImageStitching::getImageList() const { return m_imageList.getValue(); }
void ModelImageStitching::setImageList(const QStringList &list) { m_imageList.onNext(list); }
rx::Observable<QStringList> ModelImageStitching::getObservableImageList() const { return m_imageList.observable(); }

void ModelImageStitching::setResultPathAndName(const QString &path)
{
    // An empty path keeps the previous output name; getBaseName and the run then still see the
    // earlier value.
    if (path.isEmpty()) {
        qInfo() << "No own algo output file resultPath and Name";
        return;
    }
    m_resultPathAndName.onNext(path);
}

QString ModelImageStitching::getResultPath() const { return m_resultPath.getValue(); }
void ModelImageStitching::setResultPath(const QString &path)
{
    if (path.isEmpty()) {
        qInfo() << "No own algo output file resultPath";
        return;
    }
    m_resultPath.onNext(path);
}

bool ModelImageStitching::getSaveMatchingResults() const { return m_saveMatchingResults.getValue(); }
void ModelImageStitching::setSaveMatchingResults(bool value) { m_saveMatchingResults.onNext(value); }
rx::Observable<bool> ModelImageStitching::getObservableSaveMatchingResults() const
{
    return m_saveMatchingResults.observable();
}
void ModelImageStitching::setSaveHPResult(bool value) { m_saveHPResult.onNext(value); }
rx::Observable<bool> ModelImageStitching::getObservableSaveHPResult() const { return m_saveHPResult.observable(); }
void ModelImageStitching::setSaveLPResult(bool value) { m_saveLPResult.onNext(value); }
rx::Observable<bool> ModelImageStitching::getObservableSaveLPResult() const { return m_saveLPResult.observable(); }
bool ModelImageStitching::getWithMultiBandBlending() const { return m_withMultiBandBlending.getValue(); }
void ModelImageStitching::setWithMultiBandBlending(bool value) { m_withMultiBandBlending.onNext(value); }
rx::Observable<bool> ModelImageStitching::getObservableWithMultiBandBlending() const
{
    return m_withMultiBandBlending.observable();
}
double ModelImageStitching::getMaxFeatureDistanceInPx() const { return m_maxFeatureDistanceInPx.getValue(); }
void ModelImageStitching::setMaxFeatureDistanceInPx(double value) { m_maxFeatureDistanceInPx.onNext(value); }
rx::Observable<double> ModelImageStitching::getObservableMaxFeatureDistanceInPx() const
{
    return m_maxFeatureDistanceInPx.observable();
}
bool ModelImageStitching::getSaveLog() const { return m_saveLog.getValue(); }
void ModelImageStitching::setSaveLog(bool value) { m_saveLog.onNext(value); }
rx::Observable<bool> ModelImageStitching::getObservableSaveLog() const { return m_saveLog.observable(); }
void ModelImageStitching::setSaveSettings(bool value) { m_saveSettings.onNext(value); }
rx::Observable<bool> ModelImageStitching::getObservableSaveSettings() const { return m_saveSettings.observable(); }

void ModelImageStitching::setProgressMessage(const QString &message)
{
    m_progressMessage.onNext(message);
    // Subscribers and other window events can run during this call, including a second
    // stitchImages, which the run's guard refuses.
    vx::pumpEvents(kProgressPumpMs);
}
rx::Observable<QString> ModelImageStitching::getObservableProgressMessage() const
{
    return m_progressMessage.observable();
}

int ModelImageStitching::getProgress() const { return m_progress.getValue(); }
void ModelImageStitching::setProgress(int value)
{
    // Only the upper bound is checked: an advance from 100 to 105 is dropped, while negative
    // values are published as given.
    if (value > 100)
        return;
    m_progress.onNext(value);
    vx::pumpEvents(kProgressPumpMs);
}
rx::Observable<int> ModelImageStitching::getObservableProgress() const { return m_progress.observable(); }

QString ModelImageStitching::getLastImagePath() const { return m_lastImagePath.getValue(); }
void ModelImageStitching::setLastImagePath(const QString &path) { m_lastImagePath.onNext(path); }
QString ModelImageStitching::getLastSaveSettingsPath() const { return m_lastSaveSettingsPath.getValue(); }
void ModelImageStitching::setLastSaveSettingsPath(const QString &path) { m_lastSaveSettingsPath.onNext(path); }
QString ModelImageStitching::getLastLoadSettingsPath() const { return m_lastLoadSettingsPath.getValue(); }
void ModelImageStitching::setLastLoadSettingsPath(const QString &path) { m_lastLoadSettingsPath.onNext(path); }

double ModelImageStitching::getMaxCanvasMegapixels() const { return m_maxCanvasMegapixels.getValue(); }
void ModelImageStitching::setMaxCanvasMegapixels(double value)
{
    // NaN, infinities, zero and negatives are refused; a stored text that does not parse reads as
    // 0.0 here, so it warns and keeps the current limit (default 400).
    if (!std::isfinite(value) || value <= 0.0) {
        qWarning() << "Ignoring the canvas limit" << value << "(megapixels), it must be a positive number";
        return;
    }
    m_maxCanvasMegapixels.onNext(value);
}

void ModelImageStitching::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, kSettingsApplication);
    settings.beginGroup(kSettingsGroup);
    readAlgorithmSettings(settings);
    setResultPath(settings.value(kResultPath, QString()).toString());
    setLastImagePath(settings.value(kLastImagePath, QString()).toString());
    setLastSaveSettingsPath(settings.value(kLastSaveSettingsPath, QString()).toString());
    setLastLoadSettingsPath(settings.value(kLastLoadSettingsPath, QString()).toString());
    // The contains check keeps a missing key silent: only a stored value that is present and
    // invalid gives the warning in setMaxCanvasMegapixels.
    if (settings.contains(kMaxCanvasMegapixels))
        setMaxCanvasMegapixels(settings.value(kMaxCanvasMegapixels).toDouble());
    settings.endGroup();
    settings.sync();
}

void ModelImageStitching::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, kSettingsApplication);
    settings.beginGroup(kSettingsGroup);
    writeAlgorithmSettings(settings);
    settings.setValue(kResultPath, getResultPath());
    settings.setValue(kLastImagePath, getLastImagePath());
    settings.setValue(kLastSaveSettingsPath, getLastSaveSettingsPath());
    settings.setValue(kLastLoadSettingsPath, getLastLoadSettingsPath());
    settings.setValue(kMaxCanvasMegapixels, getMaxCanvasMegapixels());
    settings.endGroup();
    settings.sync();
}

void ModelImageStitching::readAlgorithmSettings(QSettings &settings)
{
    // A hand-edited or damaged file: flags other than true/false (1/0) and
    // distances outside the spin box's range take the default, with one
    // warning each; what is read is what is stored again.
    setSaveMatchingResults(vx::storedBool(settings, kSaveMatchingResults, false));
    setSaveHPResult(vx::storedBool(settings, kSaveHPResult, false));
    setSaveLPResult(vx::storedBool(settings, kSaveLPResult, false));
    setWithMultiBandBlending(vx::storedBool(settings, kWithMultiBandBlending, true));
    setSaveLog(vx::storedBool(settings, kSaveLog, false));
    setSaveSettings(vx::storedBool(settings, kSaveSettings, false));
    // The distance is kept in the range 0.1 to 20 px, or set to the default of 6.
    setMaxFeatureDistanceInPx(vx::storedDouble(settings, kMaxFeatureDistanceInPx, kDefaultMaxFeatureDistanceInPx,
                                               kMinMaxFeatureDistanceInPx, kMaxMaxFeatureDistanceInPx));
}

// A new algorithm key must be added here, in readAlgorithmSettings and in restoreDefaultSettings;
// this list alone decides what the program store and settings files receive.
std::vector<std::pair<const char *, QVariant>> ModelImageStitching::algorithmSettings() const
{
    return {{kSaveMatchingResults, getSaveMatchingResults()},
            {kSaveHPResult, m_saveHPResult.getValue()},
            {kSaveLPResult, m_saveLPResult.getValue()},
            {kWithMultiBandBlending, getWithMultiBandBlending()},
            {kSaveLog, getSaveLog()},
            {kSaveSettings, m_saveSettings.getValue()},
            {kMaxFeatureDistanceInPx, getMaxFeatureDistanceInPx()}};
}

void ModelImageStitching::writeAlgorithmSettings(QSettings &settings)
{
    for (const auto &[key, value] : algorithmSettings())
        settings.setValue(key, value);
}

void ModelImageStitching::loadSettingsFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // QSettings reads the whole file: a pipe or device would block the
    // window for ever.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        qWarning().noquote() << "Settings file refused, it is not a regular file:" << path;
        return;
    }
    // A null result means no key was refused; any other string names the refused key, and an empty
    // one stands for the whole file, as saveSettingsFile reports it.
    if (const QString key = vx::firstUnsafeSerialisedKey(path); !key.isNull()) {
        qWarning().noquote() << "Settings file refused, its value of" << key
                             << "is not one this file holds:" << path;
        return;
    }
    vx::ProgramSettings settings(path);
    // A file without the group changes nothing and logs nothing; the group name must match in
    // case.
    if (settings.childGroups().contains(kSettingsGroup, Qt::CaseSensitive)) {
        settings.beginGroup(kSettingsGroup);
        readAlgorithmSettings(settings);
        settings.endGroup();
        qInfo() << "Own Algo Settings Loaded";
    }
    settings.sync();
}

// An empty path returns false without setting *failure and without a warning.
bool ModelImageStitching::saveSettingsFile(const QString &path, QString *failure)
{
    if (path.isEmpty())
        return false;
    // Every early refusal goes through here, so the warning and *failure always carry the same
    // text.
    const auto fail = [&](const QString &reason) {
        qWarning().noquote() << "Cannot write the settings file" << path << "-" << reason;
        if (failure)
            *failure = reason;
        return false;
    };
    // Writing keeps what else the file holds, so it is read first; the save
    // would replace a pipe.
    const QString refusal = vx::saveTargetRefusal(path);
    if (!refusal.isEmpty())
        return fail(refusal);
    if (const QString key = vx::firstUnsafeSerialisedKey(path); !key.isNull()) {
        if (key.isEmpty())
            return fail(tr("It cannot be read as a settings file, so it is not overwritten."));
        return fail(tr("Its value of %1 is not one a settings file holds, so it is not overwritten.").arg(key));
    }
    // Every key of the earlier file is copied first, so other groups and keys survive and only the
    // algorithm keys are overwritten.
    QSettings::SettingsMap values;
    {
        const vx::ProgramSettings earlier(path);
        if (earlier.status() != QSettings::NoError)
            return fail(tr("It cannot be read as a settings file, so it is not overwritten."));
        for (const QString &key : earlier.allKeys())
            values.insert(key, earlier.value(key));
    }
    for (const auto &[key, value] : algorithmSettings())
        values.insert(QString(kSettingsGroup) + '/' + key, value);
    // Not through QSettings: its buffered save commits a file whose last
    // write the full disk refused.
    const QByteArray text = vx::settingsText(values);
    QString reason;
    // A failed write sets *failure but logs no warning, unlike the refusals above.
    if (!vx::writeFileWhole(path, text.constData(), text.size(), &reason)) {
        if (failure)
            *failure = reason;
        return false;
    }
    qInfo() << "Own Algo Settings Saved";
    return true;
}

// Uses the same defaults as the BehaviorSubject initialisers and readAlgorithmSettings; paths, the
// image list and the canvas limit are left unchanged.
void ModelImageStitching::restoreDefaultSettings()
{
    setSaveMatchingResults(false);
    setSaveHPResult(false);
    setSaveLPResult(false);
    setWithMultiBandBlending(true);
    setSaveLog(false);
    setSaveSettings(false);
    setMaxFeatureDistanceInPx(kDefaultMaxFeatureDistanceInPx);
}

void ModelImageStitching::clearStitchingData()
{
    colorImages.clear();
    grayImages.clear();
    visibleMasks.clear();
    keyPoints.clear();
    descriptors.clear();
    goodMatches.clear();
    firstImagePoints.clear();
    otherImagePoints.clear();
    lowPassImages.clear();
    highPassImages.clear();
    homographies.clear();
    inverseHomographies.clear();
    weightMatrices.clear();
    // The offsets return to 0 so that the next calculateOutputImage starts clean.
    offsetX = 0;
    offsetY = 0;
    // Our own logger object, never spdlog's default one: dropping it closes
    // the file, and nothing of another part of the program is shut down.
    finishRunLog();
    // Publishing progress runs the event loop, which is why the destructor does not call this
    // method.
    setProgress(0);
}

QString ModelImageStitching::baseNameOf(const QString &resultPathAndName)
{
    static const QRegularExpression extension("([.]\\w+)");
    const int cut = resultPathAndName.lastIndexOf('/');
    const QString folder = resultPathAndName.left(cut + 1);
    QString fileName = resultPathAndName.mid(cut + 1);
    fileName.remove(extension);
    return folder + fileName;
}

QString ModelImageStitching::getBaseName() const { return baseNameOf(m_resultPathAndName.getValue()); }

QString ModelImageStitching::resultImageName(const QString &suffix, bool withTimeStamp) const
{
    QString name = getBaseName();
    // The time stamp has a resolution of one second, so two writes with the same suffix in one
    // second get the same name; writeRunFile then keeps the first aside as an earlier file.
    if (withTimeStamp)
        name += "_" + QDateTime::currentDateTime().toString("yyyy_MM_dd_HH_mm_ss");
    // The suffix is empty for the stitched picture itself, giving /out/B.jpg.
    return name + suffix + ".jpg";
}

bool ModelImageStitching::saveResultImage(const cv::Mat &image, const QString &suffix, bool withTimeStamp) const
{
    const QString name = resultImageName(suffix, withTimeStamp);
    if (writeRunFile(name, [&](QString *reason) { return vx::writePictureWhole(name, image, reason); }))
        return true;
    // writeRunFile has already noted the reason; this only echoes the name to the console.
    std::cout << "Cannot write " << name.toStdString() << std::endl;
    return false;
}

bool ModelImageStitching::writeRunFile(const QString &path, const std::function<bool(QString *)> &write) const
{
    // Empty replaced and earlier mark a file that is new; endFailedRun deletes such a file and
    // restores the others from earlier.
    WrittenFile file{path, QString(), QString()};
    const QFileInfo info(path);
    // A missing path or a non-regular file skips the keep-aside step and is treated as new.
    if (info.isFile()) {
        // A second link keeps the earlier file while the new one is renamed
        // over its name (a copy where the file system has no links). A link
        // to a file is written through: the file it names is the one kept.
        file.replaced = info.canonicalFilePath();
        file.earlier = vx::unusedNameBeside(file.replaced);
        // If both the link and the copy fail, the partial copy is removed and nothing is written,
        // so the existing file stays untouched.
        if (::link(QFile::encodeName(file.replaced).constData(), QFile::encodeName(file.earlier).constData()) != 0 &&
            !QFile::copy(file.replaced, file.earlier)) {
            QFile::remove(file.earlier);
            noteUnwrittenFile(path,
                              tr("The earlier file of that name could not be kept aside, so it is not replaced."));
            return false;
        }
    }
    QString reason;
    // A failed write drops its kept-aside copy and is not recorded as written, so a failed run
    // neither deletes nor restores it.
    if (!write(&reason)) {
        if (!file.earlier.isEmpty())
            QFile::remove(file.earlier);
        noteUnwrittenFile(path, reason);
        return false;
    }
    // The lock is needed because drawPairMatches tasks reach this through saveResultImage at the
    // same time.
    const std::lock_guard<std::mutex> lock(m_filesMutex);
    m_writtenFiles.push_back(file);
    return true;
}

bool ModelImageStitching::resultImageWritten() const { return m_resultImageWritten; }

void ModelImageStitching::noteUnwrittenFile(const QString &path, const QString &reason) const
{
    const std::lock_guard<std::mutex> lock(m_filesMutex);
    m_unwrittenFiles << vx::writeFailureText(path, reason);
}

// Swapping drains the list: a second call returns nothing new, so stitchImages can collect the
// unwritten files before and after closing the log.
QStringList ModelImageStitching::takeUnwrittenFiles() const
{
    const std::lock_guard<std::mutex> lock(m_filesMutex);
    QStringList files;
    files.swap(m_unwrittenFiles);
    return files;
}

void ModelImageStitching::createRunLogger(const QString &path)
{
    if (path.isEmpty())
        return;
    // A log that is still open is committed or reported first, so two runs never share one
    // temporary file.
    finishRunLog();
    // imwrite-like writers would write into a device or pipe of that name.
    const QString refusal = vx::saveTargetRefusal(path);
    if (!refusal.isEmpty()) {
        std::cout << "Log init failed: " << refusal.toStdString() << std::endl;
        noteUnwrittenFile(path, refusal);
        return;
    }
    const QString temporary = vx::unusedNameBeside(path);
    try {
        // The true argument truncates the temporary file; the target stays untouched until
        // finishRunLog renames over it.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(QFile::encodeName(temporary).toStdString(), true);
        auto logger = std::make_shared<spdlog::logger>("Velorix_Image_Stitching", std::move(sink));
        // The default line format with CR LF line ends on every platform.
        logger->set_formatter(std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::local, "\r\n"));
        logger->set_level(spdlog::level::info);
        // Flushing every line makes a full disk show up through the error handler during the run,
        // not only when the log closes.
        logger->flush_on(spdlog::level::info);
        // A line that cannot be written (no space left) spoils the whole log.
        // spdlog says "Failed writing to file <name>: <reason>"; the reason is
        // what the user needs.
        logger->set_error_handler([this](const std::string &message) {
            if (!m_logFailure.isEmpty())
                return;
            const QString text = QString::fromLocal8Bit(message.c_str());
            const int colon = text.lastIndexOf(": ");
            m_logFailure = colon < 0 ? text : text.mid(colon + 2);
        });
        // The members are set only after the sink and logger are built, so a throw leaves no
        // half-open log.
        runLogger = std::move(logger);
        m_logTarget = path;
        m_logTemporary = temporary;
        m_logFailure.clear();
    } catch (const spdlog::spdlog_ex &e) {
        std::cout << "Log init failed: " << e.what() << std::endl;
        QFile::remove(temporary);
        const QString text = QString::fromLocal8Bit(e.what());
        const int colon = text.lastIndexOf(": ");
        // Without a ": " the whole text is reported, with the temporary name replaced by the
        // chosen path so the user sees the name they picked.
        noteUnwrittenFile(path, colon < 0 ? QString(text).replace(temporary, path) : text.mid(colon + 2));
    }
}

void ModelImageStitching::finishRunLog()
{
    // Our own logger object, never spdlog's default one: dropping it closes
    // the file, and nothing of another part of the program is shut down.
    if (!runLogger)
        return;
    // Flush before reset so that buffered lines reach the temporary file before it is renamed.
    runLogger->flush();
    runLogger.reset();
    // Exchanging empties the members, so a later call, already stopped by the null runLogger,
    // finds nothing stale.
    const QString temporary = std::exchange(m_logTemporary, QString());
    const QString target = std::exchange(m_logTarget, QString());
    QString failure = std::exchange(m_logFailure, QString());
    if (failure.isEmpty())
        vx::replaceFile(temporary, target, &failure);
    if (failure.isEmpty())
        return;
    // On any failure the temporary file goes and an earlier log at the target stays as it was.
    QFile::remove(temporary);
    qWarning().noquote() << "Could not write" << target << "-" << failure;
    noteUnwrittenFile(target, failure.replace(temporary, target));
}

void ModelImageStitching::logInfo(const QString &line) const
{
    if (!runLogger)
        return;
    try {
        // Logging errors are printed and swallowed, so a broken log never ends a run.
        runLogger->info(line.toStdString());
    } catch (const std::exception &e) {
        std::cout << "Log write failed: " << e.what() << std::endl;
    }
}

void ModelImageStitching::drawPairMatches(int j, const QStringList &imagePaths) const
{
    // j must be 1 or more: goodMatches[j - 1] holds the matches between picture j and the first
    // picture.
    const size_t jj = static_cast<size_t>(j);
    const QString suffix = "_img_matches_" + QFileInfo(imagePaths[0]).baseName() + "_and_" +
                           QFileInfo(imagePaths[j]).baseName();
    cv::Mat drawing;
    try {
        // Matches were found on the grey pictures, so they are also drawn on them.
        cv::drawMatches(grayImages[0], keyPoints[0], grayImages[jj], keyPoints[jj], goodMatches[jj - 1], drawing);
    } catch (const std::exception &e) {
        // A missing match picture is no reason to fail the run; the run's
        // end names it with why.
        std::cout << "Cannot draw the matches of " << imagePaths[j].toStdString() << ": " << e.what() << std::endl;
        // The failure is noted under the time-stamped name that saveResultImage would have
        // written.
        noteUnwrittenFile(resultImageName(suffix, true), vx::failureReason(e));
        return;
    }
    // A write failure is already noted by writeRunFile with its reason; the run goes on either
    // way.
    if (!saveResultImage(drawing, suffix, true))
        std::cout << "Cannot write the match picture of " << imagePaths[j].toStdString() << std::endl;
}
