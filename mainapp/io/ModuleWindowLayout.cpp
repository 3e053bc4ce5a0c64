#include "io/ModuleWindowLayout.h"

#include <QApplication>
#include <QDockWidget>
#include <QFontInfo>
#include <QHash>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QVector>
#include <algorithm>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "io/ApplicationIdentity.h"
#include "io/FloatingWindows.h"
#include "io/StoredWindowLayout.h"

namespace {

void showWholeTitles(QTabBar *bar)
{
    bar->setElideMode(Qt::ElideNone);
    bar->setUsesScrollButtons(true);
}

// QMainWindow makes the tab bars of its dock areas when it lays them out
// and sets them to shorten titles; they are set back once made (polished).
class DockTabTitles : public QObject {
public:
    explicit DockTabTitles(QObject *parent) : QObject(parent) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto *bar = qobject_cast<QTabBar *>(static_cast<QChildEvent *>(event)->child()))
                showWholeTitles(bar);
        return QObject::eventFilter(watched, event);
    }
};

// Tab bars of the window's tabbed docks with little room along each title,
// in the window's font where their titles fit the length of the dock area
// beside them, else in the largest size down to seven tenths of it at which
// they fit (below that the titles would be too small to read: the bar
// scrolls). Measured on a hidden bar of the same shape and titles, again
// whenever the bar's length changes.
const char *const kCompactDockTabs = "QTabBar{font-size:%1pt;}QTabBar::tab{padding:2px 4px;}";
constexpr qreal kSmallestShare = 0.7;
constexpr qreal kSizeStep = 0.5;

QString compactSheet(qreal pointSize) { return QString(kCompactDockTabs).arg(pointSize, 0, 'f', 1); }

bool runsAlongHeight(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest ||
           shape == QTabBar::TriangularEast;
}

class FittedDockTabs : public QObject {
public:
    FittedDockTabs(QMainWindow *window, qreal fullSize) : QObject(window), m_fullSize(fullSize)
    {
        m_probe.setAttribute(Qt::WA_DontShowOnScreen);
        m_probe.setElideMode(Qt::ElideNone);
    }

    void follow(QTabBar *bar)
    {
        // Installing again only moves the filter to the front.
        bar->installEventFilter(this);
        fit(bar);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished && watched == parent()) {
            if (auto *bar = qobject_cast<QTabBar *>(static_cast<QChildEvent *>(event)->child()))
                follow(bar);
        } else if (event->type() == QEvent::Resize) {
            if (auto *bar = qobject_cast<QTabBar *>(watched))
                fit(bar);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The bar's length at each candidate size, from the window's font down:
    // measured once per shape, theme and set of titles, as a window being resized
    // asks again at every step.
    const QVector<int> &lengths(const QTabBar *bar)
    {
        QStringList titles;
        for (int i = 0; i < bar->count(); ++i)
            titles << bar->tabText(i);
        // A theme sets the application's style sheet, which changes the tabs' room.
        const QString key = QString::number(int(bar->shape())) + QLatin1Char(' ') +
                            QString::number(qHash(qApp->styleSheet())) + QLatin1Char('\n') +
                            titles.join(QLatin1Char('\n'));
        auto found = m_lengths.find(key);
        if (found != m_lengths.end())
            return *found;
        m_probe.setShape(bar->shape());
        while (m_probe.count() > 0)
            m_probe.removeTab(0);
        for (const QString &title : titles)
            m_probe.addTab(title);
        QVector<int> measured;
        for (qreal size = m_fullSize; size > m_fullSize * kSmallestShare; size -= kSizeStep) {
            m_probe.setStyleSheet(compactSheet(size));
            m_probe.ensurePolished();
            const QSize hint = m_probe.sizeHint();
            measured << (runsAlongHeight(bar->shape()) ? hint.height() : hint.width());
        }
        return *m_lengths.insert(key, measured);
    }

    void fit(QTabBar *bar)
    {
        const int length = runsAlongHeight(bar->shape()) ? bar->height() : bar->width();
        qreal size = m_fullSize * kSmallestShare;
        // Not laid out yet: the smallest, as the length is not known.
        if (bar->count() > 0 && length > 0) {
            const QVector<int> &atSize = lengths(bar);
            for (int i = 0; i < atSize.size(); ++i)
                if (atSize.at(i) <= length) {
                    size = m_fullSize - i * kSizeStep;
                    break;
                }
        }
        const QString sheet = compactSheet(size);
        if (bar->styleSheet() != sheet)
            bar->setStyleSheet(sheet);
    }

    qreal m_fullSize;
    QTabBar m_probe;
    QHash<QString, QVector<int>> m_lengths;
};

// The width of the side dock area that holds `dock`: the dock's, and that
// of the tab bar beside it when it is tabbed with others.
int sideAreaWidth(const QMainWindow *window, QDockWidget *dock)
{
    int width = dock->width();
    if (window->tabifiedDockWidgets(dock).isEmpty())
        return width;
    for (const QTabBar *bar : window->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible() || bar->shape() == QTabBar::RoundedNorth || bar->shape() == QTabBar::RoundedSouth ||
            bar->shape() == QTabBar::TriangularNorth || bar->shape() == QTabBar::TriangularSouth)
            continue;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == dock->windowTitle())
                return width + bar->width();
    }
    return width;
}

