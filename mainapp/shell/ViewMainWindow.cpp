/*
 * Builds the program's main window around a controller: the form, a graphics view in the centre
 * cell of a grid, the pipeline's docks tabbed in one stack, tool bars filled from the model, a
 * drawing button floating over the view, and up to four rulers. The constructor's order matters:
 * the bars are filled and wrapped, the built layout is stored, and then the user's last layout,
 * saved by this same version, is restored over it. Streams from the pipeline and the view drive
 * the status label, the drawing tool bar and the draw-shape lock through subscriptions held until
 * the destructor. A close asks the user first, then saves the geometry, the dock state and which
 * rulers are shown.
 */
#include "shell/ViewMainWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSignalMapper>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include "settings/AppSettings.h"
#include "drawing/MatImage.h"
#include "drawing/ModelScaleFactor.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"
#include "drawing/UserDialogs.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/ViewRulerView.h"
#include "editor/OpVecToVecDrawing.h"
#include "io/FloatingWindows.h"
#include "io/ModuleWindowLayout.h"
#include "io/StoredWindowLayout.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "ui_ViewMainWindow.h"

// The icons of the form live in this library's resources; registered before
// the first form asks for one. (Outside any namespace, as Q_INIT_RESOURCE requires.)
static void initShellResources()
{
    // Registration runs once per process however many forms are built, since a function-local
    // static is initialised only on the first call.
    static const bool done = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
// Style for the menu bar, menus and combo boxes, set on this window on top of the application's
// own sheet.
const char *const kStyleSheet =
    "QMenuBar::item:pressed{background: rgb(0, 153, 153);color: white;}"
    "QMenu::item{background-color: rgb(0, 170, 0);color: black;}"
    "QMenu::item:selected{background-color: rgb(222, 211, 0);color: black;}"
    "QComboBox{selection-background-color: rgb(222, 211, 0);selection-color:black;}";
// Icon of the floating button that ends a draw-shape tool.
const char *const kDrawModeIcon = ":/faveicon/pics/OpVecToVecDrawing_DrawingToolBar_DrawMode.svg";

// Pages opened in the system browser by the Help handlers at the end of this file.
const char *const kWebHelpUrl = "https://www.velorix.example/help";
const char *const kWebsiteUrl = "https://www.velorix.example";
const char *const kYouTubeUrl = "https://www.youtube.com/@velorix";
const char *const kMakerWebsiteUrl = "https://www.breltaq.example";

// Sides of the ruler places and their cells around the view in cell (1, 1).
struct RulerPlace {
    // Side number handed to the ruler view as it stands.
    int side;
    // Cell of the main grid the ruler is put in.
    int row;
    int column;
};
// Indexed by ruler place 0-3, in the order of the action names below (left, top, right, bottom).
// Place 1, for example, puts side 2 in row 0, column 1, right above the view.
const RulerPlace kRulerPlaces[4] = {{1, 1, 0}, {2, 0, 1}, {3, 1, 2}, {4, 2, 1}};
// Object names of the Ruler Settings actions, in place order; retranslateExtraMenus finds them by
// these names to set their texts.
const char *const kRulerActionNames[4] = {"leftRulerAction", "topRulerAction", "rightRulerAction",
                                          "bottomRulerAction"};
} // namespace

