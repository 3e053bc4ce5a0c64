#pragma once
// Region of interest, exposure and white balance of every connected camera
// whose vendor name occurs in the camera's description (an empty vendor name
// never does), through the camera SDK interface. Self-contained: initialises
// the SDK and always uninitialises it again; an SDK error ends the
// configuration and is logged, the caller is not told.

#include <QString>
#include <QStringList>

namespace galaxy {
class Sdk;
}

namespace ferolin {

// "Off", "Continuous", "Once": the values of "BalanceWhiteAuto" by index.
const QStringList &whiteBalanceModeNames();

void configureIndustrialCameras(galaxy::Sdk &sdk, const QString &cameraName, double exposureTime,
                                int balanceWhiteAuto, int width, int height);

} // namespace ferolin
