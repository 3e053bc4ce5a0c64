// Writes the realistic seeds of three fuzz targets, drawn by our own code:
//   make_seeds FOLDER   ->  FOLDER/svgload/*.svg, FOLDER/picture/* and
//                           FOLDER/settings/*
// The drawings carry what files from drawing editors carry (editor
// namespaces and layers, metadata, references between definitions, text in
// every form, fonts, embedded pictures, style sheets, transforms, a DOCTYPE,
// text beyond ASCII, one large drawing); the pictures are photo-like scenes
// and a scanned page in each format and depth a user may open; the settings
// files sit at the reader's bounds. Everything
// comes from a fixed-seed generator, so each build writes the same seeds.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace {

// A small generator of our own: the standard distributions differ between
// libraries, and the seeds should not.
class Lcg {
public:
    // The seed is the whole starting state, so two generators built with the same seed give the
    // same numbers in the same order. Every drawing and picture below depends on the exact
    // sequence of calls made on its generator.
    explicit Lcg(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t next()
    {
        // One multiply-add step on 64-bit unsigned state; the wrap modulo 2^64 is defined
        // behaviour for unsigned types and is part of the recurrence.
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        // Only the top 31 bits are kept: shifting a 64-bit value right by 33 leaves values from 0
        // to 2^31 - 1, and the low bits of such a recurrence repeat with short periods.
        return std::uint32_t(m_state >> 33);
    }
    // next() is below 2^31, so the fraction lies in [0, 1) and the result in [low, high); for
    // example uniform(0.3, 0.7) with next() = 2^30 gives 0.5.
    double uniform(double low, double high) { return low + (high - low) * (next() / 2147483648.0); }
    // Returns 0 to n - 1 by remainder; n must be positive, since n = 0 would divide by zero.
    int below(int n) { return int(next() % std::uint32_t(n)); }

private:
    // Advanced on every call to next(), so each uniform() or below() call moves the sequence on by
    // one step.
    std::uint64_t m_state;
};

// Shared failure flag: writeFile, encode and indexed set it and carry on, so one bad output does
// not stop the rest, and main turns it into the exit status.
bool g_failed = false;

// Replaces any existing file at the path. A short write counts as a failure just like an open that
// fails.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_seeds: cannot write %s\n", qPrintable(path));
        g_failed = true;
    }
}

// Fixed-point text with the given number of decimals, so 3.14159 becomes "3.14" by default and
// "3.142" with three decimals; no exponent is ever written.
QByteArray num(double value, int decimals = 2) { return QByteArray::number(value, 'f', decimals); }

