#include "modules/portal/GrblProtocol.h"

#include <QString>
#include <cmath>

namespace grbl {

QByteArray formatNumber(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    QByteArray text = QByteArray::number(value, 'f', 4);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    if (text == "-0")
        text = "0";
    return text;
}

std::optional<QByteArray> prepareGCodeLine(const QByteArray &line)
{
    const int comment = line.indexOf(';');
    QByteArray text = comment < 0 ? line : line.left(comment);
    if (text.isEmpty())
        return std::nullopt;
    // QByteArray::trimmed removes exactly \t \n \v \f \r and space.
    text = text.trimmed();
    text.replace(' ', QByteArray());
    return text.toUpper();
}

bool isOk(const QByteArray &line) { return line.contains("ok"); }
bool isError(const QByteArray &line) { return line.contains("error"); }
bool isEnd(const QByteArray &line) { return line.contains("End"); }

bool isGrblIdentification(const QByteArray &line)
{
    return line.trimmed().startsWith("Grbl ") || line.contains("[VER:");
}

} // namespace grbl
