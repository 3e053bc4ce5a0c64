/*
 * Builds the window in a fixed order: the form first, then the tool bar input choice, the docks,
 * the saved layout, the graphics view and the progress bar. It subscribes to the controller only
 * once every widget exists. Closing asks the controller first. If the controller agrees, the
 * window saves its layout, tears down its subscriptions, view and form, returns the controller and
 * schedules its own deletion, which leaves the destructor little to do.
 */
#include "modules/markers/ViewArucoMarkerIS.h"

// The window: its making (the form, the input selection in the tool bar,
// the tabbed docks, the graphics view and the progress bar), the layout
// kept and restored, the online instructions, messages, and the close that
// hands the controller back.

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>

#include "options/QuietUpdate.h"
#include "drawing/UserDialogs.h"
#include "io/ModuleWindowLayout.h"
#include "modules/markers/ControllerArucoMarkerIS.h"
#include "modules/portal/GrblStatusColors.h"
#include "ui_ViewArucoMarkerIS.h"

namespace {
constexpr const char *kLayoutApplication = "Velorix-AMIS";
} // namespace

ViewArucoMarkerIS::ViewArucoMarkerIS(ControllerArucoMarkerIS *controller, QWidget *parent)
    : ViewModuleWindow(kLayoutApplication, parent), controller(controller)
{
    // The window's icons live in a static library: registered before use
    // (again for each window, which Qt ignores).
    Q_INIT_RESOURCE(markers);
    statusNames << tr("Unknown") << tr("Idle") << tr("Alarm") << tr("Run") << tr("Home") << tr("Hold") << tr("Hold")
                << tr("Queue") << tr("Check") << tr("Door") << tr("Jog");
    statusBackgroundColors = vx::grblStatusBackgroundColors();
    statusTextColors = vx::grblStatusTextColors();

    ui = new Ui::ViewArucoMarkerIS;
    ui->setupUi(this);
    setModuleTitle(tr("Image Stitching with Position Markers"));

    labelInputSelection = new QLabel(tr("Input Selection:"));
    comboBoxInputSelection = new QComboBox();
    comboBoxInputSelection->setObjectName("comboBoxInputSelection");
    // As wide as its longest entry: cut entries cannot be told apart.
    comboBoxInputSelection->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Connected while the box is still empty. Adding the first item moves the index from -1 to 0
    // and emits this signal, so the item filling further down must not let that signal through.
    connect(comboBoxInputSelection, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ViewArucoMarkerIS::comboBoxInputSelectionOption_currentIndexChanged);
    // Both widgets go before the same action, label first, so they sit side by side ahead of Open
    // video.
    ui->toolBar_aruco_marker_image_stitching->insertWidget(ui->actionOpen_video, labelInputSelection);
    ui->toolBar_aruco_marker_image_stitching->insertWidget(ui->actionOpen_video, comboBoxInputSelection);

    tabifyDockWidget(ui->dockWidget_general_options, ui->dockWidget_controller_asp_ao);
    // Chaining the three docks makes one tab group; raise then shows general options as the front
    // tab.
    tabifyDockWidget(ui->dockWidget_controller_asp_ao, ui->dockWidget_generate_and_export);
    ui->dockWidget_general_options->raise();
    setTabPosition(Qt::LeftDockWidgetArea, QTabWidget::East);
    vx::keepDockTabTitlesWhole(this);

    // The form's own arrangement, for "Restore View Layout".
    rememberFormLayout();
    lastIterationCount = controller->getAutomatedPortalIterationCount();
    restoreViewLayout();

    addGraphicsView(controller, controller->getModelScaleFactor(), "ArucoMarkerImageStitchingWindow",
                    ui->horizontalLayout, ui->toolBar_view, ui->menuView, ui->toolBar_scale_factor);
    progressBar = addProgressBar("progressBarArucoMarkerIS");

    ui->actionShow_Automatic_Area_Scan_Portal_Window->setVisible(false);
    ui->pushButton_generate_gcode->hide();
    ui->actionReset_Zero->setVisible(false);
    ui->groupBox_controller_asp_ao_input_file->hide();
    ui->checkBox_remove_template_details->hide();

    const QList<QString> names = controller->getInputSelectionNames();
    // Both boxes get the same list, so an index means the same input in each.
    vx::quietly(ui->comboBox_input_option, [&names](QComboBox *box) { box->addItems(names); });
    vx::quietly(comboBoxInputSelection, [&names](QComboBox *box) { box->addItems(names); });
    fitToFirstSize();

    // Called last, so the subscriptions find every widget already built.
    subscribe();
}

ViewArucoMarkerIS::~ViewArucoMarkerIS()
{
    // Subscriptions end before the view and form they update are freed.
    unsubscribeAll();
    deleteGraphicsView();
    delete ui;
}

QUrl ViewArucoMarkerIS::getOnlineInstructionUrl()
{
    return QUrl(QStringLiteral("https://velorix.app/help/marker-stitching"));
}

void ViewArucoMarkerIS::showStatusMessage(const QString &text, int timeoutMs)
{
    statusBar()->showMessage(text, timeoutMs);
}

void ViewArucoMarkerIS::showInformation(const QString &title, const QString &text)
{
    UserDialogs::instance()->information(this, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void ViewArucoMarkerIS::closeEvent(QCloseEvent *event)
{
    // Reached again after a completed close, when controller and ui are null: accept without
    // asking twice.
    if (!controller || !ui) {
        event->accept();
        return;
    }
    bool stopped = false;
    // A refusal keeps the window open. stopped is filled by the controller and handed on to
    // releaseAfterClose.
    if (!controller->closeViewRequest(stopped, !isEndingWithProgram())) {
        event->ignore();
        return;
    }
    markModuleEnded();
    saveViewLayout();
    for (QWidget *widget :
         {static_cast<QWidget *>(ui->dockWidget_general_options), static_cast<QWidget *>(ui->dockWidget_controller_asp_ao),
          static_cast<QWidget *>(ui->dockWidget_generate_and_export),
          static_cast<QWidget *>(ui->toolBar_aruco_marker_image_stitching), static_cast<QWidget *>(ui->toolBar_view),
          static_cast<QWidget *>(ui->toolBar_scale_factor),
          static_cast<QWidget *>(ui->toolBar_controller_asp_ao_actions)})
        vx::quietly(widget, [](QWidget *w) { w->close(); });
    unsubscribeAll();
    deleteGraphicsView();
    // No slot may run on the freed form.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
    ControllerArucoMarkerIS *owner = controller;
    // Cleared before the hand-back, so any close arriving during releaseAfterClose meets the guard
    // above.
    controller = nullptr;
    owner->releaseAfterClose(stopped);
    delete ui;
    // Nulled so that the destructor's later delete ui does nothing.
    ui = nullptr;
    event->accept();
    // Destruction waits for the event loop, after this handler has returned.
    deleteLater();
}

void ViewArucoMarkerIS::on_actionOnline_Instruction_triggered()
{
    progressBar->hide();
    openOnlineInstruction(getOnlineInstructionUrl(), &ControllerArucoMarkerIS::openUrl);
}

void ViewArucoMarkerIS::on_actionRestore_View_Layout_triggered()
{
    restoreFormLayout();
    // Setting the current option again makes its subscribers reapply their input-dependent view
    // state on top of the restored form.
    controller->setImageStitchingInputOption(controller->getImageStitchingInputOption());
}
