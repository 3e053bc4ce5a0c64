#pragma once
// What the user is told when a step fails by an exception, and memory
// figures that stay apart in the user's language. The raw library text
// (OpenCV's file and line, "std::bad_alloc") stays in the log: a message
// says "there is not enough memory" in the user's language. Knows nothing
// of the step that failed.

#include <QString>
#include <QtGlobal>
#include <exception>
#include <utility>

namespace vx {

// Memory ran out: std::bad_alloc, or OpenCV's failed allocation.
bool isOutOfMemory(const std::exception &error);
// The reason for a message, ending with a full stop: "there is not enough
// memory." when memory ran out, else the library's own text.
QString failureReason(const std::exception &error);
// The same for whatever `error` holds; for use in catch (...).
QString failureReason(std::exception_ptr error);

// Two sizes as text in the user's language, each with as many digits as it
// takes to tell them apart ("1.34 GB" and "1.31 GB", not "1.3 GB" twice).
std::pair<QString, QString> distinctSizeTexts(qint64 a, qint64 b);

} // namespace vx
