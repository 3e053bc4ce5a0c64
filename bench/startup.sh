#!/usr/bin/env bash
# Start-up and shut-down times of the real program under Xvfb.
#
#   bash bench/startup.sh [runs] [build dir]     (defaults: 5, ./build)
#
# Each run starts build/bin/Velorix with a fresh XDG_CONFIG_HOME (What's New
# already seen for this version, so nothing modal follows the window) and the
# splash pauses at 0 ms, and measures:
#   start -> shown   process start until the main window is mapped;
#   close -> box     WM_DELETE_WINDOW until the exit question is mapped;
#   yes -> exit      the Return key on the question until the process ended;
# then, in as many runs again, opens a 50-megapixel photo-like picture
# (File > Open, the path typed into the dialog), waits until the chain has
# run through and the program is idle, and measures yes -> exit after it.
# Set VX_PICTURE_RUNS to another number of those runs (0: none).
# No network is used: the update tool is absent and nobody signs in.
# Set VELORIX_STARTUP_PAUSE_MS to measure with other pauses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs="${1:-5}"
build="${2:-$root/build}"
program="$(cd "$(dirname "$build/bin/Velorix")" 2>/dev/null && pwd)/Velorix"
[ -x "$program" ] || { echo "No program at $program; build the target Velorix first." >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb on a free display: it writes the number it chose to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
display=":$(head -n1 "$work/display")"

/usr/bin/python3 - "$program" "$runs" "$display" "$work" <<'PY'
import ctypes, ctypes.util, os, statistics, subprocess, sys, time

program, runs, display, work = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
ul, vp = ctypes.c_ulong, ctypes.c_void_p

class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", vp), ("root", ul),
                ("cls", ctypes.c_int), ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ul), ("backing_pixel", ul),
                ("save_under", ctypes.c_int), ("colormap", ul), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", vp)]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ul), ("send_event", ctypes.c_int), ("display", vp),
                ("window", ul), ("message_type", ul), ("format", ctypes.c_int), ("l", ctypes.c_long * 5),
                ("pad", ctypes.c_long * 12)]

