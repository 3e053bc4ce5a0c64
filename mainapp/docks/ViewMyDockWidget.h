#pragma once
// Base of every dock of the main chain. Taking the keyboard focus tells the
// pipeline controller which layers to show; the docks re-emit their own
// visibility through the same signal.
#include <QDockWidget>

class ViewMyDockWidget : public QDockWidget {
    Q_OBJECT
public:
    ViewMyDockWidget();

signals:
    void focusInEventOccurred(bool focus);

protected:
    // Emits true and deliberately skips the base: the dock only reports.
    void focusInEvent(QFocusEvent *event) override;
};
