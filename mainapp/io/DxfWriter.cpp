#include "io/DxfWriter.h"
#include "drawing/SaveTarget.h"

#include <QSaveFile>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>

namespace {

// Text is formatted straight into chunks of this size (bytes).
constexpr std::size_t kChunkSize = 1024 * 1024;
// The fixed records' handles lie below this; entities count on from it.
constexpr unsigned kFirstEntityHandle = 0x100;
// The seed as small files have always had it.
constexpr unsigned kMinHandleSeed = 0xFFFF;
// Room that one numeric group (code, value, two newlines) can take.
constexpr std::size_t kGroupRoom = 64;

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

// Exact powers of ten (every one up to 1e22 is a double).
constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// "00" to "99", for writing two digits at a time.
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Six decimal digits of value (below 1e6), leading zeros included.
void sixDigits(char *out, std::uint32_t value)
{
    for (int i = 4; i >= 0; i -= 2) {
        const std::uint32_t pair = value % 100;
        value /= 100;
        out[i] = kDigitPairs[2 * pair];
        out[i + 1] = kDigitPairs[2 * pair + 1];
    }
}

// %.12g for the common case, several times faster than to_chars with a
// precision: |value| from 1e-4 to below 1e11 (fixed notation). The twelve
// digits come from value * 10^k rounded; that product is off by at most
// 1.2e-4 units, so it is used only when its fraction is not within 1e-3 of
// one half, where the rounding could go the other way. Null otherwise (the
// caller falls back to to_chars).
char *formatFixed12(char *out, double value)
{
    if (!std::isfinite(value))
        return nullptr;
    char *p = out;
    if (std::signbit(value))
        *p++ = '-';
    const double a = std::fabs(value);
    if (a == 0.0) {
        *p++ = '0';
        return p;
    }
    if (a < 1e-4 || a >= 1e11)
        return nullptr;

    // Decimal exponent e (10^e <= a < 10^(e+1)), first from a comparison
    // that may be one off at a power of ten, then made exact on the product.
    int e = -4;
    while (e < 10 && a >= kPow10[e + 5] * 1e-4)
        ++e;
    double scaled = 0.0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (e < -4 || e > 10)
            return nullptr;
        scaled = a * kPow10[11 - e];
        if (scaled >= 1e12)
            ++e;
        else if (scaled < 1e11)
            --e;
        else
            break;
    }
    if (scaled < 1e11 || scaled >= 1e12)
        return nullptr;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-3)
        return nullptr;
    std::uint64_t digits = std::uint64_t(whole) + (fraction > 0.5 ? 1 : 0);
    if (digits == 1000000000000ull) { // 9.99999999999996 rounds up to 10
        digits = 100000000000ull;
        if (++e > 10)
            return nullptr;
    }

    char d[12];
    sixDigits(d, std::uint32_t(digits / 1000000));
    sixDigits(d + 6, std::uint32_t(digits % 1000000));
    int last = 11; // trailing zeros go
    while (last > 0 && d[last] == '0')
        --last;
    if (e >= 0) {
        std::memcpy(p, d, std::size_t(e + 1));
        p += e + 1;
        if (last > e) {
            *p++ = '.';
            std::memcpy(p, d + e + 1, std::size_t(last - e));
            p += last - e;
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = -1; i > e; --i)
            *p++ = '0';
        std::memcpy(p, d, std::size_t(last + 1));
        p += last + 1;
    }
    return p;
}

char *formatInt(char *out, int value)
{
    return std::to_chars(out, out + 16, value).ptr;
}

char *formatDouble(char *out, double value)
{
    if (char *end = formatFixed12(out, value))
        return end;
    // to_chars follows printf's %g in the "C" locale whatever the process
    // locale is (Qt sets LC_NUMERIC from the environment on Unix).
    return std::to_chars(out, out + 32, value, std::chars_format::general, 12).ptr;
}

} // namespace

DxfWriter::DxfWriter() = default;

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
    char text[32];
    out.append(text, formatDouble(text, value));
}

char *DxfWriter::room(std::size_t size)
{
    if (m_chunks.empty() || m_used + size > m_chunks.back().size()) {
        if (!m_chunks.empty())
            m_chunks.back().resize(m_used);
        m_chunks.emplace_back(std::max(kChunkSize, size), '\0');
        m_used = 0;
    }
    return &m_chunks.back()[m_used];
}

void DxfWriter::raw(const char *text, std::size_t size)
{
    std::memcpy(room(size), text, size);
    m_used += size;
}

void DxfWriter::group(int code, const char *text)
{
    const std::size_t length = std::strlen(text);
    char *p = room(kGroupRoom + length);
    p = formatInt(p, code);
    *p++ = '\n';
    std::memcpy(p, text, length);
    p += length;
    *p++ = '\n';
    m_used = std::size_t(p - m_chunks.back().data());
}

void DxfWriter::group(int code, int value)
{
    char *p = room(kGroupRoom);
    p = formatInt(p, code);
    *p++ = '\n';
    p = formatInt(p, value);
    *p++ = '\n';
    m_used = std::size_t(p - m_chunks.back().data());
}

void DxfWriter::groupDouble(int code, double value)
{
    char *p = room(kGroupRoom);
    p = formatInt(p, code);
    *p++ = '\n';
    p = formatDouble(p, value);
    *p++ = '\n';
    m_used = std::size_t(p - m_chunks.back().data());
}

void DxfWriter::colourGroup(int colour)
{
    if (colour != -1)
        group(62, colour); // colour index
}