ViewMainWindow::ViewMainWindow(QWidget *parent, ControllerMainWindow *controller)
    : QMainWindow(parent), ui(nullptr), m_controller(controller)
{
    initShellResources();
    // A close the user confirms deletes the window, and the destructor then takes down the view,
    // the rulers and the subscriptions.
    setAttribute(Qt::WA_DeleteOnClose);
    ui = new Ui::ViewMainWindow;
    ui->setupUi(this);
    // The form sets no title; without one, X11's WM_NAME stays empty and
    // window lists cannot find the program. The product name is not translated.
    setWindowTitle(App::getApplicationName());
    // A widget, not a message: the status tips of menus and tool bars
    // replace and then clear the message, but only cover this while shown.
    m_statusText = new QLabel(this);
    m_statusText->setObjectName("statusText");
    // Stretch 1 lets the label take the bar's free width.
    statusBar()->addWidget(m_statusText, 1);

    // The model's scale factor is shared by the view, the scale-factor tool bar and every ruler.
    ModelPipeline *model = m_controller->getModelPipeline();
    m_graphicsView = new ViewGraphicsViewVX(m_controller, model->getScaleFactor(), "MainWindow", true, false, false,
                                            false);
    // Cell (1, 1) of the grid; the cells around it are left for the rulers placed by kRulerPlaces.
    ui->mainView_gridLayout->addWidget(m_graphicsView, 1, 1);

    setStyleSheet(kStyleSheet);
    // The action stays in the form with its slot connected, but is not shown in any menu or bar.
    ui->actionImage_Stitching->setVisible(false);

    // Docks and the two menus built in code come first: the state restored below refers to the
    // docks, and syncCornerActions needs the corner menu.
    setUpDocks();
    buildCornerLayoutMenu();
    buildRulerSettingsMenu();
    for (QWidget *widget : model->getToolBarWidgets())
        ui->toolBarLayer->addWidget(widget);
    if (m_graphicsView) {
        ModelScaleFactor *scaleFactor = model->getScaleFactor();
        for (QWidget *widget : scaleFactor->getToolBarWidgets())
            ui->toolBarScalefactor->addWidget(widget);
        ui->toolBarScalefactor->addSeparator();
        ui->toolBarScalefactor->addAction(scaleFactor->getActionScaleFactor());
    }
    // Filled before the layout is stored, so that the tool bar rows fit the
    // window that is shown maximised; "Restore View Layout" returns to them.
    ui->toolBarView->addActions(m_graphicsView->getActions());
    // Wrapped to the maximised width from firstWidth rather than the current width, since the
    // window is not yet shown at its final size.
    vx::wrapTopToolBars(this, firstWidth());
    vx::keepDockTabTitlesWhole(this);
    // Eleven tabbed docks: with the style's font and room around each title
    // their tabs need more height than the dock area has.
    vx::keepDockTabsCompact(this);
    // Stores this built arrangement before any saved layout replaces it.
    storeBuiltLayout();
    // Then the user's own layout from the last Exit, when this same version saved it.
    restoreLastViewLayout();
    // A layout stored on a wider screen, or the window made smaller than the
    // screen it was built for, must not push tool bar controls out of sight.
    vx::keepTopToolBarsWrapped(this);
    retranslateExtraMenus();
    // Drawing actions join their tool bar only when the model has a drawing operation; the bar's
    // visibility follows showDrawingBar.
    if (OpVecToVecDrawing *drawing = model->getOpVecToVecDrawing())
        ui->toolBarOpDrawing->addActions(drawing->getDrawingToolBarActions());

    // A child of the viewport, so it floats over the picture instead of taking a place in the
    // layout.
    m_drawingButton = new QPushButton(m_graphicsView->viewport());
    QIcon drawIcon;
    drawIcon.addPixmap(QPixmap(kDrawModeIcon), QIcon::Normal, QIcon::Off);
    m_drawingButton->setIcon(drawIcon);
    m_drawingButton->setIconSize(QSize(50, 50));
    // Fixed at the icon's size, so drawingButtonPosition can use its size before the first show.
    m_drawingButton->setFixedSize(50, 50);
    m_drawingButton->setStyleSheet("QPushButton { background-color: transparent; border: 0px }");
    connect(m_drawingButton, &QPushButton::clicked, this, &ViewMainWindow::onDrawingButtonClicked);
    // Placed now; after this, each viewport size the view publishes moves it.
    placeDrawingButton(m_graphicsView->viewport()->size());

    // After the view exists, since each ruler is built on it.
    createRulersFromSettings();

    auto *languageMenu = new QMenu(this);
    languageMenu->addActions(m_controller->buildLanguageMenu());
    // The language menu is owned by this window; its actions come from the controller.
    ui->actionLanguage->setMenu(languageMenu);
    QMenu *themeMenu = m_controller->buildThemeMenu();
    // setParent with only a parent would reset the menu's window flags; passing them back keeps it
    // a popup while this window owns it.
    themeMenu->setParent(this, themeMenu->windowFlags());
    ui->actionTheme->setMenu(themeMenu);

    // Last, once the status label, the view and the drawing button exist, since the callbacks use
    // them.
    subscribe();
}

