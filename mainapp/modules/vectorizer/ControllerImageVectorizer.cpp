/*
 * Drives one vectorizer module. The constructor creates the model, the scale factor and the
 * window, and puts an empty pixmap item into the model's scene; the destructor takes these down
 * again. startVectorization checks the tracer program and the picture, resets the previous output
 * and gives the model a call-back that writes the final status text. Both save paths need an
 * output SVG and a picture path: saveSvg copies the tracer's file and saveSvgFromQt renders the
 * scene, and both write through vx::TargetSaveFile. The other methods pass observables and setters
 * straight through to the model.
 */
#include "modules/vectorizer/ControllerImageVectorizer.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "drawing/MatImage.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/UserDialogs.h"
#include "io/ApplicationIdentity.h"
#include "io/SvgWriter.h"
#include "modules/vectorizer/ModelImageVectorizer.h"
#include "modules/vectorizer/ViewImageVectorizer.h"
#include "drawing/SaveTarget.h"

// The pixmap item is made in the initializer list. The model, which supplies the scene, is made
// without a parent, so the destructor deletes it.
ControllerImageVectorizer::ControllerImageVectorizer(QObject *parent, const QString &appDir)
    : QObject(parent), m_pixmapItem(new QGraphicsPixmapItem)
{
    m_model = new ModelImageVectorizer(nullptr, appDir);
    m_scaleFactor = new ModelScaleFactor("ImageVectorizerModule");
    m_window = new ViewImageVectorizer(this);
    m_window->show();
    // The item sits in the model's scene from the start, so the scene the window shows is never
    // without it before a run.
    m_model->getGraphicsScene()->addItem(m_pixmapItem);
}

ControllerImageVectorizer::~ControllerImageVectorizer()
{
    // The scale factor goes first. The item is detached from the scene, then the model is deleted,
    // and the item last, since after removeItem this controller alone holds it.
    delete m_scaleFactor;
    // The item leaves the scene before the model's scene could delete it.
    if (QGraphicsScene *scene = m_pixmapItem->scene())
        scene->removeItem(m_pixmapItem);
    delete m_model;
    delete m_pixmapItem;
}

