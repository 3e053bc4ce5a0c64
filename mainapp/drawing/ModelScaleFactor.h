#pragma once
// The relation between scene units (image pixels) and real lengths for one
// window: the scale factor (centimetres per scene unit) and the export unit
// (an index into a fixed table of unit factors), the measuring flag of a
// two-point measurement, and the tool-bar controls that edit them. Values
// are kept under name + "_setScaleFactor" / "_setExportUnit"; invalid ones,
// stored or received, fall back to the defaults. Owns its action and the
// widgets no tool bar adopted; knows nothing of views or windows.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "rx/Rx.h"

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QWidget;

class ModelScaleFactor : public QObject {
    Q_OBJECT
public:
    static constexpr double kDefaultScaleFactor = 1.0;
    static constexpr int kDefaultExportUnit = 0;

    explicit ModelScaleFactor(const QString &name);
    ~ModelScaleFactor() override;

    // A factor that is not finite and positive is replaced by the default.
    double getScaleFactor() const;
    void setScaleFactor(double scaleFactor);
    rx::Observable<double> getObservableScaleFactor() const;

    // A unit outside the table is replaced by the default (Pixel).
    int getExportUnit() const;
    void setExportUnit(int exportUnit);
    rx::Observable<int> getObservableExportUnit() const;

    // The measuring flag; ask the action whether it is checked.
    void setActionScaleFactorChecked(bool checked);
    rx::Observable<bool> getObservableActionScaleFactorChecked() const;

    double getExportUnitFactor() const;
    // Multiplier from scene units to the export unit.
    double getScaleFactorInExportUnit() const;
    QStringList getUnitNames() const;
    QString getExportUnitName() const;

    // The same action every time (null once something deleted it).
    QAction *getActionScaleFactor() const;
    // Factor label, spin box, unit label, combo box; deleted ones are left out.
    QList<QWidget *> getToolBarWidgets() const;

    // Runs the distance dialog for the first two points, then always ends
    // the measurement (publishes false on the measuring flag).
    void openScaleFactorDialog(QList<QPointF> points);

public slots:
    void setActionScaleFactor();
    void doubleSpinBoxScaleFactor_valueChanged();
    void comboBoxScaleFactorUnit_currentIndexChanged(int scale_factor_index);

private:
    void loadSettings();
    void saveSettings();
    static double validScaleFactor(double value, const char *origin);
    static int validExportUnit(int value, const char *origin);

    std::vector<double> m_unitFactors;
    QString m_name;
    // Tool bars show these but may die first: held guarded, skipped when gone.
    QPointer<QAction> m_actionScaleFactor;
    QList<QPointer<QWidget>> m_toolBarWidgets;
    QPointer<QLabel> m_labelScaleFactor;
    QPointer<QLabel> m_labelUnit;
    QPointer<QDoubleSpinBox> m_doubleSpinBoxScaleFactor;
    QPointer<QComboBox> m_comboBoxUnit;
    std::vector<rx::Subscription> m_subscriptions;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_actionScaleFactorChecked;
    std::unique_ptr<rx::BehaviorSubject<double>> m_scaleFactor;
    std::unique_ptr<rx::BehaviorSubject<int>> m_exportUnit;
};
