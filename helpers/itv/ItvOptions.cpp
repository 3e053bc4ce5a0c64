/*
 * Reads the tracer's arguments as name and value pairs into ItvOptions and supplies the matching
 * usage text. parseArguments reads the list two items at a time. It rejects a name without the
 * leading dashes, a missing value, a repeated option or an unknown name. Numbers pass through
 * parseInt or parseDouble, which accept only a whole string inside a closed range. Fields are
 * filled as the loop goes, so after a failure the options may already hold some parsed values.
 */
#include "ItvOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace itv {
namespace {

// Base 10; leftover characters, overflow or a value outside low..high fail and leave value
// untouched. Example: "17" for 1..16 parses, then fails the range test.
bool parseInt(const std::string &text, int low, int high, int &value)
{
    if (text.empty())
        return false;
    // strtol sets errno on overflow but never clears it, so a stale error would reject a good
    // number.
    errno = 0;
    char *end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parseDouble(const std::string &text, double low, double high, double &value)
{
    if (text.empty())
        return false;
    errno = 0;
    char *end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // isfinite is needed because strtod accepts "nan" and "inf", and NaN passes both range
    // comparisons.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(parsed) || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

} // namespace

bool parseArguments(const std::vector<std::string> &args, ItvOptions &options, std::string &error)
{
    std::set<std::string> seen;
    // Even positions are names and odd ones their values; a last name with no value is caught just
    // below.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string &name = args[i];
        if (name.rfind("--", 0) != 0) {
            error = "unexpected argument '" + name + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = "option " + name + " needs a value";
            return false;
        }
        // A duplicate is refused before its value touches the options.
        if (!seen.insert(name).second) {
            error = "option " + name + " given twice";
            return false;
        }
        const std::string &value = args[i + 1];
        bool ok = true;
        if (name == "--input") {
            options.input = value;
            ok = !value.empty();
        } else if (name == "--output") {
            options.output = value;
            ok = !value.empty();
        } else if (name == "--colormode") {
            // A bad value still sets the flag, but ok is false, so the call returns an error.
            ok = value == "color" || value == "bw";
            options.colorMode = value == "color";
        } else if (name == "--hierarchical") {
            ok = value == "stacked" || value == "cutout";
            options.stacked = value == "stacked";
        } else if (name == "--mode") {
            if (value == "pixel")
                options.mode = CurveMode::Pixel;
            else if (value == "polygon")
                options.mode = CurveMode::Polygon;
            else if (value == "spline")
                options.mode = CurveMode::Spline;
            else
                ok = false;
        } else if (name == "--filter_speckle") {
            ok = parseInt(value, 1, 16, options.filterSpeckle);
        } else if (name == "--color_precision") {
            ok = parseInt(value, 0, 8, options.colorPrecision);
        } else if (name == "--gradient_step") {
            ok = parseInt(value, 0, 128, options.gradientStep);
        } else if (name == "--corner_threshold") {
            ok = parseInt(value, 0, 180, options.cornerThreshold);
        } else if (name == "--segment_length") {
            ok = parseDouble(value, 3.5, 10.0, options.segmentLength);
        } else if (name == "--splice_threshold") {
            ok = parseInt(value, 0, 180, options.spliceThreshold);
        } else if (name == "--max_megapixels") {
            ok = parseInt(value, 1, 100000, options.maxMegapixels);
        } else {
            error = "unknown option " + name;
            return false;
        }
        if (!ok) {
            error = "invalid value '" + value + "' for " + name;
            return false;
        }
    }
    // Checked after the loop so that options never given also fail; empty values were refused
    // above.
    if (options.input.empty() || options.output.empty()) {
        error = "--input and --output are required";
        return false;
    }
    return true;
}

// These ranges are the same ones parseArguments enforces.
std::string usageText()
{
    return "usage: itv --input FILE --output FILE.svg [--colormode color|bw] [--hierarchical stacked|cutout]\n"
           "           [--filter_speckle 1..16] [--color_precision 0..8] [--gradient_step 0..128]\n"
           "           [--mode pixel|polygon|spline] [--corner_threshold 0..180]\n"
           "           [--segment_length 3.5..10] [--splice_threshold 0..180] [--max_megapixels 1..100000]\n";
}

} // namespace itv
