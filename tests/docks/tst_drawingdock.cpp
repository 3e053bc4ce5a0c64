// Drawing dock on a real drawing editor wired as the pipeline wires it: the
// panel after construction, where property edits go, positions and radii in
// the export unit (and refused for an unusable factor), the radius edit,
// visibility and Escape, and the keyboard focus during redraws.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <memory>

#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "docks/DockSupport.h"
#include "docks/DockWidgetOpVecToVecDrawing.h"
#include "editor/EditorHarness.h"

namespace {
template <typename T> struct Counter {
    int count = 0;
    vxdock::SubscriptionBag bag;
    explicit Counter(const rx::Observable<T> &observable)
    {
        bag << observable.subscribe([this](const T &) { ++count; });
        // Discards anything delivered during subscribe, so count covers only later publications.
        count = 0;
    }
};

class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char * = nullptr, int = -1) const override
    {
        // The context is the dock's objectName, which differs from its class name.
        return qstrcmp(context, "DockWidgetOpVecToVecSketcher") == 0
                   ? QStringLiteral("«%1»").arg(QString::fromUtf8(source))
                   : QString();
    }
};
} // namespace

class TestDrawingDock : public QObject {
    Q_OBJECT

private:
    // Declared in the order harness, drawing, dock; cleanup resets them in reverse, so the dock
    // goes first.
    std::unique_ptr<edtest::EditorHarness> h;
    std::unique_ptr<edtest::Drawing> drawing;
    std::unique_ptr<DockWidgetOpVecToVecDrawing> dock;
    // These three point at the editor's copies, assigned after setInput. Only corner stays an
    // input element, and its position is read through the harness.
    VxGraphicsElementPolygon *square = nullptr;
    VxGraphicsElementCircle *circle = nullptr;
    VxGraphicsElementLine *line = nullptr;
    VxGraphicsElementPoint *corner = nullptr; // input element at (100, 50)

