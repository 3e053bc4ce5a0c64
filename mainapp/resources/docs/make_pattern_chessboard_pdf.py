#!/usr/bin/env python3
"""Writes the printable calibration chessboard: one A4 landscape page with
10 x 7 squares of 25 mm (9 x 6 inner corners, the calibration module's board
and square size). Plain PDF 1.4 with the standard Helvetica font, so the
build needs nothing but Python."""
import sys

MM = 72.0 / 25.4
PAGE_W, PAGE_H = 297 * MM, 210 * MM
SQUARE = 25 * MM
COLS, ROWS = 10, 7


def content():
    x0 = (PAGE_W - COLS * SQUARE) / 2
    y0 = (PAGE_H - ROWS * SQUARE) / 2
    ops = ["0 g"]
    for r in range(ROWS):
        for c in range(COLS):
            if (r + c) % 2 == 0:
                ops.append("%.3f %.3f %.3f %.3f re f" % (x0 + c * SQUARE, y0 + r * SQUARE, SQUARE, SQUARE))
    note = "Velorix camera calibration: 9 x 6 inner corners, squares of 25 mm. Print at 100 %, without any scaling."
    ops.append("BT /F1 9 Tf %.3f %.3f Td (%s) Tj ET" % (x0, y0 / 2, note))
    return "\n".join(ops).encode("latin-1")


def main(path):
    stream = content()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.3f %.3f] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>" % (PAGE_W, PAGE_H)).encode("latin-1"),
        b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
