#pragma once
// What the SVG import told the user after a load that worked: the text of
// its one warning, empty when it showed nothing; any other dialog, or more
// than one, is described instead, so no expected text matches it.
#include "ScriptedUserDialogs.h"

namespace iotest {

inline QString importWarning(const ScriptedUserDialogs &dialogs)
{
    if (dialogs.calls.isEmpty())
        return QString();
    const ScriptedUserDialogs::Call &first = dialogs.calls.first();
    if (dialogs.calls.size() == 1 && first.kind == QLatin1String("warning") && first.title == QLatin1String("Loading SVG file"))
        return first.text;
    return QStringLiteral("%1 dialog(s), the first a %2 \"%3\": %4")
        .arg(dialogs.calls.size())
        .arg(first.kind, first.title, first.text);
}

// The reason of a load that failed: the text of its one error box after
// "Error:"; anything else is described instead, as importWarning does.
inline QString importError(const ScriptedUserDialogs &dialogs)
{
    const QString prefix = QStringLiteral("Error:\n");
    if (dialogs.calls.size() == 1 && dialogs.calls.first().kind == QLatin1String("critical") &&
        dialogs.calls.first().title == QLatin1String("Error loading SVG file") &&
        dialogs.calls.first().text.startsWith(prefix))
        return dialogs.calls.first().text.mid(prefix.size());
    return dialogs.calls.isEmpty() ? QStringLiteral("no dialog") : importWarning(dialogs);
}

} // namespace iotest
