#include "io/SvgStyleSheets.h"

#include <QColor>
#include <QRegularExpression>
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

bool isStyleSheet(const XmlElement &e)
{
    if (!e.inSvgNamespace() || e.localName != QLatin1String("style"))
        return false;
    const QString type = e.attribute(QStringLiteral("type")).trimmed();
    return type.isEmpty() || type.compare(QLatin1String("text/css"), Qt::CaseInsensitive) == 0;
}

// Every sheet of the document as one, in document order: a rule that does
// not parse ends its own sheet only. Rules of @media all and screen apply.
QCss::StyleSheet documentSheet(const XmlDocument &document)
{
    QCss::StyleSheet all;
    all.origin = QCss::StyleSheetOrigin_Author;
    int order = 0;
    for (const XmlElement &e : document.elements) {
        if (!isStyleSheet(e) || e.text.trimmed().isEmpty())
            continue;
        QCss::StyleSheet sheet;
        QCss::Parser(e.text).parse(&sheet);
        QVector<StyleRule> rules = sheet.styleRules;
        for (auto it = sheet.nameIndex.cbegin(); it != sheet.nameIndex.cend(); ++it)
            rules << it.value();
        for (auto it = sheet.idIndex.cbegin(); it != sheet.idIndex.cend(); ++it)
            rules << it.value();
        int last = -1;
        for (StyleRule &rule : rules) {
            last = std::max(last, rule.order);
            rule.order += order;
        }
        all.styleRules << rules;
        for (QCss::MediaRule media : qAsConst(sheet.mediaRules)) {
            if (!media.media.contains(QLatin1String("all"), Qt::CaseInsensitive) &&
                !media.media.contains(QLatin1String("screen"), Qt::CaseInsensitive))
                continue;
            for (StyleRule &rule : media.styleRules) {
                last = std::max(last, rule.order);
                rule.order += order;
            }
            all.styleRules << media.styleRules;
        }
        order += last + 1;
    }
    all.buildIndexes();
    return all;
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
        QString text = QStringLiteral("url(") + first.variant.toString() + QLatin1Char(')');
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
    for (const QString &part : style.split(QLatin1Char(';'))) {
        const int colon = part.indexOf(QLatin1Char(':'));
        if (colon >= 0 && part.left(colon).trimmed().compare(property, Qt::CaseInsensitive) == 0) {
            if (part.mid(colon + 1).contains(QRegularExpression(QStringLiteral("!\\s*important\\s*$"),
                                                                QRegularExpression::CaseInsensitiveOption))) {
                wins = false;
                kept << part;
            }
            continue;
        }
        kept << part;
    }
    e.setAttribute(QStringLiteral("style"), kept.join(QLatin1Char(';')));
    return wins;
}

struct Winner {
    QString value;
    bool important = false;
};

} // namespace

void applyStyleSheets(XmlDocument &document)
{
    const QCss::StyleSheet sheet = documentSheet(document);
    if (sheet.styleRules.isEmpty() && sheet.nameIndex.isEmpty() && sheet.idIndex.isEmpty())
        return;
    DocumentSelector selector(document);
    selector.styleSheets << sheet;
    for (int i = 0; i < document.elements.size(); ++i) {
        if (!document.elements.at(i).inSvgNamespace())
            continue;
        QVector<StyleRule> rules = selector.styleRulesForNode(DocumentSelector::node(i));
        if (rules.isEmpty())
            continue;
        // The engine weighs order and specificity in one number, which
        // mixes them beyond 255 rules: here the specificity, then the order.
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
        XmlElement &e = document.elements[i];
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
}

} // namespace svgload
