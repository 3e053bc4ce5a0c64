/*
 * readPicture opens a regular file, looks at its first eight bytes and hands the rewound FILE to
 * one of three decoders: PNG, JPEG or binary netpbm. Each decoder signals failure with an empty
 * Picture and a reason, and readPicture puts the path in front of that reason. Every decoder
 * checks the pixel count against maxPixels from the header alone, before it allocates. A PNG first
 * goes through a plain row-by-row reader and falls back to libpng's simplified reader, which reads
 * from the file start again. libpng and libjpeg report fatal errors through callbacks that copy
 * the message and longjmp back to a setjmp point in the reader that installed them.
 */
#include "PictureReader.h"

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <png.h>
#include <string>
#include <sys/stat.h>

namespace itv {
namespace {

// Checked from the header, before the picture is allocated: a small file
// can declare billions of pixels.
bool tooLarge(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels, std::string &error)
{
    // Both factors are below 2^32, so the 64-bit product is exact; a count equal to the limit
    // still passes.
    if (width * height <= maxPixels)
        return false;
    // The limit is printed in whole megapixels, rounded down: the default 250000000 prints as 250.
    error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, above the limit of " + std::to_string(maxPixels / 1000000) + " megapixels";
    return true;
}


// Closes the file on every return path of readPicture; the decoders only borrow the FILE.
struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Anything but plain 8-bit pixels: libpng's simplified reader, which
// expands palettes, scales 16 bits and lays alpha on white.
Picture readPngConverted(std::FILE *file, std::string &error, std::uint64_t maxPixels)
{
    // Zeroed and given the version before begin_read, which reads the header and fills in width,
    // height and format.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file)) {
        error = image.message;
        return Picture();
    }
    if (tooLarge(image.width, image.height, maxPixels, error)) {
        png_image_free(&image);
        return Picture();
    }
    // Grey without transparency stays grey.
    const bool grey = !(image.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA | PNG_FORMAT_FLAG_COLORMAP));
    // Colour, alpha or palette input all come out as 8-bit BGR; where the input has alpha,
    // finish_read lays it on the background passed there.
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_BGR;
    Picture picture(int(image.width), int(image.height), grey ? 1 : 3);
    const png_color white{255, 255, 255};
    // The row stride is given in components, which equal bytes at 8 bits, so rows land packed in
    // the Picture.
    if (!png_image_finish_read(&image, &white, picture.data.data(), png_int_32(picture.stride()), nullptr)) {
        error = image.message;
        png_image_free(&image);
        return Picture();
    }
    return picture;
}

// Reaches pngFailed through libpng's error pointer: the jump target and the last message.
struct PngError {
    std::jmp_buf jump;
    char message[256];
};

// libpng's error callback must not return; it copies the message, cut to 255 characters, and jumps
// back to readPlainPng's setjmp.
void pngFailed(png_structp png, png_const_charp message)
{
    auto *failure = static_cast<PngError *>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->jump, 1);
}

// Installed so that libpng's warnings are dropped instead of printed.
void pngWarned(png_structp, png_const_charp) {}

