#pragma once
// One image vectorizer module: creates and owns its model and its scale
// factor ("ImageVectorizerModule"), creates and shows its window (which
// owns itself and deletes this controller when closed), runs the tracer
// with its checks and status texts, chooses the picture and saves the
// result. For the window's graphics view it hands out the model's scene and
// ignores drags, drops, right clicks and redraw requests. Reaches the user
// only through UserDialogs; knows the window only to parent its dialogs.

#include <QObject>
#include <QString>

#include "drawing/ControllerGraphicsViewVX.h"
#include "rx/Rx.h"

class ModelImageVectorizer;
class ModelScaleFactor;
class QGraphicsPixmapItem;
class ViewImageVectorizer;

class ControllerImageVectorizer : public QObject, public ControllerGraphicsViewVX {
    Q_OBJECT
public:
    // appDir: folder holding helpers/itv (empty: the program's own folder).
    explicit ControllerImageVectorizer(QObject *parent = nullptr, const QString &appDir = QString());
    ~ControllerImageVectorizer() override;

    // Starts one tracer run after its checks and returns at once; true when
    // the run started. The status text tells when it has ended. Nothing
    // happens while a run is going.
    bool startVectorization();
    bool isRunning() const;
    // True when a picture was chosen.
    bool browseImage();
    // Copies the tracer's SVG to a file the user names; true when saved.
    bool saveSvg();
    // Renders the scene into an SVG file the user names; true when written.
    bool saveSvgFromQt();

    ModelScaleFactor *getModelScaleFactor() const;
    ModelImageVectorizer *getModel() const;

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

    void setColorMode(bool color);
    void setHierarchicalClustering(bool stacked);
    void setFilterSpeckle(int value);
    void setColorPrecision(int value);
    void setGradientStep(int value);
    void setMode(int value);
    void setCornerThreshold(int value);
    void setSegmentLength(float value);
    void setSpliceThreshold(int value);

    // ControllerGraphicsViewVX: this module takes no drops and no clicks.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void rightMouseClickReleaseEvent(QMouseEvent *event, QPointF scenePos) override;
    void redrawGraphicsScene() override;
    QGraphicsScene *getGraphicsScene() override;

private:
    bool hasSomethingToSave();

    ModelImageVectorizer *m_model = nullptr;
    ModelScaleFactor *m_scaleFactor = nullptr;
    ViewImageVectorizer *m_window = nullptr;
    // An empty picture item the scene holds until the first run clears it.
    QGraphicsPixmapItem *m_pixmapItem = nullptr;
};
