# Helpers that keep the per-folder CMake files one line per target.

# Heavy, stable headers compiled once per target.
set(VX_PCH_QT_HEADERS
  <QtCore/QtCore>
  <QtGui/QtGui>
  <QtWidgets/QtWidgets>
  <functional>
  <memory>
  <mutex>
  <vector>
)
set(VX_PCH_HEADERS ${VX_PCH_QT_HEADERS} <opencv2/core.hpp> <opencv2/imgproc.hpp>)

# The OpenCV headers join the precompiled ones only where a target links OpenCV.
function(vx_use_pch name libs)
  set(pch ${VX_PCH_QT_HEADERS})
  foreach(lib IN LISTS libs)
    if(lib MATCHES "^opencv_" OR lib MATCHES "^vx_(drawing|pipeline)$" OR lib STREQUAL "velorix_core")
      set(pch ${VX_PCH_HEADERS})
    endif()
  endforeach()
  target_precompile_headers(${name} PRIVATE ${pch} ${ARGN})
endfunction()

# vx_add_library(NAME SOURCES ... LIBS ...): one static library per mainapp folder.
function(vx_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/mainapp")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  vx_use_pch(${name} "${ARG_LIBS}")
endfunction()

# vx_add_qtest(NAME SOURCES ... LIBS ... [LABELS ...]): one QtTest program per area,
# run headless with settings in a fresh temporary XDG_CONFIG_HOME.
function(vx_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt5::Test)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE VX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  vx_use_pch(${name} "${ARG_LIBS}" <QtTest/QtTest>)
  add_test(NAME ${name} COMMAND "${CMAKE_SOURCE_DIR}/cmake/run-isolated.sh" $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# vx_add_benchmark(NAME SOURCES ... LIBS ...): Google Benchmark programs, built but not run by CI.
function(vx_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    find_package(benchmark QUIET)
  endif()
  if(NOT benchmark_FOUND AND NOT TARGET benchmark::benchmark)
    message(STATUS "Google Benchmark not found: ${name} is not built")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