// The suffix picks the OpenCV codec, and the parameters are its flag/value pairs. If encoding
// fails, the bytes stay empty, the caller gets an empty array and the global flag is set.
QByteArray encode(const char *suffix, const cv::Mat &m, const std::vector<int> &parameters = {})
{
    std::vector<uchar> bytes;
    if (!cv::imencode(suffix, m, bytes, parameters)) {
        std::fprintf(stderr, "make_seeds: cannot encode %s\n", suffix);
        g_failed = true;
    }
    // Copies the encoder's bytes into a Qt array, so the vector may go out of scope afterwards.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

// Sensor noise of the given spread, the same for the same seed.
void addNoise(cv::Mat &m, double sigma, std::uint64_t seed)
{
    // Signed 16-bit with the same channel count as the picture, so the noise can be negative and
    // the sum can leave 0..255 without wrapping.
    cv::Mat noise(m.size(), CV_16SC(m.channels()));
    // A fresh cv::RNG seeded each call, so the same seed and size give the same normal noise with
    // mean 0 and spread sigma.
    cv::RNG(seed).fill(noise, cv::RNG::NORMAL, 0, sigma);
    cv::Mat wide;
    // Widening first keeps the sum out of 8-bit arithmetic. The conversion back saturates, so a
    // pixel of 250 plus noise 12 ends at 255, not 6.
    m.convertTo(wide, noise.type());
    wide += noise;
    wide.convertTo(m, m.type());
}

// ---------------------------------------------------------------- drawings

const char *const kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";

// The namespaces of a drawing with an editor's own vocabulary (a made-up
// one: the import must pass over any foreign namespace alike).
const char *const kEditorNamespaces = "   xmlns=\"http://www.w3.org/2000/svg\"\n"
                                      "   xmlns:svg=\"http://www.w3.org/2000/svg\"\n"
                                      "   xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
                                      "   xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                                      "   xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n"
                                      "   xmlns:vxed=\"urn:velorix:test:editor\"\n";

// Builds the opening svg tag of an editor-style drawing. The name becomes both the id and the
// editor's file attribute. The size text and any extra attributes are inserted as they stand, so
// extra must begin with whitespace, as in the large drawing's "\n   stroke=...".
QByteArray svgOpen(const QByteArray &name, const QByteArray &size, const QByteArray &extra = QByteArray())
{
    // The size and extra arguments are raw attribute text and are not escaped.
    return QByteArray("<svg\n") + kEditorNamespaces + "   id=\"" + name + "\"\n   version=\"1.1\"\n   " + size +
           "\n   vxed:file=\"" + name + ".svg\"" + extra + ">\n";
}

// The editor's view settings and grid. The layer argument should be the id of a layer group in the
// same drawing: "layer-parts" and "layer1" are the ids their callers create.
QByteArray namedView(const QByteArray &layer)
{
    // Every attribute here besides the current layer is fixed, so the block is identical in each
    // drawing that uses it.
    return "  <vxed:namedview id=\"view\" pagecolor=\"#ffffff\" bordercolor=\"#666666\" borderopacity=\"1.0\"\n"
           "     vxed:pageopacity=\"0.0\" vxed:pageshadow=\"2\" vxed:zoom=\"0.7\" vxed:cx=\"370\"\n"
           "     vxed:cy=\"520\" vxed:document-units=\"mm\" vxed:current-layer=\"" +
           layer +
           "\" showgrid=\"true\"\n"
           "     vxed:window-width=\"1280\" vxed:window-height=\"900\" vxed:window-maximized=\"1\">\n"
           "    <vxed:grid type=\"xygrid\" id=\"grid1\" spacingx=\"5\" spacingy=\"5\" empspacing=\"4\" />\n"
           "  </vxed:namedview>\n";
}

// An RDF metadata block. The title is pasted into the element text unescaped, so it must not hold
// '<' or '&'.
QByteArray metadata(const QByteArray &title)
{
    // The date, creator and subject bag are fixed text and do not depend on the title.
    return "  <metadata id=\"metadata1\">\n    <rdf:RDF>\n      <rdf:Description rdf:about=\"\">\n"
           "        <dc:format>image/svg+xml</dc:format>\n"
           "        <dc:type rdf:resource=\"http://purl.org/dc/dcmitype/StillImage\" />\n"
           "        <dc:title>" +
           title +
           "</dc:title>\n        <dc:date>2024-03-01</dc:date>\n"
           "        <dc:creator>Velorix test seeds</dc:creator>\n"
           "        <dc:subject><rdf:Bag><rdf:li>plate</rdf:li><rdf:li>flange</rdf:li></rdf:Bag></dc:subject>\n"
           "      </rdf:Description>\n    </rdf:RDF>\n  </metadata>\n";
}

// A flat part: an outline with rounded corners, holes and a slot, in the
// path syntax's many spellings.
QByteArray plate(double x, double y, double w, double h, Lcg &rng)
{
    // The corner radius is 12% of the shorter side; plate(20, 30, 80, 50) gives r = 6.
    const double r = std::min(w, h) * 0.12;
    // With r = 6 the outline reads M26,30 H94 A6 6 0 0 1 100,36 V74 a6,6 0 0,1 -6,6 h-68 q-6,0
    // -6,-6 v-38 Q20,30 26,30z. It mixes absolute and relative commands, an arc, a quadratic and
    // comma and space separators, and closes back at the start.
    QByteArray d = "M" + num(x + r) + "," + num(y) + " H" + num(x + w - r) + " A" + num(r) + " " + num(r) +
                   " 0 0 1 " + num(x + w) + "," + num(y + r) + " V" + num(y + h - r) + " a" + num(r) + "," +
                   num(r) + " 0 0,1 " + num(-r) + "," + num(r) + " h" + num(-(w - 2 * r)) + " q" + num(-r) +
                   ",0 " + num(-r) + "," + num(-r) + " v" + num(-(h - 2 * r)) + " Q" + num(x) + "," + num(y) +
                   " " + num(x + r) + "," + num(y) + "z";
    QByteArray holes;
    // Three round holes at a quarter, a half and three quarters of the width: at x = 40, 60 and 80
    // for the example plate.
    for (int i = 0; i < 3; ++i) {
        const double cx = x + w * (0.25 + 0.25 * i);
        // Two draws per hole from the caller's generator, cy then hr, so the holes depend on the
        // generator's state when plate is called.
        const double cy = y + h * rng.uniform(0.3, 0.7);
        const double hr = r * rng.uniform(0.3, 0.6);
        // Each hole is two half-circle arcs: from the left edge across to +2hr and back by -2hr.
        // The closing Z is a capital, whereas the outline used a lowercase z.
        holes += " M" + num(cx - hr) + " " + num(cy) + "a" + num(hr) + " " + num(hr) + " 0 1 0 " + num(2 * hr) +
                 " 0a" + num(hr) + " " + num(hr) + " 0 1 0 " + num(-2 * hr) + " 0Z";
    }
    return d + holes;
}

// Builds an A4 millimetre drawing that nests layers inside layers, holds every basic shape
// element, and includes hidden and locked layers.
QByteArray layersAndMetadata()
{
    // Fixed seed: the only draws are the six that plate makes, so the hole positions are the same
    // in every build.
    Lcg rng(11);
    QByteArray s = kXmlDeclaration;
    s += "<!-- Parts of a bracket, laid out in layers as a drawing editor saves them. -->\n";
    s += svgOpen("layers", "width=\"210mm\"\n   height=\"297mm\"\n   viewBox=\"0 0 210 297\"");
    // An empty defs element, then the view that names "layer-parts" as current, which is the id of
    // the first layer below.
    s += "  <defs id=\"defs1\" />\n" + namedView("layer-parts") + metadata("Bracket parts");
    // The outer layer's translate shifts every part 12.5 units up, including the rotated sub-layer
    // inside it.
    s += "  <g vxed:label=\"Parts\" vxed:groupmode=\"layer\" id=\"layer-parts\" "
         "transform=\"translate(0,-12.5)\">\n";
    s += "    <path id=\"plate1\" style=\"fill:none;stroke:#000000;stroke-width:0.26458px;stroke-linecap:butt;"
         "stroke-linejoin:miter;stroke-opacity:1\" d=\"" +
         plate(20, 30, 80, 50, rng) + "\" vxed:connector-curvature=\"0\" vxed:nodetypes=\"ccccccccc\" />\n";
    s += "    <rect id=\"rect1\" x=\"110\" y=\"30\" width=\"70\" height=\"40\" rx=\"4\" ry=\"3\" "
         "style=\"fill:#d0d0d0;fill-opacity:0.5;stroke:#202020;stroke-width:0.5\" />\n";
    s += "    <circle id=\"hole1\" cx=\"145\" cy=\"50\" r=\"8.5\" style=\"fill:none;stroke:#ff0000\" />\n";
    s += "    <ellipse id=\"slot1\" cx=\"60\" cy=\"110\" rx=\"30\" ry=\"6\" fill=\"none\" stroke=\"blue\" />\n";
    s += "    <line id=\"axis1\" x1=\"10\" y1=\"100\" x2=\"200\" y2=\"100\" stroke=\"#888\" "
         "stroke-dasharray=\"4,2,1,2\" />\n";
    s += "    <polyline id=\"profile1\" points=\"20,150 40,140 60,150 80,140 100,150\" fill=\"none\" "
         "stroke=\"black\" />\n";
    s += "    <polygon id=\"tab1\" points=\"120 140,160 140 170,160 110,160\" fill=\"#ccddee\" stroke=\"none\" />\n";
    s += "    <g vxed:label=\"Sub-layer: fixings\" vxed:groupmode=\"layer\" id=\"layer-fixings\" "
         "transform=\"rotate(15,105,200)\">\n";
    // Six fixings 25 units apart, from x = 40 to x = 165, all on y = 200, the line the sub-layer
    // rotates about.
    for (int i = 0; i < 6; ++i)
        s += "      <circle id=\"fix" + QByteArray::number(i) + "\" cx=\"" + num(40 + 25 * i) +
             "\" cy=\"200\" r=\"3\" vxed:type=\"arc\" style=\"fill:none;stroke:#000\" />\n";
    s += "    </g>\n  </g>\n";
    // Layers the user switched off, in both spellings, and one locked.
    s += "  <g vxed:groupmode=\"layer\" id=\"layer-construction\" vxed:label=\"Construction\" "
         "style=\"display:none\">\n";
    // Two crossing diagonals over the whole page, inside a layer hidden through its style.
    s += "    <path d=\"M 0,0 L 210,297 M 210,0 L 0,297\" style=\"stroke:#00ff00;fill:none\" />\n";
    s += "    <g id=\"inner-hidden\"><rect x=\"5\" y=\"5\" width=\"200\" height=\"287\" fill=\"none\" "
         "stroke=\"green\"/></g>\n  </g>\n";
    // This layer is hidden through the display attribute rather than through style, the second
    // spelling.
    s += "  <g vxed:groupmode=\"layer\" id=\"layer-notes\" vxed:label=\"Notes\" display=\"none\">\n"
         "    <polyline points=\"10,250 200,250\" stroke=\"black\" />\n  </g>\n";
    // The locked frame layer is shown explicitly (display:inline) but at 80% opacity.
    s += "  <g vxed:groupmode=\"layer\" id=\"layer-frame\" vxed:label=\"Frame\" vxed:insensitive=\"true\" "
         "style=\"display:inline;opacity:0.8\">\n"
         "    <rect x=\"2\" y=\"2\" width=\"206\" height=\"293\" fill=\"none\" stroke=\"#444\" "
         "stroke-width=\"0.7\" />\n  </g>\n";
    s += "</svg>\n";
    return s;
}

// Builds a 400 by 300 drawing in which gradients, clips, masks, patterns, filters, markers and
// reusable shapes refer to each other by id. Some of those references form chains, one points at
// an id that is never defined, and one use has no position of its own.
QByteArray references()
{
    QByteArray s = kXmlDeclaration;
    s += svgOpen("references", "width=\"400\"\n   height=\"300\"\n   viewBox=\"0 0 400 300\"");
    s += "  <defs id=\"defs2\">\n";
    // Gradients that take their stops and units from each other.
    s += "    <linearGradient id=\"steel\" vxed:collect=\"always\">\n"
         "      <stop offset=\"0\" style=\"stop-color:#4a5560;stop-opacity:1\" />\n"
         "      <stop offset=\"0.45\" stop-color=\"#c8d0d8\" />\n"
         "      <stop offset=\"100%\" style=\"stop-color:#2b3038;stop-opacity:0.8\" />\n"
         "    </linearGradient>\n";
    // Takes its stops from "steel" and adds its own direction, units and reflect spread.
    s += "    <linearGradient id=\"steel-diagonal\" xlink:href=\"#steel\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" "
         "gradientUnits=\"objectBoundingBox\" spreadMethod=\"reflect\" />\n";
    // Inherits from "steel-diagonal", so its stops come two links back, while its units switch to
    // user space and a matrix transform is added.
    s += "    <linearGradient id=\"steel-user\" xlink:href=\"#steel-diagonal\" gradientUnits=\"userSpaceOnUse\" "
         "x1=\"20\" y1=\"20\" x2=\"180\" y2=\"120\" gradientTransform=\"matrix(0.9,0.1,-0.1,0.9,12,-4)\" />\n";
    // A radial gradient that inherits through a chain of linear ones, so its stops also come from
    // "steel".
    s += "    <radialGradient id=\"glow\" xlink:href=\"#steel-user\" cx=\"100\" cy=\"70\" r=\"60\" fx=\"90\" "
         "fy=\"60\" gradientUnits=\"userSpaceOnUse\" gradientTransform=\"translate(10 5) scale(1.2 0.8)\" />\n";
    // Overrides only the spread and gives the radius as a percentage; everything else comes from
    // "glow".
    s += "    <radialGradient id=\"glow-pad\" xlink:href=\"#glow\" spreadMethod=\"pad\" r=\"40%\" />\n";
    // Closes the chain: a linear gradient inherits from a radial one, six links away from the
    // stops.
    s += "    <linearGradient id=\"from-radial\" xlink:href=\"#glow-pad\" x2=\"0\" y2=\"1\" />\n";
    // Clip paths, a mask and a pattern.
    s += "    <clipPath id=\"window\" clipPathUnits=\"userSpaceOnUse\">\n"
         "      <rect x=\"30\" y=\"30\" width=\"140\" height=\"90\" rx=\"10\" />\n"
         "      <circle cx=\"220\" cy=\"75\" r=\"40\" transform=\"translate(-10,0)\" />\n    </clipPath>\n";
    // The clip shape is given in 0..1 bounding-box units and uses the even-odd rule.
    s += "    <clipPath id=\"box-clip\" clipPathUnits=\"objectBoundingBox\"><path d=\"M0 0H1V0.5L0.5 1H0Z\" "
         "clip-rule=\"evenodd\"/></clipPath>\n";
    // The mask's content is filled with a gradient from the chain above, so the mask resolves a
    // reference of its own.
    s += "    <mask id=\"fade\" maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"400\" height=\"300\">\n"
         "      <rect width=\"400\" height=\"300\" fill=\"url(#steel-diagonal)\" />\n    </mask>\n";
    // An 8-unit hatch, rotated 45 degrees by its pattern transform.
    s += "    <pattern id=\"hatch\" patternUnits=\"userSpaceOnUse\" width=\"8\" height=\"8\" "
         "patternTransform=\"rotate(45)\">\n      <path d=\"M0,4 H8\" stroke=\"#000\" stroke-width=\"1\" />\n"
         "    </pattern>\n";
    // Filters.
    s += "    <filter id=\"shadow\" x=\"-0.2\" y=\"-0.2\" width=\"1.4\" height=\"1.4\" "
         "vxed:collect=\"always\" style=\"color-interpolation-filters:sRGB\">\n"
         "      <feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"2.5\" result=\"blur\" />\n"
         "      <feOffset in=\"blur\" dx=\"3\" dy=\"3\" result=\"moved\" />\n"
         "      <feColorMatrix in=\"moved\" type=\"matrix\" values=\"0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  0 0 0 0.5 0\" "
         "result=\"soft\" />\n"
         "      <feMerge><feMergeNode in=\"soft\" /><feMergeNode in=\"SourceGraphic\" /></feMerge>\n"
         "    </filter>\n";
    s += "    <filter id=\"rough\"><feTurbulence type=\"fractalNoise\" baseFrequency=\"0.05\" numOctaves=\"2\" "
         "result=\"noise\"/><feDisplacementMap in=\"SourceGraphic\" in2=\"noise\" scale=\"4\"/></filter>\n";
    // Markers at the start, the middle vertices and the end.
    s += "    <marker id=\"arrow-start\" orient=\"auto\" refX=\"0\" refY=\"0\" style=\"overflow:visible\" "
         "vxed:part=\"arrow-tail\">\n      <path d=\"M 6,0 L -3,3.5 V -3.5 Z\" transform=\"scale(0.6) "
         "rotate(180)\" style=\"fill-rule:evenodd;stroke:#000;stroke-width:1pt\" />\n    </marker>\n";
    s += "    <marker id=\"dot-mid\" orient=\"auto\" markerWidth=\"6\" markerHeight=\"6\" refX=\"3\" refY=\"3\" "
         "viewBox=\"0 0 6 6\" markerUnits=\"strokeWidth\">\n      <circle cx=\"3\" cy=\"3\" r=\"2\" "
         "fill=\"#333\" />\n    </marker>\n";
    s += "    <marker id=\"arrow-end\" orient=\"auto-start-reverse\" refX=\"0\" refY=\"0\" "
         "style=\"overflow:visible\">\n      <path d=\"M 0,0 3,-4 -8,0 3,4 Z\" transform=\"matrix(-0.6,0,0,"
         "-0.6,-2.5,0)\" />\n    </marker>\n";
    // Shapes defined once and used through chains of references.
    s += "    <path id=\"washer\" d=\"M -10,0 A 10,10 0 1,0 10,0 A 10,10 0 1,0 -10,0 Z M -4,0 A 4,4 0 1,1 4,0 "
         "A 4,4 0 1,1 -4,0 Z\" fill-rule=\"evenodd\" />\n";
    // Each use here points at "washer". The second one gives both an x offset and a rotate
    // transform.
    s += "    <g id=\"washer-pair\"><use xlink:href=\"#washer\" x=\"-12\" /><use xlink:href=\"#washer\" "
         "x=\"12\" transform=\"rotate(30)\" /></g>\n";
    // A use that points at a group of uses, so its content is two references deep. Its identity
    // translate leaves the position unchanged.
    s += "    <use id=\"washer-row\" xlink:href=\"#washer-pair\" transform=\"translate(0,0)\" />\n";
    s += "    <symbol id=\"bolt-head\" viewBox=\"-10 -10 20 20\" preserveAspectRatio=\"xMidYMid meet\">\n"
         "      <polygon points=\"10,0 5,8.66 -5,8.66 -10,0 -5,-8.66 5,-8.66\" />\n    </symbol>\n";
    s += "  </defs>\n" + metadata("References between definitions");
    s += "  <g id=\"layer1\" vxed:groupmode=\"layer\" vxed:label=\"Drawing\">\n";
    s += "    <rect x=\"20\" y=\"20\" width=\"160\" height=\"100\" fill=\"url(#steel-user)\" "
         "clip-path=\"url(#window)\" filter=\"url(#shadow)\" />\n";
    s += "    <ellipse cx=\"290\" cy=\"70\" rx=\"70\" ry=\"45\" style=\"fill:url(#glow);stroke:url(#steel);"
         "mask:url(#fade)\" />\n";
    // The fill names the pattern with a fallback colour after it.
    s += "    <rect x=\"220\" y=\"140\" width=\"150\" height=\"60\" fill=\"url(#hatch) #888\" "
         "clip-path=\"url(#box-clip)\" />\n";
    s += "    <circle cx=\"100\" cy=\"240\" r=\"40\" fill=\"url(#glow-pad)\" stroke=\"url(#from-radial)\" "
         "filter=\"url(#rough)\" />\n";
    s += "    <path d=\"M 20,170 L 60,150 L 100,180 L 140,150 L 180,170\" fill=\"none\" stroke=\"#000\" "
         "stroke-width=\"2\" marker-start=\"url(#arrow-start)\" marker-mid=\"url(#dot-mid)\" "
         "marker-end=\"url(#arrow-end)\" />\n";
    s += "    <polyline points=\"200,280 240,240 280,270 320,230\" fill=\"none\" stroke=\"#a00\" "
         "style=\"marker-start:url(#dot-mid);marker-mid:url(#dot-mid);marker-end:url(#arrow-end)\" />\n";
    // Reaches the washer through three levels: washer-row, washer-pair, washer. The fill is set on
    // the use itself.
    s += "    <use xlink:href=\"#washer-row\" x=\"300\" y=\"250\" fill=\"#666\" />\n";
    s += "    <use xlink:href=\"#washer-row\" transform=\"translate(150,260) scale(0.8)\" />\n";
    s += "    <use xlink:href=\"#bolt-head\" x=\"20\" y=\"200\" width=\"30\" height=\"30\" />\n";
    // No element has the id "missing-part", so this reference leads nowhere.
    s += "    <use xlink:href=\"#missing-part\" x=\"5\" />\n";
    s += "    <use xlink:href=\"#washer\" /><!-- a use without a place of its own -->\n";
    s += "  </g>\n</svg>\n";
    return s;
}

// Builds a drawing with text in every structure: preserved spaces, per-character position lists,
// text on paths, references to text in defs, and lines in several scripts and directions.
QByteArray textForms()
{
    QByteArray s = kXmlDeclaration;
    s += svgOpen("text-forms", "width=\"500\"\n   height=\"360\"");
    s += "  <defs>\n    <path id=\"arc-path\" d=\"M 50,200 C 150,60 350,60 450,200\" />\n"
         "    <path id=\"wave-path\" d=\"m 40,300 q 50,-40 100,0 t 100,0 t 100,0 t 100,0\" />\n"
         "    <text id=\"part-name\">Bracket BR-20 / Winkel</text>\n"
         "    <text id=\"material\"><tspan>S235</tspan><tspan font-weight=\"bold\"> 4 mm</tspan></text>\n"
         "  </defs>\n";
    // xml:space keeps the double space after "Part". The dx, dy and rotate lists are shorter than
    // the eight characters of " rev C", so some characters have no value of their own.
    s += "  <text x=\"20\" y=\"40\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"18\" "
         "xml:space=\"preserve\">Part  <tspan font-weight=\"bold\" fill=\"#a00\">BR-20</tspan>"
         "<tspan dx=\"5 2 2\" dy=\"-3 3\" rotate=\"0 10 -10 5\"> rev C</tspan></text>\n";
    // An x list of four values for the first characters, and tspans marked as editor lines: one
    // with absolute x and y, one moved down by 1.2em.
    s += "  <text x=\"20 35 50 65\" y=\"70\" style=\"font-size:14px;font-style:italic;letter-spacing:1.5px;"
         "word-spacing:4px;text-anchor:start;writing-mode:lr-tb\">Step <tspan x=\"120\" y=\"70\" "
         "vxed:role=\"line\">second line</tspan><tspan vxed:role=\"line\" x=\"120\" dy=\"1.2em\">"
         "third line</tspan></text>\n";
    s += "  <text font-size=\"16\"><textPath xlink:href=\"#arc-path\" startOffset=\"10%\" method=\"align\" "
         "spacing=\"auto\">Along the arc of the flange, cut at 0.2 mm</textPath></text>\n";
    s += "  <text font-size=\"12\"><textPath xlink:href=\"#wave-path\">wave <tspan fill=\"blue\">and "
         "more</tspan> wave</textPath></text>\n";
    // Three tref references: one to a plain text, one to a text made of tspans, and one to
    // "#nowhere", which is not defined.
    s += "  <text x=\"20\" y=\"110\" font-size=\"14\"><tref xlink:href=\"#part-name\" /> &#8212; "
         "<tref xlink:href=\"#material\" fill=\"#060\" /><tref xlink:href=\"#nowhere\" /></text>\n";
    // Text beyond ASCII: accents, Greek, Cyrillic, Hebrew and Arabic (right to
    // left), Chinese and Japanese, symbols, through characters and entities.
    s += "  <g font-size=\"15\" id=\"languages\">\n";
    s += "    <text x=\"20\" y=\"140\" xml:lang=\"de\">Maße: Ø 12 mm, Größe ± 0,1 µm — Übersicht</text>\n";
    s += "    <text x=\"20\" y=\"160\" xml:lang=\"el\">Πλάκα στήριξης, γωνία 90°</text>\n";
    s += "    <text x=\"20\" y=\"180\" xml:lang=\"ru\">Кронштейн стальной, толщина 4 мм</text>\n";
    // Right-to-left text anchored at its end, with an explicit bidi embedding; the Arabic line
    // below omits unicode-bidi.
    s += "    <text x=\"480\" y=\"200\" xml:lang=\"he\" direction=\"rtl\" text-anchor=\"end\" "
         "unicode-bidi=\"embed\">לוח מתכת</text>\n";
    s += "    <text x=\"480\" y=\"220\" xml:lang=\"ar\" direction=\"rtl\" text-anchor=\"end\">صفيحة معدنية</text>\n";
    s += "    <text x=\"20\" y=\"240\" xml:lang=\"zh\">钢板支架 厚度 4 毫米</text>\n";
    // Vertical writing through the old "tb" value of writing-mode.
    s += "    <text x=\"20\" y=\"260\" xml:lang=\"ja\" writing-mode=\"tb\">金属板 ブラケット</text>\n";
    // The same symbol as a hex and a decimal reference, the five predefined XML entities, and raw
    // UTF-8 characters, the last of them outside the Basic Multilingual Plane.
    s += "    <text x=\"250\" y=\"260\">&#x2300; &#8960; &#xB1; &#169; &amp; &lt;tag&gt; &quot;q&quot; "
         "&apos;a&apos; ✓ ⚙ 𝛼</text>\n";
    s += "  </g>\n</svg>\n";
    return s;
}

// Builds an A4 drawing with the editor's flowed-text elements: paragraphs poured into a region,
// spans, an empty paragraph, a division, and a second flow whose region mixes a path, a use and an
// excluded circle.
QByteArray flowedText()
{
    QByteArray s = kXmlDeclaration;
    s += svgOpen("flowed-text", "width=\"210mm\"\n   height=\"297mm\"");
    // The view names "layer1", the id of the group that follows.
    s += namedView("layer1") + "  <g id=\"layer1\" vxed:groupmode=\"layer\" vxed:label=\"Text\">\n";
    // The first flow carries a translate. Its region rect has the id "frame1", which the second
    // flow refers to.
    s += "    <flowRoot xml:space=\"preserve\" id=\"flow1\" style=\"font-size:12px;line-height:125%;"
         "font-family:sans-serif;text-align:justify\" transform=\"translate(10,20)\">\n"
         "      <flowRegion id=\"region1\"><rect id=\"frame1\" x=\"40\" y=\"40\" width=\"300\" height=\"200\" "
         "/></flowRegion>\n"
         "      <flowPara id=\"para1\">Cut the plate from the sheet first; the holes follow once the outline "
         "is free.</flowPara>\n"
         "      <flowPara id=\"para2\">Deburr every edge. <flowSpan style=\"font-weight:bold\">Check the slot "
         "width</flowSpan> before bending.</flowPara>\n"
         "      <flowPara id=\"para3\" />\n"
         "      <flowDiv><flowPara>Nested in a division.</flowPara></flowDiv>\n"
         "    </flowRoot>\n";
    // The second region is a triangle plus a use of "frame1" from the first flow, moved down 260
    // units, minus a circle in the exclusion region.
    s += "    <flowRoot style=\"font-size:10px\">\n      <flowRegion><path d=\"M 400,40 L 700,40 L 550,300 Z\" "
         "/><use xlink:href=\"#frame1\" transform=\"translate(0,260)\"/></flowRegion>\n"
         "      <flowRegionExclude><circle cx=\"550\" cy=\"120\" r=\"30\" /></flowRegionExclude>\n"
         "      <flowPara>Text around a hole in a triangle, and again in a copy of the first frame.</flowPara>\n"
         "    </flowRoot>\n";
    // A plain rect at the same place as "frame1", drawn so the first region is visible.
    s += "    <rect x=\"40\" y=\"40\" width=\"300\" height=\"200\" fill=\"none\" stroke=\"#999\" />\n";
    s += "  </g>\n</svg>\n";
    return s;
}

// Builds a drawing that carries its own SVG font and uses it directly by family name and again
// through a second font-face that points at it.
QByteArray svgFont()
{
    // A declaration with standalone="yes" and no encoding, unlike the other drawings.
    QByteArray s = "<?xml version=\"1.0\" standalone=\"yes\"?>\n";
    s += "<svg width=\"400px\" height=\"300px\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n  <defs>\n";
    // The default advance is 800 and some glyphs set their own. "fi" is a glyph for two
    // characters. The kerning pairs are given once by character and once by glyph name, one
    // positive and one negative.
    s += "    <font id=\"PlateGlyphs\" horiz-adv-x=\"800\" horiz-origin-x=\"0\">\n"
         "      <font-face font-family=\"Plate Glyphs\" units-per-em=\"1000\" ascent=\"800\" descent=\"-200\" "
         "font-weight=\"normal\" font-style=\"normal\" />\n"
         "      <missing-glyph horiz-adv-x=\"600\"><path d=\"M100,0 V700 H500 V0 Z M150,50 H450 V650 H150 Z\" "
         "/></missing-glyph>\n"
         "      <glyph unicode=\"O\" glyph-name=\"ring\" d=\"M400,0 A350,350 0 1,0 400.1,0 Z M400,150 "
         "A200,200 0 1,1 399.9,150 Z\" />\n"
         "      <glyph unicode=\"L\" glyph-name=\"angle\" horiz-adv-x=\"600\" d=\"M100,0 H550 V120 H220 V700 "
         "H100 Z\" />\n"
         "      <glyph unicode=\"+\" d=\"M350,100 H450 V300 H650 V400 H450 V600 H350 V400 H150 V300 H350 Z\" />\n"
         "      <glyph unicode=\"fi\" horiz-adv-x=\"900\" d=\"M100,0 V700 H400 V600 H200 V400 H350 V300 H200 V0 Z "
         "M600,0 V500 H700 V0 Z\" />\n"
         "      <glyph unicode=\"&#xE9;\" d=\"M100,0 H500 V100 H200 V300 H450 V400 H200 V600 H500 V700 H100 Z\" "
         "arabic-form=\"isolated\" />\n"
         "      <hkern u1=\"L\" u2=\"O\" k=\"120\" />\n      <hkern g1=\"ring\" g2=\"angle\" k=\"-40\" />\n"
         "    </font>\n";
    // A font-face whose only source is a reference to the font above.
    s += "    <font-face font-family=\"Linked Glyphs\"><font-face-src><font-face-uri "
         "xlink:href=\"#PlateGlyphs\"/></font-face-src></font-face>\n";
    s += "  </defs>\n";
    // "fi" should match the two-character glyph. The '?' has no glyph in the font, so it falls to
    // the missing glyph or to other fonts.
    s += "  <text x=\"40\" y=\"120\" font-family=\"Plate Glyphs\" font-size=\"60\" fill=\"#234\">LOL+fi&#xE9;?"
         "</text>\n";
    // A quoted family name with a generic fallback inside a style attribute.
    s += "  <text x=\"40\" y=\"220\" style=\"font-family:'Linked Glyphs', serif;font-size:40px\">OL+L</text>\n";
    s += "  <rect x=\"30\" y=\"60\" width=\"340\" height=\"180\" fill=\"none\" stroke=\"#000\" />\n";
    s += "</svg>\n";
    return s;
}

// Builds a drawing whose images are embedded as data URIs: a PNG and a JPEG of one small picture,
// the PNG again in 76-character lines, a nested SVG, a payload that is not valid base64, and a
// plain-text URI without a media type.
QByteArray dataUriImage()
{
    // A small picture of our own, embedded as PNG and JPEG.
    cv::Mat tile(24, 32, CV_8UC3);
    // A smooth 32 by 24 colour ramp with no overflow: 8x reaches 248, 10y reaches 230, and 128 +
    // 4(x - y) runs from 36 (x = 0, y = 23) to 252 (x = 31, y = 0).
    for (int y = 0; y < tile.rows; ++y)
        for (int x = 0; x < tile.cols; ++x)
            tile.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(8 * x), uchar(10 * y), uchar(128 + 4 * (x - y)));
    // A dark filled disc at the centre gives the picture a hard edge as well as gradients.
    cv::circle(tile, {16, 12}, 7, cv::Scalar(20, 20, 20), cv::FILLED);
    // An encoding failure would leave this empty and set the global flag, which would produce an
    // empty data URI.
    const QByteArray png64 = encode(".png", tile).toBase64();
    // Quality 80 makes a lossy copy of the same tile.
    const QByteArray jpg64 = encode(".jpg", tile, {cv::IMWRITE_JPEG_QUALITY, 80}).toBase64();
    // The base64 text in lines, as editors write it.
    QByteArray wrapped;
    // Breaks the base64 into 76-character lines, each ending in a newline; the last line may be
    // shorter.
    for (int i = 0; i < png64.size(); i += 76)
        wrapped += png64.mid(i, 76) + "\n";
    const QByteArray inner = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' "
                             "height='10' fill='red'/></svg>";

    QByteArray s = kXmlDeclaration;
    s += svgOpen("embedded-pictures", "width=\"300\"\n   height=\"200\"");
    s += "  <image id=\"photo\" x=\"10\" y=\"10\" width=\"128\" height=\"96\" preserveAspectRatio=\"none\" "
         "xlink:href=\"data:image/png;base64," +
         png64 + "\" />\n";
    s += "  <image x=\"150\" y=\"10\" width=\"64\" height=\"48\" style=\"image-rendering:optimizeSpeed\" "
         "xlink:href=\"data:image/jpeg;base64," +
         jpg64 + "\" preserveAspectRatio=\"xMaxYMin slice\" />\n";
    // The URI text starts with a newline and holds the wrapped lines, and the element also carries
    // an editor path to a file that does not exist.
    s += "  <image x=\"10\" y=\"120\" width=\"64\" height=\"48\" vxed:absref=\"/nowhere/photo.png\" "
         "xlink:href=\"data:image/png;base64,\n" +
         wrapped + "\" transform=\"rotate(-10 40 140)\" />\n";
    // A whole SVG document in base64, so loading it means parsing an SVG inside an SVG.
    s += "  <image x=\"100\" y=\"120\" width=\"20\" height=\"20\" xlink:href=\"data:image/svg+xml;base64," +
         inner.toBase64() + "\" />\n";
    // The "!" characters are not in the base64 alphabet.
    s += "  <image x=\"130\" y=\"120\" width=\"20\" height=\"20\" xlink:href=\"data:image/png;base64,broken!!\" />\n";
    // A data URI with no media type and percent-escaped text instead of base64.
    s += "  <image x=\"160\" y=\"120\" width=\"20\" height=\"20\" xlink:href=\"data:,plain%20text\" />\n";
    s += "  <path d=\"M 10,180 H 290\" stroke=\"#000\" />\n</svg>\n";
    return s;
}

