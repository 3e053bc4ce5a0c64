/*
 * Runs one image-to-SVG tracing job at a time and holds the module's parameters, paths and running
 * flag as reactive subjects. vectorize checks the working folder and the picture, then
 * convertPicture re-encodes the picture as temp.png on a worker thread. The watcher's result leads
 * to startTracer, which launches the helper with arguments built from the current properties and
 * arms a timeout timer. tracerFinished judges the tracer's output and SVG and shows the result in
 * the scene. Every ending goes through finishRun, which tears down the timer and process, calls
 * the caller's callback and clears the running flag; cancelRun detaches everything first so that
 * callback is skipped.
 */
#include "modules/vectorizer/ModelImageVectorizer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QFutureWatcher>
#include <QProcess>
#include <QSettings>
#include <QSvgRenderer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <exception>
#include <opencv2/imgcodecs.hpp>

#include "drawing/FailureText.h"
#include "settings/AppSettings.h"
#include "drawing/PictureHeader.h"
#include "settings/ProgramSettings.h"

namespace {
// Both the constructor and the destructor open this application and group, so a change here leaves
// values saved earlier unread.
constexpr const char *kSettingsApplication = "ImageVectorizerModule";
constexpr const char *kSettingsGroup = "ImageVectorizerSettings";

// Inclusive at both ends: inRange(16, 1, 16) is true and inRange(17, 1, 16) is false.
bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// The picture as an 8-bit, three-channel PNG for the tracer (worker thread).
// Returns why it failed, empty on success. Pictures above the program's pixel
// limit are refused from their header, before they are decoded.
QString convertPicture(const QString &imagePath, const QString &pngPath, int limitMegapixels)
{
    // One text serves every read or decode failure; only a size refusal, a failed write and
    // running out of memory get their own message.
    const QString failed = QCoreApplication::translate("ModelImageVectorizer", "The picture could not be read.");
    try {
        QFile file(imagePath);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "Image vectorizer: cannot read" << imagePath;
            return failed;
        }
        // The whole file is read once and reused for both the header check and decoding.
        const QByteArray bytes = file.readAll();
        // When the header gives no size, nothing is refused here and the size is checked after
        // decoding instead.
        if (const std::optional<cv::Size> declared = vx::pictureSizeFromHeader(bytes)) {
            const QString refusal = vx::pictureSizeRefusal(*declared, limitMegapixels);
            if (!refusal.isEmpty())
                return refusal;
        }
        // The Mat wraps the byte array's buffer without copying, so bytes must stay alive until
        // imdecode returns; IMREAD_COLOR yields 8-bit three-channel pixels whatever the source
        // holds. An empty file skips decoding and ends in the plain read failure.
        const cv::Mat picture =
            bytes.isEmpty() ? cv::Mat()
                            : cv::imdecode(cv::Mat(1, bytes.size(), CV_8UC1, const_cast<char *>(bytes.constData())),
                                           cv::IMREAD_COLOR);
        if (picture.empty()) {
            qWarning().noquote() << "Image vectorizer: cannot decode" << imagePath;
            return failed;
        }
        // This second check covers pictures whose size could not be taken from their header.
        const QString refusal = vx::pictureSizeRefusal(picture.size(), limitMegapixels);
        if (!refusal.isEmpty())
            return refusal;
        // imwrite chooses PNG from the .png extension; encodeName gives the path in the file
        // system's 8-bit encoding.
        if (!cv::imwrite(QFile::encodeName(pngPath).toStdString(), picture)) {
            qWarning().noquote() << "Image vectorizer: cannot write" << pngPath;
            return QCoreApplication::translate("ModelImageVectorizer", "The working copy could not be written.");
        }
    } catch (const std::exception &e) {
        // Memory running out (std::bad_alloc too) is said as such.
        qWarning().noquote() << "Image vectorizer: picture failed:" << e.what();
        // Only memory exhaustion passes its reason on; any other exception falls back to the plain
        // read failure.
        if (vx::isOutOfMemory(e))
            return QCoreApplication::translate("ModelImageVectorizer", "The picture could not be read: %1")
                .arg(vx::failureReason(e));
        return failed;
    }
    return QString();
}
} // namespace

