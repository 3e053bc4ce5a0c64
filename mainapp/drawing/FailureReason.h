#pragma once
// What went wrong in a computation, as the user reads it (translated):
// memory running out, whether the C++ library or OpenCV reports it, is
// named as such; any other error keeps the library's own text.

#include <QString>
#include <exception>

namespace vx {

// "there is not enough memory." or the error's own text.
QString failureReason(const std::exception &error);
// std::bad_alloc, or OpenCV's error for an allocation that failed.
bool isOutOfMemory(const std::exception &error);

} // namespace vx