// Builds a drawing styled through style sheets: class, id, descendant-child, attribute and grouped
// selectors, an @media block and a comment inside CDATA, plus a second bare style element.
QByteArray styleClasses()
{
    QByteArray s = kXmlDeclaration;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"320\" "
         "height=\"240\" viewBox=\"0 0 320 240\">\n";
    // The sheet sits in CDATA, so the quotes in the attribute selector need no escaping.
    s += "  <style type=\"text/css\"><![CDATA[\n"
         "    .outline { fill: none; stroke: #1a1a1a; stroke-width: 1.5 }\n"
         "    .hole, .slot { fill: #ffffff; stroke: #c00000 }\n"
         "    .hidden { display: none }\n"
         "    #title { font: bold 14px sans-serif }\n"
         "    g.detail > path { stroke-dasharray: 3 2 }\n"
         "    path[data-kind=\"bend\"] { stroke: blue }\n"
         "    @media print { .outline { stroke-width: 0.5 } }\n"
         "    /* a comment inside the sheet */\n"
         "  ]]></style>\n";
    // A second style element with no type attribute and no whitespace.
    s += "  <style>rect.frame{fill:none;stroke:#777}</style>\n";
    s += "  <text id=\"title\" x=\"10\" y=\"20\">Cover plate</text>\n";
    s += "  <rect class=\"frame\" x=\"2\" y=\"2\" width=\"316\" height=\"236\" />\n";
    s += "  <path class=\"outline\" d=\"M20,40 h280 v180 h-280 z\" />\n";
    s += "  <circle class=\"hole\" cx=\"60\" cy=\"80\" r=\"12\" />\n";
    // Two classes separated by a double space, and an inline stroke-width that competes with the
    // class's 1.5.
    s += "  <circle class=\"hole  outline\" cx=\"260\" cy=\"80\" r=\"12\" style=\"stroke-width:3\" />\n";
    s += "  <rect class=\"slot\" x=\"120\" y=\"150\" width=\"80\" height=\"16\" rx=\"8\" />\n";
    s += "  <g class=\"detail\"><path data-kind=\"bend\" d=\"M20,130 H300\" /><path d=\"M160,40 V220\" "
         "class=\"outline\" /></g>\n";
    // The hidden class hides a group whose child has a visible class of its own.
    s += "  <g class=\"hidden\"><path d=\"M0,0 L320,240\" class=\"outline\" /></g>\n";
    // One class that no rule defines, next to one that a rule does define.
    s += "  <polygon class=\"unknown-class outline\" points=\"140,60 180,60 160,95\" />\n";
    s += "</svg>\n";
    return s;
}

