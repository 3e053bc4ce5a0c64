/*
 * Module window that mirrors the vectorizer controller's observable properties into its widgets
 * and forwards each widget change back to the controller's setters. The constructor builds the UI,
 * adds the graphics view and a busy bar in the status bar, and subscribes last, keeping every
 * subscription in m_subscriptions. runVectorization disables the inputs itself before starting,
 * after which the running observable keeps them in step. Run and save requests are ignored while a
 * run is going.
 */
#include "modules/vectorizer/ViewImageVectorizer.h"

#include <QFileInfo>
#include <QProgressBar>

#include "modules/vectorizer/ControllerImageVectorizer.h"
#include "ui_ViewImageVectorizer.h"
#include "options/QuietUpdate.h"

namespace {
// Name under which this window's own layout is stored, distinct from the view name passed to
// addGraphicsView.
constexpr const char *kLayoutApplication = "Velorix-ImageVectorizer";

} // namespace

ViewImageVectorizer::ViewImageVectorizer(ControllerImageVectorizer *controller, QWidget *parent)
    : ViewModuleWindow(kLayoutApplication, parent), ui(std::make_unique<Ui::ViewImageVectorizer>()),
      m_controller(controller)
{
    // The window's icons live in a static library: registered before use
    // (again for each window, which Qt ignores).
    Q_INIT_RESOURCE(vectorizer);
    ui->setupUi(this);
    setModuleTitle(tr("Image Vectorizer"));

    restoreViewLayout();
    // The stitching window's view name: both windows share the view settings.
    addGraphicsView(m_controller, m_controller->getModelScaleFactor(), "ImageStitchingWindow", ui->horizontalLayout,
                    ui->toolBarView, ui->menuView);
    // The button for saving through Qt stays hidden from the start, although its slot remains.
    vx::quietly(ui->pushButtonSaveSVGFromQT, [](QPushButton *b) { b->hide(); });

    // No progress is known: a moving bar says the tracer is still at work.
    m_busyBar = new QProgressBar(this);
    m_busyBar->setObjectName("progressBarTracer");
    // A minimum and maximum of 0 make QProgressBar show a busy indicator instead of a percentage.
    m_busyBar->setRange(0, 0);
    m_busyBar->setMaximumWidth(160);
    m_busyBar->setToolTip(tr("The tracer is running"));
    m_busyBar->hide();
    // As a permanent widget the bar is not covered by the timed status messages.
    statusBar()->addPermanentWidget(m_busyBar);
    fitToFirstSize();

    // Subscribed last: each BehaviorSubject hands over its current value at once, which needs
    // every widget and the busy bar to exist already.
    subscribeToController();
}

ViewImageVectorizer::~ViewImageVectorizer() = default;

