#pragma once
// Dock of the export: the main scale factor and unit with the measuring
// tool, the DXF options, the conversion of splines into polylines (shown
// only while the export holds a spline) and the "Save ..." button, which
// only emits saveButtonClicked: the controller writes the file. Owns its
// form and its subscriptions (ended before the dock dies; the operator and
// the scale factor outlive it).

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class ModelScaleFactor;
class OpVecToOutPullExport;

namespace Ui {
class DockWidgetOpVecToOutExport;
}

class DockWidgetOpVecToOutExport : public ViewMyDockWidget {
    Q_OBJECT
public:
    DockWidgetOpVecToOutExport(OpVecToOutPullExport *op, ModelScaleFactor *scaleFactor);
    ~DockWidgetOpVecToOutExport() override;

signals:
    void saveButtonClicked();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_scalefactorSpinBox_editingFinished();
    void on_scaleFactorUnitComboBox_currentIndexChanged(int index);
    void on_pushButton_Export_clicked();
    void on_saveContoursIndividuallyForDXFExportCheckBox_stateChanged(int state);
    void on_ignoreColorsForDxfExportCheckBox_stateChanged(int state);
    void on_splineAsPolylinegroupBox_toggled(bool checked);
    void on_splineAsPolylineSlider_valueChanged(int value);
    void on_splineAsPolylineSpinBox_valueChanged(int value);
    void on_DockWidgetOpVecToOutExport_visibilityChanged(bool visible);

private:
    Ui::DockWidgetOpVecToOutExport *ui;
    OpVecToOutPullExport *m_op;
    ModelScaleFactor *m_scaleFactor;
    vxdock::EditCommitGuard<double> m_factorShown;
    vxdock::SubscriptionBag m_subscriptions;
};
