/*
 * A single function-local static holds the meter; setElementWorkMeter replaces it, and an empty
 * function turns counting off.
 */
#include "drawing/ElementWorkMeter.h"

#include <utility>

namespace vx {

namespace {

std::function<void(int)> &meter()
{
    static std::function<void(int)> m;
    return m;
}

} // namespace

void setElementWorkMeter(std::function<void(int entries)> m) { meter() = std::move(m); }

void countElementWork(int entries)
{
    if (meter())
        meter()(entries);
}

} // namespace vx