// Builds a drawing that opens with a DOCTYPE, a stylesheet processing instruction and a comment,
// then nests transforms in every spelling, nested svg viewports, and lengths in several units.
QByteArray doctypeAndTransforms()
{
    // The DOCTYPE names an external DTD, and the stylesheet instruction names "parts.css", which
    // this program never writes.
    QByteArray s = QByteArray(kXmlDeclaration) +
                   "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\"\n"
                   "  \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
                   "<?xml-stylesheet type=\"text/css\" href=\"parts.css\"?>\n"
                   "<!-- Transforms in every spelling, nested. -->\n";
    // Lengths in inches, a viewBox with a negative origin, and alignment to the bottom-left.
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8in\" "
         "height=\"6in\" viewBox=\"-50 -50 800 600\" preserveAspectRatio=\"xMinYMax meet\">\n";
    s += "  <g transform=\"matrix(1,0,0,1,20,30)\">\n"
         "    <path d=\"M0,0 L100,0 L100,50 Z\" transform=\"matrix(0.866 0.5 -0.5 0.866 0 0)\" stroke=\"#000\" "
         "fill=\"none\"/>\n"
         "    <g transform=\"rotate(30) translate(200)\">\n"
         "      <rect x=\"0\" y=\"0\" width=\"50\" height=\"20\" transform=\"rotate(-45 25 10)\" />\n"
         "      <g transform=\"translate(10, 20) rotate(90,0,0) scale(2) skewX(10) skewY(-5)\">\n"
         "        <polyline points=\"0,0 10,10 20,0 30,10\" fill=\"none\" stroke=\"red\" "
         "transform=\"scale(1.5,0.5)\" />\n"
         "        <line x1=\"0\" y1=\"0\" x2=\"40\" y2=\"0\" transform=\"translate(5)rotate(12.5)\" stroke=\"blue\"/>\n"
         "      </g>\n    </g>\n  </g>\n";
    // Spaces inside the parentheses and a comma between two transforms in one list.
    s += "  <g transform=\" translate ( 400 , 100 ) , rotate ( -15 ) \">\n"
         "    <polygon points=\"0,0 60,0 60,40 0,40\" transform=\"matrix(1e0,0,0,1E0,-3.5e1,+2.0)\" />\n"
         "    <path d=\"M-10-10l20,0l0 20l-20 0z\" transform=\"scale(-1 1)\" />\n  </g>\n";
    // An inner viewport with slice alignment. Its own child svg takes percentage sizes and a
    // "none" aspect ratio.
    s += "  <svg x=\"400\" y=\"300\" width=\"200\" height=\"150\" viewBox=\"0 0 100 50\" "
         "preserveAspectRatio=\"xMidYMid slice\">\n"
         "    <path d=\"M0,0 C25,50 75,-25 100,50\" stroke=\"#000\" fill=\"none\" />\n"
         "    <svg viewBox=\"0 0 10 10\" width=\"50%\" height=\"50%\" preserveAspectRatio=\"none\">"
         "<rect width=\"10\" height=\"10\"/></svg>\n  </svg>\n";
    // A rotate about a point followed by a shear matrix. Below it, sizes are given in mm, cm, pc,
    // pt, em and ex.
    s += "  <g transform=\"translate(50 450) rotate(45 25 25) matrix(1 0.2 0 1 0 0)\">\n"
         "    <circle cx=\"25\" cy=\"25\" r=\"20\" fill=\"none\" stroke=\"green\" stroke-width=\"1mm\" />\n"
         "    <ellipse cx=\"25\" cy=\"25\" rx=\"1cm\" ry=\"5mm\" transform=\"rotate(0)\" />\n"
         "    <rect x=\"1pc\" y=\"12pt\" width=\"2em\" height=\"3ex\" />\n  </g>\n";
    s += "</svg>\n";
    return s;
}