// The width a scroll area needs to show its content's width with a
// vertical scroll bar beside it.
int neededScrollAreaWidth(const QScrollArea *area)
{
    const int scrollBar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    return area->widget()->sizeHint().width() + 2 * area->frameWidth() + scrollBar;
}

// Marks a tool bar whose row the program broke to fit the window's width;
// a break without it is the user's (or a restored layout's) and stays.
const char *const kProgramRowBreak = "programRowBreak";
constexpr int kTopArea = 2; // Qt's number of the top area in a stored state

// The rows of the top area's tool bars as the window's layout keeps them
// (also for bars not laid out yet or hidden): read from its own state.
QList<QList<QToolBar *>> topToolBarRows(QMainWindow *window)
{
    QList<QToolBar *> unmatched;
    for (QToolBar *bar : window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        unmatched << bar;
    QList<QList<QToolBar *>> rows;
    for (const vx::StoredToolBarRow &row : vx::storedToolBarRows(window->saveState(0), 0)) {
        QList<QToolBar *> bars;
        for (const QString &name : row.names) {
            const auto found = std::find_if(unmatched.begin(), unmatched.end(),
                                            [&name](const QToolBar *bar) { return bar->objectName() == name; });
            if (found == unmatched.end())
                continue;
            if (row.area == kTopArea && !(*found)->isFloating())
                bars << *found;
            unmatched.erase(found);
        }
        if (!bars.isEmpty())
            rows << bars;
    }
    return rows;
}

// Rows of the top area's tool bars for a window `width` wide: along the
// rows as laid out, a bar starts a new row where it would not fit beside
// the bars before it, or where the user broke the row; a row the program
// broke earlier is joined again once it fits.
void layOutTopToolBarRows(QMainWindow *window, int width)
{
    int used = 0;
    bool first = true;
    for (const QList<QToolBar *> &row : topToolBarRows(window)) {
        for (QToolBar *bar : row) {
            // Hidden ones count too: a window may show them later.
            const int needed = bar->sizeHint().width();
            const bool broken = !first && bar == row.first();
            const bool usersBreak = broken && !bar->property(kProgramRowBreak).toBool();
            const bool newRow = !first && (usersBreak || used + needed > width);
            if (newRow && !broken)
                window->insertToolBarBreak(bar);
            else if (!newRow && broken)
                window->removeToolBarBreak(bar);
            bar->setProperty(kProgramRowBreak, newRow && !usersBreak);
            if (newRow)
                used = 0;
            used += needed;
            first = false;
        }
    }
}

// Fits a window at its first show: only then have the widgets their final
// sizes (a combo box measures its items when first shown, and the window's
// own start-up may still show or hide parts before).
class FirstShowFit : public QObject {
public:
    explicit FirstShowFit(QMainWindow *window) : QObject(window), m_window(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            vx::wrapTopToolBars(m_window, m_window->width());
            vx::widenScrollAreaDocks(m_window);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow *m_window;
};

// Re-wraps the tool bars whenever the window's width changes.
class ToolBarRows : public QObject {
public:
    explicit ToolBarRows(QMainWindow *window) : QObject(window), m_window(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            if (resize->size().width() != resize->oldSize().width())
                vx::wrapTopToolBars(m_window, resize->size().width());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow *m_window;
};

} // namespace

namespace vx {

void saveModuleWindowLayout(QMainWindow *window, const char *application)
{
    vx::ProgramSettings settings(vx::kOrganisation, application);
    settings.setValue("lastSavedAppVersion", ApplicationIdentity::getVersion());
    settings.setValue("lastSavedScreenCount", QGuiApplication::screens().size());
    settings.setValue("lastViewLayoutGeometry", window->saveGeometry());
    settings.setValue("lastViewLayoutWindowState", vx::saveStateAsSeen(window, 0));
    settings.sync();
}

bool hasStoredModuleWindowLayout(const char *application)
{
    const vx::ProgramSettings settings(vx::kOrganisation, application);
    return settings.value("lastSavedAppVersion", QString()).toString() == ApplicationIdentity::getVersion();
}

void restoreModuleWindowLayout(QMainWindow *window, const char *application)
{
    vx::followFloatingWindows(window);
    vx::ProgramSettings settings(vx::kOrganisation, application);
    const int screenCount = settings.value("lastSavedScreenCount", 0).toInt();
    if (hasStoredModuleWindowLayout(application)) {
        vx::restoreStoredGeometry(window, settings, "lastViewLayoutGeometry");
        vx::restoreStoredState(window, settings, "lastViewLayoutWindowState", 0);
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary && QGuiApplication::screens().size() < screenCount)
        window->setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), primary->geometry()));
}

