#include "settings/SettingsReader.h"

#include <QColor>
#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QLine>
#include <QLineF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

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

// Qt writes a byte above 0x7f of an unescaped text as itself only when a
// text codec is set, which the program never does; one typed in by hand is
// read the way Qt reads it, as Latin-1.
QChar rawChar(char c) { return QChar(uchar(c)); }

// "group//key/" is "group/key", as QSettings names it.
QString normalisedKey(const QString &key)
{
    return key.split('/', Qt::SkipEmptyParts).join('/');
}

// Keys and section names: '\' stands for '/', %XX and %UXXXX for the
// characters that are not letters, digits, '-', '_' or '.'.
QString unescapedKey(const QByteArray &text)
{
    QString key;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\\') {
            key += '/';
            continue;
        }
        if (c == '%') {
            if (i + 5 < text.size() && text.at(i + 1) == 'U') {
                int code = 0;
                bool ok = true;
                for (int k = 2; k <= 5 && ok; ++k) {
                    const int digit = hexValue(text.at(i + k));
                    ok = digit >= 0;
                    code = code * 16 + digit;
                }
                if (ok) {
                    key += QChar(ushort(code));
                    i += 5;
                    continue;
                }
            } else if (i + 2 < text.size() && hexValue(text.at(i + 1)) >= 0 && hexValue(text.at(i + 2)) >= 0) {
                key += QChar(ushort(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2))));
                i += 2;
                continue;
            }
        }
        key += rawChar(c);
    }
    return key;
}

// The items of a value with its quotes and escapes resolved; several when
// unquoted commas separate them. Nothing when the value is not one Qt
// writes (an open quote, an escape it does not know, a line continued).
struct Items {
    QStringList items;
    bool isList = false;
};

// With `utf8` (the file began with a byte-order mark) the bytes above 0x7f
// are UTF-8, else each is one character.
std::optional<Items> unescapedItems(const QByteArray &value, bool utf8)
{
    Items result;
    QString current;
    int kept = 0; // length of `current` without unquoted blanks at its end
    bool started = false;
    bool quoted = false;
    QByteArray pending; // UTF-8 bytes not yet decoded
    const auto decodePending = [&] {
        if (pending.isEmpty())
            return;
        current += QString::fromUtf8(pending);
        kept = current.size();
        pending.clear();
    };
    for (int i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (utf8 && uchar(c) > 0x7f) {
            pending += c;
            started = true;
            continue;
        }
        decodePending();
        if (c == '"') {
            quoted = !quoted;
            started = true;
            kept = current.size();
        } else if (c == ',' && !quoted) {
            result.items << current.left(kept);
            result.isList = true;
            current.clear();
            kept = 0;
            started = false;
        } else if (c == ';' && !quoted) {
            break;
        } else if (c == '\\') {
            if (++i >= value.size())
                return std::nullopt; // continued on the next line
            const char e = value.at(i);
            static const char letters[] = "abfnrtv";
            static const char codes[] = "\a\b\f\n\r\t\v";
            if (const char *letter = static_cast<const char *>(std::memchr(letters, e, 7))) {
                current += QChar(ushort(codes[letter - letters]));
            } else if (e == '"' || e == '\'' || e == '?' || e == '\\') {
                current += QChar(ushort(e));
            } else if (e == 'x') {
                int digits = 0;
                uint code = 0;
                while (i + 1 < value.size() && hexValue(value.at(i + 1)) >= 0) {
                    code = code * 16 + uint(hexValue(value.at(++i)));
                    if (++digits > 4)
                        return std::nullopt;
                }
                if (digits == 0)
                    return std::nullopt;
                current += QChar(ushort(code));
            } else if (e >= '0' && e <= '7') {
                uint code = uint(e - '0');
                int digits = 1;
                while (i + 1 < value.size() && value.at(i + 1) >= '0' && value.at(i + 1) <= '7') {
                    code = code * 8 + uint(value.at(++i) - '0');
                    if (++digits > 3)
                        return std::nullopt;
                }
                current += QChar(ushort(code));
            } else {
                return std::nullopt;
            }
            started = true;
            kept = current.size();
        } else if (isBlank(c) && !quoted) {
            if (started)
                current += QChar(ushort(c));
        } else {
            current += rawChar(c);
            started = true;
            kept = current.size();
        }
    }
    decodePending();
    if (quoted)
        return std::nullopt;
    result.items << current.left(kept);
    return result;
}

// The bytes of @ByteArray(...) and @Variant(...): one character per byte.
std::optional<QByteArray> latin1Bytes(const QStringRef &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i) {
        const ushort code = text.at(i).unicode();
        if (code > 0xff)
            return std::nullopt;
        bytes[i] = char(code);
    }
    return bytes;
}

template <typename T>
QVariant streamed(QDataStream &in)
{
    T value{};
    in >> value;
    return QVariant::fromValue(value);
}

bool fitsInt(qint64 value) { return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max(); }

