#include "FailingNew.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {
std::atomic<std::size_t> g_failFrom{std::numeric_limits<std::size_t>::max()};
std::atomic<int> g_failures{0};
} // namespace

namespace allocationfaults {
FailingNew::FailingNew(std::size_t fromBytes)
{
    g_failures = 0;
    g_failFrom = fromBytes;
}
FailingNew::~FailingNew() { g_failFrom = std::numeric_limits<std::size_t>::max(); }
int FailingNew::failures() const { return g_failures; }
} // namespace allocationfaults

void *operator new(std::size_t bytes)
{
    if (bytes >= g_failFrom.load(std::memory_order_relaxed)) {
        ++g_failures;
        throw std::bad_alloc();
    }
    if (void *memory = std::malloc(bytes ? bytes : 1))
        return memory;
    throw std::bad_alloc();
}

// The nothrow forms too (std::stable_sort's buffer comes from one): left to
// the runtime, a block from its own allocator would reach free below.
void *operator new(std::size_t bytes, const std::nothrow_t &) noexcept
{
    try {
        return ::operator new(bytes);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void *memory, const std::nothrow_t &) noexcept { std::free(memory); }
