#include "io/SvgXmlMeter.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QTextCodec>
#include <algorithm>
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
};

// An entity's text, as the reader reports it.
struct TextUnits {
    const QString &text;
    std::size_t size() const { return std::size_t(text.size()); }
    char32_t at(std::size_t i) const { return text.at(int(i)).unicode(); }
    QString name(std::size_t from, std::size_t to) const { return text.mid(int(from), int(to - from)); }
};

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A character that ends a reference's name (or shows it is none).
bool endsName(char32_t c)
{
    return isSpace(c) || c == '&' || c == ';' || c == '<' || c == '>' || c == '"' || c == '\'' || c == '=' ||
           c == '%' || c == 0;
}

// The markup of XML, as far as counting needs it: start tags (their
// attributes are the = outside quotes), quoted values, comments, CDATA,
// processing instructions, the DOCTYPE (skipped whole: its references are
// counted where they are used) and references. References are counted
// everywhere outside the DOCTYPE, also in comments: a count too high only
// refuses sooner. onReference(name, line) gets each &name; (name null when
// it cannot be known), onStartTag(attributes, line) each start tag.
template <class Units, class OnReference, class OnStartTag>
void scanMarkup(const Units &u, std::size_t from, int maxNameLength, OnReference onReference, OnStartTag onStartTag)
{
    enum class State { Text, Tag, Quoted, Comment, CData, Instruction, Doctype };
    State state = State::Text;
    const std::size_t n = u.size();
    qint64 line = 1;
    qint64 tagLine = 1;
    int attributes = 0;
    char32_t quote = 0;
    int brackets = 0;            // in the DOCTYPE
    char32_t doctypeQuote = 0;   // in the DOCTYPE
    const auto startsWith = [&](std::size_t i, const char *mark) {
        for (std::size_t k = 0; mark[k]; ++k)
            if (i + k >= n || u.at(i + k) != char32_t(static_cast<unsigned char>(mark[k])))
                return false;
        return true;
    };
    // Comments and processing instructions inside the DOCTYPE.
    State doctypeInner = State::Doctype;
    const auto reference = [&](std::size_t i) {
        std::size_t j = i + 1;
        const std::size_t limit = std::min(n, i + 1 + std::size_t(maxNameLength) + 1);
        while (j < limit && !endsName(u.at(j)))
            ++j;
        if (j < n && u.at(j) == ';' && j > i + 1 && u.at(i + 1) != '#')
            onReference(u.name(i + 1, j), line);
    };
    for (std::size_t i = from; i < n; ++i) {
        const char32_t c = u.at(i);
        if (c == '\n' || (c == '\r' && (i + 1 >= n || u.at(i + 1) != '\n')))
            ++line;
        switch (state) {
        case State::Text:
        case State::Quoted:
            if (c == '&') {
                reference(i);
            } else if (state == State::Quoted) {
                if (c == quote)
                    state = State::Tag;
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
                    doctypeQuote = 0;
                    doctypeInner = State::Doctype;
                    ++i;
                } else if (startsWith(i, "<?")) {
                    state = State::Instruction;
                    ++i;
                } else if (startsWith(i, "</")) {
                    // An end tag: no attributes, no references; its > ends it.
                    while (i + 1 < n && u.at(i + 1) != '>') {
                        ++i;
                        const char32_t d = u.at(i);
                        if (d == '\n' || (d == '\r' && (i + 1 >= n || u.at(i + 1) != '\n')))
                            ++line;
                    }
                } else {
                    state = State::Tag;
                    tagLine = line;
                    attributes = 0;
                }
            }
            break;
        case State::Tag:
            if (c == '"' || c == '\'') {
                quote = c;
                state = State::Quoted;
            } else if (c == '=') {
                ++attributes;
            } else if (c == '>') {
                onStartTag(attributes, tagLine);
                state = State::Text;
            } else if (c == '<') {
                // Not well formed: the reader stops here; read it again as text.
                onStartTag(attributes, tagLine);
                state = State::Text;
                --i;
            }
            break;
        case State::Comment:
            if (c == '&')
                reference(i);
            if (startsWith(i, "-->")) {
                state = State::Text;
                i += 2;
            }
            break;
        case State::CData:
            if (c == '&')
                reference(i);
            if (startsWith(i, "]]>")) {
                state = State::Text;
                i += 2;
            }
            break;
        case State::Instruction:
            if (c == '&')
                reference(i);
            if (startsWith(i, "?>")) {
                state = State::Text;
                ++i;
            }
            break;
        case State::Doctype:
            if (doctypeInner == State::Comment) {
                if (startsWith(i, "-->")) {
                    doctypeInner = State::Doctype;
                    i += 2;
                }
            } else if (doctypeInner == State::Instruction) {
                if (startsWith(i, "?>")) {
                    doctypeInner = State::Doctype;
                    ++i;
                }
            } else if (doctypeQuote != 0) {
                if (c == doctypeQuote)
                    doctypeQuote = 0;
            } else if (startsWith(i, "<!--")) {
                doctypeInner = State::Comment;
                i += 3;
            } else if (startsWith(i, "<?")) {
                doctypeInner = State::Instruction;
                ++i;
            } else if (c == '"' || c == '\'') {
                doctypeQuote = c;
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
        onStartTag(attributes, tagLine);
}

// What one entity's text holds: its own characters, the references in it
// (each once per use) and its start tag with the most attributes; then,
// with the entities it uses, what it expands to.
struct EntityCost {
    qint64 ownCharacters = 0;
    std::vector<int> uses;
    int ownMaxAttributes = 0;
    bool unknownUse = false; // a name the meter cannot know (see FileUnits::name)
    qint64 characters = 0;  // expanded, saturated
    int maxAttributes = 0;  // expanded
};

QString tooManyAttributes(qint64 line, int maxAttributes)
{
    return QCoreApplication::translate("Operator", "line %1: an element has more than %2 attributes, the limit")
        .arg(line)
        .arg(maxAttributes);
}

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

void XmlMeter::checkAttributes(int maxAttributes) const
{
    const FileUnits units{m_data, m_size / std::size_t(m_width), m_width, m_bigEndian};
    scanMarkup(
        units, m_start / std::size_t(m_width), 0, [](const QString &, qint64) {},
        [maxAttributes](int attributes, qint64 line) {
            if (attributes > maxAttributes)
                refuse(tooManyAttributes(line, maxAttributes));
        });
}

void XmlMeter::checkDeclaredEncoding(const QString &encoding) const
{
    if (encoding.trimmed().isEmpty())
        return;
    QTextCodec *const codec = QTextCodec::codecForName(encoding.trimmed().toLatin1());
    if (!codec)
        return; // the reader refuses it itself
    // The markup the meter reads, written as the meter reads it, must be
    // what the declared encoding reads there.
    const QByteArray markup = "<>&;=\"'/!?[]-#%abcxyzABCXYZ0129_.: \n";
    QByteArray written;
    for (const char c : markup) {
        const auto unit = static_cast<unsigned char>(c);
        if (m_width == 1) {
            written += char(unit);
        } else {
            QByteArray one(m_width, '\0');
            one[m_bigEndian ? m_width - 1 : 0] = char(unit);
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
    if (entities.isEmpty())
        return;
    // The reader's declarations: the first of a name counts, as in XML.
    QHash<QString, int> index;
    int maxNameLength = 0;
    std::vector<QString> texts;
    for (const QXmlStreamEntityDeclaration &e : entities) {
        const QString name = e.name().toString();
        if (index.contains(name))
            continue;
        index.insert(name, int(texts.size()));
        texts.push_back(e.value().toString());
        maxNameLength = std::max(maxNameLength, name.size());
    }
    const int count = int(texts.size());
    std::vector<EntityCost> costs(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        EntityCost &cost = costs[std::size_t(k)];
        const QString &text = texts[std::size_t(k)];
        qint64 referenced = 0;
        scanMarkup(
            TextUnits{text}, 0, maxNameLength,
            [&](const QString &name, qint64) {
                const auto found = index.constFind(name);
                if (found != index.cend()) {
                    cost.uses.push_back(found.value());
                    referenced += name.size() + 2;
                }
            },
            [&](int attributes, qint64) { cost.ownMaxAttributes = std::max(cost.ownMaxAttributes, attributes); });
        cost.ownCharacters = std::max<qint64>(0, text.size() - referenced);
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
    // Every reference of the file, in order: the expansion so far must stay
    // within the bound before the reader builds it.
    qint64 total = 0;
    const FileUnits units{m_data, m_size / std::size_t(m_width), m_width, m_bigEndian};
    scanMarkup(
        units, m_start / std::size_t(m_width), maxNameLength,
        [&](const QString &name, qint64 line) {
            const EntityCost *cost = &unknown;
            if (!name.isNull()) {
                const auto found = index.constFind(name);
                if (found == index.cend())
                    return;
                cost = &costs[std::size_t(found.value())];
            }
            total = saturatedAdd(total, cost->characters);
            if (total > maxCharacters)
                refuse(QCoreApplication::translate("Operator",
                                                   "line %1: its entities expand the file beyond %2 characters, the "
                                                   "limit for this file")
                           .arg(line)
                           .arg(QLocale().toString(maxCharacters)));
            if (cost->maxAttributes > maxAttributes)
                refuse(tooManyAttributes(line, maxAttributes));
        },
        [](int, qint64) {});
}

} // namespace svgload
