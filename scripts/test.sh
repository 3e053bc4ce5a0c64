#!/usr/bin/env bash
# Installs what is missing, builds (a compiler warning fails the build), and
# runs the whole test suite.
#   --sanitize  builds into build-asan/ with AddressSanitizer and
#               UndefinedBehaviorSanitizer (no benchmarks) and fails a test on
#               any finding: memory error, leak or undefined behaviour.
# Other arguments go to ctest. VX_JOBS sets how many build jobs and tests run
# at once (all cores by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi
if [ "$sanitize" = 1 ]; then
  export VX_BUILD_DIR="${VX_BUILD_DIR:-$root/build-asan}"
  bash "$root/scripts/build.sh" -DVELORIX_WERROR=ON -DVELORIX_SANITIZE=ON -DVELORIX_BUILD_BENCH=OFF
  # Leaks are suppressed only inside system libraries (see the file). Tests
  # that make memory run out (an address-space limit) need a failed
  # allocation to return nothing, as the system's allocator does, not to
  # end the program.
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  # OpenCV's gphoto2 camera backend leaks the USB device list of every probe
  # from a port driver it unloads before the leak report, so no suppression
  # can name it; no test has a camera for it to find.
  export OPENCV_VIDEOIO_PRIORITY_GPHOTO2=0
else
  bash "$root/scripts/build.sh" -DVELORIX_WERROR=ON
fi
build="${VX_BUILD_DIR:-$root/build}"
# npm packages of the cloud test's local backend, kept outside the work tree so
# later runs and clean clones reuse them; the test itself retries and reports.
# Without them the integration test skips, and so this command fails below.
bash "$root/tests/cloud/backend/install.sh" >/dev/null ||
  echo "warning: the cloud test backend's npm packages could not be installed" >&2
cd "$build"
# VX_JOBS (checked by build.sh) bounds the tests run at once as well. A
# passed test's output is kept whole in the log, for the skips counted below.
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
set +e
ctest --output-on-failure --test-output-size-passed 8000000 -j"${VX_JOBS:-$(nproc)}" "$@" | tee "$summary"
status=${PIPESTATUS[0]}
set -e
bash "$root/scripts/test-skips.sh" "$build/Testing/Temporary/LastTest.log" "$summary" || status=1
exit "$status"