    template <typename W> W *child(const char *name) const
    {
        W *w = dock->findChild<W *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    // The editor is owned by the harness and lives as long as h.
    OpVecToVecDrawing *editor() const { return h->editor.get(); }
    // Selects the item of that type that shows the element (alone).
    void select(const VxGraphicsElement *element, int type)
    {
        // Clears first so the chosen item is the only selection.
        h->scene.clearSelection();
        // An element can have several items, so the item's type decides which one is selected.
        for (QGraphicsItem *item : h->itemsOfElement(element->getId()))
            if (item->type() == type) {
                item->setSelected(true);
                return;
            }
        QFAIL("element has no item of that type");
    }
    void typeInto(QWidget *field, const QString &text)
    {
        // Selecting all makes the typed text replace the field's content, and Return then commits
        // it.
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
            spin->selectAll();
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        h = std::make_unique<edtest::EditorHarness>();
        drawing = std::make_unique<edtest::Drawing>();
        // The square's first corner is at (100, 50), and the square spans 20 units each way.
        corner = drawing->point(100, 50);
        square = drawing->polygon({corner, drawing->point(120, 50), drawing->point(120, 70), drawing->point(100, 70)});
        circle = drawing->circle(300, 300, 40);
        line = drawing->line(drawing->point(0, 200), drawing->point(50, 200));
        // The editor works on copies of the input, so the test's pointers are swapped for the
        // editor's own elements.
        editor()->setInput(drawing->set);
        square = static_cast<VxGraphicsElementPolygon *>(h->copyOf(square));
        circle = static_cast<VxGraphicsElementCircle *>(h->copyOf(circle));
        line = static_cast<VxGraphicsElementLine *>(h->copyOf(line));
        QVERIFY(square && circle && line);
        // The dock is made after the input is set, so it starts on the loaded drawing.
        dock = std::make_unique<DockWidgetOpVecToVecDrawing>(editor());
    }
    void cleanup()
    {
        dock.reset();
        drawing.reset();
        h.reset();
    }

    void afterConstruction()
    {
        // The objectName is not the class name; translations use this name as their context.
        QCOMPARE(dock->objectName(), QStringLiteral("DockWidgetOpVecToVecSketcher"));
        QCOMPARE(dock->widget()->objectName(), QStringLiteral("dockWidgetContourContents"));
        QCOMPARE(dock->windowTitle(), QStringLiteral("Drawing"));
        QCOMPARE(dock->toolTip(), QStringLiteral("Drawing Tab (Shift+2)"));
        QCOMPARE(dock->size(), QSize(400, 600));
        // With nothing selected, the point and contour panels and the id label stay hidden.
        QVERIFY(child<QGroupBox>("groupBox_point_properties")->isHidden());
        QVERIFY(child<QGroupBox>("groupBox_contour_properties")->isHidden());
        QVERIFY(child<QLabel>("label_selected_contour_element_id")->isHidden());
        // The editor's stored default wins over the form.
        QVERIFY(child<QCheckBox>("checkBoxEnableCSSStyling")->isChecked());
        QVERIFY(child<QGroupBox>("contourIdxgroupBox")->isChecked());
    }

    void selectionFillsThePanel()
    {
        square->setName(QStringLiteral("plate"));
        square->setLineThickness(2.5);
        select(square, VxGraphicsItemPolygonLine::Type);
        QVERIFY(!child<QGroupBox>("groupBox_contour_properties")->isHidden());
        QCOMPARE(child<QLineEdit>("lineEdit_selected_element_name")->text(), QStringLiteral("plate"));
        // The slider drops the fraction: 2.5 shows as 2, while the spin box keeps 2.5.
        QCOMPARE(child<QSlider>("horizontalSlider_drawing_contour_line_thickness")->value(), 2);
        QCOMPARE(child<QDoubleSpinBox>("doubleSpinBox_drawing_contour_line_thickness")->value(), 2.5);
        QCOMPARE(child<QPushButton>("pushButton_drawing_contour_color_small")->styleSheet(),
                 QStringLiteral("background-color: rgb(255, 0, 0);"));
        QCOMPARE(child<QLabel>("label_selected_contour_element_id")->text(), square->getId().toString());
        // The radius row shows only for circles, and the square is a polygon.
        QVERIFY(child<QDoubleSpinBox>("doubleSpinBox_contour_properties_radius")->isHidden());
        h->scene.clearSelection();
        QVERIFY(child<QGroupBox>("groupBox_contour_properties")->isHidden());
        // Clearing the selection hides the panel and empties the name field.
        QCOMPARE(child<QLineEdit>("lineEdit_selected_element_name")->text(), QString());
    }

    // Where an edit of each property goes, by tool and selection.
    void routing_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("property");
        // Four properties times three situations make twelve rows.
        for (const char *property : {"name", "metadata", "thickness", "colour"}) {
            QTest::addRow("tool on, %s", property) << true << true << property;
            QTest::addRow("tool off, selected, %s", property) << false << true << property;
            QTest::addRow("tool off, nothing selected, %s", property) << false << false << property;
        }
    }
    void routing()
    {
        QFETCH(bool, tool);
        QFETCH(bool, selected);
        QFETCH(QString, property);
        if (selected)
            select(square, VxGraphicsItemPolygonLine::Type);
        // With the tool on, edits go to the settings for the next contour instead of the selected
        // element.
        editor()->setDrawShapeActive(tool);
        // Snapshots taken before the edit, to compare against afterwards.
        const int mementos = editor()->getUndoMementoCount();
        const QString nextName = editor()->getDrawingContourName();
        const double nextThickness = editor()->getDrawingContourLineThickness();
        const QColor nextColour = editor()->getDrawingContourColor();
        ScriptedUserDialogs dialogs;
        // The scripted answer for the colour dialog the colour row opens.
        dialogs.colors << QColor(1, 2, 3);

        dock->show();
        if (property == "name")
            typeInto(child<QLineEdit>("lineEdit_selected_element_name"), QStringLiteral("abc"));
        else if (property == "metadata")
            typeInto(child<QLineEdit>("lineEdit_selected_element_meta_data"), QStringLiteral("abc"));
        else if (property == "thickness")
            child<QSlider>("horizontalSlider_drawing_contour_line_thickness")->setValue(7);
        else
            QTest::mouseClick(child<QPushButton>("pushButton_drawing_contour_color"), Qt::LeftButton);

        // Checks only the property this row edited.
        auto valueOf = [&](const QString &name, const QString &metaData, double thickness, const QColor &colour) {
            if (property == "name")
                return name == "abc";
            if (property == "metadata")
                return metaData == "abc";
            if (property == "thickness")
                return thickness == 7.0;
            return colour == QColor(1, 2, 3);
        };
        const bool nextChanged = valueOf(editor()->getDrawingContourName(), editor()->getDrawingContourMetaData(),
                                         editor()->getDrawingContourLineThickness(),
                                         editor()->getDrawingContourColor());
        const bool elementChanged =
            valueOf(square->getName(), square->getMetaData(), square->getLineThickness(), square->getColor());
        // The next-contour settings change only when the tool is on.
        QCOMPARE(nextChanged, tool);
        // The element changes only with the tool off and the square selected, and that case takes
        // exactly one undo snapshot.
        QCOMPARE(elementChanged, !tool && selected);
        QCOMPARE(editor()->getUndoMementoCount(), mementos + (!tool && selected ? 1 : 0));
        if (!tool) {
            // With the tool off, the next-contour settings keep their earlier values.
            QCOMPARE(editor()->getDrawingContourName(), nextName);
            QCOMPARE(editor()->getDrawingContourLineThickness(), nextThickness);
            QCOMPARE(editor()->getDrawingContourColor(), nextColour);
        }
    }

