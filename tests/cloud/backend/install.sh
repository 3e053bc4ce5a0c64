#!/usr/bin/env bash
# Installs the local backend's npm packages once per lock file, outside the
# work tree (a clean clone reuses them), and prints the folder that holds
# node_modules. A second run with the same lock file returns at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
hash=$(cat "$here/package.json" "$here/package-lock.json" | sha256sum | cut -c1-16)
base="${VX_BACKEND_MODULES:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/velorix/test-backend}"
dir="$base/$hash"

if [ ! -f "$dir/.installed" ]; then
  command -v npm >/dev/null || { echo "npm is not installed" >&2; exit 3; }
  mkdir -p "$base"
  work=$(mktemp -d "$base/install.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cp "$here/package.json" "$here/package-lock.json" "$here/.npmrc" "$work/"
  (cd "$work" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error >&2)
  touch "$work/.installed"
  # Another run may have finished first; either copy serves.
  mv -T "$work" "$dir" 2>/dev/null || true
fi
echo "$dir"
