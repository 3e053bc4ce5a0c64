// A camera plug-in that cannot be loaded: it needs a variable no library
// defines, so the dynamic loader refuses it even with lazy binding.
#include <QString>

extern int vxNowhereDefinedSetting;

extern "C" __attribute__((visibility("default"))) void changeIndustrialCameraSettings(QString, double, int, int, int)
{
    ++vxNowhereDefinedSetting;
}
