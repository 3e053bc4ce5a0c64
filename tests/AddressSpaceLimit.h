#pragma once
// A bound on the memory the test process may map, for tests of what happens
// when an allocation fails.
#include <cstdint>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace vxtest {

// While it lives, the process may map only `headroom` bytes more than it has
// mapped now: large allocations fail at once, as on a machine without the
// memory, and nothing large is ever touched.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::uint64_t headroom)
    {
        getrlimit(RLIMIT_AS, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(mappedBytes() + headroom);
        m_active = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_saved); }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;
    bool isActive() const { return m_active; }
    static std::uint64_t mappedBytes()
    {
        unsigned long long pages = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%llu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        return std::uint64_t(pages) * std::uint64_t(sysconf(_SC_PAGESIZE));
    }

private:
    rlimit m_saved{};
    bool m_active = false;
};

} // namespace vxtest
