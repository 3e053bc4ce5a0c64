#pragma once
// One ASCII DXF file in the R14 dialect (AC1014): open() writes the header,
// tables and blocks and starts ENTITIES, the entity calls add LINE, CIRCLE,
// ARC, LWPOLYLINE and SPLINE, finish() writes OBJECTS and "EOF". Owns the
// file: it is written to a temporary file beside the target and renamed
// over it only by a successful finish(), so a failed or abandoned write
// never leaves a truncated file under the chosen name. Numbers are formatted
// without the C locale (%.12g semantics). Knows nothing of vector elements.
//
// Handles are hexadecimal, as DXF reads them. The entities are kept in
// memory until finish(), which writes the header first, so that $HANDSEED
// can lie above the last handle that the file hands out.

#include <QString>
#include <memory>
#include <string>
#include <vector>

class QSaveFile;

class DxfWriter {
public:
    DxfWriter();
    // Finishes an open file; while an exception unwinds, discards it instead.
    ~DxfWriter();
    DxfWriter(const DxfWriter &) = delete;
    DxfWriter &operator=(const DxfWriter &) = delete;

    // Opens path and writes everything up to the start of ENTITIES, with the
    // header units of the export unit index (0 Pixel, 1 mm, 2 cm, 3 m,
    // 4 inch). Nothing when already open. False when the file cannot be
    // opened; the writer is open all the same and discards what it is given.
    bool open(const QString &path, int exportUnit);

    // A colour of -1 writes no colour group (62).
    // No thickness (group 39): DXF reads it as an extrusion, which turns a
    // flat contour into a wall; a pen width is not part of the geometry.
    void writeLine(float x1, float y1, float x2, float y2, int layer, int colour);
    void writeCircle(float radius, float centreX, float centreY, int layer, int colour);
    void writeArc(float centreX, float centreY, float radius, float startAngle, float endAngle, int layer,
                  int colour);
    // False, and nothing written (no handle taken), when the lists are empty
    // or differ in length.
    bool writeLwPolyline(const std::vector<double> &xs, const std::vector<double> &ys, int layer, int colour,
                         bool closed);
    // controlPoints alternate x and y; the counts are written as passed.
    void writeSpline(int flags, int degree, int knotCount, const std::vector<double> &knots, int controlPointCount,
                     const std::vector<double> &controlPoints, int fitPointCount, int layer, int colour);

    // Writes the end of the file and puts it in place. True when the whole
    // file reached the disk; nothing (and false) when it was not open.
    bool finish();

    bool isOpen() const { return !m_closed; }
    // Why the last open or finish failed.
    QString errorString() const { return m_error; }

    // The text of a double as %.12g in the C locale: 0, 25.4, 1e-07, -0.
    static void appendDouble(std::string &out, double value);

private:
    void group(int code, const char *text);
    void group(int code, int value);
    void groupDouble(int code, double value);
    // Floats are widened, so the file shows the float's own precision.
    void groupFloat(int code, float value) { groupDouble(code, static_cast<double>(value)); }
    void colourGroup(int colour);
    void handleGroup(unsigned handle);
    // Space for size more bytes at the end of the current chunk (starting a
    // new chunk when needed); the caller advances m_used.
    char *room(std::size_t size);
    void raw(const char *text, std::size_t size);
    void writeHeader(int exportUnit);
    void writeObjects();
    bool writeChunks();
    void discard();

    std::unique_ptr<QSaveFile> m_file;
    // Text not yet in the file; the last chunk holds m_used bytes, the
    // others are full.
    std::vector<std::string> m_chunks;
    std::size_t m_used = 0;
    bool m_closed = true;
    bool m_failed = false;
    int m_exportUnit = 0;
    unsigned m_nextHandle = 0x100;
    int m_uncaughtAtOpen = 0;
    QString m_error;
};