ViewMainWindow::~ViewMainWindow()
{
    // Unsubscribed first, so no stream can call into widgets deleted below.
    for (const rx::Subscription &subscription : m_subscriptions)
        subscription.unsubscribe();
    m_subscriptions.clear();
    // Rulers follow the view's streams: they go first, those already
    // switched off (deferred deletes) included.
    qDeleteAll(findChildren<ViewRulerView *>());
    // The view goes only after the rulers that follow its streams.
    delete m_graphicsView;
    m_graphicsView = nullptr;
    // No save here: the Exit saved the layout while the window and its
    // floating docks and bars were shown; hidden since, they would be
    // stored as hidden over it.
    delete ui;
}

int ViewMainWindow::firstWidth() const
{
    // Shown maximised: as wide as the screen's free area, but no narrower
    // than the window may be.
    const QScreen *shownOn = screen();
    // Without a screen the width is 0, which leaves the window's minimum width.
    const int screenWidth = shownOn ? shownOn->availableGeometry().width() : 0;
    return qMax(minimumWidth(), screenWidth);
}

QString ViewMainWindow::dockShortcut(int n)
{
    // Docks 1 to 8 get Ctrl+1 to Ctrl+8; from the ninth on the count starts again with Shift: dock
    // 9 gets Shift+1, dock 11 Shift+3.
    return n <= 8 ? QString("Ctrl+%1").arg(n) : QString("Shift+%1").arg(n - 8);
}

QPoint ViewMainWindow::drawingButtonPosition(const QSize &viewport, const QSize &button)
{
    // An invalid size, such as a default QSize, puts the button at the top-left margin.
    if (!viewport.isValid())
        return QPoint(10, 10);
    // Top-right with a 10 px margin: an 800x600 viewport and the 50x50 button give (740, 10).
    return QPoint(viewport.width() - button.width() - 10, 10);
}

QString ViewMainWindow::getStatusText() const { return m_statusText->text(); }

ViewRulerView *ViewMainWindow::getRuler(int place) const
{
    // Places are 0 left, 1 top, 2 right, 3 bottom; any other place gives null, as does a ruler
    // switched off or deleted.
    return place >= 0 && place < 4 ? m_rulers[place].data() : nullptr;
}

void ViewMainWindow::setUpDocks()
{
    // The pipeline's order of docks sets both their shortcuts and their tab order.
    const QList<QDockWidget *> docks = m_controller->getControllerPipeline()->getDockWidgets();
    int number = 1;
    for (QDockWidget *dock : docks) {
        // Each shortcut raises its dock's tab; shortcut 1 belongs to the first dock of the list.
        auto *shortcut = new QShortcut(QKeySequence(dockShortcut(number++)), this);
        // Window context: the shortcut fires only while this window, or a widget in it, is active.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, dock, &QWidget::raise);
    }
    QDockWidget *previous = nullptr;
    for (QDockWidget *dock : docks) {
        // The first dock opens the left area and each later one is tabbed onto the one before, so
        // all share one tab stack.
        if (!previous)
            addDockWidget(Qt::LeftDockWidgetArea, dock);
        else
            tabifyDockWidget(previous, dock);
        previous = dock;
    }
    // With all docks in one stack, raising the first makes its tab the one shown at start.
    if (!docks.isEmpty())
        docks.first()->raise();
    // Tabs on the east side of the left stack, next to the view.
    setTabPosition(Qt::LeftDockWidgetArea, QTabWidget::East);

    ui->menuView->addSeparator();
    // Each dock's toggle action shows or hides it from the View menu, between two separators.
    for (QDockWidget *dock : docks)
        ui->menuView->addAction(dock->toggleViewAction());
    ui->menuView->addSeparator();
}

