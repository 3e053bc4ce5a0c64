/*
 * Builds the image stitching model and its scale factor, optionally opens the window, and forwards
 * the window's getters, setters and observables to the model. Every change to the picture list
 * goes through editImageList. It copies the model's list, lets one lambda edit the copy and writes
 * the result back with a single setImageList call. It refuses the edit while a run is under way.
 * The run, its result flag and the settings files are handed directly to the model.
 */
#include "modules/stitching/ControllerImageStitching.h"

#include <QDebug>

#include "drawing/ModelScaleFactor.h"
#include "modules/stitching/ModelImageStitching.h"
#include "modules/stitching/ViewImageStitching.h"

ControllerImageStitching::ControllerImageStitching(QObject *parent, bool showWindow)
    : ControllerModuleImage(parent)
{
    // The model has no Qt parent; the destructor deletes it.
    m_model = new ModelImageStitching(nullptr);
    m_scaleFactor = new ModelScaleFactor("ImageStitchingModule");
    if (showWindow) {
        // The window gets this controller but is not stored here.
        auto *window = new ViewImageStitching(this, nullptr);
        window->show();
    }
}

ControllerImageStitching::~ControllerImageStitching()
{
    // The scale factor goes first, then leaveScene runs while the model, which owns the scene
    // returned by getGraphicsScene, still exists.
    delete m_scaleFactor;
    leaveScene();
    delete m_model;
}

QGraphicsScene *ControllerImageStitching::getGraphicsScene() { return m_model->getGraphicsScene(); }

// Dropped files take the same path as added ones, so duplicates are skipped and nothing changes
// during a run.
void ControllerImageStitching::addDroppedImages(const QStringList &paths) { addImages(paths); }

template <typename Edit> void ControllerImageStitching::editImageList(Edit edit)
{
    // Refused during a run, which may be pumping events right now.
    if (m_model->isRunning()) {
        qInfo() << "The picture list is not changed while an image stitching run is under way";
        return;
    }
    // Working on a copy means a lambda that edits several entries still leads to only one
    // setImageList call.
    QStringList list = m_model->getImageList();
    edit(list);
    m_model->setImageList(list);
}

void ControllerImageStitching::addImages(const QStringList &paths)
{
    editImageList([&paths](QStringList &list) {
        // Checking the growing list also skips repeats within paths: adding [a, a] to [b] gives
        // [b, a].
        for (const QString &path : paths)
            if (!list.contains(path))
                list.append(path);
    });
}

void ControllerImageStitching::removeSelectedImages(const QStringList &paths)
{
    editImageList([&paths](QStringList &list) {
        // Paths not in the list are ignored; only the first occurrence of each is removed.
        for (const QString &path : paths)
            list.removeOne(path);
    });
}

void ControllerImageStitching::removeAllImages()
{
    editImageList([](QStringList &list) { list.clear(); });
}

void ControllerImageStitching::pushUp(const QStringList &paths)
{
    editImageList([&paths](QStringList &list) {
        // Paths are moved one place in the order given. With [a, b, c] and paths [b, c], b gives
        // [b, a, c], then c gives [b, c, a]. A path already first or absent stays where it is.
        for (const QString &path : paths) {
            const int i = list.indexOf(path);
            if (i > 0)
                list.swapItemsAt(i, i - 1);
        }
    });
}

void ControllerImageStitching::pushDown(const QStringList &paths)
{
    editImageList([&paths](QStringList &list) {
        for (const QString &path : paths) {
            const int i = list.indexOf(path);
            // Skips a path that is absent or already last. With [a, b, c] and paths [a], the
            // result is [b, a, c].
            if (i >= 0 && i < list.size() - 1)
                list.swapItemsAt(i, i + 1);
        }
    });
}

void ControllerImageStitching::pushToTop(const QStringList &paths)
{
    editImageList([&paths](QStringList &list) {
        // Every given path is first removed, then prepended in the order given, so the group ends
        // up reversed at the top: [a, b, c] with paths [b, c] gives [c, b, a]. A path not in the
        // list is added there too.
        for (const QString &path : paths)
            list.removeOne(path);
        for (const QString &path : paths)
            list.prepend(path);
    });
}