ModelImageVectorizer::ModelImageVectorizer(QObject *parent, const QString &appDir)
    : QObject(parent),
      m_appDir(appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir),
      // Per model and per user: the program folder may not be writable, and
      // fixed names in a shared folder could be replaced under our feet.
      m_workDir(std::make_shared<QTemporaryDir>(QDir::tempPath() + "/Velorix-ImageVectorizer-XXXXXX")),
      m_scene(new QGraphicsScene(this)),
      m_imagePath(std::make_unique<rx::BehaviorSubject<QString>>()),
      m_lastImagePath(std::make_unique<rx::BehaviorSubject<QString>>()),
      m_outputSvgPath(std::make_unique<rx::BehaviorSubject<QString>>()),
      m_lastSVGSavePath(std::make_unique<rx::BehaviorSubject<QString>>()),
      m_statusText(std::make_unique<rx::BehaviorSubject<QString>>()),
      m_colorMode(std::make_unique<rx::BehaviorSubject<bool>>(true)),
      m_hierarchicalClustering(std::make_unique<rx::BehaviorSubject<bool>>(true)),
      m_filterSpeckle(std::make_unique<rx::BehaviorSubject<int>>(4)),
      m_colorPrecision(std::make_unique<rx::BehaviorSubject<int>>(6)),
      m_gradientStep(std::make_unique<rx::BehaviorSubject<int>>(16)),
      m_mode(std::make_unique<rx::BehaviorSubject<int>>(2)),
      m_cornerThreshold(std::make_unique<rx::BehaviorSubject<int>>(60)),
      m_segmentLength(std::make_unique<rx::BehaviorSubject<float>>(3.5f)),
      m_spliceThreshold(std::make_unique<rx::BehaviorSubject<int>>(45)),
      m_running(std::make_unique<rx::BehaviorSubject<bool>>(false))
{
    // Loaded only after every subject exists, because loadSettings reads defaults through the
    // getters and stores through the setters; keys that are missing or unusable leave the defaults
    // above (color, stacked, 4, 6, 16, spline, 60, 3.5, 45).
    vx::ProgramSettings settings(vx::kOrganisation, kSettingsApplication);
    settings.beginGroup(kSettingsGroup);
    loadSettings(settings);
    settings.endGroup();
    settings.sync();
}

ModelImageVectorizer::~ModelImageVectorizer()
{
    // Cancelled first so that no callback or process signal reaches the object while it is being
    // torn down.
    cancelRun();
    // The current properties are written, so values set during the session, including the two
    // remembered paths, are what the next model loads.
    vx::ProgramSettings settings(vx::kOrganisation, kSettingsApplication);
    settings.beginGroup(kSettingsGroup);
    saveSettings(settings);
    settings.endGroup();
    settings.sync();
    // The scene (a child) deletes what is still in it; a result taken out is ours.
    if (m_svgItem && !m_svgItem->scene())
        delete m_svgItem;
}

QGraphicsScene *ModelImageVectorizer::getGraphicsScene() const { return m_scene; }

// Only top-level items are taken out, and their children go with them. removeItem hands ownership
// to the caller; a result item taken out this way is still deleted by the next successful run or
// by the destructor.
void ModelImageVectorizer::clearGraphicsScene()
{
    if (!m_scene) {
        qInfo() << "QGraphicScene is not set";
        return;
    }
    // The list is taken once before removing, so the loop does not walk a list that shrinks under
    // it.
    const auto items = m_scene->items();
    for (QGraphicsItem *item : items)
        if (!item->parentItem())
            m_scene->removeItem(item);
}

// The helper is found by its path under the application folder, not by a search of PATH.
QString ModelImageVectorizer::getTracerProgram() const { return m_appDir + "/helpers/itv"; }

