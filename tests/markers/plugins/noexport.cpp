// A camera plug-in that loads but lacks the settings entry point.
extern "C" __attribute__((visibility("default"))) int ferolinVersion()
{
    return 1;
}
