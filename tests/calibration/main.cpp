/*
 * Entry point of the calibration test program, supplied by the shared TestMain macro.
 */
#include "TestMain.h"

VX_TEST_MAIN()