QStringList ModelImageVectorizer::getTracerArguments(const QString &inputPath, const QString &outputPath) const
{
    // Indexed by the mode; setMode accepts only 0..2 and the default is 2, so the index always
    // falls on one of these three names.
    static const char *const kModes[] = {"pixel", "polygon", "spline"};
    // Eleven flag and value pairs make the 22 arguments; the defaults give, for example,
    // "--filter_speckle 4", "--mode spline" and "--segment_length 3.5", since 'g' with six
    // significant digits prints 3.5f as "3.5".
    return {"--input", inputPath,
            "--colormode", getColorMode() ? "color" : "bw",
            "--hierarchical", getHierarchicalClustering() ? "stacked" : "cutout",
            "--filter_speckle", QString::number(getFilterSpeckle()),
            "--color_precision", QString::number(getColorPrecision()),
            "--gradient_step", QString::number(getGradientStep()),
            "--mode", kModes[getMode()],
            "--corner_threshold", QString::number(getCornerThreshold()),
            "--segment_length", QString::number(double(getSegmentLength()), 'g', 6),
            "--splice_threshold", QString::number(getSpliceThreshold()),
            "--output", outputPath};
}

// QTemporaryDir::path is empty when the folder could not be created.
QString ModelImageVectorizer::getWorkingFolder() const { return m_workDir->path(); }

// Takes effect at the next startTracer; a timer already running keeps its interval.
void ModelImageVectorizer::setTracerTimeoutMs(int timeoutMs) { m_tracerTimeoutMs = timeoutMs; }

// Returns true whenever a run has begun, including one that fails at once: finishRun then runs
// before vectorize returns, so done can be called synchronously.
bool ModelImageVectorizer::vectorize(RunFinished done)
{
    if (isRunning())
        return false;
    m_runFinished = std::move(done);
    m_tracerTimedOut = false;
    // Cleared so a previous failure text is not reported for this run; only a failed conversion
    // sets it again.
    m_failureReason.clear();
    // Running is set before the checks so that each early failure passes through finishRun, which
    // clears it again.
    setRunning(true);
    if (!m_workDir->isValid()) {
        qWarning().noquote() << "Image vectorizer: no working folder:" << m_workDir->errorString();
        finishRun(false);
        return true;
    }
    const QString imagePath = getImagePath();
    if (!QFileInfo(imagePath).isFile()) {
        qWarning().noquote() << "Image vectorizer: no picture at" << imagePath;
        finishRun(false);
        return true;
    }
    // An earlier result must never pass for this run's.
    QFile::remove(m_workDir->filePath("tempOutput.svg"));

    // Decoding and encoding a large photo takes a while: off the GUI thread.
    // The worker keeps the working folder alive should the model go first.
    const QString pngPath = m_workDir->filePath("temp.png");
    // A child of the model; cancelRun disconnects it so a result arriving after cancellation
    // reaches nothing.
    m_conversion = new QFutureWatcher<QString>(this);
    connect(m_conversion, &QFutureWatcher<QString>::finished, this, [this] {
        // The result is read before deleteLater, and m_conversion is nulled so cancelRun and the
        // next run find no conversion pending.
        const QString failure = m_conversion->result();
        m_conversion->deleteLater();
        m_conversion = nullptr;
        // An empty string means the PNG was written; any other text becomes the run's failure
        // reason.
        if (failure.isEmpty()) {
            startTracer();
        } else {
            m_failureReason = failure;
            finishRun(false);
        }
    });
    // The limit is read on the GUI thread and copied in, so the worker reads no program settings.
    const int limit = vx::pictureLimitMegapixels();
    // Everything is captured by value; the lambda never touches the model on the worker thread.
    m_conversion->setFuture(QtConcurrent::run([imagePath, pngPath, limit, keep = m_workDir] {
        Q_UNUSED(keep);
        return convertPicture(imagePath, pngPath, limit);
    }));
    return true;
}

