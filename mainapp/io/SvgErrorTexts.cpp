/*
 * Turns exceptions from the rapidxml_ns parser and the SVG++ walk into std::runtime_error messages
 * in the user's language, placed in the parsed buffer where possible. rethrowTranslated rethrows
 * the active exception and catches the two families. A parser error's English text is looked up in
 * a fixed table and located by line and column through lineAndColumn. A library error gets its
 * reason from libraryReason and is prefixed with the element Boost attached, which describeElement
 * renders as name, id and line. All texts are translated in the "Operator" context.
 */
#include "io/SvgErrorTexts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <boost/exception/get_error_info.hpp>
#include <rapidxml_ns/rapidxml_ns.hpp>
#include <svgpp/policy/error.hpp>

namespace svgload {

namespace {

// A text marked for translation in the table below.
QString translated(const char *text) { return QCoreApplication::translate("Operator", text); }

// The XML parser's texts, each with ours.
struct ParserText {
    const char *parser;
    const char *ours;
};
// Lookup is an exact strcmp against e.what(), and a parser text missing here is shown in English.
// QT_TRANSLATE_NOOP only marks a text for extraction; translated() translates it at lookup time.
const ParserText kParserTexts[] = {
    {"unexpected end of data", QT_TRANSLATE_NOOP("Operator", "the file ends too early")},
    {"expected <", QT_TRANSLATE_NOOP("Operator", "expected <")},
    {"expected >", QT_TRANSLATE_NOOP("Operator", "expected >")},
    {"expected =", QT_TRANSLATE_NOOP("Operator", "expected =")},
    {"expected ;", QT_TRANSLATE_NOOP("Operator", "expected ;")},
    {"expected ?>", QT_TRANSLATE_NOOP("Operator", "expected ?>")},
    {"expected ' or \"", QT_TRANSLATE_NOOP("Operator", "expected ' or \"")},
    {"expected PI target", QT_TRANSLATE_NOOP("Operator", "a processing instruction without a name")},
    {"expected attribute name", QT_TRANSLATE_NOOP("Operator", "expected an attribute name")},
    {"expected element name", QT_TRANSLATE_NOOP("Operator", "expected an element name")},
    {"expected local part of attribute name", QT_TRANSLATE_NOOP("Operator", "an attribute name ends after its prefix")},
    {"expected local part of element name", QT_TRANSLATE_NOOP("Operator", "an element name ends after its prefix")},
    {"invalid closing tag name", QT_TRANSLATE_NOOP("Operator", "the closing tag does not match the element")},
    {"invalid numeric character entity", QT_TRANSLATE_NOOP("Operator", "invalid numeric character reference")},
    {"second colon in element name", QT_TRANSLATE_NOOP("Operator", "an element name with two colons")},
    {"No namespace definition found", QT_TRANSLATE_NOOP("Operator", "a prefix without a namespace declaration")},
    {"out of memory", QT_TRANSLATE_NOOP("Operator", "out of memory")},
};

// Line and column of a place the parser or the library points at; false
// when it points nowhere or outside the text (then neither is known).
bool lineAndColumn(const char *buffer, std::size_t size, const char *at, qint64 *line, qint64 *column)
{
    // A place equal to buffer + size is accepted, since an error at the end of the data points one
    // past the last byte.
    if (!buffer || !at || at < buffer || at > buffer + size)
        return false;
    *line = 1 + std::count(buffer, at, '\n');
    const char *lineStart = at;
    while (lineStart > buffer && lineStart[-1] != '\n')
        --lineStart;
    *column = 1 + (at - lineStart);
    return true;
}

QString quoted(const std::string &text) { return QString::fromStdString(text); }

// Casts are tried in order and the first match wins; any other library exception keeps the
// library's own English what().
QString libraryReason(const svgpp::exception_base &e)
{
    // Names SVG does not know, or not at their place, are passed over by
    // the walk's error policy; what is left is a value that cannot be used.
    if (const auto *a = dynamic_cast<const svgpp::required_attribute_not_found_error *>(&e))
        return QCoreApplication::translate("Operator", "the required attribute \"%1\" is missing").arg(quoted(a->name()));
    if (const auto *a = dynamic_cast<const svgpp::negative_value_error *>(&e))
        return QCoreApplication::translate("Operator", "the attribute \"%1\" is negative").arg(quoted(a->name()));
    if (const auto *a = dynamic_cast<const svgpp::invalid_value_error<char> *>(&e))
        return QCoreApplication::translate("Operator", "the value of \"%1\" cannot be read: \"%2\"").arg(quoted(a->name()), quoted(a->value()));
    return QString::fromUtf8(e.what());
}

} // namespace

QString describeElement(const char *buffer, std::size_t size, const char *name, int nameSize, const QString &id)
{
    QString text = QStringLiteral("<") + QString::fromUtf8(name, nameSize);
    // A null id means the element has no id attribute; an id that is present but empty still
    // prints id="".
    if (!id.isNull())
        text += QStringLiteral(" id=\"") + id + QStringLiteral("\"");
    text += QStringLiteral(">");
    qint64 line = 0, column = 0;
    // When the name lies outside the buffer, the bare tag is returned untranslated.
    if (!lineAndColumn(buffer, size, name, &line, &column))
        return text;
    return QCoreApplication::translate("Operator", "%1 at line %2").arg(text).arg(line);
}

QString xmlError(qint64 line, qint64 column, const QString &why)
{
    return QCoreApplication::translate("Operator", "XML error at line %1, column %2: %3").arg(line).arg(column).arg(why);
}

// A bare throw with no active exception calls std::terminate, so this must run inside a catch
// block. Exceptions of other types match neither handler and propagate unchanged.
void rethrowTranslated(const char *buffer, std::size_t size)
{
    try {
        throw;
    } catch (const rapidxml_ns::parse_error &e) {
        const auto *found = std::find_if(std::begin(kParserTexts), std::end(kParserTexts),
                                         [&e](const ParserText &t) { return std::strcmp(t.parser, e.what()) == 0; });
        const QString why = found != std::end(kParserTexts) ? translated(found->ours) : QString::fromUtf8(e.what());
        qint64 line = 0, column = 0;
        // Some errors come without a place (an undeclared prefix, memory).
        if (!lineAndColumn(buffer, size, e.where<char>(), &line, &column))
            throw std::runtime_error(
                QCoreApplication::translate("Operator", "XML error: %1").arg(why).toStdString());
        throw std::runtime_error(xmlError(line, column, why).toStdString());
    } catch (const svgpp::exception_base &e) {
        using ElementInfo = boost::error_info<svgpp::tag::error_info::xml_element, const rapidxml_ns::xml_node<> *>;
        const QString why = libraryReason(e);
        // get_error_info returns null when the exception carries no element, and the stored
        // pointer may itself be null; either case gives the reason alone.
        const rapidxml_ns::xml_node<> *const *element = boost::get_error_info<ElementInfo>(e);
        if (!element || !*element)
            throw std::runtime_error(why.toStdString());
        const rapidxml_ns::xml_node<> *node = *element;
        const auto *id = node->first_attribute("id");
        const QString where = describeElement(buffer, size, node->name(), int(node->name_size()),
                                              id ? QString::fromUtf8(id->value(), int(id->value_size())) : QString());
        throw std::runtime_error((where + QStringLiteral(": ") + why).toStdString());
    }
}

} // namespace svgload
