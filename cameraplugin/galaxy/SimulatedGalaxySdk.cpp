/*
 * Emulates cameras in memory behind the Sdk and Device interfaces. SimulatedGalaxySdk owns the
 * camera table, the journal and a single mutex. openBySerialNumber hands out a SimulatedDevice
 * that holds the SDK by reference and its camera by index, so the SDK must outlive every device it
 * opened. Each device call takes the SDK's mutex, checks that the device is open and the feature
 * present, validates the value, writes the camera entry and appends a journal line that starts
 * with the serial number. init twice, or uninit, updateDeviceList or openBySerialNumber without
 * init, throws ErrorAccess.
 */
#include "galaxy/SimulatedGalaxySdk.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <sstream>

namespace galaxy {

namespace {

// Uses default stream formatting with six significant digits: 10000 prints as "10000" and 1000000
// as "1e+06".
std::string numberText(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Marked noreturn so the feature lookups can end in fail without a return statement.
[[noreturn]] void fail(int code, const std::string &message) { throw GalaxyError(code, message); }

} // namespace

// One opened camera; its features live in the SDK's camera table, so the
// state outlives the handle as it does on a real device.
class SimulatedDevice : public Device {
public:
    SimulatedDevice(SimulatedGalaxySdk &sdk, std::size_t index) : m_sdk(sdk), m_index(index) {}
    // A device dropped without close leaves a "release" line. record takes the mutex itself, since
    // no lock is held here.
    ~SimulatedDevice() override
    {
        if (m_open)
            m_sdk.record("release " + camera().serialNumber);
    }

    std::int64_t getInt(const std::string &name) override
    {
        std::lock_guard<std::mutex> lock(m_sdk.m_mutex);
        const std::int64_t value = *intFeature(name);
        recordLocked("getInt " + name + " " + std::to_string(value));
        return value;
    }

    // The read-only check comes after the lookup, so a missing or unknown name reports
    // ErrorNotFound first.
    void setInt(const std::string &name, std::int64_t value) override
    {
        std::lock_guard<std::mutex> lock(m_sdk.m_mutex);
        SimulatedCamera &c = camera();
        std::int64_t *feature = intFeature(name);
        if (name == "WidthMax" || name == "HeightMax")
            fail(ErrorAccess, name + " is read-only");
        const bool isSize = name == "Width" || name == "Height";
        const bool horizontal = name == "Width" || name == "OffsetX";
        const std::int64_t max = horizontal ? c.widthMax : c.heightMax;
        // The opposite member of the pair shares the sensor span: Width is checked against the
        // current OffsetX, and OffsetX against the current Width. Example: with widthMax 2448 and
        // OffsetX 724, Width 2448 is refused (724 + 2448 > 2448) and the message reports maximum
        // 1724.
        const std::int64_t other = name == "Width" ? c.offsetX
                                   : name == "Height" ? c.offsetY
                                   : name == "OffsetX" ? c.width
                                                       : c.height;
        const std::int64_t increment = isSize ? c.sizeIncrement : c.offsetIncrement;
        if (value < (isSize ? 1 : 0) || value + other > max)
            fail(ErrorInvalidValue, name + " " + std::to_string(value) + " out of range (maximum " +
                                        std::to_string(max - other) + ")");
        // An increment of 0 or 1 allows any value. With an increment of 4, Width 1002 fails
        // because 1002 % 4 is 2.
        if (increment > 1 && value % increment != 0)
            fail(ErrorInvalidValue, name + " " + std::to_string(value) + " is not a multiple of " +
                                        std::to_string(increment));
        *feature = value;
        recordLocked("setInt " + name + " " + std::to_string(value));
    }

    double getFloat(const std::string &name) override
    {
        std::lock_guard<std::mutex> lock(m_sdk.m_mutex);
        const double value = *floatFeature(name);
        recordLocked("getFloat " + name + " " + numberText(value));
        return value;
    }