x11.XOpenDisplay.restype = vp
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ul
x11.XDefaultRootWindow.argtypes = [vp]
x11.XInternAtom.restype = ul
x11.XInternAtom.argtypes = [vp, ctypes.c_char_p, ctypes.c_int]
x11.XQueryTree.argtypes = [vp, ul, ctypes.POINTER(ul), ctypes.POINTER(ul), ctypes.POINTER(ctypes.POINTER(ul)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowAttributes.argtypes = [vp, ul, ctypes.POINTER(WindowAttributes)]
x11.XGetWindowProperty.argtypes = [vp, ul, ul, ctypes.c_long, ctypes.c_long, ctypes.c_int, ul,
                                   ctypes.POINTER(ul), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ul),
                                   ctypes.POINTER(ul), ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
x11.XSendEvent.argtypes = [vp, ul, ctypes.c_int, ctypes.c_long, ctypes.POINTER(ClientMessage)]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [vp, ul]
x11.XFree.argtypes = [vp]
x11.XSync.argtypes = [vp, ctypes.c_int]
x11.XFlush.argtypes = [vp]
xtst.XTestFakeKeyEvent.argtypes = [vp, ctypes.c_uint, ctypes.c_int, ul]

# Windows come and go while we look at them: ignore the errors that causes.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, vp, vp)(lambda d, e: 0)
x11.XSetErrorHandler(ERROR_HANDLER)

dpy = x11.XOpenDisplay(display.encode())
if not dpy:
    sys.exit("cannot open display " + display)
root = x11.XDefaultRootWindow(dpy)
atom = lambda name: x11.XInternAtom(dpy, name.encode(), 0)
WM_PROTOCOLS, WM_DELETE_WINDOW = atom("WM_PROTOCOLS"), atom("WM_DELETE_WINDOW")
NET_WM_WINDOW_TYPE, XA_ATOM = atom("_NET_WM_WINDOW_TYPE"), 4
TYPE_NORMAL, TYPE_DIALOG = atom("_NET_WM_WINDOW_TYPE_NORMAL"), atom("_NET_WM_WINDOW_TYPE_DIALOG")

def window_types(w):
    actual, fmt, count, after = ul(), ctypes.c_int(), ul(), ul()
    data = ctypes.POINTER(ctypes.c_ubyte)()
    if x11.XGetWindowProperty(dpy, w, NET_WM_WINDOW_TYPE, 0, 16, 0, XA_ATOM, ctypes.byref(actual),
                              ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0:
        return []
    if not data:
        return []
    atoms = ctypes.cast(data, ctypes.POINTER(ul))
    result = [atoms[i] for i in range(count.value)] if fmt.value == 32 else []
    x11.XFree(data)
    return result

def mapped_window(kind):
    r, parent, children, n = ul(), ul(), ctypes.POINTER(ul)(), ctypes.c_uint()
    x11.XSync(dpy, 0)
    if not x11.XQueryTree(dpy, root, ctypes.byref(r), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(n)):
        return None
    found = None
    for i in range(n.value):
        w = children[i]
        attrs = WindowAttributes()
        # Qt lists NORMAL after the real type as a fallback: the first one counts.
        if x11.XGetWindowAttributes(dpy, w, ctypes.byref(attrs)) and attrs.map_state == 2 \
                and window_types(w)[:1] == [kind]:
            found = w
    if children:
        x11.XFree(children)
    return found

def describe_windows():
    r, parent, children, n = ul(), ul(), ctypes.POINTER(ul)(), ctypes.c_uint()
    x11.XQueryTree(dpy, root, ctypes.byref(r), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(n))
    lines = []
    for i in range(n.value):
        attrs = WindowAttributes()
        if x11.XGetWindowAttributes(dpy, children[i], ctypes.byref(attrs)) and attrs.map_state == 2:
            lines.append("  0x%x %dx%d+%d+%d types %s" % (children[i], attrs.width, attrs.height, attrs.x, attrs.y,
                                                       window_types(children[i])))
    return "\n".join(lines)

def wait_for(test, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = test()
        if value:
            return value, time.monotonic()
        time.sleep(0.002)
    raise RuntimeError("timed out waiting for %s; mapped windows:\n%s" % (what, describe_windows()))

def press(keysym):
    code = x11.XKeysymToKeycode(dpy, keysym)
    xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
    xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
    x11.XFlush(dpy)

def key(keysym, down):
    xtst.XTestFakeKeyEvent(dpy, x11.XKeysymToKeycode(dpy, keysym), down, 0)

def type_text(text):
    # Printable ASCII keysyms are the characters' codes; capitals need Shift.
    for ch in text:
        shifted = ch.isupper() or ch in '_:~"<>?|!@#$%^&*()+{}'
        if shifted:
            key(0xFFE1, 1)
        key(ord(ch.lower()), 1)
        key(ord(ch.lower()), 0)
        if shifted:
            key(0xFFE1, 0)
    x11.XFlush(dpy)

def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

def wait_idle(pid, quiet=1.0, timeout=300):
    # Idle: no CPU time spent for `quiet` seconds on end.
    end = time.monotonic() + timeout
    last, since = cpu_seconds(pid), time.monotonic()
    while time.monotonic() < end:
        time.sleep(0.1)
        now = cpu_seconds(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
    raise RuntimeError("the program did not become idle")

def write_picture(path, cols=8664, rows=5776):
    # A 50-megapixel photo-like BMP: gradients, filled shapes and noise.
    import numpy as np
    rng = np.random.default_rng(20240101)
    y, x = np.mgrid[0:rows, 0:cols].astype(np.float32)
    img = np.empty((rows, cols, 3), np.uint8)
    img[..., 0] = 90 + 60 * x / cols
    img[..., 1] = 110 + 50 * y / rows
    img[..., 2] = 140 + 40 * (x + y) / (rows + cols)
    del x, y
    for i in range(1000):
        cx, cy = int(rng.integers(cols)), int(rng.integers(rows))
        r = int(rng.integers(30, 470))
        colour = rng.integers(0, 256, 3).astype(np.uint8)
        y0, y1, x0, x1 = max(cy - r, 0), min(cy + r, rows), max(cx - r, 0), min(cx + r, cols)
        if i % 2:
            yy, xx = np.ogrid[y0:y1, x0:x1]
            img[y0:y1, x0:x1][(yy - cy) ** 2 + (xx - cx) ** 2 <= r * r] = colour
        else:
            img[y0:y1, x0:x1] = colour
    noise = rng.integers(-6, 7, img.shape, dtype=np.int16)
    img = np.clip(img.astype(np.int16) + noise, 0, 255).astype(np.uint8)
    with open(path, "wb") as f:
        size = 54 + img.nbytes
        f.write(b"BM" + size.to_bytes(4, "little") + bytes(4) + (54).to_bytes(4, "little"))
        f.write((40).to_bytes(4, "little") + cols.to_bytes(4, "little") + rows.to_bytes(4, "little")
                + (1).to_bytes(2, "little") + (24).to_bytes(2, "little") + bytes(4)
                + img.nbytes.to_bytes(4, "little") + bytes(16))
        f.write(img[::-1].tobytes())  # bottom-up, BGR; 8664 * 3 needs no row padding

def open_picture(proc, window, path):
    # Ctrl+O, the path into the dialog's file name, Return until it closes.
    # No window manager gives the main window the keyboard: give it ourselves.
    x11.XSetInputFocus(dpy, window, 2, 0)
    x11.XSync(dpy, 0)
    time.sleep(0.1)
    key(0xFFE3, 1); key(ord("o"), 1); key(ord("o"), 0); key(0xFFE3, 0)
    x11.XFlush(dpy)
    wait_for(lambda: mapped_window(TYPE_DIALOG), 20, "the open dialog")
    time.sleep(0.3)
    type_text(path)
    time.sleep(0.3)
    for _ in range(3):
        # A first Return may only take the completer's proposal.
        press(0xFF0D)
        end = time.monotonic() + 3
        while time.monotonic() < end and mapped_window(TYPE_DIALOG):
            time.sleep(0.05)
        if not mapped_window(TYPE_DIALOG):
            break
    else:
        raise RuntimeError("the open dialog stayed")
    wait_idle(proc.pid)
    # The editor asks whether to show a large detection: Yes, the default.
    while mapped_window(TYPE_DIALOG):
        time.sleep(0.2)
        press(0xFF0D)
        wait_idle(proc.pid)

picture_runs = int(os.environ.get("VX_PICTURE_RUNS", str(runs)))
picture = None
if picture_runs:
    # Typed into the dialog: a path of plain characters.
    folder = "/tmp/vxstartup%d" % os.getpid()
    os.makedirs(folder, exist_ok=True)
    picture = os.path.join(folder, "photo50mp.bmp")
    write_picture(picture)

shown, box, exit_, picture_exit = [], [], [], []
for run in range(runs + picture_runs):
    with_picture = run >= runs
    config = os.path.join(work, "config%d" % run)
    os.makedirs(os.path.join(config, "BRELTAQ"))
    with open(os.path.join(config, "BRELTAQ", "Velorix-WhatsNew.conf"), "w") as f:
        f.write("[General]\nlastSavedAppVersion=Version 2.10.3\n")
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb",
               VELORIX_STARTUP_PAUSE_MS=os.environ.get("VELORIX_STARTUP_PAUSE_MS", "0"))
    env.pop("WAYLAND_DISPLAY", None)
    log = open(os.path.join(work, "run%d.log" % run), "w")
    t0 = time.monotonic()
    proc = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT,
                            cwd=work)
    try:
        window, t_shown = wait_for(lambda: proc.poll() is None and mapped_window(TYPE_NORMAL), 60, "the main window")
        time.sleep(float(os.environ.get("VX_SETTLE", "0.5")))  # let the first paints and deferred work settle
        if with_picture:
            open_picture(proc, window, picture)
        event = ClientMessage(type=33, send_event=1, window=window, message_type=WM_PROTOCOLS, format=32)
        event.l[0], event.l[1] = WM_DELETE_WINDOW, 0
        t_close = time.monotonic()
        x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
        x11.XFlush(dpy)
        _, t_box = wait_for(lambda: mapped_window(TYPE_DIALOG), 20, "the exit question")
        time.sleep(0.2)  # the question takes the focus
        t_yes = time.monotonic()
        press(0xFF0D)  # Return: Yes is the default answer
        proc.wait(timeout=20)
        t_exit = time.monotonic()
    except Exception:
        proc.kill()
        proc.wait()
        log.close()
        sys.stderr.write(open(os.path.join(work, "run%d.log" % run)).read())
        raise
    log.close()
    if proc.returncode != 0:
        sys.exit("run %d: exit status %d" % (run, proc.returncode))
    if with_picture:
        picture_exit.append(t_exit - t_yes)
        print("run %d: with a 50 MP picture open: yes -> exit %.3f s" % (run + 1, picture_exit[-1]), flush=True)
        continue
    shown.append(t_shown - t0)
    box.append(t_box - t_close)
    exit_.append(t_exit - t_yes)
    print("run %d: start -> shown %.3f s   close -> box %.3f s   yes -> exit %.3f s"
          % (run + 1, shown[-1], box[-1], exit_[-1]), flush=True)

pause = int(os.environ.get("VELORIX_STARTUP_PAUSE_MS", "0"))
fmt = lambda xs: "median %.3f s  min %.3f s  max %.3f s" % (statistics.median(xs), min(xs), max(xs))
print("start -> shown (pauses %d ms, 4 of them):  %s" % (pause, fmt(shown)))
print("close -> box:                               %s" % fmt(box))
print("yes -> exit:                                %s" % fmt(exit_))
if picture_exit:
    print("yes -> exit, 50 MP picture open:            %s" % fmt(picture_exit))
    os.remove(picture)
    os.rmdir(os.path.dirname(picture))
PY
