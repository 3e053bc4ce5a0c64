/*
 * Holds one window's scale factor, export unit and measuring flag in three behaviour subjects.
 * They are loaded from the program settings before any widget exists and saved again in the
 * destructor, under keys prefixed with the window's name. The tool-bar spin box, combo box and
 * checkable action write into the subjects through the slots at the end, and every written value
 * passes through validScaleFactor or validExportUnit. The subscriptions push each published value
 * back to the widgets with signals blocked, so widget and subject agree without a loop.
 * openScaleFactorDialog turns two picked points into a distance, runs the dialog on it and then
 * clears the measuring flag.
 */
#include "drawing/ModelScaleFactor.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSettings>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "drawing/UserDialogs.h"
#include "drawing/ViewScaleFactorDialog.h"

namespace {
// The range of the factor's spin box; a stored factor outside it is
// cleaned to the nearer end.
constexpr double kMinScaleFactor = 0.000001;
constexpr double kMaxScaleFactor = 99999999.0;
} // namespace

// The view's icons live in a static library: register them before use.
// (Outside any namespace, as Q_INIT_RESOURCE requires.)
static void initViewResources()
{
    // A function-local static is initialised once, so the lambda registers the resources only on
    // the first construction; later models skip it.
    static const bool done = [] {
        Q_INIT_RESOURCE(drawing_view);
        return true;
    }();
    Q_UNUSED(done);
}

