#pragma once
// The main chain: its eleven operators in chain order, the main scene, the
// main window's scale factor and the layer choice the main view shows (one
// raster layer, one vector layer), with the layer tool bar's two labels and
// two combo boxes kept in step with that choice. Owns the operators, the
// scene and the scale factor; the tool-bar widgets belong to the tool bar
// that adopts them and may die first, so they are held guarded. The stored
// layer choice is read only by loadSettings, once the main window exists.

#include <QGraphicsScene>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <memory>

#include "rx/Rx.h"

class ModelScaleFactor;
class OpInpToRasImage;
class OpRasToRas;
class OpRasToRasBinary;
class OpRasToRasBlur;
class OpRasToRasCameraCalib;
class OpRasToRasCanny;
class OpRasToRasColorExchange;
class OpRasToRasInvertColors;
class OpRasToRasMask;
class OpRasToVecFindAndApproxContours;
class OpVecToOutPullExport;
class OpVecToVecDrawing;
class Operator;
class QComboBox;
class QLabel;
class QWidget;

class ModelPipeline : public QObject {
    Q_OBJECT
public:
    // Raster layers 1..8 are the outputs of the operators at those chain positions.
    static constexpr int kRasterLayerCount = 9;
    static constexpr int kVectorLayerCount = 4;

    ModelPipeline();
    // Stores the layer choice, then deletes the operators in chain order.
    ~ModelPipeline() override;

    QGraphicsScene *getScene();
    ModelScaleFactor *getScaleFactor() const;
    // Label "Image:", raster combo box, label "Vector:", vector combo box
    // (deleted ones are left out).
    QList<QWidget *> getToolBarWidgets() const;

    OpInpToRasImage *getOpInpToRasImage() const { return m_inputImage; }
    OpRasToRasCameraCalib *getOpRasToRasCameraCalib() const { return m_cameraCalib; }
    OpRasToRasMask *getOpRasToRasMask() const { return m_mask; }
    OpRasToRasBlur *getOpRasToRasBlur() const { return m_blur; }
    OpRasToRasColorExchange *getOpRasToRasColorExchange() const { return m_colorExchange; }
    OpRasToRasBinary *getOpRasToRasBinary() const { return m_binary; }
    OpRasToRasInvertColors *getOpRasToRasInvertColors() const { return m_invertColors; }
    OpRasToRasCanny *getOpRasToRasCanny() const { return m_canny; }
    OpRasToVecFindAndApproxContours *getOpRasToVecFindAndApproxContours() const { return m_contours; }
    OpVecToVecDrawing *getOpVecToVecDrawing() const { return m_drawing; }
    OpVecToOutPullExport *getOpVecToOutPullExport() const { return m_export; }
    // The eleven operators in chain order.
    QList<Operator *> getOperators() const;
    // The raster filter at chain position 2..8, else null.
    OpRasToRas *getRasterFilter(int position) const;

    QStringList getImageInViewNames() const { return m_imageInViewNames; }
    QStringList getVectorInViewNames() const { return m_vectorInViewNames; }

    // Layer indexes: every set publishes, also an unchanged value.
    int getImageInViewIndex() const;
    rx::Observable<int> getObservableImageInViewIndex() const;
    void setImageInViewIndex(int index);
    int getVectorInViewIndex() const;
    rx::Observable<int> getObservableVectorInViewIndex() const;
    void setVectorInViewIndex(int index);

    // Publishes the stored layer choice (0, 0 when none is stored).
    void loadSettings();
    void saveSettings();

private slots:
    void comboBoxImageInView_currentIndexChanged(int index);
    void comboBoxVectorInView_currentIndexChanged(int index);

private:
    void createToolBarWidgets();
    void subscribeViewIndexes();
    // A layer whose step failed is marked so in its combo box.
    void subscribeStepFailures();

    OpInpToRasImage *m_inputImage = nullptr;
    OpRasToRasCameraCalib *m_cameraCalib = nullptr;
    OpRasToRasMask *m_mask = nullptr;
    OpRasToRasBlur *m_blur = nullptr;
    OpRasToRasColorExchange *m_colorExchange = nullptr;
    OpRasToRasBinary *m_binary = nullptr;
    OpRasToRasInvertColors *m_invertColors = nullptr;
    OpRasToRasCanny *m_canny = nullptr;
    OpRasToVecFindAndApproxContours *m_contours = nullptr;
    OpVecToVecDrawing *m_drawing = nullptr;
    OpVecToOutPullExport *m_export = nullptr;

    QGraphicsScene m_scene;
    ModelScaleFactor *m_scaleFactor = nullptr;
    QStringList m_imageInViewNames;
    QStringList m_vectorInViewNames;

    // Adopted by the main window's tool bar, which dies before the model.
    QList<QPointer<QWidget>> m_toolBarWidgets;
    QPointer<QLabel> m_labelImageInView;
    QPointer<QComboBox> m_comboBoxImageInView;
    QPointer<QLabel> m_labelVectorInView;
    QPointer<QComboBox> m_comboBoxVectorInView;

    QVector<rx::Subscription> m_subscriptions;
    std::unique_ptr<rx::BehaviorSubject<int>> m_imageInViewIndex;
    std::unique_ptr<rx::BehaviorSubject<int>> m_vectorInViewIndex;
};
