// Fuzz target of the tracer: the first line of the input holds its options
// (blank-separated), the rest is the picture file. Options are parsed as the
// tracer's command line; when they are valid the picture is read, and small
// pictures are traced whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "Itv.h"
#include "ItvOptions.h"
#include "PictureReader.h"

namespace {
std::string g_picture;
std::string g_output;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char folder[] = "/tmp/vx-fuzz-tracer-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    g_picture = std::string(folder) + "/picture";
    g_output = std::string(folder) + "/trace.svg";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::size_t end = input.find('\n');
    const std::string line = input.substr(0, end == std::string::npos ? input.size() : end);
    const std::string picture = end == std::string::npos ? std::string() : input.substr(end + 1);

    std::vector<std::string> args;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t next = line.find(' ', at);
        const std::size_t stop = next == std::string::npos ? line.size() : next;
        if (stop > at)
            args.push_back(line.substr(at, stop - at));
        at = stop + 1;
    }
    args.insert(args.end(), {"--input", g_picture, "--output", g_output});

    itv::ItvOptions options;
    std::string error;
    if (!itv::parseArguments(args, options, error))
        return 0;
    if (std::FILE *file = std::fopen(g_picture.c_str(), "wb")) {
        std::fwrite(picture.data(), 1, picture.size(), file);
        std::fclose(file);
    }
    // The whole run on pictures of up to 64k pixels; the reading alone on
    // the rest, which the limit refuses from the header.
    itv::Picture small = itv::readPicture(g_picture, error, !options.colorMode, 1u << 16);
    if (small.empty())
        return 0;
    options.input = g_picture;
    options.output = g_output;
    itv::run(options, error);
    std::remove(g_output.c_str());
    return 0;
}
