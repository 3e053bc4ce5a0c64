/*
 * Builds the drawing editor's tool bar and context-menu actions, connects each one to a member
 * slot, and keeps the four shape tools' check marks in step with the current draw shape. The
 * helpers addCommand, addDrawCommand and addSeparator put each new action into both m_ownedActions
 * and m_drawingToolBarActions, so the tool bar shows the actions in the order buildDrawingToolBar
 * creates them. The context menu reuses that same list, keeping only the enabled entries, and
 * setSelectionActionsEnabled switches the subset that needs a selection. Shape tools use draw
 * shape type numbers 0 to 3; each toggle sets the type before the active flag, and
 * drawShapeActiveChanged then redraws the checks from those two values.
 */
#include "editor/OpVecToVecDrawing.h"

// The tool bar actions, the context menu, and the shape tools' check state.

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// Resource prefix for the icons; each helper joins the bare icon file name onto it, so the names
// passed in must not start with a slash.
const QString kIconFolder = QStringLiteral(":/faveicon/pics/");

} // namespace

// Creates a plain push action with no Qt parent and records it in both lists. The slot takes no
// argument, so Qt drops the checked flag that triggered carries.
QAction *OpVecToVecDrawing::addCommand(const QString &iconFile, const QString &text,
                                       void (OpVecToVecDrawing::*slot)())
{
    auto *action = new QAction(QIcon(kIconFolder + iconFile), text);
    connect(action, &QAction::triggered, this, slot);
    m_ownedActions.append(action);
    m_drawingToolBarActions.append(action);
    return action;
}

// Same as addCommand, but the action is checkable and the slot gets the new checked state from
// triggered.
QAction *OpVecToVecDrawing::addDrawCommand(const QString &iconFile, const QString &text,
                                           void (OpVecToVecDrawing::*slot)(bool))
{
    auto *action = new QAction(QIcon(kIconFolder + iconFile), text);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, slot);
    m_ownedActions.append(action);
    m_drawingToolBarActions.append(action);
    return action;
}

// Separators go into the same list as the commands, so they keep their place in the tool bar and,
// through getContextMenuActions, in the context menu.
void OpVecToVecDrawing::addSeparator()
{
    auto *separator = new QAction();
    separator->setSeparator(true);
    m_ownedActions.append(separator);
    m_drawingToolBarActions.append(separator);
}

