/*
 * Reads a picture's width and height from the first bytes of its file without decoding it, by
 * trying one small parser per format in a fixed order until one returns a size. The parsers read
 * through Bytes, which bounds-checks offsets with has() before they are read. They pass raw
 * numbers to sized(), which refuses zero and clamps to int. pictureLimitMegapixels reads the
 * stored limit, and pictureSizeRefusal compares a size with it and builds the message shown when
 * the picture is larger.
 */
#include "drawing/PictureHeader.h"

#include <QCoreApplication>
#include <QSettings>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "drawing/LocaleNumber.h"
#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"

namespace vx {

namespace {

using Size = std::optional<cv::Size>;

class Bytes {
public:
    Bytes(const char *data, std::size_t size) : m_data(reinterpret_cast<const unsigned char *>(data)), m_size(size) {}

    std::size_t size() const { return m_size; }
    // Testing count <= m_size - at after at <= m_size never computes at + count, so a huge count
    // cannot wrap around and pass.
    bool has(std::size_t at, std::size_t count) const { return at <= m_size && count <= m_size - at; }
    bool startsWith(const char *magic, std::size_t at = 0) const
    {
        // strlen stops at the first zero byte, so a magic containing one cannot be tested here;
        // jpeg2000 compares its signature byte by byte instead.
        const std::size_t n = std::strlen(magic);
        return has(at, n) && std::memcmp(m_data + at, magic, n) == 0;
    }
    unsigned char at(std::size_t i) const { return m_data[i]; }
    // For example, the bytes 0x01 0x02 read as 0x0102 with be16 and as 0x0201 with le16.
    std::uint32_t be16(std::size_t i) const { return std::uint32_t(m_data[i]) << 8 | m_data[i + 1]; }
    std::uint32_t le16(std::size_t i) const { return std::uint32_t(m_data[i + 1]) << 8 | m_data[i]; }
    std::uint32_t be32(std::size_t i) const { return be16(i) << 16 | be16(i + 2); }
    std::uint32_t le32(std::size_t i) const { return le16(i + 2) << 16 | le16(i); }

private:
    const unsigned char *m_data;
    std::size_t m_size;
};

// Sizes are reported up to int's range; anything larger is still far above
// any limit, so it is clamped rather than dropped.
Size sized(std::uint64_t width, std::uint64_t height)
{
    // A nullopt here makes pictureSizeFromHeader go on to the next format.
    if (width == 0 || height == 0)
        return std::nullopt;
    // For example, a declared width of 5000000000 becomes 2147483647.
    const auto clampInt = [](std::uint64_t v) { return int(std::min<std::uint64_t>(v, 0x7fffffff)); };
    return cv::Size(clampInt(width), clampInt(height));
}

Size png(const Bytes &b)
{
    if (!b.startsWith("\x89PNG\r\n\x1a\n") || !b.startsWith("IHDR", 12) || !b.has(16, 8))
        return std::nullopt;
    // Width and height are read as big-endian 32-bit values at 16 and 20.
    return sized(b.be32(16), b.be32(20));
}

Size jpeg(const Bytes &b)
{
    if (!b.has(0, 3) || b.at(0) != 0xFF || b.at(1) != 0xD8)
        return std::nullopt;
    std::size_t i = 2;
    // Walks the segments after the start marker. Each segment begins with 0xFF and a marker byte;
    // markers without a length are stepped over, and the rest are skipped by their 16-bit length,
    // which includes its own two bytes.
    while (b.has(i, 2)) {
        if (b.at(i) != 0xFF)
            return std::nullopt;
        // Extra 0xFF bytes are skipped, leaving i on the last 0xFF, just before the marker byte.
        while (b.has(i, 2) && b.at(i + 1) == 0xFF) // fill bytes
            ++i;
        if (!b.has(i, 2))
            break;
        const unsigned marker = b.at(i + 1);
        i += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // no length
        if (marker == 0xD9 || marker == 0xDA || !b.has(i, 2))
            return std::nullopt; // image data before any frame header
        const std::size_t length = b.be16(i);
        // Markers 0xC0 to 0xCF, except 0xC4, 0xC8 and 0xCC, are read as frame headers.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || !b.has(i, 7))
                return std::nullopt;
            // The height is read at i+3 and the width at i+5; sized takes the width first.
            return sized(b.be16(i + 5), b.be16(i + 3)); // height 0 (set later by DNL) gives nullopt
        }
        // A length under 2 cannot even cover its own two bytes and is refused.
        if (length < 2)
            return std::nullopt;
        i += length;
    }
    return std::nullopt;
}

Size bmp(const Bytes &b)
{
    if (!b.startsWith("BM") || !b.has(14, 4))
        return std::nullopt;
    const std::uint32_t header = b.le32(14);
    // A 12-byte header holds 16-bit width and height at 18 and 20; headers of 40 bytes or more
    // hold signed 32-bit ones at 18 and 22.
    if (header == 12 && b.has(18, 4))
        return sized(b.le16(18), b.le16(20));
    if (header < 40 || !b.has(18, 8))
        return std::nullopt;
    const auto width = static_cast<std::int32_t>(b.le32(18));
    const auto height = static_cast<std::int32_t>(b.le32(22));
    // A negative height is taken by its magnitude, so -600 gives 600. A zero height, INT32_MIN and
    // a width that is not positive are refused.
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return std::nullopt;
    return sized(std::uint64_t(width), std::uint64_t(height < 0 ? -std::int64_t(height) : height));
}

Size tiff(const Bytes &b)
{
    if (!b.has(0, 8))
        return std::nullopt;
    const bool isLittle = b.at(0) == 'I' && b.at(1) == 'I' && b.at(2) == 42 && b.at(3) == 0;
    const bool isBig = b.at(0) == 'M' && b.at(1) == 'M' && b.at(2) == 0 && b.at(3) == 42;
    if (!isLittle && !isBig)
        return std::nullopt;
    const auto u16 = [&](std::size_t i) { return isLittle ? b.le16(i) : b.be16(i); };
    const auto u32 = [&](std::size_t i) { return isLittle ? b.le32(i) : b.be32(i); };
    // The 32-bit offset of the first entry directory, read in the file's byte order; only that
    // directory is searched.
    const std::size_t ifd = u32(4);
    if (!b.has(ifd, 2))
        return std::nullopt;
    const std::size_t entries = u16(ifd);
    std::uint64_t width = 0, height = 0;
    // Entries are 12 bytes each, after a 2-byte count. An entry that runs past the data ends the
    // search with nullopt, even if width and height were already found.
    for (std::size_t k = 0; k < entries; ++k) {
        const std::size_t e = ifd + 2 + 12 * k;
        if (!b.has(e, 12))
            return std::nullopt;
        const std::uint32_t tag = u16(e);
        const std::uint32_t type = u16(e + 2);
        std::uint64_t value = 0;
        // Type 3 values are read as 16 bits and type 4 values as 32 bits, both at offset 8 of the
        // entry; entries of any other type are skipped.
        if (type == 3)
            value = u16(e + 8);
        else if (type == 4)
            value = u32(e + 8);
        else
            continue;
        if (tag == 256)
            width = value;
        else if (tag == 257)
            height = value;
    }
    // A missing tag leaves its value at 0, which sized turns into nullopt.
    return sized(width, height);
}

Size webp(const Bytes &b)
{
    if (!b.startsWith("RIFF") || !b.startsWith("WEBP", 8) || !b.has(12, 4))
        return std::nullopt;
    if (b.startsWith("VP8 ", 12) && b.has(20, 10) && b.at(23) == 0x9D && b.at(24) == 0x01 && b.at(25) == 0x2A)
        return sized(b.le16(26) & 0x3FFF, b.le16(28) & 0x3FFF);
    if (b.startsWith("VP8L", 12) && b.has(20, 5) && b.at(20) == 0x2F) {
        const std::uint32_t bits = b.le32(21);
        // The low 14 bits hold width minus one and the next 14 bits height minus one: for example
        // 99 and 49 give 100 x 50.
        return sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (b.startsWith("VP8X", 12) && b.has(24, 6)) {
        // Width and height are 24-bit little-endian values, each stored minus one.
        const std::uint32_t w = b.at(24) | b.at(25) << 8 | b.at(26) << 16;
        const std::uint32_t h = b.at(27) | b.at(28) << 8 | b.at(29) << 16;
        return sized(std::uint64_t(w) + 1, std::uint64_t(h) + 1);
    }
    return std::nullopt;
}

Size jpeg2000(const Bytes &b)
{
    // Bare codestream: the SIZ segment follows the start marker.
    if (b.has(0, 4) && b.at(0) == 0xFF && b.at(1) == 0x4F && b.at(2) == 0xFF && b.at(3) == 0x51) {
        if (!b.has(8, 16))
            return std::nullopt;
        // Width is xs minus xo and height is ys minus yo: for example xs 1024 with xo 24 gives a
        // width of 1000.
        const std::uint64_t xs = b.be32(8), ys = b.be32(12), xo = b.be32(16), yo = b.be32(20);
        // An offset at or past the size would wrap the unsigned subtraction, so it is refused.
        if (xo >= xs || yo >= ys)
            return std::nullopt;
        return sized(xs - xo, ys - yo);
    }
    static const char signature[] = "\x00\x00\x00\x0CjP  \r\n\x87\n";
    if (!b.has(0, 12))
        return std::nullopt;
    for (std::size_t k = 0; k < 12; ++k)
        if (b.at(k) != static_cast<unsigned char>(signature[k]))
            return std::nullopt;
    // Boxes at the top level; the header box holds the image header box.
    std::size_t i = 12;
    std::size_t end = b.size();
    while (b.has(i, 8) && i + 8 <= end) {
        std::uint64_t length = b.be32(i);
        std::size_t headerLength = 8;
        // A length of 1 means a 64-bit length follows the box type, and 0 means the box runs to
        // the current end.
        if (length == 1) {
            if (!b.has(i, 16))
                return std::nullopt;
            length = std::uint64_t(b.be32(i + 8)) << 32 | b.be32(i + 12);
            headerLength = 16;
        } else if (length == 0) {
            length = end - i;
        }
        // A box shorter than its own header, or longer than what remains, is refused.
        if (length < headerLength || length > end - i)
            return std::nullopt;
        // The header box is entered rather than skipped: its end becomes the search limit and i
        // moves to its first child box.
        if (b.startsWith("jp2h", i + 4)) {
            end = i + std::size_t(length);
            i += headerLength;
            continue;
        }
        if (b.startsWith("ihdr", i + 4)) {
            if (!b.has(i + headerLength, 8))
                return std::nullopt;
            // The height is read first, then the width 4 bytes later.
            return sized(b.be32(i + headerLength + 4), b.be32(i + headerLength));
        }
        i += std::size_t(length);
    }
    return std::nullopt;
}

// Whitespace-separated decimal fields after a magic word, '#' comments
// allowed between them (netpbm's rule).
bool readFields(const Bytes &b, std::size_t i, int count, std::uint64_t *out)
{
    for (int f = 0; f < count; ++f) {
        for (;;) {
            while (b.has(i, 1) && std::isspace(b.at(i)))
                ++i;
            // A comment runs to the end of its line; the loop then goes back to skip whitespace
            // and any further comments.
            if (b.has(i, 1) && b.at(i) == '#') {
                while (b.has(i, 1) && b.at(i) != '\n' && b.at(i) != '\r')
                    ++i;
                continue;
            }
            break;
        }
        if (!b.has(i, 1) || !std::isdigit(b.at(i)))
            return false;
        std::uint64_t v = 0;
        while (b.has(i, 1) && std::isdigit(b.at(i))) {
            // Capped at 2^40 so a long run of digits cannot overflow; sized later clamps the
            // result to int's range.
            v = std::min<std::uint64_t>(v * 10 + (b.at(i) - '0'), std::uint64_t(1) << 40);
            ++i;
        }
        out[f] = v;
    }
    return true;
}

Size netpbm(const Bytes &b)
{
    if (!b.has(0, 3) || b.at(0) != 'P')
        return std::nullopt;
    const unsigned char kind = b.at(1);
    std::uint64_t fields[2] = {0, 0};
    if ((kind >= '1' && kind <= '6') || kind == 'F' || kind == 'f') {
        // At least one whitespace byte must follow the two-byte magic; the width comes first, then
        // the height.
        if (!std::isspace(b.at(2)) || !readFields(b, 2, 2, fields))
            return std::nullopt;
        return sized(fields[0], fields[1]);
    }
    if (kind == '7') { // PAM: "WIDTH n" and "HEIGHT n" lines before ENDHDR
        std::uint64_t width = 0, height = 0;
        std::size_t i = 2;
        while (b.has(i, 1)) {
            while (b.has(i, 1) && std::isspace(b.at(i)))
                ++i;
            if (b.startsWith("ENDHDR", i))
                return sized(width, height);
            if (b.startsWith("WIDTH", i) && readFields(b, i + 5, 1, fields))
                width = fields[0];
            else if (b.startsWith("HEIGHT", i) && readFields(b, i + 6, 1, fields))
                height = fields[0];
            // Each line, recognised or not, is skipped to its newline, so a line such as "DEPTH 3"
            // is passed over. With no ENDHDR the result is nullopt.
            while (b.has(i, 1) && b.at(i) != '\n')
                ++i;
        }
    }
    return std::nullopt;
}

Size sunRaster(const Bytes &b)
{
    if (!b.has(0, 12) || b.be32(0) != 0x59A66A95u)
        return std::nullopt;
    return sized(b.be32(4), b.be32(8));
}

Size radiance(const Bytes &b)
{
    if (!b.startsWith("#?"))
        return std::nullopt;
    // Header lines up to an empty line, then "-Y rows +X columns" (any signs,
    // either order).
    std::size_t i = 0;
    bool blank = false;
    // Lines are read until an empty one; blank is true when a line begins with its own newline.
    while (b.has(i, 1) && !blank) {
        const std::size_t start = i;
        while (b.has(i, 1) && b.at(i) != '\n')
            ++i;
        blank = i == start;
        ++i;
    }
    if (!blank || !b.has(i, 6))
        return std::nullopt;
    std::uint64_t first = 0, second = 0;
    const auto axis = [&](std::size_t at) { return b.has(at, 2) && (b.at(at) == '-' || b.at(at) == '+') ? b.at(at + 1) : 0; };
    // For example, "-Y 480 +X 640" gives a1 'Y', first 480 and second 640, and is returned as 640
    // x 480.
    const unsigned char a1 = axis(i);
    if (a1 != 'X' && a1 != 'Y')
        return std::nullopt;
    std::uint64_t field = 0;
    if (!readFields(b, i + 2, 1, &field))
        return std::nullopt;
    first = field;
    // Moves j past the first number and the spaces after it, to the second axis sign.
    std::size_t j = i + 2;
    while (b.has(j, 1) && std::isspace(b.at(j)))
        ++j;
    while (b.has(j, 1) && std::isdigit(b.at(j)))
        ++j;
    while (b.has(j, 1) && b.at(j) == ' ')
        ++j;
    const unsigned char a2 = axis(j);
    // Both axes must be X or Y and must differ.
    if ((a2 != 'X' && a2 != 'Y') || a2 == a1 || !readFields(b, j + 2, 1, &field))
        return std::nullopt;
    second = field;
    return a1 == 'Y' ? sized(second, first) : sized(first, second);
}

} // namespace

std::optional<cv::Size> pictureSizeFromHeader(const char *data, std::size_t size)
{
    // A null pointer or zero size is refused before any reader runs.
    if (!data || size == 0)
        return std::nullopt;
    const Bytes b(data, size);
    // The first reader that returns a size wins, so the order decides which format is assumed for
    // bytes that more than one reader would accept.
    for (Size (*reader)(const Bytes &) : {png, jpeg, bmp, tiff, webp, jpeg2000, netpbm, sunRaster, radiance})
        if (const Size found = reader(b))
            return found;
    return std::nullopt;
}

int pictureLimitMegapixels()
{
    vx::ProgramSettings settings(kOrganisation, kApplication);
    return storedLimit(settings, QStringLiteral("maxPictureMegapixels"), kDefaultPictureLimitMegapixels,
                       kPictureLimitCeilingMegapixels);
}

QString pictureSizeRefusal(const cv::Size &size, int limitMegapixels)
{
    // Computed in double, so width times height cannot overflow int. For example, 20000 x 15000 is
    // 300 megapixels, which is above the default of 250. A size exactly at the limit is allowed.
    const double megapixels = double(size.width) * double(size.height) / 1e6;
    if (megapixels <= double(limitMegapixels))
        return QString();
    // This is a free function with no tr(), so the text is translated under the explicit context
    // "vx::PictureHeader".
    return QCoreApplication::translate("vx::PictureHeader",
                                       "The picture is %1 x %2 pixels (%3 megapixels); pictures above %4 megapixels "
                                       "are not opened.")
        .arg(size.width)
        .arg(size.height)
        .arg(vx::localNumber(megapixels, 'f', 1))
        .arg(limitMegapixels);
}

} // namespace vx
