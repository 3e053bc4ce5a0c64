/*
 * Runs the stitching window's side of the module. The constructor builds the form, the graphics
 * view and the progress bar, then mirrors the controller's observables into the widgets, and each
 * widget signal becomes one controller call. Updates coming from the model go through vx::quietly.
 * The picture list shows each file's name and keeps its absolute path in Qt::UserRole, which the
 * selection helpers and the click handler read back. runImageStitching starts a run synchronously,
 * disables the run controls around the controller's call and then reports the returned text in a
 * dialog, while closeRefusal keeps the window open as long as the controller reports a run.
 */
#include "modules/stitching/ViewImageStitching.h"

#include <QDebug>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QProgressBar>
#include <opencv2/imgcodecs.hpp>

#include "drawing/PictureReader.h"
#include "drawing/SaveTarget.h"
#include "drawing/UserDialogs.h"
#include "modules/stitching/ControllerImageStitching.h"
#include "modules/stitching/ModelImageStitching.h"
#include "ui_ViewImageStitching.h"
#include "options/QuietUpdate.h"

namespace {
// Passed to ViewModuleWindow as the name under which this window's layout is kept.
constexpr const char *kLayoutApplication = "Velorix-ImageStitching";
// A clicked picture's path, and longer when it says why it is not shown.
constexpr int kPathMessageMs = 3000;
constexpr int kRefusalMessageMs = 10000;

// Copies the list back to front: [a, b, c] gives [c, b, a]. The down and to-top moves hand the
// selection to the controller in this order.
QStringList reversed(const QStringList &list)
{
    QStringList out;
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        out << *it;
    return out;
}
} // namespace

ViewImageStitching::ViewImageStitching(ControllerImageStitching *controller, QWidget *parent)
    : ViewModuleWindow(kLayoutApplication, parent), ui(std::make_unique<Ui::ViewImageStitching>()),
      m_controller(controller)
{
    // The window's icons live in a static library: registered before use
    // (again for each window, which Qt ignores).
    Q_INIT_RESOURCE(stitching);
    // Only an unnamed window gets this object name; a name already set is kept.
    if (objectName().isEmpty())
        setObjectName("ViewImageStitching");
    ui->setupUi(this);
    setModuleTitle(tr("Image Stitching with an Overview Image"));

    restoreViewLayout();
    addGraphicsView(m_controller, m_controller->getModelScaleFactor(), "ImageStitchingWindow", ui->horizontalLayout,
                    ui->toolBar_view, ui->menuView, ui->toolBar_Scale_Factor);
    m_progressBar = addProgressBar("progressBarImageStitching");

    fitToFirstSize();
    // The subscriptions come after the form and the progress bar exist, since their handlers write
    // to both.
    subscribeToController();
}

ViewImageStitching::~ViewImageStitching() = default;

