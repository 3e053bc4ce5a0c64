#include "docks/ViewMyDockWidget.h"

#include <QFocusEvent>

// The docks' icons live in this static library; register them before the
// first form asks for one. (Outside any namespace, as Q_INIT_RESOURCE requires.)
static void initDockResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(docks);
        return true;
    }();
    (void)done;
}

ViewMyDockWidget::ViewMyDockWidget() : QDockWidget()
{
    initDockResources();
    setFocusPolicy(Qt::StrongFocus);
}

void ViewMyDockWidget::focusInEvent(QFocusEvent *)
{
    emit focusInEventOccurred(true);
}