void ViewMainWindow::buildCornerLayoutMenu()
{
    // Title left empty here and set by retranslateExtraMenus, so a language change can set it
    // again.
    QMenu *cornerMenu = ui->menuView->addMenu(QString());
    cornerMenu->setObjectName("cornerLayoutMenu");
    struct Corner {
        const char *menu;
        Qt::Corner corner;
        const char *first;
        Qt::DockWidgetArea firstArea;
        const char *second;
        Qt::DockWidgetArea secondArea;
    };
    // Each corner offers its two neighbouring dock areas, the first listed being the one the
    // window starts with.
    const Corner corners[4] = {
        {"cornerMenuTopLeft", Qt::TopLeftCorner, "cornerActionTopLeftTopDock", Qt::TopDockWidgetArea,
         "cornerActionTopLeftLeftDock", Qt::LeftDockWidgetArea},
        {"cornerMenuTopRight", Qt::TopRightCorner, "cornerActionTopRightTopDock", Qt::TopDockWidgetArea,
         "cornerActionTopRightRightDock", Qt::RightDockWidgetArea},
        {"cornerMenuBottomLeft", Qt::BottomLeftCorner, "cornerActionBottomLeftBottomDock", Qt::BottomDockWidgetArea,
         "cornerActionBottomLeftLeftDock", Qt::LeftDockWidgetArea},
        {"cornerMenuBottomRight", Qt::BottomRightCorner, "cornerActionBottomRightBottomDock",
         Qt::BottomDockWidgetArea, "cornerActionBottomRightRightDock", Qt::RightDockWidgetArea},
    };
    for (const Corner &c : corners) {
        QMenu *menu = cornerMenu->addMenu(QString());
        menu->setObjectName(c.menu);
        // One exclusive group per corner, owned by its submenu: choosing one area unchecks the
        // other.
        auto *group = new QActionGroup(menu);
        group->setExclusive(true);
        addCornerAction(c.first, menu, group, c.corner, c.firstArea);
        addCornerAction(c.second, menu, group, c.corner, c.secondArea);
        // The window starts with these corners; checking calls no setCorner.
        group->actions().first()->setChecked(true);
    }
}

void ViewMainWindow::addCornerAction(const QString &objectName, QMenu *menu, QActionGroup *group, Qt::Corner corner,
                                     Qt::DockWidgetArea area)
{
    QAction *action = menu->addAction(QString());
    action->setObjectName(objectName);
    action->setShortcut(QKeySequence());
    // Stored on the action so syncCornerActions can later match it against the window's corners.
    action->setProperty("corner", int(corner));
    action->setProperty("area", int(area));
    // Captures the values, so each action gives its own corner to its own area when chosen.
    connect(action, &QAction::triggered, this, [this, corner, area] { setCorner(corner, area); });
    action->setCheckable(true);
    group->addAction(action);
}

void ViewMainWindow::syncCornerActions()
{
    // Found by object name; missing when buildCornerLayoutMenu has not run.
    const QMenu *cornerMenu = findChild<QMenu *>("cornerLayoutMenu");
    if (!cornerMenu)
        return;
    // The search goes through the submenus; actions without the corner property are skipped.
    for (QAction *action : cornerMenu->findChildren<QAction *>()) {
        if (!action->property("corner").isValid())
            continue;
        const auto corner = Qt::Corner(action->property("corner").toInt());
        // Only the action matching the window's current area is checked; its exclusive group then
        // unchecks the partner.
        if (this->corner(corner) == Qt::DockWidgetArea(action->property("area").toInt())) {
            // Blocked, since the check here only follows the window and is no choice of the user.
            const QSignalBlocker blocker(action);
            action->setChecked(true);
        }
    }
}