void ModelImageVectorizer::startTracer()
{
    // The tracer by path, in its own folder; our current folder stays.
    m_process = new QProcess(this);
    m_process->setProgram(getTracerProgram());
    // Both paths are absolute inside the working folder, so the changed working directory does not
    // affect them.
    m_process->setArguments(
        getTracerArguments(m_workDir->filePath("temp.png"), m_workDir->filePath("tempOutput.svg")));
    m_process->setWorkingDirectory(m_appDir + "/helpers");
    // After FailedToStart no finished signal follows, so the run has to end here; other errors are
    // followed by finished and handled in tracerFinished.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or kill ends in finished()
        qWarning().noquote() << "Image vectorizer: the tracer did not start:" << m_process->errorString();
        finishRun(false);
    });
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &ModelImageVectorizer::tracerFinished);
    // A child of the model, stopped and deleted in finishRun.
    m_tracerTimer = new QTimer(this);
    m_tracerTimer->setSingleShot(true);
    connect(m_tracerTimer, &QTimer::timeout, this, [this] {
        qWarning().noquote() << "Image vectorizer: the tracer did not finish in time and is stopped";
        m_tracerTimedOut = true;
        m_process->kill(); // finished() follows
    });
    // Armed before the process starts, so start-up time counts towards the timeout.
    m_tracerTimer->start(m_tracerTimeoutMs);
    // ReadOnly opens no channel to the tracer's standard input; its output and errors are read
    // after it ends.
    m_process->start(QIODevice::ReadOnly);
}

void ModelImageVectorizer::tracerFinished()
{
    const QString outputPath = m_workDir->filePath("tempOutput.svg");
    // Success is the exact text on standard output, and an SVG to show.
    const QByteArray output = m_process->readAllStandardOutput();
    // A killed tracer may have left partial output or a partial SVG; the timeout flag decides
    // before either is looked at.
    if (m_tracerTimedOut) {
        finishRun(false);
        return;
    }
    // A byte-exact comparison with kSuccessText including its trailing newline: any extra text on
    // standard output, such as a warning line, counts as failure.
    if (output != kSuccessText) {
        // Only the first 2000 bytes of standard error are logged.
        qWarning().noquote() << "Image vectorizer: the tracer failed:"
                             << QString::fromLocal8Bit(m_process->readAllStandardError().left(2000)).trimmed();
        finishRun(false);
        return;
    }
    // vectorize removed the old tempOutput.svg, so only a file written by this run can pass.
    if (!QFileInfo(outputPath).isFile()) {
        qWarning().noquote() << "Image vectorizer: the tracer reported success but wrote no SVG";
        finishRun(false);
        return;
    }
    auto *item = new QGraphicsSvgItem(outputPath);
    // The item loads the file when constructed; an invalid renderer means the SVG could not be
    // parsed.
    if (!item->renderer()->isValid()) {
        qWarning().noquote() << "Image vectorizer: the tracer reported success but its SVG is not valid";
        delete item;
        finishRun(false);
        return;
    }
    // Deleting the previous result also takes it out of the scene if it is still there; on the
    // first run the pointer is null and delete does nothing.
    delete m_svgItem;
    m_svgItem = item;
    m_scene->addItem(item);
    // Published only after the item is in the scene, so subscribers never see a path from a failed
    // run.
    setOutputSvgPath(outputPath);
    finishRun(true);
}

// Every ending of a run, successful, failed, timed out or cancelled, comes through here.
void ModelImageVectorizer::finishRun(bool success)
{
    if (m_tracerTimer) {
        m_tracerTimer->stop();
        m_tracerTimer->deleteLater();
        m_tracerTimer = nullptr;
    }
    if (m_process) {
        // Called from the process's own signals: delete it once they return.
        m_process->disconnect(this);
        m_process->deleteLater();
        m_process = nullptr;
    }
    // Moved out and cleared before the call, so done runs at most once per run.
    RunFinished done = std::move(m_runFinished);
    m_runFinished = nullptr;
    if (done)
        done(success);
    // Cleared after done: while done runs isRunning is still true, and a vectorize called from
    // inside it returns false.
    setRunning(false);
}

bool ModelImageVectorizer::isRunning() const { return m_running->getValue(); }