    void pointInExportUnit()
    {
        // Shown coordinates are scene coordinates times the factor: (100, 50) times 0.5 gives (50,
        // 25).
        h->scaleFactor.setScaleFactor(0.5);
        select(corner, VxGraphicsItemPoint::Type);
        auto *x = child<QDoubleSpinBox>("doubleSpinBox_selected_point_cordinate_x");
        auto *y = child<QDoubleSpinBox>("doubleSpinBox_selected_point_cordinate_y");
        QVERIFY(!child<QGroupBox>("groupBox_point_properties")->isHidden());
        QCOMPARE(x->value(), 50.0);
        QCOMPARE(y->value(), 25.0);
        const int mementos = editor()->getUndoMementoCount();
        // Leaving the fields without an edit takes no undo snapshot.
        QMetaObject::invokeMethod(x, "editingFinished");
        QMetaObject::invokeMethod(y, "editingFinished");
        QCOMPARE(editor()->getUndoMementoCount(), mementos);
        // Typed 60 divided by 0.5 moves the corner to x = 120 in the scene, taking one undo
        // snapshot.
        typeInto(x, QStringLiteral("60"));
        QCOMPARE(h->positionOf(corner), QPointF(120, 50));
        QCOMPARE(x->value(), 60.0);
        QCOMPARE(editor()->getUndoMementoCount(), mementos + 1);
    }

    void radiusRowInExportUnit()
    {
        // With export unit 1 the factor is divided by 0.1: 0.05 / 0.1 = 0.5, so radius 40 shows as
        // 20.
        h->scaleFactor.setScaleFactor(0.05);
        h->scaleFactor.setExportUnit(1); // millimetre: factor 0.5
        select(circle, VxGraphicsItemCircle::Type);
        auto *radius = child<QDoubleSpinBox>("doubleSpinBox_contour_properties_radius");
        QVERIFY(!radius->isHidden());
        QVERIFY(!child<QLabel>("label_contour_properties_radius")->isHidden());
        QCOMPARE(radius->value(), 20.0);
        // A line has no radius, so the row is hidden again.
        select(line, VxGraphicsItemLine::Type);
        QVERIFY(radius->isHidden());
    }

    void radiusEditFillsThePanelOnce()
    {
        h->scaleFactor.setScaleFactor(0.5);
        select(circle, VxGraphicsItemCircle::Type);
        dock->show();
        auto *radius = child<QDoubleSpinBox>("doubleSpinBox_contour_properties_radius");
        // Counts how often the panel's selected name is published during one radius edit.
        Counter<QString> names(editor()->getObservableSelectedElementName());
        typeInto(radius, QStringLiteral("30"));
        QCOMPARE(names.count, 1);
        // Read through the editor's current selection rather than through circle.
        auto *changed = static_cast<VxGraphicsElementCircle *>(editor()->getSelectedElement());
        QVERIFY(changed);
        // 30 in the export unit divided by 0.5 gives a scene radius of 60.
        QCOMPARE(changed->getRadius(), 60.0);
        QCOMPARE(radius->value(), 30.0);
        QVERIFY(!radius->isHidden());
    }