void ViewMainWindow::buildRulerSettingsMenu()
{
    QMenu *rulerMenu = ui->menuView->addMenu(QString());
    rulerMenu->setObjectName("rulerLayoutMenu");
    // One mapper turns each action's trigger into its place number, 0 to 3, for slotRulerChanged.
    auto *mapper = new QSignalMapper(this);
    for (int i = 0; i < 4; ++i) {
        QAction *action = rulerMenu->addAction(QString());
        action->setObjectName(kRulerActionNames[i]);
        action->setCheckable(true);
        // Stays unchecked until createRulersFromSettings builds this place's ruler.
        action->setChecked(false);
        connect(action, &QAction::triggered, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(action, i);
        // Kept by place, so createRulersFromSettings can check the action of each ruler it builds.
        m_rulerActions[i] = action;
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &ViewMainWindow::slotRulerChanged);
}

void ViewMainWindow::retranslateExtraMenus()
{
    // A missing child is skipped, so this runs whether or not a menu was built.
    const auto setMenuTitle = [this](const char *name, const QString &title) {
        if (QMenu *menu = findChild<QMenu *>(name))
            menu->setTitle(title);
    };
    const auto setActionText = [this](const char *name, const QString &text) {
        if (QAction *action = findChild<QAction *>(name))
            action->setText(text);
    };
    // These menus are built in code, so the form's retranslateUi does not reach them; changeEvent
    // calls this right after it.
    setMenuTitle("cornerLayoutMenu", tr("Corner Layout"));
    setMenuTitle("cornerMenuTopLeft", tr("Top left corner"));
    setMenuTitle("cornerMenuTopRight", tr("Top right corner"));
    setMenuTitle("cornerMenuBottomLeft", tr("Bottom left corner"));
    setMenuTitle("cornerMenuBottomRight", tr("Bottom right corner"));
    setActionText("cornerActionTopLeftTopDock", tr("Top dock area"));
    setActionText("cornerActionTopLeftLeftDock", tr("Left dock area"));
    setActionText("cornerActionTopRightTopDock", tr("Top dock area"));
    setActionText("cornerActionTopRightRightDock", tr("Right dock area"));
    setActionText("cornerActionBottomLeftBottomDock", tr("Bottom dock area"));
    setActionText("cornerActionBottomLeftLeftDock", tr("Left dock area"));
    setActionText("cornerActionBottomRightBottomDock", tr("Bottom dock area"));
    setActionText("cornerActionBottomRightRightDock", tr("Right dock area"));
    setMenuTitle("rulerLayoutMenu", tr("Ruler Settings"));
    setActionText("leftRulerAction", tr("Left Ruler"));
    setActionText("topRulerAction", tr("Top Ruler"));
    setActionText("rightRulerAction", tr("Right Ruler"));
    setActionText("bottomRulerAction", tr("Bottom Ruler"));
}

// ---- layout persistence ----

void ViewMainWindow::storeBuiltLayout()
{
    // Written on every start under the restoreViewLayout keys; saveViewLayout writes the
    // lastViewLayout keys instead, so neither overwrites the other.
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue("restoreViewLayoutGeometry", saveGeometry());
    settings.setValue("restoreViewLayoutWindowState", vx::saveStateWithUsersRows(this, 0));
}

void ViewMainWindow::restoreLastViewLayout()
{
    // Runs before the version check, so it applies even when no stored layout is restored.
    vx::followFloatingWindows(this);
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // A layout saved by any other version is not restored; the built one stays.
    if (settings.value("lastSavedAppVersion", QString()).toString() != App::getVersion())
        return;
    vx::restoreStoredGeometry(this, settings, "lastViewLayoutGeometry");
    // The top bars are wrapped again to the current width either way; which helper runs depends on
    // whether the stored state could be applied.
    if (vx::restoreStoredState(this, settings, "lastViewLayoutWindowState", 0))
        vx::wrapRestoredTopToolBars(this, width());
    else
        vx::wrapTopToolBars(this, width());
    // A restored state may give corners to other dock areas, so the corner menu is brought in line
    // with them.
    syncCornerActions();
}

// Saves with the rulers as they are now; Startup calls this when a signal ends the program.
QString ViewMainWindow::saveViewLayout() { return saveViewLayout(rulerPresence()); }

QString ViewMainWindow::saveViewLayout(const RulerPresence &rulers)
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // The version written here is the one restoreLastViewLayout compares with on the next start.
    settings.setValue("lastSavedAppVersion", App::getVersion());
    settings.setValue("lastViewLayoutGeometry", saveGeometry());
    settings.setValue("lastViewLayoutWindowState", vx::saveStateWithUsersRows(this, 0));
    // One entry for each place 0-3, even for rulers switched off, so each place's choice is kept.
    settings.beginWriteArray("rulerSettings");
    for (int i = 0; i < 4; ++i) {
        settings.setArrayIndex(i);
        settings.setValue("ruler", rulers[i]);
    }
    settings.endArray();
    // Empty when the settings were written, otherwise the reason; closeEvent shows it to the user.
    return settings.saveFailure();
}

ViewMainWindow::RulerPresence ViewMainWindow::rulerPresence() const
{
    RulerPresence presence{};
    // A ruler switched off or deleted leaves a null pointer, counted as absent.
    for (int i = 0; i < 4; ++i)
        presence[i] = !m_rulers[i].isNull();
    return presence;
}

void ViewMainWindow::on_actionRestore_View_Layout_triggered()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // Puts back the state stored by storeBuiltLayout; the window's geometry is left as it is.
    if (vx::restoreStoredState(this, settings, "restoreViewLayoutWindowState", 0))
        vx::wrapRestoredTopToolBars(this, width());
    // The built layout holds the drawing tool bar shown.
    showDrawingBar(m_drawingBarShown);
    // Restoring may move corners, so the menu follows as after a start.
    syncCornerActions();
}