void ModelImageVectorizer::cancelRun()
{
    // With no run going there is nothing to cancel and no callback left to drop.
    if (!isRunning())
        return;
    // Cleared first so the finishRun below calls no callback.
    m_runFinished = nullptr;
    if (m_conversion) {
        // The worker cannot be stopped; it finishes unseen.
        m_conversion->disconnect(this);
        m_conversion->deleteLater();
        m_conversion = nullptr;
    }
    if (m_process) {
        // Disconnected before the kill so tracerFinished is not run for the killed process.
        m_process->disconnect(this);
        m_process->kill();
        // Reaps the killed child; returns as soon as the kill has landed.
        m_process->waitForFinished(2000);
    }
    // Stops the timer, schedules the process for deletion and clears the running flag.
    finishRun(false);
}

void ModelImageVectorizer::setRunning(bool running) { m_running->onNext(running); }

QString ModelImageVectorizer::getImagePath() const { return m_imagePath->getValue(); }
QString ModelImageVectorizer::getLastImagePath() const { return m_lastImagePath->getValue(); }
QString ModelImageVectorizer::getOutputSvgPath() const { return m_outputSvgPath->getValue(); }
QString ModelImageVectorizer::getLastSVGSavePath() const { return m_lastSVGSavePath->getValue(); }
QString ModelImageVectorizer::getStatusText() const { return m_statusText->getValue(); }
bool ModelImageVectorizer::getColorMode() const { return m_colorMode->getValue(); }
bool ModelImageVectorizer::getHierarchicalClustering() const { return m_hierarchicalClustering->getValue(); }
int ModelImageVectorizer::getFilterSpeckle() const { return m_filterSpeckle->getValue(); }
int ModelImageVectorizer::getColorPrecision() const { return m_colorPrecision->getValue(); }
int ModelImageVectorizer::getGradientStep() const { return m_gradientStep->getValue(); }
int ModelImageVectorizer::getMode() const { return m_mode->getValue(); }
int ModelImageVectorizer::getCornerThreshold() const { return m_cornerThreshold->getValue(); }
float ModelImageVectorizer::getSegmentLength() const { return m_segmentLength->getValue(); }
int ModelImageVectorizer::getSpliceThreshold() const { return m_spliceThreshold->getValue(); }

rx::Observable<bool> ModelImageVectorizer::getObservableColorMode() const { return m_colorMode->observable(); }
rx::Observable<bool> ModelImageVectorizer::getObservableHierarchicalClustering() const
{
    return m_hierarchicalClustering->observable();
}
rx::Observable<int> ModelImageVectorizer::getObservableFilterSpeckle() const { return m_filterSpeckle->observable(); }
rx::Observable<int> ModelImageVectorizer::getObservableColorPrecision() const { return m_colorPrecision->observable(); }
rx::Observable<int> ModelImageVectorizer::getObservableGradientStep() const { return m_gradientStep->observable(); }
rx::Observable<int> ModelImageVectorizer::getObservableMode() const { return m_mode->observable(); }
rx::Observable<int> ModelImageVectorizer::getObservableCornerThreshold() const { return m_cornerThreshold->observable(); }
rx::Observable<float> ModelImageVectorizer::getObservableSegmentLength() const { return m_segmentLength->observable(); }
rx::Observable<int> ModelImageVectorizer::getObservableSpliceThreshold() const { return m_spliceThreshold->observable(); }
rx::Observable<QString> ModelImageVectorizer::getObservableImagePath() const { return m_imagePath->observable(); }
rx::Observable<QString> ModelImageVectorizer::getObservableStatusText() const { return m_statusText->observable(); }
rx::Observable<bool> ModelImageVectorizer::getObservableRunning() const { return m_running->observable(); }

void ModelImageVectorizer::setImagePath(const QString &path) { m_imagePath->onNext(path); }
void ModelImageVectorizer::setLastImagePath(const QString &path) { m_lastImagePath->onNext(path); }
void ModelImageVectorizer::setOutputSvgPath(const QString &path) { m_outputSvgPath->onNext(path); }
void ModelImageVectorizer::setLastSVGSavePath(const QString &path) { m_lastSVGSavePath->onNext(path); }
void ModelImageVectorizer::setStatusText(const QString &text) { m_statusText->onNext(text); }
void ModelImageVectorizer::setColorMode(bool color) { m_colorMode->onNext(color); }
void ModelImageVectorizer::setHierarchicalClustering(bool stacked) { m_hierarchicalClustering->onNext(stacked); }

