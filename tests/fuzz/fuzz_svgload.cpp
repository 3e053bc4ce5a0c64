// Fuzz target of the SVG loading, both ways of reading: the bytes go through
// the same parse and walk as a file, and, written to a file, through the
// whole import with normalisation by Qt's renderer. Whatever either made is
// freed again; messages go nowhere.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "FuzzSupport.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "io/OpInpToVecImage.h"
#include "io/SvgLoadingContext.h"
#include "io/SvgPendingStore.h"

namespace {

struct NoOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

void resetStore()
{
    SvgPendingStore &store = SvgPendingStore::instance();
    store.deleteAndClear();
    store.lastSegmentWasCurve = false;
    store.closingPointPending = false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // As it is: the parse and walk alone.
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0');
    try {
        svgload::traverseDocument(buffer.data(), size, SvgPendingStore::instance(), 1000);
    } catch (const std::exception &) {
        // Reported to the user by the import; nothing to check here.
    }
    resetStore();

    // Normalised: the whole import through a file.
    const QString path = vxfuzz::folder()->filePath("input.svg");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    NoOwner owner;
    OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
    importer.loadSvg(path, true);
    resetStore();
    return 0;
}
