// itv: traces a picture into an SVG for the image vectorizer module. Standard
// output carries exactly "Conversion successful.\n" on success and nothing
// else ever; reasons for failure go to standard error with exit code 1.
#include <cstdio>
#include <string>
#include <vector>

#include "Itv.h"
#include "ItvOptions.h"

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    itv::ItvOptions options;
    std::string error;
    if (!itv::parseArguments(args, options, error)) {
        std::fprintf(stderr, "itv: %s\n%s", error.c_str(), itv::usageText().c_str());
        return 1;
    }
    if (!itv::run(options, error)) {
        std::fprintf(stderr, "itv: %s\n", error.c_str());
        return 1;
    }
    std::fputs("Conversion successful.\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
