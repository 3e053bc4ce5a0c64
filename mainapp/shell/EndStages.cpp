#include "shell/EndStages.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {
bool g_on = false;
// A test that stops answering does not hold the end for ever.
constexpr int kWaitMs = 60000;

void writeAll(const char *text, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        size -= size_t(written);
    }
}

// One line from the standard input, within kWaitMs; a signal taken meanwhile
// does not cut the wait short.
void awaitLine()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        char byte = 0;
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || byte == '\n')
            return;
    }
}

extern "C" void announceExit() { EndStages::reach("exit"); }
} // namespace

void EndStages::install()
{
    const char *value = std::getenv("VELORIX_END_STAGES");
    g_on = value && *value;
    if (g_on)
        std::atexit(announceExit);
}

void EndStages::reach(const char *stage)
{
    if (!g_on)
        return;
    static const char kPrefix[] = "end stage: ";
    writeAll(kPrefix, sizeof kPrefix - 1);
    writeAll(stage, std::strlen(stage));
    writeAll("\n", 1);
    awaitLine();
}