// Prefixed names and references: the SVG namespace under a prefix of its
// own, xlink:href declared and not, an element and an attribute whose
// prefix nothing declares (the parser refuses those, with no place).
QByteArray prefixedNames(bool declared)
{
    // The default namespace and the prefix "s" both name SVG, so s:defs, s:g and plain use are
    // elements of the same namespace.
    QByteArray s = kXmlDeclaration;
    s += "<svg xmlns:s=\"http://www.w3.org/2000/svg\" xmlns=\"http://www.w3.org/2000/svg\"";
    // Only when declared is true do "xlink", "svg" and "part" get bindings; otherwise every
    // xlink:href, the svg:path and part:note are prefixed names with no declaration.
    if (declared)
        s += " xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:svg=\"http://www.w3.org/2000/svg\"\n"
             "   xmlns:part=\"urn:velorix:test:part\"";
    s += " width=\"120\" height=\"80\">\n";
    // The path id "edge" is the target of both uses below, the prefixed one and the plain one.
    s += "  <s:defs><s:path id=\"edge\" d=\"M4 6 L36 6 L36 22 Z\"/></s:defs>\n";
    // The prefixed attribute part:layer and both xlink:href attributes depend on the optional
    // declarations above.
    s += "  <s:g part:layer=\"cut\"><s:use xlink:href=\"#edge\" x=\"10\"/>"
         "<use xlink:href=\"#edge\" y=\"40\"/></s:g>\n";
    s += "  <svg:path d=\"M50 50 L90 50\"/>\n";
    s += "  <part:note>drilled after bending</part:note>\n";
    s += "</svg>\n";
    return s;
}

