#pragma once
// XML markup as far as the meter (SvgXmlMeter) counts it, over the file's
// code units or an entity's text: start tags and their attributes, quoted
// values, comments, CDATA, processing instructions, references, and in the
// DOCTYPE the declarations of entities, their references and the
// attribute lists with their defaults. Reports what it meets to a
// MarkupEvents; knows nothing of what is counted.
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace svgload::xmlmarkup {

// The file's code units, as the reader decodes them: bytes, or UTF-16 or
// UTF-32 units in the file's byte order.
struct FileUnits {
    const unsigned char *data;
    std::size_t count;
    int width;
    bool bigEndian;

    std::size_t size() const { return count; }
    char32_t at(std::size_t i) const
    {
        const unsigned char *p = data + i * std::size_t(width);
        switch (width) {
        case 1: return p[0];
        case 2: return bigEndian ? char32_t(p[0] << 8 | p[1]) : char32_t(p[1] << 8 | p[0]);
        default:
            return bigEndian ? char32_t(p[0]) << 24 | char32_t(p[1]) << 16 | char32_t(p[2]) << 8 | p[3]
                             : char32_t(p[3]) << 24 | char32_t(p[2]) << 16 | char32_t(p[1]) << 8 | p[0];
        }
    }
    // A name of units [from, to): exact in UTF-16 and UTF-32; in a byte
    // encoding only when it is ASCII (else null: its encoding is not known here).
    QString name(std::size_t from, std::size_t to) const
    {
        QString out;
        for (std::size_t i = from; i < to; ++i) {
            const char32_t c = at(i);
            if (width == 1 && c >= 0x80)
                return QString();
            if (width == 4)
                out += QString::fromUcs4(&c, 1);
            else
                out += QChar(char16_t(c));
        }
        return out;
    }
    // The units as they are, to tell names apart within the file.
    QString key(std::size_t from, std::size_t to) const
    {
        QString out;
        for (std::size_t i = from; i < to; ++i) {
            const char32_t c = at(i);
            if (c > 0xFFFF)
                out += QString::fromUcs4(&c, 1);
            else
                out += QChar(char16_t(c));
        }
        return out;
    }
};

// An entity's text, as the reader reports it.
struct TextUnits {
    const QString &text;
    std::size_t size() const { return std::size_t(text.size()); }
    char32_t at(std::size_t i) const { return text.at(int(i)).unicode(); }
    QString name(std::size_t from, std::size_t to) const { return text.mid(int(from), int(to - from)); }
    QString key(std::size_t from, std::size_t to) const { return name(from, to); }
};

inline bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A character that ends a reference's name (or shows it is none).
inline bool endsName(char32_t c)
{
    return isSpace(c) || c == '&' || c == ';' || c == '<' || c == '>' || c == '"' || c == '\'' || c == '=' ||
           c == '%' || c == 0;
}

// What a scan of markup reports; each does nothing unless overridden.
class MarkupEvents {
public:
    virtual ~MarkupEvents() = default;
    // &name; outside the DOCTYPE (name null when it cannot be known); only
    // asked for when wanted, since each name is a string made.
    virtual bool wantsReferences() const { return false; }
    virtual void reference(const QString &name, qint64 line) { Q_UNUSED(name) Q_UNUSED(line) }
    // A start tag: its attributes, how many of them declare a namespace,
    // and whether it closes itself (then no end tag follows).
    struct StartTag {
        int attributes = 0;
        int namespaces = 0;
        bool closed = false;
        qint64 line = 1;
        QString name; // as written, only when wanted (null when it cannot be known)
    };
    virtual bool wantsTagNames() const { return false; }
    virtual void startTag(const StartTag &tag) { Q_UNUSED(tag) }
    virtual void endTag() {}
    // In the DOCTYPE: a parameter entity with a literal value (its units as
    // written), named by the key of its name's units.
    virtual void parameterEntity(const QString &key, const QString &literal) { Q_UNUSED(key) Q_UNUSED(literal) }
    virtual void parameterReference(const QString &key, qint64 line) { Q_UNUSED(key) Q_UNUSED(line) }
    // An ATTLIST declaration of `definitions` attributes.
    virtual void attributeList(int definitions, qint64 line) { Q_UNUSED(definitions) Q_UNUSED(line) }
    // In the DOCTYPE: a general entity with a literal value, and the
    // default value of an attribute that the elements named `element` get.
    virtual void generalEntity(const QString &key, const QString &literal) { Q_UNUSED(key) Q_UNUSED(literal) }
    virtual void attributeDefault(const QString &element, const QString &literal, qint64 line)
    {
        Q_UNUSED(element) Q_UNUSED(literal) Q_UNUSED(line)
    }
};

// The markup of XML, as far as counting needs it, over units [from, to):
// start tags (their attributes are the = outside quotes), quoted values,
// comments, CDATA, processing instructions, references, and in the DOCTYPE
// (inDoctype: the scan starts inside its internal subset) the declarations
// and references of parameter entities, the general entities' literals and
// the attribute lists with their defaults. General references are reported
// where XML expands them outside the DOCTYPE: in text and attribute values,
// not in comments, CDATA or processing instructions. Every unit is looked
// at a bounded number of times (a name ends at the next & or %).
template <class Units>
void scanMarkup(const Units &u, std::size_t from, std::size_t to, bool inDoctype, MarkupEvents &events)
{
    enum class State { Text, Tag, Quoted, Comment, CData, Instruction, Doctype };
    State state = inDoctype ? State::Doctype : State::Text;
    const std::size_t n = to;
    qint64 line = 1;
    MarkupEvents::StartTag tag;
    // The start of the attribute name being read in a tag ("xmlns" is 5).
    int nameLength = 0;
    bool nameEnded = false;
    bool namespaceName = false;
    char32_t lastInTag = 0;
    char32_t quote = 0;
    // In the DOCTYPE: bracket depth, an open literal, a comment or
    // instruction inside it, and the attribute list being read.
    int brackets = inDoctype ? 1 : 0;
    char32_t literal = 0;
    State inner = State::Doctype;
    bool attributeList = false;
    int listDefinitions = 0;
    bool listNamed = false;
    QString listElement;
    std::size_t literalStart = 0;
    qint64 listLine = 1;
    const bool wantsTagNames = events.wantsTagNames();
    std::size_t tagNameStart = 0;
    const auto startsWith = [&](std::size_t i, const char *mark) {
        for (std::size_t k = 0; mark[k]; ++k)
            if (i + k >= n || u.at(i + k) != char32_t(static_cast<unsigned char>(mark[k])))
                return false;
        return true;
    };
    // The end of a name that starts at i: the first unit that ends it.
    const auto nameEnd = [&](std::size_t i) {
        while (i < n && !endsName(u.at(i)))
            ++i;
        return i;
    };
    const bool wantsReferences = events.wantsReferences();
    const auto reference = [&](std::size_t i) {
        if (!wantsReferences)
            return;
        const std::size_t end = nameEnd(i + 1);
        if (end < n && u.at(end) == ';' && end > i + 1 && u.at(i + 1) != '#')
            events.reference(u.name(i + 1, end), line);
    };
    // <!ENTITY % name "value"> at i: reported, nothing consumed.
    const auto parameterDeclaration = [&](std::size_t i) {
        std::size_t j = i + 8;
        const auto spaces = [&] {
            const std::size_t k = j;
            while (j < n && isSpace(u.at(j)))
                ++j;
            return j > k;
        };
        if (!spaces() || j >= n)
            return;
        const bool parameter = u.at(j) == '%';
        if (parameter) {
            ++j;
            if (!spaces())
                return;
        }
        const std::size_t nameStart = j;
        j = nameEnd(j);
        if (j == nameStart)
            return;
        const QString key = u.key(nameStart, j);
        if (!spaces() || j >= n || (u.at(j) != '"' && u.at(j) != '\''))
            return;
        const char32_t q = u.at(j);
        const std::size_t valueStart = ++j;
        while (j < n && u.at(j) != q)
            ++j;
        if (j >= n)
            return;
        if (parameter)
            events.parameterEntity(key, u.key(valueStart, j));
        else
            events.generalEntity(key, u.key(valueStart, j));
    };
    for (std::size_t i = from; i < n; ++i) {
        const char32_t c = u.at(i);
        if (c == '\n' || (c == '\r' && (i + 1 >= n || u.at(i + 1) != '\n')))
            ++line;
        switch (state) {
        case State::Text:
            if (c == '&') {
                reference(i);
            } else if (c == '<') {
                if (startsWith(i, "<!--")) {
                    state = State::Comment;
                    i += 3;
                } else if (startsWith(i, "<![CDATA[")) {
                    state = State::CData;
                    i += 8;
                } else if (startsWith(i, "<!")) {
                    state = State::Doctype;
                    brackets = 0;
                    literal = 0;
                    inner = State::Doctype;
                    attributeList = false;
                    ++i;
                } else if (startsWith(i, "<?")) {
                    state = State::Instruction;
                    ++i;
                } else if (!startsWith(i, "</")) {
                    state = State::Tag;
                    tag = MarkupEvents::StartTag();
                    tag.line = line;
                    nameLength = -1; // the element's name comes first
                    nameEnded = false;
                    tagNameStart = i + 1;
                    lastInTag = 0;
                } else {
                    // An end tag holds no attributes nor references: read as text.
                    events.endTag();
                }
            }
            break;
        case State::Quoted:
            if (c == '&')
                reference(i);
            else if (c == quote)
                state = State::Tag;
            break;
        case State::Tag:
            if (c == '"' || c == '\'') {
                quote = c;
                state = State::Quoted;
                nameLength = 0;
                nameEnded = false;
            } else if (c == '=') {
                ++tag.attributes;
                if (namespaceName && (nameLength == 5 || nameLength > 6))
                    ++tag.namespaces;
                nameLength = 0;
                nameEnded = false;
            } else if (c == '>' || c == '<') {
                if (nameLength < 0 && wantsTagNames)
                    tag.name = u.name(tagNameStart, i);
                tag.closed = lastInTag == '/';
                events.startTag(tag);
                state = State::Text;
                // A < here is not well formed (the reader stops): read it again as text.
                if (c == '<')
                    --i;
            } else if (isSpace(c) || c == '/') {
                // A name ends (white space may stand before its =).
                if (nameLength < 0) {
                    nameLength = 0;
                    if (wantsTagNames)
                        tag.name = u.name(tagNameStart, i);
                }
                else
                    nameEnded = nameLength > 0;
            } else if (nameLength >= 0) {
                // xmlns, or xmlns: and a prefix.
                static const char kXmlns[] = "xmlns:";
                if (nameEnded) {
                    nameLength = 0;
                    nameEnded = false;
                }
                if (nameLength == 0)
                    namespaceName = true;
                if (nameLength < 6)
                    namespaceName = namespaceName && c == char32_t(kXmlns[nameLength]);
                ++nameLength;
            }
            if (!isSpace(c))
                lastInTag = c;
            break;
        case State::Comment:
        case State::CData:
        case State::Instruction: {
            // Nothing is expanded here.
            const char *end = state == State::Comment ? "-->" : state == State::CData ? "]]>" : "?>";
            if (startsWith(i, end)) {
                state = State::Text;
                i += std::strlen(end) - 1;
            }
            break;
        }
        case State::Doctype:
            if (inner != State::Doctype) {
                const char *end = inner == State::Comment ? "-->" : "?>";
                if (startsWith(i, end)) {
                    inner = State::Doctype;
                    i += std::strlen(end) - 1;
                }
            } else if (literal != 0) {
                if (c == literal) {
                    literal = 0;
                    if (attributeList)
                        events.attributeDefault(listElement, u.key(literalStart, i), line);
                }
            } else if (startsWith(i, "<!--")) {
                inner = State::Comment;
                i += 3;
            } else if (startsWith(i, "<?")) {
                inner = State::Instruction;
                ++i;
            } else if (attributeList) {
                // Each attribute ends in one default: #REQUIRED, #IMPLIED
                // or a literal (after #FIXED or not).
                if (c == '>') {
                    events.attributeList(listDefinitions, listLine);
                    attributeList = false;
                } else if (!listNamed && !isSpace(c)) {
                    const std::size_t end = nameEnd(i);
                    listElement = u.key(i, end);
                    listNamed = true;
                    i = std::max(i, end) - 1;
                } else if (c == '"' || c == '\'') {
                    ++listDefinitions;
                    literal = c;
                    literalStart = i + 1;
                } else if (startsWith(i, "#REQUIRED") || startsWith(i, "#IMPLIED")) {
                    ++listDefinitions;
                } else if (c == '%') {
                    const std::size_t end = nameEnd(i + 1);
                    if (end < n && u.at(end) == ';' && end > i + 1)
                        events.parameterReference(u.key(i + 1, end), line);
                }
            } else if (startsWith(i, "<!ATTLIST")) {
                attributeList = true;
                listDefinitions = 0;
                listNamed = false;
                listElement.clear();
                listLine = line;
                i += 8;
            } else if (c == '"' || c == '\'') {
                literal = c;
            } else if (c == '%') {
                const std::size_t end = nameEnd(i + 1);
                if (end < n && u.at(end) == ';' && end > i + 1)
                    events.parameterReference(u.key(i + 1, end), line);
            } else if (startsWith(i, "<!ENTITY")) {
                parameterDeclaration(i);
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                state = State::Text;
            }
            break;
        }
    }
    if (state == State::Tag || state == State::Quoted)
        events.startTag(tag);
}

} // namespace svgload::xmlmarkup
