/*
 * Builds the main chain's eleven operators in chain order, the scale factor two of them share, and
 * two layer-index subjects that the tool bar's two combo boxes mirror. A user choice goes from a
 * combo box through its slot into the setter, which publishes it; the subscriptions made in the
 * constructor write each published index back into its combo box with signals blocked. Failures
 * published by the raster filters and the contour finder relabel the matching combo entries. The
 * destructor saves the choice, unsubscribes, deletes the operators and then the scale factor, and
 * deletes only the tool-bar widgets that no parent adopted.
 */
#include "pipeline/ModelPipeline.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QSettings>
#include <QSignalBlocker>

#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"
#include "editor/OpVecToVecDrawing.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToRasColorExchange.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToRasMask.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "pipeline/Operator.h"

namespace {
const char *const kImageInViewKey = "setImageInViewIndex";
const char *const kVectorInViewKey = "setVectorInViewIndex";
} // namespace

// Names are listed in combo box order, so a name's index is its layer index; both subjects start
// at 0, and the scale factor is created before the drawing and export operators that receive it.
ModelPipeline::ModelPipeline() : QObject(nullptr)
{
    m_imageInViewNames << tr("White Background") << tr("Original") << tr("Calibration") << tr("Mask") << tr("Blur")
                       << tr("Color Exchange") << tr("Black-White") << tr("Invert Colors") << tr("Edge");
    m_vectorInViewNames << tr("Nothing") << tr("Detect") << tr("Drawing") << tr("Export");
    m_imageInViewIndex = std::make_unique<rx::BehaviorSubject<int>>(0);
    m_vectorInViewIndex = std::make_unique<rx::BehaviorSubject<int>>(0);
    m_scaleFactor = new ModelScaleFactor("MainAppVX");

    // Chain order; each operator loads its own settings.
    m_inputImage = new OpInpToRasImage("InputImage_1");
    m_cameraCalib = new OpRasToRasCameraCalib("CameraCalibration_1");
    m_mask = new OpRasToRasMask("Mask_1");
    m_blur = new OpRasToRasBlur("Blur_1");
    m_colorExchange = new OpRasToRasColorExchange("Color_1");
    m_binary = new OpRasToRasBinary("BinaryBW_1");
    m_invertColors = new OpRasToRasInvertColors("InvertColors_1");
    m_canny = new OpRasToRasCanny("CannyEdge_1");
    m_contours = new OpRasToVecFindAndApproxContours("FindAndApproxContours_1");
    // The export is handed the drawing, so the drawing is created first.
    m_drawing = new OpVecToVecDrawing("Drawing_1", m_scaleFactor);
    m_export = new OpVecToOutPullExport("PullExport_1", m_drawing, m_scaleFactor);

    // The combo boxes must exist before the two subscribe calls: subscribeStepFailures copies each
    // combo box pointer when it subscribes, so a box created later would never be marked.
    createToolBarWidgets();
    subscribeViewIndexes();
    subscribeStepFailures();
}

ModelPipeline::~ModelPipeline()
{
    saveSettings();
    // Unsubscribed before the operators go, since the failure subscriptions were made on the
    // operators' own observables.
    for (const rx::Subscription &subscription : qAsConst(m_subscriptions))
        subscription.unsubscribe();
    m_subscriptions.clear();

    // Chain order: each operator stores its settings as it goes. The export
    // outlives the drawing it points at and must not touch it on the way out.
    const QList<Operator *> operators = getOperators();
    for (Operator *op : operators)
        delete op;
    m_inputImage = nullptr;
    m_cameraCalib = nullptr;
    m_mask = nullptr;
    m_blur = nullptr;
    m_colorExchange = nullptr;
    m_binary = nullptr;
    m_invertColors = nullptr;
    m_canny = nullptr;
    m_contours = nullptr;
    m_drawing = nullptr;
    m_export = nullptr;
    // The scale factor goes only after the drawing and export operators it was handed to.
    delete m_scaleFactor;
    m_scaleFactor = nullptr;

    // Widgets a tool bar adopted went with it; the others are still ours.
    for (const QPointer<QWidget> &widget : qAsConst(m_toolBarWidgets))
        if (widget && !widget->parent())
            delete widget.data();
    m_toolBarWidgets.clear();
}

QGraphicsScene *ModelPipeline::getScene() { return &m_scene; }

ModelScaleFactor *ModelPipeline::getScaleFactor() const { return m_scaleFactor; }

QList<QWidget *> ModelPipeline::getToolBarWidgets() const
{
    QList<QWidget *> widgets;
    // A QPointer is null once its widget has been deleted, so a widget its tool bar took down is
    // skipped.
    for (const QPointer<QWidget> &widget : m_toolBarWidgets)
        if (widget)
            widgets.append(widget.data());
    return widgets;
}

QList<Operator *> ModelPipeline::getOperators() const
{
    return {m_inputImage, m_cameraCalib, m_mask,     m_blur,    m_colorExchange, m_binary,
            m_invertColors, m_canny,     m_contours, m_drawing, m_export};
}

