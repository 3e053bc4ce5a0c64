#pragma once
// Folders and programs of this clone and its build that tests and benchmarks
// use. Each target that needs some gets one small generated source defining
// them (vx_build_paths in cmake/VelorixTargets.cmake): the clone's absolute
// path stands in that source alone, in no compile line, so every other unit
// compiles the same in any clone and a fresh clone finds it in the compiler
// cache. A target calls only the functions its CMake file names.
#include <QString>

namespace vxpaths {
QString testDataDir();      // tests/data of the sources
QString binDir();           // the build's installation folder (build/bin)
QString shellFixtureDir();  // the shell tests' compiled fixture catalogue
QString endStagesProgram(); // the program announcing its end's stages
QString samplePicture();    // bin/samples/flat_part.png
QString mainappSourceDir(); // mainapp/ of the sources
QString lupdateProgram();   // Qt's lupdate
QString itvProgram();       // the tracer this build made
QString ferolinLibrary();   // the camera plug-in this build made
QString brokenPluginsDir(); // the marker tests' broken plug-ins
QString testBackendDir();   // the cloud tests' local backend files
QString fuzzThemesDir();    // mainapp/resources/themes of the sources
QString benchDir();         // bench/ of the sources
QString pngToPbmProgram();  // the tracer benchmark's decoding peer
} // namespace vxpaths
