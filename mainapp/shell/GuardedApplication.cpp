#include "shell/GuardedApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QDebug>
#include <QEvent>
#include <QMenu>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include "drawing/FailureText.h"
#include "drawing/UserDialogs.h"
#include "shell/App.h"

bool GuardedApplication::s_messagePending = false;

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            // Named before anything else runs: the receiver may go later.
            const QString action = actionName(receiver, event);
            const QString where =
                QStringLiteral("%1 \"%2\", event %3")
                    .arg(QString::fromLatin1(receiver ? receiver->metaObject()->className() : "none"),
                         receiver ? receiver->objectName() : QString(),
                         QString::fromLatin1(
                             QMetaEnum::fromType<QEvent::Type>().valueToKey(event ? event->type() : QEvent::None)));
            reportEscapedError(action, error, where);
        } catch (...) {
            // Even the report failed (no memory left for its texts): the
            // program still goes on.
        }
        return false;
    }
}

QString GuardedApplication::actionName(QObject *receiver, QEvent *event)
{
    QAction *action = qobject_cast<QAction *>(receiver); // a shortcut
    if (auto *menu = qobject_cast<QMenu *>(receiver)) {
        // The menu closes before the item's slot runs: the item is where
        // the mouse was let go, or the one chosen with the keys.
        if (event && event->type() == QEvent::MouseButtonRelease)
            action = menu->actionAt(static_cast<QMouseEvent *>(event)->pos());
        if (!action)
            action = menu->activeAction();
    }
    if (auto *tool = qobject_cast<QToolButton *>(receiver); tool && !action)
        action = tool->defaultAction();
    if (action)
        return action->iconText(); // without "&" and "..."
    if (auto *button = qobject_cast<QAbstractButton *>(receiver)) {
        QString text = button->text().remove(QLatin1Char('&'));
        if (text.isEmpty())
            text = button->toolTip();
        return text.trimmed();
    }
    return QString();
}

void GuardedApplication::reportEscapedError(const QString &action, std::exception_ptr error, const QString &where)
{
    QString what = QStringLiteral("unknown error");
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        what = QString::fromLocal8Bit(e.what()).simplified(); // one log line
    } catch (...) {
    }
    qCritical().noquote() << "Uncaught error" << (action.isEmpty() ? QString() : "in \"" + action + "\"") << "at"
                          << where << "-" << what << "- the program goes on";
    if (s_messagePending)
        return;
    s_messagePending = true;
    const QString reason = vx::failureReason(error);
    const QString failed = action.isEmpty() ? tr("An operation failed: %1").arg(reason)
                                            : tr("%1 failed: %2").arg(action, reason);
    const QString text = failed + '\n' + tr("Everything else is kept as it was; you can go on working.");
    // Shown from the event loop, out of the handler that failed.
    QTimer::singleShot(0, qApp, [text] {
        UserDialogs::instance()->critical(QApplication::activeWindow(), App::getApplicationName(), text);
        s_messagePending = false;
    });
}