// Positions match the raster combo entries: 6 gives the binary filter, shown as Black-White; 0
// (White Background), 1 (Original, the input image, which is no raster filter) and anything above
// 8 give null.
OpRasToRas *ModelPipeline::getRasterFilter(int position) const
{
    switch (position) {
    case 2: return m_cameraCalib;
    case 3: return m_mask;
    case 4: return m_blur;
    case 5: return m_colorExchange;
    case 6: return m_binary;
    case 7: return m_invertColors;
    case 8: return m_canny;
    default: return nullptr;
    }
}

int ModelPipeline::getImageInViewIndex() const { return m_imageInViewIndex->getValue(); }

rx::Observable<int> ModelPipeline::getObservableImageInViewIndex() const { return m_imageInViewIndex->observable(); }

void ModelPipeline::setImageInViewIndex(int index) { m_imageInViewIndex->onNext(index); }

int ModelPipeline::getVectorInViewIndex() const { return m_vectorInViewIndex->getValue(); }

rx::Observable<int> ModelPipeline::getObservableVectorInViewIndex() const { return m_vectorInViewIndex->observable(); }

void ModelPipeline::setVectorInViewIndex(int index) { m_vectorInViewIndex->onNext(index); }

void ModelPipeline::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication, this);
    // The entries of the two combo boxes: raster 0..8, vector 0..3.
    setImageInViewIndex(vx::storedInt(settings, kImageInViewKey, 0, 0, m_imageInViewNames.size() - 1));
    setVectorInViewIndex(vx::storedInt(settings, kVectorInViewKey, 0, 0, m_vectorInViewNames.size() - 1));
    settings.sync();
}

void ModelPipeline::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kImageInViewKey, getImageInViewIndex());
    settings.setValue(kVectorInViewKey, getVectorInViewIndex());
    settings.sync();
}

void ModelPipeline::comboBoxImageInView_currentIndexChanged(int index) { setImageInViewIndex(index); }

void ModelPipeline::comboBoxVectorInView_currentIndexChanged(int index) { setVectorInViewIndex(index); }

void ModelPipeline::createToolBarWidgets()
{
    // Created without parents; the tool bar that adopts them becomes their owner, and the
    // destructor deletes only those still unparented.
    m_labelImageInView = new QLabel(tr("Image:"));
    m_labelVectorInView = new QLabel(tr("Vector:"));
    m_comboBoxImageInView = new QComboBox();
    m_comboBoxVectorInView = new QComboBox();
    {
        // Adding the first entry moves the current index from -1 to 0; the blocker keeps that
        // change from being signalled.
        const QSignalBlocker blocker(m_comboBoxImageInView.data());
        m_comboBoxImageInView->addItems(m_imageInViewNames);
    }
    {
        const QSignalBlocker blocker(m_comboBoxVectorInView.data());
        m_comboBoxVectorInView->addItems(m_vectorInViewNames);
    }
    connect(m_comboBoxImageInView.data(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ModelPipeline::comboBoxImageInView_currentIndexChanged);
    connect(m_comboBoxVectorInView.data(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ModelPipeline::comboBoxVectorInView_currentIndexChanged);
    m_toolBarWidgets << m_labelImageInView.data() << m_comboBoxImageInView.data() << m_labelVectorInView.data()
                     << m_comboBoxVectorInView.data();
}

void ModelPipeline::subscribeViewIndexes()
{
    // First subscribers: the combo box shows a new index before the view redraws.
    // The combo boxes die with the main window's tool bar, before the model.
    m_subscriptions << m_imageInViewIndex->observable().subscribe([this](const int &index) {
        qInfo().noquote() << "getObservableImageInViewIndex() index : " + QString::number(index);
        if (QComboBox *combo = m_comboBoxImageInView.data()) {
            // Without the blocker, setCurrentIndex would emit currentIndexChanged, the slot would
            // publish the index again, and since every set publishes, the loop would not end.
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(index);
        }
    });
    m_subscriptions << m_vectorInViewIndex->observable().subscribe([this](const int &index) {
        qInfo().noquote() << "getObservableVectorInViewIndex() index : " + QString::number(index);
        if (QComboBox *combo = m_comboBoxVectorInView.data()) {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(index);
        }
    });
}

void ModelPipeline::subscribeStepFailures()
{
    // combo is copied into the subscription as a guarded pointer, so a box deleted with its tool
    // bar is skipped; an empty failure restores the plain name.
    const auto mark = [this](Operator *step, QPointer<QComboBox> combo, int index, const QString &name) {
        m_subscriptions << step->getObservableFailure().subscribe([combo, index, name](const QString &failure) {
            if (combo)
                combo->setItemText(index, failure.isEmpty() ? name : tr("%1 (failed)").arg(name));
        });
    };
    // Positions 2 to 8 are the raster filters: a failure at position 6 renames entry 6 to
    // "Black-White (failed)", and a later empty failure puts "Black-White" back.
    for (int position = 2; position < kRasterLayerCount; ++position)
        mark(getRasterFilter(position), m_comboBoxImageInView, position, m_imageInViewNames.at(position));
    // The contour finder's failures mark vector entry 1, "Detect".
    mark(m_contours, m_comboBoxVectorInView, 1, m_vectorInViewNames.at(1));
}
