#pragma once
// The drawing editor between contour detection and export: copies the
// detected elements into its working set, lets the user edit them through
// its tool bar actions, context menu, the drawing dock and the main view's
// mouse, and publishes the edited set. Owns its properties (26, half of them
// stored), its actions, and the selection record that updateSelection
// rebuilds from the scene after every redraw and selection change.
// Scene item pointers are only valid until the next redraw: while the editor
// is off (when nobody rebuilds the record) it forgets them. Knows nothing of
// the main window, the dock or the pipeline that feeds it.

#include <QColor>
#include <QHash>
#include <QList>
#include <QVector>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QPointer>
#include <QTimer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <vector>

#include "drawing/VxElementItemCache.h"
#include "editor/DrawingGeometry.h"
#include "editor/OpVecToVec.h"
#include "io/ExportDrawingSource.h"

class ModelScaleFactor;
class QAction;
class QGraphicsEllipseItem;
class QGraphicsItem;
class QGraphicsPathItem;
class QGraphicsRectItem;
class QGraphicsScene;
class VxGraphicsElementPoint;
class VxGraphicsElementPolygon;
class VxGraphicsItemArc;
class VxGraphicsItemCircle;
class VxGraphicsItemLine;
class VxGraphicsItemPoint;
class VxGraphicsItemPolygonLine;
class VxGraphicsItemSplineLine;
class VxItemDrag;

class OpVecToVecDrawing : public OpVecToVec, public ExportDrawingSource {
    Q_OBJECT
public:
    // The export pulls the same output the output stream carries.
    VxGraphicsElementSet getOutputElements() const override { return OpVecToVec::getOutputElements(); }
    // Larger inputs are drawn only after the user agreed.
    static constexpr int kLargeInputElementCount = 5000;

    OpVecToVecDrawing(const QString &name, ModelScaleFactor *scaleFactor);
    ~OpVecToVecDrawing() override;

    // Nothing for an unchanged value; otherwise publish and process the last input again.
    void setActive(bool active) override;
    void loadSettings() override;
    void saveSettings() override;
    // The interactive items of the visible displayed elements; nothing while off.
    void addToScene(QGraphicsScene *scene, int z) override;
    // Brings the items of the last addToScene or updateInScene on this scene
    // up to the displayed elements, making items only for what changed; the
    // scene then holds what addToScene would add. Only while those items are
    // all still in the scene (else call forgetSceneItems and clear it).
    void updateInScene(QGraphicsScene *scene, int z);
    // The scene's items were (or are about to be) deleted by someone else.
    void forgetSceneItems();
    // Whether items of the displayed elements are still being made, a step
    // at a time through the event loop, after a large change.
    bool hasPendingSceneItems() const { return m_itemCache.hasPending(); }
    // Makes them all now: for what must act on every item.
    void finishSceneItems();
    void setInput(const VxGraphicsElementSet &elements) override;
    void processInput() override;
    void publishOutput() override;

    // The status text counting visible and total shapes.
    void updateStatistics();

    // Shared routines of the editing commands.
    // Retires every point that no element uses any more.
    void removeUnreferencedPoints();
    void updateSelectedElement();
    void setSelectionActionsEnabled(bool enabled);
    void restoreSelection();
    // Puts the start and end points of every arc of the working set onto
    // the arc's circle, and their items with them. Every snapshot runs it
    // first, so undo and redo give back the positions the user saw.
    void alignArcEndPointItems();

    // Selection record (after every redraw and every selectionChanged).
    void updateSelection(QGraphicsScene *scene);
    // Every item pointer the record holds (lists and the selected point),
    // for diagnostics; none of them is dereferenced here.
    QList<const QGraphicsItem *> getSelectionRecordItems() const;
    void selectItemsOfElements(const QList<QUuid> &ids);
    // Dock edits, in scene units; false when there was nothing to change or
    // the edit was refused (the element keeps its value).
    bool setSelectedPointPosition(QPointF position);
    bool setSelectedElementRadius(double radius);
    void applyPropertiesToSelectedElement();
    void showPointsOfVisibleElements();

