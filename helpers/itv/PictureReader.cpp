#include "PictureReader.h"

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <png.h>

namespace itv {
namespace {

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

Picture readPng(std::FILE *file, std::string &error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file)) {
        error = image.message;
        return Picture();
    }
    // Grey without transparency stays grey.
    const bool grey = !(image.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA | PNG_FORMAT_FLAG_COLORMAP));
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_BGR;
    Picture picture(int(image.width), int(image.height), grey ? 1 : 3);
    const png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, picture.data.data(), png_int_32(picture.stride()), nullptr)) {
        error = image.message;
        png_image_free(&image);
        return Picture();
    }
    return picture;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFailed(j_common_ptr info)
{
    auto *failure = reinterpret_cast<JpegError *>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

Picture readJpeg(std::FILE *file, std::string &error)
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
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        error = "CMYK JPEG pictures are not supported";
        return Picture();
    }
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    picture = Picture(int(info.output_width), int(info.output_height), grey ? 1 : 3);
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
        if (c != '#')
            break;
        while (c != EOF && c != '\n')
            c = std::fgetc(file);
    }
    if (c == EOF || !std::isdigit(c))
        return false;
    long long v = 0;
    while (c != EOF && std::isdigit(c) && v < (1 << 24)) {
        v = v * 10 + (c - '0');
        c = std::fgetc(file);
    }
    value = int(v);
    return v > 0 && v < (1 << 24) && c != EOF && std::isspace(c); // one blank ends the header
}

Picture readNetpbm(std::FILE *file, char kind, std::string &error)
{
    std::fseek(file, 2, SEEK_SET);
    int width = 0, height = 0, maxValue = 1;
    if (!readNumber(file, width) || !readNumber(file, height) || (kind != '4' && !readNumber(file, maxValue))) {
        error = "bad netpbm header";
        return Picture();
    }
    if (kind != '4' && maxValue != 255) {
        error = "only 8-bit netpbm pictures are read";
        return Picture();
    }
    Picture picture(width, height, kind == '6' ? 3 : 1);
    const std::size_t rowBytes = kind == '4' ? (std::size_t(width) + 7) / 8 : picture.stride();
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        if (std::fread(row.data(), 1, rowBytes, file) != rowBytes) {
            error = "netpbm data ends early";
            return Picture();
        }
        std::uint8_t *out = picture.row(y);
        if (kind == '4') {
            for (int x = 0; x < width; ++x)
                out[x] = (row[std::size_t(x) / 8] >> (7 - x % 8)) & 1 ? 0 : 255; // 1 is black
        } else if (kind == '5') {
            std::memcpy(out, row.data(), rowBytes);
        } else {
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

Picture readPicture(const std::string &path, std::string &error)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open the picture " + path;
        return Picture();
    }
    unsigned char magic[8] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, file.get());
    std::rewind(file.get());
    Picture picture;
    std::string reason;
    if (got == sizeof magic && png_sig_cmp(magic, 0, sizeof magic) == 0)
        picture = readPng(file.get(), reason);
    else if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        picture = readJpeg(file.get(), reason);
    else if (got >= 3 && magic[0] == 'P' && (magic[1] == '4' || magic[1] == '5' || magic[1] == '6') && std::isspace(magic[2]))
        picture = readNetpbm(file.get(), char(magic[1]), reason);
    else
        reason = "neither PNG, JPEG nor binary netpbm";
    if (picture.empty() && reason.empty())
        reason = "empty picture";
    if (picture.empty())
        error = "cannot read the picture " + path + ": " + reason;
    return picture;
}

} // namespace itv