// A large drawing of many curved outlines (a field of leaves around
// branches), path commands in every form: about 140 KB.
QByteArray largeDrawing()
{
    // Fixed seed, so the leaves and the file size are identical in every build.
    Lcg rng(140);
    QByteArray s = kXmlDeclaration;
    s += "<!-- Leaves around branches, centred on the page: the group below moves the origin to the\n"
         "     middle of the sheet and scales the leaves by 5/4. -->\n";
    // Height is a percentage, and stroke and fill are set on the root so the paths inherit them.
    s += svgOpen("large-drawing", "width=\"210mm\"\n   height=\"100%\"\n   viewBox=\"0 0 600 840\"",
                 "\n   stroke=\"rgb(40,60,40)\"\n   fill=\"none\"");
    // The matrix scales by 1.25 and moves the origin to (300, 330). The leaf centres drawn from x
    // in [-180, 180) and y in [-140, 300) therefore land between 75 and 525 across and between 155
    // and 705 down.
    s += "  <g id=\"drawing\" style=\"fill-rule:evenodd;stroke:#283c28;stroke-linejoin:round\" "
         "transform=\"matrix(1.25,0,0,1.25,300,330)\">\n";
    int index = 0;
    // The size is checked before each leaf, so the file ends slightly above 140 KiB, plus the
    // closing tags.
    while (s.size() < 140 * 1024) {
        const double cx = rng.uniform(-180, 180);
        const double cy = rng.uniform(-140, 300);
        const double size = rng.uniform(3, 25);
        QByteArray colour = "#";
        // 0x100 plus 0..255 always has three hex digits, and dropping the first leaves two with a
        // leading zero: a draw of 10 gives "10a", then "0a".
        for (int c = 0; c < 3; ++c)
            colour += QByteArray::number(0x100 + rng.below(256), 16).mid(1);
        QByteArray d;
        // The five path forms take turns, so leaf 0 uses absolute cubics, leaf 1 relative cubics,
        // and so on round.
        switch (index % 5) {
        case 0: { // absolute cubic curves, comma separated
            d = "M " + num(cx, 3) + "," + num(cy, 3);
            for (int k = 0; k < 6; ++k)
                d += " C " + num(cx + rng.uniform(-size, size), 3) + "," + num(cy + rng.uniform(-size, size), 3) +
                     " " + num(cx + rng.uniform(-size, size), 3) + "," + num(cy + rng.uniform(-size, size), 3) +
                     " " + num(cx + rng.uniform(-size, size), 3) + "," + num(cy + rng.uniform(-size, size), 3);
            d += " z";
            break;
        }
        // A single "c" followed by eight groups of six numbers, so seven of the curves rely on the
        // implicit repeat of the command.
        case 1: { // relative curves, numbers run together, implicit repeats
            d = "m" + num(cx) + " " + num(cy) + "c";
            for (int k = 0; k < 8; ++k) {
                const double a = rng.uniform(-size, size);
                // A space follows the first number only when it is not negative, because a minus
                // sign already separates numbers. The third number always comes out negative
                // because "-" is written before a value in [0, size).
                d += num(a) + (a < 0 ? "" : " ") + num(rng.uniform(-size, size)) + "-" +
                     num(rng.uniform(0, size)) + " " + num(rng.uniform(-size, size)) + " " +
                     num(rng.uniform(-size, size)) + " " + num(rng.uniform(-size, size)) + " ";
            }
            d += "Z";
            break;
        }
        case 2: { // smooth curves and quadratic ones
            d = "M" + num(cx, 1) + " " + num(cy, 1) + " S" + num(cx + size, 1) + " " + num(cy - size, 1) + " " +
                num(cx + 2 * size, 1) + " " + num(cy, 1) + " s" + num(size, 1) + " " + num(size, 1) + " " +
                num(2 * size, 1) + " 0 Q" + num(cx + 3 * size, 1) + " " + num(cy + 2 * size, 1) + " " +
                num(cx + size, 1) + " " + num(cy + size, 1) + " T" + num(cx, 1) + " " + num(cy, 1) + " t" +
                num(-size / 2, 1) + " " + num(-size / 3, 1) + "z";
            break;
        }
        // "l.5.5-1e1,2E-1" reads as the numbers 0.5, 0.5, -10 and 0.2: a second dot starts a new
        // number, and exponents come in both cases.
        case 3: { // lines: horizontal, vertical, exponents, dots as separators
            d = "M" + num(cx) + "," + num(cy) + "h" + num(size) + "v" + num(size / 2) + "H" + num(cx - size) +
                "V" + num(cy + size) + "l.5.5-1e1,2E-1 " + num(rng.uniform(-size, size)) + "," +
                num(rng.uniform(-size, size)) + "L" + num(cx) + "," + num(cy) + "z";
            break;
        }
        // The last arc writes its flags with no separator: in "0 10" plus the radius, the 1 and 0
        // are the two flags and the rest is the x offset, so r = 4.5 gives "0 104.50".
        default: { // arcs with flags written together
            const double r = size / 2;
            // Every value here is derived from cx, cy and size, so the arcs make no further draws.
            d = "M" + num(cx - r) + "," + num(cy) + "a" + num(r) + "," + num(r) + " 0 1,1 " + num(2 * r) +
                ",0A" + num(r) + " " + num(r * 0.7) + " 30 0 1 " + num(cx - r) + " " + num(cy) + "a" + num(r / 2) +
                " " + num(r / 2) + " 0 10" + num(r) + " 0z";
        }
        }
        // Drawn for every leaf, after any draws made by the case above, so the order of the cases
        // fixes the rest of the sequence.
        const double width = rng.uniform(0.1, 1.2);
        // Every seventh leaf, starting with leaf 0, is wrapped in a group whose fill matches the
        // path's and which rotates by up to 30 degrees about the leaf's centre. The extra draw for
        // the angle happens only for these leaves.
        if (index % 7 == 0)
            s += "    <g style=\"fill:" + colour + "\" transform=\"rotate(" + num(rng.uniform(-30, 30), 1) + "," +
                 num(cx) + "," + num(cy) + ")\">\n  ";
        s += "    <path id=\"p" + QByteArray::number(index) + "\" style=\"fill:" + colour +
             ";stroke-width:" + num(width, 3) + "\" d=\"" + d + "\"/>\n";
        if (index % 7 == 0)
            s += "    </g>\n";
        ++index;
    }
    s += "  </g>\n</svg>\n";
    return s;
}