ModelScaleFactor::ModelScaleFactor(const QString &name)
    : QObject(nullptr),
      // Length of one unit in centimetres; the pixel counts like the centimetre.
      m_unitFactors{1.0, 0.1, 1.0, 100.0, 2.54},
      m_name(name),
      m_actionScaleFactorChecked(std::make_unique<rx::BehaviorSubject<bool>>(false)),
      m_scaleFactor(std::make_unique<rx::BehaviorSubject<double>>(kDefaultScaleFactor)),
      m_exportUnit(std::make_unique<rx::BehaviorSubject<int>>(kDefaultExportUnit))
{
    // The resources must be registered before the icon pixmaps below are loaded from them.
    // loadSettings runs here, before any widget exists, so the subjects already hold the stored
    // values.
    initViewResources();
    loadSettings();

    // Measuring action (no parent: tool bars do not take ownership of actions).
    QIcon icon;
    // Qt shows the On pixmap while the action is checked and the Off pixmap otherwise.
    icon.addPixmap(QPixmap(":/faveicon/pics/ViewMainWindow_ScaleFactorToolBar_TargetForScaleFactorOn.svg"),
                   QIcon::Normal, QIcon::On);
    icon.addPixmap(QPixmap(":/faveicon/pics/ViewMainWindow_ScaleFactorToolBar_TargetForScaleFactorOff.svg"),
                   QIcon::Normal, QIcon::Off);
    // Qualified: lupdate loses the class of this constructor after its braced initialiser.
    m_actionScaleFactor = new QAction(icon, ModelScaleFactor::tr("Set Scale Factor"), nullptr);
    // Checkable, so after a click setActionScaleFactor can read the new checked state and copy it
    // into the measuring flag.
    m_actionScaleFactor->setCheckable(true);
    m_actionScaleFactor->setToolTip(ModelScaleFactor::tr(
        "Measure distances in the image or calculate the desired scaling factor by setting a distance."));
    connect(m_actionScaleFactor.data(), &QAction::triggered, this, &ModelScaleFactor::setActionScaleFactor);

    // Tool-bar widgets, adopted by the tool bar that shows them.
    m_labelScaleFactor = new QLabel(ModelScaleFactor::tr("Factor:"));
    m_labelUnit = new QLabel(ModelScaleFactor::tr("Unit:"));
    m_doubleSpinBoxScaleFactor = new QDoubleSpinBox();
    // Six decimals let the spin box show the smallest allowed factor, 0.000001, instead of
    // rounding it to zero.
    m_doubleSpinBoxScaleFactor->setDecimals(6);
    m_doubleSpinBoxScaleFactor->setMinimum(kMinScaleFactor);
    m_doubleSpinBoxScaleFactor->setMaximum(kMaxScaleFactor);
    m_doubleSpinBoxScaleFactor->setSingleStep(0.01);
    m_comboBoxUnit = new QComboBox();
    {
        // Filling an empty combo box selects index 0 and emits currentIndexChanged; with the
        // blocker, that first selection reaches no one.
        const QSignalBlocker blocker(m_comboBoxUnit.data());
        m_comboBoxUnit->addItems(getUnitNames());
    }
    // Using editingFinished rather than valueChanged takes the factor once, on Return or loss of
    // focus, not at every keystroke while a number is being typed.
    connect(m_doubleSpinBoxScaleFactor.data(), &QDoubleSpinBox::editingFinished, this,
            &ModelScaleFactor::doubleSpinBoxScaleFactor_valueChanged);
    connect(m_comboBoxUnit.data(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ModelScaleFactor::comboBoxScaleFactorUnit_currentIndexChanged);
    m_toolBarWidgets = {m_labelScaleFactor.data(), m_doubleSpinBoxScaleFactor.data(), m_labelUnit.data(),
                        m_comboBoxUnit.data()};

    // Widgets follow the properties with their signals blocked: nothing echoes back.
    m_subscriptions.push_back(m_actionScaleFactorChecked->observable().subscribe([this](const bool &checked) {
        // The QPointer becomes null once the action is deleted elsewhere, so a later value is
        // dropped instead of touching a dead object.
        if (!m_actionScaleFactor)
            return;
        const QSignalBlocker blocker(m_actionScaleFactor.data());
        m_actionScaleFactor->setChecked(checked);
    }));
    m_subscriptions.push_back(m_scaleFactor->observable().subscribe([this](const double &value) {
        if (!m_doubleSpinBoxScaleFactor)
            return;
        const QSignalBlocker blocker(m_doubleSpinBoxScaleFactor.data());
        m_doubleSpinBoxScaleFactor->setValue(value);
    }));
    m_subscriptions.push_back(m_exportUnit->observable().subscribe([this](const int &unit) {
        if (!m_comboBoxUnit)
            return;
        const QSignalBlocker blocker(m_comboBoxUnit.data());
        // validExportUnit keeps unit within 0..4, which matches the five names added to the combo
        // box.
        m_comboBoxUnit->setCurrentIndex(unit);
    }));
}

ModelScaleFactor::~ModelScaleFactor()
{
    // The subscriptions end before the widgets are deleted below, so no later value can reach a
    // widget this destructor frees.
    for (const auto &subscription : m_subscriptions)
        subscription.unsubscribe();
    saveSettings();

    // Deleting an action takes it off every tool bar; widgets a tool bar
    // adopted belong to it.
    delete m_actionScaleFactor.data();
    // A widget with a parent was adopted by a tool bar and is left to it. Only widgets that never
    // got a parent are deleted here, and a null QPointer skips widgets that are already gone.
    for (const QPointer<QWidget> &widget : qAsConst(m_toolBarWidgets))
        if (widget && !widget->parent())
            delete widget.data();
}

// Rejects NaN, infinities, zero and negative values. origin only labels the warning: for example
// setScaleFactor(-2) logs "received scale factor -2" and stores 1.0.
double ModelScaleFactor::validScaleFactor(double value, const char *origin)
{
    if (std::isfinite(value) && value > 0.0)
        return value;
    qWarning().nospace() << "ModelScaleFactor: " << origin << " scale factor " << value
                         << " is not a finite positive number; using " << kDefaultScaleFactor;
    return kDefaultScaleFactor;
}

// The upper bound 5 is the size of m_unitFactors and of getUnitNames. For example 5 or -1 becomes
// 0, which is Pixel.
int ModelScaleFactor::validExportUnit(int value, const char *origin)
{
    if (value >= 0 && value < 5)
        return value;
    qWarning().nospace() << "ModelScaleFactor: " << origin << " export unit " << value
                         << " is not in the unit table; using " << kDefaultExportUnit;
    return kDefaultExportUnit;
}

void ModelScaleFactor::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    bool ok = false;
    double factor = settings.value(m_name + "_setScaleFactor", kDefaultScaleFactor).toDouble(&ok);
    if (!ok)
        factor = std::nan("");
    // Only the spin box's range was ever chosen there: a factor far outside
    // it would put numbers into the exports that no reader takes.
    if (std::isfinite(factor) && factor > 0.0 && (factor < kMinScaleFactor || factor > kMaxScaleFactor)) {
        const double cleaned = std::clamp(factor, kMinScaleFactor, kMaxScaleFactor);
        qWarning().nospace() << "ModelScaleFactor: stored scale factor " << factor << " is outside "
                             << kMinScaleFactor << ".." << kMaxScaleFactor << "; using " << cleaned;
        factor = cleaned;
    }
    m_scaleFactor->onNext(validScaleFactor(factor, "stored"));

    // An unreadable unit becomes -1, which validExportUnit always rejects, so it warns and falls
    // back to Pixel.
    int unit = settings.value(m_name + "_setExportUnit", kDefaultExportUnit).toInt(&ok);
    if (!ok)
        unit = -1;
    m_exportUnit->onNext(validExportUnit(unit, "stored"));
    settings.sync();
}

