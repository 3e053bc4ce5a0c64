#pragma once
// The program's QApplication with the last guard of the event loop: an
// exception that leaves an event handler or a slot (a writer or run that
// nothing nearer caught) no longer ends the program. The guard logs it,
// tells the user which action failed and why, and lets the program go on
// with everything it holds: no window, picture or drawing is dropped. The
// actions themselves catch what they can say better; this is for the rest.

#include <QApplication>
#include <QString>
#include <exception>

class QEvent;
class QObject;

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The user's name of what `event` to `receiver` did: the text of the
    // action (shortcut, menu item, tool button) or button it triggered;
    // empty when it cannot be told.
    static QString actionName(QObject *receiver, QEvent *event);
    // Logs the error and shows it (once the handler has unwound; while one
    // such message waits or is shown, later ones are only logged).
    static void reportEscapedError(const QString &action, std::exception_ptr error, const QString &where);

private:
    static bool s_messagePending;
};