// The call order here is the on-screen order, and each returned pointer is stored in a member for
// later enabling, shortcuts and check syncing.
void OpVecToVecDrawing::buildDrawingToolBar()
{
    using D = OpVecToVecDrawing;
    m_actionSelectElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_SelectElement.svg", tr("Select Element"), &D::selectElement);
    m_actionChainSelection =
        addCommand("OpVecToVecDrawing_DrawingToolBar_ChainSelection.svg", tr("Chain Selection"), &D::chainSelection);
    m_actionSelectAllElements = addCommand("OpVecToVecDrawing_DrawingToolBar_SelectAllElements.svg",
                                           tr("Select all elements"), &D::selectAllElements);
    m_actionInvertSelection = addCommand("OpVecToVecDrawing_DrawingToolBar_InvertSelection.svg",
                                         tr("Invert Selection"), &D::invertSelection);
    addSeparator();
    m_actionCutElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_CutElement.svg", tr("Cut Element"), &D::cutElement);
    m_actionCopyElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_CopyElement.svg", tr("Copy Element"), &D::copyElement);
    m_actionPasteElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_PasteElement.svg", tr("Paste Element"), &D::pasteElement);
    // Paste starts disabled, and getContextMenuActions leaves it out of the context menu for as
    // long as it stays disabled.
    m_actionPasteElement->setEnabled(false);
    m_actionDeleteElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_DeleteElement.svg", tr("Delete Element"), &D::deleteElement);
    addSeparator();
    m_actionAddPoint = addCommand("OpVecToVecDrawing_DrawingToolBar_AddPoint.svg", tr("Add Point"), &D::addPoint);
    m_actionDeletePoint =
        addCommand("OpVecToVecDrawing_DrawingToolBar_DeletePoint.svg", tr("Delete Point"), &D::deletePoint);
    m_actionConnectPointsAtSameLocation =
        addCommand("OpVecToVecDrawing_DrawingToolBar_ConnectPointsAtSameLocation.svg",
                   tr("Connect points at same location"), &D::connectPointsAtSameLocation);
    m_actionConnectTwoPointsAtCenter = addCommand("OpVecToVecDrawing_DrawingToolBar_ConnectTwoPointsAtCenter.svg",
                                                  tr("Connect two points at center"), &D::connectTwoPointsAtCenter);
    m_actionOpenElement = addCommand("OpVecToVecDrawing_DrawingToolBar_OpenElement.svg", tr("Open Element"),
                                     &D::setOpenElementForOneSelectedLine);
    m_actionCloseElement = addCommand("OpVecToVecDrawing_DrawingToolBar_CloseElement.svg", tr("Close Element"),
                                      &D::setCloseElementForSelection);
    m_actionConnectTwoSameTypeElements =
        addCommand("OpVecToVecDrawing_DrawingToolBar_ConnectTwoSameTypeElements.svg",
                   tr("Connect two same type elements"), &D::connectTwoElementsForTwoSelectedPoints);
    m_actionTransformToSpline = addCommand("OpVecToVecDrawing_DrawingToolBar_TransformToSpline.svg",
                                           tr("Transform to Spline"), &D::transformPolygonToSpline);
    m_actionTransformToPolygon = addCommand("OpVecToVecDrawing_DrawingToolBar_TransformToPolygon.svg",
                                            tr("Transform to Polygon"), &D::transformSplineToPolygon);
    m_actionTransformPolygonToCircle = addCommand("OpVecToVecDrawing_DrawingToolBar_TransformPolygonToCircle.svg",
                                                  tr("Transform polygon to circle"), &D::transformPolygonToCircle);
    m_actionTransformConnectedLinesToPolygons =
        addCommand("OpVecToVecDrawing_DrawingToolBar_TransformConnectedLinesToPolygons.svg",
                   tr("Transform connected lines to polygons"), &D::transformConnectedLinesToPolygons);
    m_actionTransformPolygonToConnectedLines =
        addCommand("OpVecToVecDrawing_DrawingToolBar_TransformPolygonToConnectedLines.svg",
                   tr("Transform polygon to connected lines"), &D::transformPolygonToConnectedLines);
    m_actionOffsetElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_OffsetElement.svg", tr("Offset Element"), &D::setOffsetElement);
    m_actionSetSplineRadius = addCommand("OpVecToVecDrawing_DrawingToolBar_SetSplineRadius.svg",
                                         tr("Set Spline Radius"), &D::setSplineRadiusForSelection);
    m_actionSetChamfer =
        addCommand("OpVecToVecDrawing_DrawingToolBar_SetChamfer.svg", tr("Set Chamfer"), &D::setChamferForSelection);
    m_actionSetFillet =
        addCommand("OpVecToVecDrawing_DrawingToolBar_SetFillet.svg", tr("Set Fillet"), &D::setFilletForSelection);
    m_actionRotateSelection = addCommand("OpVecToVecDrawing_DrawingToolBar_RotateSelection.svg",
                                         tr("Rotate selection"), &D::rotateSelection);
    m_actionScaleSelection =
        addCommand("OpVecToVecDrawing_DrawingToolBar_ScaleSelection.svg", tr("Scale selection"), &D::scaleSelection);
    m_actionMirrorSelectionHorizontally =
        addCommand("OpVecToVecDrawing_DrawingToolBar_MirrorSelectionHorizontally.svg",
                   tr("Mirror selection horizontally"), &D::mirrorSelecitonHorizontal);
    m_actionMirrorSelectionVertically = addCommand("OpVecToVecDrawing_DrawingToolBar_MirrorSelectionVertically.svg",
                                                   tr("Mirror selection vertically"), &D::mirrorSelecitonVertical);
    addSeparator();
    m_actionAlignSelectionHorizontal =
        addCommand("OpVecToVecDrawing_DrawingToolBar_AlignCenterSelectionHorizontal.svg",
                   tr("Align selection to horizontal center"), &D::alignSelectionCenterHorizontal);
    m_actionAlignSelectionVertical = addCommand("OpVecToVecDrawing_DrawingToolBar_AlignCenterSelectionVertical.svg",
                                                tr("Align selection to vertical center"),
                                                &D::alignSelectionCenterVertical);
    addSeparator();
    m_actionIsolateElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_IsolateElement.svg", tr("Isolate Element"), &D::setIsolateElement);
    m_actionInvertVisibilityOfAllElements =
        addCommand("OpVecToVecDrawing_DrawingToolBar_InvertVisibilityOfAllElements.svg",
                   tr("Invert visibility of all elements"), &D::setVisibilityInvertElementsAll);
    m_actionHideElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_HideElements.svg", tr("Hide Element"), &D::setHideElement);
    m_actionShowAllElements = addCommand("OpVecToVecDrawing_DrawingToolBar_ShowAllElements.svg",
                                         tr("Show all elements"), &D::showAllElementsWrapper);
    m_actionHideAllElements = addCommand("OpVecToVecDrawing_DrawingToolBar_HideAllElements.svg",
                                         tr("Hide all elements"), &D::hideAllElementsWrapper);
    addSeparator();
    m_actionChangeElementColor = addCommand("OpVecToVecDrawing_DrawingToolBar_ChangeElementColor.svg",
                                            tr("Change Element Color"), &D::setColorForAllSelectedElements);
    m_actionChangeElementLineThickness =
        addCommand("OpVecToVecDrawing_DrawingToolBar_ChangeElementLineThickness.svg",
                   tr("Change Element Line Thickness"), &D::setLineThicknessForAllSelectedElements);
    addSeparator();
    // Only these four are checkable. They are created in the same order as the tools list in
    // drawShapeActiveChanged, which matches type numbers 0 to 3.
    m_actionDrawRectangularPolygons = addDrawCommand("OpVecToVecDrawing_DrawingToolBar_DrawRectanglePolygon.svg",
                                                     tr("Draw rectangular polygons"),
                                                     &D::toggleDrawRectangularPolygons);
    m_actionDrawCircles =
        addDrawCommand("OpVecToVecDrawing_DrawingToolBar_DrawCircle.svg", tr("Draw circles"), &D::toggleDrawCircles);
    m_actionDrawArcs =
        addDrawCommand("OpVecToVecDrawing_DrawingToolBar_DrawArc.svg", tr("Draw arcs"), &D::toggleDrawArcs);
    m_actionDrawPolygons = addDrawCommand("OpVecToVecDrawing_DrawingToolBar_DrawPolygon.svg", tr("Draw open polygons"),
                                          &D::toggleDrawPolygons);
    addSeparator();
    // undoAction and redoAction are not created here, so they must already exist when this runs.
    // They are connected and then appended after the last separator.
    connect(undoAction, &QAction::triggered, this, &D::undo);
    connect(redoAction, &QAction::triggered, this, &D::redo);
    m_drawingToolBarActions << undoAction << redoAction;

    // Each tooltip spells out its shortcut key, so a shortcut change needs the matching text
    // change.
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undoAction->setToolTip(tr("Undo last change on contour(s) (CTRL+Z)"));
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoAction->setToolTip(tr("Redo last change on contour(s) (CTRL+Y)"));
    // The plain Delete key goes to deleting a point, not to Delete Element, which has no shortcut.
    m_actionDeletePoint->setShortcut(QKeySequence(Qt::Key_Delete));
    m_actionDeletePoint->setToolTip(tr("Delete Point (Del)"));
    m_actionSelectAllElements->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    m_actionSelectAllElements->setToolTip(tr("Select all elements (CTRL+A)"));
    m_actionCutElement->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    m_actionCutElement->setToolTip(tr("Cut selected elements (CTRL+X)"));
    m_actionCopyElement->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_actionCopyElement->setToolTip(tr("Copy selected elements (CTRL+C)"));
    m_actionPasteElement->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    m_actionPasteElement->setToolTip(tr("Paste selected elements (CTRL+V)"));

    // Not in the list: the drawing dock shows it as a tool button.
    m_actionLoadSvgElements = new QAction(QIcon(kIconFolder + "ViewGraphicsViewVX_MenuToolBar_OpenFile.svg"),
                                          tr("Load elements from SVG file"));
    connect(m_actionLoadSvgElements, &QAction::triggered, this, &D::loadSvgElements);
    // It is recorded in m_ownedActions only, so the tool bar and context-menu lists never contain
    // it.
    m_ownedActions.append(m_actionLoadSvgElements);
}

