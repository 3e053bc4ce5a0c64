#pragma once
// Memory running out in the C++ library: while a FailingNew lives, every
// `new` of at least `fromBytes` (a std::vector's buffer, an encoder's
// output) throws std::bad_alloc, as it does when the machine has no more.
// OpenCV's matrices do not come from `new` and are not touched (they have
// AllocationFaults.h). This program's operator new, in FailingNew.cpp,
// serves every library the program loads.
#include <cstddef>

namespace allocationfaults {

class FailingNew {
public:
    explicit FailingNew(std::size_t fromBytes);
    ~FailingNew();
    FailingNew(const FailingNew &) = delete;
    FailingNew &operator=(const FailingNew &) = delete;
    // How many allocations failed while it lived.
    int failures() const;
};

} // namespace allocationfaults
