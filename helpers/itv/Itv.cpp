#include "Itv.h"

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

} // namespace

bool run(const ItvOptions &options, std::string &error)
{
    try {
        const cv::Mat picture = cv::imread(options.input, cv::IMREAD_COLOR);
        if (picture.empty()) {
            error = "cannot read the picture " + options.input;
            return false;
        }
        std::vector<TracedLayer> traced;
        for (const ColorLayer &layer : makeColorLayers(picture, options)) {
            TracedLayer t;
            t.blue = layer.color[0];
            t.green = layer.color[1];
            t.red = layer.color[2];
            t.pathData = traceLayer(layer.mask, options);
            if (!t.pathData.empty())
                traced.push_back(std::move(t));
        }
        return writeFileAtomically(options.output, svgDocument(picture.cols, picture.rows, traced), error);
    } catch (const std::exception &e) {
        error = e.what();
    } catch (...) {
        error = "unknown failure";
    }
    return false;
}

} // namespace itv
