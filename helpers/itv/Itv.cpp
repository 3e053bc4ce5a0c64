#include "Itv.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "ColorLayers.h"
#include "LayerTracer.h"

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

bool writeFileAtomically(const std::string &path, const std::string &content, std::string &error)
{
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

TracedLayer tracedLayer(const cv::Vec3b &bgr)
{
    TracedLayer t;
    t.blue = bgr[0];
    t.green = bgr[1];
    t.red = bgr[2];
    return t;
}

} // namespace

std::string traceToSvg(const cv::Mat &picture, const ItvOptions &options)
{
    // Cutout: each layer once, its holes open. Stacked (colour only; one
    // black layer has nothing to stack on): every outer outline as a shape
    // of its own with its holes filled, larger shapes first, so whatever
    // lies in a hole is drawn later on top of it.
    const bool stacked = options.stacked && options.colorMode;
    struct Shape {
        cv::Vec3b color;
        Outline outline;
    };
    const ColorLayers layers(picture, options);
    std::vector<Shape> shapes;
    std::vector<TracedLayer> traced;
    cv::Mat1b mask;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        layers.mask(i, mask);
        std::vector<Outline> outlines = traceLayer(mask, options);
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
        canvas.pathData = "M0 0H" + std::to_string(picture.cols) + "V" + std::to_string(picture.rows) + "H0Z";
        traced.push_back(std::move(canvas));
    }
    for (Shape &shape : shapes) {
        TracedLayer t = tracedLayer(shape.color);
        t.pathData = std::move(shape.outline.pathData);
        traced.push_back(std::move(t));
    }
    return svgDocument(picture.cols, picture.rows, traced);
}

bool run(const ItvOptions &options, std::string &error)
{
    try {
        const cv::Mat picture = cv::imread(options.input, cv::IMREAD_COLOR);
        if (picture.empty()) {
            error = "cannot read the picture " + options.input;
            return false;
        }
        return writeFileAtomically(options.output, traceToSvg(picture, options), error);
    } catch (const std::exception &e) {
        error = e.what();
    } catch (...) {
        error = "unknown failure";
    }
    return false;
}

} // namespace itv
