#pragma once
// The cloud client's targets talk to a loopback stub of the backend, set up
// once per process through the client's own environment settings, and check
// the templates it hands over.
#include <QtGlobal>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "../cloud/LoopbackHttpStub.h"
#include "cloud/CloudBackendSettings.h"
#include "modules/markers/ModelArucoMarkerTemplate.h"

namespace vxfuzz {

// The stub's thread ends first thing at exit, before the objects of the
// process (Qt's, the client's) go: left serving, it would take the client's
// closing connections with parts of them already destroyed. Called after an
// input was served, so that it comes after what the first request set up.
inline void stopAtExit(LoopbackHttpStub *stub)
{
    static LoopbackHttpStub *kept = nullptr;
    if (kept || !stub)
        return;
    kept = stub;
    std::atexit([] { delete std::exchange(kept, nullptr); });
}

// Serves until stopAtExit's handler ends it.
inline LoopbackHttpStub *serveBackendFromLoopback()
{
    auto *stub = new LoopbackHttpStub;
    qputenv(CloudBackendSettings::kUrlEnv, stub->baseUrl().toUtf8());
    qputenv(CloudBackendSettings::kApplicationIdEnv, "fuzz-app");
    qputenv(CloudBackendSettings::kClientKeyEnv, "fuzz-key");
    qputenv(CloudBackendSettings::kTimeoutEnv, "2");
    return stub;
}

// What the client promises of every template it keeps: sizes finite and
// positive, an output size up to the largest canvas side, one of the five
// units and a positive scale factor, at least one marker, each on the board
// with an id of the markers' dictionary, and the corners derived from the
// positions.
inline bool isUsableTemplate(const ModelArucoMarkerTemplate &t)
{
    const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
    if (!positive(t.getTemplateWidth()) || !positive(t.getTemplateHeight()) || t.getMarkerSizeInPx() < 0 ||
        !positive(t.getOutputImageWidth()) || !positive(t.getOutputImageHeight()) ||
        t.getOutputImageWidth() > float(ModelArucoMarkerTemplate::kLargestCanvasSide) ||
        t.getOutputImageHeight() > float(ModelArucoMarkerTemplate::kLargestCanvasSide) || t.getScaleFactorUnit() < 0 ||
        t.getScaleFactorUnit() > 4 || !positive(t.getScaleFactor()))
        return false;
    const auto positions = t.getArucoMarkerPositions();
    const auto corners = t.getArucoMarkerCorners();
    if (positions.isEmpty() || corners.size() != positions.size())
        return false;
    const float side = static_cast<float>(t.getMarkerSizeInPx());
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        const cv::Point_<float> &p = it.value();
        if (it.key() < 0 || it.key() >= ModelArucoMarkerTemplate::kMarkerIdCount)
            return false;
        if (!(p.x >= 0.0f && p.y >= 0.0f && p.x + side <= t.getTemplateWidth() && p.y + side <= t.getTemplateHeight()))
            return false;
        const auto corner = corners.constFind(it.key());
        if (corner == corners.cend() || corner->size() != 4 || corner->first() != p)
            return false;
    }
    return true;
}

} // namespace vxfuzz
