#pragma once
// The SVG file as XML, read once for both ways of loading it: decoded
// (UTF-8, UTF-16 and the encodings Qt's XML reader knows), internal DOCTYPE
// entities expanded in attributes and content (never an external entity),
// namespaces resolved. The loading context then walks the text written back
// from it (UTF-8, no DOCTYPE), in which every element keeps its name as
// written, its attributes and the line its start tag has in the file, so a
// shape is named where the user finds it. The CSS cascade (SvgStyleSheets)
// works on the document between reading and writing.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstddef>

namespace svgload {

extern const char kSvgNamespace[];

struct XmlAttribute {
    QString name; // as written, with its prefix
    QString value;
};

struct XmlNamespaceDeclaration {
    QString prefix; // empty: the default namespace
    QString uri;
};

struct XmlElement {
    QString name; // as written, with its prefix
    QString localName;
    QString namespaceUri;
    QVector<XmlNamespaceDeclaration> namespaceDeclarations;
    QVector<XmlAttribute> attributes;
    // The element's own character data; white space alone is dropped.
    QString text;
    int parent = -1;
    int previousSibling = -1; // the element before it in its parent
    int line = 1;             // of its start tag in the file

    // The attribute's value, or a null text when it has none.
    QString attribute(const QString &attributeName) const;
    // Sets an attribute without prefix, or adds it.
    void setAttribute(const QString &attributeName, const QString &value);
    bool inSvgNamespace() const { return namespaceUri == QLatin1String(kSvgNamespace); }
};

// The elements in document order: the root first, each before its children.
struct XmlDocument {
    QVector<XmlElement> elements;
};

// What a file may hold once read: how deep its elements nest, how many
// characters its text may hold, how many its entities may add (counted
// before the reader expands them: SvgXmlMeter), and how many attributes one
// element may have. Past any of them the read throws std::runtime_error
// naming the line, as it does for XML that is not well formed (with its
// line and column) and for a file whose root is no svg element in the SVG
// namespace.
struct XmlLimits {
    int maxDepth = 1000;
    qint64 maxCharacters = 64 * 1024 * 1024;
    qint64 maxEntityCharacters = 1024 * 1024;
    int maxAttributes = 256;
};
XmlDocument readXml(const char *data, std::size_t size, const XmlLimits &limits);

// The document as UTF-8 text for the SVG library's parser, each start tag
// on the line it has in the file.
QByteArray writeXml(const XmlDocument &document);

} // namespace svgload