    // Tool bar: 43 commands and 7 separators, in order.
    QList<QAction *> getDrawingToolBarActions() const;
    QAction *getActionDrawRectangularPolygons() const { return m_actionDrawRectangularPolygons; }
    QAction *getActionDrawCircles() const { return m_actionDrawCircles; }
    QAction *getActionDrawArcs() const { return m_actionDrawArcs; }
    QAction *getActionDrawPolygons() const { return m_actionDrawPolygons; }
    QAction *getActionLoadSvgElements() const { return m_actionLoadSvgElements; }
    // The enabled entries of the tool bar list, separators included: what
    // the context menu shows.
    QList<QAction *> getContextMenuActions() const;
    // Opens the context menu (+2, +2 from globalPosition) while the editor is on.
    void showContextMenu(QPoint globalPosition, QPointF scenePosition);
    QPointF getPastePosition() const { return pastePosition; }

    // Mouse positions from the main view (scene units); the shape tools use them.
    void drawShapeMousePressed(QPointF position);
    void drawShapeMouseReleased(QPointF position);
    void drawShapeMouseDragged(QPointF position);
    void drawShapeMouseMoved(QPointF position);

    ModelScaleFactor *getModelScaleFactor() const { return m_scaleFactor; }

    // Properties (stored ones first).
    rx::Observable<bool> getObservableScaleFactorKeepRatio() const;
    bool isScaleFactorKeepRatio() const;
    void setScaleFactorKeepRatio(bool value);
    rx::Observable<double> getObservableScaleFactorXAxis() const;
    double getScaleFactorXAxis() const;
    void setScaleFactorXAxis(double value);
    rx::Observable<double> getObservableScaleFactorYAxis() const;
    double getScaleFactorYAxis() const;
    void setScaleFactorYAxis(double value);
    rx::Observable<bool> getObservableOffsetDeleteOriginalContour() const;
    void setOffsetDeleteOriginalContour(bool value);
    rx::Observable<double> getObservableOffsetValue() const;
    void setOffsetValue(double value);
    rx::Observable<int> getObservableOffsetPushButtonSelection() const;
    void setOffsetPushButtonSelection(int value);
    bool isSplineAsPolylinieRepresentActive() const override;
    void setSplineAsPolylinieRepresentActive(bool value) override;
    // The editor's own default is 2 and the export operator's 1: the scene
    // and the DXF may sample splines differently until the user sets it.
    rx::Observable<int> getObservableSplineAsPolylinieGranularityValue() const;
    int getSplineAsPolylinieGranularityValue() const override;
    void setSplineAsPolylinieGranularityValue(int value) override;
    double getSplineRadius() const;
    double getChamferLength() const;
    double getFilletRadius() const;
    rx::Observable<bool> getObservableClearExistingGraphicsElements() const;
    void setClearExistingGraphicsElements(bool value);
    rx::Observable<bool> getObservableEnableCSSStylingForLoadingSVG() const;
    void setEnableCSSStylingForLoadingSVG(bool value);

    rx::Observable<VxGraphicsItemPoint *> getObservableSelectedPoint() const;
    void setSelectedPoint(VxGraphicsItemPoint *value);
    rx::Observable<VxGraphicsElement *> getObservableSelectedElement() const;
    VxGraphicsElement *getSelectedElement() const;
    void setSelectedElement(VxGraphicsElement *value);
    rx::Observable<QString> getObservableSelectedElementName() const;
    void setSelectedElementName(const QString &value);
    rx::Observable<QString> getObservableSelectedElementMetaData() const;
    void setSelectedElementMetaData(const QString &value);
    rx::Observable<double> getObservableSelectedElementLineThickness() const;
    void setSelectedElementLineThickness(double value);
    rx::Observable<QColor> getObservableSelectedElementColor() const;
    QColor getSelectedElementColor() const;
    void setSelectedElementColor(const QColor &value);
    int getDrawShapeType() const;
    void setDrawShapeType(int value);
    rx::Observable<bool> getObservableDrawShapeActive() const;
    bool isDrawShapeActive() const;
    void setDrawShapeActive(bool value);
    rx::Observable<QString> getObservableDrawingContourName() const;
    QString getDrawingContourName() const;
    void setDrawingContourName(const QString &value);
    rx::Observable<QString> getObservableDrawingContourMetaData() const;
    QString getDrawingContourMetaData() const;
    void setDrawingContourMetaData(const QString &value);
    rx::Observable<double> getObservableDrawingContourLineThickness() const;
    double getDrawingContourLineThickness() const;
    void setDrawingContourLineThickness(double value);
    rx::Observable<QColor> getObservableDrawingContourColor() const;
    QColor getDrawingContourColor() const;
    void setDrawingContourColor(const QColor &value);

