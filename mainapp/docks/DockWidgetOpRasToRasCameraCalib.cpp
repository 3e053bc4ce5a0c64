/*
 * Ties the lens undistortion operator to its dock: On/Off, the calibration file path shown in a
 * line edit, and Browse and Delete buttons that set or clear that path on the operator. Three flag
 * observables raise modal warnings. Two of them also drop the file, but only through a queued
 * call, so the drop runs after the current publication has returned. Subscriptions end in the
 * destructor, before the form is deleted.
 */
#include "docks/DockWidgetOpRasToRasCameraCalib.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>

#include "drawing/UserDialogs.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "ui_DockWidgetOpRasToRasCameraCalib.h"

DockWidgetOpRasToRasCameraCalib::DockWidgetOpRasToRasCameraCalib(OpRasToRasCameraCalib *op)
    : ViewMyDockWidget(), ui(new Ui::DockWidgetOpRasToRasCameraCalib), m_op(op)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    m_subscriptions << m_op->getObservableActive().subscribe([this](const bool &active) {
        vxdock::showBlocked(ui->cameraSettingsGroupBox, [&](QGroupBox *b) { b->setChecked(active); });
    });
    m_subscriptions << m_op->getObservableCalibrationFilePath().subscribe([this](const QString &path) {
        vxdock::showBlocked(ui->cameraCalibrationLineEdit, [&](QLineEdit *e) { e->setText(path); });
    });
    // The flags arrive while the operator runs; the warnings are modal there.
    m_subscriptions << m_op->getObservableCalibrationFileExists().subscribe([this](const bool &exists) {
        // The missing-file warning appears only while the group box is checked. The path is read
        // from the operator when the flag arrives, and that same path is the one cleared later.
        if (exists || !ui->cameraSettingsGroupBox->isChecked())
            return;
        const QString path = m_op->getCalibrationFilePath();
        UserDialogs::instance()->warning(nullptr, tr("No Calibration File"),
                                         tr("Camera Calibration File: \n") + path + tr("\ndoes not exist!"),
                                         QMessageBox::Ok);
        clearCalibrationFileLater(path);
    });
    m_subscriptions << m_op->getObservableParametersValid().subscribe([this](const bool &valid) {
        if (valid)
            return;
        const QString path = m_op->getCalibrationFilePath();
        // The operator's problem text, when not empty, gets its own line between the two fixed
        // sentences.
        const QString problem = m_op->getParametersProblem();
        UserDialogs::instance()->warning(this, QString(),
                                         tr("Parameter in calibration file invalid.\n") +
                                             (problem.isEmpty() ? QString() : problem + "\n") +
                                             tr("Choose a valid calibration file!"),
                                         QMessageBox::Ok);
        clearCalibrationFileLater(path);
    });
    // A wrong image size only warns: unlike the other two flags, it leaves the file set.
    m_subscriptions << m_op->getObservableImageSizeValid().subscribe([this](const bool &valid) {
        if (valid)
            return;
        UserDialogs::instance()->warning(
            this, QCoreApplication::translate("QMessageBox", "Camera Calibration File"),
            QCoreApplication::translate("QMessageBox", "Image size or orientation incorrect!\n") +
                QCoreApplication::translate("QMessageBox", "The image calibration will not be correct!"),
            QMessageBox::Ok);
    });
}

DockWidgetOpRasToRasCameraCalib::~DockWidgetOpRasToRasCameraCalib()
{
    m_subscriptions.clear();
    delete ui;
}

void DockWidgetOpRasToRasCameraCalib::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpRasToRasCameraCalib::clearCalibrationFileLater(const QString &path)
{
    // Clearing inside the run would let the interrupted run publish its
    // empty result after the pass-through. A file chosen meanwhile stays.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            // The path is captured by value and compared when the queued call runs; if Browse set
            // another file in between, the comparison fails and that file is kept.
            if (m_op->getCalibrationFilePath() == path)
                m_op->setCalibrationFilePath(QString());
        },
        Qt::QueuedConnection);
}

void DockWidgetOpRasToRasCameraCalib::on_cameraSettingsGroupBox_toggled(bool checked)
{
    m_op->setActive(checked);
}

void DockWidgetOpRasToRasCameraCalib::on_cameraCalibBrowseButton_clicked()
{
    const QString path = UserDialogs::instance()->getOpenFileName(
        nullptr, tr("Open Camera Calibration XML-File"), m_op->getLastCalibrationFileDirectory(),
        tr("XML-File (*.xml)"));
    // A cancelled dialog yields an empty path, for which the existence check fails, so the current
    // file stays as it is.
    if (QFileInfo::exists(path))
        m_op->setCalibrationFilePath(path);
}

void DockWidgetOpRasToRasCameraCalib::on_cameraCalibDeleteButton_clicked()
{
    // Removing publishes an empty path, the same value the queued clear writes.
    m_op->setCalibrationFilePath(QString());
}

void DockWidgetOpRasToRasCameraCalib::on_DockWidgetOpRasToRasCameraCalib_visibilityChanged(bool visible)
{
    emit focusInEventOccurred(visible);
}
