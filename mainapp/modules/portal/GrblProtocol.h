#pragma once
// Grbl 1.1 text protocol without any port: the commands Velorix writes,
// number formatting for G-code words and the preparation of G-code file
// lines. Grbl reads no exponent notation, so numbers are always written in
// fixed notation.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <optional>

class QIODevice;

namespace grbl {

constexpr char kStatusQuery = '?';
constexpr char kFeedHold = '!';
constexpr char kCycleStart = '~';
constexpr char kSoftReset = 0x18;
// The safety door, as its switch opens it: honoured in every state but
// alarm and check mode, also where Grbl drops a feed hold.
constexpr char kSafetyDoor = char(0x84);

// Fixed notation, at most four decimals (0.1 µm), trailing zeros and a
// trailing point dropped, no "-0": 12.5 -> "12.5", 1e6 -> "1000000".
QByteArray formatNumber(double value);

// A G-code file line as it is sent: its comments left out (a "( )"
// comment, one left open runs to the line's end, and everything from a ';'
// outside parentheses on; inside "( )" a ';' is comment text, as Grbl reads
// it), white space trimmed at both ends, inner blanks (spaces and tabs,
// which Grbl throws away) removed, ASCII letters upper-cased. Grbl throws comments away itself, but takes
// the bytes of commandByteAt out of them as commands. A line left empty
// (blank, white space, comments only) is no line at all.
std::optional<QByteArray> prepareGCodeLine(const QByteArray &line);

// Bytes Grbl takes out of the stream wherever they stand and acts on at
// once: '?', '!', '~', 0x18 and 0x80 to 0xFF. Never part of a line sent.
bool isRealtimeByte(char c);
// A byte no line written to Grbl may hold: a real-time byte or a control
// character other than tab.
bool isCommandByte(char c);
// Where the first command byte of a G-code file line stands outside its
// comments; -1 when there is none.
int commandByteAt(const QByteArray &line);
// Where the first command byte of text stands, comments or not (a line the
// program writes itself); -1 when there is none.
int commandByteIn(const QByteArray &text);
// The character that starts at text[at] as the user is shown it: the
// character itself where it is printable and no blank (a whole UTF-8
// sequence), U+XXXX for another character (a no-break space looks like an
// allowed blank), and 0xXX for a byte that starts no UTF-8 character.
QString describeCharacterAt(const QByteArray &text, int at);

// Grbl keeps at most this many characters of a line (its line buffer less
// the terminating zero): those outside comments, neither blank nor '/'
// (block delete, ignored). A line with more is refused (error:11).
constexpr int kMaxLineCharacters = 79;
// Grbl's serial receive buffer: a line sent (its newline included) must fit
// it whole, or bytes that arrive while Grbl is busy are lost.
constexpr int kReceiveBufferBytes = 128;

// What a whole G-code file holds, read at flat memory in time linear in its
// size (a UTF-8 byte-order mark at its start is skipped).
struct FileCheck {
    enum class Verdict {
        Runs,         // it has lines to send and none that Grbl would refuse as below
        NothingToSend,
        CommandByte,  // in line `line`, the character `character`
        LineTooLong,  // line `line` keeps `characters` characters, more than Grbl reads
        LineTooLarge, // line `line` goes out as `bytes` bytes, more than Grbl's receive buffer
        Unreadable,
        Cancelled
    };
    Verdict verdict = Verdict::Unreadable;
    int line = 0;
    QString character;
    int characters = 0;
    int bytes = 0; // of the line as sent, its newline included
};
// Ends early, Cancelled, once *cancel is set.
FileCheck checkGCodeFile(QIODevice *device, int chunkBytes = 65536, const std::atomic<bool> *cancel = nullptr);

// Reads the lines of a G-code file one at a time, at flat memory: CR, LF and
// CR LF each end a line (files from old editors and some CAM programs end
// their lines with CR alone); a UTF-8 byte-order mark at the start, which
// editors write, is no part of the first line. The device stays open and
// owned by the caller.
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
    bool m_started = false;
    // Bytes after m_pos already known to hold no line ending: a long line
    // read in many chunks is scanned once.
    int m_scanned = 0;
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
