#include "docks/ViewMyDockWidget.h"

#include <QFocusEvent>

ViewMyDockWidget::ViewMyDockWidget() : QDockWidget()
{
    setFocusPolicy(Qt::StrongFocus);
}

void ViewMyDockWidget::focusInEvent(QFocusEvent *)
{
    emit focusInEventOccurred(true);
}
