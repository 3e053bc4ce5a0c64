#include "modules/portal/GrblProtocol.h"

#include <QIODevice>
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

namespace {
// The first ';' that starts a comment: one inside "( )" is comment text.
int semicolonComment(const QByteArray &line)
{
    bool inParentheses = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (inParentheses)
            inParentheses = c != ')';
        else if (c == '(')
            inParentheses = true;
        else if (c == ';')
            return i;
    }
    return -1;
}
} // namespace

std::optional<QByteArray> prepareGCodeLine(const QByteArray &line)
{
    const int comment = semicolonComment(line);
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

LineReader::LineReader(QIODevice *device, int chunkBytes) : m_device(device), m_chunkBytes(std::max(1, chunkBytes)) {}

bool LineReader::fill()
{
    if (m_atEnd)
        return false;
    const QByteArray chunk = m_device->read(m_chunkBytes);
    if (chunk.isEmpty()) {
        m_atEnd = true;
        // read() gives an empty chunk at the end too; only an error is a failure.
        m_failed = !m_device->atEnd();
        return false;
    }
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    m_buffer.append(chunk);
    return true;
}

bool LineReader::next(QByteArray *line)
{
    for (;;) {
        int end = m_pos;
        while (end < m_buffer.size() && m_buffer.at(end) != '\r' && m_buffer.at(end) != '\n')
            ++end;
        if (end < m_buffer.size()) {
            // A CR at the end of what was read may be the first half of CR LF.
            if (m_buffer.at(end) == '\r' && end + 1 == m_buffer.size() && fill())
                continue;
            *line = m_buffer.mid(m_pos, end - m_pos);
            m_pos = end + 1;
            if (m_buffer.at(end) == '\r' && m_pos < m_buffer.size() && m_buffer.at(m_pos) == '\n')
                ++m_pos;
            return true;
        }
        if (!fill()) {
            if (m_pos >= m_buffer.size())
                return false;
            // The last line need not end in a line ending.
            *line = m_buffer.mid(m_pos);
            m_pos = m_buffer.size();
            return true;
        }
    }
}

} // namespace grbl
