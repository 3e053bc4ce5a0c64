/*
 * Builds the module window from its form, adds the graphics view of the controller's scene and
 * subscribes to two streams: messages go to the status bar, and each published picture map is
 * redrawn into the table. Table rows hold the result in column 0 and the full path in column 1.
 * Row changes ask the controller to show the path in column 1, and removal reads the path from
 * there as well. calibrate disables the list and run controls around the controller's run, which
 * returns only when the run ends, and closeRefusal keeps the window open meanwhile. Every other
 * user action is one controller call.
 */
#include "modules/calibration/ViewCameraCalibration.h"

#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidgetItem>

#include "modules/calibration/ControllerCameraCalibration.h"
#include "ui_ViewCameraCalibration.h"

namespace {
constexpr const char *kLayoutApplication = "Velorix-CameraCalibration";

// The pictures of a calibration share a long folder: each path cell shows
// one line shortened in the middle, so that its file name stays in view
// (wrapped or cut at the right, every row showed the same folder).
class PathCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // After the base class fills the option, wrapping is turned off so the cell keeps one line,
    // and the middle is elided, so a path like "long folder…/pic12.jpg" keeps its file name.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features &= ~QStyleOptionViewItem::WrapText;
        option->textElideMode = Qt::ElideMiddle;
    }
};
// Ordinary run messages stay in the status bar for 3 s, refusals for 10 s.
constexpr int kMessageMs = 3000;
constexpr int kRefusalMessageMs = 10000; // why a chosen picture is not shown
} // namespace

ViewCameraCalibration::ViewCameraCalibration(ControllerCameraCalibration *controller, QWidget *parent)
    : ViewModuleWindow(kLayoutApplication, parent), ui(std::make_unique<Ui::ViewCameraCalibration>()),
      m_controller(controller)
{
    // The window's icons live in a static library: registered before use
    // (again for each window, which Qt ignores).
    Q_INIT_RESOURCE(calibration);
    ui->setupUi(this);
    // Only the path column gets the delegate; the table owns it as its parent.
    ui->picsTableWidget->setItemDelegateForColumn(1, new PathCellDelegate(ui->picsTableWidget));
    setModuleTitle(tr("Camera Calibration"));

    restoreViewLayout();
    addGraphicsView(m_controller, m_controller->getModelScaleFactor(), "CameraCalibration", ui->verticalLayout,
                    ui->toolBar_view, ui->menuView, ui->toolBar_Scale_Factor);
    ui->menuView->addSeparator();
    ui->menuView->addAction(ui->dockWidgetCameraCalibration->toggleViewAction());
    fitToFirstSize();

    m_subscriptions << m_controller->getObservableMessage().subscribe(
        [this](const QString &message) { statusBar()->showMessage(message, kMessageMs); });
    showImagesOf(m_controller);
    // The behavior subject replays the current map on subscribing, so the table is already filled
    // when the constructor returns.
    m_subscriptions << m_controller->getObservableCalibrationPictures().subscribe(
        [this](const CalibrationPictureMap &pictures) { showCalibrationPictures(pictures); });
}

ViewCameraCalibration::~ViewCameraCalibration() = default;

QUrl ViewCameraCalibration::getOnlineInstructionUrl()
{
    return QUrl(QStringLiteral("https://velorix.app/documentation/documentation-home-page/modules/camera-calibration/"));
}

// Exact comparisons work because the model stores the markers as these same constants. Any other
// value prints with 6 significant digits, e.g. 0.123456789 as "0.123457".
QString ViewCameraCalibration::reprojectionErrorText(double value)
{
    if (value == ModelCameraCalibration::kNotCalibrated)
        return "-";
    if (value == ModelCameraCalibration::kPatternFound)
        return tr("passed");
    if (value == ModelCameraCalibration::kPatternNotFound)
        return tr("failed");
    return QString::number(value, 'g', 6);
}

void ViewCameraCalibration::showCalibrationPictures(const CalibrationPictureMap &pictures)
{
    // Signals stay on: emptying the table reports row -1, which clears a
    // picture that is no longer listed from the view.
    QTableWidget *table = ui->picsTableWidget;
    // Sorting is off while rows are filled: with it on, a row could be moved between its two
    // setItem calls and get a mixed-up path cell. Turning it back on sorts by the current header
    // column.
    table->setRowCount(0);
    table->setSortingEnabled(false);
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        auto *pathItem = new QTableWidgetItem(it.key());
        pathItem->setToolTip(it.key());
        auto *resultItem = new QTableWidgetItem(reprojectionErrorText(it.value()->reprojectionError));
        resultItem->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        const int row = table->rowCount();
        table->insertRow(row);
        // Column 1 must hold the path: removeSelectedPicture and the current-cell handler both
        // read it from there.
        table->setItem(row, 0, resultItem);
        table->setItem(row, 1, pathItem);
    }
    table->setSortingEnabled(true);
}