void ViewImageVectorizer::subscribeToController()
{
    // Only the button that matches the new value is set checked.
    m_subscriptions << m_controller->getObservableColorMode().subscribe([this](const bool &color) {
        vx::quietly(color ? ui->radioButtonClusteringColor : ui->radioButtonClusteringBlackNWhite,
                [](QRadioButton *b) { b->setChecked(true); });
    });
    m_subscriptions << m_controller->getObservableHierarchicalClustering().subscribe([this](const bool &stacked) {
        vx::quietly(stacked ? ui->radioButtonStacked : ui->radioButtonCutout, [](QRadioButton *b) { b->setChecked(true); });
    });
    // Builds one handler per slider and spin box pair, so both widgets show the same value
    // whichever of them changed it.
    const auto showNumber = [](QSlider *slider, QSpinBox *spinBox) {
        return [slider, spinBox](const int &value) {
            vx::quietly(slider, [value](QSlider *w) { w->setValue(value); });
            vx::quietly(spinBox, [value](QSpinBox *w) { w->setValue(value); });
        };
    };
    m_subscriptions << m_controller->getObservableFilterSpeckle().subscribe(
        showNumber(ui->horizontalSliderFilterSpeckle, ui->spinBoxFilterSpeckle));
    m_subscriptions << m_controller->getObservableColorPrecision().subscribe(
        showNumber(ui->horizontalSliderColorPrecision, ui->spinBoxColorPrecision));
    m_subscriptions << m_controller->getObservableGradientStep().subscribe(
        showNumber(ui->horizontalSliderGradientStep, ui->spinBoxGradientStep));
    m_subscriptions << m_controller->getObservableMode().subscribe([this](const int &mode) {
        QRadioButton *const buttons[] = {ui->radioButtonPixel, ui->radioButtonPolygon, ui->radioButtonSpline};
        // A mode outside 0..2 checks no button, but the controls below are still hidden.
        if (mode >= 0 && mode < 3)
            vx::quietly(buttons[mode], [](QRadioButton *b) { b->setChecked(true); });
        // Corner, segment and splice controls only matter in spline mode, so they are hidden for
        // pixel and polygon.
        const bool spline = mode == 2;
        for (QWidget *w : {static_cast<QWidget *>(ui->labelCornerThreshold),
                           static_cast<QWidget *>(ui->horizontalSliderCornerThreshold),
                           static_cast<QWidget *>(ui->spinBoxCornerThreshold),
                           static_cast<QWidget *>(ui->labelSegmentLength),
                           static_cast<QWidget *>(ui->horizontalSliderSegmentLength),
                           static_cast<QWidget *>(ui->doubleSpinBoxSegmentLength),
                           static_cast<QWidget *>(ui->labelSpliceThreshold),
                           static_cast<QWidget *>(ui->horizontalSliderSpliceThreshold),
                           static_cast<QWidget *>(ui->spinBoxSpliceThreshold)})
            w->setVisible(spline);
    });
    m_subscriptions << m_controller->getObservableCornerThreshold().subscribe(
        showNumber(ui->horizontalSliderCornerThreshold, ui->spinBoxCornerThreshold));
    m_subscriptions << m_controller->getObservableSegmentLength().subscribe([this](const float &length) {
        // In float, so that 4.1 shows as 41 tenths and not 40.
        vx::quietly(ui->horizontalSliderSegmentLength, [length](QSlider *w) { w->setValue(int(length * 10.0f)); });
        vx::quietly(ui->doubleSpinBoxSegmentLength, [length](QDoubleSpinBox *w) { w->setValue(double(length)); });
    });
    m_subscriptions << m_controller->getObservableSpliceThreshold().subscribe(
        showNumber(ui->horizontalSliderSpliceThreshold, ui->spinBoxSpliceThreshold));
    m_subscriptions << m_controller->getObservableImagePath().subscribe([this](const QString &path) {
        // An empty path clears the label; otherwise only the file name is shown, without its
        // folder.
        ui->labelInputImageName->setText(path.isEmpty() ? QString() : QFileInfo(path).fileName());
    });
    m_subscriptions << m_controller->getObservableStatusText().subscribe(
        [this](const QString &text) { statusBar()->showMessage(text, 4000); });
    m_subscriptions << m_controller->getObservableRunning().subscribe(
        [this](const bool &running) { showRunning(running); });
}

void ViewImageVectorizer::endModule()
{
    // A run still going ends with the controller: its model stops the tracer.
    deleteModule(m_controller, ui);
}

void ViewImageVectorizer::runVectorization()
{
    // Ignored while a run is going, so a second click during a run does nothing.
    if (!m_controller || m_controller->isRunning())
        return;
    // Disabled before the checks, whose warning may open a dialog.
    showRunning(true);
    // When nothing started, the inputs follow the controller's actual running state instead of
    // staying disabled.
    if (!m_controller->startVectorization() && m_controller)
        showRunning(m_controller->isRunning());
}

void ViewImageVectorizer::browseAndRun()
{
    if (!m_controller || m_controller->isRunning())
        return;
    // The run starts only when browseImage reports that a picture was chosen.
    if (m_controller->browseImage())
        runVectorization();
}

// Called both from the running subscription and directly by runVectorization; it enables or
// disables the dock and the four actions together.
void ViewImageVectorizer::showRunning(bool running)
{
    // Without ui there are no widgets to update.
    if (!ui)
        return;
    ui->dockWidgetImageVectorizer->setEnabled(!running);
    ui->actionBrowse_Image->setEnabled(!running);
    ui->actionStart_Generating_SVG->setEnabled(!running);
    ui->actionSave_SVG->setEnabled(!running);
    m_busyBar->setVisible(running);
}

void ViewImageVectorizer::on_pushButtonGenerateSVG_clicked() { runVectorization(); }
void ViewImageVectorizer::on_actionStart_Generating_SVG_triggered() { runVectorization(); }
void ViewImageVectorizer::on_pushButtonBrowseImage_clicked() { browseAndRun(); }
void ViewImageVectorizer::on_actionBrowse_Image_triggered() { browseAndRun(); }

