# Dependency lookup: Debian 12 packages (see scripts/install-deps.sh).
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Svg Xml Concurrent Network Test Multimedia)
# Qt Test hands every user the build folder's absolute path as a define, for
# QFINDTESTDATA, which no test here uses (they read vxpaths, tests/BuildPaths.h);
# it would make each test unit of a fresh clone miss the compiler cache.
get_target_property(vx_test_defines Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
if(vx_test_defines)
  list(FILTER vx_test_defines EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
  set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${vx_test_defines}")
endif()
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc imgcodecs)
find_package(Threads REQUIRED)
# cpprestsdk (cloud client): link OpenSSL yourself; define _TURN_OFF_PLATFORM_STRING before including it.
find_package(cpprestsdk REQUIRED)
find_package(OpenSSL REQUIRED)

# Clipper 6 (polygon offsets in the drawing editor): pkg-config only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
# X11 (libxcb): where the X server shows a floating window.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