// ---------------------------------------------------------------- pictures

// A photo-like scene: a lit background, parts with shading, a table edge,
// sensor noise and lens softness; 8-bit BGR.
cv::Mat scene(cv::Size size, std::uint64_t seed)
{
    // The seed drives both the shapes and the noise, so each call with the same size and seed
    // yields the same picture.
    Lcg rng(seed);
    cv::Mat m(size, CV_8UC3);
    for (int y = 0; y < size.height; ++y) {
        auto *row = m.ptr<cv::Vec3b>(y);
        for (int x = 0; x < size.width; ++x) {
            // Light falls off linearly with the distance from a point at 30% across and 20% down.
            // That distance is always less than the diagonal, so light stays above 0.6 and blue
            // stays between 90 and 150.
            const double light = 1.0 - 0.4 * std::hypot(x - size.width * 0.3, y - size.height * 0.2) /
                                           std::hypot(size.width, size.height);
            row[x] = cv::Vec3b(uchar(150 * light), uchar(170 * light), uchar(185 * light));
        }
    }
    // The bottom quarter becomes a flat table edge, painted over the lit background.
    cv::rectangle(m, cv::Rect(0, size.height * 3 / 4, size.width, size.height / 4), cv::Scalar(60, 80, 110),
                  cv::FILLED);
    for (int i = 0; i < 7; ++i) {
        const cv::Point c(rng.below(size.width), rng.below(size.height));
        // The max keeps the bound at least 5, so below() never gets zero on narrow pictures. For a
        // width of 96 it is 16, giving radii from 4 to 19.
        const int r = 4 + rng.below(std::max(5, size.width / 6));
        const cv::Scalar colour(rng.below(256), rng.below(256), rng.below(256));
        // Even indices give discs with a light centre a third of the radius across; odd ones give
        // rotated rectangles 2r by r. Shapes may cross the border, where drawing clips them.
        if (i % 2 == 0) {
            cv::circle(m, c, r, colour, cv::FILLED, cv::LINE_AA);
            cv::circle(m, c, r / 3, cv::Scalar(240, 240, 240), cv::FILLED, cv::LINE_AA);
        } else {
            // The angle is drawn only for rectangles, so the sequence of draws depends on the
            // alternation.
            const cv::RotatedRect box(c, cv::Size2f(float(2 * r), float(r)), float(rng.uniform(0, 180)));
            cv::Point2f corners[4];
            box.points(corners);
            std::vector<cv::Point> polygon(corners, corners + 4);
            cv::fillConvexPoly(m, polygon, colour, cv::LINE_AA);
        }
    }
    // Noise comes before blur, so the blur softens the grain as a lens would.
    addNoise(m, 7, seed);
    cv::GaussianBlur(m, m, cv::Size(3, 3), 0.7);
    return m;
}

// The same scene in 16 bits per channel, with detail below the 8-bit steps.
cv::Mat deep(const cv::Mat &bgr)
{
    // Produces 16-bit data whose low bits are not all multiples of 257, so a reader that drops the
    // low byte loses something visible to a comparison.
    cv::Mat m;
    // Converting to CV_16U changes only the depth and keeps the channel count. Scaling by 257 maps
    // 255 to exactly 65535 and 0 to 0.
    bgr.convertTo(m, CV_16U, 257.0);
    cv::Mat fine(bgr.size(), CV_16UC(bgr.channels()));
    // A fresh generator with a fixed seed, so each call with the same size and channel count adds
    // the same pattern of values from 0 to 199.
    cv::RNG(16).fill(fine, cv::RNG::UNIFORM, 0, 200);
    // Matrix addition saturates for 16-bit unsigned data, so pixels near 65535 stay there instead
    // of wrapping.
    return m + fine;
}

// A page of our own text as a scanner delivers it: grey paper, printed lines,
// a slight tilt, then a threshold for the black-and-white scan.
cv::Mat page(cv::Size size)
{
    // One channel of paper grey (228); the text and the border fill below use the same grey and
    // dark values.
    cv::Mat m(size, CV_8UC1, cv::Scalar(228));
    const char *const lines[] = {"VELORIX WORKSHOP NOTE 7",     "Cut plate 4 mm, holes 6 x 8.5",
                                 "Deburr all edges, bend 90 deg", "Slot 12 x 40 on centre line",
                                 "Checked: tolerance 0.1 mm",    "Part no. BR-20  rev C"};
    // The first baseline is at 18 and each line adds 15, so the six lines sit at 18, 33, 48, 63,
    // 78 and 93.
    int y = 18;
    for (const char *line : lines) {
        cv::putText(m, line, cv::Point(8, y), cv::FONT_HERSHEY_SIMPLEX, 0.42, cv::Scalar(25), 1, cv::LINE_AA);
        y += 15;
    }
    cv::line(m, cv::Point(8, y - 8), cv::Point(size.width - 8, y - 8), cv::Scalar(40), 1);
    // A 0.8 degree rotation about the page centre with no scaling.
    const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(size.width / 2.f, size.height / 2.f), 0.8, 1.0);
    // Corners uncovered by the rotation are filled with paper grey instead of black, so the
    // threshold sees no dark wedges.
    cv::warpAffine(m, m, turn, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(228));
    // Noise with a fixed seed, so the scan is the same in every build.
    addNoise(m, 6, 3);
    return m;
}


// Written by Qt, which stores an 8-bit picture with a colour table.
QByteArray indexed(const cv::Mat &bgr, const char *format)
{
    // QImage's RGB888 format expects red first, while OpenCV stores blue first.
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    // This QImage wraps rgb's buffer without copying, so rgb must outlive it; both live until the
    // end of the function.
    const QImage image(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888);
    // Reducing to an 8-bit colour table with diffuse dithering, the step that gives the saved file
    // its palette.
    const QImage palette = image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A palette with no colours counts as a failure in the same way as a failed save.
    if (palette.colorCount() == 0 || !palette.save(&buffer, format)) {
        std::fprintf(stderr, "make_seeds: cannot write a palette %s\n", format);
        g_failed = true;
    }
    return bytes;
}

