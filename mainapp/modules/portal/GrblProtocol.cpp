#include "modules/portal/GrblProtocol.h"

#include <QChar>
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
// Calls code(i) for every byte of line that stands outside its comments, as
// Grbl reads them: "(" opens a comment that ")" ends (one left open runs to
// the line's end), and a ';' outside one ends the line. Stops early when
// code returns false.
template <typename Code>
void forEachCodeByte(const QByteArray &line, Code code)
{
    bool inParentheses = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (inParentheses)
            inParentheses = c != ')';
        else if (c == '(')
            inParentheses = true;
        else if (c == ';')
            return;
        else if (!code(i))
            return;
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QString hexByte(uchar byte) { return QStringLiteral("0x") + QString::number(uint(byte), 16).toUpper().rightJustified(2, '0'); }

// The code point of the UTF-8 sequence at text[at]; false when the bytes
// there start none (a stray continuation byte, an overlong form, a
// surrogate, beyond U+10FFFF, or cut short).
bool decodeUtf8(const QByteArray &text, int at, uint *codePoint)
{
    const uchar lead = uchar(text.at(at));
    int length = 0;
    uint value = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return false;
    }
    if (at + length > text.size())
        return false;
    for (int k = 1; k < length; ++k) {
        const uchar next = uchar(text.at(at + k));
        if ((next & 0xC0u) != 0x80u)
            return false;
        value = (value << 6) | (next & 0x3Fu);
    }
    if ((length == 3 && value < 0x800) || (value >= 0xD800 && value <= 0xDFFF) ||
        (length == 4 && (value < 0x10000 || value > 0x10FFFF)))
        return false;
    *codePoint = value;
    return true;
}
} // namespace

std::optional<QByteArray> prepareGCodeLine(const QByteArray &line)
{
    QByteArray text;
    text.reserve(line.size());
    // Blanks are thrown away by Grbl: sent, they would only fill its receive buffer.
    forEachCodeByte(line, [&](int i) {
        if (!isBlank(line.at(i)))
            text.append(line.at(i));
        return true;
    });
    // QByteArray::trimmed removes exactly \t \n \v \f \r and space.
    text = text.trimmed();
    // Grbl would refuse the tape marker (error:1); it carries no command.
    if (text.isEmpty() || text == "%")
        return std::nullopt;
    return text.toUpper();
}

bool isRealtimeByte(char c)
{
    return c == kStatusQuery || c == kFeedHold || c == kCycleStart || c == kSoftReset || uchar(c) >= 0x80;
}

bool isCommandByte(char c) { return isRealtimeByte(c) || (uchar(c) < 0x20 && c != '\t') || uchar(c) == 0x7F; }

int commandByteAt(const QByteArray &line)
{
    int found = -1;
    forEachCodeByte(line, [&](int i) {
        if (isCommandByte(line.at(i)))
            found = i;
        return found < 0;
    });
    return found;
}

int commandByteIn(const QByteArray &text)
{
    for (int i = 0; i < text.size(); ++i)
        if (isCommandByte(text.at(i)))
            return i;
    return -1;
}

QString describeCharacterAt(const QByteArray &text, int at)
{
    if (at < 0 || at >= text.size())
        return QString();
    uint codePoint = 0;
    if (!decodeUtf8(text, at, &codePoint))
        return hexByte(uchar(text.at(at)));
    if (QChar::isPrint(codePoint) && !QChar::isSpace(codePoint))
        return QString::fromUcs4(&codePoint, 1);
    return QStringLiteral("U+") + QString::number(codePoint, 16).toUpper().rightJustified(4, '0');
}

FileCheck checkGCodeFile(QIODevice *device, int chunkBytes, const std::atomic<bool> *cancel)
{
    FileCheck check;
    LineReader reader(device, chunkBytes);
    QByteArray line;
    bool anyCode = false;
    while (reader.next(&line)) {
        ++check.line;
        if (cancel && cancel->load()) {
            check.verdict = FileCheck::Verdict::Cancelled;
            return check;
        }
        // One pass over the code: its first command byte, what Grbl keeps
        // of it, and whether it is more than blanks and a lone "%".
        int at = -1;
        int kept = 0;
        int code = 0;
        bool percentOnly = true;
        forEachCodeByte(line, [&](int i) {
            const char c = line.at(i);
            if (isCommandByte(c)) {
                at = i;
                return false;
            }
            if (isBlank(c))
                return true;
            ++code;
            percentOnly = percentOnly && c == '%';
            kept += c != '/' ? 1 : 0;
            return true;
        });
        if (at >= 0) {
            check.verdict = FileCheck::Verdict::CommandByte;
            check.character = describeCharacterAt(line, at);
            return check;
        }
        if (kept > kMaxLineCharacters) {
            check.verdict = FileCheck::Verdict::LineTooLong;
            check.characters = kept;
            return check;
        }
        // What prepareGCodeLine keeps of it ('/' too), and its newline.
        if (code + 1 > kReceiveBufferBytes) {
            check.verdict = FileCheck::Verdict::LineTooLarge;
            check.bytes = code + 1;
            return check;
        }
        anyCode = anyCode || (code > 0 && !(code == 1 && percentOnly));
    }
    check.line = 0;
    if (reader.failed())
        check.verdict = FileCheck::Verdict::Unreadable;
    else
        check.verdict = anyCode ? FileCheck::Verdict::Runs : FileCheck::Verdict::NothingToSend;
    return check;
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
    if (!m_started) {
        m_started = true;
        if (m_device->peek(3) == "\xEF\xBB\xBF")
            m_device->read(3);
    }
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
        int end = m_pos + m_scanned;
        const char *data = m_buffer.constData();
        while (end < m_buffer.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        // fill() drops the bytes before m_pos: the scan resumes where it ended.
        m_scanned = end - m_pos;
        if (end < m_buffer.size()) {
            // A CR at the end of what was read may be the first half of CR LF.
            if (m_buffer.at(end) == '\r' && end + 1 == m_buffer.size() && fill())
                continue;
            m_scanned = 0;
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
            m_scanned = 0;
            return true;
        }
    }
}

} // namespace grbl
