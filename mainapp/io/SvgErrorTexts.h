#pragma once
// The reasons a load fails, in the user's language. The XML parser and the
// SVG library explain themselves in English; their failures are turned into
// our own texts, with the place in the file where one is known.
#include <QString>
#include <cstddef>

namespace svgload {

// Called inside a catch block: throws the exception being handled again,
// as std::runtime_error with the reason translated when it came from the
// XML parser or the SVG library; anything else goes on unchanged. buffer:
// the text being parsed (size bytes), to find the line of the failure; a
// place outside it, or none, gives the reason alone.
[[noreturn]] void rethrowTranslated(const char *buffer, std::size_t size);

// "<name id="..."> at line n" for an element of the parsed buffer of size
// bytes; without the line when the name does not lie in it.
QString describeElement(const char *buffer, std::size_t size, const char *name, int nameSize, const QString &id);

// "XML error at line l, column c: why" (why already in the user's language).
QString xmlError(qint64 line, qint64 column, const QString &why);

} // namespace svgload
