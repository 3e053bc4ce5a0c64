#pragma once
// While the gantry controller waits on the GUI thread for Grbl, the user's
// input reaches only what is marked to be taken at once (Stop, Hold, Run or
// Resume, Disconnect) and what dialogs ask: everything else would start a new command halfway through
// the one under way, or close what waits. Refused input is not lost
// silently: the window it was meant for says so in its status bar. Waits
// nest; the gate stands from the first to the end of the last.

#include <QList>
#include <QObject>
#include <QPointer>

class QMainWindow;

class UserInputGate : public QObject {
    Q_OBJECT
public:
    // Marks a widget or an action whose input is taken also while the gantry
    // waits (a run it starts then follows the lines under way).
    static void letThrough(QObject *target);
    // What a refused click or key shows (translated).
    static QString refusalText();

    // Stands for the lifetime of the outermost scope (GUI thread only).
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isLetThrough(QObject *target);
    void refuse(QObject *target);

    QList<QPointer<QMainWindow>> m_told;
};
