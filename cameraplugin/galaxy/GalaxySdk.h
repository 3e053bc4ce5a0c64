#pragma once
// The few camera SDK operations the plug-in uses, as an interface of our own:
// the plug-in is written against it, and the build supplies the implementation
// (here the simulated devices of SimulatedGalaxySdk; a vendor adapter would map
// the same calls onto the vendor's object interface).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace galaxy {

// Thrown by every call that fails: a missing feature, a value out of range or
// against the device's rules, a device that cannot be opened.
class GalaxyError : public std::runtime_error {
public:
    GalaxyError(int code, const std::string &message) : std::runtime_error(message), m_code(code) {}
    int errorCode() const { return m_code; }

private:
    int m_code;
};

// Error codes of GalaxyError.
enum ErrorCode {
    ErrorNotFound = -3,     // no such feature or device
    ErrorInvalidValue = -5, // out of range, off the increment, unknown text
    ErrorAccess = -8,       // device cannot be opened or is closed
};

struct DeviceInfo {
    std::string vendorName;
    std::string serialNumber;
};

class Device {
public:
    virtual ~Device() = default;
    virtual std::int64_t getInt(const std::string &name) = 0;
    virtual void setInt(const std::string &name, std::int64_t value) = 0;
    virtual double getFloat(const std::string &name) = 0;
    virtual void setFloat(const std::string &name, double value) = 0;
    virtual std::string getEnum(const std::string &name) = 0;
    virtual void setEnum(const std::string &name, const std::string &value) = 0;
    virtual void close() = 0;
};

class Sdk {
public:
    virtual ~Sdk() = default;
    virtual void init() = 0;
    virtual void uninit() = 0;
    virtual std::vector<DeviceInfo> updateDeviceList(int timeoutMs) = 0;
    virtual std::unique_ptr<Device> openBySerialNumber(const std::string &serialNumber, int accessMode) = 0;
};

} // namespace galaxy
