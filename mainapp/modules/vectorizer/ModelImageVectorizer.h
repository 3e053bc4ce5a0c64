#pragma once
// State of one image vectorizer module: the input picture, the nine tracer
// parameters, the last result, a status text and two remembered folders,
// each a reactive property; the scene the module window shows; and one
// tracer run. Parameters and folders are kept in QSettings("BRELTAQ",
// "ImageVectorizerModule"). The tracer is <appdir>/helpers/itv, started by
// path with an argument list in its own folder; its working files live in a
// private temporary folder of this model. A run never blocks the GUI
// thread: the picture is converted on a worker thread and the tracer is
// followed through QProcess's signals. Shows no dialogs, sets no status.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "rx/Rx.h"

class QGraphicsScene;
class QGraphicsSvgItem;
class QProcess;
class QSettings;
class QTimer;
template <typename T> class QFutureWatcher;

class ModelImageVectorizer : public QObject {
public:
    // The exact standard output of a successful tracer run.
    static constexpr const char *kSuccessText = "Conversion successful.\n";
    // A tracer that runs longer is stopped and the run fails.
    static constexpr int kDefaultTracerTimeoutMs = 5 * 60 * 1000;

    // appDir: folder of the program (empty: QCoreApplication::applicationDirPath()).
    explicit ModelImageVectorizer(QObject *parent = nullptr, const QString &appDir = QString());
    ~ModelImageVectorizer() override;

    QGraphicsScene *getGraphicsScene() const;
    // Takes every item out of the scene without deleting it.
    void clearGraphicsScene();
    // Starts one tracer run and returns at once; false (and done is never
    // called) while another run is going. done(success) is called once on
    // this object's thread when the run has ended; success only when the
    // tracer reported success and its SVG is shown in the scene (then
    // OutputSvgPath names it). Running is true from the start until just
    // after done.
    using RunFinished = std::function<void(bool success)>;
    bool vectorize(RunFinished done = {});
    // Why the last run failed, when known (empty otherwise).
    QString getFailureReason() const { return m_failureReason; }
    bool isRunning() const;
    // Ends a run without a result and without calling its done; the tracer
    // is killed. Also what the destructor does with a run still going.
    void cancelRun();

    // <appdir>/helpers/itv, and the 22 arguments of a run in their fixed order.
    QString getTracerProgram() const;
    QStringList getTracerArguments(const QString &inputPath, const QString &outputPath) const;
    // Folder of the working files "temp.png" and "tempOutput.svg".
    QString getWorkingFolder() const;
    void setTracerTimeoutMs(int timeoutMs);

    QString getImagePath() const;
    QString getLastImagePath() const;
    QString getOutputSvgPath() const;
    QString getLastSVGSavePath() const;
    QString getStatusText() const;
    bool getColorMode() const;
    bool getHierarchicalClustering() const;
    int getFilterSpeckle() const;
    int getColorPrecision() const;
    int getGradientStep() const;
    int getMode() const;
    int getCornerThreshold() const;
    float getSegmentLength() const;
    int getSpliceThreshold() const;

    rx::Observable<bool> getObservableColorMode() const;
    rx::Observable<bool> getObservableHierarchicalClustering() const;
    rx::Observable<int> getObservableFilterSpeckle() const;
    rx::Observable<int> getObservableColorPrecision() const;
    rx::Observable<int> getObservableGradientStep() const;
    rx::Observable<int> getObservableMode() const;
    rx::Observable<int> getObservableCornerThreshold() const;
    rx::Observable<float> getObservableSegmentLength() const;
    rx::Observable<int> getObservableSpliceThreshold() const;
    rx::Observable<QString> getObservableImagePath() const;
    rx::Observable<QString> getObservableStatusText() const;
    rx::Observable<bool> getObservableRunning() const;

    // Texts and flags are always published; numbers only inside their range
    // (also when unchanged); anything else is dropped silently.
    void setImagePath(const QString &path);
    void setLastImagePath(const QString &path);
    void setOutputSvgPath(const QString &path);
    void setLastSVGSavePath(const QString &path);
    void setStatusText(const QString &text);
    void setColorMode(bool color);
    void setHierarchicalClustering(bool stacked);
    void setFilterSpeckle(int value);      // 1..16
    void setColorPrecision(int value);     // 0..8
    void setGradientStep(int value);       // 0..128
    void setMode(int value);               // 0 pixel, 1 polygon, 2 spline
    void setCornerThreshold(int value);    // 0..180
    void setSegmentLength(float value);    // 3.5..10.0
    void setSpliceThreshold(int value);    // 0..180

    // settings: opened and inside the group "ImageVectorizerSettings".
    void loadSettings(QSettings &settings);
    void saveSettings(QSettings &settings) const;

private:
    void startTracer();
    void tracerFinished();
    void finishRun(bool success);
    void setRunning(bool running);

    QString m_appDir;
    // Shared with a picture conversion still running on its worker, which
    // may outlive the model.
    std::shared_ptr<QTemporaryDir> m_workDir;
    int m_tracerTimeoutMs = kDefaultTracerTimeoutMs;
    QGraphicsScene *m_scene;
    // The result of the last successful run; deleted when the next one replaces it.
    QGraphicsSvgItem *m_svgItem = nullptr;

    // The run in progress: one of the conversion or the process is set.
    QFutureWatcher<QString> *m_conversion = nullptr; // the failure reason, empty on success
    QString m_failureReason;
    QProcess *m_process = nullptr;
    QTimer *m_tracerTimer = nullptr;
    bool m_tracerTimedOut = false;
    RunFinished m_runFinished;

    std::unique_ptr<rx::BehaviorSubject<QString>> m_imagePath;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_lastImagePath;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_outputSvgPath;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_lastSVGSavePath;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_statusText;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_colorMode;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_hierarchicalClustering;
    std::unique_ptr<rx::BehaviorSubject<int>> m_filterSpeckle;
    std::unique_ptr<rx::BehaviorSubject<int>> m_colorPrecision;
    std::unique_ptr<rx::BehaviorSubject<int>> m_gradientStep;
    std::unique_ptr<rx::BehaviorSubject<int>> m_mode;
    std::unique_ptr<rx::BehaviorSubject<int>> m_cornerThreshold;
    std::unique_ptr<rx::BehaviorSubject<float>> m_segmentLength;
    std::unique_ptr<rx::BehaviorSubject<int>> m_spliceThreshold;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_running;
};
