#pragma once
// The window of one image vectorizer module: the graphics view of the
// model's scene in the centre, the picture and the tracer's parameters in
// the dock, menus and tool bars, and the status texts. It reads the model
// only through the controller's observables and answers every user action
// with one controller call. A tracer run goes on in the background with a
// busy bar in the status bar. Closing it ends the module, also during a run
// (the tracer is stopped): it deletes the controller, the graphics view and
// the form; its layout is kept in
// QSettings("BRELTAQ", "Velorix-ImageVectorizer").

#include <QUrl>
#include <memory>

#include "io/ViewModuleWindow.h"

class ControllerImageVectorizer;
class QProgressBar;

namespace Ui {
class ViewImageVectorizer;
}

class ViewImageVectorizer : public ViewModuleWindow {
    Q_OBJECT
public:
    explicit ViewImageVectorizer(ControllerImageVectorizer *controller, QWidget *parent = nullptr);
    ~ViewImageVectorizer() override;

    // The module's online instruction page.
    static QUrl getOnlineInstructionUrl();

protected:
    void endModule() override;

private slots:
    void on_pushButtonGenerateSVG_clicked();
    void on_radioButtonClusteringBlackNWhite_clicked(bool checked);
    void on_radioButtonClusteringColor_clicked(bool checked);
    void on_radioButtonCutout_clicked(bool checked);
    void on_radioButtonStacked_clicked(bool checked);
    void on_horizontalSliderFilterSpeckle_valueChanged(int filterSpeckle);
    void on_spinBoxFilterSpeckle_valueChanged(int filterSpeckle);
    void on_horizontalSliderColorPrecision_valueChanged(int colorPrecision);
    void on_spinBoxColorPrecision_valueChanged(int colorPrecision);
    void on_horizontalSliderGradientStep_valueChanged(int gradientStep);
    void on_spinBoxGradientStep_valueChanged(int gradientStep);
    void on_radioButtonPixel_clicked();
    void on_radioButtonPolygon_clicked();
    void on_radioButtonSpline_clicked();
    void on_horizontalSliderCornerThreshold_valueChanged(int cornerThreshold);
    void on_spinBoxCornerThreshold_valueChanged(int cornerThreshold);
    void on_horizontalSliderSegmentLength_valueChanged(int segmentLength);
    void on_doubleSpinBoxSegmentLength_valueChanged(double segmentLength);
    void on_horizontalSliderSpliceThreshold_valueChanged(int spliceThreshold);
    void on_spinBoxSpliceThreshold_valueChanged(int spliceThreshold);
    void on_pushButtonBrowseImage_clicked();
    void on_pushButtonSaveSvg_clicked();
    void on_actionBrowse_Image_triggered();
    void on_actionSave_SVG_triggered();
    void on_actionStart_Generating_SVG_triggered();
    void on_pushButtonSaveSVGFromQT_clicked();
    void on_action_Online_Instruction_triggered();

private:
    void subscribeToController();
    // A run never starts inside another.
    void runVectorization();
    void browseAndRun();
    // While the tracer runs: the dock and the run's actions disabled, the
    // busy bar shown; the view, its menu and the window stay live.
    void showRunning(bool running);

    std::unique_ptr<Ui::ViewImageVectorizer> ui;
    ControllerImageVectorizer *m_controller;
    QProgressBar *m_busyBar = nullptr;
};
