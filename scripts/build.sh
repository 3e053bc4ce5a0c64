#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/ (or $VX_BUILD_DIR).
#   --program   builds only the program and what it runs or ships beside it
#               (scripts/run.sh); without it everything, tests included.
# Other arguments go to the configure step (scripts/test.sh --sanitize passes
# its options). VX_JOBS sets how many compile and link jobs run at once (all
# cores by default); fewer need less memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets=()
if [ "${1:-}" = "--program" ]; then
  targets=(--target Velorix)
  shift
fi
bash "$root/scripts/install-deps.sh"

# ccache (set up in CMakeLists.txt) lets a clean clone reuse earlier objects.
command -v ccache >/dev/null && ccache --max-size=12G >/dev/null

jobs="${VX_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "VX_JOBS must be a whole number of at least 1, not '$jobs'." >&2
  exit 2
fi
build="${VX_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"$jobs" "${targets[@]}"
