#pragma once
// The program's own reader of its INI settings files. Qt's reader decodes
// any serialised value ("@Variant(...)") as soon as a file is opened, and a
// damaged one (a list claiming a billion entries) ends the program inside
// Qt. This reader decodes only the kinds the program stores, each of a size
// known before anything is allocated, and it is the one code that both
// decides what is safe and decodes it: nothing else reads these files.
//
// Text it reads: the INI text Qt writes. A line ends at LF, CRLF or a lone
// CR; "[section]" lines, ";" comments, key=value entries. A value is plain
// text (quotes group, backslash escapes, unquoted commas make a list) or one
// of Qt's typed forms: @ByteArray(...), @String(...), @Invalid(),
// @Rect(x y w h), @Size(w h), @Point(x y) and @Variant(...) holding a
// fixed-size kind (numbers, char, date, time, date-time, point, size, rect,
// line, colour). An entry that is anything else (an open quote at the line
// end, a line continued with a backslash, an unknown escape, a serialised
// kind of another sort or of the wrong length, a rectangle or line whose
// corners do not fit an int) is refused and left out. A UTF-8 byte-order
// mark at the start is skipped, and the text's own bytes then read as UTF-8,
// as Qt reads them.
//
// The reader's cost is bounded by the file's size: every key is kept whole,
// its section's name included, so a long section name over many keys would
// cost more than the file by far. A file beyond the bounds is refused whole.

#include <QSettings>
#include <QString>
#include <QVector>

namespace vx {
// Settings files are a few kilobytes; anything larger is not one of ours.
constexpr qint64 kMaxSettingsFileBytes = 4 * 1024 * 1024;

// Why a file of `bytes` bytes whose keys, each with its section's name,
// have `keyChars` characters in all is not read; empty when it is. The
// program's files hold one or two key characters per byte. The writer
// refuses what the reader would.
QString settingsFileRefusal(qint64 bytes, qint64 keyChars);

// An entry the reader refused: its key and its bytes in the text, line end
// included, so that it can be cut out leaving every other entry as it was.
struct RefusedSetting {
    QString key;
    int start = 0;
    int end = 0;
};

struct SettingsText {
    QSettings::SettingsMap values; // keys as QSettings names them: "group/key"
    QVector<RefusedSetting> refused;
    // Why nothing of the text is read (too large, keys too long for its
    // size); then `values` and `refused` are empty.
    QString unreadable;
};

SettingsText readSettingsText(const QByteArray &text);
} // namespace vx
