#!/usr/bin/env bash
# Runs one test program with its own empty settings store, so no test reads or
# writes the user's settings, and removes the store afterwards.
set -u
cfg=$(mktemp -d "${TMPDIR:-/tmp}/vx-test-config.XXXXXX")
export XDG_CONFIG_HOME="$cfg"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$@"
rc=$?
rm -rf "$cfg"
exit $rc
