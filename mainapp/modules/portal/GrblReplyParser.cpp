#include "modules/portal/GrblReplyParser.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {
// Leading white space skipped, the longest numeric prefix taken; throws
// when the text does not begin with a number, or when the number is not
// finite or does not fit the float a position is kept in. Independent of
// the C locale, which the application sets from the environment (a German
// one reads "12,9").
double readNumber(const QByteArray &text)
{
    const char *begin = text.constData();
    const char *end = begin + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value) || std::abs(value) > double(FLT_MAX))
        throw std::invalid_argument("not a position: " + text.left(32).toStdString());
    return value;
}

// The three comma-separated values after `key` ("MPos:x,y,z"); the third
// ends at ',', '^', '>' or '|'. False when the key is missing or is not
// followed by two commas.
bool findTriple(const QByteArray &line, const char *key, QByteArray values[3])
{
    const int at = line.indexOf(key);
    if (at < 0)
        return false;
    const int start = at + int(qstrlen(key));
    const int first = line.indexOf(',', start);
    if (first < 0)
        return false;
    const int second = line.indexOf(',', first + 1);
    if (second < 0)
        return false;
    int third = second + 1;
    while (third < line.size() && !QByteArray(",^>|").contains(line.at(third)))
        ++third;
    values[0] = line.mid(start, first - start);
    values[1] = line.mid(first + 1, second - first - 1);
    values[2] = line.mid(second + 1, third - second - 1);
    return true;
}
} // namespace

GrblReply GrblReplyParser::parse(const QByteArray &line)
{
    GrblReply reply;
    if (line.size() > kMaxReplyLength) {
        reply.malformed = true;
        reply.tooLong = true;
        return reply;
    }
    if (line.contains("Pgm End"))
        reply.processEnded = true;
    if (line.contains("error:")) {
        reply.error = true;
        return reply;
    }
    if (line.contains("ALARM:"))
        reply.alarm = true;
    if (!line.startsWith('<'))
        return reply;
    reply.statusReport = true;

    try {
        QByteArray machine[3];
        double mx = 0.0;
        double my = 0.0;
        const bool hasMachine = findTriple(line, "MPos:", machine);
        if (hasMachine) {
            mx = readNumber(machine[0]);
            my = readNumber(machine[1]);
            reply.hasMachinePos = true;
            reply.machinePos = QPointF(std::trunc(mx), std::trunc(my));
        }
        QByteArray offset[3];
        if (findTriple(line, "WCO:", offset)) {
            const double ox = readNumber(offset[0]);
            const double oy = readNumber(offset[1]);
            const double oz = readNumber(offset[2]);
            m_offsetX = ox;
            m_offsetY = oy;
            m_offsetZ = oz;
        }
        if (hasMachine) {
            // Position and offset each fit a float, their difference need not.
            const double dx = mx - m_offsetX;
            const double dy = my - m_offsetY;
            if (std::abs(dx) > double(FLT_MAX) || std::abs(dy) > double(FLT_MAX))
                throw std::invalid_argument("work position beyond a float");
            reply.hasWorkPos = true;
            // Single precision, as the position is kept; volatile so that the
            // optimiser cannot skip the rounding.
            volatile float wx = float(dx);
            volatile float wy = float(dy);
            reply.workPos = QPointF(wx, wy);
        }
    } catch (const std::exception &) {
        reply.malformed = true;
        return reply;
    }

    // The state: from '<' to the first ',', '^', '>' or '|'.
    int end = 1;
    while (end < line.size() && !QByteArray(",^>|").contains(line.at(end)))
        ++end;
    reply.machineState = grbl::machineStateFromName(line.mid(1, end - 1));
    reply.status = grbl::machineStateRow(reply.machineState).statusIndex;

    // The feed: "FS:" up to the next comma, which must be there.
    const int feed = line.indexOf("FS:");
    if (feed >= 0) {
        const int comma = line.indexOf(',', feed + 3);
        if (comma >= 0) {
            reply.hasFeed = true;
            reply.feed = QString::fromLatin1(line.mid(feed + 3, comma - feed - 3)).toInt();
        }
    }
    return reply;
}
