#pragma once
// What the source files of ControllerArucoMarkerIS share: the settings keys,
// the colours of the clean-up, the camera listing seam and the guard for
// runs and live loops that let events through.

#include <QCameraInfo>
#include <QList>
#include <opencv2/core.hpp>

#include "drawing/MatImage.h"
#include "modules/markers/ControllerArucoMarkerIS.h"

namespace markerscontroller {

constexpr const char *kSettingsApplication = "ArucoMarkerISModule";
constexpr const char *kSettingsGroup = "ArucoMarkerISSettings";
constexpr const char *kTemplateIdKey = "selectedTemplateObjectId";

const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kBlack(0, 0, 0);

// A picture the pipeline and the files can take: three channels.
using vx::asBgr;

// The cameras the platform lists (through the seam).
QList<QCameraInfo> listCameras();

} // namespace markerscontroller

template <typename Fn> auto ControllerArucoMarkerIS::nested(Fn fn) -> decltype(fn())
{
    ++nestingDepth;
    auto result = fn();
    --nestingDepth;
    // A close accepted while this ran: the window has let go of us.
    if (nestingDepth == 0 && deleteWhenReturned) {
        deleteWhenReturned = false;
        deleteLater();
    }
    return result;
}
