#include "io/SvgXmlMeter.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QTextCodec>
#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace svgload {

namespace {

constexpr qint64 kSaturated = std::numeric_limits<qint64>::max() / 4;

qint64 saturatedAdd(qint64 a, qint64 b) { return std::min(kSaturated, a + b); }

[[noreturn]] void refuse(const QString &why) { throw std::runtime_error(why.toStdString()); }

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

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A character that ends a reference's name (or shows it is none).
bool endsName(char32_t c)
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

// What one entity's text holds: its own characters, the references in it
// (each once per use) and its start tag with the most attributes; then,
// with the entities it uses, what it expands to.
struct EntityCost {
    qint64 ownCharacters = 0;
    std::vector<int> uses;
    int ownMaxAttributes = 0;
    qint64 characters = 0; // expanded, saturated
    int maxAttributes = 0; // expanded
};

QString tooManyAttributes(qint64 line, int maxAttributes)
{
    return QCoreApplication::translate("Operator", "line %1: an element has more than %2 attributes, the limit")
        .arg(line)
        .arg(maxAttributes);
}

QString expandsBeyond(qint64 line, qint64 maxCharacters)
{
    return QCoreApplication::translate("Operator",
                                       "line %1: its entities expand the file beyond %2 characters, the limit for "
                                       "this file")
        .arg(line)
        .arg(QLocale().toString(maxCharacters));
}

// An entity's literal with its character references (&#N; and &#xH;)
// replaced by the characters they name, as the reader replaces them when
// it reads the declaration.
QString withCharacterReferences(const QString &literal)
{
    if (!literal.contains(QLatin1String("&#")))
        return literal;
    QString out;
    out.reserve(literal.size());
    for (int i = 0; i < literal.size(); ++i) {
        if (literal.at(i) == QLatin1Char('&') && i + 2 < literal.size() && literal.at(i + 1) == QLatin1Char('#')) {
            // A character's number has at most 8 digits in XML.
            int end = i + 2;
            while (end < literal.size() && end < i + 12 && literal.at(end) != QLatin1Char(';'))
                ++end;
            if (end >= literal.size() || literal.at(end) != QLatin1Char(';'))
                end = -1;
            const bool hex = literal.at(i + 2) == QLatin1Char('x');
            bool ok = false;
            const uint code = end > 0 ? literal.mid(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2)).toUInt(&ok, hex ? 16 : 10) : 0;
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
                i = end;
                continue;
            }
        }
        out += literal.at(i);
    }
    return out;
}

// A literal of the DOCTYPE that the reader expands as it reads it (an
// attribute's default value), or later (an entity's value): its own
// characters and what its general references expand to, each at most what
// the reader expands one reference to; an entity not declared before
// counts as that much.
class LiteralCost : public MarkupEvents {
public:
    explicit LiteralCost(const QHash<QString, qint64> &known) : m_known(known) {}
    bool wantsReferences() const override { return true; }
    void reference(const QString &name, qint64) override
    {
        const auto found = m_known.constFind(name);
        expanded = saturatedAdd(expanded, found == m_known.cend() ? XmlMeter::kReaderExpansionLimit
                                                                   : std::min<qint64>(found.value(), XmlMeter::kReaderExpansionLimit));
        written += name.size() + 2;
    }
    static qint64 of(const QString &literal, const QHash<QString, qint64> &known)
    {
        const QString text = withCharacterReferences(literal);
        LiteralCost cost(known);
        scanMarkup(TextUnits{text}, 0, std::size_t(text.size()), false, cost);
        return saturatedAdd(std::max<qint64>(0, text.size() - cost.written), cost.expanded);
    }
    qint64 expanded = 0;
    qint64 written = 0;

private:
    const QHash<QString, qint64> &m_known;
};