    void setFloat(const std::string &name, double value) override
    {
        std::lock_guard<std::mutex> lock(m_sdk.m_mutex);
        double *feature = floatFeature(name);
        // Written as a negation so that NaN also fails. The same bounds apply to any float name,
        // though only ExposureTime is ever found.
        if (!(value >= kExposureMin && value <= kExposureMax))
            fail(ErrorInvalidValue, name + " " + numberText(value) + " out of range");
        *feature = value;
        recordLocked("setFloat " + name + " " + numberText(value));
    }

    std::string getEnum(const std::string &name) override
    {
        std::lock_guard<std::mutex> lock(m_sdk.m_mutex);
        const std::string value = *enumFeature(name).first;
        recordLocked("getEnum " + name + " " + value);
        return value;
    }

    void setEnum(const std::string &name, const std::string &value) override
    {
        std::lock_guard<std::mutex> lock(m_sdk.m_mutex);
        const auto feature = enumFeature(name);
        // The comparison is exact and case-sensitive, so "timed" is refused.
        if (std::find(feature.second.begin(), feature.second.end(), value) == feature.second.end())
            fail(ErrorInvalidValue, name + " has no entry \"" + value + "\"");
        *feature.first = value;
        recordLocked("setEnum " + name + " " + value);
    }

    void close() override
    {
        std::lock_guard<std::mutex> lock(m_sdk.m_mutex);
        // A second close throws ErrorAccess. After close, every feature call also throws through
        // checkPresent.
        checkOpen();
        m_open = false;
        recordLocked("close " + camera().serialNumber);
    }

private:
    static constexpr double kExposureMin = 28.0;
    static constexpr double kExposureMax = 1000000.0;

    SimulatedCamera &camera() { return m_sdk.m_cameras[m_index]; }
    // The caller must already hold m_mutex; record is the variant that locks.
    void recordLocked(const std::string &line) { m_sdk.m_journal.push_back(camera().serialNumber + " " + line); }

    void checkOpen()
    {
        if (!m_open)
            fail(ErrorAccess, "device " + camera().serialNumber + " is closed");
    }

    // The closed state is checked first, so a closed device reports ErrorAccess even for an absent
    // feature.
    void checkPresent(const std::string &name)
    {
        checkOpen();
        const auto &missing = camera().missingFeatures;
        if (std::find(missing.begin(), missing.end(), name) != missing.end())
            fail(ErrorNotFound, "feature " + name + " not available");
    }

    std::int64_t *intFeature(const std::string &name)
    {
        checkPresent(name);
        SimulatedCamera &c = camera();
        if (name == "WidthMax") return &c.widthMax;
        if (name == "HeightMax") return &c.heightMax;
        if (name == "Width") return &c.width;
        if (name == "Height") return &c.height;
        if (name == "OffsetX") return &c.offsetX;
        if (name == "OffsetY") return &c.offsetY;
        fail(ErrorNotFound, "integer feature " + name + " not available");
    }

    double *floatFeature(const std::string &name)
    {
        checkPresent(name);
        if (name == "ExposureTime")
            return &camera().exposureTime;
        fail(ErrorNotFound, "float feature " + name + " not available");
    }

    // Returns the stored value's address together with the entries it may take; the list is built
    // anew on each call.
    std::pair<std::string *, std::vector<std::string>> enumFeature(const std::string &name)
    {
        checkPresent(name);
        SimulatedCamera &c = camera();
        if (name == "ExposureMode")
            return {&c.exposureMode, {"Timed", "TriggerWidth"}};
        if (name == "ExposureAuto")
            return {&c.exposureAuto, {"Off", "Continuous", "Once"}};
        if (name == "BalanceWhiteAuto")
            return {&c.balanceWhiteAuto, {"Off", "Continuous", "Once"}};
        fail(ErrorNotFound, "enumeration feature " + name + " not available");
    }

