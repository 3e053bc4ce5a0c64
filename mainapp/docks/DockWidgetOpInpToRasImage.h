#pragma once
// Dock of the input image operator: the Browse button that loads a picture,
// and the facts of the loaded file and image (name, type, folder, size,
// dimensions, channels, bit depths), all taken from the operator.

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class OpInpToRasImage;

namespace Ui {
class DockWidgetOpInpToRasImage;
}

class DockWidgetOpInpToRasImage : public ViewMyDockWidget {
    Q_OBJECT
public:
    explicit DockWidgetOpInpToRasImage(OpInpToRasImage *op);
    ~DockWidgetOpInpToRasImage() override;

    // "976.563 KB (1e+06 bytes)": binary units, six significant digits, and
    // MB only above a decimal million bytes.
    static QString fileSizeText(double bytes);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_originalImageBrowseButton_clicked();
    void on_DockWidgetOpInpToRasImage_visibilityChanged(bool visible);

private:
    Ui::DockWidgetOpInpToRasImage *ui;
    OpInpToRasImage *m_op;
    vxdock::SubscriptionBag m_subscriptions;
};