// The file before the reader reads it: the attributes of every start tag,
// the namespace declarations in force, and in the DOCTYPE what the
// parameter entities expand to and how many attributes the attribute lists
// give (the reader checks every element against every one of them).
class BeforeReading : public MarkupEvents {
public:
    BeforeReading(int maxAttributes, qint64 maxCharacters)
        : m_maxAttributes(maxAttributes), m_maxCharacters(maxCharacters)
    {
    }
    void startTag(const StartTag &tag) override
    {
        if (tag.attributes > m_maxAttributes)
            refuse(tooManyAttributes(tag.line, m_maxAttributes));
        // The reader looks a prefix up among every declaration in force,
        // one by one: as many as attributes, in force at once.
        if (tag.closed)
            return;
        m_namespaces.push_back(tag.namespaces);
        m_namespacesInForce += tag.namespaces;
        if (m_namespacesInForce > m_maxAttributes)
            refuse(QCoreApplication::translate("Operator",
                                               "line %1: more than %2 namespace declarations are in force, the limit")
                       .arg(tag.line)
                       .arg(m_maxAttributes));
    }
    void endTag() override
    {
        if (m_namespaces.empty())
            return;
        m_namespacesInForce -= m_namespaces.back();
        m_namespaces.pop_back();
    }
    void parameterEntity(const QString &key, const QString &literal) override
    {
        // What the reader expands it to: its character references replaced
        // (one may write markup, or a % that refers on), read as the
        // DOCTYPE's own; the parameter entities it declares are known from
        // here on.
        const QString text = withCharacterReferences(literal);
        Declarations inside(*this);
        scanMarkup(TextUnits{text}, 0, std::size_t(text.size()), true, inside);
        // Each further reference expands to at most what the reader expands
        // one reference to, and declares as many attributes as that holds.
        const Parameter p{saturatedAdd(text.size(), inside.references * XmlMeter::kReaderExpansionLimit),
                          saturatedAdd(inside.definitions, inside.references * (XmlMeter::kReaderExpansionLimit / 12))};
        // Of several declarations of a name, the costliest: which one the
        // reader takes depends on the order of expansions.
        Parameter &known = m_parameters[key];
        known.characters = std::max(known.characters, p.characters);
        known.definitions = std::max(known.definitions, p.definitions);
    }
    void parameterReference(const QString &key, qint64 line) override
    {
        const auto found = m_parameters.constFind(key);
        if (found == m_parameters.cend())
            return;
        m_characters = saturatedAdd(m_characters, found->characters);
        if (m_characters > m_maxCharacters)
            refuse(expandsBeyond(line, m_maxCharacters));
        attributeList(found->definitions, line);
    }
    void generalEntity(const QString &key, const QString &literal) override
    {
        // The first declaration of a name counts, as in XML.
        if (!m_general.contains(key))
            m_general.insert(key, LiteralCost::of(literal, m_general));
    }
    void attributeDefault(const QString &element, const QString &literal, qint64 line) override
    {
        // Built once as the DOCTYPE is read, and again for every element
        // of that name that does not write the attribute.
        const qint64 cost = LiteralCost::of(literal, m_general);
        m_characters = saturatedAdd(m_characters, cost);
        if (m_characters > m_maxCharacters)
            refuse(expandsBeyond(line, m_maxCharacters));
        qint64 &perElement = m_defaults[element];
        perElement = saturatedAdd(perElement, cost);
    }
    // What the defaults add to each element, by the element's name.
    const QHash<QString, qint64> &defaults() const { return m_defaults; }
    void attributeList(int definitions, qint64 line) override
    {
        m_definitions = saturatedAdd(m_definitions, definitions);
        if (m_definitions > m_maxAttributes)
            refuse(QCoreApplication::translate("Operator",
                                               "line %1: its DOCTYPE declares more than %2 attributes, the limit")
                       .arg(line)
                       .arg(m_maxAttributes));
    }

private:
    struct Declarations : MarkupEvents {
        explicit Declarations(BeforeReading &outer) : outer(outer) {}
        void attributeList(int d, qint64) override { definitions = saturatedAdd(definitions, d); }
        void parameterEntity(const QString &key, const QString &literal) override { outer.parameterEntity(key, literal); }
        void parameterReference(const QString &, qint64) override { ++references; }
        BeforeReading &outer;
        qint64 definitions = 0;
        qint64 references = 0;
    };
    struct Parameter {
        qint64 characters = 0;
        qint64 definitions = 0;
    };
    int m_maxAttributes;
    qint64 m_maxCharacters;
    QHash<QString, Parameter> m_parameters;
    QHash<QString, qint64> m_general;
    QHash<QString, qint64> m_defaults;
    qint64 m_characters = 0;
    qint64 m_definitions = 0;
    std::vector<int> m_namespaces; // declared by each open element
    qint64 m_namespacesInForce = 0;
};

// One entity's own text: its characters, the entities it uses, its start
// tag with the most attributes.
class EntityText : public MarkupEvents {
public:
    EntityText(const QHash<QString, int> &index, EntityCost &cost) : m_index(index), m_cost(cost) {}
    bool wantsReferences() const override { return true; }
    void reference(const QString &name, qint64) override
    {
        const auto found = m_index.constFind(name);
        if (found == m_index.cend())
            return;
        m_cost.uses.push_back(found.value());
        referenced += name.size() + 2;
    }
    void startTag(const StartTag &tag) override
    {
        m_cost.ownMaxAttributes = std::max(m_cost.ownMaxAttributes, tag.attributes);
    }
    qint64 referenced = 0;

private:
    const QHash<QString, int> &m_index;
    EntityCost &m_cost;
};

