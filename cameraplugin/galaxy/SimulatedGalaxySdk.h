#pragma once
// Simulated cameras behind the SDK interface, for machines without the
// vendor's SDK or cameras. Each camera keeps its features with their ranges
// and increments and enforces the sensor rule width + offset <= maximum, as
// real ones do; every call is written to an ordered journal that tests read.

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "galaxy/GalaxySdk.h"

namespace galaxy {

struct SimulatedCamera {
    std::string vendorName;
    std::string serialNumber;
    std::int64_t widthMax = 2448;
    std::int64_t heightMax = 2048;
    std::int64_t width = 2448;
    std::int64_t height = 2048;
    std::int64_t offsetX = 0;
    std::int64_t offsetY = 0;
    std::int64_t sizeIncrement = 1;
    std::int64_t offsetIncrement = 1;
    double exposureTime = 10000.0;
    std::string exposureMode = "Timed";
    std::string exposureAuto = "Off";
    std::string balanceWhiteAuto = "Off";
    bool failOpen = false;
    // Features this model lacks: every access throws ErrorNotFound.
    std::vector<std::string> missingFeatures;
};

class SimulatedGalaxySdk : public Sdk {
public:
    explicit SimulatedGalaxySdk(std::vector<SimulatedCamera> cameras = {});

    // Cameras described by a JSON file {"cameras": [{"vendor": …, "serial": …,
    // "widthMax": …, …}]}; an empty path gives none. False with a reason when
    // the file cannot be read.
    static bool loadCameras(const QString &path, std::vector<SimulatedCamera> &cameras, QString *error);

    void init() override;
    void uninit() override;
    std::vector<DeviceInfo> updateDeviceList(int timeoutMs) override;
    std::unique_ptr<Device> openBySerialNumber(const std::string &serialNumber, int accessMode) override;

    // One line per call, in order: "init", "setInt FA01 OffsetX 0", …
    std::vector<std::string> journal() const;
    // The cameras' state after the calls so far.
    std::vector<SimulatedCamera> cameras() const;

private:
    friend class SimulatedDevice;
    void record(const std::string &line);

    mutable std::mutex m_mutex;
    std::vector<SimulatedCamera> m_cameras;
    std::vector<std::string> m_journal;
    bool m_initialised = false;
};

} // namespace galaxy
