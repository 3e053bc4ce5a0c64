#pragma once
// The lines the emulator received that start with a prefix, in order: the
// moves of a file among the polls and the connection's own lines.
#include <QByteArray>
#include <QList>

namespace vxtest {

inline QList<QByteArray> linesStartingWith(const QList<QByteArray> &lines, const QByteArray &prefix)
{
    QList<QByteArray> found;
    for (const QByteArray &line : lines)
        if (line.startsWith(prefix))
            found << line;
    return found;
}

} // namespace vxtest
