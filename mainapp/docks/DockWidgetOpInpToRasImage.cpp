/*
 * Shows what the input image operator publishes about the loaded file in read-only labels, and
 * hands a browsed path to the operator to load. The constructor subscribes one lambda per
 * observable, and each lambda writes its labels with signals blocked. The subscription bag ends
 * them all in the destructor, before the form is deleted. The only way back to the operator is the
 * Browse button, so the dock keeps no image state of its own.
 */
#include "docks/DockWidgetOpInpToRasImage.h"

#include <QEvent>
#include <QFileInfo>
#include <QLocale>

#include "drawing/MatImage.h"
#include "drawing/UserDialogs.h"
#include "pipeline/OpInpToRasImage.h"
#include "ui_DockWidgetOpInpToRasImage.h"

DockWidgetOpInpToRasImage::DockWidgetOpInpToRasImage(OpInpToRasImage *op)
    : ViewMyDockWidget(), ui(new Ui::DockWidgetOpInpToRasImage), m_op(op)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    // One path fills four labels: "/data/pics/cell.tif" shows the file name "cell.tif", the type
    // "TIF" and the folder "/data/pics"; a path without a suffix leaves the type label empty.
    m_subscriptions << m_op->getObservableImagePath().subscribe([this](const QString &path) {
        const QFileInfo info(path);
        vxdock::showBlocked(ui->originalImageFileLabelFullPath, [&](QLabel *l) { l->setText(path); });
        vxdock::showBlocked(ui->label_file_name, [&](QLabel *l) { l->setText(info.fileName()); });
        vxdock::showBlocked(ui->label_item_type, [&](QLabel *l) { l->setText(info.suffix().toUpper()); });
        vxdock::showBlocked(ui->label_file_location, [&](QLabel *l) { l->setText(info.absolutePath()); });
    });
    m_subscriptions << m_op->getObservableImageWidth().subscribe([this](const int &width) {
        vxdock::showBlocked(ui->label_image_width,
                            [&](QLabel *l) { l->setText(QString::number(width) + tr(" pixels")); });
    });
    m_subscriptions << m_op->getObservableImageHeight().subscribe([this](const int &height) {
        vxdock::showBlocked(ui->label_image_height,
                            [&](QLabel *l) { l->setText(QString::number(height) + tr(" pixels")); });
    });
    m_subscriptions << m_op->getObservableChannels().subscribe([this](const int &channels) {
        vxdock::showBlocked(ui->label_image_channels, [&](QLabel *l) { l->setText(QString::number(channels)); });
    });
    m_subscriptions << m_op->getObservableBitDepthPerChannel().subscribe([this](const int &bits) {
        vxdock::showBlocked(ui->label_image_bit_depth_per_channel,
                            [&](QLabel *l) { l->setText(QString::number(bits)); });
    });
    m_subscriptions << m_op->getObservableBitDepthTotal().subscribe([this](const int &bits) {
        vxdock::showBlocked(ui->label_image_bit_depth, [&](QLabel *l) { l->setText(QString::number(bits)); });
    });
    m_subscriptions << m_op->getObservableDimensions().subscribe([this](const QString &dimensions) {
        vxdock::showBlocked(ui->label_image_dimensions, [&](QLabel *l) { l->setText(dimensions); });
    });
    // The size arrives as a double count of bytes and is turned into text by fileSizeText.
    m_subscriptions << m_op->getObservableFileSize().subscribe([this](const double &bytes) {
        vxdock::showBlocked(ui->label_image_size, [&](QLabel *l) { l->setText(fileSizeText(bytes)); });
    });
}

DockWidgetOpInpToRasImage::~DockWidgetOpInpToRasImage()
{
    // Ending the subscriptions first means no publication can reach a label after the form is
    // deleted; the bag would otherwise only clear itself after this body has run.
    m_subscriptions.clear();
    delete ui;
}

QString DockWidgetOpInpToRasImage::fileSizeText(double bytes)
{
    // In the user's number format; the byte count whole, never in exponent form.
    const QLocale locale;
    // The switch is strict and decimal while the divisors are binary: 1000000 bytes stays in KB as
    // 976.563 (1000000/1024 to six significant digits), while 2000000 bytes becomes 1.90735 MB
    // (2000000/1048576).
    const bool megabytes = bytes > 1000000.0;
    const double scaled = bytes / (megabytes ? 1048576.0 : 1024.0);
    const QString size = locale.toString(scaled, 'g', 6);
    // The count is rounded to a whole 64-bit number before formatting, so locale grouping applies,
    // for example "1,000,000" in an English locale.
    const QString count = locale.toString(qRound64(bytes));
    return (megabytes ? tr("%1 MB (%2 bytes)") : tr("%1 KB (%2 bytes)")).arg(size, count);
}

void DockWidgetOpInpToRasImage::changeEvent(QEvent *event)
{
    // A language switch re-applies the translated texts of the form and is not passed on to the
    // base class; every other change event is.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpInpToRasImage::on_originalImageBrowseButton_clicked()
{
    // A cancelled dialog gives an empty path, which the operator ignores.
    const QString path = UserDialogs::instance()->getOpenFileName(
        this, tr("Open Input Image"), m_op->getLastInputFilePath(), tr("Images") + " (" + vx::readablePicturePatterns() + ")");
    m_op->loadImage(path);
}

void DockWidgetOpInpToRasImage::on_DockWidgetOpInpToRasImage_visibilityChanged(bool visible)
{
    // Visibility is relayed as the focus signal; setupUi connects this slot by name, matching the
    // dock's own object name.
    emit focusInEventOccurred(visible);
}