void ViewImageStitching::subscribeToController()
{
    // Each new list clears the shown picture with an empty Mat and rebuilds the widget from
    // scratch, so a selection does not survive a change of the list.
    m_subscriptions << m_controller->getObservableImageList().subscribe([this](const QStringList &paths) {
        m_controller->setImage(cv::Mat());
        vx::quietly(ui->listWidget_imageList, [&paths](QListWidget *list) {
            list->clear();
            for (const QString &path : paths) {
                // The list becomes the item's parent and owner. Only the file name is shown; the
                // absolute path goes into Qt::UserRole for selectedPaths and the click handler.
                auto *item = new QListWidgetItem(QFileInfo(path).fileName(), list);
                item->setData(Qt::UserRole, QFileInfo(path).absoluteFilePath());
            }
        });
    });
    m_subscriptions << m_controller->getObservableProgressMessage().subscribe(
        [this](const QString &message) { m_progressBar->setFormat("    " + message); });
    m_subscriptions << m_controller->getObservableProgress().subscribe(
        [this](const int &value) { m_progressBar->setValue(value); });
    // Builds one subscriber per check box, which sets the model's value on that box through
    // vx::quietly.
    const auto showCheck = [](QCheckBox *box) {
        return [box](const bool &checked) { vx::quietly(box, [checked](QCheckBox *b) { b->setChecked(checked); }); };
    };
    m_subscriptions << m_controller->getObservableSaveHPResult().subscribe(showCheck(ui->checkBox_save_hp_result));
    m_subscriptions << m_controller->getObservableSaveLPResult().subscribe(showCheck(ui->checkBox_save_lp_result));
    m_subscriptions << m_controller->getObservableSaveMatchingResults().subscribe(
        showCheck(ui->checkBox_save_matching_results));
    m_subscriptions << m_controller->getObservableSaveLog().subscribe(showCheck(ui->checkBox_save_logs));
    m_subscriptions << m_controller->getObservableSaveSettings().subscribe(showCheck(ui->checkBox_save_settings));
    // A true value checks the first radio button, whose slot sets multi-band blending on. The HP
    // and LP save boxes can be used only while it is true.
    m_subscriptions << m_controller->getObservableWithMultiBandBlending().subscribe([this](const bool &twoBands) {
        vx::quietly(twoBands ? ui->radioButton_multi_band_blending_one : ui->radioButton_multi_band_blending_two,
                [](QRadioButton *b) { b->setChecked(true); });
        ui->checkBox_save_hp_result->setEnabled(twoBands);
        ui->checkBox_save_lp_result->setEnabled(twoBands);
    });
    m_subscriptions << m_controller->getObservableMaxFeatureDistanceInPx().subscribe([this](const double &value) {
        vx::quietly(ui->doubleSpinBox_maxFeatureDistanceInPx, [value](QDoubleSpinBox *b) { b->setValue(value); });
    });
    showImagesOf(m_controller);
}

QString ViewImageStitching::closeRefusal() const
{
    // The run still uses the controller and the model: they must outlive it.
    if (m_controller && m_controller->isRunning())
        return tr("Please wait until the image stitching has finished.");
    return QString();
}

void ViewImageStitching::endModule() { deleteModule(m_controller, ui); }

// Only .jpg and .jpeg files are offered. Cancelling returns an empty list, which leaves both the
// list and the remembered folder as they were.
void ViewImageStitching::addImages()
{
    const QStringList paths = UserDialogs::instance()->getOpenFileNames(
        this, tr("Choose Images for Image Stitching"), m_controller->getLastImagePath(), tr("Images (*.jpg *.jpeg)"));
    if (paths.isEmpty())
        return;
    m_controller->addImages(paths);
    // The next dialog opens in the folder of the last file chosen.
    m_controller->setLastImagePath(QFileInfo(paths.last()).path());
}

QStringList ViewImageStitching::selectedPaths() const
{
    QStringList paths;
    for (const QListWidgetItem *item : ui->listWidget_imageList->selectedItems())
        paths << item->data(Qt::UserRole).toString();
    return paths;
}

bool ViewImageStitching::hasSelection(const QString &warningText)
{
    if (!ui->listWidget_imageList->selectedItems().isEmpty())
        return true;
    UserDialogs::instance()->warning(this, tr("Warning"), warningText, QMessageBox::Ok, QMessageBox::NoButton);
    return false;
}

void ViewImageStitching::removeSelectedImages()
{
    if (hasSelection(tr("Please select the item you want to remove")))
        m_controller->removeSelectedImages(selectedPaths());
}

// Each menu action and its button share one handler, so both behave the same.
void ViewImageStitching::on_actionAdd_New_Images_triggered() { addImages(); }
void ViewImageStitching::on_pushButton_add_images_clicked() { addImages(); }
void ViewImageStitching::on_actionRemove_Selected_Image_triggered() { removeSelectedImages(); }
void ViewImageStitching::on_pushButton_remove_clicked() { removeSelectedImages(); }
void ViewImageStitching::on_actionRemove_All_Images_triggered() { m_controller->removeAllImages(); }
void ViewImageStitching::on_pushButton_remove_all_clicked() { m_controller->removeAllImages(); }

void ViewImageStitching::on_pushButton_up_clicked()
{
    if (hasSelection(tr("Please select the item you want to push up")))
        m_controller->pushUp(selectedPaths());
}

