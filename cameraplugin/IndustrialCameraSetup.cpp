/*
 * Sets the region, exposure and white balance of matching cameras through the abstract SDK
 * interface, so the same steps run against the simulator or any other implementation.
 * configureIndustrialCameras brackets the work with init and uninit, lists the devices and opens
 * each one whose vendor name occurs in the description. It then hands each opened device to
 * configureDevice, which writes the features in a fixed order and closes the device. A GalaxyError
 * during listing or configuration ends the loop for every camera still waiting, and the error is
 * only logged.
 */
#include "IndustrialCameraSetup.h"

#include <QDebug>
#include <cstdint>
#include <iostream>

#include "galaxy/GalaxySdk.h"

namespace ferolin {

namespace {

// Built when the library is loaded, released when it is unloaded.
const QStringList kWhiteBalanceModeNames{QStringLiteral("Off"), QStringLiteral("Continuous"),
                                         QStringLiteral("Once")};

// Settings are written one at a time. The first one that throws skips everything after it,
// including close, and the error reaches the catch in configureIndustrialCameras.
void configureDevice(galaxy::Device &device, double exposureTime, int balanceWhiteAuto, int width, int height)
{
    const auto widthMax = static_cast<std::int32_t>(device.getInt("WidthMax"));
    const auto heightMax = static_cast<std::int32_t>(device.getInt("HeightMax"));

    // Offsets go to 0 before the size changes: a camera bounds the width by
    // its maximum less the current offset, so growing a centred region would
    // otherwise be refused and leave exposure and white balance unset.
    device.setInt("OffsetX", 0);
    device.setInt("OffsetY", 0);
    device.setInt("Width", width);
    device.setInt("Height", height);
    // Centring example: widthMax 2448 and width 1000 give OffsetX 1224 - 500 = 724. A full-width
    // region keeps offset 0.
    if (width != widthMax)
        device.setInt("OffsetX", widthMax / 2 - width / 2);
    if (height != heightMax)
        device.setInt("OffsetY", heightMax / 2 - height / 2);
    std::cout << "OffsetX : " << device.getInt("OffsetX") << '\n'
              << "OffsetY : " << device.getInt("OffsetY") << std::endl;

    device.setEnum("ExposureMode", "Timed");
    device.setEnum("ExposureAuto", "Off");
    device.setFloat("ExposureTime", exposureTime);
    qDebug().noquote() << QStringLiteral("dExposureTime: ") + QString::number(device.getFloat("ExposureTime"));

    // The index picks the entry the device accepts, so 1 gives "Continuous". Outside 0 to 2 only
    // this feature is skipped; the other settings stay applied.
    if (balanceWhiteAuto < 0 || balanceWhiteAuto >= kWhiteBalanceModeNames.size()) {
        qWarning().noquote() << QStringLiteral("White balance mode %1 is not 0, 1 or 2; BalanceWhiteAuto left unchanged")
                                    .arg(balanceWhiteAuto);
    } else {
        device.setEnum("BalanceWhiteAuto", kWhiteBalanceModeNames.at(balanceWhiteAuto).toStdString());
        std::cout << "BalanceWhiteAuto : " << device.getEnum("BalanceWhiteAuto") << std::endl;
    }
    device.close();
}

} // namespace

const QStringList &whiteBalanceModeNames() { return kWhiteBalanceModeNames; }

void configureIndustrialCameras(galaxy::Sdk &sdk, const QString &cameraName, double exposureTime,
                                int balanceWhiteAuto, int width, int height)
{
    // Set only after init has returned, so uninit is never called on an SDK that never initialised
    // (the simulator throws in that case).
    bool initialised = false;
    try {
        sdk.init();
        initialised = true;
        const std::vector<galaxy::DeviceInfo> devices = sdk.updateDeviceList(1000);
        qDebug().noquote() << QStringLiteral("Number of cameras found : ") + QString::number(devices.size());
        // Each matching device is opened, configured and released before the next one; its handle
        // is destroyed at the end of the iteration.
        for (const galaxy::DeviceInfo &info : devices) {
            const QString vendor = QString::fromStdString(info.vendorName);
            // An empty name occurs in every text, so it would match any camera.
            if (vendor.isEmpty() || !cameraName.contains(vendor, Qt::CaseSensitive))
                continue;
            qDebug().noquote() << QStringLiteral("Found Industrial Camera VendorName : ") + vendor;
            const std::unique_ptr<galaxy::Device> device = sdk.openBySerialNumber(info.serialNumber, 3);
            configureDevice(*device, exposureTime, balanceWhiteAuto, width, height);
        }
    } catch (const galaxy::GalaxyError &error) {
        qDebug().noquote() << QStringLiteral("error code: ") + QString::number(error.errorCode());
        qDebug().noquote() << QStringLiteral("error message: ") + QString::fromStdString(error.what());
    }
    if (!initialised)
        return;
    // Kept in a separate try so that uninit still runs after an error in the loop; its own failure
    // is logged the same way.
    try {
        sdk.uninit();
    } catch (const galaxy::GalaxyError &error) {
        qDebug().noquote() << QStringLiteral("error code: ") + QString::number(error.errorCode());
        qDebug().noquote() << QStringLiteral("error message: ") + QString::fromStdString(error.what());
    }
}

} // namespace ferolin
