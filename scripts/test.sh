#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
build="${VX_BUILD_DIR:-$root/build}"
# npm packages of the cloud test's local backend, kept outside the work tree so
# later runs and clean clones reuse them; the test itself retries and reports.
bash "$root/tests/cloud/backend/install.sh" >/dev/null ||
  echo "warning: the cloud test backend's npm packages could not be installed" >&2
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