void ModelScaleFactor::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(m_name + "_setScaleFactor", getScaleFactor());
    settings.setValue(m_name + "_setExportUnit", getExportUnit());
    settings.sync();
}

double ModelScaleFactor::getScaleFactor() const { return m_scaleFactor->getValue(); }

void ModelScaleFactor::setScaleFactor(double scaleFactor)
{
    m_scaleFactor->onNext(validScaleFactor(scaleFactor, "received"));
}

rx::Observable<double> ModelScaleFactor::getObservableScaleFactor() const { return m_scaleFactor->observable(); }

int ModelScaleFactor::getExportUnit() const { return m_exportUnit->getValue(); }

void ModelScaleFactor::setExportUnit(int exportUnit) { m_exportUnit->onNext(validExportUnit(exportUnit, "received")); }

rx::Observable<int> ModelScaleFactor::getObservableExportUnit() const { return m_exportUnit->observable(); }

void ModelScaleFactor::setActionScaleFactorChecked(bool checked) { m_actionScaleFactorChecked->onNext(checked); }

rx::Observable<bool> ModelScaleFactor::getObservableActionScaleFactorChecked() const
{
    return m_actionScaleFactorChecked->observable();
}

// For example unit 1 (Millimeter) yields 0.1, the length of a millimetre in centimetres.
double ModelScaleFactor::getExportUnitFactor() const
{
    // The setters keep the unit inside the table.
    return m_unitFactors.at(static_cast<std::size_t>(getExportUnit()));
}

// Dividing centimetres per scene unit by the export unit's length in centimetres gives export
// units per scene unit. For example, factor 0.5 in Millimeter gives 0.5 / 0.1 = 5 mm per scene
// unit.
double ModelScaleFactor::getScaleFactorInExportUnit() const { return getScaleFactor() / getExportUnitFactor(); }

QStringList ModelScaleFactor::getUnitNames() const
{
    // The order must match m_unitFactors: name i belongs to factor i. The combo box is filled from
    // this list, so its index is the export unit.
    return {tr("Pixel"), tr("Millimeter"), tr("Centimeter"), tr("Meter"), tr("Inch")};
}

// The index is always valid here, because the setters keep the export unit in 0..4.
QString ModelScaleFactor::getExportUnitName() const { return getUnitNames().at(getExportUnit()); }

QAction *ModelScaleFactor::getActionScaleFactor() const { return m_actionScaleFactor.data(); }

QList<QWidget *> ModelScaleFactor::getToolBarWidgets() const
{
    QList<QWidget *> widgets;
    for (const QPointer<QWidget> &widget : m_toolBarWidgets)
        if (widget)
            widgets.append(widget.data());
    return widgets;
}

void ModelScaleFactor::openScaleFactorDialog(QList<QPointF> points)
{
    // Points after the second are ignored.
    if (points.size() >= 2) {
        const QPointF delta = points.at(1) - points.at(0);
        // The straight-line distance in scene units: for example (0,0) and (3,4) give 5.
        const double distance = std::sqrt(delta.x() * delta.x() + delta.y() * delta.y());
        // exec blocks until the dialog closes. The dialog lives on the stack for that time and
        // receives this model along with the distance.
        ViewScaleFactorDialog dialog(distance, this, nullptr);
        UserDialogs::instance()->exec(&dialog);
    } else {
        qWarning() << "ModelScaleFactor: a measurement needs two points, got" << points.size();
    }
    // However the dialog closed, the measurement is over.
    m_actionScaleFactorChecked->onNext(false);
}

void ModelScaleFactor::setActionScaleFactor()
{
    // Copies the action's checked state after a click into the subject. The subscription then
    // echoes it back with signals blocked, so action and flag stay equal.
    if (m_actionScaleFactor)
        m_actionScaleFactorChecked->onNext(m_actionScaleFactor->isChecked());
}

void ModelScaleFactor::doubleSpinBoxScaleFactor_valueChanged()
{
    // The spin box's range already keeps the value positive; setScaleFactor still validates it
    // like any other caller's value.
    if (m_doubleSpinBoxScaleFactor)
        setScaleFactor(m_doubleSpinBoxScaleFactor->value());
}

void ModelScaleFactor::comboBoxScaleFactorUnit_currentIndexChanged(int scale_factor_index)
{
    // Qt emits -1 when the combo box becomes empty; validExportUnit turns that into Pixel.
    setExportUnit(scale_factor_index);
}