// Hands out the full list, separators and disabled actions included, for the tool bar to show.
QList<QAction *> OpVecToVecDrawing::getDrawingToolBarActions() const { return m_drawingToolBarActions; }

// Drops disabled actions but keeps separators that are enabled. Because of this, two separators
// can end up next to each other once the commands between them are disabled.
QList<QAction *> OpVecToVecDrawing::getContextMenuActions() const
{
    QList<QAction *> actions;
    for (QAction *action : m_drawingToolBarActions)
        if (action->isEnabled())
            actions.append(action);
    return actions;
}

// Does nothing unless the editor is active.
void OpVecToVecDrawing::showContextMenu(QPoint globalPosition, QPointF scenePosition)
{
    if (!isActive())
        return;
    const QList<QAction *> actions = getContextMenuActions();
    // The scene position is stored before the empty-menu check, so it is updated on every right
    // click even when no menu opens.
    pastePosition = scenePosition;
    // Separators alone would make an empty popup.
    if (std::none_of(actions.cbegin(), actions.cend(), [](const QAction *a) { return !a->isSeparator(); }))
        return;
    QMenu menu;
    // Fixed colors for items: green by default, yellow when highlighted, with black text in both.
    menu.setStyleSheet(QStringLiteral("QMenu::item{background-color: rgb(0, 170, 0);color: black;}"
                                      "QMenu::item:selected{background-color: rgb(222, 211, 0);color: black;}"));
    menu.addActions(actions);
    // exec blocks until the menu closes. The 2-pixel offset keeps the first item from sitting
    // right under the cursor.
    menu.exec(globalPosition + QPoint(2, 2));
}

