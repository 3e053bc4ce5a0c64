#include "settings/SettingsWriter.h"

#include "settings/SettingsReader.h"

#include <QDataStream>
#include <QFileDevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariant>
#include <cerrno>
#include <unistd.h>

namespace {

bool isHexDigit(ushort c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

QByteArray hex(ushort c, int width) { return QByteArray::number(c, 16).toUpper().rightJustified(width, '0'); }

// Keys and section names: letters, digits, '-', '_' and '.' as they are,
// '/' as '\', every other character as %XX or %UXXXX.
QByteArray escapedKey(const QString &key)
{
    QByteArray out;
    for (const QChar ch : key) {
        const ushort c = ch.unicode();
        if (c == '/')
            out += '\\';
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                 c == '-' || c == '.')
            out += char(c);
        else if (c <= 0xff)
            out += '%' + hex(c, 2);
        else
            out += "%U" + hex(c, 4);
    }
    return out;
}

// One text in C-like escapes, in quotes when it holds a separator or
// begins or ends with a blank.
void appendEscaped(const QString &text, QByteArray &out)
{
    const int start = out.size();
    bool quoted = false;
    // A hex digit right after a \x or \0 escape would be read as part of it.
    bool guardDigit = false;
    for (const QChar ch : text) {
        const ushort c = ch.unicode();
        if (c == ';' || c == ',' || c == '=')
            quoted = true;
        if (guardDigit && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        guardDigit = false;
        switch (c) {
        case 0:
            out += "\\0";
            guardDigit = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1f || c >= 0x7f) {
                out += "\\x" + QByteArray::number(c, 16);
                guardDigit = true;
            } else {
                out += char(c);
            }
        }
    }
    if (quoted || (out.size() > start && (out.at(start) == ' ' || out.endsWith(' ')))) {
        out.insert(start, '"');
        out += '"';
    }
}

// One character per byte, NULs included.
QString latin1(const QByteArray &bytes) { return QString::fromLatin1(bytes.constData(), bytes.size()); }

// A value as one text: plain for texts, numbers and flags, a typed form
// ("@...") for anything else, serialised with QDataStream::Qt_4_0.
QString valueText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        return "@ByteArray(" + latin1(value.toByteArray()) + ')';
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double: {
        const QString text = value.toString();
        if (text.contains(QChar::Null))
            return "@String(" + text + ')';
        return text.startsWith('@') ? '@' + text : text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QString("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QString("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QString("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default: {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        out << value;
        return "@Variant(" + latin1(bytes) + ')';
    }
    }
}

void appendValue(const QVariant &value, QByteArray &out)
{
    // Lists of other than one item are written item by item; one item
    // would read back as that item alone.
    const bool list = value.userType() == QMetaType::QStringList ||
                      (value.userType() == QMetaType::QVariantList && value.toList().size() != 1);
    if (!list) {
        appendEscaped(valueText(value), out);
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty())
        out += "@Invalid()";
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendEscaped(valueText(items.at(i)), out);
    }
}

} // namespace

namespace vx {
QByteArray settingsText(const QSettings::SettingsMap &values)
{
    // Group, then key within it; the first part of a key names its group.
    QMap<QString, QMap<QString, QVariant>> sections;
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        const int slash = entry.key().indexOf('/');
        const QString section = slash < 0 ? QString() : entry.key().left(slash);
        sections[section].insert(entry.key().mid(slash + 1), entry.value());
    }
    QByteArray out;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        QByteArray name = escapedKey(section.key());
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name = "%General";
        if (section != sections.cbegin())
            out += '\n';
        out += '[' + name + "]\n";
        for (auto entry = section->cbegin(); entry != section->cend(); ++entry) {
            out += escapedKey(entry.key()) + '=';
            appendValue(entry.value(), out);
            out += '\n';
        }
    }
    return out;
}

QString settingsTextRefusal(const QSettings::SettingsMap &values, const QByteArray &text)
{
    // Each key as the reader makes it: its section's name, '/' and its name.
    qint64 keyChars = 0;
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
        keyChars += entry.key().size();
    return settingsFileRefusal(text.size(), keyChars);
}

QString writeWholeToDisk(QFileDevice &file, const QByteArray &bytes)
{
    // A short write sets no reason; the retry fails with the system's.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return file.errorString();
        done += written;
    }
    // Qt's save file commits although its buffer's last bytes did not reach
    // the disk (a full disk): they are pushed out here, retried likewise.
    if (!file.flush() && !file.flush())
        return file.errorString();
    if (::fsync(file.handle()) != 0)
        return qt_error_string(errno);
    return {};
}
} // namespace vx
