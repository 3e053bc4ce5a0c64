// Fuzz target of the image stitching settings files (INI) that the user
// loads: the bytes are the file. What the model takes from it is written
// to a new file by the program's own writer; that file, loaded into a model
// on its defaults, must give back exactly the same settings.
#include <QFile>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "modules/stitching/ModelImageStitching.h"

namespace {
ModelImageStitching *g_read = nullptr;
ModelImageStitching *g_reread = nullptr;

template <typename T>
T current(const rx::Observable<T> &values)
{
    T value{};
    values.subscribe([&value](const T &v) { value = v; }).unsubscribe();
    return value;
}

struct Settings {
    bool matches, highPass, lowPass, multiBand, log, settings;
    double distance;

    explicit Settings(const ModelImageStitching &m)
        : matches(m.getSaveMatchingResults()), highPass(current(m.getObservableSaveHPResult())),
          lowPass(current(m.getObservableSaveLPResult())), multiBand(m.getWithMultiBandBlending()),
          log(m.getSaveLog()), settings(current(m.getObservableSaveSettings())),
          distance(m.getMaxFeatureDistanceInPx())
    {
    }
    bool operator==(const Settings &o) const
    {
        return matches == o.matches && highPass == o.highPass && lowPass == o.lowPass && multiBand == o.multiBand &&
               log == o.log && settings == o.settings && distance == o.distance;
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    // Kept for the whole run, as the module keeps its model while it is open.
    g_read = new ModelImageStitching;
    g_reread = new ModelImageStitching;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString loaded = vxfuzz::folder()->filePath("loaded.ini");
    const QString saved = vxfuzz::folder()->filePath("saved.ini");
    {
        QFile file(loaded);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QFile::remove(saved);

    g_read->restoreDefaultSettings();
    g_read->loadSettingsFile(loaded);
    const Settings read(*g_read);
    VX_FUZZ_CHECK(std::isfinite(read.distance) && read.distance >= 0.1 && read.distance <= 20.0,
                  "the feature distance read lies within its range");

    g_read->saveSettingsFile(saved);
    g_reread->restoreDefaultSettings();
    g_reread->loadSettingsFile(saved);
    VX_FUZZ_CHECK(Settings(*g_reread) == read, "the settings written read back the same");
    return 0;
}
