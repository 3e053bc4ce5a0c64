#include "drawing/SettingsFileCheck.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstring>

#include "drawing/AppSettings.h"

namespace {
const QByteArray kVariantPrefix = "@Variant(";

// QSettings streams values with QDataStream::Qt_4_0, so these are the type
// numbers of that version. Each reads a fixed number of bytes: nothing in it
// can ask for an allocation. Bool, Int, UInt, LongLong, ULongLong, Double,
// Char, Date, Time, Rect, RectF, Size, SizeF, Line, LineF, Point, PointF,
// Color, and Long, Short, Char, ULong, UShort, UChar, Float.
bool isFixedSizeType(quint32 type)
{
    switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7:
    case 14: case 15:
    case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 26:
    case 67:
    case 129: case 130: case 131: case 132: case 133: case 134: case 135:
        return true;
    default:
        return false;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The items of an INI value as QSettings unescapes them: quotes group,
// unquoted commas separate list items, C escapes with \x hex and octal
// numbers; an unquoted ';' starts a comment. An escape above 0xff keeps its
// low byte: only the type number's bytes are read from an item.
QList<QByteArray> unescapedItems(const QByteArray &value)
{
    QList<QByteArray> items{QByteArray()};
    bool quoted = false;
    for (int i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            items.append(QByteArray());
        } else if (c == ';' && !quoted) {
            break;
        } else if (c == '\\' && i + 1 < value.size()) {
            const char e = value.at(++i);
            // C's one-letter escapes, and quotes, '?' and '\\' for themselves.
            const char *const letters = "abfnrtv";
            const char *const codes = "\a\b\f\n\r\t\v";
            if (const char *letter = std::strchr(letters, e); letter && e) {
                items.last().append(codes[letter - letters]);
            } else if (e == '"' || e == '?' || e == '\'' || e == '\\') {
                items.last().append(e);
            } else if (e == 'x') {
                uint code = 0;
                while (i + 1 < value.size() && hexValue(value.at(i + 1)) >= 0)
                    code = (code * 16 + uint(hexValue(value.at(++i)))) & 0xffff;
                items.last().append(char(code & 0xff));
            } else if (e >= '0' && e <= '7') {
                uint code = uint(e - '0');
                while (i + 1 < value.size() && value.at(i + 1) >= '0' && value.at(i + 1) <= '7')
                    code = (code * 8 + uint(value.at(++i) - '0')) & 0xffff;
                items.last().append(char(code & 0xff));
            }
            // Any other escaped character is left out, as Qt does.
        } else {
            items.last().append(c);
        }
    }
    for (QByteArray &item : items)
        item = item.trimmed();
    return items;
}

// Counts "@Variant(" in the raw text, leaving out "@@Variant(", Qt's escape
// of a plain text starting with '@'.
int rawVariantCount(const QByteArray &value)
{
    int count = 0;
    for (int at = value.indexOf(kVariantPrefix); at >= 0; at = value.indexOf(kVariantPrefix, at + 1))
        if (at == 0 || value.at(at - 1) != '@')
            ++count;
    return count;
}

// A line is safe when every serialised value in it is one of the fixed-size
// kinds. Where this reading and Qt's could differ (escaped or commented
// prefixes), the counts disagree and the line counts as unsafe.
bool isSafeValue(const QByteArray &value)
{
    // Escapes can spell the prefix too, so every value is unescaped.
    const int raw = rawVariantCount(value);
    int decoded = 0;
    for (const QByteArray &item : unescapedItems(value)) {
        if (!item.startsWith(kVariantPrefix))
            continue;
        ++decoded;
        const QByteArray data = item.mid(kVariantPrefix.size());
        if (data.size() < 4)
            return false;
        const quint32 type = (quint32(uchar(data[0])) << 24) | (quint32(uchar(data[1])) << 16) |
                             (quint32(uchar(data[2])) << 8) | quint32(uchar(data[3]));
        if (!isFixedSizeType(type))
            return false;
    }
    return decoded == raw;
}
// Whether the line from `start` to the newline at `end` ends in an odd number
// of backslashes, which joins the next line to it.
bool endsInEscape(const QByteArray &content, int start, int end)
{
    int k = end - 1;
    if (k >= start && content.at(k) == '\r')
        --k;
    int slashes = 0;
    for (; k >= start && content.at(k) == '\\'; --k)
        ++slashes;
    return slashes % 2 == 1;
}

// One logical line of an INI file, [start, next) with its newline, and its
// key when it holds a serialised value that is not safe to decode.
struct IniLine {
    int start;
    int next;
    bool unsafe;
    QString key;
};

QList<IniLine> scanLines(const QByteArray &content)
{
    QList<IniLine> lines;
    int start = 0;
    while (start < content.size()) {
        // Lines ending in a backslash continue on the next one.
        int end = content.indexOf('\n', start);
        while (end >= 0 && endsInEscape(content, start, end))
            end = content.indexOf('\n', end + 1);
        if (end < 0)
            end = content.size();
        const int next = qMin(end + 1, int(content.size()));
        const QByteArray line = content.mid(start, end - start);
        const int equals = line.indexOf('=');
        const QByteArray trimmed = line.trimmed();
        const bool entry = equals > 0 && !trimmed.startsWith(';') && !trimmed.startsWith('[');
        const bool unsafe = entry && !isSafeValue(line.mid(equals + 1));
        lines.append({start, next, unsafe, unsafe ? QString::fromUtf8(line.left(equals).trimmed()) : QString()});
        start = next;
    }
    return lines;
}

// The file's bytes; empty for anything but a readable regular file.
QByteArray readRegularFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

namespace vx {
QString firstUnsafeSerialisedKey(const QString &path)
{
    for (const IniLine &line : scanLines(readRegularFile(path)))
        if (line.unsafe)
            return line.key.isNull() ? QString("") : line.key;
    return {};
}

QStringList dropUnsafeSerialisedSettings(const QString &path)
{
    const QByteArray content = readRegularFile(path);
    QStringList dropped;
    QByteArray kept;
    kept.reserve(content.size());
    for (const IniLine &line : scanLines(content)) {
        if (!line.unsafe) {
            kept += content.mid(line.start, line.next - line.start);
            continue;
        }
        dropped << line.key;
        qWarning().noquote() << "Settings value of" << line.key << "dropped from" << path
                             << "- it is a serialised Qt value of a kind the program never stores";
    }
    if (dropped.isEmpty())
        return {};

    const QString copy = path + ".damaged";
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        qWarning().noquote() << "Could not keep a copy of the settings file as" << copy;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size() || !out.commit()) {
        // Qt must not read the damaged value: set the whole file aside.
        qWarning().noquote() << "Could not rewrite the settings file" << path << "- it is set aside as" << copy;
        QFile::remove(copy);
        QFile::rename(path, copy);
    }
    return dropped;
}

void dropUnsafeSerialisedSettingsOfOrganisation()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + kOrganisation;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList({"*.conf"}, QDir::Files))
        dropUnsafeSerialisedSettings(info.absoluteFilePath());
}
} // namespace vx
