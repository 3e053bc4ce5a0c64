// Decodes a PNG with libpng, row by row as the tracer itv reads one, into
// the bitmap the potrace program reads fastest: a PBM on standard output,
// black where the grey value is below half. The PNG reading that potrace
// lacks, for bench_itv to pipe into it.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void failed(png_structp, png_const_charp message)
{
    std::fprintf(stderr, "%s\n", message);
    std::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::FILE *file = std::fopen(argv[1], "rb");
    if (!file)
        return 1;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    // Anything but 8-bit RGB (what the vectorizer writes) made into it.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (passes != 1 || png_get_rowbytes(png, info) != std::size_t(width) * 3)
        return 1;
    std::vector<png_byte> rgb(std::size_t(width) * 3);
    std::vector<unsigned char> bits((width + 7) / 8);
    std::printf("P4\n%u %u\n", width, height);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, rgb.data(), nullptr);
        std::fill(bits.begin(), bits.end(), 0);
        const png_byte *in = rgb.data();
        for (png_uint_32 x = 0; x < width; ++x, in += 3)
            if (in[0] * 299 + in[1] * 587 + in[2] * 114 < 128 * 1000)
                bits[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
        if (std::fwrite(bits.data(), 1, bits.size(), stdout) != bits.size())
            return 1;
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return 0;
}
