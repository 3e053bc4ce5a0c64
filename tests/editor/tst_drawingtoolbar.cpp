// The drawing tool bar list (order, texts, icons, separators, checkable
// rows, shortcuts and tool tips), the context menu made of its enabled
// entries, shortcuts of disabled actions, and switching the draw tools.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "EditorHarness.h"
#include "TestMain.h"

using namespace edtest;

namespace {

// Expected entry of the tool bar list: the action's text and its icon file name. listInOrder looks
// the icon up under the ":/faveicon/pics/" resource prefix. Both fields are null on separator
// rows.
struct Row {
    const char *text;
    const char *icon;
};

// The list in order; a null text stands for a separator.
const Row kToolBar[] = {
    {"Select Element", "OpVecToVecDrawing_DrawingToolBar_SelectElement.svg"},
    {"Chain Selection", "OpVecToVecDrawing_DrawingToolBar_ChainSelection.svg"},
    {"Select all elements", "OpVecToVecDrawing_DrawingToolBar_SelectAllElements.svg"},
    {"Invert Selection", "OpVecToVecDrawing_DrawingToolBar_InvertSelection.svg"},
    {nullptr, nullptr},
    {"Cut Element", "OpVecToVecDrawing_DrawingToolBar_CutElement.svg"},
    {"Copy Element", "OpVecToVecDrawing_DrawingToolBar_CopyElement.svg"},
    {"Paste Element", "OpVecToVecDrawing_DrawingToolBar_PasteElement.svg"},
    {"Delete Element", "OpVecToVecDrawing_DrawingToolBar_DeleteElement.svg"},
    {nullptr, nullptr},
    {"Add Point", "OpVecToVecDrawing_DrawingToolBar_AddPoint.svg"},
    {"Delete Point", "OpVecToVecDrawing_DrawingToolBar_DeletePoint.svg"},
    {"Connect points at same location", "OpVecToVecDrawing_DrawingToolBar_ConnectPointsAtSameLocation.svg"},
    {"Connect two points at center", "OpVecToVecDrawing_DrawingToolBar_ConnectTwoPointsAtCenter.svg"},
    {"Open Element", "OpVecToVecDrawing_DrawingToolBar_OpenElement.svg"},
    {"Close Element", "OpVecToVecDrawing_DrawingToolBar_CloseElement.svg"},
    {"Connect two same type elements", "OpVecToVecDrawing_DrawingToolBar_ConnectTwoSameTypeElements.svg"},
    {"Transform to Spline", "OpVecToVecDrawing_DrawingToolBar_TransformToSpline.svg"},
    {"Transform to Polygon", "OpVecToVecDrawing_DrawingToolBar_TransformToPolygon.svg"},
    {"Transform polygon to circle", "OpVecToVecDrawing_DrawingToolBar_TransformPolygonToCircle.svg"},
    {"Transform connected lines to polygons",
     "OpVecToVecDrawing_DrawingToolBar_TransformConnectedLinesToPolygons.svg"},
    {"Transform polygon to connected lines", "OpVecToVecDrawing_DrawingToolBar_TransformPolygonToConnectedLines.svg"},
    {"Offset Element", "OpVecToVecDrawing_DrawingToolBar_OffsetElement.svg"},
    {"Set Spline Radius", "OpVecToVecDrawing_DrawingToolBar_SetSplineRadius.svg"},
    {"Set Chamfer", "OpVecToVecDrawing_DrawingToolBar_SetChamfer.svg"},
    {"Set Fillet", "OpVecToVecDrawing_DrawingToolBar_SetFillet.svg"},
    {"Rotate selection", "OpVecToVecDrawing_DrawingToolBar_RotateSelection.svg"},
    {"Scale selection", "OpVecToVecDrawing_DrawingToolBar_ScaleSelection.svg"},
    {"Mirror selection horizontally", "OpVecToVecDrawing_DrawingToolBar_MirrorSelectionHorizontally.svg"},
    {"Mirror selection vertically", "OpVecToVecDrawing_DrawingToolBar_MirrorSelectionVertically.svg"},
    {nullptr, nullptr},
    {"Align selection to horizontal center", "OpVecToVecDrawing_DrawingToolBar_AlignCenterSelectionHorizontal.svg"},
    {"Align selection to vertical center", "OpVecToVecDrawing_DrawingToolBar_AlignCenterSelectionVertical.svg"},
    {nullptr, nullptr},
    {"Isolate Element", "OpVecToVecDrawing_DrawingToolBar_IsolateElement.svg"},
    {"Invert visibility of all elements", "OpVecToVecDrawing_DrawingToolBar_InvertVisibilityOfAllElements.svg"},
    {"Hide Element", "OpVecToVecDrawing_DrawingToolBar_HideElements.svg"},
    {"Show all elements", "OpVecToVecDrawing_DrawingToolBar_ShowAllElements.svg"},
    {"Hide all elements", "OpVecToVecDrawing_DrawingToolBar_HideAllElements.svg"},
    {nullptr, nullptr},
    {"Change Element Color", "OpVecToVecDrawing_DrawingToolBar_ChangeElementColor.svg"},
    {"Change Element Line Thickness", "OpVecToVecDrawing_DrawingToolBar_ChangeElementLineThickness.svg"},
    {nullptr, nullptr},
    {"Draw rectangular polygons", "OpVecToVecDrawing_DrawingToolBar_DrawRectanglePolygon.svg"},
    {"Draw circles", "OpVecToVecDrawing_DrawingToolBar_DrawCircle.svg"},
    {"Draw arcs", "OpVecToVecDrawing_DrawingToolBar_DrawArc.svg"},
    {"Draw open polygons", "OpVecToVecDrawing_DrawingToolBar_DrawPolygon.svg"},
    {nullptr, nullptr},
    {"Undo last change", "OpVecToVec_DrawingToolBar_Undo.svg"},
    {"Redo last undo", "OpVecToVec_DrawingToolBar_Redo.svg"},
};

// Scans the tool bar list in order and returns the first action whose visible text matches
// exactly, or null if none does. Only shortcutsAndToolTips guards the result with QVERIFY before
// using it.
QAction *actionNamed(const OpVecToVecDrawing &editor, const QString &text)
{
    for (QAction *a : editor.getDrawingToolBarActions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Keeps the texts of the non-separator actions in their order. Tests can then compare a menu with
// a list without depending on where separators fall.
QStringList commandTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *a : actions)
        if (!a->isSeparator())
            texts << a->text();
    return texts;
}

} // namespace

