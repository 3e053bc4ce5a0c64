#include "io/SvgXmlDocument.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QStringView>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <stdexcept>
#include <vector>

#include "io/SvgErrorTexts.h"
#include "io/SvgXmlMeter.h"

namespace svgload {

const char kSvgNamespace[] = "http://www.w3.org/2000/svg";

QString XmlElement::attribute(const QString &attributeName) const
{
    for (const XmlAttribute &a : attributes)
        if (a.name == attributeName)
            return a.value;
    return QString();
}

void XmlElement::setAttribute(const QString &attributeName, const QString &value)
{
    for (XmlAttribute &a : attributes)
        if (a.name == attributeName) {
            a.value = value;
            return;
        }
    attributes.append({attributeName, value});
}

namespace {

[[noreturn]] void refuse(const QString &why) { throw std::runtime_error(why.toStdString()); }

// Names repeat on every element: one copy of each.
class Names {
public:
    QString intern(QStringView name)
    {
        const auto found = m_names.constFind(name);
        if (found != m_names.cend())
            return found.value();
        const QString copy = name.toString();
        // The key looks into the stored text, which keeps its place.
        m_names.insert(QStringView(copy), copy);
        return copy;
    }

private:
    QHash<QStringView, QString> m_names;
};

bool looksLikeUtf16(const char *data, std::size_t size)
{
    if (size < 2)
        return false;
    const auto b0 = static_cast<unsigned char>(data[0]);
    const auto b1 = static_cast<unsigned char>(data[1]);
    return (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF) || b0 == 0 || b1 == 0;
}

// Offset of the first byte that is not part of well-formed UTF-8 (no
// overlong forms, surrogates or code points above U+10FFFF), or -1.
qint64 firstInvalidUtf8(const char *data, std::size_t size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const qint64 n = qint64(size);
    qint64 i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // range of the second byte
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return i;
        i += length;
    }
    return -1;
}

// Line and column (in characters, from 1) of a byte offset in UTF-8 text;
// a line ends at LF, CR LF or a lone CR, as XML counts them.
void lineAndColumn(const char *data, std::size_t size, qint64 offset, qint64 *line, qint64 *column)
{
    *line = 1;
    *column = 1;
    for (qint64 i = 0; i < offset; ++i) {
        const char c = data[i];
        if (c == '\n' || (c == '\r' && (std::size_t(i + 1) >= size || data[i + 1] != '\n'))) {
            ++*line;
            *column = 1;
        } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++*column;
        }
    }
}

// The line of the root's start tag. The reader tells where each token
// ends; inside the root every character belongs to a token, so an element
// starts where the one before it ended, but the white space between the
// prolog and the root is no token. The prolog (declaration, comments,
// processing instructions, DOCTYPE) is therefore read here; 0 when its end
// does not lie in the first mebibyte.
int rootLine(const char *data, std::size_t size)
{
    const std::size_t head = std::min<std::size_t>(size, 1 << 20);
    QString text;
    if (looksLikeUtf16(data, size)) {
        const auto b0 = static_cast<unsigned char>(data[0]);
        const bool bigEndian = b0 == 0xFE || b0 == 0;
        text = QTextCodec::codecForName(bigEndian ? "UTF-16BE" : "UTF-16LE")->toUnicode(data, int(head & ~std::size_t(1)));
    } else {
        // Bytes of UTF-8 and the one-byte encodings: markup is ASCII in all of them.
        text = QString::fromLatin1(data, int(head));
    }
    int line = 1;
    int i = 0;
    const int n = text.size();
    const auto at = [&](const char *mark) { return text.midRef(i).startsWith(QLatin1String(mark)); };
    const auto step = [&] {
        if (text.at(i) == QLatin1Char('\n') ||
            (text.at(i) == QLatin1Char('\r') && (i + 1 >= n || text.at(i + 1) != QLatin1Char('\n'))))
            ++line;
        ++i;
    };
    const auto skipPast = [&](const char *mark) {
        while (i < n && !at(mark))
            step();
        i += int(qstrlen(mark));
    };
    if (text.startsWith(QChar(0xFEFF)))
        i = 1;
    else if (text.startsWith(QLatin1String("\xEF\xBB\xBF")))
        i = 3; // UTF-8's byte order mark, read as Latin-1
    while (i < n) {
        if (text.at(i).isSpace()) {
            step();
        } else if (at("<?")) {
            skipPast("?>");
        } else if (at("<!--")) {
            skipPast("-->");
        } else if (at("<!")) {
            // A DOCTYPE: quoted texts, its internal subset in brackets, and
            // the comments there may hold any of the marks.
            int brackets = 0;
            QChar quote;
            while (i < n) {
                const QChar c = text.at(i);
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (at("<!--")) {
                    skipPast("-->");
                    continue;
                } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    quote = c;
                } else if (c == QLatin1Char('[')) {
                    ++brackets;
                } else if (c == QLatin1Char(']')) {
                    --brackets;
                } else if (c == QLatin1Char('>') && brackets <= 0) {
                    break;
                }
                step();
            }
            ++i;
        } else {
            return text.at(i) == QLatin1Char('<') ? line : 0;
        }
    }
    return 0;
}