    // A point dragged (with the points selected with it) to where it, or a
    // circle or arc on it, would leave what a drawing holds stays put.
    bool acceptsPointPosition(VxGraphicsElementPoint &point, QPointF position) override;

public slots:
    // Arc end points go onto their arcs, then the snapshot is taken; it
    // also holds the moves of a drag still going on.
    void createMemento() override;
    // A drag going on is recorded first: undo then takes back that drag.
    void undo() override;
    void redo() override;

    // Selection.
    void selectElement();
    void chainSelection();
    void selectAllElements();
    void invertSelection();
    void selectEndPointsOfSelectedEdge();

    // Visibility and the look of the selection.
    void setVisibilityElement(bool visible);
    void setHideElement();
    void setIsolateElement();
    void setVisibilityElementsAll(bool active);
    void showAllElementsWrapper();
    void hideAllElementsWrapper();
    void setVisibilityInvertElementsAll();
    void setColorForAllSelectedElements();
    void setLineThicknessForAllSelectedElements();

    // Shape tool switches of the four checkable draw actions.
    void toggleDrawRectangularPolygons(bool enable);
    void toggleDrawCircles(bool enable);
    void toggleDrawArcs(bool enable);
    void toggleDrawPolygons(bool enable);

    // Commands of the drawing tools and the SVG loading, wired to the tool
    // bar here and built with those tools.
    void cutElement();
    void copyElement();
    void pasteElement();
    void deleteElement();
    void addPoint();
    void deletePoint();
    void connectPointsAtSameLocation();
    void connectTwoPointsAtCenter();
    void setOpenElementForOneSelectedLine();
    void setCloseElementForSelection();
    void connectTwoElementsForTwoSelectedPoints();
    void transformPolygonToSpline();
    void transformSplineToPolygon();
    void transformPolygonToCircle();
    void transformConnectedLinesToPolygons();
    void transformPolygonToConnectedLines();
    void setOffsetElement();
    void setSplineRadiusForSelection();
    void setChamferForSelection();
    void setFilletForSelection();
    void rotateSelection();
    void scaleSelection();
    void mirrorSelecitonHorizontal();
    void mirrorSelecitonVertical();
    void alignSelectionCenterHorizontal();
    void alignSelectionCenterVertical();
    void loadSvgElements();

protected:
    bool isRetiredElementInUse(const VxGraphicsElement *e) const override;

    // The display subscriber: statistics, whole-set actions, output, arcs.
    void displayElementsChanged(const VxGraphicsElementSet &elements);
    // Checks the action of the current tool only; ends or drops the shape in progress.
    void drawShapeActiveChanged(bool active);
    // Shape tool hooks: the open polygon's finishing step and the removal of
    // the tools' preview items.
    void finishPolygon();
    void resetDrawShapePreviews();

    // Selection record: item pointers into m_scene, valid until its next
    // redraw; sceneItems holds all its items in no particular order.
    QList<QGraphicsItem *> sceneItems;
    QList<QGraphicsItem *> selectedSceneItems;
    QList<VxGraphicsItemPoint *> selectedPointItems;
    QList<VxGraphicsItemLine *> selectedLineItems;
    QList<VxGraphicsItemPolygonLine *> selectedPolygonLineItems;
    QList<VxGraphicsItemSplineLine *> selectedSplineLineItems;
    QList<VxGraphicsItemCircle *> selectedCircleItems;
    QList<VxGraphicsItemArc *> selectedArcItems;
    QVector<QUuid> selectedPointIds;
    QVector<QUuid> selectedElementIds;
    QSet<QUuid> selectedOpenElementIds;
    QSet<QUuid> selectedPolygonIds;
    QSet<QUuid> selectedSplineIds;
    QSet<QUuid> selectedLineIds;
    QSet<QUuid> selectedCircleIds;
    QSet<QUuid> selectedArcIds;
    QVector<QUuid> reselectElementIds;
    // Set by select all and invert: the next selection update reads the
    // selection from the scene's items rather than from Qt's selected set.
    bool m_wideSelection = false;
    // Scene position of the right click that last opened the context menu.
    QPointF pastePosition;