// Each test builds its own editor, through EditorHarness or directly. init wipes the settings
// store before every test function and every data row, so stored settings from one case never
// reach the next.
class TestDrawingToolBar : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    void listInOrder();
    void shortcutsAndToolTips_data();
    void shortcutsAndToolTips();
    void enabledAfterConstruction();
    void loadSvgActionOutsideTheList();
    void contextMenuEntries_data();
    void contextMenuEntries();
    void contextMenuWhileOff();
    void contextMenuShowsAndRuns();
    void contextMenuWithoutCommands();
    void disabledActionIgnoresShortcut();
    void drawToolSwitching();
};

// Checks the tool bar list against kToolBar position by position, then checks that the indexed
// draw, undo and redo entries are the very objects the editor's getters return.
void TestDrawingToolBar::listInOrder()
{
    EditorHarness h;
    const QList<QAction *> list = h.editor->getDrawingToolBarActions();
    // The sizes must agree first, because the loop indexes kToolBar with the list's indices.
    QCOMPARE(list.size(), int(std::size(kToolBar)));
    QList<int> separators;
    for (int i = 0; i < list.size(); ++i) {
        QAction *a = list[i];
        // Every entry has no QObject parent, separators included.
        QCOMPARE(a->parent(), nullptr);
        if (!kToolBar[i].text) {
            QVERIFY2(a->isSeparator(), qPrintable(QString::number(i)));
            separators << i;
            continue;
        }
        QCOMPARE(a->text(), QString(kToolBar[i].text));
        // Two separate checks: the resource file must exist under the expected name, and the
        // action's icon must not be null.
        const QString icon = QStringLiteral(":/faveicon/pics/") + kToolBar[i].icon;
        QVERIFY2(QFile::exists(icon), qPrintable(icon));
        QVERIFY2(!a->icon().isNull(), kToolBar[i].text);
        // Only the four rows whose text starts with "Draw " are checkable. Every other command
        // must not be.
        const bool drawTool = QString(kToolBar[i].text).startsWith("Draw ");
        QCOMPARE(a->isCheckable(), drawTool);
    }
    // Positions in the 50-entry list: 0–3 are the selection commands, 4 is a separator, 5–8 are
    // clipboard and delete, 9 is a separator, 10–29 are the point and element commands, and so on
    // up to the separator at 47 before undo (48) and redo (49).
    QCOMPARE(separators, QList<int>({4, 9, 30, 33, 39, 42, 47}));
    // Undo and redo are the base's own actions.
    QCOMPARE(list[48], h.editor->getUndoAction());
    // These are identity checks, not text checks. A getter hands back the same QAction that sits
    // in the list, so enabling or checking it through the getter changes the listed entry.
    QCOMPARE(list[49], h.editor->getRedoAction());
    QCOMPARE(h.editor->getActionDrawRectangularPolygons(), list[43]);
    QCOMPARE(h.editor->getActionDrawCircles(), list[44]);
    QCOMPARE(h.editor->getActionDrawArcs(), list[45]);
    QCOMPARE(h.editor->getActionDrawPolygons(), list[46]);
}

