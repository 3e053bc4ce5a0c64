#pragma once
// What the source files of ControllerAreaScanPortal share: their log
// category and the status index of homing.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPortal)

namespace portalcontroller {
constexpr int kHomeIndex = 4;
} // namespace portalcontroller