    // ---- Commands on the selection: clipboard (OpVecToVecDrawingClipboard.cpp),
    // ---- kind transforms, offset, corners (OpVecToVecDrawingCommands.cpp),
    // ---- rotate, scale and mirror (OpVecToVecDrawingRotateScaleMirror.cpp).
public slots:
    void mirrorSeleciton(bool horizontal);

protected:
    // Our own clipboard: duplicates closed among themselves, owned here.
    VxGraphicsElementSet clipboardElements;
    VxGraphicsElementSet pasteElements;

private:
    struct ClipboardRelease {
        VxGraphicsElementSet *set;
        ~ClipboardRelease();
    };
    ClipboardRelease m_clipboardRelease{&clipboardElements};

    // Takes e out of the working set and off its neighbours' references;
    // freed once the next publication has been drawn.
    void discardElement(VxGraphicsElement *e);
    // A new point of the working set, owned by this editor.
    VxGraphicsElement *addWorkingPoint(QPointF position);
    // Asks for a length in the export unit and stores it on property; gives
    // it in scene units. False when cancelled, and when the length is not
    // above zero (then notPositive becomes the status message).
    bool promptLength(const QString &title, const QString &labelPrefix, rx::BehaviorSubject<double> &property,
                      const QString &notPositive, double *sceneLength);
    // Duplicates sources (their references looked up in lookup) into target,
    // re-pointed so that target references only its own elements.
    static void duplicateElements(const QList<VxGraphicsElement *> &sources, const VxGraphicsElementSet &lookup,
                                  VxGraphicsElementSet &target);
    // Replaces a polygon or spline by a new one of its kind over points
    // (elements of the working set), with its attributes.
    void replaceOutline(VxGraphicsElement *shape, const QList<VxGraphicsElement *> &points);
    // Replaces each selected outline of fromType by a NewKind over the same
    // points, with its attributes; returns how many were replaced.
    template <typename NewKind> int replaceSelectedOutlineKind(int fromType);
    // Cuts the selected corners of one polygon or spline by length and
    // replaces it when anything was cut; returns the cut's counts.
    vx::geometry::CornerCut cutSelectedCorners(VxGraphicsElementPolygon *shape, const QSet<QUuid> &selected,
                                               double length, vx::geometry::CornerCutMode mode);
    // The same for each of several polygons or splines; returns the summed counts.
    vx::geometry::CornerCut cutSelectedCorners(const QList<VxGraphicsElement *> &shapes, const QSet<QUuid> &selected,
                                               double length, vx::geometry::CornerCutMode mode);
    // Ends a corner command that did done cuts: with none, nothingChanged and
    // the problems go to the status message and nothing is published; else
    // (dropping unused points if asked) one publication, then partly and the
    // problems when there are any.
    void finishCornerCommand(int done, const QStringList &problems, const QString &nothingChanged,
                             const QString &partly, bool dropUnusedPoints);
    // True when every position and the whole box of every circle (an arc's
    // ends go onto its circle) lie within what a drawing holds (finite,
    // within the range every export writes). Otherwise the status message
    // says that command changed nothing, and why.
    bool resultFitsDrawing(const QString &command, const QVector<QPointF> &positions,
                           const QVector<vx::geometry::Circle> &circles = QVector<vx::geometry::Circle>());
    // The circles and arcs of the working set that an edit touches, as the
    // edit leaves them: those on a moved point (new positions by point id)
    // and those given a new radius (by element id).
    QVector<vx::geometry::Circle> circlesAfterEdit(const QHash<QUuid, QPointF> &moved,
                                                   const QHash<QUuid, double> &radii = QHash<QUuid, double>()) const;
    // The centre's id and the radius of a circle or arc; false for other kinds.
    static bool circleOf(const VxGraphicsElement *e, QUuid *centerId, double *radius);
    // The selected points' ids with the positions given in their order.
    QHash<QUuid, QPointF> selectedPointMoves(const QVector<QPointF> &positions) const;
    // Positions of the selected point items, and moving them (same order).
    QVector<QPointF> selectedPointPositions() const;
    void moveSelectedPointsTo(const QVector<QPointF> &positions);
    // Set while a command moves points whose whole result it checked: the
    // points' own check (acceptsPointPosition) is skipped.
    bool m_commandMovesPoints = false;
    // ---- end of the commands on the selection.

private:
    void createSelectionAndToolProperties();
    void buildDrawingToolBar();
    QAction *addCommand(const QString &iconFile, const QString &text, void (OpVecToVecDrawing::*slot)());
    QAction *addDrawCommand(const QString &iconFile, const QString &text, void (OpVecToVecDrawing::*slot)(bool));
    void addSeparator();
    // Forgets every item pointer and publishes no selected point or element.
    void clearSelectionRecord();
    void clearSelectionLists();
    // Removes and deletes the pivot markers among items (and from it).
    void removeOriginMarkers(QGraphicsScene *scene, QList<QGraphicsItem *> &items);
    // An item leaves the scene outside a redraw: the record lets go of it.
    void forgetRecordedItem(QGraphicsItem *item);
    // The editor's scene, or null; a scene that died takes the record with it.
    QGraphicsScene *liveScene();
    void updateActionsEnabled();
    // The open rule of "Open Element" for the polygon or spline of that id.
    bool canOpenElement(const QUuid &id) const;