// Switches exactly these 14 actions. Select all, paste, the point and transform tools, and the
// other commands are left as they are.
void OpVecToVecDrawing::setSelectionActionsEnabled(bool enabled)
{
    for (QAction *action :
         {m_actionOffsetElement, m_actionIsolateElement, m_actionHideElement, m_actionDeleteElement,
          m_actionInvertSelection, m_actionSelectElement, m_actionCutElement, m_actionCopyElement,
          m_actionChangeElementColor, m_actionChangeElementLineThickness, m_actionRotateSelection,
          m_actionScaleSelection, m_actionMirrorSelectionHorizontally, m_actionMirrorSelectionVertically})
        action->setEnabled(enabled);
}

// ---------------------------------------------------------------------------
// Shape tools

void OpVecToVecDrawing::drawShapeActiveChanged(bool active)
{
    // The type is used as an index into the tools list below. For example, type 1 while active
    // checks only Draw circles, and every other tool is unchecked.
    const int type = getDrawShapeType();
    const QList<QAction *> tools = {m_actionDrawRectangularPolygons, m_actionDrawCircles, m_actionDrawArcs,
                                    m_actionDrawPolygons};
    for (int i = 0; i < tools.size(); ++i) {
        // Signals are blocked while the check marks are synced, so setting a check here fires none
        // of the action's signals.
        const QSignalBlocker blocker(tools.at(i));
        // When inactive, every tool is unchecked, whatever the type is.
        tools.at(i)->setChecked(active && type == i);
    }
    // Turning off the open-polygon tool (type 3) completes the polygon that is being drawn before
    // the previews are cleared.
    if (type == 3 && !active)
        finishPolygon();
    // Previews are cleared on every activation change, whatever the type.
    resetDrawShapePreviews();
}

void OpVecToVecDrawing::toggleDrawRectangularPolygons(bool enable)
{
    // The type is set before the active flag, so activating applies to the rectangle shape (type
    // 0) and not to the previous tool.
    setDrawShapeType(0);
    setDrawShapeActive(enable);
}

void OpVecToVecDrawing::toggleDrawCircles(bool enable)
{
    // Type 1 is the circle tool, the second entry in the tools list in drawShapeActiveChanged.
    setDrawShapeType(1);
    setDrawShapeActive(enable);
}

void OpVecToVecDrawing::toggleDrawArcs(bool enable)
{
    // Type 2 is the arc tool, the third entry in the tools list.
    setDrawShapeType(2);
    setDrawShapeActive(enable);
}

void OpVecToVecDrawing::toggleDrawPolygons(bool enable)
{
    // Type 3 is the open-polygon tool, the one whose deactivation calls finishPolygon in
    // drawShapeActiveChanged.
    setDrawShapeType(3);
    setDrawShapeActive(enable);
}