    // A value that would put the circle's rim or the point beyond ±1e9 is
    // refused like every edit, and the field shows the real value again.
    void editBeyondDrawingRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed"); // in the export unit: 1000 scene units each
        QTest::addColumn<QString>("refusal"); // empty: accepted
        const QString beyond = ": the result would lie beyond ±1e9, more than a drawing can hold; nothing changed.";
        // The circle around (300, 300).
        QTest::newRow("radius, beyond") << "radius" << "1000000" << "Radius" + beyond;
        // 999999 / 0.001 = 999,999,000, plus the centre at 300 keeps the rim inside. 1000000 gives
        // a radius of 1e9, so the rim would lie at 1e9 + 300.
        QTest::newRow("radius, inside") << "radius" << "999999" << QString();
        // The square's corner at (100, 50).
        QTest::newRow("x, beyond") << "x" << "1000001" << "Point position" + beyond;
        // x = 1000001 / 0.001 = 1,000,001,000 is beyond 1e9; 999999 gives 999,999,000, which is
        // inside.
        QTest::newRow("x, inside") << "x" << "999999" << QString();
    }
    void editBeyondDrawingRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        // At 0.001, a radius of 40 shows as 0.04 and x = 100 shows as 0.1.
        h->scaleFactor.setScaleFactor(0.001);
        dock->show();
        auto *radius = child<QDoubleSpinBox>("doubleSpinBox_contour_properties_radius");
        auto *x = child<QDoubleSpinBox>("doubleSpinBox_selected_point_cordinate_x");
        if (field == "radius")
            select(circle, VxGraphicsItemCircle::Type);
        else
            select(corner, VxGraphicsItemPoint::Type);
        QDoubleSpinBox *edited = field == "radius" ? radius : x;
        const double shown = edited->value();
        QCOMPARE(shown, field == "radius" ? 0.04 : 0.1);
        const int mementos = editor()->getUndoMementoCount();
        typeInto(edited, typed);
        if (refusal.isEmpty()) {
            // An accepted value is shown as typed and takes one undo snapshot.
            QCOMPARE(edited->value(), typed.toDouble());
            QCOMPARE(editor()->getUndoMementoCount(), mementos + 1);
            return;
        }
        // A refusal shows the message, restores the old value and adds no undo snapshot.
        QCOMPARE(editor()->getStatusMessage(), refusal);
        QCOMPARE(edited->value(), shown);
        QCOMPARE(editor()->getUndoMementoCount(), mementos);
        if (field == "radius")
            QCOMPARE(static_cast<VxGraphicsElementCircle *>(h->copyOf(circle))->getRadius(), 40.0);
        else
            QCOMPARE(h->positionOf(corner), QPointF(100, 50));
    }

    // A factor that is not finite must not reach the drawing.
    void unusableFactorRefusesEdits()
    {
        h->scaleFactor.setScaleFactor(1e308);
        h->scaleFactor.setExportUnit(1); // 1e308 / 0.1 overflows
        QVERIFY(!std::isfinite(h->scaleFactor.getScaleFactorInExportUnit()));
        // Each selection under this factor must log one matching warning; QTest fails if an
        // expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("scale factor .* unusable"));
        select(corner, VxGraphicsItemPoint::Type);
        const int mementos = editor()->getUndoMementoCount();
        typeInto(child<QDoubleSpinBox>("doubleSpinBox_selected_point_cordinate_x"), QStringLiteral("60"));
        // The corner did not move and no undo snapshot was taken.
        QCOMPARE(h->positionOf(corner), QPointF(100, 50));
        QCOMPARE(editor()->getUndoMementoCount(), mementos);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("scale factor .* unusable"));
        select(circle, VxGraphicsItemCircle::Type);
        typeInto(child<QDoubleSpinBox>("doubleSpinBox_contour_properties_radius"), QStringLiteral("5"));
        // The radius is still 40 on the same copy, so nothing was replaced.
        QCOMPARE(circle->getRadius(), 40.0);
    }

    void visibilityAndEscape()
    {
        QMainWindow window;
        auto *other = new QDockWidget(QStringLiteral("Other"));
        other->setWidget(new QLabel(QStringLiteral("other")));
        // The window's layout takes the dock over; at the end it is handed back to dock and
        // reparented to nothing, so the window does not delete it twice.
        auto *drawingDock = dock.release();
        window.addDockWidget(Qt::LeftDockWidgetArea, drawingDock);
        window.addDockWidget(Qt::LeftDockWidgetArea, other);
        window.tabifyDockWidget(drawingDock, other);
        window.setCentralWidget(new QLabel(QStringLiteral("view")));
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The four drawing actions that follow the dock's visibility.
        const QList<QAction *> tools = {editor()->getActionDrawRectangularPolygons(), editor()->getActionDrawCircles(),
                                        editor()->getActionDrawArcs(), editor()->getActionDrawPolygons()};

        // Turn to a tab as the user does, through the dock area's tab bar.
        QTabBar *tabs = nullptr;
        // The tabified area is the only tab bar holding both docks, so it is found by its count of
        // 2.
        for (QTabBar *bar : window.findChildren<QTabBar *>())
            if (bar->count() == 2)
                tabs = bar;
        QVERIFY(tabs);
        auto showTab = [tabs](const QString &title) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == title)
                    tabs->setCurrentIndex(i);
        };
        showTab(QStringLiteral("Drawing"));
        QTRY_VERIFY(drawingDock->isVisible());
        editor()->setDrawShapeActive(true);
        QSignalSpy shown(drawingDock, &QDockWidget::visibilityChanged);
        showTab(QStringLiteral("Other"));
        QTRY_VERIFY(!shown.isEmpty() && !shown.last().at(0).toBool());
        // Hiding the dock ends the active drawing tool and disables every tool action.
        QVERIFY(!editor()->isDrawShapeActive());
        for (QAction *action : tools)
            QVERIFY(!action->isEnabled());

        // Counted only from here, so just the messages from showing the dock are seen.
        Counter<QString> status(editor()->getObservableStatusMessage());
        shown.clear();
        showTab(QStringLiteral("Drawing"));
        QTRY_VERIFY(!shown.isEmpty() && shown.last().at(0).toBool());
        for (QAction *action : tools)
            QVERIFY(action->isEnabled());
        QVERIFY(status.count >= 1);

        editor()->setDrawShapeActive(true);
        // Escape inside the dock also ends the drawing tool.
        QTest::keyClick(drawingDock->findChild<QGroupBox *>("contourIdxgroupBox"), Qt::Key_Escape);
        QVERIFY(!editor()->isDrawShapeActive());
        // Processes pending events before the dock leaves the window.
        QTest::qWait(0);
        dock.reset(drawingDock);
        drawingDock->setParent(nullptr);
    }

    // Redraws while nothing is selected leave another dock's field alone.
    void focusStaysWhereTheUserTypes()
    {
        QMainWindow window;
        auto *other = new QDockWidget(QStringLiteral("Detect"));
        auto *spin = new QSpinBox;
        spin->setRange(0, 99);
        other->setWidget(spin);
        auto *drawingDock = dock.release();
        window.addDockWidget(Qt::LeftDockWidgetArea, drawingDock);
        // Put in the other dock area so both docks stay visible at once.
        window.addDockWidget(Qt::RightDockWidgetArea, other);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Each value re-runs the chain, which redraws the drawing.
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { h->redraw(); });

        spin->setFocus();
        // Waits until the field really holds the focus before typing.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(spin));
        const int redraws = h->redraws;
        spin->selectAll();
        QTest::keyClicks(spin, "25");
        QCOMPARE(spin->value(), 25);
        QVERIFY(h->redraws > redraws);
        // The redraws ran but left the focus in the other dock's field.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(spin));

        // The panel that disappears gives the focus to the On/Off box.
        select(square, VxGraphicsItemPolygonLine::Type);
        auto *name = drawingDock->findChild<QLineEdit *>("lineEdit_selected_element_name");
        name->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(name));
        h->scene.clearSelection();
        // Hiding the panel that held the focus moves it to the On/Off group box, not out of the
        // dock.
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(drawingDock->findChild<QGroupBox *>("contourIdxgroupBox")));
        dock.reset(drawingDock);
        drawingDock->setParent(nullptr);
    }

    void inputBehaviourAndCss()
    {
        dock->show();
        auto *add = child<QRadioButton>("radioButtonInputBehaviorAddToExistingContours");
        auto *clear = child<QRadioButton>("radioButtonInputBehaviorClearExistingContours");
        // Clicked first so the later click on clear is a real change; the counter attaches only
        // after it.
        QTest::mouseClick(add, Qt::LeftButton);
        Counter<bool> flag(editor()->getObservableClearExistingGraphicsElements());
        QCOMPARE(flag.count, 0);
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(flag.count, 1);
        // The setter publishes once more and checks the add button.
        editor()->setClearExistingGraphicsElements(false);
        QVERIFY(add->isChecked());
        QCOMPARE(flag.count, 2);

        child<QCheckBox>("checkBoxEnableCSSStyling")->setChecked(false);
        Counter<bool> active(editor()->getObservableActive());
        editor()->setActive(false);
        // setActive publishes once and unchecks the On/Off group box.
        QCOMPARE(active.count, 1);
        QVERIFY(!child<QGroupBox>("contourIdxgroupBox")->isChecked());
        // The load button runs the editor's own action.
        QCOMPARE(child<QToolButton>("toolButton_load_svg")->defaultAction(), editor()->getActionLoadSvgElements());
    }

    void languageChange()
    {
        MarkingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // Delivers the posted language change at once, so the texts are renewed before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(dock->windowTitle(), QStringLiteral("«Drawing»"));
        QCOMPARE(dock->toolTip(), QStringLiteral("«Drawing Tab (Shift+2)»"));
        QCOMPARE(child<QGroupBox>("groupBox_contour_properties")->title(), QStringLiteral("«Contour Properties»"));
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(dock->windowTitle(), QStringLiteral("Drawing"));
    }
};

VX_REGISTER_TEST(TestDrawingDock)
#include "tst_drawingdock.moc"
