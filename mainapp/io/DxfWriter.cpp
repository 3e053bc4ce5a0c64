#include "io/DxfWriter.h"

#include <QSaveFile>
#include <charconv>
#include <exception>

namespace {

// Buffered text goes to the file in chunks of about this size (bytes).
constexpr std::size_t kFlushSize = 1 << 20;

// $INSUNITS (group 70) and $DIMALTF (group 40) per export unit index.
struct HeaderUnit {
    int insUnits;
    double dimAltF;
};
constexpr HeaderUnit kHeaderUnits[] = {
    {0, 1.0},   // Pixel: unitless
    {4, 0.1},   // Millimeter
    {5, 1.0},   // Centimeter
    {6, 100.0}, // Meter
    {1, 25.4},  // Inch
};

void appendInt(std::string &out, int value)
{
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

} // namespace

DxfWriter::DxfWriter() { m_buffer.reserve(kFlushSize + 4096); }

DxfWriter::~DxfWriter()
{
    if (m_closed)
        return;
    if (std::uncaught_exceptions() > m_uncaughtAtOpen)
        discard();
    else
        finish();
}

void DxfWriter::appendDouble(std::string &out, double value)
{
    // to_chars follows printf's %g in the "C" locale whatever the process
    // locale is (Qt sets LC_NUMERIC from the environment on Unix).
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 12);
    out.append(text, result.ptr);
}

void DxfWriter::group(int code, const char *text)
{
    appendInt(m_buffer, code);
    m_buffer += '\n';
    m_buffer += text;
    m_buffer += '\n';
}

void DxfWriter::group(int code, int value)
{
    appendInt(m_buffer, code);
    m_buffer += '\n';
    appendInt(m_buffer, value);
    m_buffer += '\n';
}

void DxfWriter::groupDouble(int code, double value)
{
    appendInt(m_buffer, code);
    m_buffer += '\n';
    appendDouble(m_buffer, value);
    m_buffer += '\n';
}

void DxfWriter::colourGroup(int colour)
{
    if (colour != -1)
        group(62, colour); // colour index
}

bool DxfWriter::open(const QString &path, int exportUnit)
{
    if (!m_closed)
        return !m_failed;
    m_closed = false;
    m_failed = false;
    m_error.clear();
    m_nextHandle = 100;
    m_buffer.clear();
    m_uncaughtAtOpen = std::uncaught_exceptions();

    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_failed = true;
        m_error = m_file->errorString();
    }
    writeHeader(exportUnit);
    return !m_failed;
}