// ---- rulers ----

void ViewMainWindow::createRulersFromSettings()
{
    // Reads the ruler choices that saveViewLayout wrote.
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // The array's entries by their full keys (QSettings numbers them from
    // 1), so a damaged one is named in the warning; its size is not used.
    RulerPresence wanted{};
    // The default when nothing is stored: i < 2 turns on place 0 (left) and place 1 (top); right
    // and bottom stay off.
    for (int i = 0; i < 4; ++i)
        wanted[i] = vx::storedBool(settings, QString("rulerSettings/%1/ruler").arg(i + 1), i < 2);
    for (int i = 0; i < 4; ++i) {
        if (!wanted[i])
            continue;
        m_rulers[i] = createRuler(i);
        // The action is checked only for a ruler actually built, so the menu and the view agree.
        if (m_rulers[i])
            m_rulerActions[i]->setChecked(true);
    }
}

ViewRulerView *ViewMainWindow::createRuler(int place)
{
    // The place indexes kRulerPlaces directly; callers keep it within 0-3.
    const RulerPlace &where = kRulerPlaces[place];
    auto *ruler = new ViewRulerView(m_controller->getModelPipeline()->getScaleFactor(), m_graphicsView, where.side,
                                    this);
    // Put in its cell around the view's cell (1, 1).
    ui->mainView_gridLayout->addWidget(ruler, where.row, where.column);
    return ruler;
}

void ViewMainWindow::slotRulerChanged(int position)
{
    // Acts only when reached through the mapper's signal; a direct call does nothing.
    if (!sender())
        return;
    if (position < 0 || position > 3)
        return;
    // Each call toggles: an existing ruler is taken down, a missing one built, while the action
    // has already toggled its own check.
    if (m_rulers[position]) {
        ViewRulerView *ruler = m_rulers[position];
        ui->mainView_gridLayout->removeWidget(ruler);
        ruler->hide();
        // Deleted on a later turn of the event loop; until then it stays a hidden child, which the
        // destructor also deletes.
        ruler->deleteLater();
        // Null now, so rulerPresence saves this place as off.
        m_rulers[position] = nullptr;
    } else {
        m_rulers[position] = createRuler(position);
    }
}

// ---- subscriptions ----

void ViewMainWindow::subscribe()
{
    // Each subscription is kept in m_subscriptions, which the destructor ends before any widget
    // goes.
    ControllerPipeline *pipeline = m_controller->getControllerPipeline();
    ModelPipeline *model = m_controller->getModelPipeline();
    OpVecToVecDrawing *drawing = model->getOpVecToVecDrawing();
    OpRasToVecFindAndApproxContours *contours = model->getOpRasToVecFindAndApproxContours();

    // Shows the polygon count after each contour result, unless a chain failure holds the status
    // line.
    if (contours)
        m_subscriptions.push_back(
            contours->getObservableOutput().subscribe([this, pipeline](const VxGraphicsElementSet &set) {
                // A failed step stays said until it computes again.
                if (pipeline->getChainFailure().isEmpty())
                    m_statusText->setText(tr(" Polygons in Detection: ") + QString::number(set.size()));
            }));
    // An empty failure leaves the text alone; the next contour result replaces it.
    m_subscriptions.push_back(pipeline->getObservableChainFailure().subscribe([this](const QString &failure) {
        if (!failure.isEmpty())
            m_statusText->setText(failure);
    }));
    if (drawing) {
        // The drawing editor's messages replace whatever the status line held.
        m_subscriptions.push_back(drawing->getObservableStatusMessage().subscribe(
            [this](const QString &message) { m_statusText->setText(message); }));
        // The editor's active flag and the pipeline's drawing mode drive the same bar, so the last
        // one published decides.
        m_subscriptions.push_back(drawing->getObservableActive().subscribe(
            [this](const bool &active) { showDrawingBar(active); }));
    }
    m_subscriptions.push_back(pipeline->getObservableDrawingMode().subscribe(
        [this](const bool &mode) { showDrawingBar(mode); }));
    // Skipped when the model has no input operation.
    if (OpInpToRasImage *input = model->getOpInpToRasImage())
        m_subscriptions.push_back(input->getObservableOutputImage().subscribe([this, model](const cv::Mat &image) {
            // Changes the image index only while both indexes are 0; any other choice is left as
            // it is.
            if (model->getImageInViewIndex() == 0 && model->getVectorInViewIndex() == 0)
                model->setImageInViewIndex(1);
            // An empty image is not fitted to the view.
            if (!image.empty())
                m_graphicsView->zoomToFit();
        }));
    if (drawing) {
        // The draw-shape flag locks the view bars and shows the drawing button.
        m_subscriptions.push_back(drawing->getObservableDrawShapeActive().subscribe(
            [this](const bool &active) { setUiLockedForDrawShape(active); }));
        // Press, drag and move reach the editor only while a draw-shape tool is active.
        m_subscriptions.push_back(m_graphicsView->getObservableMousePressPosition().subscribe(
            [drawing](const QPointF &position) {
                if (drawing->isDrawShapeActive())
                    drawing->drawShapeMousePressed(position);
            }));
        m_subscriptions.push_back(m_graphicsView->getObservableMouseDragPosition().subscribe(
            [drawing](const QPointF &position) {
                if (drawing->isDrawShapeActive())
                    drawing->drawShapeMouseDragged(position);
            }));
        // The editor tests the tool state itself on release.
        m_subscriptions.push_back(m_graphicsView->getObservableMouseReleasePosition().subscribe(
            [drawing](const QPointF &position) { drawing->drawShapeMouseReleased(position); }));
        m_subscriptions.push_back(m_graphicsView->getObservableMouseMovePosition().subscribe(
            [drawing](const QPointF &position) {
                if (drawing->isDrawShapeActive())
                    drawing->drawShapeMouseMoved(position);
            }));
    }
    // Keeps the drawing button at the top right as the viewport changes size.
    m_subscriptions.push_back(m_graphicsView->getObservableViewportSize().subscribe(
        [this](const QSize &size) { placeDrawingButton(size); }));
}

