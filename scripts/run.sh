#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velorix (under Xvfb when there
# is no display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
build="${VX_BUILD_DIR:-$root/build}"
program="$build/bin/Velorix"
if [ ! -x "$program" ]; then
  echo "Built the libraries, tests and benchmarks in $build."
  echo "The program's window comes with the application shell, which is not built yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
