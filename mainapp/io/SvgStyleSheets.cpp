#include "io/SvgStyleSheets.h"

#include "io/SvgSheetReader.h"

#include <QColor>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QtGui/private/qcssparser_p.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <iterator>
#include <vector>

namespace svgload {

namespace {

using QCss::Declaration;
using QCss::StyleRule;
using QCss::StyleSelector;

// The CSS engine's view of the document: its elements by index.
class DocumentSelector : public StyleSelector {
public:
    explicit DocumentSelector(const XmlDocument &document) : m_elements(document.elements) {}

    static NodePtr node(int index)
    {
        NodePtr n;
        n.ptr = nullptr;
        n.id = index;
        return n;
    }

    bool nodeNameEquals(NodePtr n, const QString &name) const override { return element(n).localName == name; }
    QString attribute(NodePtr n, const QString &name) const override { return element(n).attribute(name); }
    bool hasAttributes(NodePtr n) const override { return !element(n).attributes.isEmpty(); }
    QStringList nodeNames(NodePtr n) const override { return QStringList(element(n).localName); }
    bool isNullNode(NodePtr n) const override { return n.id < 0; }
    NodePtr parentNode(NodePtr n) const override { return node(element(n).parent); }
    NodePtr previousSiblingNode(NodePtr n) const override { return node(element(n).previousSibling); }
    NodePtr duplicateNode(NodePtr n) const override { return n; }
    void freeNode(NodePtr) const override {}

private:
    const XmlElement &element(NodePtr n) const { return m_elements.at(n.id); }
    const QVector<XmlElement> &m_elements;
};

// The properties the import reads, in the order they are written.
const char *const kProperties[] = {"fill", "stroke", "stroke-width", "display", "visibility"};

bool isStyleSheet(const XmlElement &e)
{
    if (!e.inSvgNamespace() || e.localName != QLatin1String("style"))
        return false;
    const QString type = e.attribute(QStringLiteral("type")).trimmed();
    if (!type.isEmpty() && type.compare(QLatin1String("text/css"), Qt::CaseInsensitive) != 0)
        return false;
    const QString media = e.attribute(QStringLiteral("media"));
    return media.isNull() || mediaAppliesOnScreen(media);
}

bool declaresWhatIsRead(const StyleRule &rule)
{
    for (const Declaration &declaration : rule.declarations)
        for (const char *property : kProperties)
            if (declaration.d->property.compare(QLatin1String(property), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// The white-space separated words of a class attribute, each once.
QStringList classNames(const QString &value)
{
    QStringList names;
    QSet<QStringView> seen;
    const QChar *p = value.constData();
    const int n = value.size();
    for (int i = 0; i < n;) {
        while (i < n && (p[i] == QLatin1Char(' ') || p[i] == QLatin1Char('\t') || p[i] == QLatin1Char('\n') ||
                         p[i] == QLatin1Char('\r') || p[i] == QLatin1Char('\f')))
            ++i;
        const int start = i;
        while (i < n && !(p[i] == QLatin1Char(' ') || p[i] == QLatin1Char('\t') || p[i] == QLatin1Char('\n') ||
                          p[i] == QLatin1Char('\r') || p[i] == QLatin1Char('\f')))
            ++i;
        if (i > start && !seen.contains(QStringView(p + start, i - start))) {
            seen.insert(QStringView(p + start, i - start));
            names << QString(p + start, i - start);
        }
    }
    return names;
}

// What an element offers to the rules filed by a key: its name, id,
// classes, attributes (by name, and by name and value).
QString nameKey(const QString &name) { return QStringLiteral("n:") + name; }
QString idKey(const QString &id) { return QStringLiteral("#") + id; }
QString classKey(const QString &name) { return QStringLiteral(".") + name; }
QString attributeKey(const QString &name) { return QStringLiteral("a:") + name; }
QString attributeValueKey(const QString &name, const QString &value)
{
    return QStringLiteral("=") + name + QChar(0) + value;
}

// The keys by which an ancestor is known to rules: name, id, classes.
QStringList ancestorKeys(const XmlElement &e)
{
    QStringList keys{nameKey(e.localName)};
    const QString id = e.attribute(QStringLiteral("id"));
    if (!id.isNull())
        keys << idKey(id);
    const QString classes = e.attribute(QStringLiteral("class"));
    if (!classes.isNull())
        for (const QString &name : classNames(classes))
            keys << classKey(name);
    return keys;
}

// The key of a compound that a matching element must have, most telling first.
QString compoundKey(const QCss::BasicSelector &compound, bool attributes)
{
    if (!compound.ids.isEmpty())
        return idKey(compound.ids.first());
    for (const QCss::AttributeSelector &a : compound.attributeSelectors)
        if (a.name == QLatin1String("class") && a.valueMatchCriterium == QCss::AttributeSelector::MatchIncludes &&
            !a.value.isEmpty())
            return classKey(a.value);
    if (attributes)
        for (const QCss::AttributeSelector &a : compound.attributeSelectors)
            if (a.valueMatchCriterium == QCss::AttributeSelector::MatchEqual)
                return attributeValueKey(a.name, a.value);
    if (!compound.elementName.isEmpty() && compound.elementName != QLatin1String("*"))
        return nameKey(compound.elementName);
    if (attributes && !compound.attributeSelectors.isEmpty())
        return attributeKey(compound.attributeSelectors.first().name);
    return QString();
}

// Ancestors' keys of the element being matched, counted, as the walk of
// the document opens and leaves elements.
class OpenAncestors {
public:
    explicit OpenAncestors(const XmlDocument &document) : m_document(document) {}

    // Makes the parent of element i the innermost open element.
    void moveTo(int i)
    {
        const int parent = m_document.elements.at(i).parent;
        while (!m_open.empty() && m_open.back().element != parent) {
            for (const QString &key : qAsConst(m_open.back().keys)) {
                auto found = m_counts.find(key);
                if (--found.value() == 0)
                    m_counts.erase(found);
            }
            m_open.pop_back();
        }
    }
    // Only an element with children is ever an ancestor.
    void open(int i)
    {
        const QVector<XmlElement> &elements = m_document.elements;
        if (i + 1 >= elements.size() || elements.at(i + 1).parent != i)
            return;
        m_open.push_back({i, ancestorKeys(m_document.elements.at(i))});
        for (const QString &key : qAsConst(m_open.back().keys))
            ++m_counts[key];
    }
    const QHash<QString, int> &keys() const { return m_counts; }

private:
    struct Open {
        int element;
        QStringList keys;
    };
    const XmlDocument &m_document;
    std::vector<Open> m_open;
    QHash<QString, int> m_counts;
};

// The rules of every sheet, one selector each, numbered by their place in
// the document (sheets in document order, @media blocks where they stand),
// and filed by a key the selector's subject needs (an id, a class, an
// attribute's value, an element name, an attribute) and, when it has
// ancestors, by a key one of them needs. An element is matched only
// against the rules its own keys and its ancestors' lead to, and the rest,
// so many rules cost no more than those that may match.
class RuleIndex {
public:
    bool isEmpty() const { return m_count == 0; }

    void addSheet(const QString &text, QStringList *leftOut)
    {
        for (const SheetRule &r : readSheet(text, leftOut))
            add(r.rule, r.onScreen);
    }

    // The sheets whose rules may match element e, whose ancestors are open.
    QVector<QCss::StyleSheet> candidates(const XmlElement &e, const OpenAncestors &ancestors) const
    {
        QVector<QCss::StyleSheet> sheets;
        const QHash<QString, int> &above = ancestors.keys();
        const auto take = [&](const Bucket &bucket) {
            if (!bucket.plain.styleRules.isEmpty())
                sheets << bucket.plain;
            if (bucket.byAncestor.size() <= above.size()) {
                for (auto it = bucket.byAncestor.cbegin(); it != bucket.byAncestor.cend(); ++it)
                    if (above.contains(it.key()))
                        sheets << it.value();
            } else {
                for (auto it = above.cbegin(); it != above.cend(); ++it) {
                    const auto found = bucket.byAncestor.constFind(it.key());
                    if (found != bucket.byAncestor.cend())
                        sheets << found.value();
                }
            }
        };
        const auto lookUp = [&](const QString &key) {
            const auto found = m_buckets.constFind(key);
            if (found != m_buckets.cend())
                take(found.value());
        };
        take(m_universal);
        if (m_buckets.isEmpty())
            return sheets;
        lookUp(nameKey(e.localName));
        // An element writes each attribute once (the reader refuses a
        // second), so no bucket comes twice.
        for (const XmlAttribute &a : e.attributes) {
            lookUp(attributeKey(a.name));
            lookUp(attributeValueKey(a.name, a.value));
            if (a.name == QLatin1String("id"))
                lookUp(idKey(a.value));
            else if (a.name == QLatin1String("class"))
                for (const QString &name : classNames(a.value))
                    lookUp(classKey(name));
        }
        return sheets;
    }

private:
    struct Bucket {
        QCss::StyleSheet plain;
        QHash<QString, QCss::StyleSheet> byAncestor;
    };

    void add(const StyleRule &rule, bool applies)
    {
        // Every rule takes a place, also one that does not apply here or
        // declares nothing the import reads (which is not kept).
        const int position = m_position++;
        if (!applies || !declaresWhatIsRead(rule))
            return;
        for (const QCss::Selector &selector : rule.selectors) {
            const QVector<QCss::BasicSelector> &parts = selector.basicSelectors;
            StyleRule single;
            single.selectors << selector;
            single.declarations = rule.declarations;
            single.order = position;
            const QString subject = compoundKey(parts.last(), true);
            Bucket &bucket = subject.isNull() ? m_universal : m_buckets[subject];
            // The nearest compound that is an ancestor of the subject (left
            // of a descendant or child combinator) and names a key.
            QString ancestor;
            for (int k = parts.size() - 2; k >= 0 && ancestor.isNull(); --k) {
                const QCss::BasicSelector::Relation r = parts.at(k).relationToNext;
                if (r == QCss::BasicSelector::MatchNextSelectorIfAncestor ||
                    r == QCss::BasicSelector::MatchNextSelectorIfParent)
                    ancestor = compoundKey(parts.at(k), false);
            }
            QCss::StyleSheet &sheet = ancestor.isNull() ? bucket.plain : bucket.byAncestor[ancestor];
            sheet.origin = QCss::StyleSheetOrigin_Author;
            sheet.styleRules << single;
            ++m_count;
        }
    }

    int m_position = 0;
    int m_count = 0;
    Bucket m_universal;
    QHash<QString, Bucket> m_buckets;
};

RuleIndex documentRules(const XmlDocument &document)
{
    RuleIndex index;
    QStringList leftOut;
    for (const XmlElement &e : document.elements)
        if (isStyleSheet(e) && !e.text.trimmed().isEmpty())
            index.addSheet(e.text, &leftOut);
    for (const QString &rule : qAsConst(leftOut))
        std::cerr << "SVG style rule left out: " << rule.toStdString() << "\n";
    return index;
}

// A number SVG reads, with a unit it knows or none.
bool isSvgLength(const QString &text)
{
    static const QRegularExpression kLength(
        QStringLiteral("^\\+?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?(px|mm|cm|in|pt|pc|em|ex|%)?$"));
    const QRegularExpressionMatch m = kLength.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    const double value = text.left(m.capturedEnd(2) > 0 ? m.capturedEnd(2) : m.capturedEnd(1)).toDouble(&ok);
    return ok && std::isfinite(value);
}

QString colourText(const QColor &colour)
{
    // A colour that draws nothing is what SVG calls none.
    return colour.alpha() == 0 ? QStringLiteral("none") : colour.name();
}

// A paint value: none, currentColor, a colour, or a reference with its
// fallback. Null when the declaration holds no such value.
QString paintText(const Declaration &declaration)
{
    const QVector<QCss::Value> &values = declaration.d->values;
    const QCss::Value &first = values.first();
    if (first.type == QCss::Value::Uri) {
        // A reference into the document gives no colour, and neither does
        // one the import cannot follow (another file, a web address): both
        // are written as a reference into the document, so the shape loads
        // as it does without the sheet rather than failing the whole file.
        const QString target = first.variant.toString().trimmed();
        QString text = QStringLiteral("url(") + (target.startsWith(QLatin1Char('#')) ? target : QStringLiteral("#")) +
                       QLatin1Char(')');
        if (values.size() == 2) {
            Declaration fallback;
            fallback.d->values << values.at(1);
            const QString rest = paintText(fallback);
            if (rest.isNull())
                return QString();
            text += QLatin1Char(' ') + rest;
        }
        return values.size() <= 2 ? text : QString();
    }
    if (values.size() != 1)
        return QString();
    const QString word = first.toString().trimmed();
    if (first.type == QCss::Value::Identifier || first.type == QCss::Value::KnownIdentifier) {
        for (const char *keyword : {"none", "inherit"})
            if (word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
                return QLatin1String(keyword);
        if (word.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("currentColor");
    }
    const QColor colour = declaration.colorValue();
    return colour.isValid() ? colourText(colour) : QString();
}

QString widthText(const Declaration &declaration)
{
    const QVector<QCss::Value> &values = declaration.d->values;
    if (values.size() != 1)
        return QString();
    const QCss::Value &v = values.first();
    QString text = v.toString().trimmed().toLower();
    if (v.type == QCss::Value::Percentage)
        text += QLatin1Char('%');
    if (text == QLatin1String("inherit"))
        return text;
    // A negative width, or one that is no number, is no declaration.
    return isSvgLength(text) ? text : QString();
}

QString keywordText(const Declaration &declaration, const QStringList &allowed)
{
    const QVector<QCss::Value> &values = declaration.d->values;
    if (values.size() != 1 || (values.first().type != QCss::Value::Identifier &&
                               values.first().type != QCss::Value::KnownIdentifier))
        return QString();
    const QString word = values.first().toString().trimmed().toLower();
    return allowed.isEmpty() || allowed.contains(word) ? word : QString();
}

// The declaration's value as the attribute SVG writes; null when the
// value is none SVG takes, so that CSS drops the declaration.
QString attributeValue(int property, const Declaration &declaration)
{
    if (declaration.d->values.isEmpty())
        return QString();
    switch (property) {
    case 0:
    case 1:
        return paintText(declaration);
    case 2:
        return widthText(declaration);
    case 3:
        return keywordText(declaration, {});
    default:
        return keywordText(declaration, {QStringLiteral("visible"), QStringLiteral("hidden"),
                                         QStringLiteral("collapse"), QStringLiteral("inherit")});
    }
}

// One declaration of a style attribute as written, and what CSS reads in
// it: the property, the value without its importance, and whether it is
// !important.
struct StyleDeclaration {
    QString text;
    QString property;
    QString value;
    bool important = false;
};

// The declarations of a style attribute, apart at the semicolons that are
// not inside quotes or parentheses (a url() may hold one).
QVector<StyleDeclaration> styleDeclarations(const QString &style)
{
    static const QRegularExpression kImportant(QStringLiteral("!\\s*important\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QVector<StyleDeclaration> out;
    const auto take = [&](const QString &text) {
        StyleDeclaration d;
        d.text = text;
        const int colon = text.indexOf(QLatin1Char(':'));
        d.property = (colon >= 0 ? text.left(colon) : text).trimmed();
        d.value = colon >= 0 ? text.mid(colon + 1) : QString();
        const QRegularExpressionMatch m = kImportant.match(d.value);
        if (m.hasMatch()) {
            d.important = true;
            d.value.truncate(m.capturedStart());
        }
        d.value = d.value.trimmed();
        out << d;
    };
    QChar quote;
    int depth = 0;
    int start = 0;
    for (int i = 0; i < style.size(); ++i) {
        const QChar c = style.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            depth = std::max(0, depth - 1);
        } else if (c == QLatin1Char(';') && depth == 0) {
            take(style.mid(start, i - start));
            start = i + 1;
        }
    }
    take(style.mid(start));
    return out;
}

// The element's style attribute without the given property, which an
// !important declaration of a sheet overrides; a declaration there that is
// !important itself stays, and then the sheet's does not win.
bool dropFromStyle(XmlElement &e, const QString &property)
{
    const QString style = e.attribute(QStringLiteral("style"));
    if (style.isNull())
        return true;
    QStringList kept;
    bool wins = true;
    for (const StyleDeclaration &d : styleDeclarations(style)) {
        if (d.property.compare(property, Qt::CaseInsensitive) == 0) {
            if (d.important) {
                wins = false;
                kept << d.text;
            }
            continue;
        }
        kept << d.text;
    }
    e.setAttribute(QStringLiteral("style"), kept.join(QLatin1Char(';')));
    return wins;
}

// As CSS counts it: ids, then classes, attributes and pseudo-classes,
// then element names, each compared on its own (the engine's one packed
// number lets 16 of one carry into the next).
using Specificity = std::array<int, 3>;
Specificity specificity(const QCss::Selector &selector)
{
    Specificity s{0, 0, 0};
    for (const QCss::BasicSelector &compound : selector.basicSelectors) {
        s[0] += compound.ids.size();
        s[1] += compound.attributeSelectors.size() + compound.pseudos.size();
        if (!compound.elementName.isEmpty() && compound.elementName != QLatin1String("*"))
            ++s[2];
    }
    return s;
}

struct Winner {
    QString value;
    bool important = false;
};

// The cascade among the sheets' rules that match: importance, then the more
// specific selector, then the later place in the document.
void applyRules(QVector<StyleRule> rules, XmlElement &e)
{
    std::stable_sort(rules.begin(), rules.end(), [](const StyleRule &a, const StyleRule &b) {
        const Specificity sa = specificity(a.selectors.first());
        const Specificity sb = specificity(b.selectors.first());
        return sa != sb ? sa < sb : a.order < b.order;
    });
    Winner winners[std::size(kProperties)];
    for (const StyleRule &rule : qAsConst(rules)) {
        for (const Declaration &declaration : rule.declarations) {
            for (std::size_t p = 0; p < std::size(kProperties); ++p) {
                if (declaration.d->property.compare(QLatin1String(kProperties[p]), Qt::CaseInsensitive) != 0)
                    continue;
                const QString value = attributeValue(int(p), declaration);
                if (!value.isNull() && (declaration.d->important || !winners[p].important))
                    winners[p] = {value, declaration.d->important};
            }
        }
    }
    for (std::size_t p = 0; p < std::size(kProperties); ++p) {
        const Winner &w = winners[p];
        if (w.value.isNull())
            continue;
        const QString property = QLatin1String(kProperties[p]);
        if (w.important && !dropFromStyle(e, property))
            continue;
        e.setAttribute(property, w.value);
    }
}

} // namespace

void applyStyleSheets(XmlDocument &document)
{
    const RuleIndex index = documentRules(document);
    if (index.isEmpty())
        return;
    DocumentSelector selector(document);
    OpenAncestors ancestors(document);
    for (int i = 0; i < document.elements.size(); ++i) {
        ancestors.moveTo(i);
        const XmlElement &e = document.elements.at(i);
        if (!e.inSvgNamespace()) {
            ancestors.open(i);
            continue;
        }
        selector.styleSheets = index.candidates(e, ancestors);
        ancestors.open(i);
        if (selector.styleSheets.isEmpty())
            continue;
        const QVector<StyleRule> rules = selector.styleRulesForNode(DocumentSelector::node(i));
        if (!rules.isEmpty())
            applyRules(rules, document.elements[i]);
    }
}

void dropImportantMarks(XmlDocument &document)
{
    for (XmlElement &e : document.elements) {
        const QString style = e.attribute(QStringLiteral("style"));
        if (style.isNull() || !style.contains(QLatin1Char('!')))
            continue;
        // An !important declaration wins over the ordinary ones of its
        // property, wherever they stand; without the marks, the later would.
        const QVector<StyleDeclaration> declarations = styleDeclarations(style);
        QSet<QString> important;
        for (const StyleDeclaration &d : declarations)
            if (d.important)
                important.insert(d.property.toLower());
        if (important.isEmpty())
            continue;
        QStringList parts;
        for (const StyleDeclaration &d : declarations) {
            if (d.important)
                parts << d.property + QLatin1Char(':') + d.value;
            else if (!important.contains(d.property.toLower()))
                parts << d.text;
        }
        e.setAttribute(QStringLiteral("style"), parts.join(QLatin1Char(';')));
    }
}

} // namespace svgload