// Raw PBM (P4): one bit a pixel, 1 is black, rows padded to whole bytes.
QByteArray pbm(const cv::Mat &blackWhite)
{
    // The P4 header with a comment line, then the width and height; binary rows follow the single
    // newline.
    QByteArray bytes = "P4\n# scanned page\n" + QByteArray::number(blackWhite.cols) + " " +
                       QByteArray::number(blackWhite.rows) + "\n";
    for (int y = 0; y < blackWhite.rows; ++y) {
        // (cols + 7) / 8 bytes per row; a width of 256 gives 32. Padding bits beyond the width
        // stay zero.
        QByteArray row((blackWhite.cols + 7) / 8, '\0');
        // The most significant bit is the leftmost pixel: x = 10 sets bit 0x80 >> 2 = 0x20 of byte
        // 1. Only pixels equal to 0 become black bits.
        for (int x = 0; x < blackWhite.cols; ++x)
            if (blackWhite.at<uchar>(y, x) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        bytes += row;
    }
    return bytes;
}

// Writes the pictures: several seeded scenes in PNG (16-bit, alpha, palette), BMP (palette, grey),
// JPEG (baseline, progressive), PPM, 16-bit PGM and TIFF, and WebP, then the scanned page as grey
// PGM and as a 1-bit PBM.
void writePictures(const QString &folder)
{
    const auto out = [&folder](const char *name, const QByteArray &bytes) { writeFile(folder + "/" + name, bytes); };
    // Each scene has its own seed, so reusing one, as parts and square are reused, repeats the
    // same picture in another format.
    const cv::Mat parts = scene({96, 64}, 1);
    const cv::Mat bench = scene({120, 80}, 2);
    const cv::Mat wide = scene({200, 132}, 3);
    const cv::Mat square = scene({160, 160}, 4);

    // A 16-bit PNG made from the 8-bit scene plus fine detail.
    out("photo-parts-16bit.png", encode(".png", deep(parts)));
    cv::Mat alpha;
    cv::cvtColor(bench, alpha, cv::COLOR_BGR2BGRA);
    // Alpha is 255 at the left and right edges and falls by 2 a column towards the middle: for 120
    // columns, x = 59 gives 255 - 118 = 137.
    for (int y = 0; y < alpha.rows; ++y) // the parts cut out over a fading background
        for (int x = 0; x < alpha.cols; ++x)
            alpha.at<cv::Vec4b>(y, x)[3] = uchar(255 - 2 * std::min(x, alpha.cols - 1 - x));
    // A fully transparent disc with zero colour, cut out after the alpha ramp so it overrides it.
    cv::circle(alpha, {30, 30}, 14, cv::Scalar(0, 0, 0, 0), cv::FILLED);
    out("photo-bench-alpha.png", encode(".png", alpha));
    // Written by Qt rather than OpenCV, which gives a PNG with a colour table.
    out("photo-parts-palette.png", indexed(scene({160, 106}, 5), "PNG"));
    out("photo-parts-palette.bmp", indexed(parts, "BMP"));
    cv::Mat grey;
    // An 8-bit single-channel BMP from its own scene.
    cv::cvtColor(scene({128, 100}, 6), grey, cv::COLOR_BGR2GRAY);
    out("photo-grey.bmp", encode(".bmp", grey));
    out("photo-wide.jpg", encode(".jpg", wide, {cv::IMWRITE_JPEG_QUALITY, 85}));
    // Progressive JPEG at a lower quality than the baseline file.
    out("photo-square-progressive.jpg",
        encode(".jpg", square, {cv::IMWRITE_JPEG_QUALITY, 75, cv::IMWRITE_JPEG_PROGRESSIVE, 1}));
    // Binary PPM from a scene with an odd height.
    out("photo-table.ppm", encode(".ppm", scene({96, 83}, 7), {cv::IMWRITE_PXM_BINARY, 1}));
    cv::Mat grey16;
    // Reuses grey: the square scene is converted and then shrunk in place to 96 by 96 by area
    // averaging.
    cv::cvtColor(square, grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, grey, {96, 96}, 0, 0, cv::INTER_AREA);
    // deep works on one channel too, giving a 16-bit grey picture with detail below the 8-bit
    // steps.
    grey16 = deep(grey);
    out("photo-grey16.pgm", encode(".pgm", grey16, {cv::IMWRITE_PXM_BINARY, 1}));
    cv::cvtColor(scene({80, 53}, 8), grey, cv::COLOR_BGR2GRAY);
    out("photo-grey16.tif", encode(".tif", deep(grey)));
    out("photo-square.webp", encode(".webp", square, {cv::IMWRITE_WEBP_QUALITY, 60}));

    // The scan is 256 by 98. The half-page copy below changes both sides by different factors, so
    // the text is squeezed a little.
    const cv::Mat scanned = page({256, 98});
    cv::Mat halfPage;
    cv::resize(scanned, halfPage, {192, 95}, 0, 0, cv::INTER_AREA);
    out("scan-page.pgm", encode(".pgm", halfPage, {cv::IMWRITE_PXM_BINARY, 1}));
    cv::Mat blackWhite;
    // With THRESH_OTSU the 0 passed as threshold is ignored and the level is chosen from the
    // histogram; ink becomes 0 and paper 255, which pbm turns into black and white bits.
    cv::threshold(scanned, blackWhite, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    out("scan-text.pbm", pbm(blackWhite));
}

// Writes each drawing under a fixed file name, the prefix case once with and once without its
// namespace declarations.
void writeDrawings(const QString &folder)
{
    const auto out = [&folder](const char *name, const QByteArray &bytes) { writeFile(folder + "/" + name, bytes); };
    out("drawing-layers-metadata.svg", layersAndMetadata());
    out("drawing-references.svg", references());
    out("drawing-text.svg", textForms());
    out("drawing-flowed-text.svg", flowedText());
    out("drawing-svg-font.svg", svgFont());
    out("drawing-data-uri.svg", dataUriImage());
    out("drawing-style-classes.svg", styleClasses());
    out("drawing-doctype-transforms.svg", doctypeAndTransforms());
    out("drawing-large.svg", largeDrawing());
    // The declared and undeclared pair differ only in the namespace bindings on the root element.
    out("drawing-prefixes-declared.svg", prefixedNames(true));
    out("drawing-prefixes-undeclared.svg", prefixedNames(false));
}

} // namespace

// Settings files at the reader's bounds, for the settings target: a
// byte-order mark, long section names over many keys (refused whole, and
// just within), a refused entry whose cutting leaves too little file for
// the keys, and rectangles and lines at the ends of int.
void writeSettingsFiles(const QString &folder)
{
    // Builds one section whose name is nameLength copies of the letter, followed by keys k0, k1
    // and so on with empty values; ('b', 300, 200) gives a 303-byte header line and 200 keys.
    const auto longSection = [](char letter, int nameLength, int keys) {
        QByteArray text = '[' + QByteArray(nameLength, letter) + "]\n";
        for (int k = 0; k < keys; ++k)
            text += 'k' + QByteArray::number(k) + "=\n";
        return text;
    };
    // Starts with the UTF-8 byte-order mark EF BB BF, followed by values holding non-ASCII UTF-8
    // bytes and a quoted item in a list.
    writeFile(folder + "/byte-order-mark.conf",
              "\xef\xbb\xbf[Teil]\nname=M\xc3\xbcnchen \xe2\x82\xac\nlist=\xc3\xa4, \"b \xc3\xb6\"\n"
              "[General]\ncurrentLanguageLocale=de\n");
    // An 8000-character section name over 6000 keys, the case the opening comment calls refused
    // whole.
    writeFile(folder + "/long-section-many-keys.conf", longSection('a', 8000, 6000));
    writeFile(folder + "/long-section-within-bounds.conf", longSection('b', 300, 200));
    // One long @Variant entry with 40000 filler bytes, followed by a section of 4000-character
    // name over 100 keys.
    writeFile(folder + "/cut-leaves-too-little.conf",
              "bad=@Variant(\\0\\0\\0\\x9" + QByteArray(40000, 'x') + ")\n" + longSection('c', 4000, 100));
    // Rectangles, sizes and points at INT_MAX and INT_MIN. For a, x + width is 2147483647 + 4,
    // beyond int; for c, 2147483640 + 8 exceeds INT_MAX by one; for i, 2147483639 + 8 is exactly
    // INT_MAX.
    writeFile(folder + "/corners-of-int.conf",
              "a=@Rect(2147483647 4 6 1)\nb=@Rect(-2147483648 0 0 1)\nc=@Rect(2147483640 -2147483648 8 1)\n"
              "d=@Size(2147483647 -2147483648)\ne=@Point(-2147483648 2147483647)\ni=@Rect(2147483639 -2147483648 8 1)\n"
              "f=@Variant(\\0\\0\\0\\x13\\x80\\0\\0\\0\\0\\0\\0\\0\\x7f\\xff\\xff\\xff\\0\\0\\0\\0)\n"
              "g=@Variant(\\0\\0\\0\\x17\\x80\\0\\0\\0\\0\\0\\0\\0\\x7f\\xff\\xff\\xff\\0\\0\\0\\0)\n"
              "h=@Variant(\\0\\0\\0\\x13\\x80\\0\\0\\0\\0\\0\\0\\0\\xff\\xff\\xff\\xfe\\0\\0\\0\\0)\n");
}

// Takes one folder, makes its three target folders, writes each set of seeds, and reports any
// write or encode failure through the exit status.
int main(int argc, char **argv)
{
    // Any other argument count is a usage error, exit status 2, before anything is created.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The path is decoded from the local 8-bit encoding, so non-ASCII folder names survive the
    // trip into QString.
    const QString root = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates missing parents. Failing to make any target folder stops at once with
    // status 1, before any file is written.
    for (const char *target : {"svgload", "picture", "settings"})
        if (!QDir().mkpath(root + "/" + target)) {
            std::fprintf(stderr, "make_seeds: cannot make %s/%s\n", argv[1], target);
            return 1;
        }
    // Each writer goes on past failed files; the shared flag records them.
    writeDrawings(root + "/svgload");
    writePictures(root + "/picture");
    writeSettingsFiles(root + "/settings");
    // Status 1 if any file could not be written or encoded, 0 otherwise.
    return g_failed ? 1 : 0;
}
