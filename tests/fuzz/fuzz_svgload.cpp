// Fuzz target of the SVG loading: any bytes go through the same parse and
// walk as a file, and whatever the walk made is freed again.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "io/SvgLoadingContext.h"
#include "io/SvgPendingStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0');
    SvgPendingStore &store = SvgPendingStore::instance();
    try {
        svgload::traverseDocument(buffer.data(), store);
    } catch (const std::exception &) {
        // Reported to the user by the import; nothing to check here.
    }
    store.deleteAndClear();
    store.lastSegmentWasCurve = false;
    store.closingPointPending = false;
    return 0;
}
