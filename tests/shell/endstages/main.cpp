// The program as it ships, but announcing each stage of its end on the
// standard error ("end stage: <name>") and waiting there, up to a minute,
// for a line on the standard input: a test sends a further signal exactly
// at the stage it names. Built for the tests only.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "BuildPaths.h"
#include "shell/App.h"
#include "shell/EndStages.h"
#include "shell/ProgramMain.h"

namespace {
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

void announce(const char *stage)
{
    static const char kPrefix[] = "end stage: ";
    writeAll(kPrefix, sizeof kPrefix - 1);
    writeAll(stage, std::strlen(stage));
    writeAll("\n", 1);
    awaitLine();
}

extern "C" void announceExit() { announce("exit"); }
} // namespace

int main(int argc, char **argv)
{
    // First: the last stage follows every object made after it.
    EndStages::setObserver(announce);
    std::atexit(announceExit);
    // The installation it runs from is the build's own.
    App::setApplicationDirPath(vxpaths::binDir());
    return runProgram(argc, argv);
}