// Every reference of the file, in order: the expansion so far must stay
// within the bound before the reader builds it.
class FileReferences : public MarkupEvents {
public:
    FileReferences(const QHash<QString, int> &index, const std::vector<EntityCost> &costs, const EntityCost &unknown,
                   const QHash<QString, qint64> &defaults, qint64 maxCharacters, int maxAttributes)
        : m_index(index), m_costs(costs), m_unknown(unknown), m_defaults(defaults), m_maxCharacters(maxCharacters),
          m_maxAttributes(maxAttributes)
    {
        for (const qint64 d : defaults)
            m_mostDefaults = std::max(m_mostDefaults, d);
    }
    bool wantsReferences() const override { return true; }
    bool wantsTagNames() const override { return !m_defaults.isEmpty(); }
    void startTag(const StartTag &tag) override
    {
        // The attribute lists' defaults an element gets (a name not known
        // here: the most any gets).
        if (m_defaults.isEmpty())
            return;
        add(tag.name.isNull() ? m_mostDefaults : m_defaults.value(tag.name), tag.line);
    }
    void reference(const QString &name, qint64 line) override
    {
        const EntityCost *cost = &m_unknown;
        if (!name.isNull()) {
            const auto found = m_index.constFind(name);
            if (found == m_index.cend())
                return;
            cost = &m_costs[std::size_t(found.value())];
        }
        add(cost->characters, line);
        if (cost->maxAttributes > m_maxAttributes)
            refuse(tooManyAttributes(line, m_maxAttributes));
    }

private:
    const QHash<QString, int> &m_index;
    const std::vector<EntityCost> &m_costs;
    void add(qint64 characters, qint64 line)
    {
        m_total = saturatedAdd(m_total, characters);
        if (m_total > m_maxCharacters)
            refuse(expandsBeyond(line, m_maxCharacters));
    }

    const EntityCost &m_unknown;
    const QHash<QString, qint64> &m_defaults;
    qint64 m_mostDefaults = 0;
    qint64 m_maxCharacters;
    int m_maxAttributes;
    qint64 m_total = 0;
};

} // namespace

XmlMeter::XmlMeter(const char *data, std::size_t size) : m_data(reinterpret_cast<const unsigned char *>(data)), m_size(size)
{
    // As Qt's reader chooses before it reads a declaration: by the byte
    // order mark, else by how "<" is written.
    if (size >= 4) {
        const unsigned char b0 = m_data[0], b1 = m_data[1], b2 = m_data[2], b3 = m_data[3];
        if (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF) {
            m_width = 4, m_bigEndian = true, m_start = 4;
        } else if (b0 == 0xFF && b1 == 0xFE && b2 == 0 && b3 == 0) {
            m_width = 4, m_bigEndian = false, m_start = 4;
        } else if (b0 == 0x3C && b1 == 0 && b2 == 0 && b3 == 0) {
            m_width = 4, m_bigEndian = false;
        } else if (b0 == 0 && b1 == 0 && b2 == 0 && b3 == 0x3C) {
            m_width = 4, m_bigEndian = true;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            m_width = 2, m_bigEndian = true, m_start = 2;
        } else if (b0 == 0xFF && b1 == 0xFE) {
            m_width = 2, m_bigEndian = false, m_start = 2;
        } else if (b0 == 0x3C && b1 == 0) {
            m_width = 2, m_bigEndian = false;
        } else if (b0 == 0 && b1 == 0x3C) {
            m_width = 2, m_bigEndian = true;
        }
    }
}

void XmlMeter::checkBeforeReading(int maxAttributes, qint64 maxCharacters)
{
    const FileUnits units{m_data, m_size / std::size_t(m_width), m_width, m_bigEndian};
    BeforeReading events(maxAttributes, maxCharacters);
    scanMarkup(units, m_start / std::size_t(m_width), units.size(), false, events);
    m_defaults = events.defaults();
}