// Where an action has a shortcut, its tool tip ends with the key in parentheses, written in upper
// case as "(CTRL+Z)" or "(Del)". The tool tip text may also differ from the action text, for
// example "Cut selected elements".
void TestDrawingToolBar::shortcutsAndToolTips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("undo") << "Undo last change" << QKeySequence("Ctrl+Z") << "Undo last change on contour(s) (CTRL+Z)";
    QTest::newRow("redo") << "Redo last undo" << QKeySequence("Ctrl+Y") << "Redo last change on contour(s) (CTRL+Y)";
    QTest::newRow("delete point") << "Delete Point" << QKeySequence(Qt::Key_Delete) << "Delete Point (Del)";
    QTest::newRow("select all") << "Select all elements" << QKeySequence("Ctrl+A") << "Select all elements (CTRL+A)";
    QTest::newRow("cut") << "Cut Element" << QKeySequence("Ctrl+X") << "Cut selected elements (CTRL+X)";
    QTest::newRow("copy") << "Copy Element" << QKeySequence("Ctrl+C") << "Copy selected elements (CTRL+C)";
    QTest::newRow("paste") << "Paste Element" << QKeySequence("Ctrl+V") << "Paste selected elements (CTRL+V)";
    // An empty QKeySequence asserts that the action has no shortcut at all. Its tool tip is then
    // just the action's text.
    QTest::newRow("delete element: none") << "Delete Element" << QKeySequence() << "Delete Element";
    QTest::newRow("draw circles: none") << "Draw circles" << QKeySequence() << "Draw circles";
}

void TestDrawingToolBar::shortcutsAndToolTips()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, toolTip);
    EditorHarness h;
    QAction *a = actionNamed(*h.editor, text);
    // Stops the row before a null action would be dereferenced when the text is not in the list.
    QVERIFY(a);
    QCOMPARE(a->shortcut(), shortcut);
    QCOMPARE(a->toolTip(), toolTip);
}

// Before any selection update (which the pipeline's first redraw brings).
void TestDrawingToolBar::enabledAfterConstruction()
{
    // Built without the harness, so there is no scene and no redraw has happened yet. The enabled
    // flags are the ones the constructor sets.
    ModelScaleFactor scaleFactor("EditorTest");
    OpVecToVecDrawing editor("Drawing_1", &scaleFactor);
    // Paste waits for a copy; the whole-set entries for elements; redo for an undo.
    const QStringList disabled = {"Paste Element",     "Select all elements", "Invert visibility of all elements",
                                  "Show all elements", "Hide all elements",   "Redo last undo"};
    // Every command must be enabled exactly when its text is not in the disabled list.
    for (QAction *a : editor.getDrawingToolBarActions())
        if (!a->isSeparator())
            QVERIFY2(a->isEnabled() == !disabled.contains(a->text()), qPrintable(a->text()));
}

// The load action exists with its own icon file, but it is not part of the tool bar list that the
// other tests walk.
void TestDrawingToolBar::loadSvgActionOutsideTheList()
{
    EditorHarness h;
    QAction *load = h.editor->getActionLoadSvgElements();
    QVERIFY(load);
    QCOMPARE(load->text(), QString("Load elements from SVG file"));
    QVERIFY(QFile::exists(":/faveicon/pics/ViewGraphicsViewVX_MenuToolBar_OpenFile.svg"));
    QVERIFY(!load->icon().isNull());
    QVERIFY(!h.editor->getDrawingToolBarActions().contains(load));
}

