#pragma once
// The industrial camera plug-in: the program loads it at run time, resolves
// changeIndustrialCameraSettings by name and calls it before it opens an
// industrial camera. Nothing outlives a call.

#include <QString>
#include <QtGlobal>

#if defined(FEROLIN_LIBRARY)
#define FEROLIN_EXPORT Q_DECL_EXPORT
#else
#define FEROLIN_EXPORT Q_DECL_IMPORT
#endif

// Kept for the library's interface; no caller uses it.
class FEROLIN_EXPORT Ferolin {
public:
    Ferolin();
    Ferolin &operator=(const Ferolin &other);
    Ferolin &operator=(Ferolin &&other) noexcept;
};

extern "C" {
// Configures every connected camera whose vendor name occurs in cameraName:
// a width × height region centred on the sensor, a timed exposure of
// exposureTime with automatic exposure off, and white balance mode
// balanceWhiteAuto (0 "Off", 1 "Continuous", 2 "Once").
FEROLIN_EXPORT void changeIndustrialCameraSettings(QString cameraName, double exposureTime, int balanceWhiteAuto,
                                                   int width, int height);
FEROLIN_EXPORT void test();
}
