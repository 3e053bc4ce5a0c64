#pragma once
// The tracer's command line: the eleven options the vectorizer module always
// passes, parsed strictly (every option at most once, its value in range,
// nothing unknown). Knows nothing of images or of tracing.

#include <string>
#include <vector>

namespace itv {

enum class CurveMode { Pixel, Polygon, Spline };

struct ItvOptions {
    std::string input;
    std::string output;
    bool colorMode = true;   // "color"; false: "bw"
    bool stacked = true;     // "stacked"; false: "cutout"
    int filterSpeckle = 4;   // px, 1..16
    int colorPrecision = 6;  // significant bits per channel, 0..8 (0 counts as 1)
    int gradientStep = 16;   // channel difference, 0..128
    CurveMode mode = CurveMode::Spline;
    int cornerThreshold = 60;    // degrees, 0..180
    double segmentLength = 3.5;  // px, 3.5..10; a seventh of it: how far a joined curve may stray
    int spliceThreshold = 45;    // degrees, 0..180: the most one spline curve turns
    int maxMegapixels = 250;     // 1..100000: larger pictures are refused from their header
};

// Parses the arguments after the program name. --input and --output are
// required, the others keep their defaults when absent. On failure returns
// false and a one-line reason in error.
bool parseArguments(const std::vector<std::string> &args, ItvOptions &options, std::string &error);

// One line per option, for standard error after a usage fault.
std::string usageText();

} // namespace itv
