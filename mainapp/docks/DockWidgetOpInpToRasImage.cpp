#include "docks/DockWidgetOpInpToRasImage.h"

#include <QEvent>
#include <QFileInfo>

#include "drawing/MatImage.h"
#include "drawing/UserDialogs.h"
#include "pipeline/OpInpToRasImage.h"
#include "ui_DockWidgetOpInpToRasImage.h"

DockWidgetOpInpToRasImage::DockWidgetOpInpToRasImage(OpInpToRasImage *op)
    : ViewMyDockWidget(), ui(new Ui::DockWidgetOpInpToRasImage), m_op(op)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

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
    m_subscriptions << m_op->getObservableFileSize().subscribe([this](const double &bytes) {
        vxdock::showBlocked(ui->label_image_size, [&](QLabel *l) { l->setText(fileSizeText(bytes)); });
    });
}

DockWidgetOpInpToRasImage::~DockWidgetOpInpToRasImage()
{
    m_subscriptions.clear();
    delete ui;
}

QString DockWidgetOpInpToRasImage::fileSizeText(double bytes)
{
    const bool megabytes = bytes > 1000000.0;
    const double scaled = bytes / (megabytes ? 1048576.0 : 1024.0);
    return QString::number(scaled, 'g', 6) + (megabytes ? " MB (" : " KB (") + QString::number(bytes, 'g', 6) +
           " bytes)";
}

void DockWidgetOpInpToRasImage::changeEvent(QEvent *event)
{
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
    emit focusInEventOccurred(visible);
}
