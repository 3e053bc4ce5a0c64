# Dependency lookup: Debian 12 packages (see scripts/install-deps.sh).
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Svg Xml Concurrent Network Test Multimedia)
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc imgcodecs)
find_package(Threads REQUIRED)
# cpprestsdk (cloud client): link OpenSSL yourself; define _TURN_OFF_PLATFORM_STRING before including it.
find_package(cpprestsdk REQUIRED)
find_package(OpenSSL REQUIRED)

# Clipper 6 (polygon offsets in the drawing editor): pkg-config only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