QString xmlReaderError(const QXmlStreamReader &reader, const char *data, std::size_t size)
{
    qint64 line = reader.lineNumber();
    qint64 column = reader.columnNumber();
    // The reader decodes a whole block before it reads it and reports a bad
    // byte where the block starts: find the byte itself. Qt's own text, as
    // its translation shows it (not one of ours).
    static const char *const kQtContext = "QXmlStream";
    static const char *const kBadEncoding = "Encountered incorrectly encoded content.";
    if (reader.errorString() == QCoreApplication::translate(kQtContext, kBadEncoding) && !looksLikeUtf16(data, size)) {
        const qint64 bad = firstInvalidUtf8(data, size);
        if (bad >= 0)
            lineAndColumn(data, size, bad, &line, &column);
    }
    return xmlError(line, column, reader.errorString());
}

void checkRoot(const XmlElement &root)
{
    if (root.localName != QLatin1String("svg"))
        refuse(QCoreApplication::translate("Operator", "the file holds no SVG drawing: its root element is <%1>")
                   .arg(root.name));
    if (!root.inSvgNamespace())
        refuse(QCoreApplication::translate("Operator",
                                           "its elements are not in the SVG namespace: the root element <%1> needs "
                                           "xmlns=\"%2\"")
                   .arg(root.name, QLatin1String(kSvgNamespace)));
}

void appendEscaped(QString &out, const QString &text, bool attribute)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        // Written as references, so no line of the file moves.
        case '\t': out += QLatin1String("&#9;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
}

} // namespace