void DxfWriter::handleGroup(unsigned handle)
{
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text - 1, handle, 16).ptr;
    *end = '\0';
    for (char *c = text; c != end; ++c)
        *c = char(std::toupper(static_cast<unsigned char>(*c)));
    group(5, text);
}

bool DxfWriter::open(const QString &path, int exportUnit)
{
    if (!m_closed)
        return !m_failed;
    m_closed = false;
    m_failed = false;
    m_error.clear();
    m_nextHandle = kFirstEntityHandle;
    m_exportUnit = exportUnit;
    m_chunks.clear();
    m_used = 0;
    m_uncaughtAtOpen = std::uncaught_exceptions();

    m_file = std::make_unique<vx::TargetSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_failed = true;
        m_error = m_file->errorString();
    }
    // The header follows at finish(), once the last handle is known.
    group(0, "SECTION");
    group(2, "ENTITIES");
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
    // Above every handle in the file, so that a program editing it never
    // hands out one that exists.
    handleGroup(std::max(kMinHandleSeed, m_nextHandle));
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
}

void DxfWriter::writeLine(float x1, float y1, float x2, float y2, int layer, int colour)
{
    group(0, "LINE");
    colourGroup(colour);
    group(100, "AcDbLine");
    group(8, layer);
    groupFloat(10, x1); // start point
    groupFloat(20, y1);
    groupFloat(30, 0.0f);
    groupFloat(11, x2); // end point
    groupFloat(21, y2);
    groupFloat(31, 0.0f);
}

void DxfWriter::writeCircle(float radius, float centreX, float centreY, int layer, int colour)
{
    group(0, "CIRCLE");
    colourGroup(colour);
    group(100, "AcDbCircle");
    group(8, layer);
    groupFloat(10, centreX);
    groupFloat(20, centreY);
    groupDouble(30, 0.0);
    groupFloat(40, radius);
}

void DxfWriter::writeArc(float centreX, float centreY, float radius, float startAngle, float endAngle, int layer,
                         int colour)
{
    group(0, "ARC");
    group(100, "AcDbEntity");
    group(8, layer);
    group(100, "AcDbCircle");
    colourGroup(colour);
    groupFloat(10, centreX);
    groupFloat(20, centreY);
    groupDouble(30, 0.0);
    groupFloat(40, radius);
    group(100, "AcDbArc");
    groupFloat(50, startAngle); // degrees, counter-clockwise to the end angle
    groupFloat(51, endAngle);
}

bool DxfWriter::writeLwPolyline(const std::vector<double> &xs, const std::vector<double> &ys, int layer, int colour,
                                bool closed)
{
    if (xs.empty() || xs.size() != ys.size())
        return false;
    group(0, "LWPOLYLINE");
    handleGroup(m_nextHandle++);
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
    }
    return true;
}

void DxfWriter::writeSpline(int flags, int degree, int knotCount, const std::vector<double> &knots,
                            int controlPointCount, const std::vector<double> &controlPoints, int fitPointCount,
                            int layer, int colour)
{
    group(0, "SPLINE");
    handleGroup(m_nextHandle++);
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
    }
}

void DxfWriter::writeObjects()
{
    group(0, "ENDSEC"); // ENTITIES
    group(0, "SECTION");
    group(2, "OBJECTS");
    group(0, "DICTIONARY"); // the root dictionary, owned by nothing
    group(5, "C");
    group(330, "0");
    group(100, "AcDbDictionary");
    group(3, "ACAD_GROUP");
    group(350, "D");
    group(3, "ACAD_MLINESTYLE");
    group(350, 17);
    group(0, "DICTIONARY");
    group(5, "D");
    group(330, "C");
    group(100, "AcDbDictionary");
    group(0, "DICTIONARY");
    group(5, "1A");
    group(330, "C");
    group(100, "AcDbDictionary");
    group(0, "DICTIONARY");
    group(5, 17);
    group(330, "C");
    group(100, "AcDbDictionary");
    group(0, "ENDSEC");
    raw("0\nEOF", 5); // the last line has no newline
}

bool DxfWriter::finish()
{
    if (m_closed)
        return false;
    writeObjects();
    std::vector<std::string> body = std::move(m_chunks);
    body.back().resize(m_used);
    m_chunks.clear();
    m_used = 0;
    writeHeader(m_exportUnit);
    m_chunks.back().resize(m_used);
    for (std::string &chunk : body)
        m_chunks.push_back(std::move(chunk));
    body.clear();

    bool ok = writeChunks() && !m_failed;
    if (ok && !m_file->commit()) {
        ok = false;
        m_error = m_file->errorString();
    } else if (!ok && m_file->isOpen()) {
        m_file->cancelWriting();
        m_file->commit(); // removes the temporary file
    }
    m_file.reset();
    m_chunks.clear();
    m_used = 0;
    m_failed = !ok;
    m_closed = true;
    return ok;
}

bool DxfWriter::writeChunks()
{
    if (m_failed || !m_file)
        return false;
    for (const std::string &chunk : m_chunks) {
        if (chunk.empty())
            continue;
        if (m_file->write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size())) {
            m_failed = true;
            m_error = m_file->errorString();
            return false;
        }
    }
    return true;
}

void DxfWriter::discard()
{
    if (m_file && m_file->isOpen()) {
        m_file->cancelWriting();
        m_file->commit(); // removes the temporary file
    }
    m_file.reset();
    m_chunks.clear();
    m_used = 0;
    m_failed = true;
    m_closed = true;
}
