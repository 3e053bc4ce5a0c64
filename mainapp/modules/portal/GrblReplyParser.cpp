#include "modules/portal/GrblReplyParser.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {
// Leading white space skipped, the longest numeric prefix taken; throws
// when the text does not begin with a number. Independent of the C locale,
// which the application sets from the environment (a German one reads "12,9").
double readNumber(const std::string &text)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc())
        throw std::invalid_argument("not a number: " + text);
    return value;
}
} // namespace

GrblReplyParser::GrblReplyParser(QStringList stateNames)
    : m_stateNames(std::move(stateNames)),
      m_machinePos("MPos:([^,]*),([^,]*),([^,^>^|]*)", std::regex::ECMAScript),
      m_workOffset("WCO:([^,]*),([^,]*),([^,^>^|]*)", std::regex::ECMAScript),
      m_state("<([^,^>^|]*)", Qt::CaseSensitive, QRegExp::RegExp),
      m_feed("FS:([^,]*),([^,^|^>]*)", Qt::CaseSensitive, QRegExp::RegExp)
{
}

GrblReply GrblReplyParser::parse(const QByteArray &line)
{
    GrblReply reply;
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

    const std::string text = line.toStdString();
    try {
        std::smatch machine;
        double mx = 0.0;
        double my = 0.0;
        const bool hasMachine = std::regex_search(text, machine, m_machinePos);
        if (hasMachine) {
            mx = readNumber(machine[1].str());
            my = readNumber(machine[2].str());
            reply.hasMachinePos = true;
            reply.machinePos = QPointF(std::trunc(mx), std::trunc(my));
        }
        std::smatch offset;
        if (std::regex_search(text, offset, m_workOffset)) {
            const double ox = readNumber(offset[1].str());
            const double oy = readNumber(offset[2].str());
            const double oz = readNumber(offset[3].str());
            m_offsetX = ox;
            m_offsetY = oy;
            m_offsetZ = oz;
        }
        if (hasMachine) {
            reply.hasWorkPos = true;
            // Single precision, as the position is kept; volatile so that the
            // optimiser cannot skip the rounding.
            volatile float wx = float(mx - m_offsetX);
            volatile float wy = float(my - m_offsetY);
            reply.workPos = QPointF(wx, wy);
        }
    } catch (const std::exception &) {
        // std::invalid_argument or std::out_of_range from the number reads.
        reply.malformed = true;
        return reply;
    }

    const QString qline = QString::fromLatin1(line);
    if (m_state.indexIn(qline, 0) >= 0) {
        const int index = m_stateNames.indexOf(m_state.cap(1));
        reply.status = index < 0 ? 0 : index;
    }
    if (m_feed.indexIn(qline, 0) >= 0) {
        reply.hasFeed = true;
        reply.feed = m_feed.cap(1).toInt();
    }
    return reply;
}
