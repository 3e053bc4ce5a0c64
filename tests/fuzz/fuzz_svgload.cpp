// Fuzz target of the SVG loading. Every input is read both ways through
// the import itself, written to a file: as it stands and with normalisation
// by Qt's renderer (through the marks its input gets and our recording of
// its drawing); and its bytes also go through the walk as if Qt had drawn them.
// Whatever each made is freed again; messages go nowhere. A file nested
// deeper than the limit never loads, what loads lies within what a drawing
// holds, and a load that fails leaves nothing behind.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "FuzzSupport.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "io/ExportGeometry.h"
#include "io/OpInpToVecImage.h"
#include "io/SvgLoadingContext.h"
#include "io/SvgPendingStore.h"

namespace {
constexpr int kMaxDepth = 1000;

struct NoOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

bool storeIsEmpty()
{
    const SvgPendingStore &store = SvgPendingStore::instance();
    return store.loadedPoints.isEmpty() && store.loadedLines.isEmpty() && store.loadedPolygons.isEmpty() &&
           store.loadedSplines.isEmpty() && store.loadedElements.isEmpty();
}

// Finite and within the range every export writes.
bool pointsFitDrawing()
{
    for (const VxGraphicsElementPoint *point : SvgPendingStore::instance().loadedPoints) {
        const QPointF p = point->getPosition();
        if (!ExportGeometry::fits(p.x()) || !ExportGeometry::fits(p.y()))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Counted before the parse, which works in place.
    const int depth = svgload::nestingDepth(reinterpret_cast<const char *>(data), size, kMaxDepth);

    // The walk alone, as if Qt drew the bytes.
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0');
    try {
        const bool found = svgload::traverseDocument(buffer.data(), size, SvgPendingStore::instance(), kMaxDepth,
                                                     nullptr, nullptr, true);
        VX_FUZZ_CHECK(depth <= kMaxDepth, "a document nested deeper than the limit is refused");
        VX_FUZZ_CHECK(found || storeIsEmpty(), "a document without an svg element loads nothing");
        VX_FUZZ_CHECK(pointsFitDrawing(), "every point read lies within what a drawing holds");
    } catch (const std::exception &) {
        // Reported to the user by the import; nothing to check here.
    }
    SvgPendingStore::instance().startAfresh();

    // The whole import through a file, both ways.
    const QString path = vxfuzz::folder()->filePath("input.svg");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    for (bool normalise : {false, true}) {
        NoOwner owner;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        if (importer.loadSvg(path, normalise)) {
            VX_FUZZ_CHECK(depth <= importer.getMaxNestingDepth(), "a file nested deeper than the limit does not load");
            VX_FUZZ_CHECK(pointsFitDrawing(), "every point loaded lies within what a drawing holds");
        } else {
            VX_FUZZ_CHECK(storeIsEmpty(), "a load that fails frees what it made");
        }
        SvgPendingStore::instance().startAfresh();
    }
    return 0;
}
