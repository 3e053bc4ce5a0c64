#!/usr/bin/env python3
"""Times python3-ezdxf writing the LWPOLYLINEs of a DXF file as a new R2000
drawing (ezdxf writes no R14), saved as safely as our export saves: written
beside the target, flushed to the disk, then renamed over it.

Usage: ezdxf_write_lwpolylines.py SOURCE.dxf FOLDER. Reads the polylines
first (not timed) and prints "ready". Then each line on standard input asks
for one write into FOLDER; each answer is "seconds bytes" (the time taken
in Python, from the new document to the rename)."""
import os
import sys
import time

import ezdxf


def write_once(polylines, folder):
    target = os.path.join(folder, "ezdxf.dxf")
    part = target + ".part"
    start = time.perf_counter()
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for points, closed in polylines:
        msp.add_lwpolyline(points, format="xy", close=closed)
    with open(part, "wt", encoding=doc.output_encoding, errors="dxfreplace") as stream:
        doc.write(stream)
        stream.flush()
        os.fdatasync(stream.fileno())
    os.replace(part, target)
    seconds = time.perf_counter() - start
    return seconds, os.path.getsize(target)


def main():
    source = ezdxf.readfile(sys.argv[1])
    polylines = [(list(e.get_points("xy")), e.closed) for e in source.modelspace().query("LWPOLYLINE")]
    print("ready", flush=True)
    for _ in sys.stdin:
        seconds, size = write_once(polylines, sys.argv[2])
        print(seconds, size, flush=True)


if __name__ == "__main__":
    main()