    // The options the point items are made with, as one number.
    static std::uint64_t pointItemOptions();
    // The scene's index kept fit for the items just made.
    void fitSceneIndex(QGraphicsScene *scene);
    // The next step of the items still to make, or all of them.
    void makePendingSceneItems(bool wholly);
    // After a build or update: the index fitted, the next step asked for.
    void afterSceneItemsMade(QGraphicsScene *scene);
    // The drag of the point or origin item that has the scene's mouse, or null.
    VxItemDrag *dragInProgress() const;
    // A drag whose moves no snapshot holds yet gets its snapshot now: what
    // comes next may delete the grabbed item (its release then never
    // comes) or replace the working set.
    void recordDragInProgress();

    ModelScaleFactor *m_scaleFactor;
    std::vector<rx::Subscription> m_subscriptions;
    VxElementItemCache m_itemCache;
    QTimer *m_itemStepTimer = nullptr;

protected:
    // The scene last handed to updateSelection.
    QPointer<QGraphicsScene> m_scene;

    // Stored properties; the corner commands publish their last values on
    // m_splineRadius, m_chamferLength and m_filletRadius themselves.
    std::unique_ptr<rx::BehaviorSubject<QString>> m_lastSvgLoadPath;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_scaleFactorKeepRatio;
    std::unique_ptr<rx::BehaviorSubject<double>> m_scaleFactorXAxis;
    std::unique_ptr<rx::BehaviorSubject<double>> m_scaleFactorYAxis;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_offsetDeleteOriginalContour;
    std::unique_ptr<rx::BehaviorSubject<double>> m_offsetValue;
    std::unique_ptr<rx::BehaviorSubject<int>> m_offsetPushButtonSelection;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_splineAsPolylinieRepresentActive;
    std::unique_ptr<rx::BehaviorSubject<int>> m_splineAsPolylinieGranularityValue;
    std::unique_ptr<rx::BehaviorSubject<double>> m_splineRadius;
    std::unique_ptr<rx::BehaviorSubject<double>> m_chamferLength;
    std::unique_ptr<rx::BehaviorSubject<double>> m_filletRadius;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_clearExistingGraphicsElements;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_enableCSSStylingForLoadingSVG;
    // Selection and tool state, not stored.
    std::unique_ptr<rx::BehaviorSubject<VxGraphicsItemPoint *>> m_selectedPoint;
    std::unique_ptr<rx::BehaviorSubject<VxGraphicsElement *>> m_selectedElement;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_selectedElementName;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_selectedElementMetaData;
    std::unique_ptr<rx::BehaviorSubject<double>> m_selectedElementLineThickness;
    std::unique_ptr<rx::BehaviorSubject<QColor>> m_selectedElementColor;
    std::unique_ptr<rx::BehaviorSubject<int>> m_drawShapeType;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_drawShapeActive;
    // Defaults of newly drawn elements, stored without the operator's name.
    std::unique_ptr<rx::BehaviorSubject<QString>> m_drawingContourName;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_drawingContourMetaData;
    std::unique_ptr<rx::BehaviorSubject<double>> m_drawingContourLineThickness;
    std::unique_ptr<rx::BehaviorSubject<QColor>> m_drawingContourColor;

