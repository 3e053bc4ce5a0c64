/*
 * Shows the controller's images in a ViewGraphicsViewVX inside a main window, with the view's
 * actions on both the toolbar and the View menu. Each image from the controller's observable is
 * passed back to controller->showImage, and the first non-empty one also zooms the view to fit.
 * The window layout is restored while the window is built and saved when it is destroyed. The
 * window owns the graphics view and the controller and deletes both.
 */
#include "modules/markers/ViewImagePreviewer.h"

#include <QSignalBlocker>

#include "settings/AppSettings.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "io/ModuleWindowLayout.h"
#include "modules/markers/ControllerImagePreviewer.h"
#include "ui_ViewImagePreviewer.h"

namespace {
constexpr const char *kLayoutApplication = "Velorix-ImagePreviewer";
}

ViewImagePreviewer::ViewImagePreviewer(ControllerImagePreviewer *controller, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::ViewImagePreviewer), controller(controller)
{
    // Without this flag the title bar offers no close button.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    setWindowTitle(QString(vx::kApplication) + " - " + tr("Camera View"));
    graphicsView = new ViewGraphicsViewVX(controller, controller->getModelScaleFactor(), "ImagePreviewWindow", true,
                                          true, true, true, nullptr);
    restoreSavedViewLayout();
    ui->horizontalLayout->addWidget(graphicsView);
    const QList<QAction *> actions = graphicsView->getActions();
    ui->toolBar_view->addActions(actions);
    ui->menu_View->addActions(actions);
    {
        // The blocker silences the status bar's signals while it is hidden, and releases them at
        // the end of this block.
        const QSignalBlocker blocker(ui->statusbar);
        ui->statusbar->hide();
    }
    subscriptions << controller->getObservableImage().subscribe([this](const cv::Mat &image) {
        this->controller->showImage(image);
        // An empty image leaves isFirstImage set, so the fit waits for the first picture that has
        // content.
        if (isFirstImage && !image.empty()) {
            graphicsView->zoomToFit();
            isFirstImage = false;
        }
    });
}

ViewImagePreviewer::~ViewImagePreviewer()
{
    // The layout is saved while the window and its children still exist.
    saveViewLayout();
    // The callback uses controller and graphicsView, so it is unsubscribed before either is
    // deleted; a late image would otherwise reach freed objects.
    for (const auto &subscription : subscriptions)
        subscription.unsubscribe();
    subscriptions.clear();
    delete graphicsView;
    graphicsView = nullptr;
    delete controller;
    controller = nullptr;
    delete ui;
}

void ViewImagePreviewer::restoreSavedViewLayout() { vx::restoreModuleWindowLayout(this, kLayoutApplication); }
void ViewImagePreviewer::saveViewLayout() { vx::saveModuleWindowLayout(this, kLayoutApplication); }
