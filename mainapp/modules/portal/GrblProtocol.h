#pragma once
// Grbl 1.1 text protocol without any port: the commands Velorix writes,
// number formatting for G-code words and the preparation of G-code file
// lines. Grbl reads no exponent notation, so numbers are always written in
// fixed notation.

#include <QByteArray>
#include <optional>

class QIODevice;

namespace grbl {

constexpr char kStatusQuery = '?';
constexpr char kFeedHold = '!';
constexpr char kCycleStart = '~';
constexpr char kSoftReset = 0x18;

// Fixed notation, at most four decimals (0.1 µm), trailing zeros and a
// trailing point dropped, no "-0": 12.5 -> "12.5", 1e6 -> "1000000".
QByteArray formatNumber(double value);

// A G-code file line as it is sent: cut at the first ';' outside a
// parenthesised comment (nothing left: no line at all; inside "( )" a ';'
// is comment text, as Grbl reads it), white space trimmed at both ends,
// inner spaces removed (tabs stay), ASCII letters upper-cased. A line of
// only white space before a comment becomes an empty line (sent as a bare
// newline).
std::optional<QByteArray> prepareGCodeLine(const QByteArray &line);

// Reads the lines of a G-code file one at a time, at flat memory: CR, LF and
// CR LF each end a line (files from old editors and some CAM programs end
// their lines with CR alone). The device stays open and owned by the caller.
class LineReader {
public:
    explicit LineReader(QIODevice *device, int chunkBytes = 65536);
    // The next line without its ending; false at the end of the input.
    bool next(QByteArray *line);
    // Whether reading failed (as opposed to reaching the end).
    bool failed() const { return m_failed; }

private:
    bool fill();

    QIODevice *m_device;
    int m_chunkBytes;
    QByteArray m_buffer;
    int m_pos = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

// Answers and messages of a command exchange.
bool isOk(const QByteArray &line);
bool isError(const QByteArray &line);
// The welcome line after a reset ("Grbl 1.1h ['$' for help]") or the $I version line.
bool isGrblIdentification(const QByteArray &line);
// The welcome line alone: Grbl has just been reset.
bool isWelcome(const QByteArray &line);

// How long a prepared line keeps Grbl busy without motion and without an
// answer: the dwell of "G4 P<seconds>", in milliseconds; 0 for other lines.
int dwellMs(const QByteArray &line);

} // namespace grbl