XmlDocument readXml(const char *data, std::size_t size, const XmlLimits &limits)
{
    // What the reader builds is counted on the file before it builds it:
    // the attributes of each start tag and what the DOCTYPE builds now, the
    // entities once the DOCTYPE has declared them.
    XmlMeter meter(data, size);
    meter.checkBeforeReading(limits.maxAttributes, limits.maxEntityCharacters);
    QByteArray bytes = QByteArray::fromRawData(data, int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&device);
    reader.setEntityExpansionLimit(XmlMeter::kReaderExpansionLimit);
    XmlDocument document;
    Names names;
    std::vector<int> open;      // the open elements, innermost last
    std::vector<int> lastChild; // of each open element, -1 for none
    qint64 characters = 0;
    qint64 tokenEndLine = 1; // where the token before ended
    const auto count = [&](qint64 more) {
        characters += more;
        if (characters > limits.maxCharacters)
            refuse(QCoreApplication::translate("Operator",
                                               "line %1: its entities expand the file beyond %2 characters, the limit "
                                               "for this file")
                       .arg(reader.lineNumber())
                       .arg(QLocale().toString(limits.maxCharacters)));
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartDocument) {
            meter.checkDeclaredEncoding(reader.documentEncoding().toString());
        } else if (token == QXmlStreamReader::DTD) {
            meter.checkEntities(reader.entityDeclarations(), limits.maxEntityCharacters, limits.maxAttributes);
        }
        if (token == QXmlStreamReader::StartElement) {
            if (int(open.size()) + 1 > limits.maxDepth)
                refuse(QCoreApplication::translate("Operator", "elements are nested deeper than %1 levels")
                           .arg(limits.maxDepth));
            XmlElement element;
            element.name = names.intern(reader.qualifiedName());
            element.localName = names.intern(reader.name());
            element.namespaceUri = names.intern(reader.namespaceUri());
            qint64 length = element.name.size();
            for (const QXmlStreamNamespaceDeclaration &d : reader.namespaceDeclarations()) {
                element.namespaceDeclarations.append({names.intern(d.prefix()), names.intern(d.namespaceUri())});
                length += d.prefix().size() + d.namespaceUri().size();
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            element.attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute &a : attributes) {
                element.attributes.append({names.intern(a.qualifiedName()), a.value().toString()});
                length += a.qualifiedName().size() + a.value().size();
            }
            count(length);
            const int index = document.elements.size();
            if (open.empty()) {
                const int line = rootLine(data, size);
                element.line = line > 0 ? line : int(tokenEndLine);
                checkRoot(element);
            } else {
                element.line = int(tokenEndLine);
                element.parent = open.back();
                element.previousSibling = lastChild.back();
                lastChild.back() = index;
            }
            document.elements.append(std::move(element));
            open.push_back(index);
            lastChild.push_back(-1);
        } else if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
            lastChild.pop_back();
            // What follows the root is no part of the drawing.
            if (open.empty())
                return document;
        } else if (token == QXmlStreamReader::Characters) {
            count(reader.text().size());
            if (!open.empty() && !reader.isWhitespace())
                document.elements[open.back()].text += reader.text();
        }
        tokenEndLine = reader.lineNumber();
    }
    if (reader.hasError())
        refuse(xmlReaderError(reader, data, size));
    refuse(QCoreApplication::translate("Operator", "the file holds no SVG drawing"));
}

QByteArray writeXml(const XmlDocument &document)
{
    const QVector<XmlElement> &elements = document.elements;
    // Text in pieces of about a mebibyte, so no copy of the whole is held twice.
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    QString piece;
    const auto flush = [&] {
        out += piece.toUtf8();
        piece.clear();
    };
    int line = 1;
    std::vector<int> open;
    const auto close = [&] {
        piece += QLatin1String("</") + elements.at(open.back()).name + QLatin1Char('>');
        open.pop_back();
    };
    for (int i = 0; i < elements.size(); ++i) {
        const XmlElement &e = elements.at(i);
        while (!open.empty() && open.back() != e.parent)
            close();
        for (; line < e.line; ++line)
            piece += QLatin1Char('\n');
        piece += QLatin1Char('<') + e.name;
        for (const XmlNamespaceDeclaration &d : e.namespaceDeclarations) {
            piece += d.prefix.isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:") + d.prefix + QStringLiteral("=\"");
            appendEscaped(piece, d.uri, true);
            piece += QLatin1Char('"');
        }
        for (const XmlAttribute &a : e.attributes) {
            piece += QLatin1Char(' ') + a.name + QLatin1String("=\"");
            appendEscaped(piece, a.value, true);
            piece += QLatin1Char('"');
        }
        const bool hasChildren = i + 1 < elements.size() && elements.at(i + 1).parent == i;
        if (!hasChildren && e.text.isEmpty()) {
            piece += QLatin1String("/>");
        } else {
            piece += QLatin1Char('>');
            appendEscaped(piece, e.text, false);
            open.push_back(i);
        }
        if (piece.size() > (1 << 19))
            flush();
    }
    while (!open.empty())
        close();
    piece += QLatin1Char('\n');
    flush();
    return out;
}

} // namespace svgload
