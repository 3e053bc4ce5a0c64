#pragma once
// The entries of element lists that edits walk, told as they are walked, so
// that a test can bound a command's work on long outlines by counting it
// rather than by a clock: the vertex list of an outline that an edit
// searches or rewrites, and a reference hash copied out as a list. Unset,
// the counting costs a test of an empty function. GUI thread only.

#include <functional>

namespace vx {

void setElementWorkMeter(std::function<void(int entries)> meter);

// For the element classes.
void countElementWork(int entries);

} // namespace vx
