#include "io/SvgXmlMeter.h"

#include "io/SvgXmlMarkup.h"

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

using namespace xmlmarkup;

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
        // Of several declarations of a name, the costliest: which one the
        // reader takes depends on the order of expansions.
        Parameter &known = m_parameters[key];
        known.characters = std::max(known.characters, saturatedAdd(text.size(), inside.characters));
        known.definitions = std::max(known.definitions, inside.definitions);
        for (auto it = inside.defaults.cbegin(); it != inside.defaults.cend(); ++it)
            known.defaults[it.key()] = std::max(known.defaults.value(it.key()), it.value());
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
        addDefaults(m_defaults, found->defaults);
    }
    void generalEntity(const QString &key, const QString &literal) override
    {
        // Of several declarations of a name, the costliest: one made by a
        // parameter entity counts from where the reader expands it.
        const qint64 cost = LiteralCost::of(literal, m_general);
        m_general[key] = std::max(m_general.value(key), cost);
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
    static void addDefaults(QHash<QString, qint64> &to, const QHash<QString, qint64> &more)
    {
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            qint64 &d = to[it.key()];
            d = saturatedAdd(d, it.value());
        }
    }
    // What one parameter entity's text builds each time it is referenced:
    // characters (its defaults expanded included), attributes declared, and
    // the defaults the elements of each name get.
    struct Declarations : MarkupEvents {
        explicit Declarations(BeforeReading &outer) : outer(outer) {}
        void attributeList(int d, qint64) override { definitions = saturatedAdd(definitions, d); }
        void parameterEntity(const QString &key, const QString &literal) override { outer.parameterEntity(key, literal); }
        void generalEntity(const QString &key, const QString &literal) override { outer.generalEntity(key, literal); }
        void parameterReference(const QString &key, qint64) override
        {
            // XML expands it as the entity is declared: it is known by then,
            // else the reader refuses it after one expansion at most.
            const auto found = outer.m_parameters.constFind(key);
            if (found == outer.m_parameters.cend()) {
                characters = saturatedAdd(characters, XmlMeter::kReaderExpansionLimit);
                definitions = saturatedAdd(definitions, XmlMeter::kReaderExpansionLimit / 12);
                return;
            }
            characters = saturatedAdd(characters, found->characters);
            definitions = saturatedAdd(definitions, found->definitions);
            addDefaults(defaults, found->defaults);
        }
        void attributeDefault(const QString &element, const QString &literal, qint64) override
        {
            const qint64 cost = LiteralCost::of(literal, outer.m_general);
            characters = saturatedAdd(characters, cost);
            qint64 &perElement = defaults[element];
            perElement = saturatedAdd(perElement, cost);
        }
        BeforeReading &outer;
        qint64 characters = 0;
        qint64 definitions = 0;
        QHash<QString, qint64> defaults;
    };
    struct Parameter {
        qint64 characters = 0;
        qint64 definitions = 0;
        QHash<QString, qint64> defaults;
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
