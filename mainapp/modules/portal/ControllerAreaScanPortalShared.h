#pragma once
// What the source files of ControllerAreaScanPortal share: their log
// category and the status indexes they name.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPortal)

namespace portalcontroller {
constexpr int kAlarmIndex = 2;
constexpr int kHomeIndex = 4;
} // namespace portalcontroller