    SimulatedGalaxySdk &m_sdk;
    std::size_t m_index;
    bool m_open = true;
};

SimulatedGalaxySdk::SimulatedGalaxySdk(std::vector<SimulatedCamera> cameras) : m_cameras(std::move(cameras)) {}

bool SimulatedGalaxySdk::loadCameras(const QString &path, std::vector<SimulatedCamera> &cameras, QString *error)
{
    // Cleared first, so on any failure the output holds no cameras.
    cameras.clear();
    if (path.isEmpty())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    // Only the first 1 << 20 bytes (1 MiB) of the file are parsed.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(1 << 20), &parseError);
    // A top-level array or a parse failure ends here. A missing "cameras" key simply gives an
    // empty list.
    if (!document.isObject()) {
        if (error)
            *error = parseError.errorString();
        return false;
    }
    for (const QJsonValue &value : document.object().value(QStringLiteral("cameras")).toArray()) {
        // A non-object entry becomes an empty object, which yields a camera with every default and
        // an empty vendor and serial.
        const QJsonObject o = value.toObject();
        SimulatedCamera c;
        // JSON numbers arrive as doubles and are truncated toward zero. An absent or non-numeric
        // key gives the fallback.
        const auto integer = [&o](const char *key, std::int64_t fallback) {
            return static_cast<std::int64_t>(o.value(QLatin1String(key)).toDouble(static_cast<double>(fallback)));
        };
        c.vendorName = o.value(QStringLiteral("vendor")).toString().toStdString();
        c.serialNumber = o.value(QStringLiteral("serial")).toString().toStdString();
        c.widthMax = integer("widthMax", c.widthMax);
        c.heightMax = integer("heightMax", c.heightMax);
        // Width and height default to the maximum just read rather than the struct default, so a
        // smaller sensor starts at full size.
        c.width = integer("width", c.widthMax);
        c.height = integer("height", c.heightMax);
        c.offsetX = integer("offsetX", 0);
        c.offsetY = integer("offsetY", 0);
        c.sizeIncrement = integer("sizeIncrement", 1);
        c.offsetIncrement = integer("offsetIncrement", 1);
        c.exposureTime = o.value(QStringLiteral("exposureTime")).toDouble(c.exposureTime);
        c.failOpen = o.value(QStringLiteral("failOpen")).toBool(false);
        for (const QJsonValue &missing : o.value(QStringLiteral("missingFeatures")).toArray())
            c.missingFeatures.push_back(missing.toString().toStdString());
        cameras.push_back(std::move(c));
    }
    return true;
}

void SimulatedGalaxySdk::record(const std::string &line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_journal.push_back(line);
}

void SimulatedGalaxySdk::init()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag flips under the lock, and the journal line is written after the lock is
        // released because record locks again.
        if (m_initialised)
            fail(ErrorAccess, "already initialised");
        m_initialised = true;
    }
    record("init");
}

void SimulatedGalaxySdk::uninit()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialised)
            fail(ErrorAccess, "not initialised");
        m_initialised = false;
    }
    record("uninit");
}

std::vector<DeviceInfo> SimulatedGalaxySdk::updateDeviceList(int timeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_initialised)
        fail(ErrorAccess, "not initialised");
    // Journaled only after the check, unlike open.
    m_journal.push_back("updateDeviceList " + std::to_string(timeoutMs));
    std::vector<DeviceInfo> devices;
    for (const SimulatedCamera &c : m_cameras)
        devices.push_back({c.vendorName, c.serialNumber});
    return devices;
}

std::unique_ptr<Device> SimulatedGalaxySdk::openBySerialNumber(const std::string &serialNumber, int accessMode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Journaled before any check, so failed opens also appear in the journal. accessMode is
    // recorded but otherwise ignored.
    m_journal.push_back("open " + serialNumber + " " + std::to_string(accessMode));
    if (!m_initialised)
        fail(ErrorAccess, "not initialised");
    // With duplicate serials, only the first matching camera can be opened. failOpen is consulted
    // only for that match.
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        if (m_cameras[i].serialNumber != serialNumber)
            continue;
        if (m_cameras[i].failOpen)
            fail(ErrorAccess, "device " + serialNumber + " cannot be opened");
        return std::make_unique<SimulatedDevice>(*this, i);
    }
    fail(ErrorNotFound, "no device " + serialNumber);
}

// Copies under the lock, so the caller gets a snapshot that later calls leave unchanged.
std::vector<std::string> SimulatedGalaxySdk::journal() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_journal;
}

std::vector<SimulatedCamera> SimulatedGalaxySdk::cameras() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cameras;
}

} // namespace galaxy
