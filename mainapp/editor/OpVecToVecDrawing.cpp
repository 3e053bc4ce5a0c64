#include "editor/OpVecToVecDrawing.h"

// The editor's life: construction, the input from contour detection, the
// working set it processes and the output it publishes.

#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMessageBox>

#include "drawing/UserDialogs.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxItemDrag.h"
#include "options/ControllerOptions.h"

OpVecToVecDrawing::OpVecToVecDrawing(const QString &name, ModelScaleFactor *scaleFactor)
    : OpVecToVec(name), m_scaleFactor(scaleFactor)
{
    createSelectionAndToolProperties();
    loadSettings();
    buildDrawingToolBar();

    // Each subscriber gets the current value at once: with the editor on, the
    // first three publish the empty working set, so construction ends with
    // four snapshots.
    m_subscriptions.push_back(getObservableDisplayElements().subscribe(
        [this](const VxGraphicsElementSet &elements) { displayElementsChanged(elements); }));
    ControllerOptions *options = ControllerOptions::instance();
    m_subscriptions.push_back(options->getObservableDrawingPointCircleSize().subscribe(
        [this](int) { setDisplayElements(currentElements); }));
    m_subscriptions.push_back(options->getObservableDrawingPointIgnoreTransformation().subscribe(
        [this](bool) { setDisplayElements(currentElements); }));
    m_subscriptions.push_back(
        m_drawShapeActive->observable().subscribe([this](bool active) { drawShapeActiveChanged(active); }));
}

OpVecToVecDrawing::~OpVecToVecDrawing()
{
    // A drag or timer that still holds the editor finds it gone from here on.
    endLifetime();
    if (persistsSettings())
        saveSettings();
    for (const rx::Subscription &subscription : m_subscriptions)
        subscription.unsubscribe();
    m_subscriptions.clear();
    qDeleteAll(m_ownedActions);
    m_ownedActions.clear();
    m_drawingToolBarActions.clear();
}

// ---------------------------------------------------------------------------
// Input, output and the status text

void OpVecToVecDrawing::setActive(bool active)
{
    if (active == isActive())
        return;
    if (!active) {
        // The redraw that follows deletes every item: a drag cut short keeps
        // its undo step, and a shape tool's preview and unfinished shape go.
        recordDragInProgress();
        resetDrawShapePreviews();
        // Nobody redraws the pivot marker of a selection while the editor is off.
        if (QGraphicsScene *scene = liveScene()) {
            QList<QGraphicsItem *> items = scene->items(Qt::SortOrder(-1));
            removeOriginMarkers(scene, items);
        }
    }
    Operator::setActive(active);
    // Nobody rebuilds the record while the editor is off, and the next
    // redraw deletes the items it points to.
    if (!active)
        clearSelectionRecord();
    processInput();
}

void OpVecToVecDrawing::setInput(const VxGraphicsElementSet &elements)
{
    inputElements.clear();
    for (VxGraphicsElement *e : elements) {
        if (!e)
            continue;
        if (e->getElementType() == VxGraphicsElement::PointType)
            static_cast<VxGraphicsElementPoint *>(e)->setOwner(this);
        inputElements.insert(e->getId(), e);
    }
    if (!isActive()) {
        publishOutput();
        return;
    }
    if (inputElements.size() > kLargeInputElementCount) {
        const QString text = QString::number(inputElements.size()) + QLatin1Char(' ') +
                             tr("Contours were found.\n") +
                             tr("Displaying the Contours in Drawing can take a long time.\n") +
                             tr("To display Contours anyway, click \"Yes\".\n") +
                             tr("To deactivate Contours in Drawing, click \"No\".\n");
        const QMessageBox::StandardButton answer = UserDialogs::instance()->question(
            nullptr, tr("Contour counter"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer != QMessageBox::Yes) {
            setActive(false);
            publishOutput();
            return;
        }
    }
    processInput();
}

void OpVecToVecDrawing::processInput()
{
    // The new working set replaces what a drag going on has moved.
    recordDragInProgress();
    if (m_clearExistingGraphicsElements->getValue())
        retireCurrentElements();
    for (VxGraphicsElement *e : qAsConst(inputElements)) {
        VxGraphicsElement *copy = e ? e->clone() : nullptr;
        if (!copy)
            continue;
        // The same contours sent again replace their earlier copies.
        if (VxGraphicsElement *earlier = currentElements.value(copy->getId(), nullptr))
            retireElement(earlier);
        currentElements.insert(copy->getId(), copy);
    }
    for (VxGraphicsElement *e : qAsConst(currentElements))
        if (e && e->getElementType() == VxGraphicsElement::PointType)
            static_cast<VxGraphicsElementPoint *>(e)->setOwner(this);
    rewireReferences(currentElements);
    // Added to the user's edits, fresh copies of points do not know the
    // shapes the user made from the earlier ones.
    settleMutualReferences(currentElements);
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::publishOutput()
{
    if (isActive())
        setOutputElements(currentElements);
    else if (!inputElements.isEmpty() || !getOutputElements().isEmpty())
        // Off, the input passes through, an empty one too: the elements
        // published before may belong to a detection that has been freed.
        setOutputElements(inputElements);
}

void OpVecToVecDrawing::displayElementsChanged(const VxGraphicsElementSet &elements)
{
    updateStatistics();
    const bool any = !elements.isEmpty();
    m_actionSelectAllElements->setEnabled(any);
    m_actionHideAllElements->setEnabled(any);
    m_actionShowAllElements->setEnabled(any);
    m_actionInvertVisibilityOfAllElements->setEnabled(any);
    // Its snapshot puts arc end points onto their arcs first.
    publishOutput();
}

void OpVecToVecDrawing::updateStatistics()
{
    enum { Lines, Polygons, Splines, Circles, Arcs, Kinds };
    int visible[Kinds] = {};
    int total[Kinds] = {};
    int visibleAll = 0;
    int totalAll = 0;
    for (const VxGraphicsElement *e : qAsConst(currentElements)) {
        if (!e)
            continue;
        int kind;
        switch (e->getElementType()) {
        case VxGraphicsElement::LineType: kind = Lines; break;
        case VxGraphicsElement::PolygonType: kind = Polygons; break;
        case VxGraphicsElement::SplineType: kind = Splines; break;
        case VxGraphicsElement::CircleType: kind = Circles; break;
        case VxGraphicsElement::ArcType: kind = Arcs; break;
        default: continue;
        }
        ++total[kind];
        ++totalAll;
        if (e->isVisible()) {
            ++visible[kind];
            ++visibleAll;
        }
    }
    const QString from = tr(" from ");
    auto count = [&](int kind) { return QString::number(visible[kind]) + from + QString::number(total[kind]); };
    const QString separator = QStringLiteral("  |  ");
    const QString text = tr("Visible Elements: ") + QString::number(visibleAll) + from + QString::number(totalAll) +
                         QStringLiteral(" |  ") + tr("Polygons: ") + count(Polygons) + separator + tr("Splines: ") +
                         count(Splines) + separator + tr("Circles: ") + count(Circles) + separator + tr("Arcs: ") +
                         count(Arcs) + separator + tr("Lines: ") + count(Lines);
    setStatusMessage(text);
}

void OpVecToVecDrawing::removeUnreferencedPoints()
{
    const QList<VxGraphicsElement *> elements = currentElements.values();
    for (VxGraphicsElement *e : elements) {
        if (e && e->getElementType() == VxGraphicsElement::PointType && e->getReferencedElementIds().isEmpty()) {
            currentElements.remove(e->getId());
            // Freed once the redraw has dropped its item.
            retireElement(e);
        }
    }
}
