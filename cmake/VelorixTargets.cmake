# Helpers that keep the per-folder CMake files one line per target.

# Heavy, stable headers, precompiled.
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

# With GCC every target reuses one precompiled header of its kind instead of
# making its own: each one is some 300 MB on disk and most of a minute of
# compiling. GCC takes a precompiled header only when every macro defined for
# it is defined for the user too, so the hosts link Qt Core alone (it finds
# the Gui and Widgets headers too). Test programs take the same ones: their
# -fPIE is overridden by Qt's -fPIC, and QtTest, whose headers read the
# QT_*_LIB macros that differ from program to program, stays out. Clang
# refuses a header whose macros differ at all, so with Clang each target
# makes its own, as before.
set(VX_SHARED_PCH OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(VX_SHARED_PCH ON)
  add_library(vx_pch_qt OBJECT "${CMAKE_CURRENT_LIST_DIR}/PchHost.cpp")
  target_link_libraries(vx_pch_qt PRIVATE Qt5::Core)
  target_precompile_headers(vx_pch_qt PRIVATE ${VX_PCH_QT_HEADERS})
  add_library(vx_pch_qtcv OBJECT "${CMAKE_CURRENT_LIST_DIR}/PchHost.cpp")
  target_link_libraries(vx_pch_qtcv PRIVATE Qt5::Core opencv_core opencv_imgproc)
  target_precompile_headers(vx_pch_qtcv PRIVATE ${VX_PCH_HEADERS})
  set_target_properties(vx_pch_qt vx_pch_qtcv PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endif()

# vx_use_pch(NAME LIBS [TEST]): the OpenCV headers join the precompiled ones
# only where a target links OpenCV; test programs add QtTest to their own.
function(vx_use_pch name libs)
  set(kind qt)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "^opencv_" OR lib MATCHES "^vx_(drawing|pipeline)$" OR lib STREQUAL "velorix_core")
      set(kind qtcv)
    endif()
  endforeach()
  if(VX_SHARED_PCH)
    target_precompile_headers(${name} REUSE_FROM vx_pch_${kind})
    return()
  endif()
  set(pch ${VX_PCH_QT_HEADERS})
  if(kind STREQUAL "qtcv")
    set(pch ${VX_PCH_HEADERS})
  endif()
  if("TEST" IN_LIST ARGN)
    list(APPEND pch <QtTest/QtTest>)
  endif()
  target_precompile_headers(${name} PRIVATE ${pch})
endfunction()

# Sources come from globs, and Ninja reruns moc only when a file it saw at
# its last run changed: a source added later would miss its .moc until the
# build folder is made anew. When the list of sources changes, the moc step's
# stamp goes, so the next build runs it (moc still skips what is unchanged).
function(vx_autogen_on_new_sources name)
  string(SHA1 sources "${ARGN}")
  set(record "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}_sources.sha1")
  if(EXISTS "${record}")
    file(READ "${record}" recorded)
    if(NOT recorded STREQUAL sources)
      file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
    endif()
  endif()
  file(WRITE "${record}" "${sources}")
endfunction()

# vx_add_resources(OUT_VAR SOURCES...): the sources with each .qrc replaced
# by its generated C++ source. The resource compiler would write every
# file's modification time into it (a fresh clone's are new), so it writes
# the format without them; and the source is data alone, so it skips the
# precompiled header, whose loading is most of its compile. The same
# resources in any clone then give the same preprocessed source, which
# ccache finds again.
function(vx_add_resources out)
  set(sources)
  set(qrcs)
  foreach(source IN LISTS ARGN)
    if(source MATCHES "\\.qrc$")
      list(APPEND qrcs "${source}")
    else()
      list(APPEND sources "${source}")
    endif()
  endforeach()
  if(qrcs)
    qt5_add_resources(generated ${qrcs} OPTIONS --format-version 1)
    set_source_files_properties(${generated} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_AUTOGEN ON)
    list(APPEND sources ${generated})
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# vx_add_library(NAME SOURCES ... LIBS ...): one static library per mainapp folder.
function(vx_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  vx_add_resources(ARG_SOURCES ${ARG_SOURCES})
  add_library(${name} STATIC ${ARG_SOURCES})
  vx_autogen_on_new_sources(${name} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/mainapp")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  vx_use_pch(${name} "${ARG_LIBS}")
endfunction()

# vx_add_qtest(NAME SOURCES ... LIBS ... [LABELS ...]): one QtTest program per area,
# run headless with settings in a fresh temporary XDG_CONFIG_HOME.
function(vx_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  vx_autogen_on_new_sources(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt5::Test)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE VX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  vx_use_pch(${name} "${ARG_LIBS}" TEST)
  add_test(NAME ${name} COMMAND "${CMAKE_SOURCE_DIR}/cmake/run-isolated.sh" $<TARGET_FILE:${name}>)
  # A program that left out a test for a missing tool ends with 77 (see
  # tests/TestMain.h): CTest reports it skipped, and scripts/test.sh fails.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600 SKIP_RETURN_CODE 77)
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

# vx_add_layer_check(): a test that each include of a mainapp header comes
# from the header's own library or one it links, so no folder reaches up
# into a layer above it. Called after every library is defined.
function(vx_layer_links name out)
  set(seen ${${out}})
  get_target_property(libs ${name} LINK_LIBRARIES)
  get_target_property(ilibs ${name} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(lib MATCHES "^vx_" AND TARGET ${lib} AND NOT lib IN_LIST seen)
      list(APPEND seen ${lib})
      vx_layer_links(${lib} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(vx_add_layer_check)
  get_property(dirs DIRECTORY "${CMAKE_SOURCE_DIR}/mainapp" PROPERTY SUBDIRECTORIES)
  set(libs)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND dirs ${sub})
    foreach(name IN LISTS targets)
      get_target_property(type ${name} TYPE)
      if(name MATCHES "^vx_" AND type STREQUAL "STATIC_LIBRARY")
        list(APPEND libs ${name})
      endif()
    endforeach()
  endwhile()
  set(text "")
  foreach(name IN LISTS libs)
    get_target_property(sources ${name} SOURCES)
    get_target_property(dir ${name} SOURCE_DIR)
    list(TRANSFORM sources PREPEND "${dir}/" REGEX "^[^/]")
    list(FILTER sources INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/mainapp/.*\\.(h|cpp)$")
    set(links)
    vx_layer_links(${name} links)
    string(APPEND text "set(VX_LIB_${name}_SOURCES \"${sources}\")\nset(VX_LIB_${name}_LINKS \"${links}\")\n")
  endforeach()
  string(PREPEND text "set(VX_LIBS \"${libs}\")\nset(VX_MAINAPP_DIR \"${CMAKE_SOURCE_DIR}/mainapp\")\n")
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/include-layers.cmake" CONTENT "${text}")
  add_test(NAME include_layers COMMAND ${CMAKE_COMMAND} -DLAYERS=${CMAKE_BINARY_DIR}/include-layers.cmake
           -P "${CMAKE_SOURCE_DIR}/cmake/CheckIncludeLayers.cmake")
endfunction()