void DxfWriter::writeHeader(int exportUnit)
{
    const HeaderUnit unit = exportUnit >= 0 && exportUnit < int(std::size(kHeaderUnits)) ? kHeaderUnits[exportUnit]
                                                                                         : kHeaderUnits[0];
    // HEADER
    group(0, "SECTION");
    group(2, "HEADER");
    group(9, "$ACADVER");
    group(1, "AC1014");
    group(9, "$INSBASE");
    groupDouble(10, 0.0);
    groupDouble(20, 0.0);
    groupDouble(30, 0.0);
    group(9, "$INSUNITS");
    group(70, unit.insUnits);
    group(9, "$DIMALTF");
    groupDouble(40, unit.dimAltF);
    group(9, "$HANDSEED");
    group(5, "FFFF");
    group(0, "ENDSEC");

    // TABLES
    group(0, "SECTION");
    group(2, "TABLES");

    group(0, "TABLE");
    group(2, "VPORT");
    group(5, 8); // handle
    group(100, "AcDbSymbolTable");
    group(0, "ENDTAB");

    group(0, "TABLE");
    group(2, "LTYPE");
    group(5, 5);
    group(100, "AcDbSymbolTable");
    group(0, "LTYPE");
    group(5, 14);
    group(100, "AcDbSymbolTableRecord");
    group(100, "AcDbLinetypeTableRecord");
    group(2, "BYBLOCK");
    group(70, 0); // flags
    group(0, "LTYPE");
    group(5, 15);
    group(100, "AcDbSymbolTableRecord");
    group(100, "AcDbLinetypeTableRecord");
    group(2, "BYLAYER");
    group(70, 0);
    group(0, "ENDTAB");

    group(0, "TABLE");
    group(2, "LAYER");
    group(5, 2);
    group(100, "AcDbSymbolTable");
    group(70, 2); // maximum number of entries
    group(0, "LAYER");
    group(5, 50);
    group(100, "AcDbSymbolTableRecord");
    group(100, "AcDbLayerTableRecord");
    group(2, 0); // layer name "0"
    group(70, 0);
    group(6, "CONTINUOUS"); // linetype name
    group(0, "ENDTAB");

    group(0, "TABLE");
    group(2, "STYLE");
    group(5, 3);
    group(100, "AcDbSymbolTable");
    group(70, 1);
    group(0, "STYLE");
    group(5, 11);
    group(100, "AcDbSymbolTableRecord");
    group(100, "AcDbTextStyleTableRecord");
    group(2, "STANDARD");
    group(70, 0);
    group(0, "ENDTAB");

    group(0, "TABLE");
    group(2, "VIEW");
    group(5, 6);
    group(100, "AcDbSymbolTable");
    group(70, 0);
    group(0, "ENDTAB");

    group(0, "TABLE");
    group(2, "UCS");
    group(5, 7);
    group(100, "AcDbSymbolTable");
    group(70, 0);
    group(0, "ENDTAB");

    group(0, "TABLE");
    group(2, "APPID");
    group(5, 9);
    group(100, "AcDbSymbolTable");
    group(70, 2);
    group(0, "APPID");
    group(5, 12);
    group(100, "AcDbSymbolTableRecord");
    group(100, "AcDbRegAppTableRecord");
    group(2, "ACAD");
    group(70, 0);
    group(0, "ENDTAB");

    group(0, "TABLE");
    group(2, "DIMSTYLE");
    group(5, "A");
    group(100, "AcDbSymbolTable");
    group(70, 1);
    group(0, "ENDTAB");

    group(0, "TABLE");
    group(2, "BLOCK_RECORD");
    group(5, 1);
    group(100, "AcDbSymbolTable");
    group(70, 1);
    group(0, "BLOCK_RECORD");
    group(5, "1F");
    group(100, "AcDbSymbolTableRecord");
    group(100, "AcDbBlockTableRecord");
    group(2, "*MODEL_SPACE");
    group(0, "BLOCK_RECORD");
    group(5, "1B");
    group(100, "AcDbSymbolTableRecord");
    group(100, "AcDbBlockTableRecord");
    group(2, "*PAPER_SPACE");
    group(0, "ENDTAB");

    group(0, "ENDSEC");

    // BLOCKS
    group(0, "SECTION");
    group(2, "BLOCKS");
    group(0, "BLOCK");
    group(5, 20);
    group(100, "AcDbEntity");
    group(100, "AcDbBlockBegin");
    group(2, "*MODEL_SPACE");
    group(0, "ENDBLK");
    group(5, 21);
    group(100, "AcDbEntity");
    group(100, "AcDbBlockEnd");
    group(0, "BLOCK");
    group(5, "1C");
    group(100, "AcDbEntity");
    group(100, "AcDbBlockBegin");
    group(2, "*PAPER_SPACE");
    group(0, "ENDBLK");
    group(5, "1D");
    group(100, "AcDbEntity");
    group(100, "AcDbBlockEnd");
    group(0, "ENDSEC");

    group(0, "SECTION");
    group(2, "ENTITIES");
}

void DxfWriter::writeLine(float x1, float y1, float x2, float y2, float thickness, int layer, int colour)
{
    group(0, "LINE");
    colourGroup(colour);
    group(100, "AcDbLine");
    group(8, layer);
    groupFloat(39, thickness);
    groupFloat(10, x1); // start point
    groupFloat(20, y1);
    groupFloat(30, 0.0f);
    groupFloat(11, x2); // end point
    groupFloat(21, y2);
    groupFloat(31, 0.0f);
    flushIfLarge();
}

void DxfWriter::writeCircle(float radius, float centreX, float centreY, float thickness, int layer, int colour)
{
    group(0, "CIRCLE");
    colourGroup(colour);
    group(100, "AcDbCircle");
    group(8, layer);
    groupFloat(39, thickness);
    groupFloat(10, centreX);
    groupFloat(20, centreY);
    groupDouble(30, 0.0);
    groupFloat(40, radius);
    flushIfLarge();
}

