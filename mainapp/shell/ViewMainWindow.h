#pragma once
// The main window: the main graphics view with its rulers, the menus, five
// tool bars, the status bar and the pipeline's docks. Saves and restores its
// layout (only a layout of the running version is restored), follows the
// pipeline through reactive subscriptions (status texts, the drawing tool
// bar, the view lock while a drawing tool is active, mouse input for the
// drawing tools) and asks before it closes. Deletes itself when its close is
// accepted. Reaches the pipeline only through its controller.

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

#include "rx/Rx.h"

class ControllerMainWindow;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class ViewGraphicsViewVX;
class ViewRulerView;

namespace Ui {
class ViewMainWindow;
}

class ViewMainWindow : public QMainWindow {
    Q_OBJECT
public:
    ViewMainWindow(QWidget *parent, ControllerMainWindow *controller);
    ~ViewMainWindow() override;

    // The shortcut of the n-th dock (from 1): Ctrl+1..Ctrl+8, then Shift+1...
    static QString dockShortcut(int n);
    // Top-left corner of the floating drawing button on a viewport.
    static QPoint drawingButtonPosition(const QSize &viewport, const QSize &button);

    ViewGraphicsViewVX *getGraphicsView() const { return m_graphicsView; }
    // Place 0 left, 1 top, 2 right, 3 bottom; null where the ruler is off.
    ViewRulerView *getRuler(int place) const;
    QPushButton *getDrawingButton() const { return m_drawingButton; }
    // The element counts or the drawing editor's message, whichever came last;
    // shown in the status bar except while a menu's status tip covers it.
    QString getStatusText() const;

    // Empty when the layout is stored, else why it is not.
    QString saveViewLayout();
    void restoreLastViewLayout();
    void retranslateExtraMenus();
    void placeDrawingButton(const QSize &viewportSize);
    void setUiLockedForDrawShape(bool active);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

public slots:
    void slotRulerChanged(int position);
    void onDrawingButtonClicked();

private slots:
    void on_actionExit_triggered();
    void on_actionOpenImage_triggered();
    void on_actionSaveImage_triggered();
    void on_actionAbout_Velorix_triggered();
    void on_actionCheck_for_Updates_triggered();
    void on_actionVisit_our_YouTube_channel_triggered();
    void on_actionReload_triggered();
    void on_actionCamera_Calibration_triggered();
    void on_actionRestore_View_Layout_triggered();
    void on_actionVisitWebsite_triggered();
    void on_actionWeb_Help_triggered();
    void on_actionImage_Stitching_triggered();
    void on_actionVisitMakerWebsite_triggered();
    void on_actionOptions_triggered();
    void on_actionImage_Vectorizer_triggered();
    void on_actionImage_Stitching_With_Position_Markers_triggered();

private:
    using RulerPresence = std::array<bool, 4>;

    void setUpDocks();
    void buildCornerLayoutMenu();
    void buildRulerSettingsMenu();
    void addCornerAction(const QString &objectName, QMenu *menu, QActionGroup *group, Qt::Corner corner,
                         Qt::DockWidgetArea area);
    // Checks, in each corner group, the action of the corner's current area
    // (a restored state may have moved a corner).
    void syncCornerActions();
    void storeBuiltLayout();
    // The width the window is first shown at, for the tool bar rows.
    int firstWidth() const;
    void createRulersFromSettings();
    ViewRulerView *createRuler(int place);
    RulerPresence rulerPresence() const;
    // Empty when the layout is stored, else why it is not.
    QString saveViewLayout(const RulerPresence &rulers);
    void subscribe();
    // The drawing tool bar follows the drawing editor; a restored layout
    // does not decide it.
    void showDrawingBar(bool shown);

    Ui::ViewMainWindow *ui;
    ControllerMainWindow *m_controller;
    std::array<QAction *, 4> m_rulerActions{};
    std::array<QPointer<ViewRulerView>, 4> m_rulers;
    ViewGraphicsViewVX *m_graphicsView = nullptr;
    QPushButton *m_drawingButton = nullptr;
    QLabel *m_statusText = nullptr;
    std::vector<rx::Subscription> m_subscriptions;
    int m_rememberedViewModeIndex = 0;
    // The last draw-shape flag acted on: only real changes move the view mode.
    bool m_drawShapeActive = false;
    bool m_drawingBarShown = false;
};
