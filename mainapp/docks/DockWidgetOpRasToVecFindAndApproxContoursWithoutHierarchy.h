#pragma once
// Dock of the contour detection: retrieval and approximation modes, the
// simplification, the colour and thickness of the drawn contours, and the
// manual sending of contours to the drawing editor. Owns its form and its
// subscriptions (ended before the dock dies; the operator outlives it).

#include <QColor>

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class OpRasToVecFindAndApproxContours;

namespace Ui {
class DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy;
}

class DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy : public ViewMyDockWidget {
    Q_OBJECT
public:
    explicit DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy(OpRasToVecFindAndApproxContours *op);
    ~DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy() override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_contourRetrievalModesComboBox_currentIndexChanged(int index);
    void on_contourApproxComboBox_currentIndexChanged(int index);
    void on_contourEpsilonSpinBox_valueChanged(int value);
    void on_contourLineColorChooseButton_clicked();
    void on_contourLineColorChooseButtonSmall_clicked();
    void on_contourLineThicknessSlider_valueChanged(int value);
    void on_contourLineThicknessDoubleSpinBox_editingFinished();
    void on_groupBoxOutputBehavior_clicked(bool checked);
    void on_pushButtonOutputBehaviorSendContours_clicked();
    void on_DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy_visibilityChanged(bool visible);

private:
    void chooseLineColor();

    Ui::DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy *ui;
    OpRasToVecFindAndApproxContours *m_op;
    QColor m_lineColor;
    vxdock::EditCommitGuard<double> m_thicknessShown;
    vxdock::SubscriptionBag m_subscriptions;
};
