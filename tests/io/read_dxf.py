#!/usr/bin/env python3
"""Independent reader for the export tests: loads a DXF file with ezdxf,
audits it and prints what it found as JSON on standard output.

    {"errors": n, "fixes": n, "insunits": u, "dimaltf": f, "handseed": h,
     "entities": [{"type", "layer", "color", "handle", ...geometry}]}

Geometry per type: LINE start/end, CIRCLE center/radius/thickness, ARC
center/radius/start_angle/end_angle, LWPOLYLINE points/closed, SPLINE
degree/closed/knots/control_points and samples (33 curve points evenly
spread over the knot domain, as ezdxf evaluates the curve). Points are
[x, y]. The colour is the
entity's own colour index (256 = BYLAYER when it has none).
"""
import json
import sys

import ezdxf


def xy(vec):
    return [vec[0], vec[1]]


def describe(entity):
    kind = entity.dxftype()
    out = {
        "type": kind,
        "layer": entity.dxf.layer,
        "color": entity.dxf.color,
        "handle": entity.dxf.handle,
    }
    if kind == "LINE":
        out["start"] = xy(entity.dxf.start)
        out["end"] = xy(entity.dxf.end)
        out["thickness"] = entity.dxf.thickness
    elif kind == "CIRCLE":
        out["center"] = xy(entity.dxf.center)
        out["radius"] = entity.dxf.radius
        out["thickness"] = entity.dxf.thickness
    elif kind == "ARC":
        out["center"] = xy(entity.dxf.center)
        out["radius"] = entity.dxf.radius
        out["start_angle"] = entity.dxf.start_angle
        out["end_angle"] = entity.dxf.end_angle
    elif kind == "LWPOLYLINE":
        out["points"] = [[p[0], p[1]] for p in entity.get_points("xy")]
        out["closed"] = bool(entity.closed)
    elif kind == "SPLINE":
        out["degree"] = entity.dxf.degree
        out["closed"] = bool(entity.closed)
        out["knots"] = list(entity.knots)
        out["control_points"] = [xy(p) for p in entity.control_points]
        out["samples"] = [xy(p) for p in entity.construction_tool().approximate(32)]
    return out


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    result = {
        "errors": len(auditor.errors),
        "fixes": len(auditor.fixes),
        "insunits": doc.header.get("$INSUNITS", -1),
        "dimaltf": doc.header.get("$DIMALTF", -1),
        "entities": [describe(e) for e in doc.modelspace()],
    }
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
