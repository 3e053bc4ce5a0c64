#!/usr/bin/env python3
"""Times python3-ezdxf writing the LWPOLYLINEs of a DXF file as a new R2000
drawing (ezdxf writes no R14): reads the polylines first (not timed), then
builds the new document and saves it (timed). Prints "seconds bytes"."""
import os
import sys
import tempfile
import time

import ezdxf


def main():
    source = ezdxf.readfile(sys.argv[1])
    polylines = [(list(e.get_points("xy")), e.closed) for e in source.modelspace().query("LWPOLYLINE")]
    out = os.path.join(tempfile.mkdtemp(), "ezdxf.dxf")
    start = time.perf_counter()
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for points, closed in polylines:
        msp.add_lwpolyline(points, format="xy", close=closed)
    doc.saveas(out)
    seconds = time.perf_counter() - start
    print(seconds, os.path.getsize(out))
    os.remove(out)


if __name__ == "__main__":
    main()
