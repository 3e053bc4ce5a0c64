#!/usr/bin/env bash
# Runs one test program on an X server of its own (Xvfb on a display number
# it picks itself) with a real window manager (openbox), through
# run-isolated.sh (own empty settings store); stops both afterwards.
# Ends with 77 (skipped; scripts/test.sh counts it as a failure) when a tool
# is missing that scripts/install-deps.sh installs.
set -u
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xprop xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "needs $tool (scripts/install-deps.sh installs it)" >&2
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vx-window-manager.XXXXXX")
xvfb=""
wm=""
stop_display() {
  for pid in $wm $xvfb; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  wm=""
  xvfb=""
}
finish() {
  stop_display
  rm -rf "$work"
}
trap finish EXIT

# Xvfb writes the display number it took, and a line end, once it accepts
# clients; openbox is running once it has announced itself on the root
# window. Generous bounds: a busy machine may take its time. With many X
# servers starting and ending at once, one may take a display whose clients
# then cannot reach it: that attempt is dropped and another made.
start_display() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 1200); do
    [ "$(wc -l <"$work/display")" -ge 1 ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$(wc -l <"$work/display")" -lt 1 ]; then
    echo "Xvfb gave no display number" >"$work/failure"
    cat "$work/xvfb.log" >>"$work/failure"
    return 1
  fi
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 1200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id #" && return 0
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  echo "openbox did not start on $DISPLAY" >"$work/failure"
  cat "$work/openbox.log" >>"$work/failure"
  return 1
}
started=""
for _ in 1 2 3 4 5; do
  if start_display; then
    started=1
    break
  fi
  stop_display
done
if [ -z "$started" ]; then
  cat "$work/failure" >&2
  exit 1
fi

export QT_QPA_PLATFORM=xcb
# No window of ours draws with OpenGL.
export QT_XCB_GL_INTEGRATION=none
export VX_WINDOW_MANAGER=openbox
# A test stops it for a while, to hold a window between its show and expose.
export VX_WINDOW_MANAGER_PID=$wm
"$here/run-isolated.sh" "$@"