// Out-of-range values are dropped without publishing: setFilterSpeckle(0) leaves the current
// value, 4 by default.
void ModelImageVectorizer::setFilterSpeckle(int value)
{
    if (inRange(value, 1, 16))
        m_filterSpeckle->onNext(value);
}

void ModelImageVectorizer::setColorPrecision(int value)
{
    if (inRange(value, 0, 8))
        m_colorPrecision->onNext(value);
}

void ModelImageVectorizer::setGradientStep(int value)
{
    if (inRange(value, 0, 128))
        m_gradientStep->onNext(value);
}

// The accepted range matches the three mode names used for the tracer's --mode argument.
void ModelImageVectorizer::setMode(int value)
{
    if (inRange(value, 0, 2))
        m_mode->onNext(value);
}

void ModelImageVectorizer::setCornerThreshold(int value)
{
    if (inRange(value, 0, 180))
        m_cornerThreshold->onNext(value);
}

// For example 3.4f is dropped while 3.5f and 10.0f are accepted.
void ModelImageVectorizer::setSegmentLength(float value)
{
    // NaN fails both comparisons.
    if (value >= 3.5f && value <= 10.0f)
        m_segmentLength->onNext(value);
}

void ModelImageVectorizer::setSpliceThreshold(int value)
{
    if (inRange(value, 0, 180))
        m_spliceThreshold->onNext(value);
}

// Each stored value goes through its setter, so a stored number out of range, such as setMode 5,
// leaves the current value in place.
void ModelImageVectorizer::loadSettings(QSettings &settings)
{
    // Numbers that are not numbers are skipped like those out of range.
    const auto storedInt = [&settings](const char *key, int current, int &value) {
        bool ok = false;
        value = settings.value(key, current).toInt(&ok);
        return ok;
    };
    int value = 0;
    // toBool has no failure flag: any stored value converts, and a missing key keeps the current
    // flag.
    setColorMode(settings.value("setColorMode", getColorMode()).toBool());
    setHierarchicalClustering(settings.value("setHierarchicalClustering", getHierarchicalClustering()).toBool());
    if (storedInt("setFilterSpeckle", getFilterSpeckle(), value))
        setFilterSpeckle(value);
    if (storedInt("setColorPrecision", getColorPrecision(), value))
        setColorPrecision(value);
    if (storedInt("setGradientStep", getGradientStep(), value))
        setGradientStep(value);
    if (storedInt("setMode", getMode(), value))
        setMode(value);
    if (storedInt("setCornerThreshold", getCornerThreshold(), value))
        setCornerThreshold(value);
    bool ok = false;
    // Read separately because storedInt handles only ints; a float that fails to convert is
    // skipped the same way.
    const float segmentLength = settings.value("setSegmentLength", getSegmentLength()).toFloat(&ok);
    if (ok)
        setSegmentLength(segmentLength);
    if (storedInt("setSpliceThreshold", getSpliceThreshold(), value))
        setSpliceThreshold(value);
    // The remembered paths are taken as stored, without any check that they still exist.
    setLastImagePath(settings.value("setLastImagePath", getLastImagePath()).toString());
    setLastSVGSavePath(settings.value("setLastSVGSavePath", getLastSVGSavePath()).toString());
}

// The keys mirror those in loadSettings one for one; a key spelled differently here would not be
// found on the next load.
void ModelImageVectorizer::saveSettings(QSettings &settings) const
{
    settings.setValue("setColorMode", getColorMode());
    settings.setValue("setHierarchicalClustering", getHierarchicalClustering());
    settings.setValue("setFilterSpeckle", getFilterSpeckle());
    settings.setValue("setColorPrecision", getColorPrecision());
    settings.setValue("setGradientStep", getGradientStep());
    settings.setValue("setMode", getMode());
    settings.setValue("setCornerThreshold", getCornerThreshold());
    settings.setValue("setSegmentLength", getSegmentLength());
    settings.setValue("setSpliceThreshold", getSpliceThreshold());
    settings.setValue("setLastImagePath", getLastImagePath());
    settings.setValue("setLastSVGSavePath", getLastSVGSavePath());
}