// Qt computes in int, one step at a time: QRect(x, y, w, h) keeps
// (x + w) - 1 as its far corner, width() gives back (x2 - x1) + 1, QLine's
// run is x2 - x1. A value with a step beyond int is refused.
bool rectFits(qint64 x, qint64 y, qint64 w, qint64 h)
{
    const auto side = [](qint64 from, qint64 length) {
        return fitsInt(length) && fitsInt(from + length) && fitsInt(from + length - 1) && fitsInt(length - 1);
    };
    return side(x, w) && side(y, h);
}

QVariant streamedRect(QDataStream &in)
{
    qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    in >> x1 >> y1 >> x2 >> y2;
    // Written again as @Rect(x y w h), so it must read back as one.
    if (!fitsInt(qint64(x2) - x1) || !fitsInt(qint64(y2) - y1) ||
        !rectFits(x1, y1, qint64(x2) - x1 + 1, qint64(y2) - y1 + 1))
        return {};
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

QVariant streamedLine(QDataStream &in)
{
    qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    in >> x1 >> y1 >> x2 >> y2;
    if (!fitsInt(qint64(x2) - x1) || !fitsInt(qint64(y2) - y1))
        return {};
    return QLine(x1, y1, x2, y2);
}

// Qt writes serialised values with QDataStream::Qt_4_0: a type number (of
// that version) and the value, no null flag. Only kinds of a fixed length
// are read; the length is checked before the value is.
std::optional<QVariant> serialisedValue(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const quint32 type = (quint32(uchar(bytes[0])) << 24) | (quint32(uchar(bytes[1])) << 16) |
                         (quint32(uchar(bytes[2])) << 8) | quint32(uchar(bytes[3]));
    struct Kind {
        quint32 type;
        int length;
        QVariant (*read)(QDataStream &);
    };
    static const Kind kinds[] = {
        {1, 1, streamed<bool>},
        {2, 4, streamed<qint32>},
        {3, 4, streamed<quint32>},
        {4, 8, streamed<qint64>},
        {5, 8, streamed<quint64>},
        {6, 8, streamed<double>},
        {7, 2, streamed<QChar>},
        {14, 4, streamed<QDate>},
        {15, 4, streamed<QTime>},
        {16, 9, streamed<QDateTime>},
        {19, 16, streamedRect},
        {20, 32, streamed<QRectF>},
        {21, 8, streamed<QSize>},
        {22, 16, streamed<QSizeF>},
        {23, 16, streamedLine},
        {24, 32, streamed<QLineF>},
        {25, 8, streamed<QPoint>},
        {26, 16, streamed<QPointF>},
        {67, 11, streamed<QColor>},
        // The numbers Qt 4 kept apart from the variant kinds.
        {129, 8, [](QDataStream &in) { qint64 v = 0; in >> v; return QVariant::fromValue(long(v)); }},
        {130, 2, [](QDataStream &in) { qint16 v = 0; in >> v; return QVariant::fromValue(short(v)); }},
        {131, 1, [](QDataStream &in) { qint8 v = 0; in >> v; return QVariant::fromValue(char(v)); }},
        {132, 8, [](QDataStream &in) { quint64 v = 0; in >> v; return QVariant::fromValue(ulong(v)); }},
        {133, 2, [](QDataStream &in) { quint16 v = 0; in >> v; return QVariant::fromValue(ushort(v)); }},
        {134, 1, [](QDataStream &in) { quint8 v = 0; in >> v; return QVariant::fromValue(uchar(v)); }},
        {135, 4, streamed<float>},
    };
    for (const Kind &kind : kinds) {
        if (kind.type != type)
            continue;
        if (bytes.size() != 4 + kind.length)
            return std::nullopt;
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_0);
        in.skipRawData(4);
        const QVariant value = kind.read(in);
        if (in.status() != QDataStream::Ok || !in.atEnd() || !value.isValid())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// "@Rect(1 2 3 4)": `count` whole numbers parted by blanks.
std::optional<QVector<int>> numbers(const QStringRef &text, int count)
{
    const QVector<QStringRef> parts = text.split(' ', Qt::SkipEmptyParts);
    if (parts.size() != count)
        return std::nullopt;
    QVector<int> result;
    for (const QStringRef &part : parts) {
        bool ok = false;
        result << part.toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return result;
}

// One item as Qt reads it: its typed forms start with '@'; "@@" stands for
// a text starting with '@'.
std::optional<QVariant> itemValue(const QString &item)
{
    if (!item.startsWith('@'))
        return QVariant(item);
    if (item.startsWith(QLatin1String("@@")))
        return QVariant(item.mid(1));
    const int open = item.indexOf('(');
    if (open < 0 || !item.endsWith(')'))
        return QVariant(item);
    const QStringRef kind = item.midRef(1, open - 1);
    const QStringRef inner = item.midRef(open + 1, item.size() - open - 2);
    if (kind == QLatin1String("ByteArray")) {
        const auto bytes = latin1Bytes(inner);
        return bytes ? std::optional<QVariant>(QVariant(*bytes)) : std::nullopt;
    }
    if (kind == QLatin1String("Variant")) {
        const auto bytes = latin1Bytes(inner);
        return bytes ? serialisedValue(*bytes) : std::nullopt;
    }
    if (kind == QLatin1String("String"))
        return QVariant(inner.toString());
    if (kind == QLatin1String("Invalid") && inner.isEmpty())
        return QVariant();
    if (kind == QLatin1String("Rect")) {
        const auto n = numbers(inner, 4);
        if (!n || !rectFits(n->at(0), n->at(1), n->at(2), n->at(3)))
            return std::nullopt;
        return QRect(n->at(0), n->at(1), n->at(2), n->at(3));
    }
    if (kind == QLatin1String("Size")) {
        const auto n = numbers(inner, 2);
        return n ? std::optional<QVariant>(QSize(n->at(0), n->at(1))) : std::nullopt;
    }
    if (kind == QLatin1String("Point")) {
        const auto n = numbers(inner, 2);
        return n ? std::optional<QVariant>(QPoint(n->at(0), n->at(1))) : std::nullopt;
    }
    return QVariant(item);
}

std::optional<QVariant> entryValue(const QByteArray &raw, bool utf8)
{
    const auto unescaped = unescapedItems(raw, utf8);
    if (!unescaped)
        return std::nullopt;
    const QStringList &items = unescaped->items;
    if (!unescaped->isList)
        return itemValue(items.first());
    // A list of texts, unless an item has a typed form: then each item is
    // read as a value of its own.
    const bool typed = std::any_of(items.begin(), items.end(), [](const QString &item) {
        return item.startsWith('@') && !item.startsWith(QLatin1String("@@"));
    });
    if (!typed) {
        QStringList texts;
        for (const QString &item : items)
            texts << (item.startsWith(QLatin1String("@@")) ? item.mid(1) : item);
        return QVariant(texts);
    }
    QVariantList values;
    for (const QString &item : items) {
        const auto value = itemValue(item);
        if (!value)
            return std::nullopt;
        values << *value;
    }
    return QVariant(values);
}

QByteArray trimmedBlanks(const QByteArray &text)
{
    int from = 0;
    int to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QString sectionName(const QByteArray &line)
{
    int close = line.indexOf(']');
    if (close < 0)
        close = line.size();
    const QByteArray name = line.mid(1, close - 1);
    if (name.compare("General", Qt::CaseInsensitive) == 0)
        return {};
    if (name == "%General")
        return QStringLiteral("General");
    return normalisedKey(unescapedKey(name));
}

} // namespace

namespace vx {
QString settingsFileRefusal(qint64 bytes, qint64 keyChars)
{
    if (bytes > kMaxSettingsFileBytes)
        return QCoreApplication::translate("vx::ProgramSettings", "it is too large for a settings file");
    // A small file may hold a few long keys.
    if (keyChars > 8 * bytes + 64 * 1024)
        return QCoreApplication::translate("vx::ProgramSettings", "its keys are too long for its size");
    return {};
}

SettingsText readSettingsText(const QByteArray &text)
{
    SettingsText result;
    result.unreadable = settingsFileRefusal(text.size(), 0);
    if (!result.unreadable.isEmpty())
        return result;
    QString section;
    qint64 keyChars = 0;
    static const char bom[] = "\xef\xbb\xbf";
    const bool utf8 = text.startsWith(bom);
    int start = utf8 ? 3 : 0;
    while (start < text.size()) {
        // LF, CRLF and a lone CR each end a line.
        int end = start;
        while (end < text.size() && text.at(end) != '\n' && text.at(end) != '\r')
            ++end;
        int next = end;
        if (next < text.size())
            next += (text.at(next) == '\r' && next + 1 < text.size() && text.at(next + 1) == '\n') ? 2 : 1;
        const QByteArray line = trimmedBlanks(text.mid(start, end - start));
        const int lineStart = start;
        start = next;
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            section = sectionName(line);
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals < 0)
            continue; // not an entry; Qt skips it too
        const QString name = normalisedKey(unescapedKey(trimmedBlanks(line.left(equals))));
        if (name.isEmpty())
            continue;
        // Counted before the key is made: it is the section's name again.
        keyChars += section.isEmpty() ? name.size() : section.size() + 1 + name.size();
        result.unreadable = settingsFileRefusal(text.size(), keyChars);
        if (!result.unreadable.isEmpty()) {
            result.values.clear();
            result.refused.clear();
            return result;
        }
        const QString key = section.isEmpty() ? name : section + '/' + name;
        if (const auto value = entryValue(line.mid(equals + 1), utf8))
            result.values.insert(key, *value);
        else
            result.refused.append({key, lineStart, next});
    }
    return result;
}
} // namespace vx
