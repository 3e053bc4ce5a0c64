#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests) and starts
# Velorix (under Xvfb when there is no display). Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" --program
build="${VX_BUILD_DIR:-$root/build}"
program="$build/bin/Velorix"
if [ ! -x "$program" ]; then
  echo "The build did not produce $program." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
fi
exec "$program" "$@"
