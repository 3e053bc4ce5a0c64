#pragma once
// Does a window show all its controls at its current size? Shared by the
// window tests of every area, which run it in English and in German.
//
// layoutFaults(window) raises each dock and each page of each tab widget in
// turn, then looks at everything outside the docks, and lists what a user
// could not see whole: a control cut by an edge of its window or parent
// (inside a scroll area only sideways: scrolling up and down is what the
// area is for), a label, button, spin box or combo box narrower than its
// text needs, a wrapped label shorter than its lines, a tool bar whose
// actions spill into its overflow menu, and a tab whose title is shortened
// or that lies out of view (reachable only by scrolling its tab bar).
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "BuildPaths.h"

namespace vxtest {

// The program's catalogue and Qt's for one language, installed for the
// lifetime of the object (English, the source language, needs none).
class WindowLanguage {
public:
    explicit WindowLanguage(const QString &code)
    {
        if (code == QLatin1String("en"))
            return;
        const QString folder = vxpaths::binDir() + "/translations";
        for (const QString &name : {QString("vx_%1").arg(code), QString("qt_%1").arg(code)}) {
            auto translator = std::make_unique<QTranslator>();
            if (!translator->load(name, folder))
                qFatal("no catalogue %s in %s", qPrintable(name), qPrintable(folder));
            QCoreApplication::installTranslator(translator.get());
            m_translators.push_back(std::move(translator));
        }
    }
    ~WindowLanguage()
    {
        for (const auto &translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
    }
    WindowLanguage(const WindowLanguage &) = delete;
    WindowLanguage &operator=(const WindowLanguage &) = delete;

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

// A tab's full size, which QTabBar keeps to itself and its subclasses.
struct TabSize : QTabBar {
    static QSize hint(const QTabBar *bar, int index) { return (bar->*(&TabSize::tabSizeHint))(index); }
};

inline QString describe(const QWidget *widget)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (auto *combo = qobject_cast<const QComboBox *>(widget))
        text = combo->currentText();
    const QString name = widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName();
    return text.isEmpty() ? name : QString("%1 \"%2\"").arg(name, text.left(40));
}

inline QScrollArea *enclosingScrollArea(const QWidget *widget, const QWidget *window)
{
    for (QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    return nullptr;
}

inline bool isOwnControl(const QWidget *widget)
{
    // Qt's own parts (spin box editors, tool bar extension, ...) and the
    // buttons of tool bars, which the tool bar check covers.
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return false;
    if (qobject_cast<const QToolButton *>(widget) && qobject_cast<const QToolBar *>(widget->parentWidget()))
        return false;
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget);
}

inline QDockWidget *enclosingDock(const QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *dock = qobject_cast<QDockWidget *>(w))
            return dock;
    return nullptr;
}

// The faults of the controls shown now that belong to `dock`, or to no dock
// when it is null (a tabbed dock behind the raised one keeps its widgets
// "visible", so each dock is looked at only while it is raised).
inline void collectShownFaults(QWidget *window, const QDockWidget *dock, QStringList &faults)
{
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        if (!bar->isVisibleTo(window))
            continue;
        auto *extension = bar->findChild<QToolButton *>("qt_toolbar_ext_button");
        if (extension && extension->isVisible())
            faults << QString("tool bar %1 overflows").arg(bar->objectName());
    }
    for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        if (!bar->isVisibleTo(window))
            continue;
        const bool vertical = bar->shape() == QTabBar::RoundedEast || bar->shape() == QTabBar::RoundedWest ||
                              bar->shape() == QTabBar::TriangularEast || bar->shape() == QTabBar::TriangularWest;
        for (QToolButton *arrow : bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (arrow->isVisible()) {
                faults << QString("tab bar of \"%1\" scrolls").arg(bar->tabText(0));
                break;
            }
        for (int i = 0; i < bar->count(); ++i) {
            const QRect shown = bar->tabRect(i);
            const int length = vertical ? shown.height() : shown.width();
            const QSize hint = TabSize::hint(bar, i);
            const int needed = vertical ? hint.height() : hint.width();
            if (length < needed)
                faults << QString("tab \"%1\" shortened (%2 of %3 px)").arg(bar->tabText(i)).arg(length).arg(needed);
            // A tab behind the bar's scroll arrows is found only by guessing.
            if (!QRegion(shown).subtracted(bar->visibleRegion()).isEmpty())
                faults << QString("tab \"%1\" out of view").arg(bar->tabText(i));
        }
    }
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !isOwnControl(widget) || enclosingDock(widget) != dock)
            continue;
        const QRect rect = widget->rect();
        if (QScrollArea *area = enclosingScrollArea(widget, window)) {
            const QRect inViewport(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
            if (inViewport.left() < 0 || inViewport.right() >= area->viewport()->width())
                faults << QString("%1 cut at the side of its scroll area").arg(describe(widget));
        } else if (widget->visibleRegion() != QRegion(rect)) {
            faults << QString("%1 cut").arg(describe(widget));
        }
        auto *label = qobject_cast<QLabel *>(widget);
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->text().isEmpty())
            continue; // a colour swatch or an icon: nothing to read
        if (label && label->wordWrap()) {
            if (label->hasHeightForWidth() && widget->height() < label->heightForWidth(widget->width()))
                faults << QString("%1 too short for its lines").arg(describe(widget));
        } else if (widget->width() < widget->sizeHint().width()) {
            faults << QString("%1 too narrow (%2 of %3 px)")
                          .arg(describe(widget))
                          .arg(widget->width())
                          .arg(widget->sizeHint().width());
        }
    }
}

// Shows each dock and each tab page in turn; the window must be shown.
inline QStringList layoutFaults(QWidget *window)
{
    QCoreApplication::processEvents();
    QStringList faults;
    // One round per dock, and a last one for what lies outside every dock.
    QList<QDockWidget *> rounds = window->findChildren<QDockWidget *>();
    rounds << nullptr;
    for (QDockWidget *dock : rounds) {
        if (dock) {
            if (dock->isHidden() && !dock->toggleViewAction()->isChecked())
                continue; // closed or hidden on purpose
            dock->raise();
            QCoreApplication::processEvents();
        }
        collectShownFaults(window, dock, faults);
        for (QTabWidget *tab : window->findChildren<QTabWidget *>()) {
            if (!tab->isVisible())
                continue;
            const int current = tab->currentIndex();
            for (int i = 0; i < tab->count(); ++i) {
                if (i == current)
                    continue;
                tab->setCurrentIndex(i);
                QCoreApplication::processEvents();
                collectShownFaults(window, dock, faults);
            }
            tab->setCurrentIndex(current);
        }
    }
    faults.removeDuplicates();
    return faults;
}

} // namespace vxtest
