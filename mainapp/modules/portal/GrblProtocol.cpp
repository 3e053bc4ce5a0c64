#include "modules/portal/GrblProtocol.h"

#include <QString>
#include <algorithm>
#include <cctype>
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

bool isGrblIdentification(const QByteArray &line)
{
    return isWelcome(line) || line.contains("[VER:");
}

bool isWelcome(const QByteArray &line) { return line.trimmed().startsWith("Grbl "); }

int dwellMs(const QByteArray &line)
{
    // Letter-number words; the line is prepared (upper case, no spaces).
    bool dwell = false;
    double seconds = 0.0;
    for (int i = 0; i < line.size();) {
        const char letter = line.at(i++);
        const int start = i;
        while (i < line.size() && (std::isdigit(uchar(line.at(i))) || line.at(i) == '.' || line.at(i) == '-'))
            ++i;
        bool ok = false;
        const double value = line.mid(start, i - start).toDouble(&ok);
        if (!ok)
            continue;
        if (letter == 'G' && value == 4.0)
            dwell = true;
        else if (letter == 'P')
            seconds = value;
    }
    if (!dwell || !std::isfinite(seconds) || seconds <= 0)
        return 0;
    return int(std::min(seconds, 86400.0) * 1000.0);
}

} // namespace grbl