bool ControllerImageVectorizer::startVectorization()
{
    // A start while the model is running fails without touching the status text.
    if (m_model->isRunning())
        return false;
    // The run does not block the GUI thread, so the status bar shows this
    // without letting the event loop run here.
    m_model->setStatusText(tr("Vectorization of the image has been started. Please wait ..."));

    // The tracer must exist as an executable file; otherwise the user gets a dialog and the status
    // text says the same.
    const QFileInfo tracer(m_model->getTracerProgram());
    if (!tracer.isFile() || !tracer.isExecutable()) {
        UserDialogs::instance()->warning(m_window, tr("Convertion Failure"), tr("The conversion could not be started!"));
        m_model->setStatusText(tr("The conversion could not be started!"));
        return false;
    }
    if (m_model->getImagePath().isEmpty()) {
        m_model->setStatusText(tr("No image! Please select an image."));
        return false;
    }

    // With the output path cleared, hasSomethingToSave refuses until a new output is set, and the
    // old drawing leaves the scene.
    m_model->setOutputSvgPath(QString());
    m_model->clearGraphicsScene();
    // The model belongs to this controller: the call-back cannot outlive it.
    return m_model->vectorize([this](bool done) {
        // On failure the model's reason, when there is one, follows the message after a space; an
        // empty reason adds nothing.
        const QString reason = m_model->getFailureReason();
        m_model->setStatusText(done ? tr("The vectorization of the image is complete.")
                                    : tr("The vectorization of the image failed.") +
                                          (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
    });
}

bool ControllerImageVectorizer::isRunning() const { return m_model->isRunning(); }

bool ControllerImageVectorizer::browseImage()
{
    // The filter lists the patterns that vx::readablePicturePatterns returns.
    const QString path = UserDialogs::instance()->getOpenFileName(
        m_window, tr("Choose Images for Image Vectorizer"), m_model->getLastImagePath(),
        tr("Image Files") + " (" + vx::readablePicturePatterns() + ")");
    if (path.isEmpty())
        return false;
    m_model->setImagePath(path);
    // absolutePath gives the picture's folder, where the next dialog starts.
    m_model->setLastImagePath(QFileInfo(path).absolutePath());
    return true;
}

bool ControllerImageVectorizer::hasSomethingToSave()
{
    // Both an output SVG path and a picture path are needed. Otherwise the user is warned and
    // false is returned.
    if (!m_model->getOutputSvgPath().isEmpty() && !m_model->getImagePath().isEmpty())
        return true;
    UserDialogs::instance()->warning(m_window, tr("No Image"), tr("There is nothing to be saved!"));
    return false;
}

bool ControllerImageVectorizer::saveSvg()
{
    if (!hasSomethingToSave())
        return false;
    // Proposes the last save folder plus the picture's base name, which QFileInfo cuts at the
    // first dot: for beach.v2.jpg the proposal ends in /beach.
    const QString proposal = m_model->getLastSVGSavePath() + "/" + QFileInfo(m_model->getImagePath()).baseName();
    const QString target =
        UserDialogs::instance()->getSaveFileName(m_window, tr("Save SVG Image"), proposal, tr("Images (*.svg)"));
    if (target.isEmpty())
        return false;

    // The new file replaces an existing one only once it is complete, so a
    // failed save leaves the user's earlier file as it was.
    const QString source = m_model->getOutputSvgPath();
    bool saved = false;
    QFile input(source);
    // When target and source resolve to the same canonical path, nothing is copied, saved stays
    // false and the user is warned. A source that will not open fails the same way.
    if (QFileInfo(target).canonicalFilePath() != QFileInfo(source).canonicalFilePath() &&
        input.open(QIODevice::ReadOnly)) {
        vx::TargetSaveFile output(target);
        // All three steps must succeed: the open, a write of exactly input.size() bytes, and the
        // commit that puts the complete file in place.
        saved = output.open(QIODevice::WriteOnly) && output.write(input.readAll()) == input.size() && output.commit();
    }
    // The folder is remembered even when the save failed.
    m_model->setLastSVGSavePath(QFileInfo(target).absolutePath());
    if (!saved) {
        UserDialogs::instance()->warning(m_window, tr("Save SVG"), tr("The SVG could not be saved!"));
        return false;
    }
    UserDialogs::instance()->information(m_window, tr("Save SVG"), tr("SVG saved successfully!"));
    return true;
}

bool ControllerImageVectorizer::saveSvgFromQt()
{
    if (!hasSomethingToSave())
        return false;
    // Unlike saveSvg, the dialog proposes only the folder and no file name.
    const QString target = UserDialogs::instance()->getSaveFileName(m_window, tr("Save SVG Image"),
                                                                    m_model->getLastSVGSavePath(), tr("Images (*.svg)"));
    if (target.isEmpty())
        return false;

    QGraphicsScene *scene = m_model->getGraphicsScene();
    // The scene's size, cut to whole units, sets both the SVG size and a view box starting at 0,0.
    const int width = int(scene->width());
    const int height = int(scene->height());
    // Through a temporary file in the target folder: a failed write (a full
    // disk) leaves the earlier file whole and is reported.
    vx::TargetSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        UserDialogs::instance()->warning(m_window, tr("Save SVG"), tr("The SVG could not be saved!"));
        return false;
    }
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    // The generator writes both texts as they are: escape them.
    generator.setDescription((ApplicationIdentity::getApplicationNameAndYear() + " - " +
                              ApplicationIdentity::getVersion() + " - SVG-Export")
                                 .toHtmlEscaped());
    generator.setTitle(SvgWriter::titleFromPath(target).toHtmlEscaped());

    QPainter painter;
    // Each step depends on the one before: begin on the generator, render, end, then commit. saved
    // is false if any of them fails.
    bool saved = painter.begin(&generator);
    if (saved) {
        // Null source and target rectangles render the whole scene onto the whole device, keeping
        // its aspect ratio.
        scene->render(&painter, QRectF(), QRectF(), Qt::KeepAspectRatio);
        saved = painter.end() && file.commit();
    }
    // Only a failed attempt cancels the pending write; a committed file is left alone.
    if (!saved)
        file.cancelWriting();
    if (!saved) {
        UserDialogs::instance()->warning(m_window, tr("Save SVG"), tr("The SVG could not be saved!"));
        return false;
    }
    UserDialogs::instance()->information(m_window, tr("Save SVG"), tr("SVG saved successfully!"));
    return true;
}

ModelScaleFactor *ControllerImageVectorizer::getModelScaleFactor() const { return m_scaleFactor; }
ModelImageVectorizer *ControllerImageVectorizer::getModel() const { return m_model; }

// Each observable getter returns the model's observable unchanged.
rx::Observable<bool> ControllerImageVectorizer::getObservableColorMode() const { return m_model->getObservableColorMode(); }
rx::Observable<bool> ControllerImageVectorizer::getObservableHierarchicalClustering() const
{
    return m_model->getObservableHierarchicalClustering();
}
rx::Observable<int> ControllerImageVectorizer::getObservableFilterSpeckle() const
{
    return m_model->getObservableFilterSpeckle();
}
rx::Observable<int> ControllerImageVectorizer::getObservableColorPrecision() const
{
    return m_model->getObservableColorPrecision();
}
rx::Observable<int> ControllerImageVectorizer::getObservableGradientStep() const
{
    return m_model->getObservableGradientStep();
}
rx::Observable<int> ControllerImageVectorizer::getObservableMode() const { return m_model->getObservableMode(); }
rx::Observable<int> ControllerImageVectorizer::getObservableCornerThreshold() const
{
    return m_model->getObservableCornerThreshold();
}
rx::Observable<float> ControllerImageVectorizer::getObservableSegmentLength() const
{
    return m_model->getObservableSegmentLength();
}
rx::Observable<int> ControllerImageVectorizer::getObservableSpliceThreshold() const
{
    return m_model->getObservableSpliceThreshold();
}
rx::Observable<QString> ControllerImageVectorizer::getObservableImagePath() const
{
    return m_model->getObservableImagePath();
}
rx::Observable<QString> ControllerImageVectorizer::getObservableStatusText() const
{
    return m_model->getObservableStatusText();
}
rx::Observable<bool> ControllerImageVectorizer::getObservableRunning() const { return m_model->getObservableRunning(); }

// Each setter passes its value straight to the model without checks.
void ControllerImageVectorizer::setColorMode(bool color) { m_model->setColorMode(color); }
void ControllerImageVectorizer::setHierarchicalClustering(bool stacked) { m_model->setHierarchicalClustering(stacked); }
void ControllerImageVectorizer::setFilterSpeckle(int value) { m_model->setFilterSpeckle(value); }
void ControllerImageVectorizer::setColorPrecision(int value) { m_model->setColorPrecision(value); }
void ControllerImageVectorizer::setGradientStep(int value) { m_model->setGradientStep(value); }
void ControllerImageVectorizer::setMode(int value) { m_model->setMode(value); }
void ControllerImageVectorizer::setCornerThreshold(int value) { m_model->setCornerThreshold(value); }
void ControllerImageVectorizer::setSegmentLength(float value) { m_model->setSegmentLength(value); }
void ControllerImageVectorizer::setSpliceThreshold(int value) { m_model->setSpliceThreshold(value); }

void ControllerImageVectorizer::dragEnterEvent(QDragEnterEvent *) {}
void ControllerImageVectorizer::dropEvent(QDropEvent *) {}
void ControllerImageVectorizer::rightMouseClickReleaseEvent(QMouseEvent *, QPointF) {}
void ControllerImageVectorizer::redrawGraphicsScene() {}
// The window's graphics view shows the model's scene, the one that holds the pixmap item.
QGraphicsScene *ControllerImageVectorizer::getGraphicsScene() { return m_model->getGraphicsScene(); }