void ViewMainWindow::showDrawingBar(bool shown)
{
    // Remembered so Restore View Layout can put the bar back as it was, since the built state
    // shows it.
    m_drawingBarShown = shown;
    ui->toolBarOpDrawing->setVisible(shown);
}

void ViewMainWindow::placeDrawingButton(const QSize &viewportSize)
{
    if (m_drawingButton)
        m_drawingButton->move(drawingButtonPosition(viewportSize, m_drawingButton->size()));
}

void ViewMainWindow::setUiLockedForDrawShape(bool active)
{
    if (m_drawingButton) {
        // Blocked while its visibility changes; the button is shown only while a draw-shape tool
        // is active.
        const QSignalBlocker blocker(m_drawingButton);
        m_drawingButton->setVisible(active);
    }
    // View and scale-factor bars are disabled for as long as a draw shape is active.
    for (QToolBar *bar : {ui->toolBarView, ui->toolBarScalefactor}) {
        const QSignalBlocker blocker(bar);
        bar->setEnabled(!active);
    }
    // The flag is published also unchanged; only a real change moves the
    // view mode, so a repeated false never replaces the user's mode.
    if (active == m_drawShapeActive)
        return;
    m_drawShapeActive = active;
    const QList<QAction *> actions = m_graphicsView->getActions();
    if (actions.isEmpty())
        return;
    if (active) {
        // Remembers the last checked action after the first: with actions A, B, C and C checked, 2
        // is stored; with A checked the stored index stays as it was.
        for (int i = 0; i < actions.size(); ++i)
            if (actions[i]->isChecked() && i > 0)
                m_rememberedViewModeIndex = i;
        // Action 0's mode is forced for drawing; trigger also runs its handler, which setChecked
        // alone does not.
        actions[0]->setChecked(true);
        actions[0]->trigger();
    } else if (m_rememberedViewModeIndex > 0 && m_rememberedViewModeIndex < actions.size()) {
        // Back to the remembered mode when it still names an action after the first; otherwise the
        // mode stays at action 0.
        actions[m_rememberedViewModeIndex]->setChecked(true);
        actions[m_rememberedViewModeIndex]->trigger();
    }
}

// ---- events ----