void ViewImageVectorizer::on_pushButtonSaveSvg_clicked()
{
    // Same guard as the Save action, so both ways of saving behave alike.
    if (m_controller && !m_controller->isRunning())
        m_controller->saveSvg();
}

void ViewImageVectorizer::on_actionSave_SVG_triggered()
{
    if (m_controller && !m_controller->isRunning())
        m_controller->saveSvg();
}

void ViewImageVectorizer::on_pushButtonSaveSVGFromQT_clicked()
{
    if (m_controller && !m_controller->isRunning())
        m_controller->saveSvgFromQt();
}

void ViewImageVectorizer::on_radioButtonClusteringBlackNWhite_clicked(bool checked)
{
    // A click that checks the black-and-white button turns color mode off.
    m_controller->setColorMode(!checked);
}
void ViewImageVectorizer::on_radioButtonClusteringColor_clicked(bool checked) { m_controller->setColorMode(checked); }
// Cutout maps to false and stacked to true, matching the "cutout" and "stacked" values passed to
// the tracer.
void ViewImageVectorizer::on_radioButtonCutout_clicked(bool checked) { m_controller->setHierarchicalClustering(!checked); }
void ViewImageVectorizer::on_radioButtonStacked_clicked(bool checked) { m_controller->setHierarchicalClustering(checked); }

void ViewImageVectorizer::on_horizontalSliderFilterSpeckle_valueChanged(int filterSpeckle)
{
    m_controller->setFilterSpeckle(filterSpeckle);
}
void ViewImageVectorizer::on_spinBoxFilterSpeckle_valueChanged(int filterSpeckle)
{
    m_controller->setFilterSpeckle(filterSpeckle);
}
void ViewImageVectorizer::on_horizontalSliderColorPrecision_valueChanged(int colorPrecision)
{
    m_controller->setColorPrecision(colorPrecision);
}
void ViewImageVectorizer::on_spinBoxColorPrecision_valueChanged(int colorPrecision)
{
    m_controller->setColorPrecision(colorPrecision);
}
void ViewImageVectorizer::on_horizontalSliderGradientStep_valueChanged(int gradientStep)
{
    m_controller->setGradientStep(gradientStep);
}
void ViewImageVectorizer::on_spinBoxGradientStep_valueChanged(int gradientStep)
{
    m_controller->setGradientStep(gradientStep);
}
// These indices match the model's 0 pixel, 1 polygon, 2 spline.
void ViewImageVectorizer::on_radioButtonPixel_clicked() { m_controller->setMode(0); }
void ViewImageVectorizer::on_radioButtonPolygon_clicked() { m_controller->setMode(1); }
void ViewImageVectorizer::on_radioButtonSpline_clicked() { m_controller->setMode(2); }
void ViewImageVectorizer::on_horizontalSliderCornerThreshold_valueChanged(int cornerThreshold)
{
    m_controller->setCornerThreshold(cornerThreshold);
}
void ViewImageVectorizer::on_spinBoxCornerThreshold_valueChanged(int cornerThreshold)
{
    m_controller->setCornerThreshold(cornerThreshold);
}
void ViewImageVectorizer::on_horizontalSliderSegmentLength_valueChanged(int segmentLength)
{
    // The slider counts tenths: 35 gives 3.5f and 41 gives 4.1f; the model drops results outside
    // 3.5..10.0.
    m_controller->setSegmentLength(float(segmentLength) / 10.0f);
}
void ViewImageVectorizer::on_doubleSpinBoxSegmentLength_valueChanged(double segmentLength)
{
    m_controller->setSegmentLength(float(segmentLength));
}
void ViewImageVectorizer::on_horizontalSliderSpliceThreshold_valueChanged(int spliceThreshold)
{
    m_controller->setSpliceThreshold(spliceThreshold);
}
void ViewImageVectorizer::on_spinBoxSpliceThreshold_valueChanged(int spliceThreshold)
{
    m_controller->setSpliceThreshold(spliceThreshold);
}

// Help page that the online instruction action opens.
QUrl ViewImageVectorizer::getOnlineInstructionUrl()
{
    return QUrl(QStringLiteral("https://velorix.app/help/image-vectorizer"));
}

void ViewImageVectorizer::on_action_Online_Instruction_triggered()
{
    openOnlineInstruction(getOnlineInstructionUrl());
}
