#pragma once
// What reading an SVG file will build, counted on the file's bytes before
// Qt's XML reader builds it. The reader expands a whole start tag or text
// run (every entity in it) and checks a start tag's attributes against
// each other before it hands either over, so what a file makes it build
// cannot be bounded by looking at what it hands over: an entity repeated
// in many attributes fills the memory first, and one element with many
// attributes costs their number squared. The meter reads the file as XML
// reads it (the same code units as the reader: UTF-8 and the encodings
// that write markup in ASCII, UTF-16, UTF-32), outside the DOCTYPE counts
// what every entity reference adds once expanded, and counts the
// attributes of every start tag (also of the tags an entity's text holds)
// and the namespace declarations in force; in the DOCTYPE, what parameter
// entities expand to, the attributes its lists declare and what their
// defaults expand to (the reader expands them as it reads the DOCTYPE, and
// again on every element that takes them). It knows nothing of SVG.
#include <QHash>
#include <QString>
#include <QXmlStreamEntityDeclarations>
#include <cstddef>

namespace svgload {

class XmlMeter {
public:
    // What the reader may expand one reference to, with everything it
    // refers to; the reader is set to it.
    static constexpr int kReaderExpansionLimit = 4096;

    XmlMeter(const char *data, std::size_t size);

    // Before the reader reads anything: no start tag in the file holds more
    // than maxAttributes attributes, nor are more namespace declarations in
    // force at once (the reader looks each prefix up among all of them);
    // in the DOCTYPE, the parameter entities and the attribute lists'
    // defaults expand to at most maxCharacters characters in all and the
    // lists declare at most maxAttributes attributes (the reader checks
    // every element against each). Throws std::runtime_error naming the
    // line where a bound is passed.
    void checkBeforeReading(int maxAttributes, qint64 maxCharacters);

    // Once the reader has read the XML declaration: the encoding it names,
    // read in the file's byte order, writes markup in the code units the
    // meter reads (else the reader would read other characters than were
    // counted). Throws otherwise.
    void checkDeclaredEncoding(const QString &encoding) const;

    // Once the reader has read the DOCTYPE, before anything after it: the
    // references in the file and the defaults its elements take expand to
    // at most maxCharacters characters in all, and no entity's text holds a
    // start tag with more than
    // maxAttributes attributes. Throws naming the line where the total
    // passes the bound, or of the reference to such an entity.
    void checkEntities(const QXmlStreamEntityDeclarations &entities, qint64 maxCharacters, int maxAttributes) const;

    // Bytes per code unit: 1, 2 or 4.
    int unitWidth() const { return m_width; }

private:
    const unsigned char *m_data;
    std::size_t m_size;
    int m_width = 1;
    bool m_bigEndian = false;
    std::size_t m_start = 0; // after a byte order mark
    // What the attribute lists' defaults add to each element, by its name.
    QHash<QString, qint64> m_defaults;
};

} // namespace svgload
