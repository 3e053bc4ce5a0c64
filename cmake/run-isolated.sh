#!/usr/bin/env bash
# Runs one test program with its own empty settings store, so no test reads or
# writes the user's settings, and removes the store afterwards; the program
# lists and opens none of the machine's serial ports and cameras.
set -u
cfg=$(mktemp -d "${TMPDIR:-/tmp}/vx-test-config.XXXXXX")
export XDG_CONFIG_HOME="$cfg"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# No test reaches a gantry or camera of this machine (mainapp/io/MachineDevices.h),
# nor OpenCV's gphoto2 backend, which looks for a camera named like each video
# opened with CAP_ANY through the machine's USB bus, disks and serial ports.
export VELORIX_NO_MACHINE_DEVICES=1
export OPENCV_VIDEOIO_PRIORITY_GPHOTO2=0
"$@"
rc=$?
rm -rf "$cfg"
exit $rc
