#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velorix (under Xvfb when there
# is no display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
build="${VX_BUILD_DIR:-$root/build}"
program="$build/bin/Velorix"
if [ ! -x "$program" ]; then
  echo "The build did not produce $program." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