void ViewImageStitching::on_pushButton_down_clicked()
{
    // Down gets the selection reversed, so [a, b] arrives as [b, a]. Up gets it in selectedItems
    // order.
    if (hasSelection(tr("Please select the item you want to push down")))
        m_controller->pushDown(reversed(selectedPaths()));
}

void ViewImageStitching::on_pushButton_to_top_clicked()
{
    // To-top also gets the reversed selection; to-bottom gets it unreversed.
    if (hasSelection(tr("Please select the item you want to push top")))
        m_controller->pushToTop(reversed(selectedPaths()));
}

void ViewImageStitching::on_pushButton_to_bottom_clicked()
{
    if (hasSelection(tr("Please select the item you want to push bottom")))
        m_controller->pushToBottom(selectedPaths());
}

void ViewImageStitching::on_listWidget_imageList_itemClicked(QListWidgetItem *item)
{
    // This is the absolute path stored when the list was built, not the displayed name.
    const QString path = item->data(Qt::UserRole).toString();
    // The run's reader: what the run refuses is not shown either, and the
    // status bar says why.
    QString why;
    // IMREAD_UNCHANGED keeps the file's own channel count, including an alpha channel, and the log
    // line below reports that count.
    const cv::Mat image = vx::readPicture(path, cv::IMREAD_UNCHANGED, &why);
    qInfo() << "Channels :" << image.channels();
    // The result goes to the controller whether or not why was set; only the status bar tells the
    // two cases apart.
    m_controller->setImage(image);
    if (why.isEmpty())
        statusBar()->showMessage(path, kPathMessageMs);
    else
        statusBar()->showMessage(path + ": " + why, kRefusalMessageMs);
}

void ViewImageStitching::on_actionStart_Image_Stitching_triggered() { runImageStitching(); }
void ViewImageStitching::on_pushButton_stitch_images_clicked() { runImageStitching(); }

void ViewImageStitching::runImageStitching()
{
    // A run never starts inside another (its events reach this slot too).
    if (!m_controller || m_controller->isRunning())
        return;
    // A run needs at least two pictures. The count comes from the widget, which mirrors the
    // model's list.
    if (ui->listWidget_imageList->count() < 2) {
        UserDialogs::instance()->warning(this, tr("No Images"), tr("Please select some images!"), QMessageBox::Ok,
                                         QMessageBox::NoButton);
        return;
    }
    const QString fileName = UserDialogs::instance()->getSaveFileName(this, tr("Save Stitched Image"),
                                                                      m_controller->getResultPath(),
                                                                      tr("Images (*.jpg)"));
    // Cancelling the save dialog ends here, before the bar is shown or any control is disabled.
    if (fileName.isEmpty())
        return;

    // The run lets events through, so the controls stay disabled until it returns. They are
    // enabled again before any result dialog opens.
    m_progressBar->show();
    setRunControlsEnabled(false);
    m_controller->setResultPathAndName(fileName);
    // The chosen file's folder is what the next save dialog proposes.
    m_controller->setResultPath(QFileInfo(fileName).path());
    // Returns only once the run has ended, with kSuccessful, a text naming what went wrong, or an
    // empty string.
    const QString result = m_controller->startImageStitching();
    setRunControlsEnabled(true);

    // Four outcomes are told apart: an empty text, success, a written result with other files
    // missing (resultImageWritten), and failure with the controller's text.
    if (result.isEmpty())
        UserDialogs::instance()->warning(this, tr("Fail"), tr("Failed to stitch images processString Not Found!"),
                                         QMessageBox::Ok, QMessageBox::NoButton);
    else if (result == ModelImageStitching::kSuccessful)
        UserDialogs::instance()->information(this, tr("Successful"), tr("Image Stitching Successful"),
                                             QMessageBox::Ok, QMessageBox::NoButton);
    else if (m_controller->resultImageWritten()) // the text names each file that is missing
        UserDialogs::instance()->warning(this, tr("Stitched Image Written, Some Files Missing"), result,
                                         QMessageBox::Ok, QMessageBox::NoButton);
    else
        UserDialogs::instance()->warning(this, tr("Image Stitching Failed"), result, QMessageBox::Ok,
                                         QMessageBox::NoButton);
    m_progressBar->hide();
}

