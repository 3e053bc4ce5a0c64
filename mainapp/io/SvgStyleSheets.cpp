#include "io/SvgStyleSheets.h"

#include <QColor>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QtGui/private/qcssparser_p.h>
#include <algorithm>
#include <cmath>
#include <iterator>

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

// A media list applies on screen when it names all or screen (an empty
// one applies everywhere); print, speech and queries with conditions do not.
bool appliesOnScreen(const QStringList &media)
{
    if (media.isEmpty())
        return true;
    for (const QString &medium : media) {
        const QString m = medium.simplified();
        if (m.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0 ||
            m.compare(QLatin1String("screen"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isStyleSheet(const XmlElement &e)
{
    if (!e.inSvgNamespace() || e.localName != QLatin1String("style"))
        return false;
    const QString type = e.attribute(QStringLiteral("type")).trimmed();
    if (!type.isEmpty() && type.compare(QLatin1String("text/css"), Qt::CaseInsensitive) != 0)
        return false;
    const QString media = e.attribute(QStringLiteral("media"));
    return media.trimmed().isEmpty() || appliesOnScreen(media.split(QLatin1Char(',')));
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
        if (i > start) {
            const QString name(p + start, i - start);
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

// The rules of every sheet, one selector each, numbered by their place in
// the document (sheets in document order, @media blocks where they stand),
// and filed by what the selector's subject needs: an id, a class, an
// element name, an attribute, or nothing of these. An element is matched
// only against the rules its own id, classes, name and attributes lead
// to, and the rest, so many rules cost no more than those that may match.
class RuleIndex {
public:
    bool isEmpty() const { return m_count == 0; }

    void addSheet(const QString &text)
    {
        // Read as Qt's engine reads a sheet, one rule at a time so each keeps
        // its place; a rule that does not parse ends its own sheet only.
        QCss::Parser parser(text);
        const auto skipSeparators = [&parser] {
            while (parser.test(QCss::S) || parser.test(QCss::CDO) || parser.test(QCss::CDC)) {
            }
        };
        if (parser.testTokenAndEndsWith(QCss::ATKEYWORD_SYM, QLatin1String("charset")) &&
            (!parser.next(QCss::STRING) || !parser.next(QCss::SEMICOLON)))
            return;
        skipSeparators();
        while (parser.testImport()) {
            // Nothing outside the file is read.
            QCss::ImportRule ignored;
            if (!parser.parseImport(&ignored))
                return;
            skipSeparators();
        }
        do {
            if (parser.testMedia()) {
                QCss::MediaRule media;
                if (!parser.parseMedia(&media))
                    return;
                const bool applies = appliesOnScreen(media.media);
                for (const StyleRule &rule : qAsConst(media.styleRules))
                    add(rule, applies);
            } else if (parser.testPage()) {
                QCss::PageRule ignored;
                if (!parser.parsePage(&ignored))
                    return;
            } else if (parser.testRuleset()) {
                StyleRule rule;
                if (!parser.parseRuleset(&rule))
                    return;
                add(rule, true);
            } else if (parser.test(QCss::ATKEYWORD_SYM)) {
                if (!parser.until(QCss::RBRACE))
                    return;
            } else if (parser.hasNext()) {
                return;
            }
            skipSeparators();
        } while (parser.hasNext());
    }

    // The sheets whose rules may match the element.
    QVector<QCss::StyleSheet> candidates(const XmlElement &e) const
    {
        QVector<QCss::StyleSheet> sheets;
        if (!m_universal.styleRules.isEmpty())
            sheets << m_universal;
        const auto add = [&sheets](const QHash<QString, QCss::StyleSheet> &bucket, const QString &key) {
            const auto found = bucket.constFind(key);
            if (found != bucket.cend())
                sheets << found.value();
        };
        if (!m_byName.isEmpty())
            add(m_byName, e.localName);
        if (!m_byId.isEmpty()) {
            const QString id = e.attribute(QStringLiteral("id"));
            if (!id.isNull())
                add(m_byId, id);
        }
        if (!m_byClass.isEmpty()) {
            const QString classes = e.attribute(QStringLiteral("class"));
            if (!classes.isNull())
                for (const QString &name : classNames(classes))
                    add(m_byClass, name);
        }
        if (!m_byAttribute.isEmpty()) {
            // An element writes each attribute once (the reader refuses a
            // second), so no sheet comes twice.
            for (const XmlAttribute &a : e.attributes)
                add(m_byAttribute, a.name);
        }
        return sheets;
    }

private:
    void add(const StyleRule &rule, bool applies)
    {
        // Every rule takes a place, also one that does not apply here or
        // declares nothing the import reads (which is not kept).
        const int position = m_position++;
        if (!applies || !declaresWhatIsRead(rule))
            return;
        for (const QCss::Selector &selector : rule.selectors) {
            const QVector<QCss::BasicSelector> &parts = selector.basicSelectors;
            // Selectors the engine itself never files (a combinator without
            // a selector after it).
            if (parts.isEmpty() || (parts.first().relationToNext == QCss::BasicSelector::NoRelation) != (parts.size() == 1))
                continue;
            StyleRule single;
            single.selectors << selector;
            single.declarations = rule.declarations;
            single.order = position;
            bucketFor(parts.last()).styleRules << single;
            ++m_count;
        }
    }

    QCss::StyleSheet &bucketFor(const QCss::BasicSelector &subject)
    {
        if (!subject.ids.isEmpty())
            return sheetIn(m_byId, subject.ids.first());
        for (const QCss::AttributeSelector &a : subject.attributeSelectors)
            if (a.name == QLatin1String("class") && a.valueMatchCriterium == QCss::AttributeSelector::MatchIncludes &&
                !a.value.isEmpty())
                return sheetIn(m_byClass, a.value);
        if (!subject.elementName.isEmpty())
            return sheetIn(m_byName, subject.elementName);
        // [name], [name=value] ...: only elements with that attribute.
        if (!subject.attributeSelectors.isEmpty())
            return sheetIn(m_byAttribute, subject.attributeSelectors.first().name);
        return m_universal;
    }

    static QCss::StyleSheet &sheetIn(QHash<QString, QCss::StyleSheet> &bucket, const QString &key)
    {
        QCss::StyleSheet &sheet = bucket[key];
        sheet.origin = QCss::StyleSheetOrigin_Author;
        return sheet;
    }

    int m_position = 0;
    int m_count = 0;
    QCss::StyleSheet m_universal;
    QHash<QString, QCss::StyleSheet> m_byName;
    QHash<QString, QCss::StyleSheet> m_byId;
    QHash<QString, QCss::StyleSheet> m_byClass;
    QHash<QString, QCss::StyleSheet> m_byAttribute;
};

RuleIndex documentRules(const XmlDocument &document)
{
    RuleIndex index;
    for (const XmlElement &e : document.elements)
        if (isStyleSheet(e) && !e.text.trimmed().isEmpty())
            index.addSheet(e.text);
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

struct Winner {
    QString value;
    bool important = false;
};

// The cascade among the sheets' rules that match: importance, then the more
// specific selector, then the later place in the document.
void applyRules(QVector<StyleRule> rules, XmlElement &e)
{
    std::stable_sort(rules.begin(), rules.end(), [](const StyleRule &a, const StyleRule &b) {
        const int sa = a.selectors.first().specificity();
        const int sb = b.selectors.first().specificity();
        return sa != sb ? sa < sb : a.order < b.order;
    });
    Winner winners[std::size(kProperties)];
    for (const StyleRule &rule : qAsConst(rules)) {
        const QCss::Selector &matched = rule.selectors.first();
        // As the engine's own declarationsForNode: no pseudo-elements,
        // and of the pseudo-classes only those every element has.
        if (!matched.pseudoElement().isEmpty())
            continue;
        const quint64 pseudoClass = matched.pseudoClass();
        if (pseudoClass != QCss::PseudoClass_Unspecified && pseudoClass != QCss::PseudoClass_Enabled)
            continue;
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
    for (int i = 0; i < document.elements.size(); ++i) {
        const XmlElement &e = document.elements.at(i);
        if (!e.inSvgNamespace())
            continue;
        selector.styleSheets = index.candidates(e);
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