// Expected menu texts follow the order of kToolBar: the whole-set entries first, then the draw
// tools, then undo.
void TestDrawingToolBar::contextMenuEntries_data()
{
    QTest::addColumn<bool>("dockVisible");
    QTest::addColumn<QStringList>("expected");
    const QStringList always = {"Select all elements", "Invert visibility of all elements", "Show all elements",
                                "Hide all elements"};
    QTest::newRow("dock visible") << true
                                  << always + QStringList{"Draw rectangular polygons", "Draw circles", "Draw arcs",
                                                          "Draw open polygons", "Undo last change"};
    QTest::newRow("dock hidden") << false << always + QStringList{"Undo last change"};
}

// Nothing selected, elements present: only the whole-set entries, the draw
// tools while the dock shows them, and undo; the rest are absent.
void TestDrawingToolBar::contextMenuEntries()
{
    QFETCH(bool, dockVisible);
    QFETCH(QStringList, expected);
    Drawing input;
    input.square(0, 0, 10);
    EditorHarness h;
    // The dockVisible column reaches the editor only through the enabled flags of the four draw
    // actions. The menu lists only enabled entries, so those four appear exactly when it is true.
    for (QAction *a : {h.editor->getActionDrawRectangularPolygons(), h.editor->getActionDrawCircles(),
                       h.editor->getActionDrawArcs(), h.editor->getActionDrawPolygons()})
        a->setEnabled(dockVisible);
    h.editor->setInput(input.set);
    // commandTexts drops separators, so only the order of the command texts is compared.
    QCOMPARE(commandTexts(h.editor->getContextMenuActions()), expected);

    // After an undo, redo joins.
    h.editor->undo();
    // Only membership is checked here, because the rest of the menu after the undo is not pinned
    // down.
    QVERIFY(commandTexts(h.editor->getContextMenuActions()).contains("Redo last undo"));
}

// With the editor switched off, showContextMenu opens no popup and does not store the click's
// scene position. The paste position stays at (0, 0).
void TestDrawingToolBar::contextMenuWhileOff()
{
    Drawing input;
    input.square(0, 0, 10);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.editor->setActive(false);
    bool popup = false;
    // The single-shot timer fires as soon as an event loop runs. That is inside the popup's own
    // loop if a menu opened, or at the processEvents call below otherwise. Closing the popup keeps
    // the test from blocking in a menu.
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activePopupWidget()) {
            popup = true;
            w->close();
        }
    });
    h.editor->showContextMenu(QPoint(100, 100), QPointF(5, 5));
    // Gives the timer its turn when no menu loop ran to fire it.
    QCoreApplication::processEvents();
    QVERIFY(!popup);
    QCOMPARE(h.editor->getPastePosition(), QPointF(0, 0));
}

// The real menu: at the click + (2, 2), with the style sheet, made of the
// editor's own actions, so choosing an entry runs the command.
void TestDrawingToolBar::contextMenuShowsAndRuns()
{
    Drawing input;
    input.square(0, 0, 10);
    EditorHarness h;
    h.editor->setInput(input.set);
    QPoint menuPosition;
    QString styleSheet;
    QStringList entries;
    // Runs inside the menu's event loop. It records the menu's position, style sheet and entries,
    // then picks "Hide all elements" and presses Return, which closes the menu and runs that
    // command.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // With no popup the lambda returns at once, and the comparisons below fail on the empty
        // captures.
        if (!menu)
            return;
        menuPosition = menu->pos();
        styleSheet = menu->styleSheet();
        entries = commandTexts(menu->actions());
        menu->setActiveAction(actionNamed(*h.editor, "Hide all elements"));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The captures are read straight after this call, so it returns only after the menu loop has
    // ended.
    h.editor->showContextMenu(QPoint(100, 120), QPointF(7.5, -3));

    // The click (100, 120) shifted by (2, 2) gives (102, 122).
    QCOMPARE(menuPosition, QPoint(102, 122));
    QCOMPARE(styleSheet, QString("QMenu::item{background-color: rgb(0, 170, 0);color: black;}"
                                 "QMenu::item:selected{background-color: rgb(222, 211, 0);color: black;}"));
    QCOMPARE(entries, commandTexts(h.editor->getContextMenuActions()));
    // The click's scene position is stored as the paste position even though the chosen entry was
    // not paste.
    QCOMPARE(h.editor->getPastePosition(), QPointF(7.5, -3));
    // Shows that the chosen entry actually ran: every working element is now hidden.
    for (VxGraphicsElement *e : h.display())
        QVERIFY(!e->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
}

// Only separators enabled: no empty popup; the click position is still kept.
void TestDrawingToolBar::contextMenuWithoutCommands()
{
    // Every command is disabled, so only separators remain enabled.
    EditorHarness h;
    for (QAction *a : h.editor->getDrawingToolBarActions())
        if (!a->isSeparator())
            a->setEnabled(false);
    bool popup = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activePopupWidget()) {
            popup = true;
            w->close();
        }
    });
    h.editor->showContextMenu(QPoint(10, 10), QPointF(1, 2));
    QCoreApplication::processEvents();
    QVERIFY(!popup);
    // Unlike the switched-off case, the scene position (1, 2) is kept although no menu appeared.
    QCOMPARE(h.editor->getPastePosition(), QPointF(1, 2));
}