void ControllerImageStitching::pushToBottom(const QStringList &paths)
{
    editImageList([&paths](QStringList &list) {
        // Removed and then appended in the order given, so the group keeps its order at the
        // bottom: [a, b, c] with paths [a, b] gives [c, a, b]. A path not in the list is added
        // too.
        for (const QString &path : paths)
            list.removeOne(path);
        for (const QString &path : paths)
            list.append(path);
    });
}

// Returns whatever text the model's run returns, for the list as it stands when the run starts.
QString ControllerImageStitching::startImageStitching() { return m_model->stitchImages(m_model->getImageList()); }
bool ControllerImageStitching::isRunning() const { return m_model->isRunning(); }
bool ControllerImageStitching::resultImageWritten() const { return m_model->resultImageWritten(); }

void ControllerImageStitching::loadSettingsFile(const QString &path) { m_model->loadSettingsFile(path); }
bool ControllerImageStitching::saveSettingsFile(const QString &path, QString *failure)
{
    // The failure pointer is passed on unchanged.
    return m_model->saveSettingsFile(path, failure);
}
void ControllerImageStitching::restoreDefaultSettings() { m_model->restoreDefaultSettings(); }

ModelScaleFactor *ControllerImageStitching::getModelScaleFactor() const { return m_scaleFactor; }
ModelImageStitching *ControllerImageStitching::getModel() const { return m_model; }
QString ControllerImageStitching::getLastImagePath() const { return m_model->getLastImagePath(); }
QString ControllerImageStitching::getLastLoadSettingsPath() const { return m_model->getLastLoadSettingsPath(); }
QString ControllerImageStitching::getLastSaveSettingsPath() const { return m_model->getLastSaveSettingsPath(); }
QString ControllerImageStitching::getResultPath() const { return m_model->getResultPath(); }
rx::Observable<QStringList> ControllerImageStitching::getObservableImageList() const
{
    return m_model->getObservableImageList();
}
rx::Observable<double> ControllerImageStitching::getObservableMaxFeatureDistanceInPx() const
{
    return m_model->getObservableMaxFeatureDistanceInPx();
}
rx::Observable<int> ControllerImageStitching::getObservableProgress() const { return m_model->getObservableProgress(); }
rx::Observable<QString> ControllerImageStitching::getObservableProgressMessage() const
{
    return m_model->getObservableProgressMessage();
}
rx::Observable<bool> ControllerImageStitching::getObservableSaveHPResult() const
{
    return m_model->getObservableSaveHPResult();
}
rx::Observable<bool> ControllerImageStitching::getObservableSaveLPResult() const
{
    return m_model->getObservableSaveLPResult();
}
rx::Observable<bool> ControllerImageStitching::getObservableSaveLog() const { return m_model->getObservableSaveLog(); }
rx::Observable<bool> ControllerImageStitching::getObservableSaveMatchingResults() const
{
    return m_model->getObservableSaveMatchingResults();
}
rx::Observable<bool> ControllerImageStitching::getObservableSaveSettings() const
{
    return m_model->getObservableSaveSettings();
}
rx::Observable<bool> ControllerImageStitching::getObservableWithMultiBandBlending() const
{
    return m_model->getObservableWithMultiBandBlending();
}
void ControllerImageStitching::setLastImagePath(const QString &path) { m_model->setLastImagePath(path); }
void ControllerImageStitching::setLastLoadSettingsPath(const QString &path) { m_model->setLastLoadSettingsPath(path); }
void ControllerImageStitching::setLastSaveSettingsPath(const QString &path) { m_model->setLastSaveSettingsPath(path); }
void ControllerImageStitching::setResultPathAndName(const QString &path) { m_model->setResultPathAndName(path); }
void ControllerImageStitching::setResultPath(const QString &path) { m_model->setResultPath(path); }
void ControllerImageStitching::setMaxFeatureDistanceInPx(double value) { m_model->setMaxFeatureDistanceInPx(value); }
void ControllerImageStitching::setSaveHPResult(bool value) { m_model->setSaveHPResult(value); }
void ControllerImageStitching::setSaveLPResult(bool value) { m_model->setSaveLPResult(value); }
void ControllerImageStitching::setSaveLog(bool value) { m_model->setSaveLog(value); }
void ControllerImageStitching::setSaveMatchingResults(bool value) { m_model->setSaveMatchingResults(value); }
void ControllerImageStitching::setSaveSettings(bool value) { m_model->setSaveSettings(value); }
void ControllerImageStitching::setWithMultiBandBlending(bool value) { m_model->setWithMultiBandBlending(value); }
