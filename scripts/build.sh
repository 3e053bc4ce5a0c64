#!/usr/bin/env bash
# Installs what is missing and builds everything into build/ (or $VX_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

# ccache (set up in CMakeLists.txt) lets a clean clone reuse earlier objects.
command -v ccache >/dev/null && ccache --max-size=5G >/dev/null

# Arguments go to the configure step (scripts/test.sh --sanitize passes its options).
build="${VX_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"$(nproc)"