void XmlMeter::checkDeclaredEncoding(const QString &encoding) const
{
    if (encoding.trimmed().isEmpty())
        return;
    QTextCodec *codec = QTextCodec::codecForName(encoding.trimmed().toLatin1());
    if (!codec)
        return; // the reader refuses it itself
    // UTF-16 and UTF-32 without an order in their name are read in the
    // file's own (its byte order mark, else its first bytes), as the reader
    // does; the codec alone would take the machine's.
    const int kUtf16 = 1015, kUtf16BE = 1013, kUtf16LE = 1014, kUtf32 = 1017, kUtf32BE = 1018, kUtf32LE = 1019;
    if (codec->mibEnum() == kUtf16 && m_width == 2)
        codec = QTextCodec::codecForMib(m_bigEndian ? kUtf16BE : kUtf16LE);
    else if (codec->mibEnum() == kUtf32 && m_width == 4)
        codec = QTextCodec::codecForMib(m_bigEndian ? kUtf32BE : kUtf32LE);
    if (!codec)
        return;
    // The markup the meter reads, written as the meter reads it, must be
    // what the declared encoding reads there.
    const QByteArray markup = "<>&;=\"'/!?[]-#%abcxyzABCXYZ0129_.: \n";
    QByteArray written;
    for (const char c : markup) {
        if (m_width == 1) {
            written += c;
        } else {
            QByteArray one(m_width, '\0');
            one[m_bigEndian ? m_width - 1 : 0] = c;
            written += one;
        }
    }
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    if (codec->toUnicode(written.constData(), written.size(), &state) != QLatin1String(markup))
        refuse(QCoreApplication::translate("Operator", "the file is not written in the encoding it declares (%1)")
                   .arg(encoding.trimmed()));
}

void XmlMeter::checkEntities(const QXmlStreamEntityDeclarations &entities, qint64 maxCharacters, int maxAttributes) const
{
    if (entities.isEmpty() && m_defaults.isEmpty())
        return;
    // The reader's declarations: the first of a name counts, as in XML.
    QHash<QString, int> index;
    std::vector<QString> texts;
    for (const QXmlStreamEntityDeclaration &e : entities) {
        const QString name = e.name().toString();
        if (index.contains(name))
            continue;
        index.insert(name, int(texts.size()));
        texts.push_back(e.value().toString());
    }
    const int count = int(texts.size());
    std::vector<EntityCost> costs(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        EntityCost &cost = costs[std::size_t(k)];
        const QString &text = texts[std::size_t(k)];
        EntityText events(index, cost);
        scanMarkup(TextUnits{text}, 0, std::size_t(text.size()), false, events);
        cost.ownCharacters = std::max<qint64>(0, text.size() - events.referenced);
    }
    // Expanded costs, the entities an entity uses first; without recursion,
    // so a long chain of entities is no deep call stack. A use that leads
    // back to an entity being expanded adds nothing: the reader refuses it.
    std::vector<char> state(std::size_t(count), 0); // 0 new, 1 open, 2 done
    for (int root = 0; root < count; ++root) {
        if (state[std::size_t(root)] != 0)
            continue;
        std::vector<std::pair<int, std::size_t>> stack{{root, 0}};
        state[std::size_t(root)] = 1;
        while (!stack.empty()) {
            auto &[k, next] = stack.back();
            EntityCost &cost = costs[std::size_t(k)];
            if (next < cost.uses.size()) {
                const int used = cost.uses[next++];
                if (state[std::size_t(used)] == 0) {
                    state[std::size_t(used)] = 1;
                    stack.push_back({used, 0});
                }
                continue;
            }
            qint64 characters = cost.ownCharacters;
            int attributes = cost.ownMaxAttributes;
            for (const int used : cost.uses) {
                if (state[std::size_t(used)] != 2)
                    continue;
                characters = saturatedAdd(characters, costs[std::size_t(used)].characters);
                attributes = std::max(attributes, costs[std::size_t(used)].maxAttributes);
            }
            cost.characters = characters;
            cost.maxAttributes = attributes;
            state[std::size_t(k)] = 2;
            stack.pop_back();
        }
    }
    // A name in a byte encoding that is not ASCII is counted as the
    // costliest entity whose name is not ASCII either.
    EntityCost unknown;
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        bool ascii = true;
        for (const QChar c : it.key())
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            continue;
        const EntityCost &c = costs[std::size_t(it.value())];
        unknown.characters = std::max(unknown.characters, c.characters);
        unknown.maxAttributes = std::max(unknown.maxAttributes, c.maxAttributes);
    }
    const FileUnits units{m_data, m_size / std::size_t(m_width), m_width, m_bigEndian};
    FileReferences events(index, costs, unknown, m_defaults, maxCharacters, maxAttributes);
    scanMarkup(units, m_start / std::size_t(m_width), units.size(), false, events);
}

} // namespace svgload