// 8-bit grey or RGB, not interlaced, no transparency: rows decoded into the
// picture itself (RGB turned to BGR by libpng), or through one row buffer
// into grey. False with the file rewound when the PNG is not plain.
bool readPlainPng(std::FILE *file, bool wantGrey, Picture &picture, std::string &error, std::uint64_t maxPixels)
{
    PngError failure{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, pngFailed, pngWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // True means handled, so readPng returns the empty picture instead of trying the simplified
    // reader.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return true;
    }
    // Set before the jump point: what the jump may leave behind.
    std::vector<png_byte> row;
    // All libpng errors arrive here after the longjmp; a partly filled picture is dropped, and
    // returning true means a damaged PNG is not read a second time.
    if (setjmp(failure.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        picture = Picture();
        error = failure.message;
        return true;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    // Refused from the header alone; true, so readPng returns at once.
    if (tooLarge(width, height, maxPixels, error)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    const bool colour = colorType == PNG_COLOR_TYPE_RGB;
    // 16-bit, palette, alpha, interlaced or tRNS files go to the converted reader, which starts
    // over from the beginning, hence the rewind.
    if (depth != 8 || interlace != PNG_INTERLACE_NONE || png_get_valid(png, info, PNG_INFO_tRNS) ||
        (!colour && colorType != PNG_COLOR_TYPE_GRAY)) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::rewind(file);
        return false;
    }
    // A colour PNG read for black-and-white mode is turned grey row by row, so only one byte per
    // pixel is allocated.
    const bool toGrey = colour && wantGrey;
    if (colour && !toGrey)
        png_set_bgr(png);
    png_read_update_info(png, info);
    // Allocated only after every check, so a refused file costs no buffer.
    picture = Picture(int(width), int(height), colour && !toGrey ? 3 : 1);
    if (toGrey)
        row.resize(3 * std::size_t(width));
    for (int y = 0; y < int(height); ++y) {
        if (!toGrey) {
            png_read_row(png, picture.row(y), nullptr);
            continue;
        }
        png_read_row(png, row.data(), nullptr);
        const png_byte *rgb = row.data();
        std::uint8_t *out = picture.row(y);
        // png_set_bgr is not set on this path, so the row holds RGB; greyOf takes blue first,
        // hence the reversed order.
        for (png_uint_32 x = 0; x < width; ++x, rgb += 3)
            out[x] = greyOf(rgb[2], rgb[1], rgb[0]);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// readPlainPng returns false only after rewinding, so the converted reader sees the whole file.
Picture readPng(std::FILE *file, bool grey, std::string &error, std::uint64_t maxPixels)
{
    Picture picture;
    if (readPlainPng(file, grey, picture, error, maxPixels))
        return picture;
    return readPngConverted(file, error, maxPixels);
}

// manager must stay the first member: jpegFailed casts libjpeg's err pointer, which points at it,
// back to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return; it formats the message into the buffer and jumps back to
// readJpeg's setjmp.
void jpegFailed(j_common_ptr info)
{
    auto *failure = reinterpret_cast<JpegError *>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

Picture readJpeg(std::FILE *file, std::string &error, std::uint64_t maxPixels)
{
    jpeg_decompress_struct info{};
    JpegError failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailed;
    // Set before the jump point: what the jump may leave behind.
    Picture picture;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        error = failure.message;
        return Picture();
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    // TRUE turns a stream without an image into an error, which arrives through the jump.
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        error = "CMYK JPEG pictures are not supported";
        return Picture();
    }
    if (tooLarge(info.image_width, info.image_height, maxPixels, error)) {
        jpeg_destroy_decompress(&info);
        return Picture();
    }
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    // JCS_EXT_BGR makes libjpeg write pixels directly in the Picture's blue, green, red order.
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    picture = Picture(int(info.output_width), int(info.output_height), grey ? 1 : 3);
    // One scanline at a time, straight into the picture; output_scanline advances by the rows
    // actually returned.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.row(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

// A header number of netpbm: blanks and # comments before it.
bool readNumber(std::FILE *file, int &value)
{
    int c = std::fgetc(file);
    for (;;) {
        while (c != EOF && std::isspace(c))
            c = std::fgetc(file);
        // A # starts a comment up to the end of the line; blanks are then skipped again.
        if (c != '#')
            break;
        while (c != EOF && c != '\n')
            c = std::fgetc(file);
    }
    if (c == EOF || !std::isdigit(c))
        return false;
    long long v = 0;
    // Digits stop being taken once the value reaches 2^24, so a long number cannot overflow; the
    // check below then rejects it.
    while (c != EOF && std::isdigit(c) && v < (1 << 24)) {
        v = v * 10 + (c - '0');
        c = std::fgetc(file);
    }
    value = int(v);
    // Zero, 2^24 or more, or anything but a blank after the digits fails; the one blank is
    // consumed, so the pixel bytes start right after it.
    return v > 0 && v < (1 << 24) && c != EOF && std::isspace(c); // one blank ends the header
}

Picture readNetpbm(std::FILE *file, char kind, std::string &error, std::uint64_t maxPixels)
{
    // Skips the two magic bytes that readPicture has already checked.
    std::fseek(file, 2, SEEK_SET);
    int width = 0, height = 0, maxValue = 1;
    // P4 has no maximum value: maxValue stays 1 and the 8-bit check below skips it.
    if (!readNumber(file, width) || !readNumber(file, height) || (kind != '4' && !readNumber(file, maxValue))) {
        error = "bad netpbm header";
        return Picture();
    }
    if (kind != '4' && maxValue != 255) {
        error = "only 8-bit netpbm pictures are read";
        return Picture();
    }
    if (tooLarge(std::uint64_t(width), std::uint64_t(height), maxPixels, error))
        return Picture();
    Picture picture(width, height, kind == '6' ? 3 : 1);
    // P4 packs eight pixels per byte, each row padded to whole bytes: a width of 10 takes 2 bytes.
    const std::size_t rowBytes = kind == '4' ? (std::size_t(width) + 7) / 8 : picture.stride();
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        if (std::fread(row.data(), 1, rowBytes, file) != rowBytes) {
            error = "netpbm data ends early";
            return Picture();
        }
        std::uint8_t *out = picture.row(y);
        if (kind == '4') {
            // Most significant bit first; a set bit is black and becomes 0, a clear bit becomes
            // 255.
            for (int x = 0; x < width; ++x)
                out[x] = (row[std::size_t(x) / 8] >> (7 - x % 8)) & 1 ? 0 : 255; // 1 is black
        } else if (kind == '5') {
            std::memcpy(out, row.data(), rowBytes);
        } else {
            // P6 stores RGB, so each pixel's bytes are reversed into the Picture's BGR.
            for (std::size_t x = 0; x < std::size_t(width); ++x, out += 3) {
                out[0] = row[3 * x + 2];
                out[1] = row[3 * x + 1];
                out[2] = row[3 * x];
            }
        }
    }
    return picture;
}

} // namespace

Picture readPicture(const std::string &path, std::string &error, bool grey, std::uint64_t maxPixels)
{
    // A pipe or device would be waited on or read without end.
    struct stat info {};
    // A failed stat is not an error here; fopen below reports a missing file.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = "cannot read the picture " + path + ": not a regular file";
        return Picture();
    }
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open the picture " + path;
        return Picture();
    }
    unsigned char magic[8] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, file.get());
    // Rewound so each decoder starts at the magic bytes; readNetpbm seeks past them itself.
    std::rewind(file.get());
    Picture picture;
    std::string reason;
    // PNG needs all eight signature bytes, JPEG is recognised by FF D8 FF, and netpbm by P4, P5 or
    // P6 followed by a blank.
    if (got == sizeof magic && png_sig_cmp(magic, 0, sizeof magic) == 0)
        picture = readPng(file.get(), grey, reason, maxPixels);
    else if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        picture = readJpeg(file.get(), reason, maxPixels);
    else if (got >= 3 && magic[0] == 'P' && (magic[1] == '4' || magic[1] == '5' || magic[1] == '6') && std::isspace(magic[2]))
        picture = readNetpbm(file.get(), char(magic[1]), reason, maxPixels);
    else
        reason = "neither PNG, JPEG nor binary netpbm";
    // A decoder that returned nothing without a reason still gets one.
    if (picture.empty() && reason.empty())
        reason = "empty picture";
    if (picture.empty())
        error = "cannot read the picture " + path + ": " + reason;
    return picture;
}

} // namespace itv