// An empty text lets the window close; any text refuses the close and gives the reason.
QString ViewCameraCalibration::closeRefusal() const
{
    // The run still uses the controller, the model and the worker.
    if (m_controller && m_controller->isRunning())
        return tr("Please wait until the calibration has finished.");
    return QString();
}

void ViewCameraCalibration::endModule() { deleteModule(m_controller, ui); }

// Each button and its menu action call the same controller method, so both routes keep the same
// running guard.
void ViewCameraCalibration::on_addPicsPushButton_pressed() { m_controller->chooseCalibrationPictures(); }
void ViewCameraCalibration::on_actionAdd_New_Images_triggered() { m_controller->chooseCalibrationPictures(); }
void ViewCameraCalibration::on_deleteChoosenPicPushButton_pressed() { removeSelectedPicture(); }
void ViewCameraCalibration::on_actionRemove_Selected_Image_triggered() { removeSelectedPicture(); }
void ViewCameraCalibration::on_deleteAllPicsPushButton_pressed() { m_controller->removeAllCalibrationPictures(); }
void ViewCameraCalibration::on_actionRemove_All_Images_triggered() { m_controller->removeAllCalibrationPictures(); }
void ViewCameraCalibration::on_calibratePushButton_pressed() { calibrate(); }
void ViewCameraCalibration::on_action_Create_Calibration_File_triggered() { calibrate(); }
void ViewCameraCalibration::on_actionChessboard_as_PDF_triggered() { m_controller->openChessboardPattern(); }

void ViewCameraCalibration::removeSelectedPicture()
{
    // Any selected cell identifies a row; only the row of the first selected item is removed, even
    // when several are selected.
    const QList<QTableWidgetItem *> selected = ui->picsTableWidget->selectedItems();
    if (selected.isEmpty())
        return;
    // The path cell of the selected row.
    const QTableWidgetItem *pathItem = ui->picsTableWidget->item(selected.first()->row(), 1);
    if (pathItem)
        m_controller->removeCalibrationPicture(pathItem->text());
}

void ViewCameraCalibration::calibrate()
{
    if (m_controller->isRunning())
        return;
    // The controls are disabled before the call because the run pumps events and their shortcuts
    // would otherwise still reach the window.
    setRunControlsEnabled(false);
    m_controller->createCalibrationFile();
    setRunControlsEnabled(true);
    // After the run the scene is emptied, whatever row is still current; the picture comes back
    // only when the current row changes.
    m_controller->setImage(cv::Mat());
}

void ViewCameraCalibration::setRunControlsEnabled(bool enabled)
{
    // The pattern and online instruction actions stay enabled during a run; neither touches the
    // list or starts a run.
    for (QWidget *button : {ui->addPicsPushButton, ui->calibratePushButton, ui->deleteAllPicsPushButton,
                            ui->deleteChoosenPicPushButton})
        button->setEnabled(enabled);
    // Their shortcuts reach the window inside the run's pauses as well.
    for (QAction *action : {ui->actionAdd_New_Images, ui->actionRemove_Selected_Image, ui->actionRemove_All_Images,
                            ui->action_Create_Calibration_File})
        action->setEnabled(enabled);
}

void ViewCameraCalibration::on_picsTableWidget_currentCellChanged(int currentRow, int, int, int)
{
    // Row -1 arrives when showCalibrationPictures empties the table, so the picture in view is
    // cleared with it.
    if (currentRow == -1) {
        m_controller->setImage(cv::Mat());
        return;
    }
    // item returns null for a row whose path cell is not set, and then nothing is shown.
    if (const QTableWidgetItem *pathItem = ui->picsTableWidget->item(currentRow, 1)) {
        // The controller returns an empty text on success; otherwise the path and the reason stay
        // in the status bar for 10 s.
        const QString why = m_controller->selectCalibrationPicture(pathItem->text());
        if (!why.isEmpty())
            statusBar()->showMessage(pathItem->text() + ": " + why, kRefusalMessageMs);
    }
}

void ViewCameraCalibration::on_actionOnline_Instruction_triggered()
{
    // The address comes from the static getOnlineInstructionUrl, so it can be used without a
    // window.
    openOnlineInstruction(getOnlineInstructionUrl());
}