    // Tool bar (the undo and redo actions are the base's).
    QList<QAction *> m_drawingToolBarActions;
    QList<QAction *> m_ownedActions;
    QAction *m_actionSelectElement = nullptr;
    QAction *m_actionChainSelection = nullptr;
    QAction *m_actionSelectAllElements = nullptr;
    QAction *m_actionInvertSelection = nullptr;
    QAction *m_actionCutElement = nullptr;
    QAction *m_actionCopyElement = nullptr;
    QAction *m_actionPasteElement = nullptr;
    QAction *m_actionDeleteElement = nullptr;
    QAction *m_actionAddPoint = nullptr;
    QAction *m_actionDeletePoint = nullptr;
    QAction *m_actionConnectPointsAtSameLocation = nullptr;
    QAction *m_actionConnectTwoPointsAtCenter = nullptr;
    QAction *m_actionOpenElement = nullptr;
    QAction *m_actionCloseElement = nullptr;
    QAction *m_actionConnectTwoSameTypeElements = nullptr;
    QAction *m_actionTransformToSpline = nullptr;
    QAction *m_actionTransformToPolygon = nullptr;
    QAction *m_actionTransformPolygonToCircle = nullptr;
    QAction *m_actionTransformConnectedLinesToPolygons = nullptr;
    QAction *m_actionTransformPolygonToConnectedLines = nullptr;
    QAction *m_actionOffsetElement = nullptr;
    QAction *m_actionSetSplineRadius = nullptr;
    QAction *m_actionSetChamfer = nullptr;
    QAction *m_actionSetFillet = nullptr;
    QAction *m_actionRotateSelection = nullptr;
    QAction *m_actionScaleSelection = nullptr;
    QAction *m_actionMirrorSelectionHorizontally = nullptr;
    QAction *m_actionMirrorSelectionVertically = nullptr;
    QAction *m_actionAlignSelectionHorizontal = nullptr;
    QAction *m_actionAlignSelectionVertical = nullptr;
    QAction *m_actionIsolateElement = nullptr;
    QAction *m_actionInvertVisibilityOfAllElements = nullptr;
    QAction *m_actionHideElement = nullptr;
    QAction *m_actionShowAllElements = nullptr;
    QAction *m_actionHideAllElements = nullptr;
    QAction *m_actionChangeElementColor = nullptr;
    QAction *m_actionChangeElementLineThickness = nullptr;
    QAction *m_actionDrawRectangularPolygons = nullptr;
    QAction *m_actionDrawCircles = nullptr;
    QAction *m_actionDrawArcs = nullptr;
    QAction *m_actionDrawPolygons = nullptr;
    QAction *m_actionLoadSvgElements = nullptr;

    // ---- Shape tools, point and connection edits (OpVecToVecDrawingShapeTools.cpp).
private:
    // The shape tools' new elements, drawn with the dock's drawing defaults.
    void addRectanglePolygon(const QRectF &rect);
    void addCircleFromTwoPoints(QPointF center, QPointF rim);
    void addArcFromThreePoints(QPointF center, QPointF start, QPointF end);
    void updatePolygonPreview();
    QPen drawShapePreviewPen(Qt::PenStyle style) const;
    // What a preview item calls when it is deleted.
    std::function<void(QGraphicsItem *)> previewGone();
    bool toolsEnabled() const;
    // Takes e out of the working set and off its neighbours' references. It is
    // retired, not deleted: items of the last redraw may still point at it.
    void takeOutOfWorkingSet(VxGraphicsElement *e);
    // A new point of the working set, owned by this editor.
    VxGraphicsElementPoint *insertNewPoint(QPointF position);
    // A command that does not fit the selection says why and changes nothing.
    void refuseCommand(const QString &reason);
    void alignSelectionCenter(bool horizontal);

    QPointF drawShapePressPosition;
    // A press the rectangle and circle tools have seen and whose release is to come.
    bool drawShapePressed = false;
    QPointF drawShapeReleasePosition;
    // Preview items live in the scene, which deletes them on a full redraw
    // (a redraw in place keeps them); each one clears its pointer here and
    // leaves the selection record when deleted (see m_previewGuard).
    QGraphicsRectItem *rectanglePreviewItem = nullptr;
    QGraphicsEllipseItem *circlePreviewItem = nullptr;
    QGraphicsPathItem *arcPreviewItem = nullptr;
    QGraphicsPathItem *polygonPreviewItem = nullptr;
    QPainterPath polygonPreviewPath;
    QPointF arcCenterPosition;
    QPointF arcStartPosition;
    QPointF arcEndPosition;
    // Arc: 0 waiting for the centre, 1 centre pressed, 2 start set, 3 end
    // pressed. Open polygon: 0 no vertex yet, 1 drawing.
    int drawShapeStep = 0;
    // The open polygon's vertices; the last one follows the cursor.
    QPolygonF polygonVertices;
    // Alive as long as the editor: a preview deleted after the editor must
    // not touch its pointer here.
    std::shared_ptr<int> m_previewGuard = std::make_shared<int>(0);
    // ---- end of the shape tools, point and connection edits.
};