void ViewMainWindow::closeEvent(QCloseEvent *event)
{
    // Asked on every close: from Exit, the title bar or the window manager.
    const QMessageBox::StandardButton answer = UserDialogs::instance()->question(
        this, App::getApplicationName() + " - " + tr("Exit"), tr("Are you sure you want to exit?"),
        QMessageBox::Yes | QMessageBox::No);
    // Yes saves the layout and accepts the close, which deletes the window; No keeps it open and
    // saves nothing.
    if (answer == QMessageBox::Yes) {
        // The user asked to leave: the one moment a failed save can be told.
        if (const QString failure = saveViewLayout(rulerPresence()); !failure.isEmpty()) {
            // The settings file's name, shown with native separators so the user can find it.
            const QString file = vx::ProgramSettings(vx::kOrganisation, vx::kApplication).fileName();
            UserDialogs::instance()->warning(
                this, App::getApplicationName() + " - " + tr("Exit"),
                tr("The settings could not be saved in \"%1\": %2\nThe earlier settings are kept.")
                    .arg(QDir::toNativeSeparators(file), failure));
        }
        // Accepted even when the save failed: the warning only says so, and the earlier settings
        // stay.
        event->accept();
    } else {
        event->ignore();
    }
}

void ViewMainWindow::changeEvent(QEvent *event)
{
    // A change of the system locale picks the language of the new locale.
    if (event->type() == QEvent::LocaleChange) {
        App::instance()->setLanguage(App::languageOfLocaleName(QLocale::system().name()));
    } else if (event->type() == QEvent::LanguageChange) {
        // The form's texts first, then the menus built in code, which the form does not know.
        ui->retranslateUi(this);
        retranslateExtraMenus();
    }
    // The base class still gets every change event.
    QMainWindow::changeEvent(event);
}

// ---- action handlers ----

void ViewMainWindow::onDrawingButtonClicked()
{
    // The button ends the draw-shape tool; setUiLockedForDrawShape hides it once the editor
    // publishes the cleared flag.
    if (OpVecToVecDrawing *drawing = m_controller->getModelPipeline()->getOpVecToVecDrawing())
        drawing->setDrawShapeActive(false);
}

// Goes through closeEvent, so Exit asks and saves like any other close.
void ViewMainWindow::on_actionExit_triggered() { close(); }

void ViewMainWindow::on_actionOpenImage_triggered()
{
    OpInpToRasImage *input = m_controller->getModelPipeline()->getOpInpToRasImage();
    if (!input)
        return;
    // Starts in the folder of the last input, or the home folder when none is known.
    QString folder = input->getLastInputFilePath();
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path = UserDialogs::instance()->getOpenFileName(this, tr("Open Input Image"), folder,
                                                                  tr("Images") + " (" + vx::readablePicturePatterns() + ")");
    // A cancelled dialog gives an empty path, and nothing is loaded.
    if (!path.isEmpty())
        input->loadImage(path);
}

// The path the pipeline controller returns is not used here.
void ViewMainWindow::on_actionSaveImage_triggered() { m_controller->getControllerPipeline()->saveImageAndGetPath(); }
void ViewMainWindow::on_actionAbout_Velorix_triggered() { m_controller->openAbout(); }
void ViewMainWindow::on_actionCheck_for_Updates_triggered() { App::instance()->checkForUpdates(true); }
void ViewMainWindow::on_actionReload_triggered() { m_controller->reloadInputImage(); }
void ViewMainWindow::on_actionCamera_Calibration_triggered() { m_controller->openCameraCalibration(); }
void ViewMainWindow::on_actionImage_Stitching_triggered() { m_controller->openImageStitching(); }
void ViewMainWindow::on_actionOptions_triggered() { m_controller->openOptions(); }
void ViewMainWindow::on_actionImage_Vectorizer_triggered() { m_controller->openImageVectorizer(); }
void ViewMainWindow::on_actionImage_Stitching_With_Position_Markers_triggered()
{
    m_controller->openArucoMarkerImageStitching();
}
// Help links open in the system's default browser.
void ViewMainWindow::on_actionWeb_Help_triggered() { QDesktopServices::openUrl(QUrl(kWebHelpUrl)); }
void ViewMainWindow::on_actionVisitWebsite_triggered() { QDesktopServices::openUrl(QUrl(kWebsiteUrl)); }
void ViewMainWindow::on_actionVisit_our_YouTube_channel_triggered() { QDesktopServices::openUrl(QUrl(kYouTubeUrl)); }
void ViewMainWindow::on_actionVisitMakerWebsite_triggered() { QDesktopServices::openUrl(QUrl(kMakerWebsiteUrl)); }
