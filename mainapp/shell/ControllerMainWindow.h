#pragma once
// Controller of the main window: builds and shows it maximised, restores the
// pipeline's layer choice and shows What's New once per version. Builds the
// Theme and Language menus from the files beside the executable and applies
// the choices, serves the main graphics view (drops of one picture, the
// drawing editor's context menu, redraws, the scene) and opens About, the
// options and the modules. Uses the pipeline controller, owns neither it nor
// the model; deletes a window still alive when it is deleted itself, so the
// window never outlives the pipeline.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "drawing/ControllerGraphicsViewVX.h"
#include "rx/Rx.h"

class ControllerPipeline;
class ModelPipeline;
class QAction;
class QActionGroup;
class QMenu;
class ViewMainWindow;

class ControllerMainWindow : public QObject, public ControllerGraphicsViewVX {
    Q_OBJECT
public:
    explicit ControllerMainWindow(ControllerPipeline *pipeline);
    ~ControllerMainWindow() override;

    ControllerPipeline *getControllerPipeline() const;
    ModelPipeline *getModelPipeline() const;
    // Null once the window was closed and deleted.
    ViewMainWindow *getMainWindow() const;
    // Absolute path of the theme in force; empty for "Default".
    QString getThemePath() const;

    // Called by the window while it is built, the language entries first.
    QList<QAction *> buildLanguageMenu();
    QMenu *buildThemeMenu();

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void rightMouseClickReleaseEvent(QMouseEvent *event, QPointF scenePos) override;
    void redrawGraphicsScene() override;
    QGraphicsScene *getGraphicsScene() override;

    void reloadInputImage();
    void openAbout();
    void openArucoMarkerImageStitching();
    void openCameraCalibration();
    void openImageStitching();
    void openImageVectorizer();
    void openOptions();

    // Whether a drag carrying these URLs may be dropped: exactly one local
    // JPEG, BMP or PNG file.
    static bool isAcceptedImageDrag(const QList<QUrl> &urls);

private slots:
    void onThemeActionTriggered(bool checked);
    void slotLanguageChanged(QAction *action);

private:
    void showWhatsNewWhenNew();

    QPointer<ViewMainWindow> m_mainWindow;
    rx::Subscription m_inputErrors; // a picture that could not be opened is shown, not dropped
    ControllerPipeline *m_pipeline;
    QActionGroup *m_languageGroup = nullptr;
    QString m_languageCode;
    QString m_themePath;
};
