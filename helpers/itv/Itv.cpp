#include "Itv.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sys/stat.h>
#include <vector>

#include "ColorLayers.h"
#include "LayerTracer.h"
#include "PictureReader.h"

namespace itv {

std::string svgDocument(int width, int height, const std::vector<TracedLayer> &layers)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    for (const TracedLayer &layer : layers) {
        char color[8];
        std::snprintf(color, sizeof color, "#%02x%02x%02x", layer.red, layer.green, layer.blue);
        svg += "<path fill=\"" + std::string(color) + "\" fill-rule=\"evenodd\" d=\"" + layer.pathData + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

namespace {

bool writeFileAtomically(const std::string &requested, const std::string &content, std::string &error)
{
    // The rename below would replace a device node or pipe by a plain file.
    // A link to a regular file stays allowed and is written through.
    std::string path = requested;
    struct stat info {};
    if (::stat(requested.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            error = requested + " exists and is not a regular file";
            return false;
        }
        if (char *resolved = ::realpath(requested.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
    }
    const std::string partial = path + ".part";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = "cannot write " + partial;
            return false;
        }
        file.write(content.data(), std::streamsize(content.size()));
        file.close();
        if (!file) {
            std::remove(partial.c_str());
            error = "cannot write " + partial;
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        error = "cannot move the result to " + path;
        return false;
    }
    return true;
}

TracedLayer tracedLayer(const Bgr &color)
{
    TracedLayer t;
    t.blue = color.b;
    t.green = color.g;
    t.red = color.r;
    return t;
}

} // namespace

namespace {

std::string traceLayers(const ColorLayers &layers, int width, int height, const ItvOptions &options)
{
    // Cutout: each layer once, its holes open. Stacked (colour only; one
    // black layer has nothing to stack on): every outer outline as a shape
    // of its own with its holes filled, larger shapes first, so whatever
    // lies in a hole is drawn later on top of it.
    const bool stacked = options.stacked && options.colorMode;
    struct Shape {
        Bgr color;
        Outline outline;
    };
    std::vector<Shape> shapes;
    std::vector<TracedLayer> traced;
    Mask scratch;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        std::vector<Outline> outlines = traceLayer(layers.mask(i, scratch), options);
        if (stacked) {
            for (Outline &outline : outlines)
                if (outline.outer)
                    shapes.push_back({layers.color(i), std::move(outline)});
            continue;
        }
        TracedLayer t = tracedLayer(layers.color(i));
        for (const Outline &outline : outlines)
            t.pathData += outline.pathData;
        if (!t.pathData.empty())
            traced.push_back(std::move(t));
    }
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const Shape &a, const Shape &b) { return a.outline.area > b.outline.area; });
    // Under the stack, the whole canvas in the dominant colour: speckles
    // dropped on the border between two shapes show it instead of a gap.
    if (stacked && layers.size() > 0) {
        TracedLayer canvas = tracedLayer(layers.color(layers.dominantLayer()));
        canvas.pathData = "M0 0H" + std::to_string(width) + "V" + std::to_string(height) + "H0Z";
        traced.push_back(std::move(canvas));
    }
    for (Shape &shape : shapes) {
        TracedLayer t = tracedLayer(shape.color);
        t.pathData = std::move(shape.outline.pathData);
        traced.push_back(std::move(t));
    }
    return svgDocument(width, height, traced);
}

} // namespace

std::string traceToSvg(const Picture &picture, const ItvOptions &options)
{
    return traceLayers(ColorLayers(picture, options), picture.width, picture.height, options);
}

std::string traceToSvg(Picture &&picture, const ItvOptions &options)
{
    const int width = picture.width, height = picture.height;
    return traceLayers(ColorLayers(std::move(picture), options), width, height, options);
}

bool run(const ItvOptions &options, std::string &error)
{
    try {
        Picture picture = readPicture(options.input, error, !options.colorMode,
                                      std::uint64_t(options.maxMegapixels) * 1000000u);
        if (picture.empty())
            return false;
        return writeFileAtomically(options.output, traceToSvg(std::move(picture), options), error);
    } catch (const std::exception &e) {
        error = e.what();
    } catch (...) {
        error = "unknown failure";
    }
    return false;
}

} // namespace itv