void DxfWriter::writeArc(float centreX, float centreY, float radius, float startAngle, float endAngle,
                         float thickness, int layer, int colour)
{
    group(0, "ARC");
    group(100, "AcDbEntity");
    group(8, layer);
    group(100, "AcDbCircle");
    colourGroup(colour);
    groupFloat(39, thickness);
    groupFloat(10, centreX);
    groupFloat(20, centreY);
    groupDouble(30, 0.0);
    groupFloat(40, radius);
    group(100, "AcDbArc");
    groupFloat(50, startAngle); // degrees, counter-clockwise to the end angle
    groupFloat(51, endAngle);
    flushIfLarge();
}

bool DxfWriter::writeLwPolyline(const std::vector<double> &xs, const std::vector<double> &ys, int layer, int colour,
                                bool closed)
{
    if (xs.empty() || xs.size() != ys.size())
        return false;
    group(0, "LWPOLYLINE");
    group(5, m_nextHandle++);
    group(100, "AcDbEntity");
    group(8, layer);
    group(100, "AcDbPolyline");
    group(90, int(xs.size())); // vertex count
    group(70, closed ? 1 : 0);
    group(43, 0); // constant width
    colourGroup(colour);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        groupDouble(10, xs[i]);
        groupDouble(20, ys[i]);
        flushIfLarge();
    }
    return true;
}

void DxfWriter::writeSpline(int flags, int degree, int knotCount, const std::vector<double> &knots,
                            int controlPointCount, const std::vector<double> &controlPoints, int fitPointCount,
                            int layer, int colour)
{
    group(0, "SPLINE");
    group(5, m_nextHandle++);
    group(100, "AcDbEntity");
    group(8, layer);
    // One colour group only: readers disagree about which of two counts.
    group(62, colour == -1 ? 7 : colour);
    group(100, "AcDbSpline");
    group(70, flags); // 1 closed
    group(71, degree);
    group(72, knotCount);
    group(73, controlPointCount);
    group(74, fitPointCount);
    groupDouble(42, 1e-07); // knot tolerance
    groupDouble(43, 1e-07); // control point tolerance
    groupDouble(44, 1e-10); // fit tolerance
    for (double knot : knots)
        groupDouble(40, knot);
    for (std::size_t i = 0; i + 1 < controlPoints.size(); i += 2) {
        groupDouble(10, controlPoints[i]);
        groupDouble(20, controlPoints[i + 1]);
        groupDouble(30, 0.0);
        flushIfLarge();
    }
}

bool DxfWriter::finish()
{
    if (m_closed)
        return false;
    group(0, "ENDSEC"); // ENTITIES
    group(0, "SECTION");
    group(2, "OBJECTS");
    group(0, "DICTIONARY");
    group(5, "C");
    group(100, "AcDbDictionary");
    group(3, "ACAD_GROUP");
    group(350, "D");
    group(3, "ACAD_MLINESTYLE");
    group(350, 17);
    group(0, "DICTIONARY");
    group(5, "D");
    group(100, "AcDbDictionary");
    group(0, "DICTIONARY");
    group(5, "1A");
    group(330, "C");
    group(100, "AcDbDictionary");
    group(0, "DICTIONARY");
    group(5, 17);
    group(100, "AcDbDictionary");
    group(0, "ENDSEC");
    m_buffer += "0\nEOF"; // the last line has no newline

    const bool flushed = flush();
    bool ok = flushed && !m_failed;
    if (ok && !m_file->commit()) {
        ok = false;
        m_error = m_file->errorString();
    } else if (!ok && m_file->isOpen()) {
        m_file->cancelWriting();
        m_file->commit(); // removes the temporary file
    }
    m_file.reset();
    m_failed = !ok;
    m_closed = true;
    return ok;
}

void DxfWriter::flushIfLarge()
{
    if (m_buffer.size() >= kFlushSize)
        flush();
}

bool DxfWriter::flush()
{
    if (m_failed || !m_file) {
        m_buffer.clear();
        return false;
    }
    const qint64 size = qint64(m_buffer.size());
    if (m_file->write(m_buffer.data(), size) != size) {
        m_failed = true;
        m_error = m_file->errorString();
    }
    m_buffer.clear();
    return !m_failed;
}

void DxfWriter::discard()
{
    if (m_file && m_file->isOpen()) {
        m_file->cancelWriting();
        m_file->commit(); // removes the temporary file
    }
    m_file.reset();
    m_buffer.clear();
    m_failed = true;
    m_closed = true;
}
