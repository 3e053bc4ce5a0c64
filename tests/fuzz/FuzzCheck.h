#pragma once
// Checks of what the code under test returned, which hold for any input. A
// failed one names itself and aborts, so libFuzzer keeps the input and the
// corpus replay fails on it (the replay names the input before running it).
// Plain C++: the tracer's target has no Qt.
#include <cstdio>
#include <cstdlib>

namespace vxfuzz {

[[noreturn]] inline void checkFailed(const char *rule, const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n    (%s)\n", file, line, rule, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace vxfuzz

// rule: what must hold, in words, for the report.
#define VX_FUZZ_CHECK(condition, rule)                                                                                 \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::vxfuzz::checkFailed(rule, #condition, __FILE__, __LINE__);                                               \
    } while (false)
