#!/usr/bin/env python3
"""Draws the seven status bar lamps (17 x 8, 16-colour .bmp files in
resources/BITMAP): a rounded lamp with a dark rim, a body in the lamp's
colour and a light highlight near its top, on the bar's button-face grey.
Run from the repository root after changing a picture; the files are committed."""
import os
import struct

FACE = (0xD4, 0xD0, 0xC8)

# name: (rim, body, highlight), as red, green, blue
LAMPS = {
    "ZQSTATUSBAR_GRAY": ((0x60, 0x60, 0x60), (0xA0, 0xA0, 0xA0), (0xE0, 0xE0, 0xE0)),
    "ZQSTATUSBAR_YELLOW": ((0x80, 0x70, 0x00), (0xF0, 0xD0, 0x00), (0xFF, 0xF8, 0xB0)),
    "ZQSTATUSBAR_BLUE": ((0x00, 0x20, 0x80), (0x20, 0x60, 0xE0), (0xB0, 0xD0, 0xFF)),
    "ZQSTATUSBAR_GREEN": ((0x00, 0x60, 0x00), (0x20, 0xC0, 0x20), (0xB0, 0xF0, 0xB0)),
    "ZQSTATUSBAR_RED": ((0x80, 0x00, 0x00), (0xE0, 0x20, 0x20), (0xFF, 0xB0, 0xB0)),
    "ZQSTATUSBAR_TEAL": ((0x00, 0x60, 0x60), (0x00, 0xB0, 0xB0), (0xA0, 0xF0, 0xF0)),
    "ZQSTATUSBAR_PURPLE": ((0x60, 0x00, 0x60), (0xB0, 0x30, 0xC0), (0xF0, 0xC0, 0xF8)),
}

# R rim, B body, H highlight, . face
SHAPE = [
    "..RRRRRRRRRRRRR..",
    ".RBBHHHHHHHHHBBR.",
    "RBBBBHHHHHHHBBBBR",
    "RBBBBBBBBBBBBBBBR",
    "RBBBBBBBBBBBBBBBR",
    "RBBBBBBBBBBBBBBBR",
    ".RBBBBBBBBBBBBBR.",
    "..RRRRRRRRRRRRR..",
]


def write_bmp4(path, pixels):
    """A 16-colour .bmp with top-down rows (negative height)."""
    h, w = len(pixels), len(pixels[0])
    palette = []
    for row in pixels:
        for p in row:
            if p not in palette:
                palette.append(p)
    assert len(palette) <= 16
    stride = ((w * 4 + 31) // 32) * 4
    rows = b""
    for row in pixels:
        idx = [palette.index(p) for p in row] + [0]
        line = bytes((idx[x] << 4) | (idx[x + 1] if x + 1 < w else 0) for x in range(0, w, 2))
        rows += line + b"\0" * (stride - len(line))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    pal += b"\0" * (4 * (16 - len(palette)))
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, -h, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + pal + rows)


def main():
    out = os.path.join("resources", "BITMAP")
    for name, (rim, body, light) in LAMPS.items():
        colours = {"R": rim, "B": body, "H": light, ".": FACE}
        write_bmp4(os.path.join(out, name + ".bmp"), [[colours[c] for c in row] for row in SHAPE])


if __name__ == "__main__":
    main()
