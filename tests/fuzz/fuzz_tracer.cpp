// Fuzz target of the tracer: the first line of the input holds its options
// (blank-separated), the rest is the picture file. Options are parsed as the
// tracer's command line; when they are valid the picture is read, and small
// pictures are traced whole. What each step returns is checked against what
// it promises; the working folder goes when the process exits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "FuzzCheck.h"
#include "Itv.h"
#include "ItvOptions.h"
#include "PictureReader.h"

namespace {
// Pictures of up to this many pixels are traced whole.
constexpr std::uint64_t kTracedPixels = 1u << 16;

// A folder of its own in the system's temporary folder, removed at exit.
struct WorkFolder {
    std::string path;
    WorkFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "vx-fuzz-tracer-XXXXXX").string();
        if (!mkdtemp(name.data()))
            std::abort();
        path = name;
    }
    ~WorkFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

WorkFolder *g_folder = nullptr;
std::string g_picture;
std::string g_output;

bool inRange(double value, double lowest, double highest) { return value >= lowest && value <= highest; }

// Every value the options hold is one the command line accepts.
bool optionsInRange(const itv::ItvOptions &o)
{
    return inRange(o.filterSpeckle, 1, 16) && inRange(o.colorPrecision, 0, 8) && inRange(o.gradientStep, 0, 128) &&
           inRange(o.cornerThreshold, 0, 180) && inRange(o.segmentLength, 3.5, 10.0) &&
           inRange(o.spliceThreshold, 0, 180) && inRange(o.maxMegapixels, 1, 100000);
}

// Nothing but the picture and, after a successful run, the result: a run
// leaves no partial file beside its output.
bool folderHoldsOnly(bool withOutput)
{
    int entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(g_folder->path)) {
        const std::string path = entry.path().string();
        if (path != g_picture && !(withOutput && path == g_output))
            return false;
        ++entries;
    }
    return entries == (withOutput ? 2 : 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static WorkFolder folder; // destroyed, and so removed, at exit
    g_folder = &folder;
    g_picture = folder.path + "/picture";
    g_output = folder.path + "/trace.svg";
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
    if (!itv::parseArguments(args, options, error)) {
        VX_FUZZ_CHECK(!error.empty(), "a refused command line says why");
        return 0;
    }
    VX_FUZZ_CHECK(optionsInRange(options), "parsed options lie within their ranges");
    // Every option at most once: the paths appended last are the ones taken.
    VX_FUZZ_CHECK(options.input == g_picture && options.output == g_output, "the given input and output are taken");
    if (std::FILE *file = std::fopen(g_picture.c_str(), "wb")) {
        std::fwrite(picture.data(), 1, picture.size(), file);
        std::fclose(file);
    }
    // The whole run on pictures of up to 64k pixels; the reading alone on
    // the rest, which the limit refuses from the header.
    error.clear();
    itv::Picture small = itv::readPicture(g_picture, error, !options.colorMode, kTracedPixels);
    if (small.empty()) {
        VX_FUZZ_CHECK(!error.empty(), "a picture that is not read comes with a reason");
        return 0;
    }
    VX_FUZZ_CHECK(small.width > 0 && small.height > 0 && std::uint64_t(small.width) * small.height <= kTracedPixels,
                  "a picture read has a size within the limit");
    VX_FUZZ_CHECK((small.channels == 1 || small.channels == 3) &&
                      small.data.size() == std::size_t(small.width) * small.height * small.channels,
                  "a picture read is grey or BGR, its buffer as large as its size says");

    error.clear();
    const bool traced = itv::run(options, error);
    VX_FUZZ_CHECK(folderHoldsOnly(traced), "a run leaves its result alone, and a failed one nothing");
    if (!traced) {
        VX_FUZZ_CHECK(!error.empty(), "a failed run says why");
        return 0;
    }
    // The same picture read again: the document has its size and view box.
    std::ifstream file(g_output, std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string w = std::to_string(small.width), h = std::to_string(small.height);
    VX_FUZZ_CHECK(svg.find("<svg ") != std::string::npos &&
                      svg.find(" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\"") !=
                          std::string::npos,
                  "the document has the picture's size and view box");
    VX_FUZZ_CHECK(svg.size() >= 7 && svg.compare(svg.size() - 7, 7, "</svg>\n") == 0, "the document is complete");
    std::remove(g_output.c_str());
    return 0;
}