void TestDrawingToolBar::disabledActionIgnoresShortcut()
{
    Drawing input;
    input.square(0, 0, 10);
    EditorHarness h;
    h.editor->setInput(input.set);
    QWidget window;
    // The actions go onto a shown, active window, so their shortcuts fire from key clicks sent to
    // it.
    window.addActions(h.editor->getDrawingToolBarActions());
    window.resize(200, 100);
    window.show();
    QApplication::setActiveWindow(&window);
    // Shortcuts reach the window's actions only once it is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QAction *selectAll = actionNamed(*h.editor, "Select all elements");
    selectAll->setEnabled(false);
    // Ctrl+A while "Select all elements" is disabled must select nothing.
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(h.scene.selectedItems().isEmpty());

    selectAll->setEnabled(true);
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(h.scene.selectedItems().size(), 8); // four edges, four points

    // Undo through its shortcut, then once more than there are steps.
    const int snapshots = h.editor->getUndoMementoCount();
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z removes exactly one undo snapshot.
    QCOMPARE(h.editor->getUndoMementoCount(), snapshots - 1);
    // The loop depends on the undo action disabling itself after the last step; otherwise it would
    // never end.
    while (h.editor->getUndoAction()->isEnabled())
        h.editor->undo();
    const int redoSteps = h.editor->getRedoMementoCount();
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z with undo disabled must leave the redo count unchanged, so no hidden undo ran.
    QCOMPARE(h.editor->getRedoMementoCount(), redoSteps);
}

// The four draw actions behave as one exclusive group. Triggering one checks it and unchecks the
// others; triggering the checked one again unchecks it and ends drawing. Shape types seen here:
// circles 1, arcs 2, open polygons 3.
void TestDrawingToolBar::drawToolSwitching()
{
    EditorHarness h;
    OpVecToVecDrawing &e = *h.editor;
    auto checked = [&] {
        QStringList names;
        for (QAction *a : {e.getActionDrawRectangularPolygons(), e.getActionDrawCircles(), e.getActionDrawArcs(),
                           e.getActionDrawPolygons()})
            if (a->isChecked())
                names << a->text();
        return names;
    };
    e.getActionDrawArcs()->trigger();
    QCOMPARE(checked(), QStringList{"Draw arcs"});
    QCOMPARE(e.getDrawShapeType(), 2);
    QVERIFY(e.isDrawShapeActive());

    e.getActionDrawCircles()->trigger();
    QCOMPARE(checked(), QStringList{"Draw circles"});
    QCOMPARE(e.getDrawShapeType(), 1);
    QVERIFY(e.isDrawShapeActive());

    e.getActionDrawCircles()->trigger(); // off again
    QCOMPARE(checked(), QStringList());
    QVERIFY(!e.isDrawShapeActive());

    e.getActionDrawPolygons()->trigger();
    // Ending drawing from the editor side unchecks the action too, but the shape type stays 3.
    e.setDrawShapeActive(false); // the dock's Escape
    QCOMPARE(checked(), QStringList());
    QCOMPARE(e.getDrawShapeType(), 3);
}

VX_REGISTER_TEST(TestDrawingToolBar)
#include "tst_drawingtoolbar.moc"