void fitModuleWindowToFirstSize(QMainWindow *window, const char *application)
{
    if (!hasStoredModuleWindowLayout(application))
        window->installEventFilter(new FirstShowFit(window));
}

void wrapTopToolBars(QMainWindow *window, int width) { layOutTopToolBarRows(window, width); }

void wrapRestoredTopToolBars(QMainWindow *window, int width)
{
    for (QToolBar *bar : window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        bar->setProperty(kProgramRowBreak, false);
    layOutTopToolBarRows(window, width);
}

QByteArray saveStateWithUsersRows(QMainWindow *window, int version)
{
    QList<QToolBar *> wrapped;
    for (QToolBar *bar : window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->property(kProgramRowBreak).toBool() && window->toolBarBreak(bar))
            wrapped << bar;
    for (QToolBar *bar : wrapped)
        window->removeToolBarBreak(bar);
    const QByteArray state = vx::saveStateAsSeen(window, version);
    for (QToolBar *bar : wrapped)
        window->insertToolBarBreak(bar);
    return state;
}

void keepTopToolBarsWrapped(QMainWindow *window)
{
    window->installEventFilter(new ToolBarRows(window));
}

void widenScrollAreaDocks(QMainWindow *window)
{
    // Sizes as they will be shown: the style's fonts and metrics apply only
    // once polished.
    window->ensurePolished();
    window->layout()->activate();
    // Per side area (its docks share its width, tabbed or stacked): the
    // dock laid out in it now, and the widest dock its scroll areas need,
    // hidden docks included (the window may show them later). A dock behind
    // another tab keeps the widths it had when last shown, or never had
    // any, so its margins around the scroll area are taken from the dock
    // shown, where that one has a scroll area too.
    QHash<int, QDockWidget *> shown;
    QList<QPair<QDockWidget *, QScrollArea *>> withArea;
    for (QDockWidget *dock : window->findChildren<QDockWidget *>()) {
        const int side = window->dockWidgetArea(dock);
        if (dock->isFloating() || (side != Qt::LeftDockWidgetArea && side != Qt::RightDockWidgetArea))
            continue;
        if (!dock->isHidden() && dock->geometry().intersects(window->rect()))
            shown.insert(side, dock);
        if (auto *area = dock->findChild<QScrollArea *>(); area && area->widget())
            withArea << qMakePair(dock, area);
    }
    QHash<int, int> margins;
    for (const auto &[dock, area] : withArea)
        if (shown.value(window->dockWidgetArea(dock)) == dock)
            margins.insert(window->dockWidgetArea(dock), dock->width() - area->width());
    QHash<int, int> needed;
    for (const auto &[dock, area] : withArea) {
        const int side = window->dockWidgetArea(dock);
        const int margin = margins.value(side, dock->width() - area->width());
        needed[side] = qMax(needed.value(side, 0), margin + neededScrollAreaWidth(area));
    }
    QList<QDockWidget *> docks;
    QList<int> widths;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const int growth = needed.value(it.key()) - it.value()->width();
        if (growth <= 0)
            continue;
        docks << it.value();
        widths << sideAreaWidth(window, it.value()) + growth;
    }
    if (!docks.isEmpty())
        window->resizeDocks(docks, widths, Qt::Horizontal);
}

void keepDockTabTitlesWhole(QMainWindow *window)
{
    for (QTabBar *bar : window->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
        showWholeTitles(bar);
    window->installEventFilter(new DockTabTitles(window));
}

void keepDockTabsCompact(QMainWindow *window)
{
    // A font set in pixels has no point size of its own.
    const qreal fullSize =
        window->font().pointSizeF() > 0 ? window->font().pointSizeF() : QFontInfo(window->font()).pointSizeF();
    auto *fitted = new FittedDockTabs(window, fullSize);
    for (QTabBar *bar : window->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
        fitted->follow(bar);
    window->installEventFilter(fitted);
}

} // namespace vx