void ViewImageStitching::setRunControlsEnabled(bool enabled)
{
    // The casts give the braced list a single element type, QWidget*, so the range-for can deduce
    // it as an initializer_list.
    for (QWidget *widget :
         {static_cast<QWidget *>(ui->pushButton_stitch_images), static_cast<QWidget *>(ui->pushButton_remove_all),
          static_cast<QWidget *>(ui->pushButton_add_images), static_cast<QWidget *>(ui->pushButton_remove),
          static_cast<QWidget *>(ui->pushButton_up), static_cast<QWidget *>(ui->pushButton_down),
          static_cast<QWidget *>(ui->pushButton_to_top), static_cast<QWidget *>(ui->pushButton_to_bottom),
          static_cast<QWidget *>(ui->dockWidget_settings_area), static_cast<QWidget *>(ui->toolBar_image_stitching),
          static_cast<QWidget *>(ui->toolBar_settings), static_cast<QWidget *>(ui->toolBar_view),
          static_cast<QWidget *>(ui->menubar)})
        widget->setEnabled(enabled);
}

// Only Qt::Checked counts as true; a partially checked state is passed on as false.
void ViewImageStitching::on_checkBox_save_hp_result_stateChanged(int state)
{
    m_controller->setSaveHPResult(state == Qt::Checked);
}
void ViewImageStitching::on_checkBox_save_lp_result_stateChanged(int state)
{
    m_controller->setSaveLPResult(state == Qt::Checked);
}
void ViewImageStitching::on_checkBox_save_matching_results_stateChanged(int state)
{
    m_controller->setSaveMatchingResults(state == Qt::Checked);
}
void ViewImageStitching::on_checkBox_save_logs_stateChanged(int state) { m_controller->setSaveLog(state == Qt::Checked); }
void ViewImageStitching::on_checkBox_save_settings_stateChanged(int state)
{
    m_controller->setSaveSettings(state == Qt::Checked);
}
// The first radio button turns multi-band blending on, the second turns it off.
void ViewImageStitching::on_radioButton_multi_band_blending_one_clicked() { m_controller->setWithMultiBandBlending(true); }
void ViewImageStitching::on_radioButton_multi_band_blending_two_clicked()
{
    m_controller->setWithMultiBandBlending(false);
}
void ViewImageStitching::on_doubleSpinBox_maxFeatureDistanceInPx_valueChanged(double value)
{
    m_controller->setMaxFeatureDistanceInPx(value);
}

void ViewImageStitching::on_actionSave_triggered()
{
    const QString path = UserDialogs::instance()->getSaveFileName(this, tr("Save Settings File"),
                                                                  m_controller->getLastSaveSettingsPath(),
                                                                  tr("Files (*.ini)"));
    if (path.isEmpty())
        return;
    QString reason;
    // On failure the controller fills reason, and writeFailureText combines it with the path for
    // the warning.
    if (!m_controller->saveSettingsFile(path, &reason))
        UserDialogs::instance()->warning(this, tr("Save Settings File"), vx::writeFailureText(path, reason),
                                         QMessageBox::Ok, QMessageBox::NoButton);
    // The folder is remembered even when writing failed.
    m_controller->setLastSaveSettingsPath(QFileInfo(path).path());
}

void ViewImageStitching::on_actionLoad_triggered()
{
    const QString path = UserDialogs::instance()->getOpenFileName(this, tr("Load Settings File"),
                                                                  m_controller->getLastLoadSettingsPath(),
                                                                  tr("Files (*.ini)"));
    if (path.isEmpty())
        return;
    // Nothing is reported here; any problem with the file is the controller's to handle.
    m_controller->loadSettingsFile(path);
    m_controller->setLastLoadSettingsPath(QFileInfo(path).path());
}

void ViewImageStitching::on_actionRestore_Default_triggered() { m_controller->restoreDefaultSettings(); }

QUrl ViewImageStitching::getOnlineInstructionUrl()
{
    return QUrl(QStringLiteral("https://velorix.app/help/image-stitching"));
}

void ViewImageStitching::on_actionOnline_Instruction_triggered() { openOnlineInstruction(getOnlineInstructionUrl()); }
